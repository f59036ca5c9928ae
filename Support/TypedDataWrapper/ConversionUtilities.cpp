// Small helpers of the conversions.
#include "Support/TypedDataWrapper/ConversionUtilities.h"

#include "Support/AutoPtr.h"
#include "Support/Exceptions/NumberConversionInvalidDataException.h"
#include "Support/Exceptions/TolvaThrow.h"
#include "Support/PlatformAbstraction/NumberConverter.h"
#include "Support/TolvaAbort.h"
#include "Support/TypedDataWrapper/ConversionResult.h"

namespace Tolva {
namespace Support {

// Passing true makes errors leave as exceptions, so for results without a custom check a normal
// return means a warning was posted and the value is false.
bool ConversionUtilities::CheckConversionResultUnsafe(IWarningListener* in_warningListener,
                                                      const ConversionResult* in_conversionResult,
                                                      tolva_int16 in_column, tolva_signed_native in_row)
{
    TOLVA_ASSERT(in_warningListener);
    TOLVA_ASSERT(in_conversionResult);
    return in_conversionResult->Check(*in_warningListener, in_column, in_row, true);
}

void ConversionUtilities::CheckOwnedConversionResult(IWarningListener* in_warningListener,
                                                     ConversionResult* in_conversionResult)
{
    // Takes ownership before anything can throw, so the result is deleted even when the check
    // leaves with an exception.
    AutoPtr<ConversionResult> result(in_conversionResult);
    if (!result.IsNull())
    {
        // Column 0 and row 0 mean there is no position to name; an out-of-range message then shows
        // "Unknown" for both.
        CheckConversionResultUnsafe(in_warningListener, result.Get(), 0, 0);
    }
}

// Builds the text from right to left: digits first, then zeros, then the sign. With value 7,
// precision 3, padding, a negative sign and a 5-byte buffer, it yields "-007" and fills the buffer
// exactly.
tolva_char* ConversionUtilities::GetLeadingIntervalField(tolva_uint32 in_value, bool in_isNegative,
                                                         tolva_unsigned_native in_leadingPrecision,
                                                         tolva_char* io_buffer, tolva_uint16 in_bufferLength,
                                                         bool in_isPaddingIntervalLeadingField)
{
    // The 2 reserves one byte for the NUL and one for the sign, so padding to the full precision
    // still leaves room for '-'.
    TOLVA_ASSERT(in_leadingPrecision <= static_cast<tolva_unsigned_native> (in_bufferLength - 2));
    TOLVA_ASSERT(io_buffer);
    tolva_char* strValuePtr = NumberConverter::ConvertToString<tolva_uint32>(in_value, in_bufferLength, io_buffer, true);
    const tolva_unsigned_native digits = NumberConverter::GetNumberOfDigits<tolva_uint32>(in_value);
    // Padding only ever adds zeros; a value with as many digits as the precision, or more, is left
    // as it is.
    const bool pad = in_isPaddingIntervalLeadingField && (digits < in_leadingPrecision);
    if (!in_isNegative)
    {
        for (tolva_unsigned_native i = digits; pad && (i < in_leadingPrecision); ++i)
        {
            TOLVA_ASSERT(strValuePtr > io_buffer);
            *--strValuePtr = '0';
        }
        return strValuePtr;
    }
    for (tolva_unsigned_native i = digits; pad && (i < in_leadingPrecision); ++i)
    {
        TOLVA_ASSERT(strValuePtr > io_buffer);
        *--strValuePtr = '0';
    }
    // A leading field with one digit more than its precision leaves no room
    // for the sign: the value does not fit its type.
    if (strValuePtr == io_buffer)
    {
        TOLVA_THROW(NumberConversionInvalidDataException(tolva_wstring("NumToStrConvFailed")));
    }
    *--strValuePtr = '-';
    // Points into io_buffer, not necessarily at its start, so the text lives only as long as that
    // buffer.
    return strValuePtr;
}

// Only moves the pointer and shortens the length; the text is not modified, so no NUL marks the
// new end. Text of blanks alone ends with length 0.
void ConversionUtilities::TrimBlanks(const tolva_char*& io_text, tolva_size_t& io_length)
{
    // The length is tested before the character is read, so empty text is never dereferenced.
    while ((0 < io_length) && (' ' == *io_text))
    {
        ++io_text;
        --io_length;
    }
    while ((0 < io_length) && (' ' == io_text[io_length - 1]))
    {
        --io_length;
    }
}

// Consumes at most one sign: "  -42" becomes "42" and returns false, while "--5" leaves "-5" for
// the caller's digit check. Blanks after the sign also stay.
bool ConversionUtilities::LTrimAndGetSign(const tolva_char*& io_text, tolva_size_t& io_length)
{
    while ((0 < io_length) && (' ' == *io_text))
    {
        ++io_text;
        --io_length;
    }
    if ((0 < io_length) && (('-' == *io_text) || ('+' == *io_text)))
    {
        const bool positive = ('+' == *io_text);
        ++io_text;
        --io_length;
        return positive;
    }
    // Text without a sign, including empty text, counts as positive.
    return true;
}

} // namespace Support
} // namespace Tolva
