// Exact numbers as plain decimal text and as the ODBC numeric structure.
#include "Support/TypedDataWrapper/Conversions/NumericTypesConversion.h"

#include "Support/PlatformAbstraction/ICU/EncodingInfo.h"
#include "Support/PlatformAbstraction/ICU/IWStringConverter.h"
#include "Support/TypedDataWrapper/ConversionResult.h"
#include "Support/TypedDataWrapper/Conversions/UnicodeStringTypesConversion.h"
#include "Support/TypedDataWrapper/CvtLength.h"
#include "Support/TypedDataWrapper/IConversionListener.h"
#include "Support/TypedDataWrapper/TDWExactNumericType.h"
#include "Support/TypedDataWrapper/TDWSingleFieldInterval.h"

#include <algorithm>
#include <cstring>
#include <memory>

namespace Tolva {
namespace Support {

namespace {

// The text of one value laid out for a capacity, in a scratch area of its own.
class ExactNumericTextLayout
{
public:
    // Builds the whole text once, uncut, so that FullLength() can report it before Fit() decides
    // how much goes out. m_text may point into the object's own m_stack, so a layout has to stay
    // where it was built.
    ExactNumericTextLayout(const TDWExactNumericType& in_value, bool in_keepLeadingZero, bool in_truncateZero)
    {
        const tolva_int32 scale = in_value.GetScale();
        const tolva_int32 precision = in_value.GetPrecision();
        const bool negative = !in_value.IsPositive();
        // Digits and scale decide this without looking at the text: 0.45 with precision 2 and
        // scale 2 has no integer digit, while 123.45 with precision 5 and scale 2 has three. For
        // -123.45, m_integerChars below becomes 5 - 2 + 1 = 4.
        const bool belowOne = in_value.IsZero() || ((0 < scale) && (precision <= scale));
        m_negative = negative;
        m_belowOne = belowOne;
        // The sign and the integer digits, or the one "0" of a value below 1.
        m_integerChars = belowOne ? 1 : (((0 < scale) ? precision - scale : precision) + (negative ? 1 : 0));
        // The zero branch below writes its text itself and needs up to scale + 3 characters: the
        // "0", the point, the scale zeros and the terminator. At scale 2 that is "0.00" plus the
        // terminator, 5 in all.
        const size_t size = std::max<size_t>({in_value.GetCharArraySize(true), static_cast<size_t>(precision) + 3,
                                              static_cast<size_t>(std::max(scale, 0)) + 3});
        // The comma expression allocates first and then yields the pointer; m_heap keeps
        // ownership, so the text lives as long as the layout.
        m_text = (size <= sizeof(m_stack)) ? m_stack : (m_heap.reset(new char[size]), m_heap.get());
        if (in_value.IsZero())
        {
            m_isZero = true;
            // At scale 2 a zero becomes "0" with in_truncateZero, otherwise "0.00", or ".00"
            // without the leading zero. in_truncateZero has no effect on other values.
            if (in_truncateZero || (0 >= scale))
            {
                m_length = 1;
                m_text[0] = '0';
            }
            else
            {
                m_length = 0;
                if (in_keepLeadingZero)
                {
                    m_text[m_length++] = '0';
                }
                m_text[m_length++] = '.';
                memset(m_text + m_length, '0', static_cast<size_t>(scale));
                m_length += static_cast<size_t>(scale);
            }
            m_text[m_length] = '\0';
        }
        else
        {
            m_length = in_value.ToCharArray(m_text, size, in_keepLeadingZero);
        }
    }

    // The characters that must fit besides a terminator.
    tolva_signed_native MinimumChars() const { return static_cast<tolva_signed_native>(m_integerChars); }

    // Lays the text out in in_room characters (in_room at least
    // MinimumChars()); true when it had to be cut.
    bool Fit(tolva_signed_native in_room)
    {
        const tolva_signed_native full = static_cast<tolva_signed_native>(m_length);
        // Assumes the whole text until a cut is found. Call Fit() once per layout, and before
        // Text() or WrittenLength(): WrittenLength() is 0 until then, and a cut text, once chosen,
        // is not reset.
        m_written = m_length;
        if (full <= in_room)
        {
            return false;
        }
        // A value below 1 that has no room for a digit after the point is "0".
        const tolva_signed_native belowOneRoom = m_negative ? 4 : 3;
        // This "0" replaces the text rather than shortening it, so a sign is lost as well: -0.45
        // in three characters gives "0". Only values that did not fit whole get this far.
        if ((m_isZero && (1 == in_room)) || (!m_isZero && m_belowOne && (in_room < belowOneRoom)))
        {
            m_cutText = "0";
            m_written = 1;
            return true;
        }
        // 123.45 in five characters gives "123.4"; in four the cut would fall right after the
        // point, so one more character goes and "123" remains. The integer digits survive because
        // the caller has checked MinimumChars().
        tolva_signed_native kept = in_room;
        // Never end on the decimal point.
        if ((0 < kept) && ('.' == m_text[kept - 1]))
        {
            --kept;
        }
        m_written = static_cast<size_t>(kept);
        return true;
    }

    // After a cut only the first WrittenLength() characters count; m_text itself is not terminated
    // at the cut.
    const char* Text() const { return (nullptr != m_cutText) ? m_cutText : m_text; }
    size_t WrittenLength() const { return m_written; }
    size_t FullLength() const { return m_length; }

private:
    char m_stack[1008];
    std::unique_ptr<char[]> m_heap;
    char* m_text = nullptr;
    // Set only when "0" stands in for the text; points to a literal, so nothing frees it.
    const char* m_cutText = nullptr;
    size_t m_length = 0;
    size_t m_written = 0;
    tolva_int32 m_integerChars = 0;
    bool m_negative = false;
    bool m_belowOne = false;
    bool m_isZero = false;
};

void PostExactNumericCapacityError(IConversionListener& in_listener)
{
    in_listener.Post(ConversionResult::MAKE_NUMERIC_OUT_OF_RANGE(CONV_OVERFLOW_INVALID));
}

} // namespace

// Worked example: 123.45 into 5 bytes with a terminator leaves room for 4 characters and needs 3,
// so "123" and the terminator are written, io_targetLength becomes 6 (3 with
// in_reportsWrittenLength) and a truncation warning is posted. The result is still true, as a cut
// is no failure.
bool NumericTypesConversion::ConvertExactNumericToChar(const void* in_source, tolva_signed_native,
                                                       void* in_target, tolva_signed_native& io_targetLength,
                                                       IConversionListener& in_listener,
                                                       bool in_shouldNumericToStringKeepLeadingZero,
                                                       bool in_shouldNumericToStringTruncateZero,
                                                       bool in_nullTerminate, bool in_reportsWrittenLength)
{
    const TDWExactNumericType& value = *static_cast<const TDWExactNumericType*>(in_source);
    ExactNumericTextLayout layout(value, in_shouldNumericToStringKeepLeadingZero,
                                  in_shouldNumericToStringTruncateZero);
    const tolva_signed_native terminator = in_nullTerminate ? 1 : 0;
    // The capacity must be read here, because io_targetLength is overwritten with the text's
    // length further down. With no capacity and a terminator wanted, room is negative and the
    // check below refuses it.
    const tolva_signed_native room = CvtLength::GetLength(io_targetLength) - terminator;
    if (room < layout.MinimumChars())
    {
        PostExactNumericCapacityError(in_listener);
        return false;
    }
    io_targetLength = static_cast<tolva_signed_native>(layout.FullLength());
    // Comes after the capacity check, so a call that only asks for the length still needs room for
    // the integer digits. It gets the full length, and no truncation warning.
    if (nullptr == in_target)
    {
        return true;
    }
    const bool cut = layout.Fit(room);
    memcpy(in_target, layout.Text(), layout.WrittenLength());
    if (in_reportsWrittenLength)
    {
        io_targetLength = static_cast<tolva_signed_native>(layout.WrittenLength());
    }
    if (in_nullTerminate)
    {
        // Stays inside the buffer because room already left one byte out for it; the reported
        // length does not count it.
        static_cast<char*>(in_target)[layout.WrittenLength()] = '\0';
    }
    if (cut)
    {
        in_listener.Post(ConversionResult::MAKE_STRING_TRUNCATION());
    }
    return true;
}

// Has no return value: the caller learns of a failure only through the listener.
void NumericTypesConversion::ConvertExactNumericToWChar(const void* in_source, tolva_signed_native,
                                                        void* in_target, tolva_signed_native& io_targetLength,
                                                        EncodingType in_targetEncoding, IConversionListener& in_listener,
                                                        bool in_shouldNumericToStringKeepLeadingZero,
                                                        bool in_shouldNumericToStringTruncateZero,
                                                        bool in_nullTerminate, bool in_reportsWrittenLength)
{
    const TDWExactNumericType& value = *static_cast<const TDWExactNumericType*>(in_source);
    ExactNumericTextLayout layout(value, in_shouldNumericToStringKeepLeadingZero,
                                  in_shouldNumericToStringTruncateZero);
    const tolva_signed_native unit = EncodingInfo::GetNumBytesInCodeUnit(in_targetEncoding);
    const tolva_signed_native capacity = CvtLength::GetLength(io_targetLength);
    // Whole code units only: 11 bytes at 2 bytes a unit give 5 units, 4 once the terminator is set
    // aside. Layout and cut count characters, while io_targetLength is multiplied back into bytes.
    const tolva_signed_native room = capacity / unit - (in_nullTerminate ? 1 : 0);
    if (room < layout.MinimumChars())
    {
        PostExactNumericCapacityError(in_listener);
        return;
    }
    io_targetLength = static_cast<tolva_signed_native>(layout.FullLength()) * unit;
    if (nullptr == in_target)
    {
        return;
    }
    const bool cut = layout.Fit(room);
    const tolva_signed_native written = static_cast<tolva_signed_native>(layout.WrittenLength());
    if (in_reportsWrittenLength)
    {
        io_targetLength = written * unit;
    }
    // Takes the full byte capacity, not room, since the converter adds the terminator itself.
    const bool fits = UnicodeStringTypesConversion::ConvertFromChar(layout.Text(), written, in_target, capacity,
                                                                    in_targetEncoding, in_nullTerminate);
    // Unlike the early capacity check, this failure comes after io_targetLength has changed. Only
    // one result is posted, so a failed write hides the truncation warning.
    if (!fits)
    {
        PostExactNumericCapacityError(in_listener);
    }
    else if (cut)
    {
        in_listener.Post(ConversionResult::MAKE_STRING_TRUNCATION());
    }
}

void NumericTypesConversion::ConvertToExactNumeric(const TDWExactNumericType& in_value, SQL_NUMERIC_STRUCT* out_target,
                                                   tolva_int16 in_targetPrecision, tolva_int16 in_targetScale,
                                                   IConversionListener& in_listener)
{
    // Built in a local, so that an overflow leaves out_target untouched.
    SQL_NUMERIC_STRUCT result;
    memset(&result, 0, sizeof(result));
    bool outOfRange = false;
    bool truncated = false;
    in_value.ToSqlNumericStruct(result, in_targetPrecision, in_targetScale, outOfRange, truncated);
    const bool positive = in_value.IsPositive();
    if (outOfRange)
    {
        in_listener.Post(
            ConversionResult::MAKE_NUMERIC_OUT_OF_RANGE(positive ? CONV_OVERFLOW_TOO_LARGE : CONV_OVERFLOW_TOO_SMALL));
        return;
    }
    if (nullptr != out_target)
    {
        memcpy(out_target, &result, sizeof(result));
    }
    // Also reached with a null out_target, so a pure check still warns. Dropping digits moves
    // toward zero: 12.345 at scale 2 goes down to 12.34, -12.345 goes up to -12.34.
    if (truncated)
    {
        in_listener.Post(ConversionResult::MAKE_FRACTIONAL_TRUNCATION(
            positive ? CONV_FRACTIONAL_TRUNCATION_ROUNDED_DOWN : CONV_FRACTIONAL_TRUNCATION_ROUNDED_UP));
    }
}

// in_source is a copy, so the sign step here cannot reach the caller's number. out_target must not
// be null.
void NumericTypesConversion::ConvertCNumToSqlSingleFieldInterval(TDWExactNumericType in_source,
                                                                 TDWSingleFieldInterval* out_target,
                                                                 tolva_signed_native& io_targetLength,
                                                                 tolva_unsigned_native in_targetPrecision,
                                                                 IConversionListener& in_listener)
{
    io_targetLength = sizeof(TDWSingleFieldInterval);
    const bool negative = !in_source.IsPositive();
    if (negative)
    {
        in_source.operator-();
    }
    // Sign and length are stored before the range check, so after an overflow they have changed
    // while Value has not.
    out_target->IsNegative = negative;
    bool outOfRange = false;
    const tolva_int32 whole = in_source.GetInt32(outOfRange);
    // The precision test uses all digits of the source: 12.5 has three, so a leading precision of
    // 2 overflows although 12 alone would fit.
    if (outOfRange || (whole > 999999999) ||
        (in_targetPrecision < static_cast<tolva_unsigned_native>(in_source.GetPrecision())))
    {
        in_listener.Post(ConversionResult::MAKE_INTERVAL_FIELD_OVERFLOW(CONV_OVERFLOW_TOO_LARGE));
        return;
    }
    out_target->Value = static_cast<tolva_uint32>(whole);
    // Value already holds the whole part, 12 for 12.5, so this only adds a warning.
    if (in_source.HasFraction())
    {
        in_listener.Post(ConversionResult::MAKE_FRACTIONAL_TRUNCATION(CONV_FRACTIONAL_TRUNCATION_ROUNDED_DOWN));
    }
}

} // namespace Support
} // namespace Tolva
