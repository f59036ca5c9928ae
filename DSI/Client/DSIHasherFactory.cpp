// Picks the hasher of a column by its SQL type: character columns hash by their collation.
#include "DSI/Client/DSIHasherFactory.h"

#include "DSI/Client/DSIBinaryHasher.h"
#include "DSI/Client/ExactNumericHasher.h"
#include "DSI/Client/FixedLenTypeHasher.h"
#include "DSI/Client/ICollation.h"
#include "DSI/Client/IntegerTypeHasher.h"
#include "DSI/IColumn.h"
#include "Support/TolvaAbort.h"
#include "Support/TypedDataWrapper/SqlTypeMetadata.h"
#include "Support/TypedDataWrapper/TDWDate.h"
#include "Support/TypedDataWrapper/TDWDayHourInterval.h"
#include "Support/TypedDataWrapper/TDWDayMinuteInterval.h"
#include "Support/TypedDataWrapper/TDWDaySecondInterval.h"
#include "Support/TypedDataWrapper/TDWGuid.h"
#include "Support/TypedDataWrapper/TDWHourMinuteInterval.h"
#include "Support/TypedDataWrapper/TDWHourSecondInterval.h"
#include "Support/TypedDataWrapper/TDWMinuteSecondInterval.h"
#include "Support/TypedDataWrapper/TDWSecondInterval.h"
#include "Support/TypedDataWrapper/TDWSingleFieldInterval.h"
#include "Support/TypedDataWrapper/TDWTime.h"
#include "Support/TypedDataWrapper/TDWTimestamp.h"
#include "Support/TypedDataWrapper/TDWYearMonthInterval.h"

namespace Tolva {
namespace DSI {

namespace {

// Chooses a hasher from a column's SQL type and hands it over seeded. CreateHasher, the entry
// point, first turns away columns with a user data type, then asks this function for an unseeded
// hasher and seeds whatever comes back. Null stands for a type that cannot be hashed and travels
// through as an empty AutoPtr, so callers have to test the result. Ownership passes as a raw
// pointer from here to the AutoPtr in CreateHasher.
IHasher* NewHasherForType(IColumn& in_column, const SqlTypeMetadata& in_metadata)
{
    switch (in_metadata.GetTDWType())
    {
    case TDW_SQL_CHAR:
    case TDW_SQL_VARCHAR:
    case TDW_SQL_LONGVARCHAR:
    case TDW_SQL_WCHAR:
    case TDW_SQL_WVARCHAR:
    case TDW_SQL_WLONGVARCHAR:
        // The collation decides which strings count as equal, so it must also supply the hasher.
        // Its pointer is used unchecked: a character column must have a collation. Detach gives up
        // the AutoPtr's ownership, since this function returns a raw pointer.
        return in_column.GetCollation()->CreateHasher(in_metadata.GetEncoding()).Detach();
    case TDW_SQL_BIT:
    case TDW_SQL_STINYINT:
    case TDW_SQL_UTINYINT:
        // The template argument is the width in bytes; signed and unsigned types of one width
        // share a hasher.
        return new IntegerTypeHasher<1>();
    case TDW_SQL_SSMALLINT:
    case TDW_SQL_USMALLINT:
        return new IntegerTypeHasher<2>();
    case TDW_SQL_SINTEGER:
    case TDW_SQL_UINTEGER:
        return new IntegerTypeHasher<4>();
    case TDW_SQL_SBIGINT:
    case TDW_SQL_UBIGINT:
        return new IntegerTypeHasher<8>();
    case TDW_SQL_BINARY:
    case TDW_SQL_VARBINARY:
    case TDW_SQL_LONGVARBINARY:
        return new DSIBinaryHasher();
    case TDW_SQL_NUMERIC:
    case TDW_SQL_DECIMAL:
        return new ExactNumericHasher();
    case TDW_SQL_TYPE_DATE:
        return new FixedLenTypeHasher<TDWDate>();
    case TDW_SQL_TYPE_TIME:
        return new FixedLenTypeHasher<TDWTime>();
    case TDW_SQL_TYPE_TIMESTAMP:
        return new FixedLenTypeHasher<TDWTimestamp>();
    // These five intervals share one value record type; the single-field SECOND interval has its
    // own, further down.
    case TDW_SQL_INTERVAL_DAY:
    case TDW_SQL_INTERVAL_HOUR:
    case TDW_SQL_INTERVAL_MINUTE:
    case TDW_SQL_INTERVAL_MONTH:
    case TDW_SQL_INTERVAL_YEAR:
        return new FixedLenTypeHasher<TDWSingleFieldInterval>();
    case TDW_SQL_INTERVAL_DAY_TO_HOUR:
        return new FixedLenTypeHasher<TDWDayHourInterval>();
    case TDW_SQL_INTERVAL_DAY_TO_MINUTE:
        return new FixedLenTypeHasher<TDWDayMinuteInterval>();
    case TDW_SQL_INTERVAL_DAY_TO_SECOND:
        return new FixedLenTypeHasher<TDWDaySecondInterval>();
    case TDW_SQL_INTERVAL_HOUR_TO_MINUTE:
        return new FixedLenTypeHasher<TDWHourMinuteInterval>();
    case TDW_SQL_INTERVAL_HOUR_TO_SECOND:
        return new FixedLenTypeHasher<TDWHourSecondInterval>();
    case TDW_SQL_INTERVAL_MINUTE_TO_SECOND:
        return new FixedLenTypeHasher<TDWMinuteSecondInterval>();
    case TDW_SQL_INTERVAL_SECOND:
        return new FixedLenTypeHasher<TDWSecondInterval>();
    case TDW_SQL_INTERVAL_YEAR_TO_MONTH:
        return new FixedLenTypeHasher<TDWYearMonthInterval>();
    case TDW_SQL_GUID:
        return new FixedLenTypeHasher<TDWGuid>();
    default:
        // Types without a case, such as the approximate numbers, end here.
        return nullptr;
    }
}

} // namespace

AutoPtr<IHasher> DSIHasherFactory::CreateHasher(IColumn& in_column, tolva_uint32 in_seed)
{
    const SqlTypeMetadata* metadata = in_column.GetMetadata();
    TOLVA_ASSERT(metadata);
    // This test comes before the type switch because a data store's own type could otherwise be
    // hashed by the SQL type it reports.
    if (0 != metadata->GetUserDataType())
    {
        return AutoPtr<IHasher>();
    }
    AutoPtr<IHasher> hasher(NewHasherForType(in_column, *metadata));
    // An unsupported type leaves nothing to seed, and the empty pointer is returned as it is.
    if (!hasher.IsNull())
    {
        // Hashes are comparable only between hashers given the same seed.
        hasher->Seed(in_seed);
    }
    return hasher;
}

} // namespace DSI
} // namespace Tolva
