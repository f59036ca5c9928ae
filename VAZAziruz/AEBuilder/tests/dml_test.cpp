// The statements that change data: INSERT (VALUES, a query, DEFAULT
// VALUES), UPDATE, DELETE, UPSERT and MERGE, their targets and the marks
// set on them, the tables they open and how, and their refusals: on a
// read-only connection before any table is opened, then by shape, then by
// names and types.
#include "builder_test_support.h"

#include "VAZAziruz/AETree/AETreeWalker.h"
#include "VAZAziruz/AETree/Relational/AEInsertionTable.h"
#include "VAZAziruz/AETree/Relational/AETable.h"
#include "VAZAziruz/AETree/Statement/AEInsert.h"

#include <sqlext.h>

namespace BuilderTest {
namespace {

// Builds statements that write data and checks their trees, the marks on the written table, the
// tables opened and the errors given. OpenedBy reads the engine's request log after a build, and
// TargetOf reads the marks from the first child of the statement. The log grows across builds, so
// tests that read it clear it first. Tests that change a connection property renew the engine
// before they build again. ModifiedRows extends this fixture for the return escape, whose tree
// holds one of these statements as its second child.
class DataChanges : public TreeBuilder
{
protected:
    // The tables the text's build opens ("catalog|schema|table", "|1" when
    // for writing).
    std::vector<std::string> OpenedBy(const std::string& in_sql)
    {
        // Without this the log would still hold the requests of earlier builds, and the list
        // returned would not be this statement's own.
        m_engine->m_requests.clear();
        AutoPtr<AEStatement> statement(Build(in_sql));
        return m_engine->m_requests;
    }

    // The first table of the text's tree that a statement writes: its mark
    // and its updated columns, as "UPDATE {0, 1}".
    std::string TargetOf(const std::string& in_sql)
    {
        AutoPtr<AEStatement> statement(Build(in_sql));
        // An empty text matches no expected target, so a failed build shows up as a mismatch in
        // the caller.
        if (statement.IsNull())
        {
            return std::string();
        }
        // This relies on the written table being the first child, as it is for INSERT, UPDATE,
        // DELETE, UPSERT and MERGE. It would not do for a return escape, whose first child is a
        // value list.
        const AETable* table = statement->GetChild(0)->GetAsRelationalExpr()->GetAsTable();
        // INSERT is what remains when none of the three marks is set; the table is not asked about
        // it directly.
        std::string text = table->IsUpdate() ? "UPDATE" : table->IsDelete() ? "DELETE" : table->IsUpsert() ? "UPSERT"
                                                                                                             : "INSERT";
        text += " {";
        for (tolva_uint16 column : table->GetUpdatedColumnIndexes())
        {
            // The opening brace is still the last character before the first column, which is how
            // the comma is left out there: 0 and 1 give "{0, 1}".
            text += (text.back() == '{' ? "" : ", ") + std::to_string(column);
        }
        return text + "}";
    }
};

// The names are qualified as the tree prints them: an unqualified t comes out under the catalog
// db, with no schema part.
const std::string TABLE_T = "AETable: db.t";
const std::string COLUMN_TA = "AEColumn: \"db\".\"t\".\"a\"";
const std::string COLUMN_TB = "AEColumn: \"db\".\"t\".\"b\"";

// A level is four spaces, so At(2, "AEDefault") starts with eight. The level must not be negative,
// since it is cast to an unsigned size.
std::string At(int in_level, const std::string& in_line)
{
    return std::string(static_cast<size_t>(in_level) * 4, ' ') + in_line;
}

TEST_F(DataChanges, Trees)
{
    struct TreeCase
    {
        const char* m_sql;
        std::vector<std::string> m_tree;
    };
    // The cases fix the order of children as well as their kinds. A statement without WHERE still
    // has a condition, AEBooleanTrue. INSERT with a column list has that list as its third child,
    // and without one has just two children. An aliased table prints its alias alone, so its
    // columns are "x"."a" and not "db"."t"."a".
    for (const TreeCase& c : std::vector<TreeCase>{
             {"INSERT INTO t (a, b) VALUES (1, 'x'), (2, DEFAULT)",
              {"AEInsert", At(1, TABLE_T), At(1, "AEInsertionTable"), At(2, "AEValueList"),
               At(3, "AELiteral: 1; Unsigned Integer Literal"), At(3, "AELiteral: x; Character String Literal"),
               At(2, "AEValueList"), At(3, "AELiteral: 2; Unsigned Integer Literal"), At(3, "AEDefault"),
               At(1, "AEValueList"), At(2, COLUMN_TA), At(2, COLUMN_TB)}},
             {"INSERT INTO t DEFAULT VALUES", {"AEInsertDefaults", At(1, TABLE_T)}},
             {"INSERT INTO t SELECT a, c FROM u",
              {"AEInsert", At(1, TABLE_T), At(1, "AEProject"), At(2, "AETable: db.u"), At(2, "AEValueList"),
               At(3, "AEColumn: \"db\".\"u\".\"a\""), At(3, "AEColumn: \"db\".\"u\".\"c\"")}},
             {"UPDATE t SET a = a + 1, b = DEFAULT WHERE a > 1",
              {"AESearchedUpdate", At(1, TABLE_T), At(1, "AESetClauseList"), At(2, "AESetClause"), At(3, COLUMN_TA),
               At(3, "AEAdd"), At(4, COLUMN_TA), At(4, "AELiteral: 1; Unsigned Integer Literal"),
               At(2, "AESetClause"), At(3, COLUMN_TB), At(3, "AEDefault"), At(1, "AEComparison: GT"),
               At(2, "AEValueList"), At(3, COLUMN_TA), At(2, "AEValueList"),
               At(3, "AELiteral: 1; Unsigned Integer Literal")}},
             {"DELETE FROM t", {"AESearchedDelete", At(1, TABLE_T), At(1, "AEBooleanTrue")}},
             {"UPSERT t SET b = 'x'",
              {"AESearchedUpsert", At(1, TABLE_T), At(1, "AESetClauseList"), At(2, "AESetClause"), At(3, COLUMN_TB),
               At(3, "AELiteral: x; Character String Literal"), At(1, "AEBooleanTrue")}},
             {"MERGE INTO t AS x USING u AS s ON x.a = s.a WHEN MATCHED THEN UPDATE SET b = 'y' "
              "WHEN NOT MATCHED THEN INSERT (a, b) VALUES (s.a, 'z')",
              {"AEMerge", At(1, "AETable: x"), At(1, "AETable: s"), At(1, "AEComparison: EQ"), At(2, "AEValueList"),
               At(3, "AEColumn: \"x\".\"a\""), At(2, "AEValueList"), At(3, "AEColumn: \"s\".\"a\""),
               At(1, "AESetClauseList"), At(2, "AESetClause"), At(3, "AEColumn: \"x\".\"b\""),
               At(3, "AELiteral: y; Character String Literal"), At(1, "AEValueList"), At(2, "AEColumn: \"x\".\"a\""),
               At(2, "AEColumn: \"x\".\"b\""), At(1, "AEValueList"), At(2, "AEColumn: \"s\".\"a\""),
               At(2, "AELiteral: z; Character String Literal")}},
             // A MERGE of one clause has empty lists for the other (an empty
             // insert column list is no child).
             {"MERGE INTO t USING u ON t.a = u.a WHEN NOT MATCHED THEN INSERT VALUES (u.a, 'z')",
              {"AEMerge", At(1, TABLE_T), At(1, "AETable: db.u"), At(1, "AEComparison: EQ"), At(2, "AEValueList"),
               At(3, COLUMN_TA), At(2, "AEValueList"), At(3, "AEColumn: \"db\".\"u\".\"a\""),
               At(1, "AESetClauseList"), At(1, "AEValueList"), At(2, "AEColumn: \"db\".\"u\".\"a\""),
               At(2, "AELiteral: z; Character String Literal")}},
         })
    {
        // The whole text is compared, so an extra node, a missing one or a wrong depth fails the
        // case.
        EXPECT_EQ(Lines(c.m_tree), TreeOf(c.m_sql)) << c.m_sql;
    }
}

TEST_F(DataChanges, TargetMarks)
{
    struct TargetCase
    {
        const char* m_sql;
        const char* m_target;
    };
    // Columns are positions in the table, a at 0 and b at 1, listed in ascending order: SET b, a
    // still gives "{0, 1}". A column that is only read is not marked, so the UPSERT that tests b
    // in its WHERE gives "{0}".
    for (const TargetCase& c : std::vector<TargetCase>{
             {"INSERT INTO t VALUES (1, 'x')", "INSERT {}"},
             {"DELETE FROM t WHERE a = 1", "DELETE {}"},
             {"UPDATE t SET b = 'x'", "UPDATE {1}"},
             {"UPDATE t SET b = 'x', a = 2", "UPDATE {0, 1}"},
             {"UPSERT t SET a = 1 WHERE b = 'x'", "UPSERT {0}"},
             // A MERGE target may be changed in any column.
             {"MERGE INTO t USING u ON t.a = u.a WHEN MATCHED THEN UPDATE SET b = 'y'", "UPDATE {0, 1}"},
         })
    {
        EXPECT_EQ(c.m_target, TargetOf(c.m_sql)) << c.m_sql;
    }
}

// The values of INSERT ... VALUES go to the columns named, in the order
// named, or to every column in table order.
TEST_F(DataChanges, InsertedRowsFollowTheColumnList)
{
    struct ColumnsCase
    {
        const char* m_sql;
        std::vector<std::string> m_columns;
    };
    for (const ColumnsCase& c : std::vector<ColumnsCase>{
             {"INSERT INTO t VALUES (1, 'x')", {"a", "b"}},
             {"INSERT INTO t (b) VALUES ('x'), ('y')", {"b"}},
             {"INSERT INTO t (b, a) VALUES ('x', 1)", {"b", "a"}},
         })
    {
        AutoPtr<AEStatement> statement(Build(c.m_sql));
        ASSERT_FALSE(statement.IsNull()) << c.m_sql;
        // The source is borrowed from the statement, which therefore has to stay alive while the
        // names are read.
        const AERelationalExpr* rows = statement->GetAsInsert()->GetSource();
        // The column names below are those of the VALUES rows, so the source has to be an
        // insertion table; a source that is a query would be another kind of node.
        ASSERT_EQ(AE_NT_RX_INSERTIONTABLE, rows->GetNodeType()) << c.m_sql;
        std::vector<std::string> names;
        for (tolva_uint16 i = 0; i < rows->GetColumnCount(); ++i)
        {
            tolva_wstring name;
            rows->GetColumn(i)->GetName(name);
            names.push_back(name.GetAsUTF8());
        }
        EXPECT_EQ(c.m_columns, names) << c.m_sql;
    }
}

// The written table is opened for writing, every table read for reading.
TEST_F(DataChanges, WrittenTablesOpenForWriting)
{
    struct OpenCase
    {
        const char* m_sql;
        std::vector<std::string> m_opened;
    };
    // Catalog and schema are empty in the requests because the statements name neither. The
    // written table comes first, also when it is read too: INSERT INTO t SELECT ... FROM t opens t
    // twice, once for writing and once for reading.
    for (const OpenCase& c : std::vector<OpenCase>{
             {"INSERT INTO t SELECT a, c FROM u", {"||t|1", "||u"}},
             {"INSERT INTO t SELECT a, b FROM t", {"||t|1", "||t"}},
             {"DELETE FROM t WHERE a IN (SELECT a FROM u)", {"||t|1", "||u"}},
             {"UPDATE t SET a = (SELECT TOP 1 a FROM u)", {"||t|1", "||u"}},
             {"MERGE INTO t USING u ON t.a = u.a WHEN MATCHED THEN UPDATE SET b = 'y'", {"||t|1", "||u"}},
             {"MERGE INTO t USING (SELECT a FROM u) AS s ON t.a = s.a WHEN MATCHED THEN UPDATE SET b = 'y'",
              {"||t|1", "||u"}},
             {"SELECT a FROM t", {"||t"}},
         })
    {
        EXPECT_EQ(c.m_opened, OpenedBy(c.m_sql)) << c.m_sql;
    }
}

// A read-only connection refuses every statement that writes before any
// table is opened or any name resolved, whatever else is wrong with it.
TEST_F(DataChanges, ReadOnlyConnectionsRefuseBeforeOpeningTables)
{
    SetReadOnly(true);
    struct RefusalCase
    {
        const char* m_sql;
        const char* m_operation;
    };
    // Valid statements stand next to ones with a missing table or an unknown column. The broken
    // ones would give another key if any name were resolved before the read-only check.
    for (const RefusalCase& c : std::vector<RefusalCase>{
             {"INSERT INTO t VALUES (1, 'x')", "INSERT"},
             {"INSERT INTO missing DEFAULT VALUES", "INSERT"},
             {"INSERT INTO t (z) SELECT z FROM missing", "INSERT"},
             {"UPDATE t SET a = 1", "UPDATE"},
             {"UPDATE missing SET z = 1", "UPDATE"},
             {"DELETE FROM t", "DELETE"},
             {"UPSERT t SET a = 1", "UPSERT"},
             {"MERGE INTO t USING u ON t.a = u.a WHEN MATCHED THEN UPDATE SET b = 'y'", "MERGE"},
         })
    {
        m_engine->m_requests.clear();
        const BuildError error = ErrorOf(c.m_sql);
        EXPECT_EQ("InvalidOpDriverReadOnly", error.m_key) << c.m_sql;
        EXPECT_EQ(std::vector<std::string>(1, c.m_operation), error.m_parameters) << c.m_sql;
        // The error alone would not show this: a table could have been opened before the statement
        // was refused.
        EXPECT_TRUE(m_engine->m_requests.empty()) << c.m_sql;
    }
    // Reading stays allowed.
    EXPECT_EQ(std::vector<std::string>({"||t"}), OpenedBy("SELECT a FROM t"));
    // The access mode of the connection makes it read-only as well.
    SetReadOnly(false);
    // The other read-only setting has just been turned off, so the refusal below can come from the
    // access mode alone.
    m_objects.m_connection->SetProperty(DSI_CONN_ACCESS_MODE, AttributeData::MakeNewUInt32AttributeData(SQL_MODE_READ_ONLY));
    // The engine in use was made before the access mode changed, so it is renewed for the build to
    // see the new mode.
    RenewEngine();
    EXPECT_EQ("InvalidOpDriverReadOnly", ErrorOf("DELETE FROM t").m_key);
}

TEST_F(DataChanges, Refusals)
{
    struct ErrorCase
    {
        const char* m_sql;
        const char* m_key;
        std::vector<std::string> m_parameters;
    };
    // The order of the two counts depends on the source. INSERT ... VALUES gives the columns
    // first, so two columns with one value are "2", "1". A query, and the insert clause of MERGE,
    // give the source's count first: one value for two columns is "1", "2". Type errors name the
    // target's type before the source's. An unqualified unknown column is reported as written,
    // while the target column in the MERGE case comes with its catalog and an empty schema,
    // "db..t.a".
    for (const ErrorCase& c : std::vector<ErrorCase>{
             {"INSERT INTO t (a, b) VALUES (1)", "InvalidNumberInsertValues", {"2", "1"}},
             {"INSERT INTO t VALUES (1, 'x'), (2)", "InvalidNumberInsertValues", {"2", "1"}},
             {"INSERT INTO t SELECT a FROM u", "InvalidNumberInsertValues", {"1", "2"}},
             {"INSERT INTO t (a, b) SELECT a FROM u", "InvalidNumberInsertValues", {"1", "2"}},
             {"INSERT INTO t (a, a) VALUES (1, 2)", "DuplicateInsertColumn", {"a"}},
             {"INSERT INTO t (z) VALUES (1)", "ColumnNotFound", {"z"}},
             {"INSERT INTO missing VALUES (1)", "TableOrViewNotFound", {"missing"}},
             // The value goes from the source's type into the target's:
             // an integer takes no binary value, though a binary column
             // could take an integer.
             {"INSERT INTO t (a) SELECT 0x0A", "IncompatibleInsertType", {"SQL_INTEGER", "SQL_BINARY"}},
             {"INSERT INTO t (a) SELECT {d '2020-01-01'}", "IncompatibleInsertType", {"SQL_INTEGER", "SQL_TYPE_DATE"}},
             // The source has a scope of its own: the target is not in it.
             {"INSERT INTO t (a) SELECT a FROM u WHERE t.a = 1", "MultiPartColNameNotBound", {"t.a"}},
             {"UPDATE t SET a = 1, a = 2", "DuplicatedUpdateColumnName", {"a"}},
             {"UPDATE t SET z = 1", "ColumnNotFound", {"z"}},
             {"UPDATE t SET a = 1 WHERE z = 1", "ColumnNotFound", {"z"}},
             {"UPDATE missing SET a = 1", "TableOrViewNotFound", {"missing"}},
             {"DELETE FROM missing", "TableOrViewNotFound", {"missing"}},
             {"DELETE FROM t WHERE c = 1", "ColumnNotFound", {"c"}},
             {"UPSERT t SET a = 1, a = 2", "DuplicatedUpdateColumnName", {"a"}},
             // SET targets are the target's; a value of an unmatched row
             // cannot read the target.
             {"MERGE INTO t USING u ON t.a = u.a WHEN MATCHED THEN UPDATE SET c = 1", "ColumnNotFound", {"c"}},
             {"MERGE INTO t USING u ON t.a = u.a WHEN NOT MATCHED THEN INSERT (a) VALUES (t.a)",
              "ColumnNotFound",
              {"db..t.a"}},
             {"MERGE INTO t USING u ON t.a = u.a WHEN NOT MATCHED THEN INSERT (a, b) VALUES (u.a)",
              "InvalidNumberInsertValues",
              {"1", "2"}},
             {"MERGE INTO t USING u ON t.a = z WHEN MATCHED THEN UPDATE SET b = 'y'", "ColumnNotFound", {"z"}},
         })
    {
        const BuildError error = ErrorOf(c.m_sql);
        EXPECT_EQ(c.m_key, error.m_key) << c.m_sql;
        EXPECT_EQ(c.m_parameters, error.m_parameters) << c.m_sql;
    }
}

// A value of VALUES or of a SET list whose type its column cannot take is
// refused while the statement is built, naming the column's type and the
// value's, as the conversion of its row would fail; DEFAULT, NULL, markers,
// text and the pairs that convert are built.
TEST_F(DataChanges, ValuesTheirColumnsCannotTakeAreRefusedWhenBuilt)
{
    // The usual two columns are joined by a timestamp and a GUID, types that refuse more kinds of
    // value. The columns are set before any build, since the statements below name d and g.
    m_engine->m_tColumns = {{"a", SQL_INTEGER}, {"b", SQL_VARCHAR}, {"d", SQL_TYPE_TIMESTAMP}, {"g", SQL_GUID}};
    struct Case
    {
        const char* m_sql;
        std::vector<std::string> m_parameters;
    };
    // The reported type is that of the value itself: 5 is a SQL_SMALLINT and 2.5 a SQL_DECIMAL,
    // while a column such as a in SET d = a brings its own declared type. Every row counts, not
    // just the first: in (1, {ts ...}), (2, 2.5) the second row is the one refused.
    for (const Case& c : std::vector<Case>{
             {"INSERT INTO t (a) VALUES ({d '2024-01-01'})", {"SQL_INTEGER", "SQL_TYPE_DATE"}},
             {"INSERT INTO t (d) VALUES (5)", {"SQL_TYPE_TIMESTAMP", "SQL_SMALLINT"}},
             {"INSERT INTO t (a, d) VALUES (1, {ts '2024-01-01 00:00:00'}), (2, 2.5)",
              {"SQL_TYPE_TIMESTAMP", "SQL_DECIMAL"}},
             {"INSERT INTO t VALUES (1, 'x', NULL, {t '10:00:00'})", {"SQL_GUID", "SQL_TYPE_TIME"}},
             {"INSERT INTO t (a) VALUES (INTERVAL '1 02' DAY TO HOUR)", {"SQL_INTEGER", "SQL_INTERVAL_DAY_TO_HOUR"}},
             {"INSERT INTO t (g) VALUES (0x0A)", {"SQL_GUID", "SQL_BINARY"}},
             {"UPDATE t SET d = a", {"SQL_TYPE_TIMESTAMP", "SQL_INTEGER"}},
             {"UPDATE t SET b = 'x', a = {d '2024-01-01'} WHERE a < 0", {"SQL_INTEGER", "SQL_TYPE_DATE"}},
             {"UPSERT t SET d = 1.5", {"SQL_TYPE_TIMESTAMP", "SQL_DECIMAL"}},
         })
    {
        const BuildError error = ErrorOf(c.m_sql);
        EXPECT_EQ("IncompatibleInsertType", error.m_key) << c.m_sql;
        EXPECT_EQ(c.m_parameters, error.m_parameters) << c.m_sql;
        // 22018 is the ODBC state for a value that is invalid for a cast, which fits a refusal
        // that stands in for a failed conversion.
        EXPECT_EQ("22018", error.m_state) << c.m_sql;
    }
    // These are near neighbours of the refused cases. An interval of one field, INTERVAL '3' DAY,
    // goes into an integer column where DAY TO HOUR does not, and a date goes into a timestamp or
    // a text column but not into an integer. Text is accepted for a timestamp and for a GUID.
    for (const char* sql : {
             "INSERT INTO t (a, b, d) VALUES (DEFAULT, NULL, '2024-01-01 10:00:00')",
             "INSERT INTO t (a, b, d, g) VALUES (?, ?, ?, ?)",
             "INSERT INTO t (a, d) VALUES (CAST(? AS INTEGER) + 1, {d '2024-01-01'})",
             "INSERT INTO t (a, b) VALUES (INTERVAL '3' DAY, {d '2024-01-01'})",
             "INSERT INTO t (b, g) VALUES ({guid '00000000-0000-0000-0000-000000000001'}, "
             "'00000000-0000-0000-0000-000000000002')",
             "UPDATE t SET d = d + INTERVAL '1' DAY, b = a, a = DEFAULT",
             "UPSERT t SET d = NULL, g = ?",
         })
    {
        // The temporary AutoPtr owns the tree and frees it at the end of this statement.
        EXPECT_FALSE(AutoPtr<AEStatement>(Build(sql)).IsNull()) << sql;
    }
}

// A marker written once is one parameter, however often the tree builds it.
TEST_F(DataChanges, MarkersOfAStatementCountOnce)
{
    struct MarkerCase
    {
        const char* m_sql;
        size_t m_markers;
    };
    // In "? BETWEEN a AND ?" the tested marker belongs to both bounds, so a count taken per
    // comparison would be 3 where 2 is expected. The MERGE case has one marker in each clause, and
    // both are counted.
    for (const MarkerCase& c : std::vector<MarkerCase>{
             {"INSERT INTO t (a, b) VALUES (?, ?)", 2},
             {"UPDATE t SET a = ? WHERE a BETWEEN ? AND ?", 3},
             {"DELETE FROM t WHERE ? BETWEEN a AND ?", 2},
             {"MERGE INTO t USING u ON t.a = u.a WHEN MATCHED THEN UPDATE SET b = ? "
              "WHEN NOT MATCHED THEN INSERT (a) VALUES (?)",
              2},
         })
    {
        AutoPtr<AEStatement> statement(Build(c.m_sql));
        ASSERT_FALSE(statement.IsNull()) << c.m_sql;
        // The count is exact for each statement, so it holds only if the context's parameters
        // start out empty for every build and nothing is carried over from the case before.
        EXPECT_EQ(c.m_markers, m_engine->GetContext()->GetParameters().size()) << c.m_sql;
    }
}

} // namespace
} // namespace BuilderTest

namespace BuilderTest {
namespace {

// The return escape: an INSERT, UPDATE or DELETE that returns columns of
// the rows it changed. Where the connection returns only the columns of
// the best row identifier, the others are refused.
class ModifiedRows : public DataChanges
{
protected:
    // Sets which forms of the return escape the connection offers. The engine is renewed
    // afterwards, so anything a test puts on the engine has to be set after this call.
    void SetReturnEscapeForms(tolva_uint32 in_mask)
    {
        m_objects.m_connection->SetProperty(DSI_CONN_RETURN_ESCAPE_CLAUSE,
                                            AttributeData::MakeNewUInt32AttributeData(in_mask));
        RenewEngine();
    }
};

TEST_F(ModifiedRows, TheChangedRowsColumnsOverTheStatement)
{
    SetReturnEscapeForms(0x3FF);
    // Inside the escape the statement is a quoted text, so its own quotes are doubled: ''x''
    // reaches the inner statement as 'x'. The returned columns come first in the order written, b
    // before a, and the statement follows as the second child with its usual tree one level
    // deeper.
    EXPECT_EQ(Lines({"AEModifiedRows", At(1, "AEValueList"), At(2, COLUMN_TB), At(2, COLUMN_TA),
                     At(1, "AESearchedUpdate"), At(2, TABLE_T), At(2, "AESetClauseList"), At(3, "AESetClause"),
                     At(4, COLUMN_TB), At(4, "AELiteral: x; Character String Literal"), At(2, "AEBooleanTrue")}),
              TreeOf("{RETURN b, a FROM 'UPDATE t SET b = ''x'''}"));
    EXPECT_EQ(Lines({"AEModifiedRows", At(1, "AEValueList"), At(2, COLUMN_TA), At(1, "AEInsert"), At(2, TABLE_T),
                     At(2, "AEInsertionTable"), At(3, "AEValueList"), At(4, "AELiteral: 1; Unsigned Integer Literal"),
                     At(4, "AELiteral: x; Character String Literal")}),
              TreeOf("{RETURN a FROM 'INSERT INTO t VALUES (1, ''x'')'}"));
    EXPECT_EQ(Lines({"AEModifiedRows", At(1, "AEValueList"), At(2, COLUMN_TA), At(1, "AESearchedDelete"),
                     At(2, TABLE_T), At(2, "AEBooleanTrue")}),
              TreeOf("{RETURN a FROM 'DELETE FROM t'}"));
    // The three builds above never ask for the best row identifier, so the lookup is skipped and
    // not merely ignored.
    EXPECT_EQ(0u, m_engine->m_bestRowIDRequests) << "any column may be returned";
    // The returned columns are the target's.
    EXPECT_EQ("ColumnNotFound", ErrorOf("{RETURN c FROM 'UPDATE t SET b = ''x'''}").m_key);
}

TEST_F(ModifiedRows, RowIdFormsReturnTheBestRowIdentifierOnly)
{
    struct RowIdCase
    {
        tolva_uint32 m_mask;
        std::vector<std::string> m_bestRowID;
        const char* m_sql;
        // A case without a key expects a tree; the others expect this error.
        const char* m_key;
        std::vector<std::string> m_parameters;
    };
    // Each mask is paired with the statement it governs: 0x1 with INSERT, 0x40 with UPDATE and
    // 0x100 with DELETE restrict the columns to the best row identifier. Adding the neighbouring
    // bit lifts the limit, so 0x3 returns a although the identifier is b, and 0x300 returns b with
    // no identifier at all. With identifier c, both b and a are refused and reported in one
    // parameter, "a, b".
    for (const RowIdCase& c : std::vector<RowIdCase>{
             {0x40, {"a"}, "{RETURN a FROM 'UPDATE t SET b = ''x'''}", "", {}},
             {0x40, {"a"}, "{RETURN b, a FROM 'UPDATE t SET b = ''x'''}", "RECInvalidColumns", {"b"}},
             // Sorted and joined.
             {0x40, {"c"}, "{RETURN b, a FROM 'UPDATE t SET b = ''x'''}", "RECInvalidColumns", {"a, b"}},
             {0x100, {"a"}, "{RETURN b FROM 'DELETE FROM t'}", "RECInvalidColumns", {"b"}},
             {0x1, {"b"}, "{RETURN a FROM 'INSERT INTO t VALUES (1, ''x'')'}", "RECInvalidColumns", {"a"}},
             // An ANY form next to it returns anything.
             {0x3, {"b"}, "{RETURN a FROM 'INSERT INTO t VALUES (1, ''x'')'}", "", {}},
             {0x300, {}, "{RETURN b FROM 'DELETE FROM t'}", "", {}},
         })
    {
        SetReturnEscapeForms(c.m_mask);
        // This follows the mask because setting the mask renews the engine, and the identifier is
        // held by the engine.
        m_engine->m_bestRowID = c.m_bestRowID;
        if (0 == *c.m_key)
        {
            // Position 0 means that the tree's root is the modified rows node; the name found
            // deeper, or not at all, fails the check.
            EXPECT_EQ(0u, TreeOf(c.m_sql).find("AEModifiedRows")) << c.m_sql;
            continue;
        }
        const BuildError error = ErrorOf(c.m_sql);
        EXPECT_EQ(c.m_key, error.m_key) << c.m_sql;
        EXPECT_EQ(c.m_parameters, error.m_parameters) << c.m_sql;
        // 42S22 is the ODBC state for a column that is not found, used here for a column that
        // exists but may not be returned.
        EXPECT_EQ("42S22", error.m_state) << c.m_sql;
    }
}

TEST_F(ModifiedRows, AReadOnlyConnectionRefusesTheStatementWithin)
{
    // The mask lets any column be returned, as in the tree test above, so the refusal can only
    // come from the read-only connection.
    SetReturnEscapeForms(0x3FF);
    SetReadOnly(true);
    m_engine->m_requests.clear();
    const BuildError error = ErrorOf("{RETURN a FROM 'DELETE FROM t'}");
    EXPECT_EQ("InvalidOpDriverReadOnly", error.m_key);
    // The operation named is that of the statement within, DELETE, and not the escape around it.
    EXPECT_EQ(std::vector<std::string>({"DELETE"}), error.m_parameters);
    EXPECT_TRUE(m_engine->m_requests.empty());
}

} // namespace
} // namespace BuilderTest
