// Small helpers shared by the value types: reading fixed digit fields,
// message parameters from narrow text, traced support-error throws.
#pragma once

#include "Support/Exceptions/SupportError.h"
#include "Support/PlatformAbstraction/tolva_wstring.h"
#include "Support/TolvaTypes.h"

#include <vector>

namespace Tolva {
namespace Support {
namespace TDWValueSupport {

// True when in_count characters from in_text are all digits; their value
// goes to out_value.
bool ReadDigits(const tolva_char* in_text, tolva_size_t in_count, tolva_uint32& out_value);

// The strict reading of an unsigned 32-bit number (an optional '+' and one
// or more digits); false where the number converter would throw.
bool TryParseUInt32Strict(const tolva_char* in_text, tolva_size_t in_length, tolva_uint32& out_value);

// The decimal digit count of a value (1 for 0).
tolva_uint32 DigitCount(tolva_uint64 in_value);

// One of the thirteen interval type codes; the C codes of the intervals are
// the SQL codes, so this serves both.
bool IsIntervalCode(tolva_int16 in_code);

// 10^in_exponent for 0 to 19.
tolva_uint64 PowerOfTen(tolva_uint32 in_exponent);

// Narrow text in the application encoding as a message parameter; a null
// text gives the empty text.
tolva_wstring TextParameter(const tolva_char* in_text, tolva_size_t in_length);

// Throw a SupportException of the error type with the parameters, traced.
[[noreturn]] void ThrowSupportError(SupportErrorType in_type, const std::vector<tolva_wstring>& in_params);
[[noreturn]] void ThrowSupportError(SupportErrorType in_type);

// InvalidOperationException(TL_ERR_INVALID_OPR) naming the operation and the place.
[[noreturn]] void ThrowInvalidOperation(const char* in_operation, const char* in_file, int in_line);

// InvalidArgumentException(TL_ERR_INVALID_ARG_PARAM) naming the argument and the place.
[[noreturn]] void ThrowInvalidArgumentParam(const char* in_argument, const char* in_file, int in_line);

// InvalidArgumentException(TL_ERR_INVALID_ARG) naming the place.
[[noreturn]] void ThrowInvalidArgument(const char* in_file, int in_line);

} // namespace TDWValueSupport
} // namespace Support
} // namespace Tolva
