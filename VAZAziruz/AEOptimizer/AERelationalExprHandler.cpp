// The relational pass-down visitor.
#include "VAZAziruz/AEOptimizer/AERelationalExprHandler.h"

#include "DSI/IColumn.h"
#include "Support/NumberCast.h"
#include "Support/TolvaAbort.h"
#include "VAZAziruz/AEManipulator/AETreeManipulator.h"
#include "VAZAziruz/AEOptimizer/AEOptimizerUtils.h"
#include "VAZAziruz/AEOptimizer/AEPassdownFilter.h"
#include "VAZAziruz/AEOptimizer/AEPassdownJoin.h"
#include "VAZAziruz/AEOptimizer/AEPassdownSetOperations.h"
#include "VAZAziruz/AEOptimizer/AEPassdownSubQuery.h"
#include "VAZAziruz/AEOptimizer/AETreeSearcher.h"
#include "VAZAziruz/AETree/AETreeWalker.h"
#include "VAZAziruz/AETree/Relational/AEInsertionTable.h"
#include "VAZAziruz/AETree/Value/AEValueSubQuery.h"
#include "VAZAziruz/AETree/AESort.h"
#include "VAZAziruz/AETree/AETopNSort.h"
#include "VAZAziruz/AETree/AEValueList.h"
#include "VAZAziruz/AETree/Boolean/AEBooleanExpr.h"
#include "VAZAziruz/AETree/Relational/AEAggregate.h"
#include "VAZAziruz/AETree/Relational/AEPivot.h"
#include "VAZAziruz/AETree/Relational/AEBinaryRelationalExpr.h"
#include "VAZAziruz/AETree/Relational/AECommonTableExprScope.h"
#include "VAZAziruz/AETree/Relational/AECrossJoin.h"
#include "VAZAziruz/AETree/Relational/AEDistinct.h"
#include "VAZAziruz/AETree/Relational/AEExcept.h"
#include "VAZAziruz/AETree/Relational/AEIntersect.h"
#include "VAZAziruz/AETree/Relational/AEJoin.h"
#include "VAZAziruz/AETree/Relational/AENativeRelationalExpr.h"
#include "VAZAziruz/AETree/Relational/AEProject.h"
#include "VAZAziruz/AETree/Relational/AESelect.h"
#include "VAZAziruz/AETree/Relational/AESubQuery.h"
#include "VAZAziruz/AETree/Relational/AETable.h"
#include "VAZAziruz/AETree/Relational/AETop.h"
#include "VAZAziruz/AETree/Relational/AEUnion.h"
#include "VAZAziruz/DSIExt/DSIExtOperationHandlerFactory.h"
#include "VAZAziruz/DSIExt/IAggregationHandler.h"
#include "VAZAziruz/DSIExt/IBooleanExprHandler.h"
#include "VAZAziruz/DSIExt/IDistinctHandler.h"
#include "VAZAziruz/DSIExt/INativeQueryHandler.h"
#include "VAZAziruz/DSIExt/IProjectionHandler.h"
#include "VAZAziruz/DSIExt/ISortHandler.h"
#include "VAZAziruz/DSIExt/IPivotHandler.h"
#include "VAZAziruz/DSIExt/ITopHandler.h"

#include <vector>

using namespace Tolva;
using namespace Tolva::Support;
using namespace Tolva::VAZAziruz;

namespace {

// Makes the one operand of a one-operand operator ready: a table, or the
// one-row relation of a query without FROM. A replacement from the deeper
// visit takes the operand's place; the old operand is freed.
template <typename NodeT>
bool AEPassdownOperand(NodeT* in_node, DSIExtOperationHandlerFactory* in_opHandlerFactory)
{
    TOLVA_ASSERT_AS(in_node, "in_node");
    TOLVA_ASSERT_AS(in_opHandlerFactory, "in_opHandlerFactory");
    AERelationalExpr* operand = in_node->GetOperand();
    TOLVA_ASSERT_AS(operand, "operand");
    // Both kinds are ready as they stand. A true result therefore does not promise a table: the
    // operand may be the one-row relation, and a caller that needs a table must use
    // AEPassdownTableOperand.
    if ((AE_NT_RX_TABLE == operand->GetNodeType()) || (AE_NT_RX_DUMMYTABLE == operand->GetNodeType()))
    {
        return true;
    }
    // Each nested offer gets a visitor of its own, because Passdown requires an empty m_result and
    // the operand's result must not mix with that of the operator above.
    AutoPtr<AERelationalExpr> replacement = AERelationalExprHandler(in_opHandlerFactory).Passdown(operand);
    // Null covers an operand that was refused and one that was changed in place, such as a
    // selection that kept part of its condition. In both cases the operator above is not offered.
    if (replacement.IsNull())
    {
        return false;
    }
    // The type is read before the move empties the pointer. A replacement that is no table, such
    // as a selection over a joined table, is still put in place but stops the operator above from
    // being offered.
    const bool isTable = AE_NT_RX_TABLE == replacement->GetNodeType();
    AutoPtr<AERelationalExpr> old = in_node->ReplaceOperand(std::move(replacement));
    return isTable;
}

// The same readiness for an operator that requires a data-store table: an
// operator over the one-row relation is left alone.
template <typename NodeT>
bool AEPassdownTableOperand(NodeT* in_node, DSIExtOperationHandlerFactory* in_opHandlerFactory)
{
    // The order counts: the first call may replace the operand, so the type has to be read from
    // the node after it.
    return AEPassdownOperand(in_node, in_opHandlerFactory) &&
           (AE_NT_RX_TABLE == in_node->GetOperand()->GetNodeType());
}

// Offers the uncorrelated sub-queries of a condition, or the scalar ones of
// a value list, before the operator that holds them. They are gathered
// first: a pass-down replaces nodes the walk would still step through.
void PassdownSubQueries(AENode* in_node, bool in_predicates, DSIExtOperationHandlerFactory* in_opHandlerFactory)
{
    if (nullptr == in_node)
    {
        return;
    }
    std::vector<AENode*> subQueries;
    for (AETreeWalker walker(in_node); walker.HasMore();)
    {
        AENode* node = walker.GetNext();
        TOLVA_ASSERT_AS(node, "nextNode");
        if ((AE_NT_VX_VALUESUBQUERY == node->GetNodeType()) ||
            (in_predicates && (AE_NT_RX_SUBQUERY == node->GetNodeType())))
        {
            subQueries.push_back(node);
            // Sub-queries nested in a gathered one are left to the visitor that walks its operand.
            // If they were gathered too, the list could hold a node already freed by the pass-down
            // of the sub-query around it.
            walker.SkipCurSubTree();
        }
    }
    for (AENode* node : subQueries)
    {
        if (AE_NT_VX_VALUESUBQUERY == node->GetNodeType())
        {
            // The node type tested above is what makes this cast valid.
            AEPassdownSubQuery(in_opHandlerFactory).Passdown(static_cast<AEValueSubQuery*>(node->GetAsValueExpr()));
        }
        else
        {
            AEPassdownSubQuery(in_opHandlerFactory).Passdown(node->GetAsRelationalExpr()->GetAsSubQuery());
        }
    }
}

// Both operands of a join or set operation; true when both are tables.
bool PassdownOperands(AEBinaryRelationalExpr* io_node, DSIExtOperationHandlerFactory* in_opHandlerFactory)
{
    TOLVA_ASSERT_AS(io_node, "io_node");
    TOLVA_ASSERT_AS(in_opHandlerFactory, "in_opHandlerFactory");
    TOLVA_ASSERT_AS(io_node->GetLeftOperand(), "io_node->GetLeftOperand()");
    TOLVA_ASSERT_AS(io_node->GetRightOperand(), "io_node->GetRightOperand()");
    // The sides are handled apart: one that stays with the engine does not keep the other from
    // being handed down, even though the join or set operation itself then stays.
    if (AE_NT_RX_TABLE != io_node->GetLeftOperand()->GetNodeType())
    {
        AutoPtr<AERelationalExpr> replacement =
            AERelationalExprHandler(in_opHandlerFactory).Passdown(io_node->GetLeftOperand());
        if (!replacement.IsNull())
        {
            AutoPtr<AERelationalExpr> old = io_node->TakeLeftOperand();
            io_node->SetLeftOperand(std::move(replacement));
        }
    }
    if (AE_NT_RX_TABLE != io_node->GetRightOperand()->GetNodeType())
    {
        AutoPtr<AERelationalExpr> replacement =
            AERelationalExprHandler(in_opHandlerFactory).Passdown(io_node->GetRightOperand());
        if (!replacement.IsNull())
        {
            AutoPtr<AERelationalExpr> old = io_node->TakeRightOperand();
            io_node->SetRightOperand(std::move(replacement));
        }
    }
    // Read again from the node, since either side may have been replaced above, and not
    // necessarily by a table.
    return (AE_NT_RX_TABLE == io_node->GetLeftOperand()->GetNodeType()) &&
           (AE_NT_RX_TABLE == io_node->GetRightOperand()->GetNodeType());
}

} // namespace

AERelationalExprHandler::AERelationalExprHandler(DSIExtOperationHandlerFactory* in_opHandlerFactory)
    : m_opHandlerFactory(in_opHandlerFactory)
{
    TOLVA_ASSERT_AS(m_opHandlerFactory, "m_opHandlerFactory");
}

AERelationalExprHandler::~AERelationalExprHandler() {}

// The visit method for the node's kind leaves the replacement in m_result, or leaves it null when
// there is nothing to replace. The caller owns what is returned and must put it into the tree
// itself; a null does not mean that the tree below io_queryOp is unchanged.
AutoPtr<AERelationalExpr> AERelationalExprHandler::Passdown(AERelationalExpr* io_queryOp)
{
    TOLVA_ASSERT_AS(io_queryOp, "io_queryOp");
    TOLVA_ASSERT_AS(m_result.IsNull(), "m_result.IsNull()");
    io_queryOp->AcceptVisitor(*this);
    return std::move(m_result);
}

// A node kind without a visit method of its own stays, and this visitor does not go below it.
void AERelationalExprHandler::DefaultVisit(AENode*) {}

// A table already reads from the data store, so there is nothing to replace.
void AERelationalExprHandler::VisitTable(AETable*) {}

void AERelationalExprHandler::VisitTableConstructor(AETableConstructor*) {}

void AERelationalExprHandler::VisitDummyTable(AEDummyTable*) {}

// A reference to a common table expression is never offered; it stays for
// the engine, and with it everything above it.
void AERelationalExprHandler::VisitCommonTableExpr(AECommonTableExpr*) {}

void AERelationalExprHandler::VisitCommonTableExprScope(AECommonTableExprScope* in_node)
{
    TOLVA_ASSERT_AS(in_node, "io_node");
    AERelationalExpr* body = in_node->GetBody();
    TOLVA_ASSERT_AS(body, "operand");
    if ((AE_NT_RX_TABLE != body->GetNodeType()) && (AE_NT_RX_DUMMYTABLE != body->GetNodeType()))
    {
        AutoPtr<AERelationalExpr> replacement = AERelationalExprHandler(m_opHandlerFactory).Passdown(body);
        if (replacement.IsNull())
        {
            return;
        }
        // A body that is not yet a table may still refer to the scope's common table expressions,
        // so it is put back under the scope and the scope stays.
        const bool isTable = AE_NT_RX_TABLE == replacement->GetNodeType();
        AutoPtr<AERelationalExpr> old = in_node->TakeRightOperand();
        in_node->SetRightOperand(std::move(replacement));
        if (!isTable)
        {
            return;
        }
    }
    // Reached with a body that is a table or the one-row relation. Such a body refers to no common
    // table expression, so it can take the place of the whole scope.
    m_result = in_node->TakeRightOperand();
}

void AERelationalExprHandler::VisitCrossJoin(AECrossJoin* in_node)
{
    // There is no second attempt here as there is for an inner join: if one operand is not a
    // table, the cross join stays.
    if (PassdownOperands(in_node, m_opHandlerFactory))
    {
        m_result = AEPassdownJoin(m_opHandlerFactory).Passdown(in_node);
    }
}

void AERelationalExprHandler::VisitJoin(AEJoin* in_node)
{
    // The sub-queries of the condition go first, so that the join is offered with their
    // replacements already in it.
    PassdownSubQueries(in_node->GetJoinCond(), true, m_opHandlerFactory);
    if (PassdownOperands(in_node, m_opHandlerFactory))
    {
        m_result = AEPassdownJoin(m_opHandlerFactory).Passdown(in_node);
        return;
    }
    // At least one operand is not a table here; the join can still be offered if selections
    // directly over tables are all that stands between.
    m_result = PassdownJoinOfSelections(in_node);
}

// For T1 joined with a selection c over T2, this takes the selection off, offers T1 joined with T2
// and, if that is taken, returns c over the joined table. If it is not taken, the join gets its
// selection back and the result is null.
AutoPtr<AERelationalExpr> AERelationalExprHandler::PassdownJoinOfSelections(AEJoin* in_node)
{
    // An inner join of selections over tables is the selection of the join
    // of the tables: the conditions the data store left (checked again by
    // the engine) need not keep the tables from being joined in it.
    AutoPtr<AERelationalExpr> none;
    // In an outer join a condition below the join removes rows before unmatched ones are filled
    // with nulls, so checking it after the join would give other rows.
    if (AE_INNER_JOIN != in_node->GetJoinType())
    {
        return none;
    }
    const auto isSelectedTable = [](AERelationalExpr* in_operand) {
        return (AE_NT_RX_SELECT == in_operand->GetNodeType()) &&
               (AE_NT_RX_TABLE == in_operand->GetAsSelect()->GetOperand()->GetNodeType());
    };
    AERelationalExpr* left = in_node->GetLeftOperand();
    AERelationalExpr* right = in_node->GetRightOperand();
    const bool leftIsTable = AE_NT_RX_TABLE == left->GetNodeType();
    const bool rightIsTable = AE_NT_RX_TABLE == right->GetNodeType();
    // A deeper shape, such as a selection over a selection, ends the attempt here, before anything
    // in the tree has been moved.
    if (!(leftIsTable || isSelectedTable(left)) || !(rightIsTable || isSelectedTable(right)))
    {
        return none;
    }
    // The selections out, their tables in their place.
    AutoPtr<AERelationalExpr> leftSelect;
    // These two own the selections while their tables stand in the join. A null one means that
    // side was a table from the start, which RestoreSelection and the loop below rely on.
    AutoPtr<AERelationalExpr> rightSelect;
    if (!leftIsTable)
    {
        leftSelect = in_node->TakeLeftOperand();
        in_node->SetLeftOperand(leftSelect->GetAsSelect()->TakeOperand());
    }
    if (!rightIsTable)
    {
        rightSelect = in_node->TakeRightOperand();
        in_node->SetRightOperand(rightSelect->GetAsSelect()->TakeOperand());
    }
    AutoPtr<AERelationalExpr> joined;
    // The join is without the selections' conditions during the offer. If an exception left it
    // that way, it would yield rows those conditions remove, so they are put back before the
    // exception goes on.
    try
    {
        joined = AEPassdownJoin(m_opHandlerFactory).Passdown(in_node);
    }
    catch (...)
    {
        RestoreSelection(in_node, true, leftSelect);
        RestoreSelection(in_node, false, rightSelect);
        throw;
    }
    if (joined.IsNull())
    {
        RestoreSelection(in_node, true, leftSelect);
        RestoreSelection(in_node, false, rightSelect);
        return none;
    }
    // The result is either a table or a selection over one; the conditions' columns have to be
    // resolved against the table in both cases.
    AETable* joinedTable = (AE_NT_RX_TABLE == joined->GetNodeType()) ? joined->GetAsTable()
                                                                      : AEGetOperandAsTable(joined->GetAsSelect());
    // Each round wraps what joined holds so far, left side first. With two selections the right
    // condition ends on top of the left one, which does not change the rows of an inner join.
    for (AutoPtr<AERelationalExpr>* select : {&leftSelect, &rightSelect})
    {
        if (select->IsNull())
        {
            continue;
        }
        AutoPtr<AEBooleanExpr> condition = (*select)->GetAsSelect()->TakeSelectCond();
        // The selection gave up its table when it was taken out, so the table the condition still
        // refers to is found in the join.
        AETable* table = (select == &leftSelect) ? in_node->GetLeftOperand()->GetAsTable()
                                                  : in_node->GetRightOperand()->GetAsTable();
        // This must happen while the join and its operand tables still exist: the caller drops
        // them once the returned tree takes the join's place.
        AEPassdownJoin::ResolveColumns(condition.Get(), table, joinedTable);
        joined = new AESelect(std::move(joined), std::move(condition));
    }
    return joined;
}

// Undoes the exchange for one side: the table goes from the join back under its selection, and the
// selection back into the join. It does nothing for a side that was a table from the start, so it
// can be called for both sides without a test.
void AERelationalExprHandler::RestoreSelection(AEJoin* io_node, bool in_left, AutoPtr<AERelationalExpr>& io_select)
{
    if (io_select.IsNull())
    {
        return;
    }
    AutoPtr<AERelationalExpr> table = in_left ? io_node->TakeLeftOperand() : io_node->TakeRightOperand();
    io_select->GetAsSelect()->SetOperand(std::move(table));
    if (in_left)
    {
        io_node->SetLeftOperand(std::move(io_select));
    }
    else
    {
        io_node->SetRightOperand(std::move(io_select));
    }
}

void AERelationalExprHandler::VisitUnion(AEUnion* in_node)
{
    if (PassdownOperands(in_node, m_opHandlerFactory))
    {
        // Detach passes ownership on, because the pass-down returns a pointer to an AETable while
        // m_result holds the base type. INTERSECT and EXCEPT do the same.
        m_result = AEPassdownUnion(m_opHandlerFactory).Passdown(in_node).Detach();
    }
}

void AERelationalExprHandler::VisitIntersect(AEIntersect* in_node)
{
    if (PassdownOperands(in_node, m_opHandlerFactory))
    {
        m_result = AEPassdownIntersect(m_opHandlerFactory).Passdown(in_node).Detach();
    }
}

void AERelationalExprHandler::VisitExcept(AEExcept* in_node)
{
    if (PassdownOperands(in_node, m_opHandlerFactory))
    {
        m_result = AEPassdownExcept(m_opHandlerFactory).Passdown(in_node).Detach();
    }
}

// Sets no m_result: the rows stay where they are, and just the scalar sub-queries in their value
// lists are changed in place.
void AERelationalExprHandler::VisitInsertionTable(AEInsertionTable* in_node)
{
    for (size_t i = 0; i < in_node->GetChildCount(); ++i)
    {
        AENode* child = in_node->GetChild(i);
        if ((nullptr != child) && (AE_NT_VALUELIST == child->GetNodeType()))
        {
            PassdownSubQueries(child, false, m_opHandlerFactory);
        }
    }
}

void AERelationalExprHandler::VisitNativeRelationalExpr(AENativeRelationalExpr* in_node)
{
    // The value of a dynamic parameter is not known until execution, so a native query that has
    // one stays with the engine. The list is read only after the test that there is one.
    if (in_node->HasParamsList() && in_node->GetParamList()->HasDynamicParameterExpr())
    {
        return;
    }
    AutoPtr<INativeQueryHandler> handler = m_opHandlerFactory->CreateNativeQueryHandler();
    if (handler.IsNull())
    {
        return;
    }
    SharedPtr<DSIExtResultSet> result = handler->Passdown(in_node);
    if (!result.IsNull())
    {
        m_result = new AETable(result);
    }
}

// The data store's filter narrows the operand table in place, and the selection stays with what is
// left of the condition. Say the store takes a = 1 out of a = 1 AND b = 2: the table then reads
// the filtered rows and the selection keeps b = 2. Only when nothing is left does the table
// replace the selection.
void AERelationalExprHandler::VisitSelect(AESelect* in_node)
{
    PassdownSubQueries(in_node->GetSelectCond(), true, m_opHandlerFactory);
    if (!AEPassdownTableOperand(in_node, m_opHandlerFactory))
    {
        return;
    }
    AETable* table = AEGetOperandAsTable(in_node);
    // Over a table with a fallback the whole condition stays above it: the
    // engine's plan reads the rows before the data store's filter. A
    // condition holding a relation of its own is not copied: it stays
    // whole with the engine.
    const bool keepFallback = nullptr != table->GetFallback();
    if (keepFallback && AETreeSearcher::HoldsRelation(in_node->GetSelectCond()))
    {
        return;
    }
    AutoPtr<IBooleanExprHandler> handler = m_opHandlerFactory->CreateFilterHandler(table->GetTable());
    if (handler.IsNull())
    {
        return;
    }
    // The condition is taken out because the filter pass-down works on the pointer itself, and
    // null afterwards means all of it was taken. From here on each way out must either put a
    // remaining condition back or let the table replace the selection.
    AutoPtr<AEBooleanExpr> condition = in_node->TakeSelectCond();
    AutoPtr<AEBooleanExpr> whole;
    if (keepFallback)
    {
        // The copy has to be made before the walk, which removes from the condition what the data
        // store takes.
        whole = AutoPtr<AEBooleanExpr>(condition->Clone());
    }
    SharedPtr<DSIExtResultSet> result;
    try
    {
        result = AEPassdownFilter(handler.Get()).Passdown(condition);
    }
    catch (...)
    {
        // The selection keeps what the walk left of its condition.
        if (!condition.IsNull())
        {
            in_node->SetSelectCond(std::move(condition));
        }
        throw;
    }
    if (!result.IsNull())
    {
        // The table node stays and just gets another result set, so no column above has to be
        // redirected here, as it must be after an aggregation.
        table->SetTable(result, keepFallback);
    }
    if (keepFallback)
    {
        // On the data store's filtered rows the whole condition removes nothing more; on the
        // fallback's rows it is the one filter there is.
        condition = std::move(whole);
    }
    if (!condition.IsNull())
    {
        in_node->SetSelectCond(std::move(condition));
        return;
    }
    TOLVA_ASSERT_AS(m_result.IsNull(), "m_result.IsNull()");
    // Not reached for a table with a fallback, since the whole condition was put back above.
    m_result = in_node->TakeOperand();
}

void AERelationalExprHandler::VisitProject(AEProject* in_node)
{
    // A projection list holds values, so just its scalar sub-queries are asked for.
    PassdownSubQueries(in_node->GetProjectionList(), false, m_opHandlerFactory);
    // The weaker readiness test is enough here, because a query without FROM projects over the
    // one-row relation, and there is a projection handler for that too.
    if (!AEPassdownOperand(in_node, m_opHandlerFactory))
    {
        return;
    }
    AERelationalExpr* operand = in_node->GetOperand();
    AutoPtr<IProjectionHandler> handler;
    if (AE_NT_RX_TABLE == operand->GetNodeType())
    {
        handler = m_opHandlerFactory->CreateProjectionHandler(AEGetAsTable(operand)->GetTable());
    }
    else
    {
        TOLVA_ASSERT_AS(AE_NT_RX_DUMMYTABLE == operand->GetNodeType(), "Unexpected type of relational node");
        handler = m_opHandlerFactory->CreateProjectionHandler();
    }
    if (!handler.IsNull())
    {
        // This handler builds the replacement table itself, where the other handlers return a
        // result set for the visitor to wrap.
        AutoPtr<AETable> table = handler->Passdown(in_node);
        if (!table.IsNull())
        {
            m_result = table.Detach();
        }
    }
}

// The steps after the offer have a fixed order. The fallback is copied while the aggregation still
// has its operand, CreateAggregateTable then takes that operand out and sets m_result, and the
// proxy columns are redirected last because they need the new table.
void AERelationalExprHandler::VisitAggregate(AEAggregate* in_node)
{
    if (!AEPassdownTableOperand(in_node, m_opHandlerFactory))
    {
        return;
    }
    AutoPtr<IAggregationHandler> handler =
        m_opHandlerFactory->CreateAggregationHandler(AEGetOperandAsTable(in_node)->GetTable());
    if (handler.IsNull())
    {
        return;
    }
    SharedPtr<DSIExtResultSet> result = handler->Passdown(in_node);
    if (result.IsNull())
    {
        return;
    }
    TOLVA_ASSERT_AS(m_result.IsNull(), "m_result.IsNull()");
    // The engine's plan of the aggregation goes with the table, should the
    // data store's server refuse to run it.
    AutoPtr<AERelationalExpr> fallback = AETable::CopyAsFallback(*in_node);
    // The old operand lives until every proxy is replaced: a CASE above
    // them types itself again at each replacement and asks the proxies not
    // replaced yet, which answer through the aggregation's columns.
    AutoPtr<AERelationalExpr> oldOperand = CreateAggregateTable(in_node, result);
    // Without a copy the table simply goes on without a fallback.
    if (!fallback.IsNull())
    {
        std::vector<tolva_uint16> columns;
        for (tolva_uint16 i = 0; i < m_result->GetColumnCount(); ++i)
        {
            columns.push_back(i);
        }
        // Column i of the table is read from column i of the fallback, so three columns give the
        // map 0, 1, 2. That holds only for equal widths; otherwise no fallback is attached.
        if (fallback->GetColumnCount() == columns.size())
        {
            m_result->GetAsTable()->SetFallback(fallback, columns);
        }
    }
    // The aggregation itself is still in the tree at this point; the caller exchanges it for
    // m_result afterwards.
    AEReplaceProxyColumns(in_node, m_result->GetAsNamedRelationalExpr());
}

// Leaves the new table in m_result and returns the operand taken out of the aggregation. The
// caller must hold on to that operand until the proxies are replaced; ignoring the return value
// would free it at once.
AutoPtr<AERelationalExpr> AERelationalExprHandler::CreateAggregateTable(AEAggregate* in_node,
                                                                        SharedPtr<DSIExtResultSet> in_result)
{
    AutoPtr<AETable> table(new AETable(in_result));
    AutoPtr<AERelationalExpr> oldTable = in_node->TakeOperand();
    TOLVA_ASSERT_AS(oldTable->IsNamed(), "oldTable->IsNamed()");
    // The data store may not know names that the query gave to the operand's columns, so they are
    // carried over to the grouping columns. Without renamed columns or without a grouping list the
    // result's own names stand.
    if (oldTable->GetAsNamedRelationalExpr()->HasRenamedColumns() && in_node->HasGroupingList())
    {
        // The first columns of the data store's result stand for the
        // grouping expressions in their order.
        const AEValueList* grouping = in_node->GetGroupingList();
        const tolva_uint16 groupingCount = tolva_number_cast_throw<tolva_uint16>(grouping->GetChildCount(), "CreateAggregateTable", __FILE__, __LINE__);
        std::vector<tolva_wstring> names;
        for (tolva_uint16 i = 0; i < table->GetColumnCount(); ++i)
        {
            tolva_wstring name;
            // For a grouping by a and b with one sum, groupingCount is 2: columns 0 and 1 take the
            // names of a and b, and column 2 keeps the name the result gives it.
            if (i < groupingCount)
            {
                grouping->GetNode(i)->GetName(name);
            }
            else
            {
                table->GetColumn(i)->GetName(name);
            }
            names.push_back(name);
        }
        table->OverrideColumnNames(names);
    }
    m_result = table.Detach();
    return oldTable;
}

void AERelationalExprHandler::VisitDistinct(AEDistinct* in_node)
{
    if (!AEPassdownTableOperand(in_node, m_opHandlerFactory))
    {
        return;
    }
    AutoPtr<IDistinctHandler> handler = m_opHandlerFactory->CreateDistinctHandler();
    if (handler.IsNull())
    {
        return;
    }
    SharedPtr<DSIExtResultSet> result = handler->Passdown(in_node);
    if (!result.IsNull())
    {
        // The operand table serves as the model for the new one, and no order is claimed for the
        // distinct rows.
        m_result = new AETable(result, AEGetOperandAsTable(in_node), SESortInfo());
    }
}

void AERelationalExprHandler::VisitSort(AESort* in_node)
{
    if (!AEPassdownTableOperand(in_node, m_opHandlerFactory))
    {
        return;
    }
    AETable* table = AEGetOperandAsTable(in_node);
    AutoPtr<ISortHandler> handler = m_opHandlerFactory->CreateSortHandler(table->GetTable());
    if (handler.IsNull())
    {
        return;
    }
    tolva_int32 orderKind = -1;
    const tolva_uint16 honoured = handler->Passdown(in_node, orderKind);
    // A sort is taken whole or not at all. If just the first of two sort specs is honoured, 1 is
    // compared with 2 and the sort stays with the engine. An orderKind of 1 refuses it even when
    // the counts agree.
    if ((honoured != in_node->GetSortSpecs().size()) || (1 == orderKind))
    {
        return;
    }
    // The result is fetched only after that test, so rows in a partly honoured order are not used.
    SharedPtr<DSIExtResultSet> result = handler->TakeResult();
    TOLVA_ASSERT(!result.IsNull());
    AutoPtr<AETable> sorted(new AETable(result, table, SESortInfo(orderKind, in_node->GetSortSpecs())));
    std::vector<tolva_wstring> names;
    table->GetColumnNames(names);
    // The names in force on the old table are carried over. The list is first made as long as the
    // sorted table is wide: three names for four columns leave the fourth empty, and surplus names
    // are cut off.
    if (!names.empty())
    {
        names.resize(sorted->GetColumnCount());
        sorted->OverrideColumnNames(names);
    }
    m_result = sorted.Detach();
}

// The ordering first; a sorted table then gets the TOP over it, which is
// offered in turn.
void AERelationalExprHandler::VisitTopNSort(AETopNSort* in_node)
{
    if (!AEPassdownTableOperand(in_node, m_opHandlerFactory))
    {
        return;
    }
    // Called on this same visitor, so the sorted table arrives in m_result. Its own readiness test
    // finds the table made ready above and does no further work.
    VisitSort(in_node);
    if (m_result.IsNull())
    {
        return;
    }
    // m_result is emptied here because it has to hold the TOP built over the sorted table.
    AutoPtr<AERelationalExpr> sorted(m_result.Detach());
    AutoPtr<AETop> top;
    // The percent flag is passed on only when there is no skip value; the form with a skip has no
    // place for it.
    if (nullptr != in_node->GetSkipValueExpr())
    {
        top = new AETop(std::move(sorted), in_node->GetSkipValueExprSharedPtr(), in_node->GetTopValueExprSharedPtr());
    }
    else
    {
        top = new AETop(std::move(sorted), in_node->GetTopValueExprSharedPtr(), in_node->IsPercent());
    }
    AETop* offered = top.Get();
    // The TOP becomes the result before it is offered. If VisitTop returns without taking it, the
    // TOP over the sorted table remains, so the sort is still handed down and the engine just cuts
    // the rows. The raw pointer stays valid because m_result owns the node.
    m_result = top.Detach();
    // A taken TOP replaces the TOP in m_result, which is freed with it.
    VisitTop(offered);
}

void AERelationalExprHandler::VisitTop(AETop* in_node)
{
    if (!AEPassdownTableOperand(in_node, m_opHandlerFactory))
    {
        return;
    }
    // Fetched after the operand was made ready, since that step may have put a new table in place.
    AETable* table = AEGetOperandAsTable(in_node);
    AutoPtr<ITopHandler> handler = m_opHandlerFactory->CreateTopHandler(table->GetTable());
    if (handler.IsNull())
    {
        return;
    }
    SharedPtr<DSIExtResultSet> result = handler->Passdown(in_node);
    if (!result.IsNull())
    {
        // When called from VisitTopNSort, m_result owns in_node, and this assignment frees it
        // together with its operand. The new table is therefore built from the old one first, and
        // in_node must not be used afterwards.
        m_result = new AETable(result, table, SESortInfo());
    }
}

// A PIVOT over a data-store table that the store computes whole becomes a
// table over its result, named like the PIVOT; the query's columns that
// read the PIVOT read that table, column for column. Any other PIVOT
// becomes a grouping in its place, itself offered to the store; the PIVOT
// is freed then, and nothing is left for the caller to replace.
void AERelationalExprHandler::VisitPivot(AEPivot* in_node)
{
    if (AEPassdownTableOperand(in_node, m_opHandlerFactory))
    {
        AutoPtr<IPivotHandler> handler =
            m_opHandlerFactory->CreatePivotHandler(AEGetOperandAsTable(in_node)->GetTable());
        SharedPtr<DSIExtResultSet> result;
        if (!handler.IsNull())
        {
            result = handler->Passdown(*in_node);
        }
        if (!result.IsNull())
        {
            TOLVA_ASSERT_AS(m_result.IsNull(), "m_result.IsNull()");
            AutoPtr<AETable> table(new AETable(result));
            table->OverrideCorrelationSpec(in_node);
            // The columns are redirected while the PIVOT still exists; the caller drops it when
            // the table takes its place.
            AEUpdateColumns(in_node, table.Get());
            m_result = table.Detach();
            return;
        }
    }
    // Reached when the operand is not a table, there is no handler, or the handler gives no
    // result. As m_result stays null, an operator directly above sees its operand as not ready and
    // is not offered. in_node must not be used after this call.
    AETreeManipulator::ConvertPivotToAggregate(*in_node, m_opHandlerFactory);
}

void AERelationalExprHandler::VisitSubQuery(AESubQuery* in_node)
{
    // Only a sub-query used as a relation is unwrapped here. Those in conditions are gathered by
    // PassdownSubQueries and go through AEPassdownSubQuery, which also looks at the predicate
    // around them.
    if ((!in_node->IsInFromClause() && !in_node->IsInPivotClause() && !in_node->IsInUnpivotClause()) ||
        in_node->IsCorrelated())
    {
        return;
    }
    if (!AEPassdownTableOperand(in_node, m_opHandlerFactory))
    {
        return;
    }
    AETable* table = AEGetOperandAsTable(in_node);
    // Once a sub-query called d is gone, d.x must still be found, so the table takes over its
    // correlation name.
    table->OverrideCorrelationSpec(in_node);
    // Just the ownership moves from the sub-query to m_result, so the pointer held in table
    // remains valid for the next step.
    m_result = in_node->TakeOperand();
    // Columns that read the sub-query now read the table. This needs both nodes alive, and in_node
    // is until the caller replaces it.
    AEUpdateColumns(in_node, table);
}
