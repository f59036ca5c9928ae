// The walk of an aggregation's output list and the setter chains.
#include "VAZAziruz/DSIExt/DSIExtAbstractAggregationHandler.h"

#include "Support/TolvaAbort.h"
#include "VAZAziruz/AETree/AEValueList.h"
#include "VAZAziruz/AETree/Relational/AEAggregate.h"
#include "VAZAziruz/AETree/Value/AEAggrFunction.h"
#include "VAZAziruz/AETree/Value/AECountStarAggrFunction.h"
#include "VAZAziruz/AETree/Value/AECustomAggregateFn.h"
#include "VAZAziruz/DSIExt/SELogicErrorException.h"
#include "VAZAziruz/DSIExt/SEThrowHelpers.h"

namespace Tolva {
namespace VAZAziruz {

namespace {

// Offers each item of an aggregation's output list to a setter chosen by node type, then asks the
// data store for its result. The setters come in pairs: the form with the result type drops it and
// calls the shorter form, so a data store may override either one. Items go in list order, and
// CreateResult is reached only when none was refused.
const char* const DSIEXT_AGGREGATION_UNIT = "DSIExt/DSIExtAbstractAggregationHandler";

const Support::SqlTypeMetadata& TypeOf(AEValueExpr* in_item)
{
    Support::SqlTypeMetadata* type = in_item->GetMetadata();
    TOLVA_ASSERT(type);
    return *type;
}

} // namespace

// A null result means a refusal. Setters called before it are not undone, so a handler may be left
// holding part of the list.
Support::SharedPtr<DSIExtResultSet> DSIExtAbstractAggregationHandler::Passdown(AEAggregate* in_node)
{
    TOLVA_ASSERT_AS(in_node, "in_node");
    AEValueList* list = in_node->GetAggregationList();
    TOLVA_ASSERT_AS(list, "valList");
    TOLVA_ASSERT_AS(in_node->GetOperand(), "relExpr");
    for (size_t i = 0; i < list->GetChildCount(); ++i)
    {
        AEValueExpr* item = list->GetNode(i);
        bool taken = false;
        switch (item->GetNodeType())
        {
        case AE_NT_VX_COUNTSTAR:
            // COUNT(*) is accepted only directly over a table; any other operand raises a logic
            // error, not a refusal.
            if (AE_NT_RX_TABLE != in_node->GetOperand()->GetNodeType())
            {
                TOLVA_THROW(SELogicErrorException(SE_EK_LOGIC_ERROR, SESourcePosition(DSIEXT_AGGREGATION_UNIT, __LINE__)));
            }
            taken = SetAggregateFn(SE_FUNCT_COUNT_STAR, TypeOf(item));
            break;
        case AE_NT_VX_CUSTOM_AGGR_FN:
        {
            AECustomAggregateFn* custom = item->GetAsCustomAggregateFn();
            TOLVA_ASSERT_AS(custom, "custAggr");
            TOLVA_ASSERT(custom->GetOperand());
            taken = SetCustomAggregateFn(custom->GetAggrFnName(), *custom->GetOperand(),
                                         SE_SQ_DISTINCT == custom->GetSetQuantifier(), TypeOf(item));
            break;
        }
        case AE_NT_VX_AGGR_FN:
        {
            AEAggrFunction* aggregate = item->GetAsAggrFunction();
            TOLVA_ASSERT_AS(aggregate, "aggrFn");
            TOLVA_ASSERT(aggregate->GetOperand());
            taken = SetAggregateFn(aggregate->GetFunctionID(), *aggregate->GetOperand(),
                                   SE_SQ_DISTINCT == aggregate->GetSetQuantifier(), TypeOf(item));
            break;
        }
        default:
            // Whatever is not an aggregate must be a grouping expression, so meeting one without a
            // grouping list is a logic error.
            if (!in_node->HasGroupingList())
            {
                TOLVA_THROW(SELogicErrorException(SE_EK_LOGIC_ERROR, SESourcePosition(DSIEXT_AGGREGATION_UNIT, __LINE__)));
            }
            taken = SetGroupingExpr(item);
            break;
        }
        if (!taken)
        {
            return Support::SharedPtr<DSIExtResultSet>();
        }
    }
    return CreateResult();
}

// Passing the address selects the pointer overload. An override of this form sees the result type;
// an override of the shorter one does not.
bool DSIExtAbstractAggregationHandler::SetAggregateFn(SEAggrFunctionID in_fn, AEValueExpr& in_operand,
                                                      bool in_isDistinct, const Support::SqlTypeMetadata&)
{
    return SetAggregateFn(in_fn, &in_operand, in_isDistinct);
}

// Reached only if neither operand form is overridden; it throws, so a data store that wants to
// refuse must override one and return false.
bool DSIExtAbstractAggregationHandler::SetAggregateFn(SEAggrFunctionID, AEValueExpr*, bool)
{
    SETHROW_INVALID_OPR(DSIEXT_AGGREGATION_UNIT, "SetAggregateFn");
}

bool DSIExtAbstractAggregationHandler::SetAggregateFn(SEAggrFunctionID in_fn, const Support::SqlTypeMetadata&)
{
    return SetAggregateFn(in_fn);
}

// COUNT(*) has its own end of chain: overriding the operand forms alone still leads here.
bool DSIExtAbstractAggregationHandler::SetAggregateFn(SEAggrFunctionID)
{
    SETHROW_INVALID_OPR(DSIEXT_AGGREGATION_UNIT, "SetAggregateFn");
}

bool DSIExtAbstractAggregationHandler::SetCustomAggregateFn(const Support::tolva_wstring& in_name,
                                                            AEValueExpr& in_operand, bool in_isDistinct,
                                                            const Support::SqlTypeMetadata&)
{
    return SetCustomAggregateFn(in_name, &in_operand, in_isDistinct);
}

// Unlike the built-in chains this one ends in false, so a data store without custom aggregates
// declines the whole aggregation without an exception.
bool DSIExtAbstractAggregationHandler::SetCustomAggregateFn(const Support::tolva_wstring&, AEValueExpr*, bool)
{
    return false;
}

} // namespace VAZAziruz
} // namespace Tolva
