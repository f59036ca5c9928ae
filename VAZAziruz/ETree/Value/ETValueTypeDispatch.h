// Type tables of the typed node factories: each turns a type code into the
// C value type of its holders and calls a visitor with ETTypeTag<that type>
// (ETTypeTag<void> for a code outside the table), so that a factory builds
// the one instance of a template that serves the code.
#pragma once

#include "Support/TypedDataWrapper/SqlTypeMetadata.h"
#include "Support/TypedDataWrapper/TDWDate.h"
#include "Support/TypedDataWrapper/TDWDayHourInterval.h"
#include "Support/TypedDataWrapper/TDWDayMinuteInterval.h"
#include "Support/TypedDataWrapper/TDWDaySecondInterval.h"
#include "Support/TypedDataWrapper/TDWExactNumericType.h"
#include "Support/TypedDataWrapper/TDWGuid.h"
#include "Support/TypedDataWrapper/TDWHourMinuteInterval.h"
#include "Support/TypedDataWrapper/TDWHourSecondInterval.h"
#include "Support/TypedDataWrapper/TDWMinuteSecondInterval.h"
#include "Support/TypedDataWrapper/TDWSecondInterval.h"
#include "Support/TypedDataWrapper/TDWSingleFieldInterval.h"
#include "Support/TypedDataWrapper/TDWTime.h"
#include "Support/TypedDataWrapper/TDWTimestamp.h"
#include "Support/TypedDataWrapper/TDWType.h"
#include "Support/TypedDataWrapper/TDWYearMonthInterval.h"

#include <sqlext.h>
#include <type_traits>

namespace Tolva {
namespace VAZAziruz {

template <class T, tolva_int16 KIND = 0>
struct ETTypeTag
{
    typedef T Type;
    // The SQL type code the tag came from, where the value type alone does
    // not tell it (the five kinds of TDWSingleFieldInterval).
    static constexpr tolva_int16 SQL_KIND = KIND;
};

// BIT and the integers (signedness from in_isUnsigned), REAL, FLOAT,
// DOUBLE, NUMERIC and DECIMAL.
template <class V>
auto ETWithNumericType(tolva_int16 in_sqlType, bool in_isUnsigned, V&& in_visitor)
{
    switch (in_sqlType)
    {
    case SQL_BIT: return in_visitor(ETTypeTag<tolva_uint8>());
    case SQL_TINYINT: return in_isUnsigned ? in_visitor(ETTypeTag<tolva_uint8>()) : in_visitor(ETTypeTag<tolva_int8>());
    case SQL_SMALLINT: return in_isUnsigned ? in_visitor(ETTypeTag<tolva_uint16>()) : in_visitor(ETTypeTag<tolva_int16>());
    case SQL_INTEGER: return in_isUnsigned ? in_visitor(ETTypeTag<tolva_uint32>()) : in_visitor(ETTypeTag<tolva_int32>());
    case SQL_BIGINT: return in_isUnsigned ? in_visitor(ETTypeTag<tolva_uint64>()) : in_visitor(ETTypeTag<tolva_int64>());
    case SQL_REAL: return in_visitor(ETTypeTag<tolva_double32>());
    case SQL_FLOAT:
    case SQL_DOUBLE: return in_visitor(ETTypeTag<tolva_double64>());
    case SQL_NUMERIC:
    case SQL_DECIMAL: return in_visitor(ETTypeTag<Support::TDWExactNumericType>());
    default: return in_visitor(ETTypeTag<void>());
    }
}

// The thirteen interval codes, each with its value type and its own code.
template <class V>
auto ETWithIntervalType(tolva_int16 in_sqlType, V&& in_visitor)
{
    using namespace Support;
    switch (in_sqlType)
    {
    case SQL_INTERVAL_YEAR: return in_visitor(ETTypeTag<TDWSingleFieldInterval, SQL_INTERVAL_YEAR>());
    case SQL_INTERVAL_MONTH: return in_visitor(ETTypeTag<TDWSingleFieldInterval, SQL_INTERVAL_MONTH>());
    case SQL_INTERVAL_DAY: return in_visitor(ETTypeTag<TDWSingleFieldInterval, SQL_INTERVAL_DAY>());
    case SQL_INTERVAL_HOUR: return in_visitor(ETTypeTag<TDWSingleFieldInterval, SQL_INTERVAL_HOUR>());
    case SQL_INTERVAL_MINUTE: return in_visitor(ETTypeTag<TDWSingleFieldInterval, SQL_INTERVAL_MINUTE>());
    case SQL_INTERVAL_SECOND: return in_visitor(ETTypeTag<TDWSecondInterval, SQL_INTERVAL_SECOND>());
    case SQL_INTERVAL_YEAR_TO_MONTH: return in_visitor(ETTypeTag<TDWYearMonthInterval, SQL_INTERVAL_YEAR_TO_MONTH>());
    case SQL_INTERVAL_DAY_TO_HOUR: return in_visitor(ETTypeTag<TDWDayHourInterval, SQL_INTERVAL_DAY_TO_HOUR>());
    case SQL_INTERVAL_DAY_TO_MINUTE: return in_visitor(ETTypeTag<TDWDayMinuteInterval, SQL_INTERVAL_DAY_TO_MINUTE>());
    case SQL_INTERVAL_DAY_TO_SECOND: return in_visitor(ETTypeTag<TDWDaySecondInterval, SQL_INTERVAL_DAY_TO_SECOND>());
    case SQL_INTERVAL_HOUR_TO_MINUTE:
        return in_visitor(ETTypeTag<TDWHourMinuteInterval, SQL_INTERVAL_HOUR_TO_MINUTE>());
    case SQL_INTERVAL_HOUR_TO_SECOND:
        return in_visitor(ETTypeTag<TDWHourSecondInterval, SQL_INTERVAL_HOUR_TO_SECOND>());
    case SQL_INTERVAL_MINUTE_TO_SECOND:
        return in_visitor(ETTypeTag<TDWMinuteSecondInterval, SQL_INTERVAL_MINUTE_TO_SECOND>());
    default: return in_visitor(ETTypeTag<void>());
    }
}

// The value type of every fixed-size SQL type: the numbers, the
// datetimes (ODBC 2 and 3 codes alike), GUIDs and the intervals.
template <class V>
auto ETWithFixedValueType(const Support::SqlTypeMetadata& in_metadata, V&& in_visitor)
{
    switch (in_metadata.GetSqlType())
    {
    case SQL_GUID: return in_visitor(ETTypeTag<Support::TDWGuid>());
    case SQL_DATE:
    case SQL_TYPE_DATE: return in_visitor(ETTypeTag<Support::TDWDate>());
    case SQL_TIME:
    case SQL_TYPE_TIME: return in_visitor(ETTypeTag<Support::TDWTime>());
    case SQL_TIMESTAMP:
    case SQL_TYPE_TIMESTAMP: return in_visitor(ETTypeTag<Support::TDWTimestamp>());
    default: break;
    }
    if (in_metadata.IsIntervalType())
    {
        return ETWithIntervalType(in_metadata.GetSqlType(), in_visitor);
    }
    return ETWithNumericType(in_metadata.GetSqlType(), in_metadata.IsUnsigned(), in_visitor);
}

// Whether holders of the type keep a T (an integer of T's width, of either
// signedness, counts).
template <class T>
bool ETHoldsValueType(const Support::SqlTypeMetadata& in_metadata)
{
    return ETWithFixedValueType(in_metadata, [](auto in_tag) {
        typedef typename decltype(in_tag)::Type Held;
        if constexpr (std::is_integral<T>::value && std::is_integral<Held>::value)
        {
            return sizeof(T) == sizeof(Held);
        }
        else
        {
            return std::is_same<T, Held>::value;
        }
    });
}

} // namespace VAZAziruz
} // namespace Tolva
