// The data-definition statements: their values, children, descriptions and
// copies.
#include "statement_test_support.h"

#include "DSI/Client/DSIResultSetColumns.h"
#include "VAZAziruz/AETree/Statement/AECreateIndex.h"
#include "VAZAziruz/AETree/Statement/AECreateTable.h"
#include "VAZAziruz/AETree/Statement/AECreateTableAsSelect.h"
#include "VAZAziruz/AETree/Statement/AEDropIndex.h"
#include "VAZAziruz/AETree/Statement/AEDropTable.h"

using namespace StatementTest;

namespace {

// Builds each data-definition statement directly, clones it and reads the values back, mostly from
// the clone, so that constructor, accessors and copying are checked together. The index and table
// nodes refer to shared objects: a clone must point at the same table or specification, not at a
// duplicate. CREATE TABLE AS SELECT is different, since it owns its query as a child, and its
// clone must hold a separate query whose parent is the clone. A null specification or a null query
// is refused by the constructor.
TEST_F(StatementNodes, DefinitionStatementsKeepTheirValues)
{
    SharedPtr<DSIExtResultSet> table = EngineTest::MakeMemoryTable({{"a", SQL_INTEGER}});
    // The index column is taken from the table itself, so the table has to be made first.
    std::vector<DSIExtIndexColumn> columns{DSIExtIndexColumn(table->GetSelectColumns()->GetColumn(0), DSIEXT_SORT_DESCENDING)};
    AECreateIndex index(tolva_wstring("ix"), columns, tolva_wstring("btree"), true, table);
    AutoPtr<AECreateIndex> indexCopy(index.Clone());
    EXPECT_EQ("ix", Text(indexCopy->GetName()));
    EXPECT_EQ("btree", Text(indexCopy->GetType()));
    EXPECT_TRUE(indexCopy->IsUnique());
    ASSERT_EQ(1u, indexCopy->GetColumns().size());
    EXPECT_EQ(table.Get(), indexCopy->GetTable().Get());

    AutoVector<TableConstraint> constraints;
    // An empty constraint list and null columns are enough here, because the test compares only
    // the identity of the specification and not its contents.
    SharedPtr<TableSpecification> specification(new TableSpecification(
        tolva_wstring("c"), tolva_wstring("s"), tolva_wstring("t"), constraints, static_cast<IColumns*>(nullptr)));
    AECreateTable create(specification);
    AutoPtr<AECreateTable> createCopy(create.Clone());
    EXPECT_EQ(specification.Get(), createCopy->GetTableSpecification().Get());

    AEDropIndex dropIndex(tolva_wstring("ix"), table);
    AutoPtr<AEDropIndex> dropIndexCopy(dropIndex.Clone());
    EXPECT_EQ("ix", Text(dropIndexCopy->GetName()));
    EXPECT_EQ(table.Get(), dropIndexCopy->GetTable().Get());

    AEDropTable dropTable(tolva_wstring("c"), tolva_wstring("s"), tolva_wstring("t"));
    AutoPtr<AEDropTable> dropTableCopy(dropTable.Clone());
    EXPECT_EQ("c", Text(dropTableCopy->GetCatalog()));
    EXPECT_EQ("s", Text(dropTableCopy->GetSchema()));
    EXPECT_EQ("t", Text(dropTableCopy->GetTable()));

    // Each is a row-count statement without children, with its own
    // description.
    const std::pair<AERowCountStatement*, const DSI::ExecutedSQLInfo*> statements[] = {
        {&index, &DSI::ExecutedSQLInfo::CREATE_INDEX},
        {&create, &DSI::ExecutedSQLInfo::CREATE_TABLE},
        {&dropIndex, &DSI::ExecutedSQLInfo::DROP_INDEX},
        {&dropTable, &DSI::ExecutedSQLInfo::DROP_TABLE},
    };
    for (const auto& statement : statements)
    {
        // The conversion must give back the same object, so the pointers are compared rather than
        // any values.
        EXPECT_EQ(statement.first, statement.first->GetAsRowCountStatement());
        EXPECT_EQ(0u, statement.first->GetChildCount());
        // With no children, index 0 is already out of range.
        EXPECT_TRUE(ThrowsInvalidArgument([&] { statement.first->GetChild(0); }));
        EXPECT_EQ(statement.second->GetCode(), statement.first->GetExecutedSQLInfo().GetCode());
        // There is no expectation around this call: an exception from it would fail the test.
        statement.first->Validate();
    }
    // The braces matter. With parentheses the line would declare a function called bad, and no
    // constructor would run.
    EXPECT_TRUE(ThrowsInvalidArgument([] { AECreateTable bad{SharedPtr<TableSpecification>()}; }));
}

TEST_F(StatementNodes, CreateTableAsSelectOwnsACopyOfItsQuery)
{
    // The constructor takes the schema before the catalog, unlike AEDropTable above. The three
    // different letters make a swap of the two show up in the next expectations.
    AECreateTableAsSelect create(tolva_wstring("S"), tolva_wstring("C"), tolva_wstring("T"), {},
                                 AutoPtr<AERelationalExpr>(Target({{"a", SQL_INTEGER}}).Detach()));
    EXPECT_EQ("C", Text(create.GetCatalogName()));
    EXPECT_EQ("S", Text(create.GetSchemaName()));
    EXPECT_EQ("T", Text(create.GetTableName()));
    EXPECT_TRUE(create.GetColumns().empty());
    EXPECT_EQ(1u, create.GetChildCount());
    EXPECT_EQ(DSI::ExecutedSQLInfo::CREATE_TABLE.GetCode(), create.GetExecutedSQLInfo().GetCode());
    AutoPtr<AECreateTableAsSelect> copy(create.Clone());
    // The two statements must not share the query node, and the copied query must name the copy as
    // its parent, or a walk upwards would end in the original.
    EXPECT_NE(create.GetOperand(), copy->GetOperand());
    EXPECT_EQ(copy.Get(), copy->GetOperand()->GetParent());
    EXPECT_EQ("T", Text(copy->GetTableName()));
    EXPECT_TRUE(ThrowsInvalidArgument([] {
        AECreateTableAsSelect bad(tolva_wstring("S"), tolva_wstring("C"), tolva_wstring("T"), {},
                                  AutoPtr<AERelationalExpr>());
    }));
}

} // namespace
