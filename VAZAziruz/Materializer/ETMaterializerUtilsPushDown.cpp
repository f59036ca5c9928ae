// The movement of offered filters: conjuncts of a condition, through a
// projection, and into a derived table rewritten over the relations below it.
#include "VAZAziruz/Materializer/ETMaterializerUtils.h"

#include "Support/TolvaAbort.h"
#include "VAZAziruz/AEManipulator/AETreeManipulator.h"
#include "VAZAziruz/AEOptimizer/AETreeSearcher.h"
#include "VAZAziruz/AETree/AENodeClasses.h"
#include "VAZAziruz/AETree/AETreeWalker.h"
#include "VAZAziruz/AETree/AEValueList.h"
#include "VAZAziruz/AETree/Boolean/AEAnd.h"
#include "VAZAziruz/DSIExt/DSIExtExecutorContext.h"
#include "VAZAziruz/DSIExt/SEInvalidOperationException.h"
#include "VAZAziruz/Materializer/ETMaterializer.h"
#include "VAZAziruz/Materializer/ETPushDownContainer.h"
#include "VAZAziruz/Materializer/ETPushDownFilter.h"

using namespace Tolva;
using namespace Tolva::Support;
using namespace Tolva::VAZAziruz;

namespace {

// An offered filter in the form its subtree reads: taking the rewritten
// condition takes the offered filter.
class PushDownFilterWrapper : public IPushDownFilter
{
public:
    PushDownFilterWrapper(IPushDownFilter& in_wrapped, AEBooleanExpr& in_rewritten)
        : m_wrapped(in_wrapped), m_rewritten(in_rewritten)
    {
    }

    AEBooleanExpr* GetFilter() override { return &m_rewritten; }
    void SetIsPushedDown() override { m_wrapped.SetIsPushedDown(); }
    bool WasPushedDown() const override { return m_wrapped.WasPushedDown(); }

private:
    IPushDownFilter& m_wrapped;
    // The statement owns it.
    AEBooleanExpr& m_rewritten;
};

// The operand of the derived table whose columns are the derived table's
// and which a filter can be rewritten through; null when none is.
AERelationalExpr* TopMostReferenceableOperand(AESubQuery& in_subQuery)
{
    AERelationalExpr* operand = in_subQuery.GetOperand();
    for (;;)
    {
        TOLVA_ASSERT_AS(operand, "topMostReferenceableOperand");
        switch (operand->GetNodeType())
        {
        case AE_NT_RX_PROJECT: return operand;
        case AE_NT_RX_DISTINCT:
        case AE_NT_RX_TOP:
        case AE_NT_SORT:
        case AE_NT_TOPNSORT: operand = operand->GetAsUnaryRelationalExpr()->GetOperand(); continue;
        // A table, a union, a native query, a pivot's grouping and every
        // other kind: no filter can be rewritten over them.
        default: return nullptr;
        }
    }
}

// Whether a copy of the node reads only what the projection's operand
// reads row by row: no query, aggregate or proxy inside it.
bool IsCopyable(AENode& in_node)
{
    AETreeWalker walker(&in_node);
    while (walker.HasMore())
    {
        AENode* node = walker.GetNext();
        TOLVA_ASSERT_AS(node, "currNode");
        if (node->IsRelationalExpr() || node->IsStatement())
        {
            return false;
        }
        switch (node->GetNodeType())
        {
        case AE_NT_VX_AGGR_FN:
        case AE_NT_VX_COUNTSTAR:
        case AE_NT_VX_CUSTOM_AGGR_FN:
        case AE_NT_VX_PROXYCOLUMN:
        case AE_NT_VX_VALUESUBQUERY:
        case AE_NT_VX_NATIVEVALUEEXPR: return false;
        default: break;
        }
    }
    return true;
}

// The projection's value for a column of the derived table, its names left
// out; null when it cannot be copied.
AEValueExpr* ProjectedValue(AEProject& in_project, tolva_uint16 in_column)
{
    AEValueList* list = in_project.GetProjectionList();
    if ((nullptr == list) || (in_column >= list->GetChildCount()))
    {
        return nullptr;
    }
    AEValueExpr* value = list->GetNode(in_column);
    while ((nullptr != value) && (AE_NT_VX_RENAME == value->GetNodeType()))
    {
        value = static_cast<AERename*>(value)->GetOperand();
    }
    return ((nullptr != value) && IsCopyable(*value)) ? value : nullptr;
}

// The first column of the condition that reads the derived table.
AEColumn* FirstColumnOf(AENode& in_condition, AESubQuery& in_subQuery)
{
    AETreeWalker walker(&in_condition);
    while (walker.HasMore())
    {
        AENode* node = walker.GetNext();
        if (AE_NT_VX_COLUMN == node->GetNodeType())
        {
            AEColumn* column = static_cast<AEValueExpr*>(node)->GetAsColumn();
            if (static_cast<AERelationalExpr*>(column->GetNamedRelationalExpr()) == &in_subQuery)
            {
                return column;
            }
        }
    }
    return nullptr;
}

// The filter over the projection's values instead of the derived table's
// columns, or null when some column cannot be rewritten. The columns taken
// out go to the statement, which outlives whatever still points at them.
AutoPtr<AEBooleanExpr> RewriteThroughProjection(AEBooleanExpr& in_filter, AESubQuery& in_subQuery,
                                                AEProject& in_project, AEStatement& io_statement)
{
    if (!IsCopyable(in_filter))
    {
        return AutoPtr<AEBooleanExpr>();
    }
    AutoPtr<AEBooleanExpr> rewritten = ETMaterializerUtils::CloneBooleanExpr(&in_filter);
    while (AEColumn* column = FirstColumnOf(*rewritten, in_subQuery))
    {
        AEValueExpr* value = ProjectedValue(in_project, column->GetColumnNum());
        if ((nullptr == value) || (nullptr == column->GetParent()))
        {
            return AutoPtr<AEBooleanExpr>();
        }
        // The replacement's reference is the parent's once it is in place.
        SharedPtr<AEValueExpr> copy = ETMaterializerUtils::CloneValueExpr(value);
        try
        {
            io_statement.CacheValueExpr(
                AETreeManipulator::ReplaceValueExpr(column, AutoPtr<AEValueExpr>(copy.Get())));
        }
        catch (const SEInvalidOperationException&)
        {
            // A place that holds no other value: the filter stays above.
            return AutoPtr<AEBooleanExpr>();
        }
    }
    return rewritten;
}

} // namespace

void ETMaterializerUtils::SplitFilterForPushDown(AEBooleanExpr* in_filter, AutoVector<IPushDownFilter>& out_filters)
{
    TOLVA_ASSERT_AS(in_filter, "in_filter");
    if (AE_NT_BX_AND == in_filter->GetNodeType())
    {
        AEAnd* conjunction = in_filter->GetAsAnd();
        SplitFilterForPushDown(conjunction->GetLeftOperand(), out_filters);
        SplitFilterForPushDown(conjunction->GetRightOperand(), out_filters);
        return;
    }
    out_filters.push_back(new ETPushDownFilter(in_filter));
}

void ETMaterializerUtils::PushDownThroughProject(AEProject*, IPushDownContainer* in_offered,
                                                 ETPushDownContainer& io_operandContainer, AutoPtr<IPushDownSort>&)
{
    if (nullptr == in_offered)
    {
        return;
    }
    for (IPushDownFilter* curr : in_offered->GetFilters())
    {
        TOLVA_ASSERT_AS(curr, "curr");
        io_operandContainer.AddFilter(curr);
    }
}

void ETMaterializerUtils::PushDownThroughSubquery(ETMaterializer* in_materializer, AESubQuery* in_subQuery,
                                                  IPushDownContainer* in_offered,
                                                  ETPushDownContainer& io_operandContainer,
                                                  AutoVector<IPushDownFilter>& io_wrappers)
{
    TOLVA_ASSERT_AS(in_subQuery, "in_subQueryNode");
    if (nullptr == in_offered)
    {
        return;
    }
    if (nullptr != in_offered->GetSort())
    {
        io_operandContainer.SetSort(in_offered->GetSort());
    }
    AERelationalExpr* top = TopMostReferenceableOperand(*in_subQuery);
    if ((nullptr == top) || in_offered->GetFilters().empty())
    {
        return;
    }
    TOLVA_ASSERT_AS(in_materializer, "in_materializer");
    AEStatement* statement = in_materializer->GetExecutorContext()->GetCurrentlyMaterializingStatement();
    TOLVA_ASSERT_AS(statement, "in_parentStatement");
    AEProject& project = *top->GetAsProject();
    for (IPushDownFilter* curr : in_offered->GetFilters())
    {
        TOLVA_ASSERT_AS(curr, "currFilter");
        TOLVA_ASSERT_AS(!curr->WasPushedDown(), "!currFilter->WasPushedDown()");
        AEBooleanExpr* filter = curr->GetFilter();
        if (!AETreeSearcher::IsRelationReferencedInSubTree(in_subQuery, filter))
        {
            io_operandContainer.AddFilter(curr);
            continue;
        }
        AutoPtr<AEBooleanExpr> rewritten = RewriteThroughProjection(*filter, *in_subQuery, project, *statement);
        if (rewritten.IsNull())
        {
            // Evaluated above the derived table only.
            continue;
        }
        AEBooleanExpr& condition = *rewritten;
        statement->CacheBooleanExpr(std::move(rewritten));
        io_wrappers.push_back(new PushDownFilterWrapper(*curr, condition));
        io_operandContainer.AddFilter(io_wrappers.back());
    }
}
