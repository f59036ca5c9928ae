// The C table in-process: every member filled, the error records, the
// refusal of null arguments, what works before connecting, and the lists,
// records and texts it hands out and takes back.
#include "lc_test_support.h"

#include "LiveConnection/CInterface/LiveConnectionCInterface.h"
#include "SchemaMap/JSONTools.h"

#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <functional>
#include <memory>

namespace {


// Each test starts with a freshly filled function table and a connection handle of its own, and
// drives the library through the table's pointers. The two helpers pin down the only shapes an
// error record may have: -1 with a text, or 0 with a null text.
class CInterface : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The table has to be filled first, since even creating the connection goes through one of
        // its pointers.
        LCPopulateAPI(&m_api);
        // A fatal failure here keeps the test body from running, so no test works on a null
        // handle. TearDown still runs then, which is fine because releasing a null handle counts
        // as success.
        ASSERT_EQ(0, m_api.m_createConnectionFunc(&m_connection).m_errorCode);
        ASSERT_NE(nullptr, m_connection);
    }
    // Runs even when a test stops early at an ASSERT, so tests never release the connection
    // themselves.
    void TearDown() override { EXPECT_EQ(0, m_api.m_releaseConnectionFunc(m_connection).m_errorCode); }

    // The message of a call that must fail.
    static std::string FailureOf(const ERROR_INFO_STRUCT& in_error)
    {
        EXPECT_EQ(-1, in_error.m_errorCode);
        EXPECT_NE(nullptr, in_error.m_errorMessage);
        // EXPECT does not stop the function, so a null text can still arrive here, and building a
        // std::string from it would be undefined behaviour. The returned copy no longer depends on
        // the record's pointer.
        return (nullptr == in_error.m_errorMessage) ? std::string() : in_error.m_errorMessage;
    }
    static void ExpectSuccess(const ERROR_INFO_STRUCT& in_error)
    {
        // The record's own text is printed on a mismatch, so the log tells why the call failed.
        EXPECT_EQ(0, in_error.m_errorCode) << (in_error.m_errorMessage ? in_error.m_errorMessage : "");
        // A success must carry no text, which also catches the message of an earlier failure left
        // in the record.
        EXPECT_EQ(nullptr, in_error.m_errorMessage);
    }

    // Zeroed, so a member that LCPopulateAPI does not fill stays null and can be found by the test
    // of the whole table.
    LC_API_STRUCT m_api{};
    LCCONNECTION m_connection = nullptr;
};

TEST_F(CInterface, EveryMemberIsFilledAndAFailureTextLastsUntilTheNext)
{
    // The struct is read below as an array of 38 function pointers, which holds only without other
    // members or padding. Adding a member to the API stops the build here until the counts in this
    // test follow.
    static_assert(sizeof(LC_API_STRUCT) == 38 * sizeof(void (*)()), "38 members and nothing else");
    void (*members[38])();
    // Copying the bytes gives all pointers one common type without naming each member. They are
    // only compared with null and must not be called through this type.
    memcpy(members, &m_api, sizeof(members));
    for (int i = 0; i < 38; ++i)
    {
        // The printed index is the member's position in the struct's declaration, counted from 0.
        EXPECT_NE(nullptr, members[i]) << i;
    }
    // Writing the table again changes nothing.
    LC_API_STRUCT again{};
    LCPopulateAPI(&again);
    // Comparing bytes is enough because the size check above rules out padding with undefined
    // contents.
    EXPECT_EQ(0, memcmp(&again, &m_api, sizeof(again)));

    // Fails because nothing has been connected yet. The text is copied on the next line, before
    // another failure can replace it.
    const ERROR_INFO_STRUCT first = m_api.m_switchToCatalogFunc(m_connection, "db");
    const std::string firstText = FailureOf(first);
    EXPECT_EQ(LCTest::NOT_CONNECTED, firstText);
    const ERROR_INFO_STRUCT second = m_api.m_connectFunc(m_connection, nullptr);
    // A null connection string fails for a different reason, so the text must differ. It is
    // compared with the copy, not with the first record's pointer, whose text is only meant to
    // last until this second failure.
    EXPECT_NE(firstText, FailureOf(second));
}

TEST_F(CInterface, ANullArgumentOrHandleIsAnErrorRecord)
{
    // The outputs start with recognisable values, so the checks after the loop can tell whether a
    // refused call wrote to them.
    const char* text = "unchanged";
    int number = 7;
    TABLE_INFO_STRUCT* list = nullptr;
    SAMPLE_RESULT_STRUCT* sample = nullptr;
    DRIVER_PROPERTY_STRUCT* properties = nullptr;
    SAMPLING_METHOD_STRUCT* methods = nullptr;
    const char** cells = nullptr;
    DRIVER_PROPERTY_STRUCT nullKey{nullptr, "v"};
    DRIVER_PROPERTY_STRUCT nullValue{"k", nullptr};
    // Has a catalog but no table name, which is the one field the table calls below insist on.
    const TABLE_INFO_STRUCT unnamed{nullptr, nullptr, "db", nullptr};
    TABLE_INFO_STRUCT listed{"t", nullptr, nullptr, nullptr};
    // The first node is valid and the second has no name, so the refusal can only come from
    // walking the list past its head. The cast is needed because the link is a pointer to
    // non-const.
    TABLE_INFO_STRUCT unnamedInList{"t", nullptr, nullptr, const_cast<TABLE_INFO_STRUCT*>(&unnamed)};
    const char* columns[] = {nullptr};
    const LCCONNECTION c = m_connection;
    // The JSON of an empty map is a well-formed definition, so the flatten cases that use it fail
    // on their null columns and not on unreadable text.
    const std::string mapText = Tolva::SchemaMap::JSONTools::WriteSMToJSON(Tolva::SchemaMap::SMSchemaMap());
    const char* definition = mapText.c_str();
    // The calls are wrapped in functions so that each runs just before its record is checked. Made
    // all at once, a later failure could replace the text of an earlier one.
    const std::vector<std::pair<const char*, std::function<ERROR_INFO_STRUCT()>>> calls = {
        {"create", [&] { return m_api.m_createConnectionFunc(nullptr); }},
        {"connect", [&] { return m_api.m_connectFunc(c, nullptr); }},
        {"query sql", [&] { return m_api.m_queryFunc(c, nullptr, nullptr); }},
        {"active map", [&] { return m_api.m_getActiveSchemaMapFunc(c, nullptr); }},
        {"set map", [&] { return m_api.m_setActiveSchemaMapFunc(c, nullptr); }},
        {"publish map", [&] { return m_api.m_publishSchemaMapFunc(c, nullptr); }},
        {"connected", [&] { return m_api.m_isCurrentlyConnectedFunc(c, nullptr); }},
        {"pre properties", [&] { return m_api.m_getPreConnectionAdvancedPropertiesFunc(c, nullptr); }},
        {"post properties", [&] { return m_api.m_getPostConnectionAdvancedPropertiesFunc(c, nullptr); }},
        {"table list", [&] { return m_api.m_getTableInfoFunc(c, nullptr, &number); }},
        {"table count", [&] { return m_api.m_getTableInfoFunc(c, &list, nullptr); }},
        {"flatten definition", [&] { return m_api.m_getFlattenedColumnsFunc(c, nullptr, nullptr, 0, 1, "{}", "{}", &text); }},
        {"flatten columns", [&] { return m_api.m_getFlattenedColumnsFunc(c, definition, nullptr, 1, 1, "{}", "{}", &text); }},
        {"flatten column", [&] { return m_api.m_getFlattenedColumnsFunc(c, definition, columns, 1, 1, "{}", "{}", &text); }},
        {"flatten out", [&] { return m_api.m_getFlattenedColumnsFunc(c, "{}", nullptr, 0, 1, "{}", "{}", nullptr); }},
        {"sample all", [&] { return m_api.m_sampleAllFunc(c, 0, 1, 1, nullptr); }},
        {"sample tables", [&] { return m_api.m_sampleTablesFunc(c, &listed, 0, 1, 1, nullptr); }},
        {"sample unnamed", [&] { return m_api.m_sampleTablesFunc(c, &unnamedInList, 0, 1, 1, &sample); }},
        {"upgrade", [&] { return m_api.m_upgradeSMFunc(c, nullptr); }},
        {"upgrade text", [&] { const char* none = nullptr; return m_api.m_upgradeSMFunc(c, &none); }},
        {"additional", [&] { return m_api.m_getAddtionalDriverPropertiesFunc(c, nullptr, &number); }},
        {"driver name", [&] { return m_api.m_getDriverNameFunc(c, nullptr); }},
        {"sm version", [&] { return m_api.m_getDriverSMVersionFunc(c, nullptr); }},
        {"version", [&] { return m_api.m_getDriverVersionFunc(c, nullptr); }},
        {"pre array", [&] { return m_api.m_setPreConnectionAdvancedPropertiesFunc(c, nullptr, 1); }},
        {"pre key", [&] { return m_api.m_setPreConnectionAdvancedPropertiesFunc(c, &nullKey, 1); }},
        {"post value", [&] { return m_api.m_setPostConnectionAdvancedPropertiesFunc(c, &nullValue, 1); }},
        {"table name", [&] { return m_api.m_setTableSpecificPropertiesFunc(c, unnamed, nullptr, 0); }},
        {"terminology", [&] { return m_api.m_getTerminologyForTableFunc(c, nullptr); }},
        {"switch", [&] { return m_api.m_switchToCatalogFunc(c, nullptr); }},
        {"sample count", [&] { return m_api.m_getDefaultSampleCountFunc(c, nullptr); }},
        {"methods", [&] { return m_api.m_getSupportedSamplingMethodsFunc(c, nullptr, &number); }},
        {"method count", [&] { return m_api.m_getSupportedSamplingMethodsFunc(c, &methods, nullptr); }},
        {"special path", [&] { return m_api.m_parseSpecialSMFunc(c, nullptr, &sample); }},
        {"no connection", [&] { return m_api.m_getDriverNameFunc(nullptr, &text); }},
        {"no connection to cancel", [&] { return m_api.m_cancelFunc(nullptr); }},
        {"no result", [&] { return m_api.m_fetchRowFunc(nullptr, &cells, &number); }},
        {"no result to close", [&] { return m_api.m_closeResultFunc(nullptr); }},
    };
    for (const auto& call : calls)
    {
        const std::string message = FailureOf(call.second());
        EXPECT_FALSE(message.empty()) << call.first;
        // The connection was never opened, yet the message must speak of null. Calls such as the
        // query therefore have to check their arguments before they look for a connection.
        EXPECT_NE(std::string::npos, message.find("null")) << call.first << ": " << message;
    }
    // Several refused calls had one good output next to the null one. The table list call, for
    // example, got a null list pointer but a valid count, and that count must still be 7.
    EXPECT_EQ(std::string("unchanged"), text);
    EXPECT_EQ(7, number);
    EXPECT_EQ(nullptr, sample);
    EXPECT_EQ(nullptr, properties);
    // Releasing nothing is no failure.
    ExpectSuccess(m_api.m_releaseConnectionFunc(nullptr));
    // Releasing a null result succeeds, whereas closing or fetching from one was refused in the
    // list above.
    ExpectSuccess(m_api.m_releaseResultFunc(nullptr));
    ExpectSuccess(m_api.m_releaseTableInfoFunc(nullptr));
    ExpectSuccess(m_api.m_releaseSampleResultFunc(nullptr));
}

TEST_F(CInterface, BeforeConnectingTheConstantsAnswerAndTheDriversConnectionIsMissed)
{
    const char* text = nullptr;
    // Starts at a value that no call below should report, so a call that succeeds without writing
    // it is noticed.
    int number = -1;
    LCRESULT result = nullptr;
    TABLE_INFO_STRUCT* list = nullptr;
    SAMPLE_RESULT_STRUCT* sample = nullptr;
    // These calls all run while the list is being built, before the first record is checked. That
    // works here because each is expected to fail with the same text, so it does not matter which
    // failure wrote it last.
    const std::vector<std::pair<const char*, ERROR_INFO_STRUCT>> missed = {
        {"query", m_api.m_queryFunc(m_connection, "SELECT 1", &result)},
        {"active map", m_api.m_getActiveSchemaMapFunc(m_connection, &text)},
        {"tables", m_api.m_getTableInfoFunc(m_connection, &list, &number)},
        {"sample", m_api.m_sampleTablesFunc(m_connection, nullptr, 0, 1, 1, &sample)},
        {"switch", m_api.m_switchToCatalogFunc(m_connection, "db")},
        {"special", m_api.m_parseSpecialSMFunc(m_connection, "x.sdd", &sample)},
    };
    for (const auto& call : missed)
    {
        EXPECT_EQ(LCTest::NOT_CONNECTED, FailureOf(call.second)) << call.first;
    }
    // A refused call must not hand out a handle or a record, as the caller would otherwise have
    // something to release after an error.
    EXPECT_EQ(nullptr, result);
    EXPECT_EQ(nullptr, sample);

    // Disconnecting and cancelling succeed without a connection, so a caller can clean up without
    // tracking whether it ever connected.
    ExpectSuccess(m_api.m_disconnectFunc(m_connection));
    ExpectSuccess(m_api.m_cancelFunc(m_connection));
    ExpectSuccess(m_api.m_isCurrentlyConnectedFunc(m_connection, &number));
    EXPECT_EQ(0, number);
    ExpectSuccess(m_api.m_getDefaultSampleCountFunc(m_connection, &number));
    EXPECT_EQ(100, number);
    ExpectSuccess(m_api.m_getTerminologyForRowFunc(m_connection, &text));
    EXPECT_EQ(std::string("Document"), text);
    ExpectSuccess(m_api.m_getDriverSMVersionFunc(m_connection, &text));
    EXPECT_EQ(std::string("1.1.0"), text);
    // A second text replaces the first in the same storage.
    const char* first = nullptr;
    ExpectSuccess(m_api.m_getTerminologyForTableFunc(m_connection, &first));
    EXPECT_EQ(std::string("Collection"), first);
    ExpectSuccess(m_api.m_getTerminologyForColumnFunc(m_connection, &text));
    // Reads through the older pointer on purpose: asking for the column term has overwritten
    // "Collection" with "Field". A caller that needs both terms must copy the first before asking
    // for the second.
    EXPECT_EQ(std::string("Field"), first);

    SAMPLING_METHOD_STRUCT* methods = nullptr;
    ExpectSuccess(m_api.m_getSupportedSamplingMethodsFunc(m_connection, &methods, &number));
    // Fatal because the entry at index 2 is read next, and a shorter list would be read past its
    // end.
    ASSERT_EQ(3, number);
    EXPECT_EQ(std::string("Random"), methods[2].m_name);
    EXPECT_EQ(2, methods[2].m_code);
    // An arbitrary non-null pointer, made from the address of the count, shows whether the call
    // writes to its list output. With no properties the count goes from 3 to 0 and the pointer
    // stays as it was, so callers must go by the count and not test the pointer for null.
    DRIVER_PROPERTY_STRUCT* properties = reinterpret_cast<DRIVER_PROPERTY_STRUCT*>(&number);
    ExpectSuccess(m_api.m_getAddtionalDriverPropertiesFunc(m_connection, &properties, &number));
    EXPECT_EQ(0, number);
    EXPECT_EQ(reinterpret_cast<DRIVER_PROPERTY_STRUCT*>(&number), properties);

    // Sampling every table does nothing: the JSON of an empty map.
    ExpectSuccess(m_api.m_sampleAllFunc(m_connection, 0, 1, 1, &sample));
    // Fatal because the record's fields are read through this pointer below.
    ASSERT_NE(nullptr, sample);
    EXPECT_EQ(Tolva::SchemaMap::JSONTools::WriteSMToJSON(Tolva::SchemaMap::SMSchemaMap()), sample->m_schemaMap);
    EXPECT_EQ(0, sample->m_numTableErrors);
    // Without errors the array pointer is null, while the overall message is an empty string and
    // not null. A reader of the record has to treat the two differently.
    EXPECT_EQ(nullptr, sample->m_tableErrors);
    EXPECT_EQ(std::string(""), sample->m_errorMessage);
    ExpectSuccess(m_api.m_releaseSampleResultFunc(sample));

    // Properties are kept before a connect too; the first of two equal keys wins.
    DRIVER_PROPERTY_STRUCT twice[] = {{"k", "first"}, {"k", "second"}};
    // The repeated key is accepted and not reported as an error.
    ExpectSuccess(m_api.m_setPreConnectionAdvancedPropertiesFunc(m_connection, twice, 2));
    // A null array is fine with a count of 0; the same array with a count of 1 was refused as a
    // null argument in the earlier test.
    ExpectSuccess(m_api.m_setPostConnectionAdvancedPropertiesFunc(m_connection, nullptr, 0));
    // A negative count is accepted for properties even with a real array. The flatten call
    // differs: it refuses a negative number of columns.
    ExpectSuccess(m_api.m_setTableSpecificPropertiesFunc(m_connection, TABLE_INFO_STRUCT{"t", nullptr, nullptr, nullptr},
                                                         twice, -1));
}

// One element of a JSON array member as its own text.
std::string ElementText(const std::string& in_json, const char* in_member, size_t in_index)
{
    // Nothing is checked here: the text must parse, the member must be an array and the index must
    // lie inside it, because RapidJSON guards these accesses by assertion only.
    rapidjson::Document document;
    document.Parse(in_json.c_str());
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    document[in_member][static_cast<rapidjson::SizeType>(in_index)].Accept(writer);
    return buffer.GetString();
}

TEST_F(CInterface, FlattenedColumnsNeedNoConnectionAndComeBackAsJson)
{
    MDTest::ScratchDatabase database(LCTest::PreferredServer(), "lcflat");
    MD_REQUIRE_SERVER(database);
    // One field holds an array of objects, so sampling gives a parent table and a separate table
    // for the array. The flatten call needs both.
    database.Insert("c", {R"({"_id": 1, "arr": [{"b": 1}, {"b": 2}]})"});
    // The texts the editor sends come from a sampled map.
    ExpectSuccess(m_api.m_connectFunc(m_connection, LCTest::ConnectionString(database).c_str()));
    TABLE_INFO_STRUCT table{"c", nullptr, database.Name().c_str(), nullptr};
    SAMPLE_RESULT_STRUCT* sample = nullptr;
    ExpectSuccess(m_api.m_sampleTablesFunc(m_connection, &table, 0, 1, 10, &sample));
    // Copied before the release on the next line, since the text belongs to the record.
    const std::string map = sample->m_schemaMap;
    ExpectSuccess(m_api.m_releaseSampleResultFunc(sample));
    // Disconnecting before any flattening shows that the call works from the texts it is given and
    // not from the server.
    ExpectSuccess(m_api.m_disconnectFunc(m_connection));

    rapidjson::Document document;
    document.Parse(map.c_str());
    std::string parent;
    std::string array;
    // Catalogs and tables are both arrays of objects whose member name is the id and whose value
    // is the body. Each table is written back to text together with this wrapper, the form in
    // which the flatten call takes its parent and array tables.
    for (const rapidjson::Value& catalog : document["Catalogs"].GetArray())
    {
        for (const auto& body : catalog.GetObject())
        {
            for (const rapidjson::Value& wrapped : body.value["Tables"].GetArray())
            {
                rapidjson::StringBuffer buffer;
                rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
                wrapped.Accept(writer);
                // The id tells the two tables apart: one containing "c_arr" is the array table,
                // and any other is taken as the parent.
                const std::string name = wrapped.MemberBegin()->name.GetString();
                (std::string::npos != name.find("c_arr") ? array : parent) = buffer.GetString();
            }
        }
    }
    // Fatal because an empty text would not parse, and the steps below read its first member
    // unchecked.
    ASSERT_FALSE(array.empty()) << map;
    rapidjson::Document arrayTable;
    arrayTable.Parse(array.c_str());
    // The lambda writes out the table's body without its wrapper, because the helper looks for
    // "Columns" at the top level. Index 2 is the third column of the array table, the one that
    // reads field b, as the source name checked below confirms.
    const std::string column = ElementText(
        [&] {
            rapidjson::StringBuffer buffer;
            rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
            arrayTable.MemberBegin()->value.Accept(writer);
            return std::string(buffer.GetString());
        }(),
        "Columns", 2);
    const char* columns[] = {column.c_str()};
    const char* json = nullptr;
    // The 1 is the number of columns passed and the 2 the number of array positions. One column at
    // two positions gives two results, reading elements 0 and 1 of the array.
    ExpectSuccess(m_api.m_getFlattenedColumnsFunc(m_connection, map.c_str(), columns, 1, 2, parent.c_str(),
                                                  array.c_str(), &json));
    ASSERT_NE(nullptr, json);
    // This is the second position: the source arr.*.b becomes arr.*1.b, with the number placed
    // right after the array step.
    EXPECT_NE(std::string::npos, std::string(json).find("\"sourceName\":\"arr.*1.b\"")) << json;
    EXPECT_NE(std::string::npos, std::string(json).find("\"isUserGenerated\":\"true\"")) << json;

    // The -1 stands in the place of the column count here, not the position count. The message has
    // to name the reason, so that this refusal is not mistaken for one about the texts.
    EXPECT_NE(std::string::npos, FailureOf(m_api.m_getFlattenedColumnsFunc(m_connection, map.c_str(), columns, -1, 2,
                                                                          parent.c_str(), array.c_str(), &json))
                                     .find("negative"));
    // All other arguments are the ones that worked above, so only the definition text can cause
    // this failure.
    EXPECT_FALSE(FailureOf(m_api.m_getFlattenedColumnsFunc(m_connection, "not json", columns, 1, 2, parent.c_str(),
                                                           array.c_str(), &json))
                     .empty());
}

TEST_F(CInterface, ListsAndSampleRecordsBelongToTheCallerAndTheirTextsToTheStorage)
{
    MDTest::ScratchDatabase database(LCTest::PreferredServer(), "lclists");
    MD_REQUIRE_SERVER(database);
    database.Insert("b", {R"({"_id": 1, "x": 1})"});
    database.Insert("a", {R"({"_id": 1, "y": 2})"});
    ExpectSuccess(m_api.m_connectFunc(m_connection, LCTest::ConnectionString(database).c_str()));
    int connected = 0;
    ExpectSuccess(m_api.m_isCurrentlyConnectedFunc(m_connection, &connected));
    EXPECT_EQ(1, connected);

    TABLE_INFO_STRUCT* first = nullptr;
    int count = 0;
    ExpectSuccess(m_api.m_getTableInfoFunc(m_connection, &first, &count));
    // The server may hold other databases, so only names from the scratch database are collected
    // and compared.
    LCTest::Strings own;
    int walked = 0;
    for (const TABLE_INFO_STRUCT* node = first; nullptr != node; node = node->m_next, ++walked)
    {
        // The schema name is null, not empty, so a caller must check it before using it as a
        // string.
        EXPECT_EQ(nullptr, node->m_schemaName);
        ASSERT_NE(nullptr, node->m_catalogName);
        if (database.Name() == node->m_catalogName)
        {
            own.push_back(node->m_tableName);
        }
    }
    // The count covers the whole list, across all databases, and must agree with the number of
    // linked nodes.
    EXPECT_EQ(count, walked);
    // Sorted because this check does not depend on the order in which collections are listed.
    std::sort(own.begin(), own.end());
    EXPECT_EQ((LCTest::Strings{"a", "b"}), own);

    // A second listing leaves the first one's nodes to the caller.
    TABLE_INFO_STRUCT* second = nullptr;
    ExpectSuccess(m_api.m_getTableInfoFunc(m_connection, &second, &count));
    for (TABLE_INFO_STRUCT* list : {first, second})
    {
        while (nullptr != list)
        {
            // The link must be read before the release, because the node is gone afterwards. Each
            // release covers one node, so the caller has to walk the list to free all of it.
            TABLE_INFO_STRUCT* next = list->m_next;
            ExpectSuccess(m_api.m_releaseTableInfoFunc(list));
            list = next;
        }
    }

    // Errors in table order, each with its catalog; a null list samples nothing.
    TABLE_INFO_STRUCT missing2{"zz", nullptr, "other_db_of_lclists", nullptr};
    // The list is declared from its tail, since each node points to the next one. The order passed
    // in is m, a, zz of the scratch database, then zz of the other.
    TABLE_INFO_STRUCT missing1{"zz", nullptr, database.Name().c_str(), &missing2};
    TABLE_INFO_STRUCT present{"a", nullptr, database.Name().c_str(), &missing1};
    // Uses an empty schema name where the other nodes have null; the table is still looked up and
    // reported as not existing.
    TABLE_INFO_STRUCT absent{"m", "", database.Name().c_str(), &present};
    SAMPLE_RESULT_STRUCT* sample = nullptr;
    // Tables that cannot be sampled do not fail the call. It returns success, and the failures are
    // found in the record only.
    ExpectSuccess(m_api.m_sampleTablesFunc(m_connection, &absent, 0, 1, 100, &sample));
    ASSERT_NE(nullptr, sample);
    // Four tables went in and only a exists, which leaves three errors. Fatal because the entries
    // are indexed below.
    ASSERT_EQ(3, sample->m_numTableErrors);
    EXPECT_EQ(std::string("m"), sample->m_tableErrors[0].m_table);
    EXPECT_EQ(std::string("zz"), sample->m_tableErrors[1].m_table);
    EXPECT_EQ(std::string("zz"), sample->m_tableErrors[2].m_table);
    EXPECT_EQ(database.Name(), sample->m_tableErrors[0].m_catalogName);
    // Both entries are named zz, so only the catalog tells them apart. The set leaves open which
    // of the two comes first.
    const std::set<std::string> catalogs{sample->m_tableErrors[1].m_catalogName, sample->m_tableErrors[2].m_catalogName};
    EXPECT_EQ((std::set<std::string>{database.Name(), "other_db_of_lclists"}), catalogs);
    EXPECT_EQ(std::string("Collection does not exist in database."), sample->m_tableErrors[0].m_error);
    EXPECT_EQ(std::string("Some tables failed to be sampled."), sample->m_errorMessage);
    // The table that was sampled is in the map although the others failed, so a partial result
    // remains usable.
    EXPECT_NE(std::string::npos, std::string(sample->m_schemaMap).find("Table-a\""));
    ExpectSuccess(m_api.m_releaseSampleResultFunc(sample));

    ExpectSuccess(m_api.m_sampleTablesFunc(m_connection, nullptr, 0, 1, 100, &sample));
    EXPECT_EQ(0, sample->m_numTableErrors);
    EXPECT_EQ(nullptr, sample->m_tableErrors);
    EXPECT_EQ(std::string(""), sample->m_errorMessage);
    // Table a was in the previous map but must be missing here: a result describes what its own
    // call sampled, not what the connection sampled earlier.
    EXPECT_EQ(std::string::npos, std::string(sample->m_schemaMap).find("Table-a\""));
    ExpectSuccess(m_api.m_releaseSampleResultFunc(sample));

    // Upgrading a map gives this driver's version.
    const char* map = R"({"SchemaMapVersion":"3.0.0","DataSourceSchemaMapVersion":"1.0.0","DataSource":"MongoDB",)"
                      R"("SchemaMapDefinition":{"TableDefinition":{},"ColumnDefinition":{}},"Tables":[]})";
    // The parameter goes both ways: it brings in the old text and, on success, is pointed at the
    // upgraded one.
    const char* upgraded = map;
    ExpectSuccess(m_api.m_upgradeSMFunc(m_connection, &upgraded));
    // Compares addresses, not contents: the new text must be in other storage than the caller's
    // literal.
    ASSERT_NE(map, upgraded);
    EXPECT_NE(std::string::npos, std::string(upgraded).find("\"DataSourceSchemaMapVersion\":\"1.1.0\"")) << upgraded;
    const char* broken = "{";
    EXPECT_FALSE(FailureOf(m_api.m_upgradeSMFunc(m_connection, &broken)).empty());
    // After a failed upgrade the pointer still gives the caller's own text, so the caller can go
    // on using it.
    EXPECT_EQ(std::string("{"), broken);

    ExpectSuccess(m_api.m_disconnectFunc(m_connection));
    // Disconnecting does not invalidate the handle. It can still be passed in, and calls that need
    // the server answer as they did before the first connect.
    EXPECT_EQ(LCTest::NOT_CONNECTED, FailureOf(m_api.m_getTableInfoFunc(m_connection, &first, &count)));
}

TEST_F(CInterface, AQueryComesBackRowByRowWithNullsAsNullPointers)
{
    MDTest::ScratchDatabase database(LCTest::PreferredServer(), "lcquery");
    MD_REQUIRE_SERVER(database);
    // The rows cover plain text, an empty string and a null, and the fourth is there to be left
    // out by the WHERE clause.
    database.Insert("t", {R"({"_id": 1, "s": "one", "n": 1})", R"({"_id": 2, "s": "", "n": 2})",
                          R"({"_id": 3, "s": null, "n": 3})", R"({"_id": 4, "s": "four", "n": 4})"});
    ExpectSuccess(m_api.m_connectFunc(m_connection, LCTest::ConnectionString(database).c_str()));
    TABLE_INFO_STRUCT table{"t", nullptr, database.Name().c_str(), nullptr};
    SAMPLE_RESULT_STRUCT* sample = nullptr;
    ExpectSuccess(m_api.m_sampleTablesFunc(m_connection, &table, 0, 1, 100, &sample));
    // The record is released unread and before the query, so the query must not depend on the
    // caller keeping it.
    ExpectSuccess(m_api.m_releaseSampleResultFunc(sample));

    LCRESULT result = nullptr;
    ExpectSuccess(m_api.m_queryFunc(m_connection, "SELECT n, s FROM t WHERE n < 4", &result));
    ASSERT_NE(nullptr, result);
    std::map<std::string, const char*> seen;
    std::vector<std::string> texts;
    const char** cells = nullptr;
    int count = -1;
    for (int row = 0; row < 3; ++row)
    {
        ExpectSuccess(m_api.m_fetchRowFunc(result, &cells, &count));
        ASSERT_NE(nullptr, cells);
        ASSERT_EQ(2, count);
        // The row is turned into text at once, so nothing relies on the cell pointers after the
        // next fetch. Quotes appear only around real values, which keeps an empty string ('')
        // apart from a null (<null>).
        texts.push_back(std::string(cells[0]) + "=" + (nullptr == cells[1] ? "<null>" : "'" + std::string(cells[1]) + "'"));
    }
    // The query has no ORDER BY, so the order of the rows is not guaranteed.
    std::sort(texts.begin(), texts.end());
    EXPECT_EQ((LCTest::Strings{"1='one'", "2=''", "3=<null>"}), texts);
    ExpectSuccess(m_api.m_fetchRowFunc(result, &cells, &count));
    // The end of the rows is not an error: the fetch succeeds with null cells and a count of 0,
    // which is how a caller's loop knows to stop.
    EXPECT_EQ(nullptr, cells);
    EXPECT_EQ(0, count);
    // Closing ends the reading but keeps the handle, which still has to be released.
    ExpectSuccess(m_api.m_closeResultFunc(result));
    ExpectSuccess(m_api.m_releaseResultFunc(result));

    // The engine's refusal comes back with its SQLSTATE.
    const std::string refused = FailureOf(m_api.m_queryFunc(m_connection, "SELECT n FROM no_such_table", &result));
    EXPECT_EQ(0u, refused.find("[")) << refused;
    // An SQLSTATE has five characters, so with the opening bracket at index 0 they fill 1 to 5 and
    // the closing bracket is at 6.
    EXPECT_EQ(']', refused[6]) << refused;
    ExpectSuccess(m_api.m_disconnectFunc(m_connection));
}

TEST_F(CInterface, AFailedConnectTellsWhyButNeverThePassword)
{
    MDTest::ScratchDatabase database(LCTest::PreferredServer(), "lcsecret");
    MD_REQUIRE_SERVER(database);
    // Unusual enough not to turn up in a message by chance, so finding it means that the password
    // was copied there.
    const std::string secret = "Pw-5ecret-91";
    const std::string server = LCTest::ConnectionString(database);
    // The password is written in different ways: in braces, plain, in braces that are never
    // closed, and given twice. The failures differ too, among them a login with unknown
    // credentials, an unknown mechanism and a port that is not a number, because each may build
    // its message from other parts of the string.
    const std::string refusals[] = {
        server + "authMechanism=SCRAM-SHA-256;UID=someone;PWD={" + secret + "};",
        server + "authMechanism=NoSuchMechanism;UID=someone;PWD=" + secret + ";",
        "DRIVER={DocODBC};Server=127.0.0.1;Port=1;Database=d;UID=u;PWD=" + secret + ";",
        server + "UID=u;PWD={" + secret,
        "DRIVER={DocODBC};Server=127.0.0.1;Port=notaport;PWD=" + secret + ";PWD=" + secret + ";",
    };
    for (const std::string& text : refusals)
    {
        // The loop variable refers to the array element itself, so subtracting the array's start
        // gives its index for the trace.
        SCOPED_TRACE(&text - refusals);
        const std::string message = FailureOf(m_api.m_connectFunc(m_connection, text.c_str()));
        EXPECT_EQ(0u, message.find("[")) << message;
        EXPECT_EQ(std::string::npos, message.find(secret)) << message;
        // Starts at 1, so the 0 expected below must have been written by the call. The same handle
        // is used for every attempt, so a failed connect must leave it able to try again.
        int connected = 1;
        ExpectSuccess(m_api.m_isCurrentlyConnectedFunc(m_connection, &connected));
        EXPECT_EQ(0, connected);
    }
}

} // namespace
