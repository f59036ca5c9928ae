// Tests of connection: Connection.
#include "test_data_store.h"

#include "DSI/ConnectionSettingsRequest.h"
#include "DSI/IMetadataFilterFactory.h"
#include "DSI/DSIPropertyUtilities.h"
#include "DSI/Exceptions/InvalidCatalogException.h"
#include "Support/PlatformAbstraction/TolvaSettingReader.h"
#include "DSI/ISqlToCBulkConverter.h"
#include "DSI/ISqlToCBulkConverterFactory.h"
#include "Support/TypedDataWrapper/SqlCTypeMetadata.h"
#include "Support/TypedDataWrapper/SqlCTypeMetadataFactory.h"
#include "Support/TypedDataWrapper/SqlTypeMetadata.h"
#include "Support/TypedDataWrapper/SqlTypeMetadataFactory.h"
#include "Support/tests/recording_listener.h"

#include <gtest/gtest.h>

#include <sqlext.h>

using namespace DSITest;

namespace {

// A data store whose filter factory is missing.
class NoFiltersConnection : public TestConnection
{
public:
    using TestConnection::TestConnection;
    // A null answer is what sets off the GenErr1 check in GetMetadataFilterFactory, which
    // WhatTheBaseCannotDoFailsClearly relies on.
    IMetadataFilterFactory* CreateMetadataFilterFactory() override { return nullptr; }
};

// Builds a driver, an environment and a connection anew for each test. Google Test makes a new
// fixture object per test, so a property changed in one test does not reach the next.
class Connection : public ::testing::Test
{
protected:
    // Runs even after an ASSERT has ended a test early, so entries that the verify calls put into
    // the response map are released on that path too.
    void TearDown() override
    {
        DSIPropertyUtilities::DeletePropertyValues(m_response);
    }

    // Follows the property's pointers without a check, so it needs a string catalog property to be
    // present. It returns a copy, which stays valid when the property is later replaced.
    tolva_wstring Catalog() { return *m_connection.GetProperty(DSI_CONN_CURRENT_CATALOG)->GetWStringValue(); }

    // Order matters: the environment is given the driver's address and the connection the
    // environment's. Members are built top down and destroyed bottom up, so each parent outlives
    // its child.
    TestDriver m_driver;
    TestEnvironment m_environment{&m_driver};
    TestConnection m_connection{&m_environment};
    DSIConnSettingRequestMap m_settings;
    DSIConnSettingResponseMap m_response;
};

// Stores "db1", then tries "refused", which throws. The second half shows that Reset takes a
// different path to the same property.
TEST_F(Connection, ARefusedCatalogFailsAndKeepsTheOldOneButResetStoresIt)
{
    m_connection.SetProperty(DSI_CONN_CURRENT_CATALOG, AttributeData::MakeNewWStringAttributeData(tolva_wstring("db1")));
    const ErrorException error = ErrorOf([&]() {
        m_connection.SetProperty(DSI_CONN_CURRENT_CATALOG,
                                 AttributeData::MakeNewWStringAttributeData(tolva_wstring("refused")));
    });
    // 3D000 is the ODBC state for an invalid catalog name. The rejected name travels as the first
    // message parameter.
    EXPECT_EQ("3D000", SqlStateOf(error));
    EXPECT_EQ("InvalidCurrentCatalog", error.GetMessageKeyOrText().GetAsUTF8());
    EXPECT_EQ("refused", (*error.GetMessageParams())[0].GetAsUTF8());
    // The check must come before the store: had the value been replaced first, "db1" would be lost
    // here.
    EXPECT_EQ("db1", Catalog().GetAsUTF8());
    // Reset stores the default catalog unchecked.
    m_connection.m_refusedCatalog = tolva_wstring("");
    // m_refusedCatalog now names the very value Reset is expected to store, so a Reset that went
    // through the check would throw at this point.
    m_connection.Reset();
    EXPECT_EQ("", Catalog().GetAsUTF8());
}

// Checks the fallbacks of a connection without settings first, then a second connection that has
// been given some.
TEST_F(Connection, TheDataSourceNameAndTheLocaleComeFromTheKeptSettings)
{
    EXPECT_EQ("", m_connection.GetDataSourceName().GetAsUTF8());
    // With no locale among the settings, the connection answers with the driver-wide locale.
    EXPECT_EQ(TolvaSettingReader::GetDriverLocale(), m_connection.GetLocale());

    // A separate connection, so the answers already given by m_connection cannot influence the
    // ones read below.
    TestConnection other(&m_environment);
    DSIConnSettingRequestMap settings;
    settings[tolva_wstring("dsn")] = Variant(tolva_wstring("MyMongo"));
    settings[tolva_wstring("locale")] = Variant(tolva_wstring("fr-FR"));
    settings[tolva_wstring("UID")] = Variant(tolva_wstring("alice"));
    other.SetConnectionSettings(settings);
    EXPECT_EQ("MyMongo", other.GetDataSourceName().GetAsUTF8());
    EXPECT_EQ("fr-FR", other.GetLocale());
    // Taken once until the next Reset.
    settings[tolva_wstring("LOCALE")] = Variant(tolva_wstring("de-DE"));
    // Handing over new settings does not move the locale: it still reads "fr-FR" although the map
    // now says "de-DE".
    other.SetConnectionSettings(settings);
    EXPECT_EQ("fr-FR", other.GetLocale());
    // Reset is given no settings, so "de-DE" can only come from those passed in the second
    // SetConnectionSettings call. They were kept even while the locale stood still.
    other.Reset();
    EXPECT_EQ("de-DE", other.GetLocale());
}

// The verify calls return whether a setting is present. When it is not, they describe it in the
// response map, so a caller can tell the user what to supply. The Get calls work on the same
// request map but throw or fall back instead.
TEST_F(Connection, VerifyingSettingsNamesWhatIsMissing)
{
    m_settings[tolva_wstring("Server")] = Variant(tolva_wstring(""));
    // The last argument says whether an empty value counts as present. With false, the "Server"
    // entry is treated as missing although its key is in the map.
    EXPECT_FALSE(DSIConnection::VerifyRequiredSetting(tolva_wstring("Server"), m_settings, m_response, false));
    // An ASSERT, because the next line dereferences begin(), which would be undefined on an empty
    // map.
    ASSERT_EQ(1u, m_response.size());
    const ConnectionSetting& entry = *m_response.begin()->second;
    EXPECT_TRUE(entry.IsRequired());
    EXPECT_EQ("Server", entry.GetLabel().GetAsUTF8());
    ASSERT_EQ(1u, entry.GetValues().size());
    // With no choices to list, the entry holds the single value "?", the mark ODBC browse strings
    // use for a value the user has to supply.
    EXPECT_EQ("?", entry.GetValues()[0].GetStringValue());
    // Allowed empty, it is there; the answer leaves the map alone.
    EXPECT_TRUE(DSIConnection::VerifyRequiredSetting(tolva_wstring("server"), m_settings, m_response, true));
    EXPECT_EQ(1u, m_response.size());
    // Optional, with choices, replacing the entry of the same name.
    const std::vector<Variant> choices{Variant(tolva_wstring("a")), Variant(tolva_wstring("b"))};
    // There is no allow-empty argument here, and the empty "Server" value again counts as missing.
    // The entry is filed under a name differing only in case, so the map stays at one entry, now
    // optional and with the two choices "a" and "b" as its values.
    EXPECT_FALSE(DSIConnection::VerifyOptionalSetting(tolva_wstring("SERVER"), m_settings, choices, m_response));
    ASSERT_EQ(1u, m_response.size());
    EXPECT_TRUE(m_response.begin()->second->IsOptional());
    EXPECT_EQ(2u, m_response.begin()->second->GetValues().size());

    // Unlike the verify calls, this one throws. The state is 28000, and the name as the caller
    // spelled it is the message parameter.
    const ErrorException missing = ErrorOf([&]() { DSIConnection::GetRequiredSetting(tolva_wstring("Port"), m_settings); });
    EXPECT_EQ("28000", SqlStateOf(missing));
    EXPECT_EQ("DSIReqSettingNotFound", missing.GetMessageKeyOrText().GetAsUTF8());
    EXPECT_EQ("Port", (*missing.GetMessageParams())[0].GetAsUTF8());
    const Variant fallback(tolva_wstring("27017"));
    // Compares addresses, not values: the function returns a reference to the caller's own
    // fallback. The fallback must therefore outlive every use of the result, so a temporary must
    // not be kept by reference.
    EXPECT_EQ(&fallback, &DSIConnection::GetOptionalSettingOrDefault(tolva_wstring("Port"), m_settings, fallback));
}

// A key is recognised in either case, but only the exact names count: PASSWORD and USER are not
// taken as other spellings of PWD and UID.
TEST_F(Connection, CredentialsAndSensitiveKeys)
{
    for (const char* key : {"UID", "uid", "Pwd", "PWD"})
    {
        EXPECT_TRUE(m_connection.IsSensitiveAttribute(tolva_wstring(key))) << key;
        EXPECT_TRUE(m_connection.IsCredentialAttribute(tolva_wstring(key))) << key;
    }
    EXPECT_FALSE(m_connection.IsSensitiveAttribute(tolva_wstring("PASSWORD")));
    EXPECT_FALSE(m_connection.IsCredentialAttribute(tolva_wstring("USER")));
}

TEST_F(Connection, AccessModeAndAutocommitTakeOnlyZeroAndOne)
{
    // IsValueSupported takes the value by reference and leaves ownership here, hence the AutoPtr.
    // SetProperty, by contrast, is handed the bare pointer.
    AutoPtr<AttributeData> two(AttributeData::MakeNewUInt32AttributeData(2));
    AutoPtr<AttributeData> one(AttributeData::MakeNewUInt32AttributeData(1));
    EXPECT_FALSE(m_connection.IsValueSupported(DSI_CONN_AUTOCOMMIT, *two));
    EXPECT_FALSE(m_connection.IsValueSupported(DSI_CONN_ACCESS_MODE, *two));
    EXPECT_TRUE(m_connection.IsValueSupported(DSI_CONN_AUTOCOMMIT, *one));
    // The limit belongs to the two on/off properties, not to the type: the same 2 is accepted as a
    // packet size.
    EXPECT_TRUE(m_connection.IsValueSupported(DSI_CONN_PACKET_SIZE, *two));
    // Null means there is no substitute to offer. The value 2 is not quietly turned into 1.
    EXPECT_EQ(nullptr, m_connection.GetNewSimilarValue(DSI_CONN_AUTOCOMMIT, *two));
}

// UTF-16 is set and read back through the C type factory, then UTF-32 is set and the factory still
// answers UTF-16. What the property itself holds after the second call is not checked.
TEST_F(Connection, TheCCharEncodingIsAppliedOnceUntilReset)
{
    m_connection.SetProperty(DSI_CONN_APP_CHAR_ENCODING, AttributeData::MakeNewInt16AttributeData(ENC_UTF16_LE));
    EXPECT_EQ(ENC_UTF16_LE, m_connection.GetSqlCTypeMetadataFactory().GetCCharEncoding());
    m_connection.SetProperty(DSI_CONN_APP_CHAR_ENCODING, AttributeData::MakeNewInt16AttributeData(ENC_UTF32_LE));
    EXPECT_EQ(ENC_UTF16_LE, m_connection.GetSqlCTypeMetadataFactory().GetCCharEncoding());
}

// KeyOf yields the message key of the thrown exception, so each line checks both that a call fails
// and why.
TEST_F(Connection, WhatTheBaseCannotDoFailsClearly)
{
    EXPECT_EQ("FuncNotSupported", KeyOf([&]() { m_connection.BeginTransaction(); }));
    EXPECT_EQ("FuncNotSupported", KeyOf([&]() { m_connection.Commit(); }));
    EXPECT_EQ("FuncNotSupported", KeyOf([&]() { m_connection.Rollback(); }));
    EXPECT_EQ("CustomPropNotFound", KeyOf([&]() { m_connection.GetCustomProperty(1200); }));
    EXPECT_EQ("CustomPropNotFound",
              KeyOf([&]() { m_connection.SetCustomProperty(1200, AttributeData::MakeNewInt32AttributeData(1)); }));
    // The default filters are made once; a data store that gives none fails.
    EXPECT_EQ(&m_connection.GetMetadataFilterFactory(), &m_connection.GetMetadataFilterFactory());
    // Needs its own connection type, because the default factory of m_connection is never null.
    NoFiltersConnection withoutFilters(&m_environment);
    // The getter returns a reference and so cannot pass a null on. It has to throw, and the text
    // naming the function is the message parameter.
    const ErrorException noFilters = ErrorOf([&]() { withoutFilters.GetMetadataFilterFactory(); });
    EXPECT_EQ("GenErr1", noFilters.GetMessageKeyOrText().GetAsUTF8());
    EXPECT_EQ("Tolva::DSI::DSIConnection::GetMetadataFilterFactory returned NULL",
              (*noFilters.GetMessageParams())[0].GetAsUTF8());
    // The bulk converter factory is made once; it declines a pair without
    // a converter and offers the others.
    const ISqlToCBulkConverterFactory& bulk = m_connection.GetSqlToCBulkConverterFactory();
    // Equal addresses show that the second call returns the same object, so the reference held in
    // bulk is still the current factory.
    EXPECT_EQ(&bulk, &m_connection.GetSqlToCBulkConverterFactory());
    SupportTest::RecordingWarningListener listener;
    SqlTypeMetadataFactory& sqlTypes = m_connection.GetSqlTypeMetadataFactory();
    SqlCTypeMetadataFactory& cTypes = m_connection.GetSqlCTypeMetadataFactory();
    struct BulkPair
    {
        tolva_int16 m_sqlType;
        tolva_int16 m_cType;
        // True when Create is expected to return a converter, false when it should return null.
        bool m_offered;
    };
    // The offered pairs include some across type families, such as character data to a long.
    // Integer to date is the declined one; ODBC defines no such conversion.
    const BulkPair pairs[] = {{SQL_VARCHAR, SQL_C_CHAR, true},    {SQL_VARCHAR, SQL_C_BINARY, true},
                              {SQL_INTEGER, SQL_C_SLONG, true},   {SQL_INTEGER, SQL_C_CHAR, true},
                              {SQL_VARCHAR, SQL_C_SLONG, true},   {SQL_INTEGER, SQL_C_TYPE_DATE, false}};
    for (const BulkPair& pair : pairs)
    {
        // Both metadata objects belong to this round and are freed at its end. A declined pair
        // shows up as a null result, not as an exception.
        AutoPtr<SqlTypeMetadata> sqlType(sqlTypes.CreateNewSqlTypeMetadata(pair.m_sqlType));
        AutoPtr<SqlCTypeMetadata> cType(cTypes.CreateNewSqlCTypeMetadata(pair.m_cType));
        EXPECT_EQ(pair.m_offered, !bulk.Create(*sqlType, *cType, listener).IsNull())
            << pair.m_sqlType << " to " << pair.m_cType;
    }
    tolva_wstring native;
    // The result comes back through the second argument. The escape sequence is returned as
    // written, so the base does no translation.
    m_connection.ToNativeSQL(tolva_wstring("SELECT {fn UCASE(a)} FROM t"), native);
    EXPECT_EQ("SELECT {fn UCASE(a)} FROM t", native.GetAsUTF8());
}

TEST_F(Connection, ClonedPropertiesAreCopies)
{
    DSIConnPropertyKeyValueMap copy;
    // Puts an entry into the target first, so the clone is made into a map that is not empty.
    copy[DSI_CONN_ALL] = AttributeData::MakeNewInt32AttributeData(9);
    m_connection.ClonePropertyMap(copy);
    // An exact count, so a change in the number of connection properties has to be followed here.
    EXPECT_EQ(186u, copy.size());
    // The pointers must differ. If the map shared the connection's own values, the delete below
    // would free them under the connection.
    EXPECT_NE(m_connection.GetProperty(DSI_CONN_DBMS_NAME), copy[DSI_CONN_DBMS_NAME]);
    EXPECT_EQ("TEXT", copy[DSI_CONN_DBMS_NAME]->GetWStringValue()->GetAsUTF8());
    // The clones belong to the caller, who has to free them.
    DSIPropertyUtilities::DeletePropertyValues(copy);
}

// A request that only holds settings.
class MapRequest : public ConnectionSettingsRequest
{
public:
    void AddOrUpdateConnectionSetting(const tolva_wstring& in_key, const Variant& in_value) override
    {
        // Adds the key or overwrites its value, so a repeated key keeps the last value.
        m_settings[in_key] = in_value;
    }
    // Returns the live map by reference, not a snapshot.
    const DSIConnSettingRequestMap& GetSettings() const override { return m_settings; }
    bool IsUserInputSetting(const tolva_wstring&) const override { return false; }
    void RemoveConnectionSetting(const tolva_wstring& in_key) override { m_settings.erase(in_key); }
    bool AreSettingsModifiable() const override { return true; }

    // Public, so a test can fill it before a call and look at it afterwards.
    DSIConnSettingRequestMap m_settings;
};

// Supplies only the older forms.
class OldFormConnection : public TestConnection
{
public:
    using TestConnection::TestConnection;
    // Records only how many settings arrived. The using-declaration after it is needed because an
    // override hides the other overloads of the same name; without it, Connect(request) would not
    // compile on this class.
    void Connect(const DSIConnSettingRequestMap& in_settings) override { m_connected = in_settings.size(); }
    using IConnection::Connect;
    // Shows no window: it adds a password as if the user had typed it and reports success. The
    // response map and the prompt type are ignored.
    bool PromptDialog(DSIConnSettingResponseMap&, DSIConnSettingRequestMap& io_settings, SQLHWND, PromptType) override
    {
        io_settings[tolva_wstring("PWD")] = Variant(tolva_wstring("typed"));
        return true;
    }
    using IConnection::PromptDialog;

    size_t m_connected = 0;
};

// Calls the request overloads on a class that overrides just the map overloads, so the inherited
// request forms must do the forwarding.
TEST_F(Connection, TheRequestFormsReachTheOlderMapForms)
{
    MapRequest request;
    request.m_settings[tolva_wstring("Server")] = Variant(tolva_wstring("h"));
    OldFormConnection connection(&m_environment);
    // The request's single entry reaches the map form, which stores a size of 1.
    connection.Connect(request);
    EXPECT_EQ(1u, connection.m_connected);
    DSIConnSettingResponseMap response;
    // The cast names the base type, so the overload taking a request is chosen. The null window
    // handle is enough because this dialog never uses it.
    EXPECT_TRUE(connection.PromptDialog(response, static_cast<ConnectionSettingsRequest&>(request), nullptr,
                                        PROMPT_REQUIRED));
    // The dialog wrote "PWD" and the lookup uses "pwd": the map compares keys without regard to
    // case. It also shows that the dialog's change came back into the request itself.
    EXPECT_EQ("typed", request.m_settings[tolva_wstring("pwd")].GetStringValue());

    // A connection with neither form fails clearly.
    EXPECT_EQ("Connect(const ConnectionSettingsRequest& in_connSettingsRequest) must be implemented",
              KeyOf([&]() { m_connection.Connect(request); }));
    // MapRequest does not override this call, so the base version throws. HasOdbcSettings answers
    // false without throwing.
    EXPECT_EQ("FuncNotSupported", KeyOf([&]() { request.GetOdbcSectionSettings(); }));
    EXPECT_FALSE(request.HasOdbcSettings());
}

// Each helper covers one feature. The steps build on one another, since every change stays in the
// connection for the checks that follow.
TEST_F(Connection, PropertyGroupsReadAndWriteTogether)
{
    EXPECT_TRUE(DSIPropertyUtilities::HasCatalogSupport(&m_connection));
    EXPECT_TRUE(DSIPropertyUtilities::HasSchemaSupport(&m_connection));
    EXPECT_FALSE(DSIPropertyUtilities::HasStoredProcedureSupport(&m_connection));
    EXPECT_FALSE(DSIPropertyUtilities::HasTransactionSupport(&m_connection));
    // The data source is read-only though the access mode is read-write.
    EXPECT_EQ(0u, m_connection.GetProperty(DSI_CONN_ACCESS_MODE)->GetUInt32Value());
    EXPECT_TRUE(DSIPropertyUtilities::IsReadOnly(&m_connection));

    // Switching the feature off also rewrites the related text property, which must then read "N".
    DSIPropertyUtilities::SetCatalogSupport(&m_connection, false);
    EXPECT_FALSE(DSIPropertyUtilities::HasCatalogSupport(&m_connection));
    EXPECT_EQ("N", m_connection.GetProperty(DSI_CONN_CATALOG_NAME)->GetWStringValue()->GetAsUTF8());
    DSIPropertyUtilities::SetStoredProcedureSupport(&m_connection, true);
    EXPECT_TRUE(DSIPropertyUtilities::HasStoredProcedureSupport(&m_connection));
    // The constant is stored as the 16-bit value 4, and that is enough for transactions to count
    // as supported.
    DSIPropertyUtilities::SetTransactionSupport(&m_connection, DSI_TC_DDL_IGNORE);
    EXPECT_EQ(4u, m_connection.GetProperty(DSI_CONN_TXN_CAPABLE)->GetUInt16Value());
    EXPECT_TRUE(DSIPropertyUtilities::HasTransactionSupport(&m_connection));
    // Clears the data source's own flag. The access mode is still 0, so nothing marks the
    // connection as read-only any more.
    DSIPropertyUtilities::SetReadOnly(&m_connection, false);
    EXPECT_FALSE(DSIPropertyUtilities::IsReadOnly(&m_connection));
    // The flag stays cleared and only the access mode becomes 1, yet the answer is read-only
    // again: either of the two is sufficient.
    m_connection.SetProperty(DSI_CONN_ACCESS_MODE, AttributeData::MakeNewUInt32AttributeData(1));
    EXPECT_TRUE(DSIPropertyUtilities::IsReadOnly(&m_connection));
}

} // namespace
