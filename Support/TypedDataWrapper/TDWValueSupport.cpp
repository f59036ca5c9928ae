// Small helpers shared by the value types: reading fixed digit fields, message parameters from narrow text.
#include "Support/TypedDataWrapper/TDWValueSupport.h"

#include "Support/Exceptions/InvalidArgumentException.h"
#include "Support/Exceptions/InvalidOperationException.h"
#include "Support/PlatformAbstraction/NumberConverter.h"
#include "Support/Exceptions/SupportException.h"
#include "Support/Exceptions/TolvaThrow.h"

#include <sqlext.h>
#include <string>

namespace Tolva {
namespace Support {
namespace TDWValueSupport {

// Gives the value types digit parsing, powers of ten, an interval code test and a common way to
// throw errors. The parsing helpers report bad input by returning false, while the throw helpers
// pack their arguments into message parameters and do not return. Nothing is kept between calls.
// The interval codes run without a gap from 101 to 113, so two comparisons are enough once the
// assertion has tied the C codes to the SQL ones.
bool IsIntervalCode(tolva_int16 in_code)
{
    static_assert((SQL_C_INTERVAL_YEAR == SQL_INTERVAL_YEAR) &&
                      (SQL_C_INTERVAL_MINUTE_TO_SECOND == SQL_INTERVAL_MINUTE_TO_SECOND),
                  "the C interval codes are the SQL ones");
    return (SQL_INTERVAL_YEAR <= in_code) && (in_code <= SQL_INTERVAL_MINUTE_TO_SECOND);
}

// Builds the number from left to right: "042" gives 0, 4, 42. out_value is written only after the
// last character has passed, so a failed read leaves it alone; a count of 0 succeeds with 0. Nine
// digits fit in 32 bits but ten may wrap, so the count should stay at nine or fewer.
bool ReadDigits(const tolva_char* in_text, tolva_size_t in_count, tolva_uint32& out_value)
{
    tolva_uint32 value = 0;
    for (tolva_size_t i = 0; i < in_count; ++i)
    {
        if (!NumberConverter::IsDigit(in_text[i]))
        {
            return false;
        }
        value = value * 10 + static_cast<tolva_uint32>(in_text[i] - '0');
    }
    out_value = value;
    return true;
}

bool TryParseUInt32Strict(const tolva_char* in_text, tolva_size_t in_length, tolva_uint32& out_value)
{
    if (0 == in_length)
    {
        return false;
    }
    try
    {
        out_value = NumberConverter::ConvertStringToUInt32(in_text, in_length, true);
        return true;
    }
    catch (const ErrorException&)
    {
        // The throw skipped the assignment, so out_value keeps its old value. Exceptions of other
        // types pass through.
        return false;
    }
}

tolva_uint32 DigitCount(tolva_uint64 in_value)
{
    return NumberConverter::GetNumberOfDigits<tolva_uint64>(in_value);
}

// 10^19 is the largest power of ten below 2^64; exponent 20 would wrap. Exponent 0 skips the loop
// and gives 1.
tolva_uint64 PowerOfTen(tolva_uint32 in_exponent)
{
    tolva_uint64 value = 1;
    for (tolva_uint32 i = 0; i < in_exponent; ++i)
    {
        value *= 10;
    }
    return value;
}

tolva_wstring TextParameter(const tolva_char* in_text, tolva_size_t in_length)
{
    if (nullptr == in_text)
    {
        return tolva_wstring("", 0);
    }
    return tolva_wstring(in_text, static_cast<tolva_int32>(in_length));
}

void ThrowSupportError(SupportErrorType in_type, const std::vector<tolva_wstring>& in_params)
{
    TOLVA_THROW(SupportException(SupportError(in_type), in_params));
}

void ThrowSupportError(SupportErrorType in_type)
{
    TOLVA_THROW(SupportException(SupportError(in_type)));
}

// The caller passes its own file and line, so the message names the failing place and not this
// helper.
void ThrowInvalidOperation(const char* in_operation, const char* in_file, int in_line)
{
    const std::vector<tolva_wstring> params{tolva_wstring(in_operation), tolva_wstring(in_file),
                                            tolva_wstring(std::to_string(in_line))};
    TOLVA_THROW(InvalidOperationException(SupportError(TL_ERR_INVALID_OPR), params));
}

void ThrowInvalidArgumentParam(const char* in_argument, const char* in_file, int in_line)
{
    const std::vector<tolva_wstring> params{tolva_wstring(in_argument), tolva_wstring(in_file),
                                            tolva_wstring(std::to_string(in_line))};
    TOLVA_THROW(InvalidArgumentException(SupportError(TL_ERR_INVALID_ARG_PARAM), params));
}

void ThrowInvalidArgument(const char* in_file, int in_line)
{
    const std::vector<tolva_wstring> params{tolva_wstring(in_file), tolva_wstring(std::to_string(in_line))};
    TOLVA_THROW(InvalidArgumentException(SupportError(TL_ERR_INVALID_ARG), params));
}

} // namespace TDWValueSupport
} // namespace Support
} // namespace Tolva
