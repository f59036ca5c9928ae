// The join pass-down: inner joins clause by clause, outer joins whole,
// cross joins as a join on TRUE.
#include "VAZAziruz/AEOptimizer/AEPassdownJoin.h"

#include "DSI/IColumn.h"
#include "Support/TolvaAbort.h"
#include "VAZAziruz/AEOptimizer/AEOptimizerUtils.h"
#include "VAZAziruz/AEOptimizer/AEPassdownFilter.h"
#include "VAZAziruz/AETree/AETreeWalker.h"
#include "VAZAziruz/AETree/Boolean/AEBooleanTrue.h"
#include "VAZAziruz/AETree/Relational/AECrossJoin.h"
#include "VAZAziruz/AETree/Relational/AEJoin.h"
#include "VAZAziruz/AETree/Relational/AESelect.h"
#include "VAZAziruz/AETree/Relational/AETable.h"
#include "VAZAziruz/AETree/Value/AEColumn.h"
#include "VAZAziruz/DSIExt/DSIExtOperationHandlerFactory.h"
#include "VAZAziruz/DSIExt/DSIExtResultSet.h"
#include "VAZAziruz/DSIExt/IBooleanExprHandler.h"
#include "VAZAziruz/DSIExt/SELogicErrorException.h"
#include "VAZAziruz/DSIExt/SEThrowHelpers.h"

#include <vector>

using namespace Tolva;
using namespace Tolva::Support;
using namespace Tolva::VAZAziruz;

namespace {

// Turns a join of two tables into one table over the result set the join handler returns. The
// handler answers first, and a refusal leaves the join with its condition. Only then is the new
// table built and the columns moved over, while both old tables still hang under the join, because
// the lookup needs their result sets and their place in the query. An inner join may keep part of
// its condition, which is offered again as a filter once its columns read the new table. The
// caller puts the returned node in the join's place.
const char* const AE_PASSDOWN_JOIN_UNIT = "AEOptimizer/AEPassdownJoin";

bool IsOuterJoin(const AEJoin* in_node) { return AE_INNER_JOIN != in_node->GetJoinType(); }

// The condition through the filter pass-down; what is left goes back.
SharedPtr<DSIExtResultSet> PassdownInnerJoin(AEJoin* in_node, IBooleanExprHandler* in_joinHandler)
{
    TOLVA_ASSERT_AS(AE_INNER_JOIN == in_node->GetJoinType(), "AE_INNER_JOIN == in_node->GetJoinType()");
    TOLVA_ASSERT_AS(in_joinHandler, "in_joinHandler");
    // Taken out because the filter pass-down cuts clauses from a condition it reaches through an
    // owning pointer.
    AutoPtr<AEBooleanExpr> condition = in_node->TakeJoinCond();
    SharedPtr<DSIExtResultSet> result;
    try
    {
        result = AEPassdownFilter(in_joinHandler).Passdown(condition);
    }
    catch (...)
    {
        // The join must not lose its condition when the handler throws, or it would pair every row
        // with every other.
        if (!condition.IsNull())
        {
            in_node->SetJoinCond(std::move(condition));
        }
        throw;
    }
    TOLVA_ASSERT_AS(result.IsNull() ? !condition.IsNull() : true, "joinResult.IsNull() ? !joinCond.IsNull() : true");
    // When the handler took everything the join is left without a condition, which Passdown reads
    // as nothing left to filter.
    if (!condition.IsNull())
    {
        in_node->SetJoinCond(std::move(condition));
    }
    return result;
}

// An outer join is taken with its whole condition or not at all.
SharedPtr<DSIExtResultSet> PassdownOuterJoin(AEJoin* in_node, IBooleanExprHandler* in_joinHandler)
{
    TOLVA_ASSERT_AS(IsOuterJoin(in_node), "IsOuterJoin(in_node)");
    TOLVA_ASSERT_AS(in_joinHandler, "in_joinHandler");
    SharedPtr<DSIExtResultSet> result;
    // The condition is not split into clauses: in an outer join it decides which rows are filled
    // with nulls, so a clause applied later as a filter would drop rows the join has to keep.
    if (in_joinHandler->Passdown(in_node->GetJoinCond()))
    {
        result = in_joinHandler->TakeResult();
        if (!result.IsNull())
        {
            // The returned pointer is dropped, which frees the condition. With none left, Passdown
            // does not go on to PassdownJoinCond for an outer join.
            in_node->TakeJoinCond();
        }
    }
    return result;
}

} // namespace

// Every column below in_root that reads the old table reads the joined
// column of the new one that carries it.
void AEPassdownJoin::ResolveColumns(AENode* in_root, AETable* in_oldTable, AETable* in_newTable)
{
    TOLVA_ASSERT_AS(in_oldTable, "in_oldTable");
    TOLVA_ASSERT_AS(in_newTable, "in_newTable");
    SharedPtr<DSIExtResultSet> oldDsiTable = in_oldTable->GetTable();
    SharedPtr<DSIExtResultSet> newDsiTable = in_newTable->GetTable();
    TOLVA_ASSERT_AS(!oldDsiTable.IsNull(), "!oldDsiTable.IsNull()");
    TOLVA_ASSERT_AS(!newDsiTable.IsNull(), "!newDsiTable.IsNull()");
    const auto repoint = [&](AEColumn* in_column) {
        // The lookup needs the old column number, so it comes before both setters; a failed lookup
        // throws with this column still unchanged.
        const tolva_uint16 column = newDsiTable->ResolveColumn(oldDsiTable, in_column->GetColumnNum());
        if (SE_INVALID_COLUMN_NUMBER == column)
        {
            TOLVA_THROW(SELogicErrorException(SE_EK_LOGIC_ERROR, SESourcePosition(AE_PASSDOWN_JOIN_UNIT, __LINE__)));
        }
        in_column->SetNamedRelationalExpr(in_newTable);
        in_column->SetColumnNum(column);
    };
    for (AETreeWalker walker(in_root); walker.HasMore();)
    {
        AENode* node = walker.GetNext();
        TOLVA_ASSERT_AS(node, "node");
        if (AE_NT_VX_COLUMN == node->GetNodeType())
        {
            AEColumn* column = node->GetAsValueExpr()->GetAsColumn();
            // A column already moved no longer matches, so it is not translated twice. If column 1
            // of the old table became 4, a second lookup would wrongly take 4 for a number of the
            // old table.
            if (column->GetNamedRelationalExpr() == in_oldTable)
            {
                repoint(column);
            }
        }
        else if (node == in_oldTable)
        {
            // Kept in a local vector, so that the loop does not run over the table's own list
            // while columns are moved to another table.
            const std::vector<AEColumn*> referenced = in_oldTable->GetReferencedColumns();
            for (AEColumn* column : referenced)
            {
                // The list may still name columns that the walk has already moved.
                if (column->GetNamedRelationalExpr() == in_oldTable)
                {
                    repoint(column);
                }
            }
        }
    }
}

namespace {

// What the join handler left of the condition, offered as a filter on the
// joined table; the rest stays as a selection over it.
AutoPtr<AERelationalExpr> PassdownJoinCond(AEJoin* in_node, AutoPtr<AETable> in_table,
                                           DSIExtOperationHandlerFactory* in_factory)
{
    TOLVA_ASSERT_AS(nullptr != in_node->GetJoinCond(), "NULL != in_node->GetJoinCond()");
    TOLVA_ASSERT_AS(!in_table.IsNull(), "!in_table.IsNull()");
    TOLVA_ASSERT_AS(!in_table->GetTable().IsNull(), "!in_table->GetTable().IsNull()");
    // The handler is made for the joined result set, which fits the condition because Passdown has
    // already moved its columns to the new table.
    AutoPtr<IBooleanExprHandler> handler = in_factory->CreateFilterHandler(in_table->GetTable());
    AutoPtr<AEBooleanExpr> condition = in_node->TakeJoinCond();
    if (!handler.IsNull())
    {
        SharedPtr<DSIExtResultSet> result = AEPassdownFilter(handler.Get()).Passdown(condition);
        if (!result.IsNull())
        {
            // The table node stays the same and only its result set changes, so the columns that
            // point at it remain valid.
            in_table->SetTable(result);
        }
    }
    if (condition.IsNull())
    {
        return AutoPtr<AERelationalExpr>(in_table.Detach());
    }
    // Reached with the whole remainder when there is no filter handler. For an inner join,
    // filtering the joined rows gives the same rows as testing the clauses in the join.
    return AutoPtr<AERelationalExpr>(
        new AESelect(AutoPtr<AERelationalExpr>(in_table.Detach()), std::move(condition)));
}

} // namespace

AEPassdownJoin::AEPassdownJoin(DSIExtOperationHandlerFactory* in_opHandlerFactory)
    : m_opHandlerFactory(in_opHandlerFactory)
{
    TOLVA_ASSERT_AS(m_opHandlerFactory, "in_opHandlerFactory");
}

AutoPtr<AERelationalExpr> AEPassdownJoin::Passdown(AEJoin* in_node)
{
    TOLVA_ASSERT_AS(in_node, "in_node");
    TOLVA_ASSERT_AS(in_node->GetLeftOperand(), "in_node->GetLeftOperand()");
    TOLVA_ASSERT_AS(in_node->GetRightOperand(), "in_node->GetRightOperand()");
    // An operand that is not a table throws here, before the join has been changed.
    AutoPtr<IBooleanExprHandler> handler = m_opHandlerFactory->CreateJoinHandler(
        AEGetLeftTableOperand(in_node), AEGetRightTableOperand(in_node), in_node->GetJoinType());
    if (handler.IsNull())
    {
        return AutoPtr<AERelationalExpr>();
    }
    SharedPtr<DSIExtResultSet> joined =
        IsOuterJoin(in_node) ? PassdownOuterJoin(in_node, handler.Get()) : PassdownInnerJoin(in_node, handler.Get());
    if (joined.IsNull())
    {
        return AutoPtr<AERelationalExpr>();
    }
    AutoPtr<AETable> table = CreateJoinTable(*in_node, joined);
    // The walk starts at the root of the query because columns above the join read its tables too.
    // It also covers the condition still attached to the join, so what is left of it reads the new
    // table before it is offered as a filter.
    ResolveColumns(AEFindQueryRoot(AEGetLeftOperandAsTable(in_node)), AEGetLeftOperandAsTable(in_node), table.Get());
    ResolveColumns(AEFindQueryRoot(AEGetRightOperandAsTable(in_node)), AEGetRightOperandAsTable(in_node), table.Get());
    if (nullptr != in_node->GetJoinCond())
    {
        return PassdownJoinCond(in_node, std::move(table), m_opHandlerFactory);
    }
    return AutoPtr<AERelationalExpr>(table.Detach());
}

AutoPtr<AERelationalExpr> AEPassdownJoin::Passdown(AECrossJoin* in_node)
{
    TOLVA_ASSERT_AS(in_node && (in_node->GetNodeType() == AE_NT_RX_CROSSJOIN),
                    "in_node && (in_node->GetNodeType() == AE_NT_RX_CROSSJOIN)");
    AutoPtr<IBooleanExprHandler> handler = m_opHandlerFactory->CreateJoinHandler(
        AEGetLeftTableOperand(in_node), AEGetRightTableOperand(in_node), AE_INNER_JOIN);
    if (handler.IsNull())
    {
        return AutoPtr<AERelationalExpr>();
    }
    // An inner join on TRUE pairs every row of one side with every row of the other, just as a
    // cross join does. The condition is local, and dropping whatever is left of it loses nothing,
    // since TRUE filters no row.
    AutoPtr<AEBooleanExpr> condition(new AEBooleanTrue());
    SharedPtr<DSIExtResultSet> joined = AEPassdownFilter(handler.Get()).Passdown(condition);
    if (joined.IsNull())
    {
        return AutoPtr<AERelationalExpr>();
    }
    AutoPtr<AETable> table = CreateJoinTable(*in_node, joined);
    ResolveColumns(AEFindQueryRoot(AEGetLeftOperandAsTable(in_node)), AEGetLeftOperandAsTable(in_node), table.Get());
    ResolveColumns(AEFindQueryRoot(AEGetRightOperandAsTable(in_node)), AEGetRightOperandAsTable(in_node), table.Get());
    return AutoPtr<AERelationalExpr>(table.Detach());
}

AutoPtr<AETable> AEPassdownJoin::CreateJoinTable(AEBinaryRelationalExpr& in_node, SharedPtr<DSIExtResultSet> in_result)
{
    AutoPtr<AETable> table(new AETable(in_result));
    AENamedRelationalExpr* operands[] = {AEGetLeftOperandAsTable(&in_node), AEGetRightOperandAsTable(&in_node)};
    std::vector<tolva_wstring> lists[2];
    for (int i = 0; i < 2; ++i)
    {
        operands[i]->GetColumnNames(lists[i]);
    }
    // With no names on either side there is nothing to override, and the table keeps those of its
    // result set.
    if (lists[0].empty() && lists[1].empty())
    {
        return table;
    }
    std::vector<tolva_wstring> names;
    for (int i = 0; i < 2; ++i)
    {
        // One list covers the columns of both operands, so a side without names is filled from its
        // columns. With two names on the left and three unnamed columns on the right, the right
        // adds three and the list has five; without them the names would not cover the right side.
        if (lists[i].empty())
        {
            for (tolva_uint16 column = 0; column < operands[i]->GetColumnCount(); ++column)
            {
                tolva_wstring name;
                operands[i]->GetColumn(column)->GetName(name);
                lists[i].push_back(name);
            }
        }
        // Left before right, so that a name's place in the list follows the order of the operands.
        names.insert(names.end(), lists[i].begin(), lists[i].end());
    }
    table->OverrideColumnNames(names);
    return table;
}
