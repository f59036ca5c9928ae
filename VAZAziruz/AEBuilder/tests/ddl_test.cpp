// The statements that change the schema: the descriptions CREATE TABLE,
// CREATE TABLE ... AS, CREATE INDEX, DROP INDEX and DROP TABLE carry, and
// their refusals in their order: the connection's capability, read-only,
// then names.
#include "builder_test_support.h"

#include "DSI/IColumns.h"
#include "VAZAziruz/AETree/Statement/AECreateIndex.h"
#include "VAZAziruz/AETree/Statement/AECreateTable.h"
#include "VAZAziruz/AETree/Statement/AECreateTableAsSelect.h"
#include "VAZAziruz/AETree/Statement/AEDropTable.h"

#include <sqlext.h>

namespace BuilderTest {
namespace {

// Builds CREATE, DROP and index statements and checks the descriptions their trees carry or the
// errors given instead. The fixture starts with masks that let these statements through;
// SetCapabilities replaces the masks and renews the engine, so it has to run before anything is
// set on or read from the engine. SpecificationOf flattens the specification of a CREATE TABLE
// into text lines, columns first and constraints after them, so that one comparison covers both.
// The refusal tests compare what ErrorOf returns, and the engine's request log shows whether a
// table was opened.
class SchemaChanges : public TreeBuilder
{
protected:
    // The cases below show what the bits decide: without 0x1000 a PRIMARY KEY is refused though
    // 0x1 allows the table, and in the index mask 0x1 lets CREATE INDEX through and 0x2 DROP
    // INDEX.
    SchemaChanges() { SetCapabilities(0x1 | 0x1000, 0x1 | 0x2, 0x1); }

    // The connection's CREATE TABLE, index and DROP TABLE masks, for a new engine.
    void SetCapabilities(tolva_uint32 in_createTable, tolva_uint32 in_index, tolva_uint32 in_dropTable)
    {
        m_objects.m_connection->SetProperty(DSI_CONN_CREATE_TABLE,
                                            AttributeData::MakeNewUInt32AttributeData(in_createTable));
        m_objects.m_connection->SetProperty(DSI_CONN_DDL_INDEX, AttributeData::MakeNewUInt32AttributeData(in_index));
        m_objects.m_connection->SetProperty(DSI_CONN_DROP_TABLE,
                                            AttributeData::MakeNewUInt32AttributeData(in_dropTable));
        // The renewal comes last, so that the engine the next build uses is made with all three
        // masks already in place.
        RenewEngine();
    }

    // The columns of a CREATE TABLE as "name TYPE nullable", and its
    // constraints as "PK(0)" or "UNIQUE(1, 0)".
    std::vector<std::string> SpecificationOf(const std::string& in_sql)
    {
        AutoPtr<AEStatement> statement(Build(in_sql));
        std::vector<std::string> lines;
        // A statement that was not built gives an empty list, which fails the caller's comparison
        // instead of dereferencing null.
        if (statement.IsNull())
        {
            return lines;
        }
        SharedPtr<TableSpecification> specification = statement->GetAsCreateTable()->GetTableSpecification();
        IColumns* columns = specification->GetColumns();
        for (tolva_uint16 i = 0; i < columns->GetColumnCount(); ++i)
        {
            tolva_wstring name;
            columns->GetColumn(i)->GetName(name);
            // The order follows ODBC's nullability values, SQL_NO_NULLS 0, SQL_NULLABLE 1 and
            // SQL_NULLABLE_UNKNOWN 2, because IsNullable is the index. It has to stay within 0 to
            // 2.
            static const char* const s_nullable[] = {"NOT NULL", "NULL", "UNKNOWN"};
            // The type is written as its number, so an INTEGER column k that is NOT NULL becomes
            // "k 4 NOT NULL"; expected lines build the number from the same SQL constants.
            lines.push_back(name.GetAsUTF8() + " " + std::to_string(columns->GetColumn(i)->GetMetadata()->GetSqlType()) +
                            " " + s_nullable[columns->GetColumn(i)->IsNullable()]);
        }
        for (const TableConstraint* constraint : specification->GetConstraints())
        {
            // Two kinds are told apart: whatever is not a primary key is read as a unique
            // constraint, so a further kind would need its own branch here.
            const bool isPrimaryKey = CONSTRAINT_PRIMARY_KEY == constraint->GetConstraintType();
            const std::vector<tolva_uint16>& indexes = isPrimaryKey
                                                           ? constraint->GetAsPrimaryKeyConstraint()->GetPrimaryKeyColumns()
                                                           : constraint->GetAsUniqueConstraint()->GetUniqueColumns();
            std::string text = isPrimaryKey ? "PK(" : "UNIQUE(";
            for (size_t i = 0; i < indexes.size(); ++i)
            {
                // These are zero-based column positions in the order the constraint names them.
                // With k at 0 and v at 1, UNIQUE (v, k) becomes "UNIQUE(1, 0)".
                text += (0 == i ? "" : ", ") + std::to_string(indexes[i]);
            }
            lines.push_back(text + ")");
        }
        return lines;
    }
};

TEST_F(SchemaChanges, CreateTableDescribesColumnsAndConstraints)
{
    EXPECT_EQ(std::vector<std::string>({"k " + std::to_string(SQL_INTEGER) + " NOT NULL",
                                        "v " + std::to_string(SQL_VARCHAR) + " NULL",
                                        "w " + std::to_string(SQL_DOUBLE) + " UNKNOWN", "PK(0)", "UNIQUE(1, 0)"}),
              SpecificationOf("CREATE TABLE n (k INTEGER NOT NULL, v VARCHAR(20) NULL, w DOUBLE, "
                              "PRIMARY KEY (k), UNIQUE (v, k))"));
    // What the column factory is asked for: the type name and its
    // parameters as written, the nullability of the constraint; an
    // interval by its type's name and its precisions, taking NULL whatever
    // its constraint says.
    m_engine->m_columnRequests.clear();
    // This call is made for the requests it leaves on the engine; the count of four confirms that
    // the table was built with its four columns and no constraint line.
    EXPECT_EQ(4u, SpecificationOf("CREATE TABLE n (k INTEGER NOT NULL, v VARCHAR(20) NULL, w DECIMAL(10, 2), "
                                  "i INTERVAL DAY(3) TO SECOND(2) NOT NULL)")
                      .size());
    // A request reads name, type name, parameters joined by commas, then nullability: 0 for NOT
    // NULL, 1 for NULL and 2 where no constraint is written, as for w. The interval carries its
    // leading precision 3 and its seconds precision 2, and ends in 1 despite its NOT NULL.
    EXPECT_EQ(std::vector<std::string>({"k|INTEGER||0", "v|VARCHAR|20|1", "w|DECIMAL|10,2|2",
                                        "i|SQL_INTERVAL_DAY_TO_SECOND|3,2|1"}),
              m_engine->m_columnRequests);
}

TEST_F(SchemaChanges, OtherStatementsAndWhatTheyCarry)
{
    AutoPtr<AEStatement> asSelect(Build("CREATE TABLE n (x, y) AS SELECT a, b FROM t"));
    ASSERT_FALSE(asSelect.IsNull());
    EXPECT_EQ(std::vector<tolva_wstring>({tolva_wstring("x"), tolva_wstring("y")}),
              asSelect->GetAsCreateTableAsSelect()->GetColumns());
    EXPECT_EQ("n", asSelect->GetAsCreateTableAsSelect()->GetTableName().GetAsUTF8());
    // Unnamed items are named when the list names the columns.
    EXPECT_NE(nullptr, Build("CREATE TABLE n (x, y) AS SELECT a + 1, 'z' FROM t").Get());

    AutoPtr<AEStatement> index(Build("CREATE UNIQUE INDEX i ON t (b DESC, a ASC)"));
    ASSERT_FALSE(index.IsNull());
    const AECreateIndex* createIndex = index->GetAsCreateIndex();
    EXPECT_TRUE(createIndex->IsUnique());
    EXPECT_EQ("i", createIndex->GetName().GetAsUTF8());
    ASSERT_EQ(2u, createIndex->GetColumns().size());
    // The key columns keep the order of the statement, b before a, and not that of the table.
    EXPECT_EQ(DSIEXT_SORT_DESCENDING, createIndex->GetColumns()[0].GetSortOrder());
    EXPECT_EQ(DSIEXT_SORT_ASCENDING, createIndex->GetColumns()[1].GetSortOrder());
    AutoPtr<AEStatement> plainIndex(Build("CREATE INDEX i ON t (a)"));
    ASSERT_FALSE(plainIndex.IsNull());
    EXPECT_FALSE(plainIndex->GetAsCreateIndex()->IsUnique());
    // A column with neither ASC nor DESC stays distinct from an ascending one, so the tree
    // preserves whether an order was written.
    EXPECT_EQ(DSIEXT_SORT_UNSET, plainIndex->GetAsCreateIndex()->GetColumns()[0].GetSortOrder());

    EXPECT_EQ("AEDropIndex", TreeOf("DROP INDEX i ON t"));
    AutoPtr<AEStatement> drop(Build("DROP TABLE db.t"));
    ASSERT_FALSE(drop.IsNull());
    // A single qualifier is taken as the catalog, not as a schema.
    EXPECT_EQ("db", drop->GetAsDropTable()->GetCatalog().GetAsUTF8());
    EXPECT_EQ("t", drop->GetAsDropTable()->GetTable().GetAsUTF8());
}

// The capability first, then read-only: a connection that cannot create a
// table says so even when it is read-only. Nothing is opened for either.
TEST_F(SchemaChanges, CapabilityThenReadOnlyBeforeAnyTable)
{
    struct RefusalCase
    {
        tolva_uint32 m_createTable;
        tolva_uint32 m_index;
        tolva_uint32 m_dropTable;
        bool m_isReadOnly;
        const char* m_sql;
        const char* m_key;
    };
    // Most cases are read-only as well as short of a capability, so the key tells which check ran
    // first. With index mask 0x2, CREATE INDEX reports the capability; with 0x1 it gets past that
    // and reports read-only. The table "missing" also gives the read-only error, which shows that
    // names are looked up later.
    for (const RefusalCase& c : std::vector<RefusalCase>{
             {0, 0x3, 0x1, true, "CREATE TABLE n (k INTEGER)", "CreateTableNotSupported"},
             {0x1, 0x3, 0x1, true, "CREATE TABLE n (k INTEGER)", "InvalidOpDriverReadOnly"},
             {0x1, 0x3, 0x1, false, "CREATE TABLE n (k INTEGER, PRIMARY KEY (k))", "TableConstraintNotSupported"},
             // CREATE TABLE ... AS needs no capability bit, only a writable connection.
             {0, 0, 0, true, "CREATE TABLE n AS SELECT a FROM t", "InvalidOpDriverReadOnly"},
             {0x1, 0x2, 0x1, true, "CREATE INDEX i ON t (a)", "CreateIndexNotSupported"},
             {0x1, 0x1, 0x1, true, "CREATE INDEX i ON t (a)", "InvalidOpDriverReadOnly"},
             {0x1, 0x1, 0x1, true, "DROP INDEX i ON t", "DropIndexNotSupported"},
             {0x1, 0x2, 0x1, true, "DROP INDEX i ON t", "InvalidOpDriverReadOnly"},
             {0x1, 0x3, 0, true, "DROP TABLE t", "DropTableNotSupported"},
             {0x1, 0x3, 0x1, true, "DROP TABLE t", "InvalidOpDriverReadOnly"},
             {0x1, 0x3, 0x1, true, "DROP TABLE missing", "InvalidOpDriverReadOnly"},
         })
    {
        SetCapabilities(c.m_createTable, c.m_index, c.m_dropTable);
        SetReadOnly(c.m_isReadOnly);
        // Cleared after the settings are in place, so that the log holds nothing but what this
        // statement asks for.
        m_engine->m_requests.clear();
        EXPECT_EQ(c.m_key, ErrorOf(c.m_sql).m_key) << c.m_sql;
        // The writable case is left out: its constraint is refused after the read-only check has
        // passed, and nothing is claimed about tables opened by then.
        if (c.m_isReadOnly)
        {
            EXPECT_TRUE(m_engine->m_requests.empty()) << c.m_sql;
        }
    }
    SetCapabilities(0x1, 0x1, 0x1);
    SetReadOnly(true);
    const BuildError readOnly = ErrorOf("DROP TABLE t");
    // The parameter is the verb alone: CREATE INDEX reports "CREATE", without the kind of object.
    EXPECT_EQ(std::vector<std::string>({"DROP"}), readOnly.m_parameters);
    EXPECT_EQ(std::vector<std::string>({"CREATE"}), ErrorOf("CREATE INDEX i ON t (a)").m_parameters);
}

TEST_F(SchemaChanges, Refusals)
{
    struct ErrorCase
    {
        const char* m_sql;
        const char* m_key;
        std::vector<std::string> m_parameters;
    };
    // The parameters pin down which value is reported. A column list of two over a query of one
    // gives "1", "2", the query's count first. An unnamed query item is given by its position
    // counted from 1. A repeated name in CREATE TABLE is reported as the second spelling, "K", but
    // in CREATE INDEX (a, A) as "a".
    for (const ErrorCase& c : std::vector<ErrorCase>{
             {"CREATE TABLE t (k INTEGER)", "TableOrViewAlreadyExists", {"t"}},
             {"CREATE TABLE n (k INTEGER, K INTEGER)", "NonUniqueColRef", {"K"}},
             {"CREATE TABLE n (k INTEGER, PRIMARY KEY (k, k))", "DuplicatedColumnName", {"k"}},
             {"CREATE TABLE n (k INTEGER, UNIQUE (z))", "ColumnNotFound", {"z"}},
             {"CREATE TABLE n (k NOSUCHTYPE)", "InvalidSqlDataTypeSpecified", {"NOSUCHTYPE"}},
             {"CREATE TABLE t AS SELECT a FROM u", "TableOrViewAlreadyExists", {"t"}},
             {"CREATE TABLE n (x, y) AS SELECT a FROM t", "AsClauseColumnListInvalidNumColumns", {"1", "2"}},
             {"CREATE TABLE n AS SELECT a, a FROM t", "NonUniqueColRef", {"a"}},
             {"CREATE TABLE n (x, x) AS SELECT a, b FROM t", "NonUniqueColRef", {"x"}},
             {"CREATE TABLE n AS SELECT a + 1 FROM t", "NoColumnNameSpecifiedRelationNameUnknown", {"1"}},
             {"CREATE TABLE n AS SELECT z FROM t", "ColumnNotFound", {"z"}},
             {"CREATE INDEX i ON missing (a)", "TableOrViewNotFound", {"missing"}},
             {"CREATE INDEX i ON t (z)", "ColumnNotFound", {"z"}},
             {"CREATE INDEX i ON t (a, A)", "NonUniqueColRef", {"a"}},
             {"DROP INDEX i ON missing", "TableOrViewNotFound", {"missing"}},
             // The table alone is named, not its qualifiers.
             {"DROP TABLE db.missing", "TableOrViewNotFound", {"missing"}},
         })
    {
        const BuildError error = ErrorOf(c.m_sql);
        EXPECT_EQ(c.m_key, error.m_key) << c.m_sql;
        EXPECT_EQ(c.m_parameters, error.m_parameters) << c.m_sql;
    }
}

// Column names of CREATE TABLE compare by the connection's identifier case.
TEST_F(SchemaChanges, ColumnNamesFollowTheIdentifierCase)
{
    SetIdentifierCases(SQL_IC_SENSITIVE, SQL_IC_SENSITIVE);
    RenewEngine();
    // With case-sensitive identifiers k and K are two columns, where the same text is refused as a
    // duplicate in the Refusals test. The next check is the other side of it: K no longer finds k.
    EXPECT_EQ(2u, SpecificationOf("CREATE TABLE n (k INTEGER, K INTEGER)").size());
    EXPECT_EQ("ColumnNotFound", ErrorOf("CREATE TABLE n (k INTEGER, PRIMARY KEY (K))").m_key);
}

} // namespace
} // namespace BuilderTest
