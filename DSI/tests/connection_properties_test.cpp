// Tests of connection properties: FreshConnection, ConnectionProperties.
#include "test_data_store.h"

#include "DSI/DSIConnProperties.h"
#include "DSI/DSIConversionDefaults.h"

#include <gtest/gtest.h>
#include <map>
#include <set>
#include <sqlext.h>
#include <stdexcept>

using namespace DSITest;

namespace {

// Checks that a new connection holds the right properties, and that the static tables describing
// those properties agree with each other. The tests with this fixture build their own connection
// on a shared driver and environment, because defaults and driver values are filled in at
// construction. The other tests need no connection: they query names, types and the mapping from
// ODBC attribute and information types to property keys. Several totals are fixed numbers, so
// adding a property means updating them together.
class FreshConnection : public ::testing::Test
{
protected:
    TestDriver m_driver;
    // The environment is given the driver's address, so the driver has to be declared first and
    // destroyed last.
    TestEnvironment m_environment{&m_driver};
};

TEST_F(FreshConnection, EveryKeyHoldsADefaultOfItsPropertyType)
{
    TestConnection connection(&m_environment);
    for (DSIConnPropertyKey key : DSIConnProperties::GetPropertyList())
    {
        const AttributeData* value = connection.GetProperty(key);
        // An ASSERT, because the next line dereferences the value.
        ASSERT_NE(nullptr, value) << DSIConnProperties::GetPropertyName(key).GetAsUTF8();
        EXPECT_EQ(DSIConnProperties::GetPropertyType(key), value->GetType())
            << DSIConnProperties::GetPropertyName(key).GetAsUTF8();
    }
    EXPECT_EQ(186u, DSIConnProperties::GetPropertyList().size());
    // DSI_CONN_ALL is a key without a value of its own, so looking it up throws as it does for a
    // missing property.
    EXPECT_EQ("DSIConnPropNotFound", KeyOf([&]() { connection.GetProperty(DSI_CONN_ALL); }));
}

TEST_F(FreshConnection, TheDefaultsAreThoseOfTheTable)
{
    TestConnection connection(&m_environment);
    const std::pair<DSIConnPropertyKey, const char*> texts[] = {
        {DSI_CONN_ACCESSIBLE_PROCEDURES, "Y"}, {DSI_CONN_CATALOG_NAME, "Y"},       {DSI_CONN_CATALOG_NAME_SEPARATOR, "."},
        {DSI_CONN_CATALOG_TERM, "catalog"},    {DSI_CONN_CURRENT_CATALOG, ""},     {DSI_CONN_DATA_SOURCE_READ_ONLY, "Y"},
        {DSI_CONN_DBMS_NAME, "TEXT"},          {DSI_CONN_DBMS_VER, "00.00.0000"},  {DSI_CONN_IDENTIFIER_QUOTE_CHAR, "\""},
        {DSI_CONN_OUTER_JOINS, "F"},           {DSI_CONN_PROCEDURE_TERM, ""},      {DSI_CONN_PROCEDURES, "N"},
        {DSI_CONN_SCHEMA_TERM, "schema"},      {DSI_CONN_TABLE_TERM, "table"},     {DSI_CONN_SEARCH_PATTERN_ESCAPE, "\\"},
        {DSI_CONN_DRIVER_NAME, "Test Driver"}, {DSI_CONN_DRIVER_VER, "10.02.1001"}, {DSI_CONN_TRANSLATE_LIB, ""},
    };
    for (const auto& row : texts)
    {
        EXPECT_EQ(row.second, connection.GetProperty(row.first)->GetWStringValue()->GetAsUTF8())
            << DSIConnProperties::GetPropertyName(row.first).GetAsUTF8();
    }
    // NumberOf brings the differently sized integer properties to one type, so a single table can
    // cover flags, lengths and bit masks.
    const std::pair<DSIConnPropertyKey, tolva_uint64> numbers[] = {
        {DSI_CONN_AGGREGATE_FUNCTIONS, 0x7F},
        {DSI_CONN_ACCESS_MODE, 0},
        {DSI_CONN_AUTOCOMMIT, 1},
        {DSI_CONN_PACKET_SIZE, 4096},
        {DSI_CONN_CATALOG_USAGE, 0x1F},
        {DSI_CONN_SCHEMA_USAGE, 0x1F},
        {DSI_CONN_MAX_SCHEMA_NAME_LEN, 256},
        {DSI_CONN_MAX_IDENTIFIER_LEN, 255},
        {DSI_CONN_QUOTED_IDENTIFIER_CASE, 3},
        {DSI_CONN_ODBC_SQL_CONFORMANCE, 1},
        {DSI_CONN_REFRESH_MODEL, 1},
        {DSI_CONN_TXN_CAPABLE, 0},
        {DSI_CONN_STRING_FUNCTIONS, 0x77FFF},
        {DSI_CONN_SQL92_RELATIONAL_JOIN_OPERATORS, 0x15A},
        {DSI_CONN_SUPPORTED_SQL_CHAR_CONVERSIONS, 0x1FFFFFF},
        {DSI_CONN_SUPPORTED_SQL_GUID_CONVERSIONS, 0x1E00F01},
        {DSI_CONN_SUPPORTED_SQL_WLONGVARCHAR_CONVERSIONS, 0x1FBF3FF},
        {DSI_CONN_SUPPORTED_SQL_TIMESTAMP_CONVERSIONS, 0xE38F01},
        {DSI_CONN_STOP_ON_ERROR, 0},
        {DSI_CONN_TRUNCATE_NUMSTRING_ZERO, 1},
        {DSI_CONN_WIDE_STRING_DATA_ENCODING, ENC_UTF32_LE},
    };
    for (const auto& row : numbers)
    {
        EXPECT_EQ(row.second, NumberOf(*connection.GetProperty(row.first)))
            << DSIConnProperties::GetPropertyName(row.first).GetAsUTF8();
    }
    // These two defaults depend on process-wide encoding settings, so they are compared with the
    // current setting and not with a literal.
    EXPECT_EQ(tolva_wstring::GetAppCharEncoding(), connection.GetProperty(DSI_CONN_APP_CHAR_ENCODING)->GetInt16Value());
    const std::string collation = connection.GetProperty(DSI_CONN_COLLATION_SEQ)->GetWStringValue()->GetAsUTF8();
    EXPECT_EQ(tolva_wstring::GetEncodingName(tolva_wstring::GetDatabaseWCharEncoding()) + std::string("_BINARY"),
              collation);
}

// Every SQL_CONVERT_ property is filled from the conversion table, and the
// codes that share a property share its mask, so no row's order decides.
TEST_F(FreshConnection, EachConversionPropertyHasOneMaskFromTheTable)
{
    TestConnection connection(&m_environment);
    std::map<DSIConnPropertyKey, tolva_uint32> masks;
    std::set<tolva_int16> codes;
    for (const DSIConversionDefault* row = DSIConversionDefaults::Begin(); row != DSIConversionDefaults::End(); ++row)
    {
        // insert reports false in second when the code is already in the set, so a repeated SQL
        // type fails on its own row.
        EXPECT_TRUE(codes.insert(row->m_sqlType).second) << "code " << row->m_sqlType << " twice";
        EXPECT_EQ(row, DSIConversionDefaults::Find(row->m_sqlType));
        // A row's m_bit is its own place in a target mask; the AND is nonzero only if the type
        // lists itself among its targets.
        EXPECT_NE(0u, row->m_bit & row->m_targets) << "code " << row->m_sqlType << " converts to itself";
        // emplace keeps the mask already stored for a property. Later rows sharing that property
        // are therefore compared with the first one, and found points to it either way.
        const auto found = masks.emplace(row->m_property, row->m_targets);
        EXPECT_EQ(found.first->second, row->m_targets) << DSIConnProperties::GetPropertyName(row->m_property).GetAsUTF8();
        EXPECT_EQ(row->m_targets, NumberOf(*connection.GetProperty(row->m_property)));
    }
    // One property of each SQL_CONVERT_ information type the connection reports.
    EXPECT_EQ(25u, masks.size());
    // An unknown code gives a null pointer and no exception, so callers have to test the result.
    EXPECT_EQ(nullptr, DSIConversionDefaults::Find(-150));
    EXPECT_EQ(nullptr, DSIConversionDefaults::Find(0));
}

TEST_F(FreshConnection, DriverValuesAreCopiedWhenTheConnectionIsMade)
{
    m_driver.SetProperty(DSI_DRIVER_VER, AttributeData::MakeNewWStringAttributeData(tolva_wstring("01.02.0003")));
    TestConnection connection(&m_environment);
    // The second change comes after construction and must not reach the connection, which keeps
    // its own copy from that moment.
    m_driver.SetProperty(DSI_DRIVER_VER, AttributeData::MakeNewWStringAttributeData(tolva_wstring("09.09.0009")));
    EXPECT_EQ("01.02.0003", connection.GetProperty(DSI_CONN_DRIVER_VER)->GetWStringValue()->GetAsUTF8());
}

TEST_F(FreshConnection, ResetBringsEveryDefaultBack)
{
    TestConnection connection(&m_environment);
    // One number and one text are moved away from their defaults, so the checks after Reset cannot
    // pass by leaving things alone.
    connection.SetProperty(DSI_CONN_PACKET_SIZE, AttributeData::MakeNewUInt32AttributeData(1));
    connection.SetProperty(DSI_CONN_DBMS_NAME, AttributeData::MakeNewWStringAttributeData(tolva_wstring("MongoDB")));
    connection.Reset();
    EXPECT_EQ(4096u, connection.GetProperty(DSI_CONN_PACKET_SIZE)->GetUInt32Value());
    EXPECT_EQ("TEXT", connection.GetProperty(DSI_CONN_DBMS_NAME)->GetWStringValue()->GetAsUTF8());
    EXPECT_EQ(1, connection.m_resets);
}

TEST_F(FreshConnection, WithoutDefaultsNothingIsThere)
{
    // The false argument leaves the property table empty, so even a key that normally has a
    // default is reported as not found, with its name as the message parameter.
    TestConnection connection(&m_environment, false);
    const ErrorException error = ErrorOf([&]() { connection.GetProperty(DSI_CONN_PACKET_SIZE); });
    EXPECT_EQ("DSIConnPropNotFound", error.GetMessageKeyOrText().GetAsUTF8());
    EXPECT_EQ("DSI_CONN_PACKET_SIZE", (*error.GetMessageParams())[0].GetAsUTF8());
}

TEST(ConnectionProperties, NamesAndTypes)
{
    EXPECT_EQ("DSI_CONN_ALL", DSIConnProperties::GetPropertyName(DSI_CONN_ALL).GetAsUTF8());
    EXPECT_EQ("DSI_CONN_CURRENT_CATALOG", DSIConnProperties::GetPropertyName(DSI_CONN_CURRENT_CATALOG).GetAsUTF8());
    EXPECT_EQ("DSI_CONN_WIDE_STRING_DATA_ENCODING",
              DSIConnProperties::GetPropertyName(DSI_CONN_WIDE_STRING_DATA_ENCODING).GetAsUTF8());
    // Pins the number of this key, because the type checks below use raw key numbers. A key
    // inserted further up would shift them.
    EXPECT_EQ(186, DSI_CONN_WIDE_STRING_DATA_ENCODING);
    EXPECT_EQ(ATTR_WSTRING, DSIConnProperties::GetPropertyType(static_cast<DSIConnPropertyKey>(13)));
    EXPECT_EQ(ATTR_INT16, DSIConnProperties::GetPropertyType(static_cast<DSIConnPropertyKey>(173)));
    EXPECT_EQ(ATTR_UINT_NATIVE, DSIConnProperties::GetPropertyType(static_cast<DSIConnPropertyKey>(25)));
    EXPECT_EQ(ATTR_INT32, DSIConnProperties::GetPropertyType(static_cast<DSIConnPropertyKey>(17)));
    // DSI_CONN_ALL has a name but no type, and asking for one throws a plain std::runtime_error.
    EXPECT_THROW(DSIConnProperties::GetPropertyType(DSI_CONN_ALL), std::runtime_error);
    // The counts of the type lists.
    std::map<AttributeType, int> counts;
    for (DSIConnPropertyKey key : DSIConnProperties::GetPropertyList())
    {
        // A type seen for the first time starts at 0 in the map, so no setup is needed.
        ++counts[DSIConnProperties::GetPropertyType(key)];
    }
    // The six counts add up to the size of the property list: 35 + 28 + 5 + 1 + 2 + 115 = 186.
    EXPECT_EQ(35, counts[ATTR_WSTRING]);
    EXPECT_EQ(28, counts[ATTR_UINT16]);
    EXPECT_EQ(5, counts[ATTR_INT16]);
    EXPECT_EQ(1, counts[ATTR_INT32]);
    EXPECT_EQ(2, counts[ATTR_UINT_NATIVE]);
    EXPECT_EQ(115, counts[ATTR_UINT32]);
}

TEST(ConnectionProperties, AttributesAndInformationTypes)
{
    // Starts with a value that no successful call here returns, so the check after the two failed
    // lookups shows that a failure leaves the output argument untouched.
    DSIConnPropertyKey key = DSI_CONN_ALL;
    EXPECT_FALSE(DSIConnProperties::MapConnAttrKeyToDSIConnPropKey(117, key));
    EXPECT_FALSE(DSIConnProperties::MapConnAttrKeyToDSIConnPropKey(116, key));
    EXPECT_EQ(DSI_CONN_ALL, key);
    EXPECT_TRUE(DSIConnProperties::MapConnAttrKeyToDSIConnPropKey(122, key));
    EXPECT_EQ(DSI_CONN_CONNECTION_STRING, key);
    EXPECT_TRUE(DSIConnProperties::MapConnAttrKeyToDSIConnPropKey(SQL_ATTR_TXN_ISOLATION, key));
    EXPECT_EQ(DSI_CONN_TRANSACTION_ISOLATION, key);

    EXPECT_TRUE(DSIConnProperties::MapConnInfoKeyToDSIConnPropKey(SQL_DATABASE_NAME, key));
    EXPECT_EQ(DSI_CONN_CURRENT_CATALOG, key);
    EXPECT_TRUE(DSIConnProperties::MapConnInfoKeyToDSIConnPropKey(SQL_MAX_CONCURRENT_ACTIVITIES, key));
    EXPECT_EQ(DSI_CONN_MAX_CONCURRENT_ACTIVITIES, key);
    EXPECT_TRUE(DSIConnProperties::MapConnInfoKeyToDSIConnPropKey(SQL_CONVERT_WVARCHAR, key));
    EXPECT_EQ(DSI_CONN_SUPPORTED_SQL_WVARCHAR_CONVERSIONS, key);
    // Reset first, since the successful calls above have changed it and the untouched check needs
    // a known value.
    key = DSI_CONN_ALL;
    EXPECT_FALSE(DSIConnProperties::MapConnInfoKeyToDSIConnPropKey(SQL_DRIVER_ODBC_VER, key));
    EXPECT_EQ(DSI_CONN_ALL, key);

    // 155 information types, each answered by a different key.
    std::set<DSIConnPropertyKey> answered;
    int types = 0;
    // The range runs well past 10000 because ODBC also numbers some information types above that.
    // Numbers without a mapping just return false.
    for (tolva_int32 infoType = 0; infoType < 20000; ++infoType)
    {
        if (DSIConnProperties::MapConnInfoKeyToDSIConnPropKey(infoType, key))
        {
            ++types;
            answered.insert(key);
        }
    }
    EXPECT_EQ(155, types);
    // As many distinct keys as mapped types means that no two information types share a key.
    EXPECT_EQ(155u, answered.size());
}

} // namespace
