// Sort keys of every type the engine's getters cover: the key bytes of known
// values, keys that compare as the values do, values rebuilt from keys, and
// the columns that get no getter.
#include "resultset_support.h"
#include "test_data_store.h"

#include "DSI/Client/DSIBinarySortKeyGetter.h"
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
#include "VAZAziruz/DSIExt/DSIExtSortKeyGetterFactory.h"
#include "VAZAziruz/DSIExt/IntegerTypeSortKeyGetter.h"

#include <gtest/gtest.h>

using namespace ResultSetTest;

namespace {

// Drives the sort key getters that a factory hands out for result set columns, and checks them
// with plain byte strings. A table supplies raw value images per SQL type; the main test turns
// each image into a key through a getter, compares that key with the one before it, then has the
// getter write the value back into a holder and derives the key again. Later tests cover the
// factory's choices: which columns get a getter, of what family, and whether it reports that a key
// can restore its value. Values and keys share one byte vector type, so the helpers can be
// chained.
typedef std::vector<tolva_byte> SortKeyBytes;

// Takes the object's in-memory image as it stands, in the host's byte order and with any padding,
// because getters are handed a holder's buffer and not a typed value. T must therefore be a type
// that may be copied byte by byte.
template <typename T>
SortKeyBytes SortKeyRaw(const T& in_value)
{
    SortKeyBytes bytes(sizeof(T));
    memcpy(bytes.data(), &in_value, sizeof(T));
    return bytes;
}

// Writes the high half of each byte first, so the text reads in key order: the byte 200 gives
// "C8". Expected keys in the table are compared as this text, hence their upper case digits.
std::string SortKeyHex(const SortKeyBytes& in_key)
{
    static const char digits[] = "0123456789ABCDEF";
    std::string text;
    for (tolva_byte b : in_key)
    {
        text += digits[b >> 4];
        text += digits[b & 0xF];
    }
    return text;
}

// The key of one value held in a holder of the column's type.
SortKeyBytes SortKeyOf(ISortKeyGetter& in_getter, const SortKeyBytes& in_value)
{
    // The length is asked for first and the buffer sized to it exactly; the getter must then
    // report having written that same number of bytes.
    const size_t length = in_getter.GetSortKeyLength(in_value.data(), in_value.size());
    SortKeyBytes key(length);
    // An EXPECT and not an ASSERT, since a fatal assertion returns without a value and can't be
    // used in a function that returns one. After a mismatch the key is still handed back.
    EXPECT_EQ(length, in_getter.GetSortKey(in_value.data(), in_value.size(), key.data(), key.size()));
    return key;
}

// Ascending values of one column type; the expected keys where they are known.
struct SortKeyTypeCase
{
    const char* m_name;
    tolva_int16 m_sqlType;
    bool m_isUnsigned;
    size_t m_keyLength;
    std::vector<SortKeyBytes> m_values;
    std::vector<std::string> m_keys;
};

// Expected integer keys are big-endian, with the sign bit flipped for signed types so that
// negative values sort first under an unsigned byte comparison. For SMALLINT, -300 is FED4 and
// becomes 7ED4, while 258 is 0102 and becomes 8102. Unsigned columns keep their top bit: 65535
// stays FFFF.
std::vector<SortKeyTypeCase> SortKeyTypeCases()
{
    const tolva_byte guidTail[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    // In the INTERVAL DAY keys a leading byte holds the sign, 00 for negative and 01 otherwise,
    // and a negative magnitude is complemented: 9 becomes FFFFFFF6 and 2 becomes FFFFFFFD, so -9
    // sorts before -2. Neighbouring values of the compound types are chosen to test field rank: 1
    // year 11 months must come before 2 years 0 months. A row without expected keys is still
    // checked for length, round trip and, given two or more values, order.
    return {
        {"INTEGER", SQL_INTEGER, false, 4,
         {SortKeyRaw<tolva_int32>(INT32_MIN), SortKeyRaw<tolva_int32>(-1), SortKeyRaw<tolva_int32>(0),
          SortKeyRaw<tolva_int32>(1), SortKeyRaw<tolva_int32>(INT32_MAX)},
         {"00000000", "7FFFFFFF", "80000000", "80000001", "FFFFFFFF"}},
        {"INTEGER unsigned", SQL_INTEGER, true, 4,
         {SortKeyRaw<tolva_uint32>(0), SortKeyRaw<tolva_uint32>(1), SortKeyRaw<tolva_uint32>(0x80000000u),
          SortKeyRaw<tolva_uint32>(UINT32_MAX)},
         {"00000000", "00000001", "80000000", "FFFFFFFF"}},
        {"SMALLINT", SQL_SMALLINT, false, 2,
         {SortKeyRaw<tolva_int16>(-300), SortKeyRaw<tolva_int16>(-2), SortKeyRaw<tolva_int16>(258)},
         {"7ED4", "7FFE", "8102"}},
        {"SMALLINT unsigned", SQL_SMALLINT, true, 2,
         {SortKeyRaw<tolva_uint16>(2), SortKeyRaw<tolva_uint16>(65535)},
         {"0002", "FFFF"}},
        {"TINYINT", SQL_TINYINT, false, 1,
         {SortKeyRaw<tolva_int8>(-128), SortKeyRaw<tolva_int8>(-1), SortKeyRaw<tolva_int8>(127)},
         {"00", "7F", "FF"}},
        {"TINYINT unsigned", SQL_TINYINT, true, 1,
         {SortKeyRaw<tolva_uint8>(0), SortKeyRaw<tolva_uint8>(200)},
         {"00", "C8"}},
        {"BIT", SQL_BIT, false, 1, {SortKeyRaw<tolva_uint8>(0), SortKeyRaw<tolva_uint8>(1)}, {"00", "01"}},
        {"BIGINT", SQL_BIGINT, false, 8,
         {SortKeyRaw<tolva_int64>(INT64_MIN), SortKeyRaw<tolva_int64>(-1), SortKeyRaw<tolva_int64>(1)},
         {"0000000000000000", "7FFFFFFFFFFFFFFF", "8000000000000001"}},
        {"BIGINT unsigned", SQL_BIGINT, true, 8,
         {SortKeyRaw<tolva_uint64>(1), SortKeyRaw<tolva_uint64>(0x0102030405060708ull)},
         {"0000000000000001", "0102030405060708"}},
        {"DECIMAL", SQL_DECIMAL, false, 140,
         {SortKeyRaw(TDWExactNumericType(std::string("-12.5"), true)), SortKeyRaw(TDWExactNumericType(0)),
          SortKeyRaw(TDWExactNumericType(std::string("0.001"), true)),
          SortKeyRaw(TDWExactNumericType(std::string("12.5"), true))},
         {}},
        {"NUMERIC", SQL_NUMERIC, false, 140,
         {SortKeyRaw(TDWExactNumericType(-3)), SortKeyRaw(TDWExactNumericType(7))},
         {}},
        {"DATE", SQL_TYPE_DATE, false, 6,
         {SortKeyRaw(TDWDate(-44, 3, 15)), SortKeyRaw(TDWDate(1999, 12, 31)), SortKeyRaw(TDWDate(2024, 2, 29))},
         {}},
        {"TIME", SQL_TYPE_TIME, false, 10,
         {SortKeyRaw(TDWTime(0, 0, 0, 0)), SortKeyRaw(TDWTime(9, 30, 0, 5)), SortKeyRaw(TDWTime(23, 59, 59, 0))},
         {}},
        {"TIMESTAMP", SQL_TYPE_TIMESTAMP, false, 16,
         {SortKeyRaw(TDWTimestamp(1999, 12, 31, 23, 59, 59, 999)), SortKeyRaw(TDWTimestamp(2000, 1, 1, 0, 0, 0, 0)),
          SortKeyRaw(TDWTimestamp(2000, 1, 1, 0, 0, 0, 1))},
         {}},
        {"INTERVAL DAY", SQL_INTERVAL_DAY, false, 5,
         {SortKeyRaw(TDWSingleFieldInterval(9, true)), SortKeyRaw(TDWSingleFieldInterval(2, true)),
          SortKeyRaw(TDWSingleFieldInterval(0, false)), SortKeyRaw(TDWSingleFieldInterval(7, false))},
         {"00FFFFFFF6", "00FFFFFFFD", "0100000000", "0100000007"}},
        {"INTERVAL YEAR", SQL_INTERVAL_YEAR, false, 5,
         {SortKeyRaw(TDWSingleFieldInterval(1, false)), SortKeyRaw(TDWSingleFieldInterval(30, false))},
         {}},
        {"INTERVAL MONTH", SQL_INTERVAL_MONTH, false, 5, {SortKeyRaw(TDWSingleFieldInterval(1, false))}, {}},
        {"INTERVAL HOUR", SQL_INTERVAL_HOUR, false, 5, {SortKeyRaw(TDWSingleFieldInterval(1, false))}, {}},
        {"INTERVAL MINUTE", SQL_INTERVAL_MINUTE, false, 5, {SortKeyRaw(TDWSingleFieldInterval(1, false))}, {}},
        {"INTERVAL SECOND", SQL_INTERVAL_SECOND, false, 9,
         {SortKeyRaw(TDWSecondInterval(5, 0, true)), SortKeyRaw(TDWSecondInterval(5, 10, false)),
          SortKeyRaw(TDWSecondInterval(5, 20, false))},
         {}},
        {"INTERVAL YEAR TO MONTH", SQL_INTERVAL_YEAR_TO_MONTH, false, 9,
         {SortKeyRaw(TDWYearMonthInterval(1, 11, false)), SortKeyRaw(TDWYearMonthInterval(2, 0, false))},
         {}},
        {"INTERVAL DAY TO HOUR", SQL_INTERVAL_DAY_TO_HOUR, false, 9,
         {SortKeyRaw(TDWDayHourInterval(1, 23, false)), SortKeyRaw(TDWDayHourInterval(2, 1, false))},
         {}},
        {"INTERVAL DAY TO MINUTE", SQL_INTERVAL_DAY_TO_MINUTE, false, 13,
         {SortKeyRaw(TDWDayMinuteInterval(1, 2, 3, false)), SortKeyRaw(TDWDayMinuteInterval(1, 2, 4, false))},
         {}},
        {"INTERVAL DAY TO SECOND", SQL_INTERVAL_DAY_TO_SECOND, false, 21,
         {SortKeyRaw(TDWDaySecondInterval(1, 2, 3, 4, 5, true)), SortKeyRaw(TDWDaySecondInterval(1, 2, 3, 4, 5, false))},
         {}},
        {"INTERVAL HOUR TO MINUTE", SQL_INTERVAL_HOUR_TO_MINUTE, false, 9,
         {SortKeyRaw(TDWHourMinuteInterval(3, 59, false)), SortKeyRaw(TDWHourMinuteInterval(4, 0, false))},
         {}},
        {"INTERVAL HOUR TO SECOND", SQL_INTERVAL_HOUR_TO_SECOND, false, 17,
         {SortKeyRaw(TDWHourSecondInterval(1, 0, 0, 0, false)), SortKeyRaw(TDWHourSecondInterval(1, 0, 1, 0, false))},
         {}},
        {"INTERVAL MINUTE TO SECOND", SQL_INTERVAL_MINUTE_TO_SECOND, false, 13,
         {SortKeyRaw(TDWMinuteSecondInterval(0, 59, 0, false)), SortKeyRaw(TDWMinuteSecondInterval(1, 0, 0, false))},
         {}},
        {"GUID", SQL_GUID, false, 16,
         {SortKeyRaw(TDWGuid(1, 2, 3, guidTail)), SortKeyRaw(TDWGuid(1, 2, 4, guidTail)),
          SortKeyRaw(TDWGuid(2, 0, 0, guidTail))},
         {}},
    };
}

// Each test gets its own instance. Members are built in declaration order and destroyed in
// reverse, so the services exist before the factory and the test objects and outlast both.
class DSIExtSortKeyTest : public ::testing::Test
{
protected:
    EngineTypeServices m_services;
    DSIExtSortKeyGetterFactory m_factory;
    DSITest::TestObjects m_objects;
};

} // namespace

TEST_F(DSIExtSortKeyTest, KeysOrderAsTheValuesAndGiveThemBack)
{
    for (const SortKeyTypeCase& c : SortKeyTypeCases())
    {
        // Adds the row's name to any failure below, since all types share the same assertions.
        SCOPED_TRACE(c.m_name);
        AutoPtr<DSIResultSetColumn> column(NewColumn("c", c.m_sqlType, c.m_isUnsigned));
        AutoPtr<ISortKeyGetter> getter = m_factory.CreateSortKeyGetter(*column);
        // Fatal, because the getter is dereferenced next; a failure here ends the whole test,
        // leaving the remaining rows unchecked.
        ASSERT_FALSE(getter.IsNull());
        EXPECT_TRUE(getter->GetSortKeyProperty(IsFixedLength));
        EXPECT_TRUE(getter->GetSortKeyProperty(CanConstructOriginalKey));

        AutoPtr<SqlData> holder = SingletonWrapperT<SqlDataFactory>::GetInstance()->CreateNewSqlData(*column->GetMetadata());
        // The raw images stand in for holder buffers, so their size has to match before bytes are
        // read from or written to the holder. Checking the first value is enough: a row's values
        // all come from one C++ type.
        ASSERT_EQ(c.m_values.front().size(), holder->GetLength()) << "the value's in-memory size";
        SortKeyBytes previous;
        for (size_t i = 0; i < c.m_values.size(); ++i)
        {
            const SortKeyBytes key = SortKeyOf(*getter, c.m_values[i]);
            // Must stay fatal and ahead of the memcmp below, which reads this many bytes from the
            // previous key as well.
            ASSERT_EQ(c.m_keyLength, key.size());
            if (!c.m_keys.empty())
            {
                EXPECT_EQ(c.m_keys[i], SortKeyHex(key)) << "value " << i;
            }
            if (i > 0)
            {
                // Strictly less, so two different values that share a key fail just as a reversed
                // pair does.
                EXPECT_LT(memcmp(previous.data(), key.data(), key.size()), 0) << "values " << i - 1 << ", " << i;
            }
            previous = key;

            // The holder starts as NULL and filled with a junk pattern, so the checks below can't
            // pass on leftovers from the previous value: the getter has to clear the NULL mark and
            // write the value itself.
            holder->SetNull(true);
            memset(holder->GetBuffer(), 0xAB, holder->GetLength());
            EXPECT_FALSE(getter->RetrieveData(key.data(), key.size(), *holder, 0, RETRIEVE_ALL_DATA));
            EXPECT_FALSE(holder->IsNull());
            const SortKeyBytes rebuilt(static_cast<const tolva_byte*>(holder->GetBuffer()),
                                       static_cast<const tolva_byte*>(holder->GetBuffer()) + holder->GetLength());
            // Compares keys and not raw images, so bytes that have no influence on the key, such
            // as padding still holding the junk pattern, don't count as a difference.
            EXPECT_EQ(SortKeyHex(key), SortKeyHex(SortKeyOf(*getter, rebuilt))) << "value " << i;
        }
    }
}

// Complements the round trip above, which compares through the getter itself: here the restored
// value is judged by the date type's own equality.
TEST_F(DSIExtSortKeyTest, DateRebuiltFromItsKeyIsTheSameDate)
{
    AutoPtr<DSIResultSetColumn> column(NewColumn("d", SQL_TYPE_DATE));
    AutoPtr<ISortKeyGetter> getter = m_factory.CreateSortKeyGetter(*column);
    const TDWDate date(2024, 2, 29);
    const SortKeyBytes key = SortKeyOf(*getter, SortKeyRaw(date));
    AutoPtr<SqlData> holder = SingletonWrapperT<SqlDataFactory>::GetInstance()->CreateNewSqlData(*column->GetMetadata());
    holder->SetNull(true);
    getter->RetrieveData(key.data(), key.size(), *holder, 0, RETRIEVE_ALL_DATA);
    EXPECT_FALSE(holder->IsNull());
    EXPECT_TRUE(date == *static_cast<const TDWDate*>(holder->GetBuffer()));
}

TEST_F(DSIExtSortKeyTest, ColumnsWithoutKeysAndTheOtherFamilies)
{
    // Approximate numbers and a data store's own types get no getter, and
    // their keys could not give the value back.
    for (tolva_int16 type : {SQL_REAL, SQL_FLOAT, SQL_DOUBLE})
    {
        AutoPtr<DSIResultSetColumn> column(NewColumn("x", type));
        EXPECT_TRUE(m_factory.CreateSortKeyGetter(*column).IsNull()) << type;
    }
    for (tolva_int16 type : {SQL_INTEGER, SQL_VARCHAR, SQL_TYPE_DATE})
    {
        AutoPtr<DSIResultSetColumn> column(NewColumn("u", type));
        // The same SQL types do get a getter when no user type is set, as the other loops and
        // tests show, so the user type alone accounts for the null result.
        column->GetMetadata()->SetUserDataType(7);
        EXPECT_TRUE(m_factory.CreateSortKeyGetter(*column).IsNull()) << type;
    }
    // Binary columns: the binary getter.
    for (tolva_int16 type : {SQL_BINARY, SQL_VARBINARY, SQL_LONGVARBINARY})
    {
        AutoPtr<DSIResultSetColumn> column(NewColumn("b", type));
        AutoPtr<ISortKeyGetter> getter = m_factory.CreateSortKeyGetter(*column);
        // The cast gives null both for a missing getter and for one of another class, so a single
        // check covers both.
        EXPECT_NE(nullptr, dynamic_cast<DSIBinarySortKeyGetter*>(getter.Get())) << type;
    }
    // Character columns: their collation's, which keeps text order.
    for (tolva_int16 type : {SQL_CHAR, SQL_VARCHAR, SQL_LONGVARCHAR, SQL_WCHAR, SQL_WVARCHAR, SQL_WLONGVARCHAR})
    {
        AutoPtr<DSIResultSetColumn> column(NewColumn("t", type));
        AutoPtr<ISortKeyGetter> getter = m_factory.CreateSortKeyGetter(*column);
        ASSERT_FALSE(getter.IsNull()) << type;
        // Unlike the types in the table, where this property must be true.
        EXPECT_FALSE(getter->GetSortKeyProperty(IsFixedLength)) << type;
    }
    // A data store's own getter: none unless it supplies one.
    AutoPtr<DSIResultSetColumn> column(NewColumn("c", SQL_INTEGER));
    // The plain creation call does return a getter for an INTEGER column, so the two calls are
    // told apart here.
    EXPECT_TRUE(m_factory.CreateCustomSortKeyGetter(*column).IsNull());
}

TEST_F(DSIExtSortKeyTest, CanConstructOriginalKeyFollowsTheTypeAndTheCollation)
{
    // INTEGER and WVARCHAR each appear twice, differing only in the user type flag, which isolates
    // its effect: the expected answer turns from true to false.
    const struct
    {
        tolva_int16 m_type;
        bool m_userType;
        bool m_expected;
    } cases[] = {
        {SQL_INTEGER, false, true},  {SQL_TYPE_TIMESTAMP, false, true}, {SQL_VARBINARY, false, true},
        {SQL_GUID, false, true},     {SQL_REAL, false, false},          {SQL_DOUBLE, false, false},
        {SQL_FLOAT, false, false},   {SQL_INTEGER, true, false},        {SQL_WVARCHAR, true, false},
        // The default collation compares bytes, so a key gives them back.
        {SQL_WVARCHAR, false, true}, {SQL_CHAR, false, true},
    };
    for (const auto& c : cases)
    {
        AutoPtr<DSIResultSetColumn> column(NewColumn("c", c.m_type));
        if (c.m_userType)
        {
            column->GetMetadata()->SetUserDataType(3);
        }
        // Asks the factory directly, with a connection and a column, and creates no getter. That
        // lets the approximate types be covered too, although they have none to ask.
        EXPECT_EQ(c.m_expected, m_factory.CanConstructOriginalKey(*m_objects.m_connection, *column))
            << c.m_type << " user type " << c.m_userType;
    }
}

// Needs no fixture, as the getter is constructed directly. GoogleTest runs suites whose names end
// in DeathTest ahead of the others.
TEST(DSIExtSortKeyDeathTest, AnUnknownPropertyIsABrokenInvariant)
{
    Int32SortKeyGetter getter;
    // The statement runs in a child process, which must end with the message on its error output;
    // the test process itself carries on. The cast passes a number that is expected to match no
    // known property.
    EXPECT_DEATH(getter.GetSortKeyProperty(static_cast<SortKeyProperties>(2)), "Invalid Sort Key Property.");
}
