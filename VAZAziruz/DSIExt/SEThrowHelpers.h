// Message keys and source-position parameters of the engine's exceptions for
// broken internal expectations, and their throw-site macros.
#pragma once

#include "Support/Exceptions/TolvaThrow.h"
#include "VAZAziruz/DSIExt/SEInvalidArgumentException.h"
#include "VAZAziruz/DSIExt/SEInvalidOperationException.h"
#include "VAZAziruz/DSIExt/SEInvalidParseTreeException.h"

#include <vector>

namespace Tolva {
namespace VAZAziruz {

extern const Support::tolva_wstring TL_EK_INVALID_ARG;
extern const Support::tolva_wstring TL_EK_INVALID_OPR;
extern const Support::tolva_wstring SE_EK_INVALID_PT;
extern const Support::tolva_wstring SE_EK_LOGIC_ERROR;

// The source unit's name and the line as decimal text.
std::vector<Support::tolva_wstring> SESourcePosition(const char* in_unit, int in_line);
// The same behind an operation's name.
std::vector<Support::tolva_wstring> SEOperationPosition(const char* in_operation, const char* in_unit, int in_line);

} // namespace VAZAziruz
} // namespace Tolva

// The unit is the source unit's name, such as "PSParseNode".
#define SETHROW_INVALID_ARG(unit)                                                                           \
    TOLVA_THROW(Tolva::VAZAziruz::SEInvalidArgumentException(Tolva::VAZAziruz::TL_EK_INVALID_ARG,           \
                                                             Tolva::VAZAziruz::SESourcePosition((unit), __LINE__)))
#define SETHROW_INVALID_OPR(unit, operation)                                                                \
    TOLVA_THROW(Tolva::VAZAziruz::SEInvalidOperationException(                                              \
        Tolva::VAZAziruz::TL_EK_INVALID_OPR, Tolva::VAZAziruz::SEOperationPosition((operation), (unit), __LINE__)))
#define SETHROW_INVALID_PT(unit)                                                                            \
    TOLVA_THROW(Tolva::VAZAziruz::SEInvalidParseTreeException(Tolva::VAZAziruz::SE_EK_INVALID_PT,           \
                                                              Tolva::VAZAziruz::SESourcePosition((unit), __LINE__)))
