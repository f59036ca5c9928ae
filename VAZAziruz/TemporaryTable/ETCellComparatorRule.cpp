/*
 * Chooses the object that compares two cells of a column by the column's SQL type, and separately
 * tells whether and how a type's values can be encoded as keys. Create asks a custom factory
 * first, then the collation for character types, then a fixed table for the rest, and the first to
 * answer wins. A type that none of them takes raises an error. EncodingOf does not consult Create
 * and has its own switch over the type codes, so a new type has to be considered in both.
 */
#include "VAZAziruz/TemporaryTable/ETCellComparatorRule.h"

#include "Support/PlatformAbstraction/Threading/SingletonWrapperT.h"
#include "Support/TolvaAbort.h"
#include "Support/TypedDataWrapper/SqlDataTypeUtilities.h"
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
#include "VAZAziruz/DSIExt/DSIExtCustomBehaviorProvider.h"
#include "VAZAziruz/DSIExt/ICellComparatorFactory.h"
#include "VAZAziruz/DSIExt/SESqlErrorException.h"
#include "VAZAziruz/DSIExt/SEThrowHelpers.h"
#include "VAZAziruz/TemporaryTable/ETBinaryCellComparator.h"
#include "VAZAziruz/TemporaryTable/ETCellComparatorT.h"
#include "VAZAziruz/TemporaryTable/ETCharCellComparator.h"
#include "VAZAziruz/TemporaryTable/ETFloatCellComparatorT.h"
#include "VAZAziruz/TemporaryTable/ETTrimCharCellComparator.h"

#include <sqlext.h>

using namespace Tolva;
using namespace Tolva::DSI;
using namespace Tolva::Support;
using namespace Tolva::VAZAziruz;

namespace {

// The casts give both branches one type: pointers to two different template instances have no
// common type for the conditional operator.
template <typename Signed, typename Unsigned>
ICellComparator* IntegerComparator(bool in_isUnsigned)
{
    return in_isUnsigned ? static_cast<ICellComparator*>(new ETCellComparatorT<Unsigned>())
                         : static_cast<ICellComparator*>(new ETCellComparatorT<Signed>());
}

// The comparator of a type that needs no collation; null for a character
// type or a type the rule does not know.
ICellComparator* CollationFreeComparator(const SqlTypeMetadata& in_metadata)
{
    // Each result is a new object that the caller owns; Create wraps it at once.
    switch (in_metadata.GetSqlType())
    {
    case SQL_NUMERIC:
    case SQL_DECIMAL: return new ETCellComparatorT<TDWExactNumericType>();
    case SQL_INTEGER: return IntegerComparator<int, unsigned int>(in_metadata.IsUnsigned());
    case SQL_SMALLINT: return IntegerComparator<short, unsigned short>(in_metadata.IsUnsigned());
    // signed char is spelled out because the sign of plain char depends on the platform.
    case SQL_TINYINT: return IntegerComparator<signed char, unsigned char>(in_metadata.IsUnsigned());
    case SQL_BIGINT: return IntegerComparator<tolva_int64, tolva_uint64>(in_metadata.IsUnsigned());
    // A bit is compared as an unsigned byte whatever the metadata says about its sign.
    case SQL_BIT: return new ETCellComparatorT<unsigned char>();
    // Index keys order NaN as the key sets do, so that a sorted IN list and
    // a seek agree with the sorts: NaN after every number.
    case SQL_FLOAT:
    // In ODBC SQL_FLOAT is double precision, like SQL_DOUBLE; only SQL_REAL is single.
    case SQL_DOUBLE: return new ETFloatCellComparatorT<double>();
    case SQL_REAL: return new ETFloatCellComparatorT<float>();
    case SQL_DATE:
    case SQL_TYPE_DATE: return new ETCellComparatorT<TDWDate>();
    case SQL_TIME:
    case SQL_TYPE_TIME: return new ETCellComparatorT<TDWTime>();
    case SQL_TIMESTAMP:
    case SQL_TYPE_TIMESTAMP: return new ETCellComparatorT<TDWTimestamp>();
    case SQL_GUID: return new ETCellComparatorT<TDWGuid>();
    case SQL_INTERVAL_YEAR:
    case SQL_INTERVAL_MONTH:
    case SQL_INTERVAL_DAY:
    case SQL_INTERVAL_HOUR:
    // These five intervals share one comparator because each holds a single whole field. Seconds
    // can have a fraction and use their own type.
    case SQL_INTERVAL_MINUTE: return new ETCellComparatorT<TDWSingleFieldInterval>();
    case SQL_INTERVAL_SECOND: return new ETCellComparatorT<TDWSecondInterval>();
    case SQL_INTERVAL_YEAR_TO_MONTH: return new ETCellComparatorT<TDWYearMonthInterval>();
    case SQL_INTERVAL_DAY_TO_HOUR: return new ETCellComparatorT<TDWDayHourInterval>();
    case SQL_INTERVAL_DAY_TO_MINUTE: return new ETCellComparatorT<TDWDayMinuteInterval>();
    case SQL_INTERVAL_DAY_TO_SECOND: return new ETCellComparatorT<TDWDaySecondInterval>();
    case SQL_INTERVAL_HOUR_TO_MINUTE: return new ETCellComparatorT<TDWHourMinuteInterval>();
    case SQL_INTERVAL_HOUR_TO_SECOND: return new ETCellComparatorT<TDWHourSecondInterval>();
    case SQL_INTERVAL_MINUTE_TO_SECOND: return new ETCellComparatorT<TDWMinuteSecondInterval>();
    case SQL_BINARY:
    case SQL_VARBINARY:
    case SQL_LONGVARBINARY: return new ETBinaryCellComparator();
    // Null is not an error yet: Create turns it into one.
    default: return nullptr;
    }
}

bool IsCharacterSqlType(tolva_int16 in_sqlType)
{
    switch (in_sqlType)
    {
    case SQL_CHAR:
    case SQL_VARCHAR:
    case SQL_LONGVARCHAR:
    case SQL_WCHAR:
    case SQL_WVARCHAR:
    case SQL_WLONGVARCHAR: return true;
    default: return false;
    }
}

} // namespace

// out_width is set on every path and is 0 exactly when the type is not encodable. An unsigned
// SQL_SMALLINT gives width 2 and UNSIGNED_INTEGER.
ETCellComparatorRule::KeyEncoding ETCellComparatorRule::EncodingOf(const SqlTypeMetadata& in_metadata,
                                                                   tolva_uint32& out_width)
{
    const bool isUnsigned = in_metadata.IsUnsigned();
    switch (in_metadata.GetSqlType())
    {
    case SQL_TINYINT: out_width = 1; return isUnsigned ? UNSIGNED_INTEGER : SIGNED_INTEGER;
    case SQL_BIT: out_width = 1; return UNSIGNED_INTEGER;
    case SQL_SMALLINT: out_width = 2; return isUnsigned ? UNSIGNED_INTEGER : SIGNED_INTEGER;
    case SQL_INTEGER: out_width = 4; return isUnsigned ? UNSIGNED_INTEGER : SIGNED_INTEGER;
    case SQL_BIGINT: out_width = 8; return isUnsigned ? UNSIGNED_INTEGER : SIGNED_INTEGER;
    case SQL_REAL: out_width = 4; return FLOATING;
    case SQL_FLOAT:
    case SQL_DOUBLE: out_width = 8; return FLOATING;
    // Character, exact numeric, date, time, interval, GUID and binary types end here although
    // Create has comparators for them, so a caller must be ready to go without an encoding.
    default: out_width = 0; return NOT_ENCODABLE;
    }
}

AutoPtr<ICellComparator> ETCellComparatorRule::Create(SqlTypeMetadata& in_metadata,
                                                      const SharedPtr<ICollation>& in_collation,
                                                      DSIExtCustomBehaviorProvider* in_provider, Use in_use,
                                                      bool* out_isCustom)
{
    // A collation is required for every type, even for those that are compared without one.
    TOLVA_ASSERT_AS(!in_collation.IsNull(), "!dsiCollation.IsNull()");
    // Cleared before anything else, so the flag is defined on every later path, the throwing one
    // included. Callers that do not need it pass null.
    if (nullptr != out_isCustom)
    {
        *out_isCustom = false;
    }
    if (nullptr != in_provider)
    {
        // The provider may be null, may have no factory, and its factory may decline a type by
        // returning null; each case falls through to the built-in rules. As this runs before the
        // type is looked at, a factory can also serve types that would be refused below. It is not
        // told in_use.
        if (ICellComparatorFactory* factory = in_provider->GetCellComparatorFactory())
        {
            AutoPtr<ICellComparator> custom(factory->MakeNewCellComparator(&in_metadata));
            if (!custom.IsNull())
            {
                if (nullptr != out_isCustom)
                {
                    *out_isCustom = true;
                }
                return custom;
            }
        }
    }
    const tolva_int16 sqlType = in_metadata.GetSqlType();
    if (IsCharacterSqlType(sqlType))
    {
        // The collator is made for the column's own encoding, so the metadata must already carry
        // the right one.
        AutoPtr<ICollator> collator = in_collation->CreateCollator(in_metadata.GetEncoding());
        // Index use gets a different character comparator from the other uses, and it needs the
        // encoding as well as the collator. This is the one place where in_use matters: the types
        // below compare alike for an index and elsewhere.
        if (FOR_INDEX == in_use)
        {
            return AutoPtr<ICellComparator>(new ETTrimCharCellComparator(collator, in_metadata.GetEncoding()));
        }
        return AutoPtr<ICellComparator>(new ETCharCellComparator(collator));
    }
    if (ICellComparator* comparator = CollationFreeComparator(in_metadata))
    {
        return AutoPtr<ICellComparator>(comparator);
    }
    // The order of the parameters counts: the type's name comes first and the source position
    // follows, as the message fills them in by place.
    std::vector<tolva_wstring> params;
    params.push_back(SingletonWrapperT<SqlDataTypeUtilities>::GetInstance()->GetStringForSqlType(sqlType));
    const std::vector<tolva_wstring> position = SESourcePosition("TemporaryTable/ETCellComparatorRule", __LINE__);
    params.insert(params.end(), position.begin(), position.end());
    // The throw ends the function, which has no return value to give for an unknown type.
    TOLVA_THROW(SESqlErrorException(SESqlError(SE_ERR_INVALID_SQL_TYPE), params));
}
