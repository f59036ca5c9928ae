// Chooses, for a result column, the getter of byte-comparable sort keys of its values.
#include "VAZAziruz/DSIExt/DSIExtSortKeyGetterFactory.h"

#include "DSI/Client/DSIBinarySortKeyGetter.h"
#include "DSI/Client/ICollation.h"
#include "DSI/IColumn.h"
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
#include "Support/TypedDataWrapper/TDWYearMonthInterval.h"
#include "VAZAziruz/DSIExt/FixedLenTypeSortKeyGetter.h"
#include "VAZAziruz/DSIExt/IntegerTypeSortKeyGetter.h"

namespace Tolva {
namespace VAZAziruz {

namespace {

using namespace Tolva::Support;

// Picks a maker of byte-comparable keys from a column's type metadata. Both the question whether a
// key can be turned back and the request for a getter first turn away the same keyless types
// through one shared test. Character columns are then handed to their collation and binary columns
// get a getter of their own, while the remaining types are looked up in a constant table that
// pairs a type with a function making its getter. Nothing is remembered between calls, so they may
// come in any order.
typedef ISortKeyGetter* (*SortKeyFactoryMaker)();

// A constructor has no address, so this wraps each getter class in a function of one common
// signature that a table row can point to.
template <typename G>
ISortKeyGetter* MakeSortKeyFactoryGetter()
{
    // The bare pointer carries ownership: CreateSortKeyGetter puts it into an AutoPtr at once.
    return new G();
}

struct SortKeyFactoryRow
{
    // Compared for equality in table order, and the first match wins, so a second row for the same
    // type would never be reached.
    TDWType m_type;
    // A function rather than a ready getter, so that each request gets an object of its own.
    SortKeyFactoryMaker m_make;
};

// The types whose values are integers or fixed-size records, and their getters.
const SortKeyFactoryRow s_sortKeyFactoryRows[] = {
    {TDW_SQL_BIT, &MakeSortKeyFactoryGetter<BitSortKeyGetter>},
    {TDW_SQL_STINYINT, &MakeSortKeyFactoryGetter<Int8SortKeyGetter>},
    {TDW_SQL_UTINYINT, &MakeSortKeyFactoryGetter<UInt8SortKeyGetter>},
    {TDW_SQL_SSMALLINT, &MakeSortKeyFactoryGetter<Int16SortKeyGetter>},
    {TDW_SQL_USMALLINT, &MakeSortKeyFactoryGetter<UInt16SortKeyGetter>},
    {TDW_SQL_SINTEGER, &MakeSortKeyFactoryGetter<Int32SortKeyGetter>},
    {TDW_SQL_UINTEGER, &MakeSortKeyFactoryGetter<UInt32SortKeyGetter>},
    {TDW_SQL_SBIGINT, &MakeSortKeyFactoryGetter<Int64SortKeyGetter>},
    {TDW_SQL_UBIGINT, &MakeSortKeyFactoryGetter<UInt64SortKeyGetter>},
    {TDW_SQL_NUMERIC, &MakeSortKeyFactoryGetter<FixedLenTypeSortKeyGetter<TDWExactNumericType>>},
    {TDW_SQL_DECIMAL, &MakeSortKeyFactoryGetter<FixedLenTypeSortKeyGetter<TDWExactNumericType>>},
    {TDW_SQL_TYPE_DATE, &MakeSortKeyFactoryGetter<FixedLenTypeSortKeyGetter<TDWDate>>},
    {TDW_SQL_TYPE_TIME, &MakeSortKeyFactoryGetter<FixedLenTypeSortKeyGetter<TDWTime>>},
    {TDW_SQL_TYPE_TIMESTAMP, &MakeSortKeyFactoryGetter<FixedLenTypeSortKeyGetter<TDWTimestamp>>},
    {TDW_SQL_INTERVAL_YEAR, &MakeSortKeyFactoryGetter<FixedLenTypeSortKeyGetter<TDWSingleFieldInterval>>},
    {TDW_SQL_INTERVAL_MONTH, &MakeSortKeyFactoryGetter<FixedLenTypeSortKeyGetter<TDWSingleFieldInterval>>},
    {TDW_SQL_INTERVAL_DAY, &MakeSortKeyFactoryGetter<FixedLenTypeSortKeyGetter<TDWSingleFieldInterval>>},
    {TDW_SQL_INTERVAL_HOUR, &MakeSortKeyFactoryGetter<FixedLenTypeSortKeyGetter<TDWSingleFieldInterval>>},
    {TDW_SQL_INTERVAL_MINUTE, &MakeSortKeyFactoryGetter<FixedLenTypeSortKeyGetter<TDWSingleFieldInterval>>},
    {TDW_SQL_INTERVAL_SECOND, &MakeSortKeyFactoryGetter<FixedLenTypeSortKeyGetter<TDWSecondInterval>>},
    {TDW_SQL_INTERVAL_YEAR_TO_MONTH, &MakeSortKeyFactoryGetter<FixedLenTypeSortKeyGetter<TDWYearMonthInterval>>},
    {TDW_SQL_INTERVAL_DAY_TO_HOUR, &MakeSortKeyFactoryGetter<FixedLenTypeSortKeyGetter<TDWDayHourInterval>>},
    {TDW_SQL_INTERVAL_DAY_TO_MINUTE, &MakeSortKeyFactoryGetter<FixedLenTypeSortKeyGetter<TDWDayMinuteInterval>>},
    {TDW_SQL_INTERVAL_DAY_TO_SECOND, &MakeSortKeyFactoryGetter<FixedLenTypeSortKeyGetter<TDWDaySecondInterval>>},
    {TDW_SQL_INTERVAL_HOUR_TO_MINUTE, &MakeSortKeyFactoryGetter<FixedLenTypeSortKeyGetter<TDWHourMinuteInterval>>},
    {TDW_SQL_INTERVAL_HOUR_TO_SECOND, &MakeSortKeyFactoryGetter<FixedLenTypeSortKeyGetter<TDWHourSecondInterval>>},
    {TDW_SQL_INTERVAL_MINUTE_TO_SECOND,
     &MakeSortKeyFactoryGetter<FixedLenTypeSortKeyGetter<TDWMinuteSecondInterval>>},
    {TDW_SQL_GUID, &MakeSortKeyFactoryGetter<FixedLenTypeSortKeyGetter<TDWGuid>>},
};

// A data store's own type or an approximate number: no keys at all.
bool SortKeyFactoryHasNoKeys(const SqlTypeMetadata& in_metadata)
{
    // Both entry points ask this before they look at anything else, so a data store's own type
    // reaches neither the collation nor the table, even if its metadata also reports a character
    // or binary type.
    return (0 != in_metadata.GetUserDataType()) || in_metadata.IsApproximateNumericType();
}

} // namespace

// Answers from the metadata alone where it can; the connection is used only when a character
// column's collation has to decide.
bool DSIExtSortKeyGetterFactory::CanConstructOriginalKey(DSI::IConnection& in_connection, DSI::IColumn& in_column)
{
    const SqlTypeMetadata* metadata = in_column.GetMetadata();
    TOLVA_ASSERT(metadata);
    if (SortKeyFactoryHasNoKeys(*metadata))
    {
        return false;
    }
    if (!metadata->IsAnyCharacterType())
    {
        // Binary columns and the types in the table end here alike. The table is not consulted, so
        // true does not tell whether CreateSortKeyGetter has a getter for the type.
        return true;
    }
    // A collation may give different texts one key, as a case-insensitive one does for "a" and
    // "A", and such a key cannot tell which text it came from.
    return in_column.GetCollation()->CanConstructOriginalKey(in_connection, in_column);
}

// CreateSortKeyGetter does not call this, so an override has no effect on what that method
// returns.
AutoPtr<ISortKeyGetter> DSIExtSortKeyGetterFactory::CreateCustomSortKeyGetter(DSI::IColumn&)
{
    return AutoPtr<ISortKeyGetter>();
}

AutoPtr<ISortKeyGetter> DSIExtSortKeyGetterFactory::CreateSortKeyGetter(DSI::IColumn& in_column)
{
    const SqlTypeMetadata* metadata = in_column.GetMetadata();
    TOLVA_ASSERT(metadata);
    if (SortKeyFactoryHasNoKeys(*metadata))
    {
        return AutoPtr<ISortKeyGetter>();
    }
    if (metadata->IsAnyCharacterType())
    {
        // The encoding goes along because the same text has different bytes in, say, UTF-8 and
        // UTF-16.
        return in_column.GetCollation()->CreateSortKeyGetter(metadata->GetEncoding());
    }
    // The table has no row for binary types, so without this branch they would fall through to the
    // empty result.
    if (metadata->IsBinaryType())
    {
        return AutoPtr<ISortKeyGetter>(new DSI::DSIBinarySortKeyGetter());
    }
    // A linear search: TDW_SQL_DECIMAL, for example, passes ten rows and stops at the eleventh,
    // which makes the same exact-number getter as TDW_SQL_NUMERIC one row earlier.
    for (const SortKeyFactoryRow& row : s_sortKeyFactoryRows)
    {
        if (row.m_type == metadata->GetTDWType())
        {
            return AutoPtr<ISortKeyGetter>(row.m_make());
        }
    }
    // A type without a row is no error here; the caller has to test the pointer before using it.
    return AutoPtr<ISortKeyGetter>();
}

} // namespace VAZAziruz
} // namespace Tolva
