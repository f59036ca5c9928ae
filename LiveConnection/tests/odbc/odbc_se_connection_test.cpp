// The ODBC-backed schema-editor connection over the ODBC layer's test
// store: the order of its hooks, the texts of ODBC failures, queries that
// count instead of returning rows, values read in pieces, and results that
// outlive their statement.
#include "LiveConnection/AbstractODBCSEConnection.h"
#include "LiveConnection/ISEQueryResult.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

using namespace Tolva::LiveConnection;

namespace {

// The SERVER part is what makes the store accept the connect; a test below leaves it out to get a
// refusal.
const char* const STORE = "DRIVER={ODBC Test Store};SERVER=s";

// The base with the data store's part left out and its hooks recorded.
class StoreSEConnection : public AbstractODBCSEConnection
{
public:
    // Hook names in the order they were called. It is public so that a test can compare the list
    // and clear it between two phases.
    std::vector<std::string> m_hooks;

    void OnCreateODBCEnvironment() override { m_hooks.push_back("environment"); }
    void OnCreateODBCConnection() override { m_hooks.push_back("connection"); }
    void OnCreateODBCStatement() override { m_hooks.push_back("statement"); }
    void OnConnectionEstablished() override { m_hooks.push_back("established"); }
    void OnODBCVersionSet() override { m_hooks.push_back("version"); }

    // From here on the overrides only make the class concrete. Each one throws, so an unexpected
    // call ends the test with a failure instead of going on with an invented value.
    Tolva::SchemaMap::SMSchemaMap* GetActiveSchemaMap() override { return Unused<Tolva::SchemaMap::SMSchemaMap*>(); }
    void SetActiveSchemaMap(const Tolva::SchemaMap::SMSchemaMap&) override { Unused<void>(); }
    void PublishSchemaMap(const Tolva::SchemaMap::SMSchemaMap&) override { Unused<void>(); }
    std::string GetDriverSMVersion() override { return Unused<std::string>(); }
    void Cancel() override { Unused<void>(); }
    std::string GetPreConnectionAdvancedProperties() override { return Unused<std::string>(); }
    std::string GetPostConnectionAdvancedProperties() override { return Unused<std::string>(); }
    void GetTableInfo(std::vector<TableInfo>&) override { Unused<void>(); }
    void SetPreConnectionAdvancedProperties(const SEPropertyMap&) override { Unused<void>(); }
    void SetPostConnectionAdvancedProperties(const SEPropertyMap&) override { Unused<void>(); }
    void SetTableSpecificProperties(const TableInfo&, const SEPropertyMap&) override { Unused<void>(); }
    void Sample(SampleResult&, int, int, int) override { Unused<void>(); }
    void Sample(SampleResult&, const std::vector<TableInfo>&, int, int, int) override { Unused<void>(); }
    void UpgradeSM(Tolva::SchemaMap::SMSchemaMap**) override { Unused<void>(); }
    std::string GetFlattenedColumns(const std::vector<Tolva::SchemaMap::SMColumn>&, int,
                                    const Tolva::SchemaMap::SMTable&, const Tolva::SchemaMap::SMTable&) override
    {
        return Unused<std::string>();
    }
    std::string GetTerminologyForTable() override { return Unused<std::string>(); }
    std::string GetTerminologyForRow() override { return Unused<std::string>(); }
    std::string GetTerminologyForCatalog() override { return Unused<std::string>(); }
    std::string GetTerminologyForSchema() override { return Unused<std::string>(); }
    std::string GetTerminologyForColumn() override { return Unused<std::string>(); }
    int GetDefaultSampleCount() override { return Unused<int>(); }
    const std::vector<SamplingMethod>& GetSupportedSamplingMethods() override
    {
        return Unused<const std::vector<SamplingMethod>&>();
    }
    const SEPropertyMap& GetAdditionalDriverProperties() override { return Unused<const SEPropertyMap&>(); }
    std::string GetDriverName() override { return Unused<std::string>(); }
    std::string GetDriverVersion() override { return Unused<std::string>(); }

private:
    // One template serves pointers, values, references and void alike, because it throws before it
    // would have to produce a T.
    template <typename T>
    T Unused()
    {
        throw std::logic_error("not part of these tests");
    }
};

// What in_action throws as a standard exception; empty when nothing.
template <typename F>
std::string FailureOf(F in_action)
{
    // An exception that does not derive from std::exception passes through and fails the calling
    // test.
    try
    {
        in_action();
    }
    catch (const std::exception& e)
    {
        return e.what();
    }
    return std::string();
}

// The caller owns what Query returns; the smart pointer releases it at once, as only the call
// itself matters here.
void RunQuery(AbstractODBCSEConnection& io_connection, const std::string& in_sql)
{
    std::unique_ptr<ISEQueryResult> result(io_connection.Query(in_sql));
}

// Without a row the expectation fails but the test goes on, so callers check the size before they
// index into the cells.
std::vector<Cell> FirstRow(ISEQueryResult& io_result)
{
    std::vector<Cell> row;
    EXPECT_TRUE(io_result.FetchRow(row));
    return row;
}

TEST(AbstractODBCSEConnection, HooksRunOncePerObjectOrPerConnectAsTheirStepsDo)
{
    StoreSEConnection connection;
    connection.Connect(STORE);
    EXPECT_TRUE(connection.IsCurrentlyConnected());
    RunQuery(connection, "SELECT a");
    RunQuery(connection, "SELECT a");
    // Two queries give one "statement" entry: the statement is made by the first query and used
    // again by the second.
    EXPECT_EQ((std::vector<std::string>{"environment", "version", "connection", "established", "statement"}),
              connection.m_hooks);

    // Connecting again keeps the environment; a new statement comes with
    // the new connection.
    connection.Disconnect();
    EXPECT_FALSE(connection.IsCurrentlyConnected());
    // Clears only the record. The environment inside the connection stays, which is why
    // "environment" and "version" are missing from the list below.
    connection.m_hooks.clear();
    connection.Connect(STORE);
    RunQuery(connection, "SELECT a");
    EXPECT_EQ((std::vector<std::string>{"connection", "established", "statement"}), connection.m_hooks);
}

TEST(AbstractODBCSEConnection, FailuresCarryTheFirstDiagnosticOrSayNoneCouldBeRead)
{
    StoreSEConnection connection;
    // Nothing to ask before a connect.
    EXPECT_EQ("Unknown ODBC error.", FailureOf([&] { connection.Query("SELECT a"); }));
    EXPECT_EQ("Unknown ODBC error.", FailureOf([&] { connection.SwitchToCatalog("c"); }));

    const std::string refused = FailureOf([&] { connection.Connect("DRIVER={ODBC Test Store}"); });
    // Position 0 means that the text starts with the SQLSTATE. The prefix "[08001]: " is nine
    // characters long, so a size above 9 shows that a message follows it.
    EXPECT_EQ(0u, refused.find("[08001]: ")) << refused;
    EXPECT_GT(refused.size(), 9u);
    EXPECT_FALSE(connection.IsCurrentlyConnected());

    // A failed connect leaves no handle behind that a later one trips on.
    connection.Connect(STORE);
    EXPECT_TRUE(connection.IsCurrentlyConnected());
    const std::string syntax = FailureOf([&] { connection.Query("SELECT FAIL"); });
    EXPECT_EQ(0u, syntax.find("[42000]: ")) << syntax;
    connection.Disconnect();
    // Disconnecting takes away the handle that a diagnostic could be read from, so the text is
    // again the one from before the first connect.
    EXPECT_EQ("Unknown ODBC error.", FailureOf([&] { connection.Query("SELECT a"); }));
}

TEST(AbstractODBCSEConnection, AStatementThatTouchesNoRowsSucceedsWithoutColumns)
{
    StoreSEConnection connection;
    connection.Connect(STORE);
    // ODBC answers an update that touches no rows with SQL_NO_DATA, which is not one of its
    // success codes. Query must not take that for a failure; "UPDATE 3" is the ordinary case
    // beside it.
    for (const char* text : {"UPDATE 0", "UPDATE 3"})
    {
        SCOPED_TRACE(text);
        std::unique_ptr<ISEQueryResult> result;
        EXPECT_EQ("", FailureOf([&] { result.reset(connection.Query(text)); }));
        ASSERT_NE(nullptr, result);
        // The cast relies on the base class's Query returning an ODBCSEQueryResult; the column
        // count is read from that type.
        EXPECT_EQ(0, static_cast<ODBCSEQueryResult&>(*result).GetColumnCount());
    }
    // The connection goes on with the next statement.
    std::unique_ptr<ISEQueryResult> rows(connection.Query("SELECT a ROWS 2"));
    std::vector<Cell> row;
    EXPECT_TRUE(rows->FetchRow(row));
    EXPECT_TRUE(rows->FetchRow(row));
    // The end of the rows is a plain false, not an exception.
    EXPECT_FALSE(rows->FetchRow(row));
}

TEST(AbstractODBCSEConnection, ValuesArriveWholeWhateverTheirLengthWithNullsApart)
{
    StoreSEConnection connection;
    connection.Connect(STORE);
    // Two-byte characters, so that pieces end inside characters too.
    std::string accents;
    // 1500 characters of two bytes each make 3000 bytes of UTF-8. A piece that ends between the
    // two bytes has to be joined again without loss.
    for (int i = 0; i < 1500; ++i)
    {
        accents += "\xC3\xA9";
    }
    const std::string plain(2500, 'x');
    // The last three columns set a NULL, an empty value and a short one side by side.
    std::unique_ptr<ISEQueryResult> result(
        connection.Query("SELECT long=" + plain + ", wide=" + accents + ", none=NULL, empty=, short=abc"));
    const std::vector<Cell> row = FirstRow(*result);
    ASSERT_EQ(5u, row.size());
    EXPECT_EQ(plain, row[0].m_text);
    EXPECT_EQ(accents, row[1].m_text);
    // The NULL and the empty cell both have empty text; only the flag tells them apart.
    EXPECT_TRUE(row[2].m_isNull);
    EXPECT_EQ("", row[2].m_text);
    EXPECT_FALSE(row[3].m_isNull);
    EXPECT_EQ("", row[3].m_text);
    EXPECT_EQ("abc", row[4].m_text);
    EXPECT_FALSE(row[4].m_isNull);

    // The row is resized to the next result's columns.
    std::vector<Cell> reused = row;
    // The new query runs before reset deletes the old result, since arguments are evaluated first.
    // Releasing the old result must therefore leave the rows of the new one readable.
    result.reset(connection.Query("SELECT one=1"));
    ASSERT_TRUE(result->FetchRow(reused));
    ASSERT_EQ(1u, reused.size());
    EXPECT_EQ("1", reused[0].m_text);
}

TEST(AbstractODBCSEConnection, AResultWhoseStatementWentFailsInsteadOfReadingIt)
{
    // Both are declared outside the block so that they outlive the connection made inside it.
    std::unique_ptr<ISEQueryResult> first;
    std::unique_ptr<ISEQueryResult> orphan;
    {
        StoreSEConnection connection;
        connection.Connect(STORE);
        // Three rows, so the first result still has two of its own to give when the next query
        // takes over the statement. The value "2" read below is thus not caused by it having run
        // out.
        first.reset(connection.Query("SELECT first=1 ROWS 3"));
        std::vector<Cell> row;
        ASSERT_TRUE(first->FetchRow(row));
        // The next query reuses the statement: the first result now reads it.
        std::unique_ptr<ISEQueryResult> second(connection.Query("SELECT second=2"));
        ASSERT_TRUE(first->FetchRow(row));
        EXPECT_EQ("2", row[0].m_text);

        orphan.reset(connection.Query("SELECT third=3"));
        connection.Disconnect();
        // The result has to notice that its statement is gone and fail with the usual text, not
        // use the freed handle.
        EXPECT_EQ("Unknown ODBC error.", FailureOf([&] { orphan->FetchRow(row); }));
        connection.Connect(STORE);
        // This time no Disconnect follows: the connection is destroyed while connected, the second
        // way for a result to lose its statement.
        orphan.reset(connection.Query("SELECT fourth=4"));
    }
    // Released after its connection, the result touches no freed handle.
    std::vector<Cell> row;
    EXPECT_EQ("Unknown ODBC error.", FailureOf([&] { orphan->FetchRow(row); }));
    // Close must not throw either when the statement is gone; an exception here would fail the
    // test.
    orphan->Close();
}

} // namespace
