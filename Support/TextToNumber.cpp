/*
 * Converts decimal text to a double with fast_float and throws the number-conversion exceptions,
 * also on behalf of the integer parser in the header.
 */
#include "Support/TextToNumber.h"

#include "Support/Exceptions/TolvaThrow.h"

#include <cctype>
#include <fast_float/fast_float.h>

using namespace Tolva;
using namespace Tolva::Support;

void Impl::ThrowNumberTextError(bool in_outOfRange, const char* in_key, const tolva_string& in_text)
{
    const std::vector<tolva_wstring> params(1, tolva_wstring::CreateFromUTF8(in_text));
    if (in_outOfRange)
    {
        TOLVA_THROW(NumberConversionOutOfRangeException(tolva_wstring(in_key), params));
    }
    TOLVA_THROW(NumberConversionInvalidDataException(tolva_wstring(in_key), params));
}

tolva_double64 Impl::ParseDoubleText(const tolva_string& in_text)
{
    const char* first = in_text.data();
    const char* last = first + in_text.size();
    while ((first < last) && isspace(static_cast<unsigned char>(*first)))
    {
        ++first;
    }
    // from_chars takes no leading "+", so one is skipped here. It stays in front of a "-", which
    // makes "+-5" fail.
    if ((first < last) && ('+' == *first) && (first + 1 < last) && ('-' != first[1]))
    {
        ++first;
    }
    double value = 0;
    const fast_float::from_chars_result result = fast_float::from_chars(first, last, value);
    // Requiring ptr to reach the end rejects trailing characters such as those in "1.5x". Out of
    // range still counts as success, because fast_float has then stored an infinity or zero.
    const bool ok = (result.ptr == last) && (first != last) &&
                    ((std::errc() == result.ec) || (std::errc::result_out_of_range == result.ec));
    if (!ok)
    {
        ThrowNumberTextError(false, "StrToNumConvFailed", in_text);
    }
    return value;
}
