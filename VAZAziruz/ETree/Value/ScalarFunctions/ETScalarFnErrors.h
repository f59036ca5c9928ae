// The engine errors that scalar functions raise for the values of a row.
#pragma once

#include "Support/PlatformAbstraction/tolva_wstring.h"
#include "VAZAziruz/DSIExt/SESqlErrorType.h"

#include <vector>

namespace Tolva {
namespace VAZAziruz {

[[noreturn]] void ETThrowSqlError(SESqlErrorType in_type,
                                  const std::vector<Support::tolva_wstring>& in_parameters = {});

// SE_ERR_ARITHMETIC_OVERFLOW_ERROR with the expected precision and scale and
// the precision the value needed.
[[noreturn]] void ETThrowOverflow(tolva_int64 in_precision, tolva_int64 in_scale, tolva_int64 in_actualPrecision);

// SE_ERR_SCALAR_FN_DOMAIN_ERROR naming the function.
[[noreturn]] void ETThrowDomainError(const char* in_function);

} // namespace VAZAziruz
} // namespace Tolva
