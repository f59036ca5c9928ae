// C BIT into text, BIT, numbers and the single-field intervals. A bit is 0
// or 1; any other byte is not a bit and is refused.
#pragma once

#include "Support/TypedDataWrapper/ConversionFunctors/CCommonToSqlFunctor.h"
#include "Support/TypedDataWrapper/ConversionFunctors/SqlIntervalFields.h"
#include "Support/TypedDataWrapper/ConversionResult.h"
#include "Support/TypedDataWrapper/IConversionListener.h"

namespace Tolva {
namespace Support {

// Turns one C BIT byte into the SQL type S, with the branch chosen at compile time. The call
// operator first sets the target length from GetMaxSqlLength, then refuses a byte above 1, and
// only then looks at the target, so the length and the refusal do not depend on there being one.
// The encoding is the only state and matters to text targets alone.
template <TDWType S>
class BitToSqlFunctor
{
public:
    BitToSqlFunctor(const SqlCTypeMetadata&, const SqlTypeMetadata& in_sqlMetadata)
        : m_targetEncodingType(in_sqlMetadata.GetEncoding())
    {
    }

    tolva_signed_native GetMaxSqlLength() const
    {
        if constexpr (IsSqlTextType<S>())
        {
            // The text is a single digit, so its whole length is one code unit.
            return CToSqlText::UnitOf(IsSqlWideTextType<S>(), m_targetEncodingType);
        }
        else
        {
            return CToSqlFixedLength<S>();
        }
    }

    void operator()(const void* in_source, tolva_signed_native, void* in_target, tolva_signed_native& io_targetLength,
                    IConversionListener& in_listener) const
    {
        // Read as a byte and not as a bool, so that a value such as 2 can still be seen and
        // refused.
        const tolva_uint8 bit = ReadCToSqlSource<tolva_uint8>(in_source);
        io_targetLength = GetMaxSqlLength();
        if (bit > 1)
        {
            in_listener.Post(ConversionResult::MAKE_INVALID_CHAR_VAL_FOR_CAST());
            return;
        }
        if (nullptr == in_target)
        {
            // Without a target a valid bit only reports its length.
            return;
        }
        if constexpr (IsSqlTextType<S>())
        {
            // A bit of 1 gives '0' + 1, the character '1'.
            const tolva_char digit = static_cast<tolva_char>('0' + bit);
            if (!CToSqlText::Write(&digit, 1, in_target, io_targetLength, IsSqlWideTextType<S>(), m_targetEncodingType))
            {
                in_listener.Post(ConversionResult::MAKE_NUMERIC_OUT_OF_RANGE(CONV_OVERFLOW_INVALID));
            }
        }
        else if constexpr (IsSqlIntervalType<S>())
        {
            IntervalValueFields value = {IntervalShapeOf(S)};
            // The shape tells which field leads, so a bit of 1 into INTERVAL HOUR is one hour.
            value.m_fields[value.m_shape.m_lead] = bit;
            WriteSqlIntervalOf(S, value, in_target);
        }
        else if constexpr ((TDW_SQL_NUMERIC == S) || (TDW_SQL_DECIMAL == S))
        {
            // The number is built from the integer alone; the column's precision and scale are not
            // consulted.
            WriteCToSqlTarget(in_target, TDWExactNumericType(static_cast<tolva_uint32>(bit)));
        }
        else
        {
            WriteCToSqlTarget(in_target, static_cast<CToSqlValueTypeOf<S>>(bit));
        }
    }

private:
    const EncodingType m_targetEncodingType;
};

template <TDWType C, TDWType S>
struct CToSqlFunctorChoice<CToSqlFamily::BIT_TO_VALUE, C, S>
{
    using Type = BitToSqlFunctor<S>;
};

} // namespace Support
} // namespace Tolva
