// A SQL interval value of any kind as its fields, read from and written to the value holder of its SQL type.
#include "Support/TypedDataWrapper/ConversionFunctors/SqlIntervalFields.h"

#include "Support/TolvaAbort.h"

namespace Tolva {
namespace Support {

// Writes interval fields into the holder of a SQL type known at run time, spreads a total over the
// fields of a kind, and checks that fields are in range. The writer maps the run-time type to the
// matching template instance, while the other two walk the fields from the leading to the last one
// of the shape. They share no state, and the writer makes no range check, so a caller that needs
// one has to run it first.
void WriteSqlIntervalOf(TDWType in_sqlType, const IntervalValueFields& in_value, void* out_target)
{
    switch (in_sqlType)
    {
    case TDW_SQL_INTERVAL_DAY:
    case TDW_SQL_INTERVAL_HOUR:
    case TDW_SQL_INTERVAL_MINUTE:
    case TDW_SQL_INTERVAL_MONTH:
    case TDW_SQL_INTERVAL_YEAR:
    {
        // The single-field kinds share one holder, their field the first.
        IntervalValueFields single = in_value;
        single.m_shape = IntervalShapeOf(TDW_SQL_INTERVAL_DAY);
        // The day instance reads its field from the day slot, so the leading value has to be moved
        // there: 45 minutes are handed over as 45 in that slot.
        single.m_fields[IF_DAY] = in_value.Leading();
        WriteSqlInterval<TDW_SQL_INTERVAL_DAY>(single, out_target);
        return;
    }
    case TDW_SQL_INTERVAL_DAY_TO_HOUR:
        WriteSqlInterval<TDW_SQL_INTERVAL_DAY_TO_HOUR>(in_value, out_target);
        return;
    case TDW_SQL_INTERVAL_DAY_TO_MINUTE:
        WriteSqlInterval<TDW_SQL_INTERVAL_DAY_TO_MINUTE>(in_value, out_target);
        return;
    case TDW_SQL_INTERVAL_DAY_TO_SECOND:
        WriteSqlInterval<TDW_SQL_INTERVAL_DAY_TO_SECOND>(in_value, out_target);
        return;
    case TDW_SQL_INTERVAL_HOUR_TO_MINUTE:
        WriteSqlInterval<TDW_SQL_INTERVAL_HOUR_TO_MINUTE>(in_value, out_target);
        return;
    case TDW_SQL_INTERVAL_HOUR_TO_SECOND:
        WriteSqlInterval<TDW_SQL_INTERVAL_HOUR_TO_SECOND>(in_value, out_target);
        return;
    case TDW_SQL_INTERVAL_MINUTE_TO_SECOND:
        WriteSqlInterval<TDW_SQL_INTERVAL_MINUTE_TO_SECOND>(in_value, out_target);
        return;
    case TDW_SQL_INTERVAL_SECOND:
        WriteSqlInterval<TDW_SQL_INTERVAL_SECOND>(in_value, out_target);
        return;
    case TDW_SQL_INTERVAL_YEAR_TO_MONTH:
        WriteSqlInterval<TDW_SQL_INTERVAL_YEAR_TO_MONTH>(in_value, out_target);
        return;
    default:
        TOLVA_ASSERT(!"a SQL interval type");
    }
}

void SpreadIntervalTotal(const IntervalShape& in_shape, tolva_uint64 in_total,
                         tolva_uint64 (&out_fields)[INTERVAL_FIELD_COUNT])
{
    // Dividing by the last field's unit makes the total and the units comparable. For hour to
    // second, a total of 3725 gives 1 hour, leaves 125, then gives 2 minutes and 5 seconds.
    const tolva_uint64 lastUnit = IntervalUnit(in_shape.m_last);
    for (int f = in_shape.m_lead; f <= in_shape.m_last; ++f)
    {
        const tolva_uint64 unit = IntervalUnit(static_cast<IntervalField>(f)) / lastUnit;
        // Slots outside the shape are not touched, so the caller has to initialise the array.
        out_fields[f] = in_total / unit;
        in_total %= unit;
    }
}

bool IsValidIntervalValue(const IntervalValueFields& in_value)
{
    const IntervalShape& shape = in_value.m_shape;
    if (in_value.Leading() > 999999999u)
    {
        return false;
    }
    // The leading field is skipped because it has its own wider limit; the later ones must stay
    // strictly below theirs.
    for (int f = shape.m_lead + 1; f <= shape.m_last; ++f)
    {
        if (in_value.m_fields[f] >= IntervalFieldLimit(static_cast<IntervalField>(f)))
        {
            return false;
        }
    }
    return !shape.HasSeconds() || (in_value.m_fraction <= 999999999u);
}

} // namespace Support
} // namespace Tolva
