// INSERT, UPDATE, DELETE and the schema statements from their SQL text
// through the parser, builder, optimiser, materializer and result factories
// over the writable store: what each writes, the counts it reports per
// parameter set, and the errors of the sets that fail.
#include "dml_support.h"

#include "DSI/DSIConnPropertyKey.h"
#include "DSI/DSIPropertyUtilities.h"

#include <algorithm>

using namespace MaterializerTest;

namespace {

// A store whose connection allows CREATE TABLE (and CREATE TABLE ... AS),
// CREATE and DROP INDEX and DROP TABLE, holding t (a INTEGER, b VARCHAR of
// at most 8) with a = 1, 2, 3 and b 'old'.
struct WriteStore
{
    WriteStore()
    {
        DSIPropertyUtilities::SetReadOnly(store.m_objects.m_connection.Get(), false);
        store.SetConnectionProperty(DSI_CONN_CREATE_TABLE, 0x1 | 0x1000);
        store.SetConnectionProperty(DSI_CONN_DDL_INDEX, 0x1 | 0x2);
        store.SetConnectionProperty(DSI_CONN_DROP_TABLE, 0x1);
        StoreColumn a{"a", SQL_INTEGER, 0, TestCell::Int(-1)};
        StoreColumn b{"b", SQL_VARCHAR, 8, TestCell::Text("dflt")};
        t = store.AddTable("t", {a, b}, {RowOf({"1", "'old'"}), RowOf({"2", "'old'"}), RowOf({"3", "'old'"})});
    }

    // Prepared and run once with the sources; the counts of its results.
    std::vector<std::string> Run(const std::string& in_sql, size_t in_sets = 1,
                                 const std::vector<TestSource*>& in_sources = {})
    {
        DmlStatement statement(store, in_sql);
        statement.Execute(in_sets, in_sources);
        m_statuses = statement.Statuses();
        return statement.RowCounts();
    }

    DmlStore store;
    std::shared_ptr<StoreTable> t;
    std::vector<DSIParamSetStatus> m_statuses;
};

TEST(SqlWriteTest, EachStatementWritesTheStoreAndCountsTheRowsItChanged)
{
    const struct
    {
        const char* m_sql;
        std::vector<std::string> m_counts;
        Rows m_rows;
    } steps[] = {
        {"INSERT INTO t VALUES (6, 'six'), (7, 'seven')",
         {"1:2"},
         {{"1", "old"}, {"2", "old"}, {"3", "old"}, {"6", "six"}, {"7", "seven"}}},
        // The column not named gets its default.
        {"INSERT INTO t (b) VALUES ('x')",
         {"1:1"},
         {{"1", "old"}, {"2", "old"}, {"3", "old"}, {"6", "six"}, {"7", "seven"}, {"-1", "x"}}},
        {"UPDATE t SET b = 'big' WHERE a > 5",
         {"1:2"},
         {{"1", "old"}, {"2", "old"}, {"3", "old"}, {"6", "big"}, {"7", "big"}, {"-1", "x"}}},
        {"UPDATE t SET b = 'none' WHERE a = 99",
         {"1:0"},
         {{"1", "old"}, {"2", "old"}, {"3", "old"}, {"6", "big"}, {"7", "big"}, {"-1", "x"}}},
        {"DELETE FROM t WHERE a < 2", {"1:2"}, {{"2", "old"}, {"3", "old"}, {"6", "big"}, {"7", "big"}}},
        {"INSERT INTO t SELECT a, b FROM s WHERE a = 3",
         {"1:1"},
         {{"2", "old"}, {"3", "old"}, {"6", "big"}, {"7", "big"}, {"3", "copy"}}},
        // DEFAULT writes the column's default, NULL a null.
        {"INSERT INTO t VALUES (DEFAULT, NULL)",
         {"1:1"},
         {{"2", "old"}, {"3", "old"}, {"6", "big"}, {"7", "big"}, {"3", "copy"}, {"-1", "<NULL>"}}},
        {"DELETE FROM t", {"1:6"}, {}},
    };
    WriteStore w;
    StoreColumn a{"a", SQL_INTEGER, 0, TestCell::Int(-1)};
    StoreColumn b{"b", SQL_VARCHAR, 8, TestCell::Text("dflt")};
    w.store.AddTable("s", {a, b}, {RowOf({"3", "'copy'"}), RowOf({"4", "'copy'"})});
    for (const auto& step : steps)
    {
        SCOPED_TRACE(step.m_sql);
        EXPECT_EQ(step.m_counts, w.Run(step.m_sql));
        EXPECT_EQ("", LastErrorState(w.store.m_warnings));
        EXPECT_EQ(step.m_rows, w.t->Text());
    }
    // A query over the target itself reads it whole before the first row
    // is written (the store's cursor would meet the rows added): each row
    // is copied once.
    const struct
    {
        const char* m_sql;
        std::vector<std::string> m_counts;
        Rows m_rows;
    } selfCopies[] = {
        {"INSERT INTO t SELECT a, b FROM t", {"1:0"}, {}},
        {"INSERT INTO t VALUES (1, 'one'), (2, 'two')", {"1:2"}, {{"1", "one"}, {"2", "two"}}},
        {"INSERT INTO t SELECT a + 10, b FROM t",
         {"1:2"},
         {{"1", "one"}, {"2", "two"}, {"11", "one"}, {"12", "two"}}},
        {"INSERT INTO t (b, a) SELECT 'again', a + 100 FROM t WHERE a > 1",
         {"1:3"},
         {{"1", "one"}, {"2", "two"}, {"11", "one"}, {"12", "two"}, {"102", "again"}, {"111", "again"}, {"112", "again"}}},
    };
    for (const auto& step : selfCopies)
    {
        SCOPED_TRACE(step.m_sql);
        EXPECT_EQ(step.m_counts, w.Run(step.m_sql));
        EXPECT_EQ("", LastErrorState(w.store.m_warnings));
        EXPECT_EQ(step.m_rows, w.t->Text());
    }
}

// The fault mended, from the text: every right-hand side is computed on the
// row as it was before any of its columns is written.
TEST(SqlWriteTest, ASwapOfTwoColumnsComputesBothValuesOnTheOldRow)
{
    WriteStore w;
    StoreColumn a{"a", SQL_INTEGER, 0, TestCell::Null()};
    StoreColumn b{"b", SQL_INTEGER, 0, TestCell::Null()};
    std::shared_ptr<StoreTable> u = w.store.AddTable("u", {a, b}, {RowOf({"1", "10"}), RowOf({"2", "20"})});
    EXPECT_EQ((std::vector<std::string>{"1:2"}), w.Run("UPDATE u SET a = b, b = a"));
    EXPECT_EQ((Rows{{"10", "1"}, {"20", "2"}}), u->Text());
}

// A query whose columns differ from the target's in length or type is
// converted to the target types as VALUES are: each row written, or the
// statement failing with the conversion's own state.
TEST(SqlWriteTest, InsertSelectConvertsItsRowsToTheTargetTypes)
{
    struct Case
    {
        const char* m_sql;
        const char* m_state;
        Rows m_added;
    };
    const Case cases[] = {
        {"INSERT INTO t SELECT k, v FROM w WHERE k < 3", "", {{"1", "one"}, {"2", "two"}}},
        {"INSERT INTO t SELECT k * 10 + 1, v || '!' FROM w WHERE k = 1", "", {{"11", "one!"}}},
        {"INSERT INTO t (b, a) SELECT v, d FROM w WHERE k = 2", "", {{"2", "two"}}},
        {"INSERT INTO t SELECT NULL, v FROM w WHERE k = 1", "", {{"<NULL>", "one"}}},
        {"INSERT INTO t SELECT k, CAST(NULL AS VARCHAR(20)) FROM w WHERE k = 1", "", {{"1", "<NULL>"}}},
        {"INSERT INTO t SELECT k, v FROM w WHERE k = 1 UNION ALL SELECT 7, 'seven' FROM w WHERE k = 2", "",
         {{"1", "one"}, {"7", "seven"}}},
        {"INSERT INTO t SELECT MAX(k), MIN(v) FROM w", "", {{"3", "one"}}},
        // Longer than b's eight characters.
        {"INSERT INTO t SELECT k, v FROM w WHERE k = 3", "22001", {}},
        {"INSERT INTO t SELECT k, v || v || v FROM w WHERE k = 1", "22001", {}},
        // Outside a's range.
        {"INSERT INTO t (a) SELECT k * 3000000000 FROM w WHERE k = 1", "22003", {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.m_sql);
        WriteStore w;
        StoreColumn k{"k", SQL_SMALLINT, 0, TestCell::Null()};
        StoreColumn v{"v", SQL_VARCHAR, 20, TestCell::Null()};
        StoreColumn d{"d", SQL_DOUBLE, 0, TestCell::Null()};
        w.store.AddTable("w", {k, v, d},
                         {{TestCell::Int(1), TestCell::Text("one"), TestCell::Double(1.0)},
                          {TestCell::Int(2), TestCell::Text("two"), TestCell::Double(2.0)},
                          {TestCell::Int(3), TestCell::Text("three and more"), TestCell::Double(3.0)}});
        w.Run(c.m_sql);
        EXPECT_EQ(c.m_state, LastErrorState(w.store.m_warnings));
        if (0 != *c.m_state)
        {
            // The failed row is left as the store has it.
            continue;
        }
        Rows expected{{"1", "old"}, {"2", "old"}, {"3", "old"}};
        expected.insert(expected.end(), c.m_added.begin(), c.m_added.end());
        EXPECT_EQ(expected, w.t->Text());
    }
}

TEST(SqlWriteTest, AParameterArrayRunsOneStatementPerSetAndAFailedSetWritesNothingMore)
{
    WriteStore w;
    AutoPtr<TestSource> keys = IntegerSource(1, {10, 11, 12});
    AutoPtr<TestSource> texts = TextSource(2, {"ten", "much too long", "twelve"});
    const std::vector<std::string> counts = w.Run("INSERT INTO t VALUES (?, ?)", 3, {keys.Get(), texts.Get()});
    EXPECT_EQ((std::vector<DSIParamSetStatus>{DSI_PARAMSET_SUCCESS, DSI_PARAMSET_ERROR, DSI_PARAMSET_SUCCESS}),
              w.m_statuses);
    EXPECT_EQ((std::vector<std::string>{"1:1", "3:1"}), counts);
    EXPECT_EQ("22001", LastErrorState(w.store.m_warnings));
    const Rows rows = w.t->Text();
    ASSERT_LE(5u, rows.size());
    EXPECT_EQ((std::vector<std::string>{"10", "ten"}), rows[3]);
    EXPECT_EQ((std::vector<std::string>{"12", "twelve"}), rows.back());

    // DELETE of each set's key: a count per set, 0 where no row has it.
    AutoPtr<TestSource> gone = IntegerSource(1, {2, 99, 3});
    EXPECT_EQ((std::vector<std::string>{"1:1", "2:0", "3:1"}), w.Run("DELETE FROM t WHERE a = ?", 3, {gone.Get()}));
    EXPECT_EQ("1", w.t->Text().front().front());
}

TEST(SqlWriteTest, SchemaStatementsReachTheDataEngineAndTheNewTableIsWritable)
{
    WriteStore w;
    w.Run("CREATE TABLE n (x INTEGER, y VARCHAR(5))");
    std::shared_ptr<StoreTable> n = w.store.m_engine->Find("n");
    ASSERT_TRUE(n);
    EXPECT_EQ((std::vector<std::string>{"1:1"}), w.Run("INSERT INTO n VALUES (4, 'four')"));
    EXPECT_EQ((Rows{{"4", "four"}}), n->Text());

    // CREATE TABLE ... AS fills the new table from its query.
    w.Run("CREATE TABLE c (k, v) AS SELECT a, b FROM t WHERE a > 1");
    std::shared_ptr<StoreTable> c = w.store.m_engine->Find("c");
    ASSERT_TRUE(c);
    EXPECT_EQ((Rows{{"2", "old"}, {"3", "old"}}), c->Text());
    EXPECT_EQ("k", c->m_columns[0].m_name);

    w.Run("CREATE INDEX i ON t (a)");
    EXPECT_EQ("create index i", w.t->m_log.back());

    w.Run("DROP TABLE n");
    EXPECT_FALSE(w.store.m_engine->Find("n"));
    EXPECT_EQ((std::vector<std::string>{"create n", "begin c", "finished c", "drop n 2"}), w.store.m_engine->m_calls);
    EXPECT_EQ("", LastErrorState(w.store.m_warnings));
}

// A schema change the data engine cannot make fails its statement with the
// engine's error and leaves no table behind, never a silent success.
TEST(SqlWriteTest, ASchemaChangeTheDataEngineRefusesFailsAndCreatesNothing)
{
    WriteStore w;
    w.store.m_engine->m_refuseTemplates = true;
    EXPECT_EQ(std::vector<std::string>(), w.Run("CREATE TABLE c (k, v) AS SELECT a, b FROM t"));
    EXPECT_EQ(std::vector<DSIParamSetStatus>{DSI_PARAMSET_ERROR}, w.m_statuses);
    EXPECT_EQ("CannotCreateTable", w.store.m_warnings.m_posts.back().m_keyOrText);
    EXPECT_FALSE(w.store.m_engine->Find("c"));

    // A data engine that keeps the framework's CREATE TABLE refuses it: the
    // function is not supported.
    ExecutorObjects plain;
    DSIPropertyUtilities::SetReadOnly(plain.m_objects.m_connection.Get(), false);
    plain.m_objects.m_connection->SetProperty(DSI_CONN_CREATE_TABLE, AttributeData::MakeNewUInt32AttributeData(0x1));
    AutoPtr<IQueryExecutor> executor;
    executor = plain.m_engine->Prepare(tolva_wstring("CREATE TABLE n (x INTEGER)"));
    TestParameterSets inputs(1), outputs(1);
    TestStatuses statuses(1);
    executor->Execute(&plain.m_warnings, &inputs, &outputs, &statuses);
    EXPECT_EQ(std::vector<DSIParamSetStatus>{DSI_PARAMSET_ERROR}, statuses.m_statuses);
    ASSERT_FALSE(plain.m_warnings.m_posts.empty());
    EXPECT_EQ("FuncNotSupported", plain.m_warnings.m_posts.back().m_keyOrText);
    executor.Clear();
}

// The return escape from its text: the statement's changed rows come back
// as a result set, the set number in front; the store holds the change.
TEST(SqlWriteTest, TheReturnEscapeHandsBackTheRowsTheStatementChanged)
{
    WriteStore w;
    w.store.SetConnectionProperty(DSI_CONN_RETURN_ESCAPE_CLAUSE, 0x3FF);
    const struct
    {
        const char* m_sql;
        Rows m_returned;
        Rows m_after;
    } steps[] = {
        {"{RETURN b, a FROM 'UPDATE t SET b = ''new'' WHERE a > 1'}",
         {{"1", "new", "2"}, {"1", "new", "3"}},
         {{"1", "old"}, {"2", "new"}, {"3", "new"}}},
        {"{RETURN a FROM 'INSERT INTO t VALUES (9, ''nine'')'}", {{"1", "9"}},
         {{"1", "old"}, {"2", "new"}, {"3", "new"}, {"9", "nine"}}},
        {"{RETURN b FROM 'DELETE FROM t WHERE a = 1'}", {{"1", "old"}}, {{"2", "new"}, {"3", "new"}, {"9", "nine"}}},
    };
    for (const auto& step : steps)
    {
        SCOPED_TRACE(step.m_sql);
        DmlStatement statement(w.store, step.m_sql);
        statement.Execute(1);
        EXPECT_EQ(step.m_returned, statement.ReturnedRows());
        EXPECT_EQ(step.m_after, w.t->Text());
    }
    EXPECT_EQ("", LastErrorState(w.store.m_warnings));
}

// The rows of groups are written like any other: the sorted projection the
// groups are read from lives as long as the statement that writes them.
TEST(SqlWriteTest, InsertWritesTheRowsOfGroups)
{
    WriteStore w;
    StoreColumn a{"a", SQL_INTEGER, 0, TestCell::Int(-1)};
    StoreColumn b{"b", SQL_VARCHAR, 8, TestCell::Text("dflt")};
    w.store.AddTable("s", {a, b}, {RowOf({"3", "'x'"}), RowOf({"4", "'y'"}), RowOf({"5", "'x'"})});
    // Two groups of s.a: {4} and {3, 5}.
    EXPECT_EQ(std::vector<std::string>{"1:2"}, w.Run("INSERT INTO t (a) SELECT MAX(a) FROM s GROUP BY MOD(a, 2)"));
    EXPECT_EQ("", LastErrorState(w.store.m_warnings));
    // The groups come in no defined order.
    EXPECT_EQ((Rows{{"1", "old"}, {"2", "old"}, {"3", "old"}, {"4", "dflt"}, {"5", "dflt"}}), SortedRows(w.t->Text()));
}

// A text column declared without a size still sorts and groups: the rows
// go through the engine's temporary tables.
TEST(SqlWriteTest, RowsOfAnUnsizedTextColumnSortAndGroup)
{
    struct Case
    {
        const char* m_sql;
        Rows m_added;
    };
    const Case cases[] = {
        {"INSERT INTO t SELECT n, s FROM u ORDER BY s", {{"2", "apple"}, {"3", "kiwi"}, {"1", "pear"}}},
        {"INSERT INTO t (b) SELECT s FROM u GROUP BY s", {{"-1", "apple"}, {"-1", "kiwi"}, {"-1", "pear"}}},
        {"INSERT INTO t SELECT DISTINCT MIN(n), s FROM u GROUP BY s HAVING MIN(n) > 1",
         {{"2", "apple"}, {"3", "kiwi"}}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.m_sql);
        WriteStore w;
        StoreColumn n{"n", SQL_INTEGER, 0, TestCell::Null()};
        StoreColumn text{"s", SQL_VARCHAR, 0, TestCell::Null()};
        w.store.AddTable("u", {n, text}, {RowOf({"1", "'pear'"}), RowOf({"2", "'apple'"}), RowOf({"3", "'kiwi'"})});
        w.Run(c.m_sql);
        EXPECT_EQ("", LastErrorState(w.store.m_warnings));
        Rows expected{{"1", "old"}, {"2", "old"}, {"3", "old"}};
        expected.insert(expected.end(), c.m_added.begin(), c.m_added.end());
        Rows got = w.t->Text();
        if (std::string::npos != std::string(c.m_sql).find("GROUP"))
        {
            std::sort(got.begin() + 3, got.end());
            std::sort(expected.begin() + 3, expected.end());
        }
        EXPECT_EQ(expected, got);
    }
}

} // namespace
