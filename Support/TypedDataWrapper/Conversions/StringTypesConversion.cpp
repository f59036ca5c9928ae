// Text read as numbers, bits, dates and times.
#include "Support/TypedDataWrapper/Conversions/StringTypesConversion.h"

#include "Support/Exceptions/ErrorException.h"
#include "Support/PlatformAbstraction/ICU/EncodingInfo.h"
#include "Support/PlatformAbstraction/ICU/IWStreamConverter.h"
#include "Support/PlatformAbstraction/ICU/IWStreamConverterFactory.h"
#include "Support/PlatformAbstraction/NumberConverter.h"
#include "Support/PlatformAbstraction/Platform.h"
#include "Support/PlatformAbstraction/tolva_strtod.h"
#include "Support/TolvaAbort.h"
#include "Support/TypedDataWrapper/ConversionResult.h"
#include "Support/TypedDataWrapper/ConversionUtilities.h"
#include "Support/TypedDataWrapper/Conversions/NumericTypesConversion.h"
#include "Support/TypedDataWrapper/Conversions/UnicodeStringTypesConversion.h"
#include "Support/TypedDataWrapper/CvtLength.h"
#include "Support/TypedDataWrapper/IConversionListener.h"
#include "Support/TypedDataWrapper/TDWExactNumericType.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <limits>

namespace Tolva {
namespace Support {

namespace {

// in_text, of its own length, is a prefix of in_word, case ignored.
bool StringTypesIsPrefixOfWord(const tolva_char* in_text, tolva_size_t in_length, const char* in_word)
{
    // in_word must be NUL-terminated for strlen; in_text need not be, since its length comes
    // separately.
    const tolva_size_t wordLength = strlen(in_word);
    // Besides rejecting longer text, this keeps in_word[i] inside the word in the loop below.
    if (in_length > wordLength)
    {
        return false;
    }
    for (tolva_size_t i = 0; i < in_length; ++i)
    {
        const unsigned char c = static_cast<unsigned char>(in_text[i]);
        // Folds ASCII letters by hand, so the result doesn't depend on the locale. The unsigned
        // type keeps bytes above 0x7F from comparing as negative values.
        const unsigned char lower = (('A' <= c) && ('Z' >= c)) ? static_cast<unsigned char>(c + 32) : c;
        const unsigned char w = static_cast<unsigned char>(in_word[i]);
        const unsigned char wordLower = (('A' <= w) && ('Z' >= w)) ? static_cast<unsigned char>(w + 32) : w;
        if (lower != wordLower)
        {
            return false;
        }
    }
    // Empty text gets here as well and counts as a prefix, so callers have to rule out short text
    // themselves.
    return true;
}

void PostStringNumericOverflow(IConversionListener& in_listener, TypeConversionOverflowSpecifier in_specifier)
{
    in_listener.Post(ConversionResult::MAKE_NUMERIC_OUT_OF_RANGE(in_specifier));
}

// The special words as a numeric range error, true when the text was one.
bool PostSpecialWordOverflow(const tolva_char* in_text, tolva_size_t in_length, IConversionListener& in_listener)
{
    // An exact number has no infinity or NaN, so each word becomes a range error that keeps its
    // direction: "-inf" posts CONV_OVERFLOW_TOO_SMALL, "inf" CONV_OVERFLOW_TOO_LARGE.
    switch (StringTypesConversion::ClassifySpecialWord(in_text, in_length))
    {
    case StringTypesConversion::POSITIVE_INFINITY:
        PostStringNumericOverflow(in_listener, CONV_OVERFLOW_TOO_LARGE);
        return true;
    case StringTypesConversion::NEGATIVE_INFINITY:
        PostStringNumericOverflow(in_listener, CONV_OVERFLOW_TOO_SMALL);
        return true;
    case StringTypesConversion::NOT_A_NUMBER:
        PostStringNumericOverflow(in_listener, CONV_OVERFLOW_INVALID);
        return true;
    default:
        // Nothing is posted for ordinary text; the caller goes on to parse it as a number.
        return false;
    }
}

// Trims the text of an exact number; false, with the result posted, when it
// is empty or one of the special words.
bool TrimExactNumberText(const tolva_char*& io_text, tolva_size_t& io_length, IConversionListener& in_listener)
{
    // Pointer and length are references, so the caller goes on with the trimmed range. The special
    // words are compared from the first character and need this done beforehand.
    ConversionUtilities::TrimBlanks(io_text, io_length);
    if (0 == io_length)
    {
        in_listener.Post(ConversionResult::MAKE_INVALID_CHAR_VAL_FOR_CAST());
        return false;
    }
    return !PostSpecialWordOverflow(io_text, io_length, in_listener);
}

} // namespace

// Compares by length and prefix: "inf" and "Infin" give POSITIVE_INFINITY, "-inf" gives
// NEGATIVE_INFINITY. "-in" has three characters, so it is compared with "NaN" alone and stays
// NOT_SPECIAL. The text has to be trimmed already, as a blank at either end defeats the match.
StringTypesConversion::SpecialWord StringTypesConversion::ClassifySpecialWord(const tolva_char* in_text,
                                                                              tolva_size_t in_length)
{
    // Without this limit "i", "in" and even empty text would pass as prefixes of "INFINITY".
    if (in_length < 3)
    {
        return NOT_SPECIAL;
    }
    if (StringTypesIsPrefixOfWord(in_text, in_length, "INFINITY"))
    {
        return POSITIVE_INFINITY;
    }
    if (3 == in_length)
    {
        return StringTypesIsPrefixOfWord(in_text, in_length, "NaN") ? NOT_A_NUMBER : NOT_SPECIAL;
    }
    return StringTypesIsPrefixOfWord(in_text, in_length, "-INFINITY") ? NEGATIVE_INFINITY : NOT_SPECIAL;
}

void StringTypesConversion::ConvertCharHelper(const void* in_sourceBuffer, tolva_signed_native in_sourceBufferLength,
                                              EncodingType in_sourceEncoding, void* io_targetBuffer,
                                              tolva_signed_native in_targetBufferLength,
                                              EncodingType in_targetEncoding, tolva_signed_native& out_copiedLength,
                                              tolva_signed_native* out_convertedLength, bool in_nullTerminate,
                                              bool in_isCToSQLConversion, AutoPtr<IWStreamConverter>& io_converter,
                                              IConversionListener& in_listener)
{
    // A converter left by an earlier call is reset and reused when it handles this pair of
    // encodings; otherwise a new one replaces it in io_converter.
    if (!io_converter.IsNull() && io_converter->CanConvert(in_sourceEncoding, in_targetEncoding))
    {
        io_converter->ReInitialize();
    }
    else
    {
        Platform* platform = Platform::GetPlatform();
        TOLVA_ASSERT(platform);
        // in_nullTerminate is handed over only here, when a converter is made, so calls that share
        // io_converter should agree on that flag.
        io_converter = platform->GetWStreamConverterFactory()->MakeNewWStreamConverter(
            in_sourceEncoding, in_targetEncoding, in_nullTerminate);
    }
    IWStreamConverter& converter = *io_converter;
    converter.SetSource(in_sourceBuffer, CvtLength::GetLength(in_sourceBufferLength));
    // Set before the target is looked at, so a null target reports 0 bytes copied.
    out_copiedLength = 0;
    tolva_signed_native converted = 0;
    if (nullptr != io_targetBuffer)
    {
        converter.SetTarget(io_targetBuffer, CvtLength::GetLength(in_targetBufferLength));
        converted = converter.Convert(true);
        out_copiedLength = converted;
        if (converter.HasTargetDataLeft())
        {
            // The error return leaves before out_convertedLength is written, so a C to SQL caller
            // must not read that length after a truncation error. The warning below carries on and
            // still measures the whole text.
            if (in_isCToSQLConversion)
            {
                in_listener.Post(ConversionResult::MAKE_STRING_TRUNCATION_ERR());
                return;
            }
            in_listener.Post(ConversionResult::MAKE_STRING_TRUNCATION());
        }
    }
    // Runs when the caller wants the full length and the target did not take everything. converted
    // already holds what the target received, so adding the remaining pieces gives the length of
    // the whole text.
    if ((nullptr != out_convertedLength) && converter.HasTargetDataLeft())
    {
        // Measure the rest piece by piece; each piece counts what it holds.
        tolva_byte scratch[1024];
        for (;;)
        {
            converter.SetTarget(scratch, sizeof(scratch));
            const tolva_int32 piece = converter.Convert(false);
            // -1 is a signal and not a byte count, so it must not be added. The remainder is then
            // fetched with Convert(true), which ends the loop.
            if (-1 == piece)
            {
                converted += converter.Convert(true);
                break;
            }
            converted += piece;
        }
    }
    if (nullptr != out_convertedLength)
    {
        *out_convertedLength = converted;
    }
}

// Parses as a double for both target sizes and narrows at the end. The words for infinity and NaN
// are stored as such, unlike in the exact number readers, which post a range error for them. On
// any posted error out_target is left as it was.
void StringTypesConversion::ConvertCharToApproxNum(const tolva_char* in_text, tolva_size_t in_length,
                                                   void* out_target, IConversionListener& in_listener,
                                                   bool in_isDoublePrecision)
{
    ConversionUtilities::TrimBlanks(in_text, in_length);
    if (0 == in_length)
    {
        in_listener.Post(ConversionResult::MAKE_INVALID_CHAR_VAL_FOR_CAST());
        return;
    }
    tolva_double64 value = 0;
    // The words are handled ahead of tolva_strtod and skip the magnitude check in the default
    // branch, where an infinity would exceed DBL_MAX and be refused as an overflow.
    switch (ClassifySpecialWord(in_text, in_length))
    {
    case POSITIVE_INFINITY:
        value = std::numeric_limits<tolva_double64>::infinity();
        break;
    case NEGATIVE_INFINITY:
        value = -std::numeric_limits<tolva_double64>::infinity();
        break;
    case NOT_A_NUMBER:
        value = std::numeric_limits<tolva_double64>::quiet_NaN();
        break;
    default:
    {
        const tolva_char* end = nullptr;
        value = tolva_strtod(in_text, in_text + in_length, &end);
        // The number has to reach the end of the text; characters left over after it make the
        // whole text invalid.
        if (end != in_text + in_length)
        {
            in_listener.Post(ConversionResult::MAKE_INVALID_CHAR_VAL_FOR_CAST());
            return;
        }
        const tolva_double64 magnitude = std::fabs(value);
        // Values too small for a normal number of the target type become 0 with nothing posted:
        // "1e-40" is below FLT_MIN and gives 0 as a float, but is kept as a double. A negative
        // zero also ends up as plain 0.
        if (magnitude < (in_isDoublePrecision ? DBL_MIN : FLT_MIN))
        {
            value = 0;
        }
        else if (magnitude > (in_isDoublePrecision ? DBL_MAX : FLT_MAX))
        {
            // Trimming has put any sign at in_text[0]. For a float target "1e39" is too large and
            // "-1e39" too small, while both fit a double.
            PostStringNumericOverflow(in_listener, ('-' == in_text[0]) ? CONV_OVERFLOW_TOO_SMALL : CONV_OVERFLOW_TOO_LARGE);
            return;
        }
    }
    }
    // Checked after parsing, so a null target still gets the errors for bad or out of range text.
    if (nullptr == out_target)
    {
        return;
    }
    if (in_isDoublePrecision)
    {
        // memcpy puts no alignment demand on out_target, which arrives as an untyped pointer.
        memcpy(out_target, &value, sizeof(value));
    }
    else
    {
        // Finite values were held to FLT_MAX above, so this cast can lose digits but not overflow.
        const tolva_double32 single = static_cast<tolva_double32>(value);
        memcpy(out_target, &single, sizeof(single));
    }
}

// WithNarrowText hands the narrowed text to the lambda, which then follows the same path as narrow
// input. The lambda captures by reference, so it must not outlive this call.
void StringTypesConversion::ConvertWCharToApproxNum(const void* in_data, tolva_signed_native in_length,
                                                    void* out_target, EncodingType in_encoding,
                                                    IConversionListener& in_listener, bool in_isDoublePrecision)
{
    UnicodeStringTypesConversion::WithNarrowText(
        in_data, in_length, in_encoding, in_listener, [&](const tolva_char* in_text, tolva_size_t in_textLength) {
            ConvertCharToApproxNum(in_text, in_textLength, out_target, in_listener, in_isDoublePrecision);
        });
}

// Accepts values from 0 up to but not including 2 and drops the fraction: "0.5" stores 0 and "1.9"
// stores 1, each with a truncation warning, while "-0.5" and "2" are range errors. out_value is
// written only when the text is in range.
void StringTypesConversion::ConvertCharToBit(const tolva_char* in_text, tolva_size_t in_length, tolva_byte& out_value,
                                             IConversionListener& in_listener)
{
    ConversionUtilities::TrimBlanks(in_text, in_length);
    if (0 == in_length)
    {
        // Empty text is a range error here, whereas TrimExactNumberText posts an invalid character
        // value for it.
        PostStringNumericOverflow(in_listener, CONV_OVERFLOW_INVALID);
        return;
    }
    // A single digit 0 or 1 needs no TDWExactNumericType, so the commonest bit texts skip the
    // number parser.
    if ((1 == in_length) && (('0' == in_text[0]) || ('1' == in_text[0])))
    {
        out_value = static_cast<tolva_byte>(in_text[0] - '0');
        return;
    }
    // All three special words are posted as CONV_OVERFLOW_INVALID, without the direction that
    // PostSpecialWordOverflow would give.
    if (NOT_SPECIAL != ClassifySpecialWord(in_text, in_length))
    {
        PostStringNumericOverflow(in_listener, CONV_OVERFLOW_INVALID);
        return;
    }
    // Passing false goes with the IsValid test below; ConvertCharToSqlExactNumeric passes true and
    // catches an exception instead.
    const TDWExactNumericType value(in_text, in_length, false);
    if (!value.IsValid())
    {
        in_listener.Post(ConversionResult::MAKE_INVALID_CHAR_VAL_FOR_CAST());
    }
    else if (value < 0)
    {
        PostStringNumericOverflow(in_listener, CONV_OVERFLOW_TOO_SMALL);
    }
    else if (value >= 2)
    {
        PostStringNumericOverflow(in_listener, CONV_OVERFLOW_TOO_LARGE);
    }
    else
    {
        // The branches above leave 0 <= value < 2, so one comparison settles the bit.
        const bool isOne = value >= 1;
        out_value = isOne ? 1 : 0;
        if (value.HasFraction())
        {
            in_listener.Post(ConversionResult::MAKE_FRACTIONAL_TRUNCATION(
                isOne ? CONV_FRACTIONAL_TRUNCATION_ROUNDED_DOWN : CONV_FRACTIONAL_TRUNCATION_ROUNDED_UP));
        }
    }
}

bool StringTypesConversion::ConvertCharToSqlExactNumeric(const tolva_char* in_text, tolva_size_t in_length,
                                                         TDWExactNumericType& out_value,
                                                         IConversionListener& in_listener)
{
    if (!TrimExactNumberText(in_text, in_length, in_listener))
    {
        return false;
    }
    // Bad text must end as a posted result and not as an exception. Only ErrorException is caught,
    // so any other exception type still reaches the caller.
    try
    {
        out_value.Set(in_text, in_length, true);
    }
    catch (const ErrorException& e)
    {
        // Too many digits is a range error, anything else not a number.
        if (e.GetMessageKeyOrText() == tolva_wstring("TDWNumericOutOfRangeError"))
        {
            // The sign is not looked at, so too many digits are reported alike for negative and
            // positive text.
            PostStringNumericOverflow(in_listener, CONV_OVERFLOW_INVALID);
        }
        else
        {
            in_listener.Post(ConversionResult::MAKE_INVALID_CHAR_VAL_FOR_CAST());
        }
        // The result is already posted at this point; callers should stop without using out_value
        // or posting again.
        return false;
    }
    return true;
}

// With "0x4A6F" and room for 1 byte, required is 2 and count 1: 0x4A is written, a truncation
// warning is posted, and io_targetLength becomes 2 for a C target or -1 for a SQL value.
void StringTypesConversion::ConvertHexaStringToBinary(const tolva_char* in_text, tolva_size_t in_length,
                                                      void* in_target, tolva_signed_native& io_targetLength,
                                                      bool in_isTargetCType, IConversionListener& in_listener)
{
    // Needs at least three characters, so a bare "0x" keeps its 'x' and fails the digit check
    // below.
    if ((3 <= in_length) && ('0' == in_text[0]) && (('x' == in_text[1]) || ('X' == in_text[1])))
    {
        in_text += 2;
        in_length -= 2;
    }
    // Blanks are removed at the end only; a leading blank stays and is refused as a non-digit.
    while ((0 < in_length) && (' ' == in_text[in_length - 1]))
    {
        --in_length;
    }
    // The whole text is read before anything is written: a blank or any
    // other character among the digits leaves no half-converted value.
    for (tolva_size_t i = 0; i < in_length; ++i)
    {
        if (!NumberConverter::IsHexDigit(in_text[i]))
        {
            in_listener.Post(ConversionResult::MAKE_INVALID_CHAR_VAL_FOR_CAST());
            return;
        }
    }
    // io_targetLength keeps the caller's value on this path, so a text check yields no length.
    if (nullptr == in_target)
    {
        return;
    }
    // Integer division drops an odd last digit: "ABC" makes the single byte 0xAB, though the C
    // still had to be a valid digit.
    const tolva_signed_native required = static_cast<tolva_signed_native>(in_length / 2);
    const tolva_signed_native room = CvtLength::GetLength(io_targetLength);
    const tolva_signed_native count = std::min(required, room);
    tolva_byte* target = static_cast<tolva_byte*>(in_target);
    for (tolva_signed_native i = 0; i < count; ++i)
    {
        // The first digit of each pair is the high half: "4A" gives 0x40 | 0x0A. Since count is at
        // most in_length / 2, index 2 * i + 1 stays inside the text.
        target[i] = static_cast<tolva_byte>((NumberConverter::HexDigitValue(in_text[2 * i]) << 4) |
                                            NumberConverter::HexDigitValue(in_text[2 * i + 1]));
    }
    if (required <= room)
    {
        io_targetLength = required;
        return;
    }
    in_listener.Post(ConversionResult::MAKE_STRING_TRUNCATION());
    // The negative sign marks a cut SQL value while its size still tells how many bytes were
    // stored.
    io_targetLength = in_isTargetCType ? required : -room;
}

// Goes through a TDWExactNumericType so that parsing and fitting to precision and scale stay
// separate steps. If parsing fails, the error is already posted and out_target is not touched.
void StringTypesConversion::ConvertCharToExactNum(const tolva_char* in_text, tolva_size_t in_length,
                                                  SQL_NUMERIC_STRUCT* out_target, tolva_int16 in_targetPrecision,
                                                  tolva_int16 in_targetScale, IConversionListener& in_listener)
{
    TDWExactNumericType value;
    if (ConvertCharToSqlExactNumeric(in_text, in_length, value, in_listener))
    {
        NumericTypesConversion::ConvertToExactNumeric(value, out_target, in_targetPrecision, in_targetScale,
                                                      in_listener);
    }
}

void StringTypesConversion::ConvertWCharToExactNum(const void* in_data, tolva_signed_native in_length,
                                                   EncodingType in_encoding, SQL_NUMERIC_STRUCT* out_target,
                                                   tolva_int16 in_targetPrecision, tolva_int16 in_targetScale,
                                                   IConversionListener& in_listener)
{
    UnicodeStringTypesConversion::WithNarrowText(
        in_data, in_length, in_encoding, in_listener, [&](const tolva_char* in_text, tolva_size_t in_textLength) {
            ConvertCharToExactNum(in_text, in_textLength, out_target, in_targetPrecision, in_targetScale, in_listener);
        });
}

// Parses to an exact number first, then narrows to T, so range and fraction are judged on the full
// value. For tolva_int8, "300" is a range error and "12.7" stores 12 and reports the lost
// fraction.
template <typename T>
void StringTypesConversion::StringToInteger(const tolva_char* in_text, tolva_size_t in_length, bool in_isCConversion,
                                            T& out_value, IConversionListener& in_listener)
{
    if (!TrimExactNumberText(in_text, in_length, in_listener))
    {
        return;
    }
    const TDWExactNumericType value(in_text, in_length, false);
    if (!value.IsValid())
    {
        in_listener.Post(ConversionResult::MAKE_INVALID_CHAR_VAL_FOR_CAST());
        return;
    }
    bool outOfRange = false;
    const T result = NumericTypesConversion::GetAs<T>(value, outOfRange);
    if (outOfRange)
    {
        // Returns before out_value is assigned, so an out of range text leaves the caller's value
        // alone.
        PostStringNumericOverflow(in_listener, value.IsPositive() ? CONV_OVERFLOW_TOO_LARGE : CONV_OVERFLOW_TOO_SMALL);
        return;
    }
    // Stored before the fraction is reported, so the whole part is there even when the C to SQL
    // case posts an error.
    out_value = result;
    if (value.HasFraction())
    {
        if (in_isCConversion)
        {
            in_listener.Post(ConversionResult::MAKE_STRING_TRUNCATION_ERR());
        }
        else
        {
            // Dropping toward zero moves the two signs in opposite directions: 12.7 becomes 12,
            // rounded down, and -12.7 becomes -12, rounded up.
            in_listener.Post(ConversionResult::MAKE_FRACTIONAL_TRUNCATION(
                value.IsPositive() ? CONV_FRACTIONAL_TRUNCATION_ROUNDED_DOWN : CONV_FRACTIONAL_TRUNCATION_ROUNDED_UP));
        }
    }
}

// The template body is in this source file, so other files can link only to the types instantiated
// here. A new integer type needs a line of its own below.
#define TOLVA_STRING_TO_INTEGER(T)                                                                          \
    template void StringTypesConversion::StringToInteger<T>(const tolva_char*, tolva_size_t, bool, T&,       \
                                                            IConversionListener&);
TOLVA_STRING_TO_INTEGER(tolva_int8)
TOLVA_STRING_TO_INTEGER(tolva_uint8)
TOLVA_STRING_TO_INTEGER(tolva_int16)
TOLVA_STRING_TO_INTEGER(tolva_uint16)
TOLVA_STRING_TO_INTEGER(tolva_int32)
TOLVA_STRING_TO_INTEGER(tolva_uint32)
TOLVA_STRING_TO_INTEGER(tolva_int64)
TOLVA_STRING_TO_INTEGER(tolva_uint64)
#undef TOLVA_STRING_TO_INTEGER

} // namespace Support
} // namespace Tolva
