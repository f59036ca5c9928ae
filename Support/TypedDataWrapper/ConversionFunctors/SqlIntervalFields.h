// A SQL interval value of any kind as its fields, read from and written to
// the value holder of its SQL type.
#pragma once

#include "Support/TypedDataWrapper/ConversionFunctors/CIntervalStruct.h"
#include "Support/TypedDataWrapper/ConversionFunctors/SqlToCValueTypes.h"
#include "Support/TypedDataWrapper/TDWDayHourInterval.h"
#include "Support/TypedDataWrapper/TDWDayMinuteInterval.h"
#include "Support/TypedDataWrapper/TDWDaySecondInterval.h"
#include "Support/TypedDataWrapper/TDWHourMinuteInterval.h"
#include "Support/TypedDataWrapper/TDWHourSecondInterval.h"
#include "Support/TypedDataWrapper/TDWMinuteSecondInterval.h"
#include "Support/TypedDataWrapper/TDWSecondInterval.h"
#include "Support/TypedDataWrapper/TDWSingleFieldInterval.h"
#include "Support/TypedDataWrapper/TDWYearMonthInterval.h"

namespace Tolva {
namespace Support {

// An interval value of any kind by its fields.
struct IntervalValueFields
{
    IntervalShape m_shape;
    tolva_uint32 m_fields[INTERVAL_FIELD_COUNT] = {};
    tolva_uint32 m_fraction = 0;
    bool m_isNegative = false;

    tolva_uint32 Leading() const { return m_fields[m_shape.m_lead]; }
};

template <TDWType S>
IntervalValueFields ReadSqlInterval(const void* in_source)
{
    using Value = SqlToCValueTypeOf<S>;
    using Traits = TDWIntervalTraits<Value>;
    const Value& value = *static_cast<const Value*>(in_source);
    IntervalValueFields fields = {IntervalShapeOf(S)};
    for (int i = 0; i < fields.m_shape.FieldCount(); ++i)
    {
        fields.m_fields[fields.m_shape.m_lead + i] = value.*Traits::FIELDS[i];
    }
    if constexpr (Traits::HAS_FRACTION)
    {
        fields.m_fraction = value.*Traits::FIELDS[Traits::FIELD_COUNT - 1];
    }
    fields.m_isNegative = value.IsNegative;
    return fields;
}

// The fields of in_value that the SQL type S holds into its value holder;
// the holder is written whole.
template <TDWType S>
void WriteSqlInterval(const IntervalValueFields& in_value, void* out_target)
{
    using Value = SqlToCValueTypeOf<S>;
    using Traits = TDWIntervalTraits<Value>;
    constexpr IntervalShape shape = IntervalShapeOf(S);
    Value value;
    for (int i = 0; i < shape.FieldCount(); ++i)
    {
        value.*Traits::FIELDS[i] = in_value.m_fields[shape.m_lead + i];
    }
    if constexpr (Traits::HAS_FRACTION)
    {
        value.*Traits::FIELDS[Traits::FIELD_COUNT - 1] = in_value.m_fraction;
    }
    value.IsNegative = in_value.m_isNegative;
    memcpy(out_target, static_cast<const void*>(&value), sizeof(value));
}

// The same for a SQL interval type known only at run time.
void WriteSqlIntervalOf(TDWType in_sqlType, const IntervalValueFields& in_value, void* out_target);

// A total in the unit of the kind's last field spread over its fields, the
// leading one without an upper bound.
void SpreadIntervalTotal(const IntervalShape& in_shape, tolva_uint64 in_total,
                         tolva_uint64 (&out_fields)[INTERVAL_FIELD_COUNT]);

// Whether the fields that the kind holds are in their ranges (the leading one
// at most 999,999,999, the fraction apart).
bool IsValidIntervalValue(const IntervalValueFields& in_value);

} // namespace Support
} // namespace Tolva
