// Offering a PIVOT's parts to the data store in their fixed order.
#include "VAZAziruz/DSIExt/DSIExtAbstractPivotHandler.h"

#include "Support/TolvaAbort.h"
#include "VAZAziruz/AETree/AEValueList.h"
#include "VAZAziruz/AETree/Relational/AEPivot.h"
#include "VAZAziruz/AETree/Value/AEAggrFunction.h"
#include "VAZAziruz/AETree/Value/AECustomAggregateFn.h"
#include "VAZAziruz/AETree/Value/AEUnaryValueExpr.h"
#include "VAZAziruz/DSIExt/SEThrowHelpers.h"

namespace Tolva {
namespace VAZAziruz {

namespace {

// Walks a PIVOT node and hands its parts one at a time to the Set operations a data store
// implements, then asks CreateResult for the rows once none was declined. Passdown keeps the node
// in m_pivot for the length of the call, so those operations can read it through GetPivot.
// OfferParts fixes the order, and the first false ends the walk with a null result.
const char* const DSIEXT_PIVOT_UNIT = "DSIExt/DSIExtAbstractPivotHandler";

// Forgets the PIVOT however Passdown ends.
class PivotGuard
{
public:
    PivotGuard(AEPivot*& io_slot, AEPivot& in_pivot) : m_slot(io_slot) { m_slot = &in_pivot; }
    ~PivotGuard() { m_slot = nullptr; }

private:
    AEPivot*& m_slot;
};

} // namespace

Support::SharedPtr<DSIExtResultSet> DSIExtAbstractPivotHandler::Passdown(AEPivot& in_node)
{
    PivotGuard guard(m_pivot, in_node);
    // Parts accepted before a refusal are not taken back here, so a handler that stores them still
    // holds them after the null result.
    if (!OfferParts(in_node))
    {
        return Support::SharedPtr<DSIExtResultSet>();
    }
    // The guard is destroyed after the return value is built, so CreateResult can still call
    // GetPivot.
    return CreateResult();
}

bool DSIExtAbstractPivotHandler::OfferParts(AEPivot& in_node)
{
    AEValueList* aggregates = in_node.GetAggregationList();
    TOLVA_ASSERT_AS(aggregates, "aggregationList");
    for (size_t i = 0; i < aggregates->GetChildCount(); ++i)
    {
        AEValueExpr* item = aggregates->GetNode(i);
        TOLVA_ASSERT(item);
        // One RENAME is peeled off and its alias is not offered: SUM(x) AS s arrives as SUM with
        // operand x. A RENAME directly inside another would reach the default case and throw.
        if (AE_NT_VX_RENAME == item->GetNodeType())
        {
            item = item->GetAsUnaryValueExpr()->GetOperand();
            TOLVA_ASSERT(item);
        }
        bool taken = false;
        switch (item->GetNodeType())
        {
        case AE_NT_VX_COUNTSTAR:
            taken = SetAggregateFn(SE_FUNCT_COUNT_STAR);
            break;
        case AE_NT_VX_CUSTOM_AGGR_FN:
        {
            AECustomAggregateFn* custom = item->GetAsCustomAggregateFn();
            TOLVA_ASSERT(custom->GetOperand());
            taken = SetCustomAggregateFn(custom->GetAggrFnName(), *custom->GetOperand());
            break;
        }
        case AE_NT_VX_AGGR_FN:
        {
            AEAggrFunction* aggregate = item->GetAsAggrFunction();
            TOLVA_ASSERT(aggregate->GetOperand());
            taken = SetAggregateFn(aggregate->GetFunctionID(), *aggregate->GetOperand());
            break;
        }
        default:
            SETHROW_INVALID_PT(DSIEXT_PIVOT_UNIT);
        }
        if (!taken)
        {
            return false;
        }
    }
    Support::tolva_wstring name;
    in_node.GetTableName(name);
    // The && chain stops at the first refusal: if SetPivotColumnList answers false, the grouping
    // columns, measure columns and name are not offered.
    return SetColumnReferenceList(in_node.GetColumnReferenceList()) &&
           SetPivotColumnList(in_node.GetPivotColumnList()) && SetGroupbyColumns(in_node.GetGroupbyColumns()) &&
           SetPivotMeasureColumns(in_node.GetPivotMeasureColumns()) && SetTableName(name);
}

bool DSIExtAbstractPivotHandler::SetCustomAggregateFn(const Support::tolva_wstring&, AEValueExpr&)
{
    return false;
}

AEPivot& DSIExtAbstractPivotHandler::GetPivot() const
{
    if (nullptr == m_pivot)
    {
        SETHROW_INVALID_OPR(DSIEXT_PIVOT_UNIT, "GetPivot");
    }
    return *m_pivot;
}

} // namespace VAZAziruz
} // namespace Tolva
