// The modified-rows statement: which statements it wraps, its target table,
// the column positions it returns, and copies.
#include "statement_test_support.h"

#include "VAZAziruz/AETree/Statement/AEInsertDefaults.h"
#include "VAZAziruz/AETree/Statement/AEModifiedRows.h"
#include "VAZAziruz/AETree/Statement/AESearchedDelete.h"
#include "VAZAziruz/AETree/Statement/AESearchedUpdate.h"
#include "VAZAziruz/AETree/Statement/AESetClauseList.h"

using namespace StatementTest;

namespace {

// Wraps an update, an insert of defaults and a delete in the statement that returns columns of the
// rows they write, and checks the target and column positions it reports. The returned columns
// must belong to the wrapped statement's own target, so they are made from that table node, and a
// copy must connect them to the copied target again. A statement of another kind and a null column
// list are refused when the node is made.
const ColumnTypes WRITTEN_COLUMNS = {{"a", SQL_INTEGER}, {"b", SQL_INTEGER}, {"c", SQL_INTEGER}};

TEST_F(StatementNodes, ModifiedRowsReturnsColumnsOfTheWrappedTarget)
{
    AutoPtr<AETable> target = Target(WRITTEN_COLUMNS);
    // The update takes the target over, but the returned columns are made after that, so a
    // reference to the table is kept.
    AETable& table = *target;
    AutoPtr<AESetClauseList> list(new AESetClauseList());
    list->AddNode(SharedPtr<AESetClause>(new AESetClause(ColumnRef(table, 1), Literal(PS_LITERAL_USINT, "1"))));
    AutoPtr<AERowCountStatement> update(new AESearchedUpdate(target, list, True()));
    // The columns are listed as (c, a), against the table's order, so that sorted positions would
    // be noticed.
    AutoPtr<AEValueList> returned = ColumnsOf(table, {2, 0});
    AEModifiedRows rows(returned, update);
    EXPECT_EQ(AE_NT_STMT_MODIFIEDROWS, rows.GetNodeType());
    EXPECT_EQ("AEModifiedRows", Text(rows.GetLogString()));
    // The statement has no description of its own: the code is 0 and the text is empty, even
    // though an update is wrapped.
    EXPECT_EQ(0, rows.GetExecutedSQLInfo().GetCode());
    EXPECT_TRUE(rows.GetExecutedSQLInfo().GetDescription().IsEmpty());
    // This compares the underlying table and not the tree node that reads it.
    EXPECT_EQ(table.GetTable().Get(), rows.GetTargetTable().Get());
    // The positions are those in the target, counted from 0 and in the order listed: c is 2 and a
    // is 0.
    EXPECT_EQ((std::vector<tolva_uint16>{2, 0}), AEModifiedRows::ColumnsToIndices(*rows.GetReturnedColumns()));
    EXPECT_EQ(2u, rows.GetChildCount());
    EXPECT_TRUE(ThrowsInvalidArgument([&] { rows.GetChild(2); }));

    // The copy's returned columns read the copy's target.
    AutoPtr<AEModifiedRows> copy(rows.Clone());
    // The path goes from the copy through its update to the copied target, which is then compared
    // with the table its first returned column reads.
    const AERowCountStatement& copiedUpdate = *copy->GetStatement();
    const AETable* copiedTarget = copiedUpdate.GetAsSearchedUpdate()->GetTargetTable();
    EXPECT_NE(&table, copiedTarget);
    EXPECT_EQ(copiedTarget, copy->GetReturnedColumns()->GetNode(0)->GetAsColumn()->GetNamedRelationalExpr());
}

TEST_F(StatementNodes, ModifiedRowsWrapsOnlyRowWritingStatements)
{
    AutoPtr<AETable> target = Target(WRITTEN_COLUMNS);
    // The columns must be made first, since the next statement gives the target away.
    AutoPtr<AEValueList> returned = ColumnsOf(*target, {0});
    AEModifiedRows defaults(returned, AutoPtr<AERowCountStatement>(new AEInsertDefaults(target)));
    EXPECT_EQ(3, defaults.GetTargetTable()->GetSelectColumns()->GetColumnCount());

    AutoPtr<AETable> deleted = Target(WRITTEN_COLUMNS);
    AutoPtr<AEValueList> deletedColumns = ColumnsOf(*deleted, {1});
    AEModifiedRows removal(deletedColumns, AutoPtr<AERowCountStatement>(new AESearchedDelete(deleted, True())));
    EXPECT_EQ(AE_NT_STMT_SEARCHEDDELETE, removal.GetStatement()->GetNodeType());

    // A row-count statement of another kind.
    EXPECT_TRUE(Raises([&] {
        // The test statement is a row-count statement that reports the MERGE node type. Its column
        // list is empty but not null, so the kind of statement is what gets refused.
        AEModifiedRows bad(AutoPtr<AEValueList>(new AEValueList()),
                           AutoPtr<AERowCountStatement>(new TestStatement(Leaf("x"), AE_NT_STMT_MERGE)));
    }, "InvalidArgument", {"AETree/Statement/AEModifiedRows", "48"}));
    EXPECT_TRUE(ThrowsInvalidArgument([&] {
        // Here the statement is an accepted kind, which leaves the null list as the only fault.
        AEModifiedRows bad(AutoPtr<AEValueList>(), AutoPtr<AERowCountStatement>(new AEInsertDefaults(Target(WRITTEN_COLUMNS))));
    }));
}

} // namespace
