// The in-memory value type of each fixed-size SQL type and of each C number
// type, by TDWType, for the functor templates.
#pragma once

#include "Support/TolvaTypes.h"
#include "Support/TypedDataWrapper/TDWType.h"

#include <type_traits>

namespace Tolva {
namespace Support {

// Maps a TDWType to the C++ type that holds its value, so that a functor template can be written
// once and get its types from S and C. Each table entry expands to a specialisation of
// SqlToCValueType, and SqlToCValueTypeOf is the short way to read it. The interval classes are
// only declared, which is enough to name them; code that creates or reads such an object needs the
// full definition. The two predicates at the end classify C types by their place among the
// enumerators.
class TDWSingleFieldInterval;
class TDWYearMonthInterval;
class TDWDayHourInterval;
class TDWDayMinuteInterval;
class TDWDaySecondInterval;
class TDWHourMinuteInterval;
class TDWHourSecondInterval;
class TDWMinuteSecondInterval;
class TDWSecondInterval;

// A type without an entry, such as TDW_C_NUMERIC, yields void. The lookup itself compiles, and the
// error appears only where a real type is needed, as in sizeof.
template <TDWType T>
struct SqlToCValueType
{
    using Type = void;
};

// The expansion ends with its own semicolon, so the entries have none. A second entry for the same
// enumerator would be a redefinition.
#define TOLVA_SQLTOC_VALUE_TYPE(tdw, type) \
    template <>                            \
    struct SqlToCValueType<tdw>            \
    {                                      \
        using Type = type;                 \
    };
// As in ODBC, TDW_SQL_FLOAT is double precision like TDW_SQL_DOUBLE, whereas TDW_C_FLOAT further
// down is the 32-bit type.
TOLVA_SQLTOC_VALUE_TYPE(TDW_SQL_STINYINT, tolva_int8)
TOLVA_SQLTOC_VALUE_TYPE(TDW_SQL_UTINYINT, tolva_uint8)
TOLVA_SQLTOC_VALUE_TYPE(TDW_SQL_SSMALLINT, tolva_int16)
TOLVA_SQLTOC_VALUE_TYPE(TDW_SQL_USMALLINT, tolva_uint16)
TOLVA_SQLTOC_VALUE_TYPE(TDW_SQL_SINTEGER, tolva_int32)
TOLVA_SQLTOC_VALUE_TYPE(TDW_SQL_UINTEGER, tolva_uint32)
TOLVA_SQLTOC_VALUE_TYPE(TDW_SQL_SBIGINT, tolva_int64)
TOLVA_SQLTOC_VALUE_TYPE(TDW_SQL_UBIGINT, tolva_uint64)
TOLVA_SQLTOC_VALUE_TYPE(TDW_SQL_REAL, tolva_double32)
TOLVA_SQLTOC_VALUE_TYPE(TDW_SQL_FLOAT, tolva_double64)
TOLVA_SQLTOC_VALUE_TYPE(TDW_SQL_DOUBLE, tolva_double64)
TOLVA_SQLTOC_VALUE_TYPE(TDW_SQL_INTERVAL_DAY, TDWSingleFieldInterval)
TOLVA_SQLTOC_VALUE_TYPE(TDW_SQL_INTERVAL_HOUR, TDWSingleFieldInterval)
TOLVA_SQLTOC_VALUE_TYPE(TDW_SQL_INTERVAL_MINUTE, TDWSingleFieldInterval)
TOLVA_SQLTOC_VALUE_TYPE(TDW_SQL_INTERVAL_MONTH, TDWSingleFieldInterval)
TOLVA_SQLTOC_VALUE_TYPE(TDW_SQL_INTERVAL_YEAR, TDWSingleFieldInterval)
TOLVA_SQLTOC_VALUE_TYPE(TDW_SQL_INTERVAL_SECOND, TDWSecondInterval)
TOLVA_SQLTOC_VALUE_TYPE(TDW_SQL_INTERVAL_YEAR_TO_MONTH, TDWYearMonthInterval)
TOLVA_SQLTOC_VALUE_TYPE(TDW_SQL_INTERVAL_DAY_TO_HOUR, TDWDayHourInterval)
TOLVA_SQLTOC_VALUE_TYPE(TDW_SQL_INTERVAL_DAY_TO_MINUTE, TDWDayMinuteInterval)
TOLVA_SQLTOC_VALUE_TYPE(TDW_SQL_INTERVAL_DAY_TO_SECOND, TDWDaySecondInterval)
TOLVA_SQLTOC_VALUE_TYPE(TDW_SQL_INTERVAL_HOUR_TO_MINUTE, TDWHourMinuteInterval)
TOLVA_SQLTOC_VALUE_TYPE(TDW_SQL_INTERVAL_HOUR_TO_SECOND, TDWHourSecondInterval)
TOLVA_SQLTOC_VALUE_TYPE(TDW_SQL_INTERVAL_MINUTE_TO_SECOND, TDWMinuteSecondInterval)
// The C integer types without a sign letter are signed.
TOLVA_SQLTOC_VALUE_TYPE(TDW_C_STINYINT, tolva_int8)
TOLVA_SQLTOC_VALUE_TYPE(TDW_C_UTINYINT, tolva_uint8)
TOLVA_SQLTOC_VALUE_TYPE(TDW_C_TINYINT, tolva_int8)
TOLVA_SQLTOC_VALUE_TYPE(TDW_C_SBIGINT, tolva_int64)
TOLVA_SQLTOC_VALUE_TYPE(TDW_C_UBIGINT, tolva_uint64)
TOLVA_SQLTOC_VALUE_TYPE(TDW_C_SSHORT, tolva_int16)
TOLVA_SQLTOC_VALUE_TYPE(TDW_C_USHORT, tolva_uint16)
TOLVA_SQLTOC_VALUE_TYPE(TDW_C_SHORT, tolva_int16)
TOLVA_SQLTOC_VALUE_TYPE(TDW_C_SLONG, tolva_int32)
TOLVA_SQLTOC_VALUE_TYPE(TDW_C_ULONG, tolva_uint32)
TOLVA_SQLTOC_VALUE_TYPE(TDW_C_LONG, tolva_int32)
TOLVA_SQLTOC_VALUE_TYPE(TDW_C_FLOAT, tolva_double32)
TOLVA_SQLTOC_VALUE_TYPE(TDW_C_DOUBLE, tolva_double64)
#undef TOLVA_SQLTOC_VALUE_TYPE

template <TDWType T>
using SqlToCValueTypeOf = typename SqlToCValueType<T>::Type;

// Tests a range with both ends included, so the C integer enumerators must stay together between
// these two. Another kind of type placed among them would count as an integer.
template <TDWType T>
constexpr bool IsCIntegerType()
{
    return (TDW_C_STINYINT <= T) && (TDW_C_LONG >= T);
}

// Relies on enumerator order in the same way, with DAY first and YEAR TO MONTH last.
template <TDWType T>
constexpr bool IsCIntervalType()
{
    return (TDW_C_INTERVAL_DAY <= T) && (TDW_C_INTERVAL_YEAR_TO_MONTH >= T);
}

} // namespace Support
} // namespace Tolva
