// Column references: their answers, their registration with the named
// relation, renumbering, equality and cloning.
#include "value_test_support.h"

#include "VAZAziruz/AETree/Value/AEColumn.h"
#include "VAZAziruz/DSIExt/DSIExtResultSet.h"

using namespace ValueTest;

namespace {

// The columns registered with a relation.
size_t RegisteredCount(const AERelationalExpr& in_relation, const AEColumn* in_column)
{
    // Counts instead of searching, so that a column registered twice shows up as 2 and not merely
    // as found.
    const std::vector<AEColumn*>& columns = in_relation.GetReferencedColumns();
    return static_cast<size_t>(std::count(columns.begin(), columns.end(), in_column));
}

TEST_F(ValueNodes, ColumnAnswersFromTheReferencedColumn)
{
    // The tests use the second column, number 1, so an answer taken from the first one would be
    // noticed.
    TestTable table("t", {"a", "B"});
    table.ColumnAt(1).Typed(SQL_VARCHAR, 20);
    table.ColumnAt(1).Description().m_nullable = DSI_NO_NULLS;
    table.ColumnAt(1).Description().m_schemaName = tolva_wstring("sch");
    SharedPtr<AEColumn> column(new AEColumn(&table, 1));

    tolva_wstring name;
    tolva_wstring tableName;
    tolva_wstring schema;
    column->GetName(name);
    column->GetTableName(tableName);
    column->GetSchemaName(schema);
    EXPECT_EQ("B", Text(name));
    EXPECT_EQ("t", Text(tableName));
    EXPECT_EQ("sch", Text(schema));
    EXPECT_FALSE(column->IsUnnamed());
    EXPECT_EQ(DSI_NO_NULLS, static_cast<DSI::IColumn&>(*column).IsNullable());
    EXPECT_EQ(SQL_VARCHAR, column->GetMetadata()->GetSqlType());
    // The same object: the column passes on the description of the referenced column and makes no
    // copy.
    EXPECT_EQ(&table.ColumnAt(1).GetColumnMetadata(), &column->GetColumnMetadata());
    EXPECT_EQ(20u, column->GetColumnSize());
    EXPECT_EQ(&table.ColumnAt(1), static_cast<AEValueExpr*>(dynamic_cast<TestValue*>(column->GetColumn())));
    EXPECT_EQ("AEColumn: \"cat\".\"sch\".\"t\".\"B\"", Text(column->GetLogString()));
    EXPECT_EQ(1u, column->GetColumnNum());
    EXPECT_EQ("Column", VisitedBy(*column));
    EXPECT_EQ(column.Get(), column->GetAsValueExpr()->GetAsColumn());
    EXPECT_EQ(0u, column->GetChildCount());
    std::vector<AENode*> dependencies;
    column->GetDirectDependencies(dependencies);
    EXPECT_EQ(std::vector<AENode*>{&table}, dependencies);
}

// A relation without a catalog or schema leaves them out of the log string.
TEST_F(ValueNodes, ColumnLogStringQuotesOnlyThePartsThatArePresent)
{
    TestTable table("t", {"a"}, "", "");
    AEColumn column(&table, 0);
    EXPECT_EQ("AEColumn: \"t\".\"a\"", Text(column.GetLogString()));
    // A correlation name takes the place of the table name in the log string.
    table.SetCorName(tolva_wstring("x"));
    EXPECT_EQ("AEColumn: \"x\".\"a\"", Text(column.GetLogString()));
}

TEST_F(ValueNodes, ColumnRegistersItselfAndEachCloneOnce)
{
    TestTable table("t", {"a"});
    AutoPtr<AEColumn> column(new AEColumn(&table, 0));
    EXPECT_EQ(1u, RegisteredCount(table, column.Get()));
    // Cloning registers the copy as a column in its own right, with the same relation but without
    // a parent.
    AutoPtr<AEColumn> copy(column->Clone());
    EXPECT_EQ(1u, RegisteredCount(table, copy.Get()));
    EXPECT_EQ(nullptr, copy->GetParent());
    EXPECT_TRUE(copy->IsEquivalent(column.Get()));
    // Destroying a column takes it out of the relation's list; otherwise the relation would keep a
    // pointer to a freed node.
    column.Clear();
    EXPECT_EQ(std::vector<AEColumn*>{copy.Get()}, table.GetReferencedColumns());

    TestTable other("u", {"x", "y"});
    // Moves the registration as well: the column leaves the list of t and enters that of u. Its
    // number 0 stays, so the name changes from "a" to "x".
    copy->SetNamedRelationalExpr(&other);
    EXPECT_TRUE(table.GetReferencedColumns().empty());
    EXPECT_EQ(1u, RegisteredCount(other, copy.Get()));
    tolva_wstring name;
    copy->GetName(name);
    EXPECT_EQ("x", Text(name)) << "the column number stays";
}

// A relation that goes first tells its columns, which then leave it alone.
TEST_F(ValueNodes, ColumnOutlivingItsRelationNeitherUnregistersNorReadsIt)
{
    // On the heap, so that the relation can be destroyed before the column that refers to it.
    AutoPtr<TestTable> table(new TestTable("t", {"a"}));
    AutoPtr<AEColumn> column(new AEColumn(table.Get(), 0));
    table.Clear();
    std::vector<AENode*> dependencies;
    column->GetDirectDependencies(dependencies);
    EXPECT_TRUE(dependencies.empty());
    // Nothing answers for it any more: an internal error, not a read of the
    // freed relation.
    EXPECT_EQ("LogicError", ThrownBy([&] { column->GetMetadata(); }).m_key);
    // Cloning has to work without a relation too, and there is nothing to register the copy with.
    // Both columns are then destroyed with no relation left to tell; getting through these lines
    // is the check.
    AutoPtr<AEColumn> copy(column->Clone());
    column.Clear();
}

TEST_F(ValueNodes, ColumnNumbersAndEqualityFollowMaterialization)
{
    TestTable table("t", {"a", "b", "c", "d"});
    AEColumn first(&table, 1);
    AEColumn second(&table, 1);
    AEColumn third(&table, 2);
    // Has the same table name and a column "b" at the same number. Equality goes by the relation
    // object, so this column still differs.
    TestTable other("t", {"a", "b"});
    AEColumn elsewhere(&other, 1);
    EXPECT_TRUE(first.IsEqual(&second) && first.IsEquivalent(&second));
    EXPECT_FALSE(first.IsEqual(&third));
    EXPECT_FALSE(first.IsEqual(&elsewhere));
    TestValue notAColumn;
    EXPECT_FALSE(first.IsEqual(&notAColumn));

    // Without a materialized relation the number set is the one in the named relation, so 2
    // becomes 3 there.
    third.SetColumnNum(3);
    EXPECT_EQ(3u, third.GetColumnNum());
    EXPECT_EQ(3u, third.GetColumnInfo().GetColumnNumberInNamedRelationalExpr());

    int anything = 0;
    second.SetMaterializedRelationalExpr(FakeExecutionRelation(anything));
    EXPECT_FALSE(first.IsEqual(&second)) << "only one is materialized";
    // From now on GetColumnNum answers for the materialized relation, where no number has been set
    // yet. Setting 0 fills that one in and leaves the number in the named relation at 1.
    EXPECT_EQ(SE_INVALID_COLUMN_NUMBER, second.GetColumnNum());
    second.SetColumnNum(0);
    EXPECT_EQ(0u, second.GetColumnNum());
    EXPECT_EQ(1u, second.GetColumnInfo().GetColumnNumberInNamedRelationalExpr());
}

TEST_F(ValueNodes, ColumnRecordsNeedARelationAndOnlyValidOnesMakeANode)
{
    EXPECT_TRUE(ThrowsInvalidArgument([] { AEColumnInfo info(nullptr, 0); }));
    EXPECT_TRUE(ThrowsInvalidArgument([] { AEColumn column(nullptr, 0); }));
    TestTable table("t", {"a"});
    AEColumnInfo info(&table, 0);
    EXPECT_FALSE(info.IsValid()) << "no scope";
    EXPECT_EQ(SE_INVALID_COLUMN_NUMBER, info.GetColumnNumberInMaterializedRelationalExpr());
    EXPECT_FALSE(info.IsOuterRef());
    // A record without a scope is not valid, and the node constructor refuses it.
    EXPECT_TRUE(ThrowsInvalidArgument([&] { AEColumn column(info); }));
    // The record is examined before the column registers; the other way round, the relation would
    // hold a pointer to a node that was never completed.
    EXPECT_TRUE(table.GetReferencedColumns().empty()) << "a refused node does not register";
}

} // namespace
