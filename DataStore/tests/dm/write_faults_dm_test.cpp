// Parameter arrays and INSERT ... SELECT whose writes fail part way, through
// unixODBC with the real driver and a proxy in front of the java test
// server: each set's status says what happened to its row. A bulk write
// that got no answer (the proxy drops its connection, dies, or loses the
// server's answer) leaves the fate of every set it carried untold
// (SQL_PARAM_DIAG_UNAVAILABLE: its rows may have been written), fails the
// statement and says how many rows were written before it; the sets of
// later bulks stay unused. A row the server refuses
// (a duplicate _id) fails its own set only, and the row counts are what the
// server took. A set the engine fails after some of its rows were written
// says how many.
#include "md_dm_support.h"

#include "DataStore/tests/md_stall_proxy.h"

#include <gtest/gtest.h>
#include <mongoc/mongoc.h>
#include <sql.h>
#include <sqlext.h>

#include <map>
#include <string>
#include <vector>

namespace {

using MDDMTest::DiagRecords;
using MDDMTest::Text;

const SQLULEN WF_SETS = 1000;
const int WF_BATCH = 100;

// The documents of a collection of the scratch database, read directly.
int64_t CountOf(MDTest::ScratchDatabase& in_database, const std::string& in_collection)
{
    mongoc_collection_t* collection =
        mongoc_client_get_collection(in_database.RawClient(), in_database.Name().c_str(), in_collection.c_str());
    bson_t filter = BSON_INITIALIZER;
    const int64_t count = mongoc_collection_count_documents(collection, &filter, nullptr, nullptr, nullptr, nullptr);
    bson_destroy(&filter);
    mongoc_collection_destroy(collection);
    return count;
}

// A connection through the proxy, writing DML in bulks of WF_BATCH rows.
class ProxiedStatement
{
public:
    ProxiedStatement(const MDTest::StallProxy& in_proxy, const std::string& in_database)
    {
        const std::string text = "DRIVER={DocODBC};Server=127.0.0.1;Port=" + std::to_string(in_proxy.Port()) +
                                 ";Database=" + in_database + ";DmlBatchSize=" + std::to_string(WF_BATCH) + ";";
        m_connected = SQL_SUCCEEDED(m_connection.Connect(text));
        EXPECT_TRUE(m_connected) << m_connection.Diagnostics();
        if (m_connected)
        {
            EXPECT_EQ(SQL_SUCCESS, SQLAllocHandle(SQL_HANDLE_STMT, m_connection.Handle(), &m_stmt));
        }
    }
    ~ProxiedStatement()
    {
        if (SQL_NULL_HSTMT != m_stmt)
        {
            SQLFreeHandle(SQL_HANDLE_STMT, m_stmt);
        }
    }

    bool IsConnected() const { return m_connected; }
    SQLHSTMT Handle() const { return m_stmt; }

private:
    MDDMTest::Connection m_connection;
    SQLHSTMT m_stmt = SQL_NULL_HSTMT;
    bool m_connected = false;
};

// One INSERT of WF_SETS parameter sets: what came back.
struct ArrayRun
{
    SQLRETURN m_code;
    std::vector<SQLUSMALLINT> m_statuses;
    SQLULEN m_processed;
    // The row counts of every set's result summed (the driver gives one
    // count per set, SQL_PARC_BATCH), and how many results there were.
    SQLLEN m_rowCount;
    size_t m_results;
    std::vector<MDDMTest::DiagRecord> m_records;
};

// INSERT INTO wf (_id, a, s) VALUES (?, ?, 'p') with the ids given, a = id.
ArrayRun InsertArray(SQLHSTMT in_stmt, const std::vector<SQLINTEGER>& in_ids)
{
    ArrayRun run{SQL_ERROR, std::vector<SQLUSMALLINT>(in_ids.size(), 0xFFFF), 0, 0, 0, {}};
    std::vector<SQLINTEGER> values(in_ids);
    EXPECT_EQ(SQL_SUCCESS, SQLSetStmtAttr(in_stmt, SQL_ATTR_PARAMSET_SIZE,
                                          reinterpret_cast<SQLPOINTER>(static_cast<SQLULEN>(in_ids.size())), 0));
    EXPECT_EQ(SQL_SUCCESS, SQLSetStmtAttr(in_stmt, SQL_ATTR_PARAM_STATUS_PTR, run.m_statuses.data(), 0));
    EXPECT_EQ(SQL_SUCCESS, SQLSetStmtAttr(in_stmt, SQL_ATTR_PARAMS_PROCESSED_PTR, &run.m_processed, 0));
    EXPECT_EQ(SQL_SUCCESS, SQLBindParameter(in_stmt, 1, SQL_PARAM_INPUT, SQL_C_SLONG, SQL_INTEGER, 0, 0,
                                            const_cast<SQLINTEGER*>(in_ids.data()), 0, nullptr));
    EXPECT_EQ(SQL_SUCCESS, SQLBindParameter(in_stmt, 2, SQL_PARAM_INPUT, SQL_C_SLONG, SQL_INTEGER, 0, 0,
                                            values.data(), 0, nullptr));
    run.m_code = SQLExecDirect(in_stmt, Text("INSERT INTO wf (_id, a, s) VALUES (?, ?, 'p')"), SQL_NTS);
    run.m_records = DiagRecords(SQL_HANDLE_STMT, in_stmt);
    if (SQL_SUCCEEDED(run.m_code))
    {
        SQLRETURN rc = SQL_SUCCESS;
        do
        {
            SQLLEN count = 0;
            EXPECT_EQ(SQL_SUCCESS, SQLRowCount(in_stmt, &count));
            run.m_rowCount += count;
            ++run.m_results;
        } while (SQL_SUCCEEDED(rc = SQLMoreResults(in_stmt)));
        EXPECT_EQ(SQL_NO_DATA, rc);
    }
    return run;
}

// The statuses as runs "first-last:status".
std::string StatusRuns(const std::vector<SQLUSMALLINT>& in_statuses)
{
    static const std::map<SQLUSMALLINT, const char*> names = {{SQL_PARAM_SUCCESS, "SUCCESS"},
                                                              {SQL_PARAM_SUCCESS_WITH_INFO, "INFO"},
                                                              {SQL_PARAM_ERROR, "ERROR"},
                                                              {SQL_PARAM_UNUSED, "UNUSED"},
                                                              {SQL_PARAM_DIAG_UNAVAILABLE, "UNAVAILABLE"}};
    std::string text;
    size_t start = 0;
    for (size_t i = 1; i <= in_statuses.size(); ++i)
    {
        if ((i < in_statuses.size()) && (in_statuses[i] == in_statuses[start]))
        {
            continue;
        }
        const auto name = names.find(in_statuses[start]);
        text += (text.empty() ? "" : " ") + std::to_string(start + 1) + "-" + std::to_string(i) + ":" +
                ((names.end() == name) ? "?" : name->second);
        start = i;
    }
    return text;
}

bool HasRecordWith(const std::vector<MDDMTest::DiagRecord>& in_records, const std::string& in_state,
                   const std::string& in_text)
{
    for (const MDDMTest::DiagRecord& record : in_records)
    {
        if ((in_state == record.m_state) && (std::string::npos != record.m_message.find(in_text)))
        {
            return true;
        }
    }
    return false;
}

std::string RecordsText(const std::vector<MDDMTest::DiagRecord>& in_records)
{
    std::string text;
    for (const MDDMTest::DiagRecord& record : in_records)
    {
        text += record.m_state + " " + record.m_message + "\n";
    }
    return text;
}

class WriteFaultsThroughTheDriverManager : public ::testing::Test
{
protected:
    void SetUp() override
    {
        DOCODBC_REQUIRE_SERVER(!MDDMTest::Env("MD_DM_JAVA").empty(), "no test servers: run through with_servers.sh");
    }
};

std::vector<SQLINTEGER> IdsFrom(SQLINTEGER in_first, SQLULEN in_count)
{
    std::vector<SQLINTEGER> ids;
    for (SQLULEN i = 0; i < in_count; ++i)
    {
        ids.push_back(in_first + static_cast<SQLINTEGER>(i));
    }
    return ids;
}

// The driver cannot tell a bulk the server never got from one whose answer
// was lost: the sets of either may have been written, and say so.
TEST_F(WriteFaultsThroughTheDriverManager, ABulkWithoutAnAnswerLeavesItsSetsUntoldAndStopsTheStatement)
{
    const struct
    {
        const char* m_name;
        MDTest::ProxyAction m_action;
        // The rows the server holds at the end, the seed's among them.
        int64_t m_stored;
    } cases[] = {
        {"the connection dropped at the fourth bulk", MDTest::PROXY_DROP, 1 + 300},
        {"the server gone at the fourth bulk", MDTest::PROXY_CLOSE, 1 + 300},
        {"the fourth bulk written, its answer lost", MDTest::PROXY_LOSE_REPLY, 1 + 400},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.m_name);
        MDTest::ScratchDatabase database(MDTest::JAVA_SERVER, "wfault");
        ASSERT_TRUE(database.IsAvailable());
        database.Insert("wf", {R"({"_id": 0, "a": 0, "s": "seed"})"});
        MDTest::ProxyRule rule;
        rule.m_action = c.m_action;
        rule.m_command = "insert";
        rule.m_nth = 4;
        const MDTest::StallProxy proxy(MDDMTest::Env("MD_DM_JAVA"), rule);
        ASSERT_TRUE(proxy.IsRunning());
        ProxiedStatement statement(proxy, database.Name());
        ASSERT_TRUE(statement.IsConnected());
        const ArrayRun run = InsertArray(statement.Handle(), IdsFrom(1, WF_SETS));
        // Three bulks taken, the fourth unanswered, no fifth sent.
        EXPECT_EQ("1-300:SUCCESS 301-400:UNAVAILABLE 401-1000:UNUSED", StatusRuns(run.m_statuses));
        EXPECT_EQ(c.m_stored, CountOf(database, "wf"));
        // The statement failed (nothing could go on after the lost link);
        // it says so, and how far it got.
        EXPECT_EQ(SQL_ERROR, run.m_code) << RecordsText(run.m_records);
        EXPECT_EQ(400u, run.m_processed);
        EXPECT_TRUE(HasRecordWith(run.m_records, "08S01", "")) << RecordsText(run.m_records);
        EXPECT_TRUE(HasRecordWith(run.m_records, "01000",
                                  "A bulk write of 100 rows got no answer from the server: its rows may have been "
                                  "written. 300 rows of the statement had been written before it."))
            << RecordsText(run.m_records);
    }
}

TEST_F(WriteFaultsThroughTheDriverManager, ARowTheServerRefusesFailsItsOwnSetOnly)
{
    MDTest::ScratchDatabase database(MDTest::JAVA_SERVER, "wfault");
    ASSERT_TRUE(database.IsAvailable());
    database.Insert("wf", {R"({"_id": 0, "a": 0, "s": "seed"})"});
    const MDTest::StallProxy proxy(MDDMTest::Env("MD_DM_JAVA"));
    ASSERT_TRUE(proxy.IsRunning());
    ProxiedStatement statement(proxy, database.Name());
    ASSERT_TRUE(statement.IsConnected());
    std::vector<SQLINTEGER> ids = IdsFrom(1, WF_SETS);
    // Two sets repeat the seed's _id: in the second bulk and in the last.
    ids[149] = 0;
    ids[999] = 0;
    const ArrayRun run = InsertArray(statement.Handle(), ids);
    EXPECT_EQ("1-149:SUCCESS 150-150:ERROR 151-999:SUCCESS 1000-1000:ERROR", StatusRuns(run.m_statuses));
    EXPECT_EQ(1 + 998, CountOf(database, "wf"));
    EXPECT_EQ(SQL_SUCCESS_WITH_INFO, run.m_code) << RecordsText(run.m_records);
    EXPECT_EQ(998, run.m_rowCount);
    EXPECT_EQ(998u, run.m_results);
    EXPECT_EQ(WF_SETS, run.m_processed);
    EXPECT_TRUE(HasRecordWith(run.m_records, "HY000", "The server refused the row")) << RecordsText(run.m_records);
}

TEST_F(WriteFaultsThroughTheDriverManager, AnInsertFromAQueryThatFailsPartWaySaysHowManyRowsItWrote)
{
    MDTest::ScratchDatabase database(MDTest::JAVA_SERVER, "wfault");
    ASSERT_TRUE(database.IsAvailable());
    database.Insert("wf", {R"({"_id": 0, "a": 0, "s": "seed"})"});
    std::vector<std::string> source;
    for (int i = 1; i <= 1000; ++i)
    {
        // The 550th row holds a text no integer can be made of.
        const std::string t = (550 == i) ? "x" : std::to_string(i);
        source.push_back("{\"_id\": " + std::to_string(i) + ", \"t\": \"" + t + "\", \"s\": \"q\"}");
    }
    database.Insert("src", source);
    const MDTest::StallProxy proxy(MDDMTest::Env("MD_DM_JAVA"));
    ASSERT_TRUE(proxy.IsRunning());
    ProxiedStatement statement(proxy, database.Name());
    ASSERT_TRUE(statement.IsConnected());
    const SQLRETURN rc = SQLExecDirect(
        statement.Handle(), Text("INSERT INTO wf (_id, a, s) SELECT _id, CAST(t AS INTEGER), s FROM src"), SQL_NTS);
    const std::vector<MDDMTest::DiagRecord> records = DiagRecords(SQL_HANDLE_STMT, statement.Handle());
    EXPECT_EQ(SQL_ERROR, rc) << RecordsText(records);
    EXPECT_EQ(1 + 549, CountOf(database, "wf"));
    EXPECT_TRUE(HasRecordWith(records, "01000", "549 rows of this parameter set were written"))
        << RecordsText(records);
}

} // namespace
