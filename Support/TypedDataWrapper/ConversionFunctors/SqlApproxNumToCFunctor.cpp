// REAL, FLOAT and DOUBLE into text, BIT, numbers and the single-field C intervals.
#include "Support/TypedDataWrapper/ConversionFunctors/SqlApproxNumToCFunctor.h"

#include "Support/PlatformAbstraction/ICU/EncodingInfo.h"
#include "Support/TypedDataWrapper/Conversions/UnicodeStringTypesConversion.h"
#include "Support/TypedDataWrapper/CvtLength.h"

#include <algorithm>

namespace Tolva {
namespace Support {

namespace {

// The text of a value and the part of it that must never be cut.
struct ApproxNumText
{
    tolva_char m_text[32];
    tolva_signed_native m_length;
    // The characters before the point (all of them without one); 0 for the
    // exponent form, which can be cut anywhere.
    tolva_signed_native m_wholeLength;
    bool m_isSpecial;
    bool m_isNegative;
    bool m_hasExponent = false;

    ApproxNumText(tolva_double64 in_value, tolva_uint16 in_significantDigits)
    {
        m_length = static_cast<tolva_signed_native>(
            NumberConverter::ConvertDouble64ToCharArray(in_value, m_text, sizeof(m_text), in_significantDigits));
        m_isSpecial = std::isnan(in_value) || std::isinf(in_value);
        m_isNegative = in_value < 0;
        m_wholeLength = m_length;
        for (tolva_signed_native i = 0; i < m_length; ++i)
        {
            if ('e' == m_text[i])
            {
                m_wholeLength = 0;
                m_hasExponent = true;
                break;
            }
            if ('.' == m_text[i])
            {
                m_wholeLength = i;
            }
        }
    }
};

void PostApproxTextOverflow(IConversionListener& in_listener)
{
    in_listener.Post(ConversionResult::MAKE_NUMERIC_OUT_OF_RANGE(CONV_OVERFLOW_INVALID));
}

// The text of a value into a buffer of io_targetLength bytes, narrow or in
// the code units of in_encoding. An application buffer (in_isToSql false)
// keeps room for a terminator and takes the text cut anywhere after its
// whole part; a SQL value has no terminator and takes a text in exponent
// form whole or not at all. Either reports the whole text's length, but a
// wide SQL value the bytes it was given.
void DeliverApproxNumText(tolva_double64 in_value, tolva_uint16 in_significantDigits, void* in_target,
                          tolva_signed_native& io_targetLength, bool in_isWide, EncodingType in_encoding,
                          bool in_isToSql, IConversionListener& in_listener)
{
    const ApproxNumText text(in_value, in_significantDigits);
    const tolva_signed_native capacity = CvtLength::GetLength(io_targetLength);
    const tolva_signed_native unit = in_isWide ? EncodingInfo::GetNumBytesInCodeUnit(in_encoding) : 1;
    io_targetLength = text.m_length * unit;
    // An application buffer may be measured only; a SQL value without
    // storage has no room.
    if ((nullptr == in_target) && !in_isToSql)
    {
        return;
    }
    const tolva_signed_native room = (nullptr == in_target) ? 0 : capacity - (in_isToSql ? 0 : unit);
    // A special text is never cut, a number keeps its whole part; cutting an
    // exponent would change the magnitude.
    const bool keptWhole = text.m_isSpecial || (in_isToSql && text.m_hasExponent);
    if (room < (keptWhole ? text.m_length : text.m_wholeLength) * unit)
    {
        PostApproxTextOverflow(in_listener);
        return;
    }
    const tolva_signed_native written = std::min(room / unit, text.m_length);
    if (in_isToSql && in_isWide)
    {
        io_targetLength = written * unit;
    }
    if (!in_isWide)
    {
        memcpy(in_target, text.m_text, static_cast<size_t>(written));
        if (!in_isToSql)
        {
            static_cast<tolva_char*>(in_target)[written] = '\0';
        }
    }
    else if (!UnicodeStringTypesConversion::ConvertFromChar(text.m_text, written, in_target, capacity, in_encoding,
                                                            !in_isToSql))
    {
        PostApproxTextOverflow(in_listener);
        return;
    }
    if (written < text.m_length)
    {
        ApproxNumTypesConversion::PostFractionalTruncation(text.m_isNegative, in_listener);
    }
}

} // namespace

void ApproxNumTypesConversion::ConvertToChar(tolva_double64 in_value, tolva_uint16 in_significantDigits,
                                             void* in_target, tolva_signed_native& io_targetLength,
                                             IConversionListener& in_listener)
{
    DeliverApproxNumText(in_value, in_significantDigits, in_target, io_targetLength, false, ENC_US_ASCII, false,
                         in_listener);
}

void ApproxNumTypesConversion::ConvertToWChar(tolva_double64 in_value, tolva_uint16 in_significantDigits,
                                              void* in_target, tolva_signed_native& io_targetLength,
                                              EncodingType in_encoding, IConversionListener& in_listener)
{
    DeliverApproxNumText(in_value, in_significantDigits, in_target, io_targetLength, true, in_encoding, false,
                         in_listener);
}

void ApproxNumTypesConversion::ConvertToSqlChar(tolva_double64 in_value, tolva_uint16 in_significantDigits,
                                                void* in_target, tolva_signed_native& io_targetLength,
                                                IConversionListener& in_listener)
{
    DeliverApproxNumText(in_value, in_significantDigits, in_target, io_targetLength, false, ENC_US_ASCII, true,
                         in_listener);
}

void ApproxNumTypesConversion::ConvertToSqlWChar(tolva_double64 in_value, tolva_uint16 in_significantDigits,
                                                 void* in_target, tolva_signed_native& io_targetLength,
                                                 EncodingType in_encoding, IConversionListener& in_listener)
{
    DeliverApproxNumText(in_value, in_significantDigits, in_target, io_targetLength, true, in_encoding, true,
                         in_listener);
}

void ApproxNumTypesConversion::ConvertDoubleToSingle(tolva_double64 in_value, void* in_target,
                                                     IConversionListener& in_listener)
{
    // Halfway between the largest binary32 value and 2^128: from there on
    // the value rounds to an infinity.
    constexpr tolva_double64 roundsToInfinity = 0x1.ffffffp+127;
    const tolva_double64 magnitude = std::fabs(in_value);
    tolva_double32 single = 0;
    if (!(magnitude > FLT_MAX))
    {
        single = static_cast<tolva_double32>(in_value);
    }
    else
    {
        single = (magnitude < roundsToInfinity) ? FLT_MAX : std::numeric_limits<tolva_double32>::infinity();
        single = std::signbit(in_value) ? -single : single;
    }
    if (nullptr != in_target)
    {
        memcpy(in_target, &single, sizeof(single));
    }
    if (magnitude > FLT_MAX)
    {
        in_listener.Post(ConversionResult::MAKE_NUMERIC_OUT_OF_RANGE((in_value < 0) ? CONV_OVERFLOW_TOO_SMALL
                                                                                    : CONV_OVERFLOW_TOO_LARGE));
    }
}

} // namespace Support
} // namespace Tolva
