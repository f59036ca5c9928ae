// SQL BIT values into text, numbers, C BINARY and the single-field C
// intervals. The numeric targets take the byte's value as it is; the texts
// show '1' for any byte but 0.
#pragma once

#include "Support/PlatformAbstraction/ICU/EncodingInfo.h"
#include "Support/TolvaAbort.h"
#include "Support/PlatformAbstraction/NumberConverter.h"
#include "Support/PlatformAbstraction/tolva_wstring.h"
#include "Support/TypedDataWrapper/ConversionFunctors/CIntervalStruct.h"
#include "Support/TypedDataWrapper/ConversionFunctors/SqlToCFunctor.h"
#include "Support/TypedDataWrapper/ConversionFunctors/SqlToCValueTypes.h"
#include "Support/TypedDataWrapper/ConversionResult.h"
#include "Support/TypedDataWrapper/Conversions/UnicodeStringTypesConversion.h"
#include "Support/TypedDataWrapper/CvtLength.h"
#include "Support/TypedDataWrapper/IConversionListener.h"
#include "Support/TypedDataWrapper/SqlCTypeMetadata.h"

#include <cstring>
#include <sqltypes.h>

namespace Tolva {
namespace Support {

// Turns one SQL BIT byte into the C type chosen at compile time. The value functor reports the
// length, checks the capacity and then stores the result, with wide text going through the Unicode
// conversion instead. The interval functor checks the digits of the byte against the leading
// precision and fills the leading field. The two specialisations at the end bind these functors to
// their conversion families.
template <TDWType C>
class BitToCFunctor
{
public:
    BitToCFunctor(const SqlTypeMetadata&, const SqlCTypeMetadata& in_cMetadata)
        : m_targetEncodingType(tolva_wstring::GetDriverManagerEncoding()), m_targetLength(in_cMetadata.GetCapacity())
    {
    }

    // The source length is ignored, as exactly one byte is read; the source must therefore point
    // to a real value.
    void operator()(const void* in_source, tolva_signed_native, void* in_target, tolva_signed_native& io_targetLength,
                    IConversionListener& in_listener) const
    {
        TOLVA_ASSERT(in_source);
        const tolva_byte bit = *static_cast<const tolva_byte*>(in_source);
        if constexpr (TDW_C_WCHAR == C)
        {
            // One code unit is reported, whether or not the conversion below succeeds.
            io_targetLength = EncodingInfo::GetNumBytesInCodeUnit(m_targetEncodingType);
            const tolva_char digit = (0 != bit) ? '1' : '0';
            if ((nullptr != in_target) &&
                !UnicodeStringTypesConversion::ConvertFromChar(&digit, 1, in_target, m_targetLength,
                                                               m_targetEncodingType))
            {
                in_listener.Post(ConversionResult::MAKE_NUMERIC_OUT_OF_RANGE(CONV_OVERFLOW_INVALID));
            }
        }
        else
        {
            // CHAR needs room for the terminator too.
            constexpr tolva_signed_native size = (TDW_C_CHAR == C) ? 2 : Size();
            io_targetLength = (TDW_C_CHAR == C) ? 1 : Size();
            // The capacity is checked before the null test, so a short capacity is posted even
            // when there is no target to write. A CHAR target of capacity 1 fails here, since '1'
            // and its terminator take 2.
            if (CvtLength::GetLength(m_targetLength) < size)
            {
                in_listener.Post(ConversionResult::MAKE_NUMERIC_OUT_OF_RANGE(CONV_OVERFLOW_INVALID));
                return;
            }
            if (nullptr != in_target)
            {
                Write(bit, in_target);
            }
        }
    }

private:
    // Bytes the target must hold, except for CHAR, where the caller adds the terminator. WCHAR
    // never asks for it.
    static constexpr tolva_signed_native Size()
    {
        if constexpr ((TDW_C_CHAR == C) || (TDW_C_BINARY == C))
        {
            return 1;
        }
        else if constexpr (TDW_C_NUMERIC == C)
        {
            return sizeof(SQL_NUMERIC_STRUCT);
        }
        else
        {
            return sizeof(SqlToCValueTypeOf<C>);
        }
    }

    // Each branch builds the value locally and copies it over, so the application's buffer needs
    // no alignment. The caller has already checked the capacity and the null target.
    static void Write(tolva_byte in_bit, void* out_target)
    {
        if constexpr (TDW_C_CHAR == C)
        {
            const tolva_char text[2] = {(0 != in_bit) ? '1' : '0', '\0'};
            memcpy(out_target, text, sizeof(text));
        }
        else if constexpr (TDW_C_BINARY == C)
        {
            memcpy(out_target, &in_bit, 1);
        }
        else if constexpr (TDW_C_NUMERIC == C)
        {
            SQL_NUMERIC_STRUCT numeric;
            // Clears the scale and the higher bytes of val, which stay zero because the value fits
            // in one byte.
            memset(&numeric, 0, sizeof(numeric));
            numeric.precision = 1;
            // In the ODBC structure a sign of 1 means positive, and val starts with its least
            // significant byte.
            numeric.sign = 1;
            numeric.val[0] = in_bit;
            memcpy(out_target, &numeric, sizeof(numeric));
        }
        else
        {
            const SqlToCValueTypeOf<C> value = static_cast<SqlToCValueTypeOf<C>>(in_bit);
            memcpy(out_target, &value, sizeof(value));
        }
    }

    // Read once at construction, so a later change of the driver manager's encoding doesn't reach
    // this functor. Only the WCHAR branch uses it.
    const EncodingType m_targetEncodingType;
    const tolva_signed_native m_targetLength;
};

// Puts the byte into the leading field of the C interval type; the source length plays no part.
template <TDWType C>
class BitToCIntervalFunctor
{
public:
    BitToCIntervalFunctor(const SqlTypeMetadata&, const SqlCTypeMetadata& in_cMetadata)
        : m_lengthOrIntervalPrecision(in_cMetadata.GetLengthOrIntervalPrecision()), m_precision(in_cMetadata.GetPrecision())
    {
    }

    void operator()(const void* in_source, tolva_signed_native, void* in_target, tolva_signed_native& io_targetLength,
                    IConversionListener& in_listener) const
    {
        const tolva_byte bit = *static_cast<const tolva_byte*>(in_source);
        io_targetLength = sizeof(SQL_INTERVAL_STRUCT);
        if (nullptr != in_target)
        {
            // Done ahead of the precision check, so a target whose value then overflows has still
            // been prepared, but its leading field isn't set here.
            CIntervalStruct::Prepare(in_target, C, false);
        }
        // The byte's own value counts, not just 0 or 1: 200 has three digits and overflows a
        // leading precision of 2, while 1 fits a precision of 1. The overflow is posted for a null
        // target too.
        if (m_lengthOrIntervalPrecision < NumberConverter::GetNumberOfDigits<tolva_uint32>(bit))
        {
            in_listener.Post(ConversionResult::MAKE_INTERVAL_FIELD_OVERFLOW(CONV_OVERFLOW_TOO_LARGE));
            return;
        }
        if (nullptr != in_target)
        {
            CIntervalStruct::SetField(in_target, IntervalShapeOf(C).m_lead, bit);
        }
    }

private:
    const tolva_unsigned_native m_lengthOrIntervalPrecision;
    // Held for the C type; the seconds of a bit have no fraction.
    const tolva_int16 m_precision;
};

// The source type S has no influence; the family alone says that the source is a bit.
template <TDWType S, TDWType C>
struct SqlToCFunctorChoice<SqlToCFamily::BIT_TO_VALUE, S, C>
{
    using Type = BitToCFunctor<C>;
};

template <TDWType S, TDWType C>
struct SqlToCFunctorChoice<SqlToCFamily::BIT_TO_INTERVAL, S, C>
{
    using Type = BitToCIntervalFunctor<C>;
};

} // namespace Support
} // namespace Tolva
