// VALUES rows as relations: the table constructor of one row and the
// insertion table of INSERT ... VALUES.
#include "relational_test_support.h"

#include "DSI/Client/DSIResultSetColumns.h"
#include "VAZAziruz/AETree/Relational/AEColumnCopies.h"
#include "VAZAziruz/AETree/Relational/AEInsertionTable.h"
#include "VAZAziruz/AETree/Relational/AETableConstructor.h"

using namespace RelationalTest;

namespace {

// Checks VALUES rows used as relations: a table constructor whose columns are the values of its
// single row, and an insertion table that pairs several rows with target columns. Row makes a list
// of INTEGER values and TargetColumns makes columns independent of the table they came from. The
// tests follow ownership closely: who holds a row after a replacement, a refusal or a clone.
AutoPtr<AEValueList> Row(size_t in_count, const std::string& in_prefix = "v")
{
    std::vector<SharedPtr<AEValueExpr> > values;
    for (size_t i = 0; i < in_count; ++i)
    {
        values.push_back(NamedValue(in_prefix + std::to_string(i)));
        static_cast<TestValue&>(*values.back()).Typed(SQL_INTEGER);
    }
    return ValueListOf(values);
}

// Owned copies of a test table's columns, as the target of an insertion.
AutoPtr<DSI::IColumns> TargetColumns(const std::vector<std::string>& in_names)
{
    // This table is destroyed on return, so the list has to hold copies and not the table's own
    // columns.
    AutoPtr<AERelationalExpr> table = Table("t", in_names);
    AutoPtr<DSI::DSIResultSetColumns> columns(new DSI::DSIResultSetColumns(true));
    for (tolva_uint16 i = 0; i < table->GetColumnCount(); ++i)
    {
        columns->AddColumn(AEColumnCopies::CopyColumn(*table->GetColumn(i)));
    }
    // Detach gives up ownership so that the same list can be returned under its interface type.
    return AutoPtr<DSI::IColumns>(columns.Detach());
}

TEST_F(RelationalNodes, TableConstructorColumnsAreItsValues)
{
    AETableConstructor row(Row(3));
    EXPECT_EQ(3, row.GetColumnCount());
    // The column is the value node itself, seen through another base class, so the cast must
    // arrive at the list's child 1.
    EXPECT_EQ(row.GetOperand()->GetChild(1), dynamic_cast<AENode*>(row.GetColumn(1)));
    EXPECT_EQ("v2", ColumnName(row.GetColumn(2)));
    EXPECT_TRUE(ThrowsInvalidArgument([&] { row.GetColumn(3); }));
    EXPECT_TRUE(ThrowsInvalidArgument([&] { row.GetChild(1); }));
    EXPECT_TRUE(ThrowsInvalidArgument([] { AETableConstructor bad{AutoPtr<AEValueList>()}; }));
    row.SetDataNeeded(0, true);

    // The old list comes back to the caller with its parent cleared, and the column count follows
    // the new row, from 3 to 1.
    AutoPtr<AEValueList> old = row.ReplaceOperand(Row(1, "w"));
    EXPECT_EQ(3u, old->GetChildCount());
    EXPECT_EQ(nullptr, old->GetParent());
    EXPECT_EQ(1, row.GetColumnCount());
    EXPECT_EQ(&row, row.GetChild(0)->GetParent());
    // SetOperand fills an empty slot only. Replacing a row in place is left to ReplaceOperand.
    EXPECT_TRUE(ThrowsInvalidOperation([&] { row.SetOperand(Row(1)); }, "SetOperand"));
    AutoPtr<AEValueList> taken = row.TakeOperand();
    EXPECT_TRUE(ThrowsInvalidOperation([&] { row.TakeOperand(); }, "TakeOperand"));
    // Between TakeOperand and SetOperand the node has no row, so even counting its columns raises
    // an error.
    EXPECT_TRUE(Raises([&] { row.GetColumnCount(); }, "InvalidAET"));
    row.SetOperand(taken);

    AutoPtr<AETableConstructor> copy(row.Clone());
    EXPECT_NE(row.GetOperand(), copy->GetOperand());
    EXPECT_EQ("w0", ColumnName(copy->GetColumn(0)));
    EXPECT_TRUE(row.IsEquivalent(copy.Get()));
}

TEST_F(RelationalNodes, InsertionTableTakesItsRowsAndRefusesAShortOne)
{
    AutoVector<AEValueList> rows;
    for (size_t i = 0; i < 3; ++i)
    {
        rows.push_back(Row(2).Detach());
    }
    AEInsertionTable table(TargetColumns({"a", "b"}), rows);
    EXPECT_EQ(3u, table.GetChildCount());
    EXPECT_EQ(2, table.GetColumnCount());
    EXPECT_EQ("b", ColumnName(table.GetColumn(1)));
    // The constructor takes the rows out of the caller's vector and leaves null in their slots.
    EXPECT_EQ(nullptr, rows[0]);
    EXPECT_EQ(&table, table.GetChild(2)->GetParent());
    std::vector<AENode*> dependencies;
    table.GetDirectDependencies(dependencies);
    EXPECT_EQ(3u, dependencies.size());
    // Children are the rows and columns are the targets, so the limits differ: 3 for the one, 2
    // for the other.
    EXPECT_TRUE(ThrowsInvalidArgument([&] { table.GetChild(3); }));
    EXPECT_TRUE(ThrowsInvalidArgument([&] { table.GetColumn(2); }));

    // VALUES (1, 2), (3): the second row is refused, the first goes with
    // the refused node and the later ones stay with the caller.
    int destroyed = 0;
    AutoVector<AEValueList> uneven;
    uneven.push_back(Row(2).Detach());
    uneven.push_back(Row(1).Detach());
    // Made of counted values, so that destroying this row by mistake would show in destroyed.
    AutoPtr<AEValueList> third(new AEValueList());
    third->AddNode(SharedPtr<AEValueExpr>(new CountedValue("kept", destroyed)));
    third->AddNode(SharedPtr<AEValueExpr>(new CountedValue("kept", destroyed)));
    uneven.push_back(third.Detach());
    // The parameters are the number of target columns, 2, and the number of values in the refused
    // row, 1.
    EXPECT_TRUE(Raises([&] { AEInsertionTable bad(TargetColumns({"a", "b"}), uneven); },
                       "InvalidNumberInsertValues", {"2", "1"}));
    EXPECT_EQ(nullptr, uneven[0]);
    EXPECT_NE(nullptr, uneven[1]);
    EXPECT_NE(nullptr, uneven[2]);
    // Must be read while uneven is alive, because the vector still owns the third row and will
    // destroy its values.
    EXPECT_EQ(0, destroyed);
}

// A copy owns its target columns: it outlives the node it was copied from.
TEST_F(RelationalNodes, CopiedInsertionTableOwnsItsTargetColumns)
{
    AutoVector<AEValueList> rows;
    rows.push_back(Row(2).Detach());
    AutoPtr<AEInsertionTable> source(new AEInsertionTable(TargetColumns({"a", "b"}), rows));
    AutoPtr<AEInsertionTable> copy(source->Clone());
    EXPECT_NE(source->GetColumn(0), copy->GetColumn(0));
    source.Clear();
    // Stops the test on a wrong count, before the columns are read by index.
    ASSERT_EQ(2, copy->GetColumnCount());
    EXPECT_EQ("a", ColumnName(copy->GetColumn(0)));
    EXPECT_EQ(SQL_INTEGER, copy->GetColumn(1)->GetMetadata()->GetSqlType());
    EXPECT_EQ(1u, copy->GetChildCount());
    EXPECT_EQ(copy.Get(), copy->GetChild(0)->GetParent());
}

} // namespace
