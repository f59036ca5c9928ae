// The fields of the thirteen interval kinds, the same for the SQL types and
// the C types, and the writing of an ODBC SQL_INTERVAL_STRUCT.
#pragma once

#include "Support/IntervalParser/IntervalType.h"
#include "Support/TolvaTypes.h"
#include "Support/TypedDataWrapper/TDWType.h"

#include <cstring>
#include <sqltypes.h>

namespace Tolva {
namespace Support {

static_assert(28 == sizeof(SQL_INTERVAL_STRUCT), "the ODBC interval structure");

enum IntervalField : int
{
    IF_YEAR,
    IF_MONTH,
    IF_DAY,
    IF_HOUR,
    IF_MINUTE,
    IF_SECOND,
    INTERVAL_FIELD_COUNT
};

struct IntervalShape
{
    IntervalField m_lead;
    IntervalField m_last;
    // SQL_IS_YEAR .. SQL_IS_MINUTE_TO_SECOND.
    int m_code;
    // The kind of literal that text of this kind is.
    IntervalType m_literalType;

    constexpr bool IsYearMonth() const { return m_lead <= IF_MONTH; }
    constexpr bool HasSeconds() const { return IF_SECOND == m_last; }
    constexpr int FieldCount() const { return m_last - m_lead + 1; }
};

// The C intervals (21 to 33) and the SQL intervals (65 to 77) come in the
// same order.
constexpr IntervalShape INTERVAL_SHAPES[13] = {
    {IF_DAY, IF_DAY, SQL_IS_DAY, DAY},
    {IF_DAY, IF_HOUR, SQL_IS_DAY_TO_HOUR, DAY_TO_HOUR},
    {IF_DAY, IF_MINUTE, SQL_IS_DAY_TO_MINUTE, DAY_TO_MINUTE},
    {IF_DAY, IF_SECOND, SQL_IS_DAY_TO_SECOND, DAY_TO_SECOND},
    {IF_HOUR, IF_HOUR, SQL_IS_HOUR, HOUR},
    {IF_HOUR, IF_MINUTE, SQL_IS_HOUR_TO_MINUTE, HOUR_TO_MINUTE},
    {IF_HOUR, IF_SECOND, SQL_IS_HOUR_TO_SECOND, HOUR_TO_SECOND},
    {IF_MINUTE, IF_MINUTE, SQL_IS_MINUTE, MINUTE},
    {IF_MINUTE, IF_SECOND, SQL_IS_MINUTE_TO_SECOND, MINUTE_TO_SECOND},
    {IF_MONTH, IF_MONTH, SQL_IS_MONTH, MONTH},
    {IF_SECOND, IF_SECOND, SQL_IS_SECOND, SECOND},
    {IF_YEAR, IF_YEAR, SQL_IS_YEAR, YEAR},
    {IF_YEAR, IF_MONTH, SQL_IS_YEAR_TO_MONTH, YEAR_TO_MONTH},
};

constexpr IntervalShape IntervalShapeOf(TDWType in_type)
{
    return INTERVAL_SHAPES[(in_type >= TDW_SQL_INTERVAL_DAY) ? (in_type - TDW_SQL_INTERVAL_DAY)
                                                               : (in_type - TDW_C_INTERVAL_DAY)];
}

// A field's unit in the smallest unit of its kind: seconds or months.
constexpr tolva_uint64 IntervalUnit(IntervalField in_field)
{
    constexpr tolva_uint64 UNITS[INTERVAL_FIELD_COUNT] = {12, 1, 86400, 3600, 60, 1};
    return UNITS[in_field];
}

// The exclusive limit of a field below the leading one.
constexpr tolva_uint32 IntervalFieldLimit(IntervalField in_field)
{
    constexpr tolva_uint32 LIMITS[INTERVAL_FIELD_COUNT] = {0, 12, 0, 24, 60, 60};
    return LIMITS[in_field];
}

namespace CIntervalStruct {

// Zeroes the structure and sets its kind and sign.
inline void Prepare(void* out_target, TDWType in_cType, bool in_isNegative)
{
    SQL_INTERVAL_STRUCT value;
    memset(&value, 0, sizeof(value));
    value.interval_type = static_cast<SQLINTERVAL>(IntervalShapeOf(in_cType).m_code);
    value.interval_sign = in_isNegative ? 1 : 0;
    memcpy(out_target, &value, sizeof(value));
}

inline void SetField(void* io_target, IntervalField in_field, tolva_uint32 in_value)
{
    // year and day share the first word, month and hour the second.
    constexpr size_t OFFSETS[INTERVAL_FIELD_COUNT] = {8, 12, 8, 12, 16, 20};
    memcpy(static_cast<tolva_byte*>(io_target) + OFFSETS[in_field], &in_value, sizeof(in_value));
}

inline void SetFraction(void* io_target, tolva_uint32 in_fraction)
{
    memcpy(static_cast<tolva_byte*>(io_target) + 24, &in_fraction, sizeof(in_fraction));
}

} // namespace CIntervalStruct
} // namespace Support
} // namespace Tolva
