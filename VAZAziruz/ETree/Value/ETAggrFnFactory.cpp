// Makes the DISTINCT form of an aggregate call for the stream aggregation.
#include "VAZAziruz/ETree/Value/ETAggrFnFactory.h"

#include "DSI/Client/DSIColumnMetadata.h"
#include "Support/TypedDataWrapper/SqlTypeMetadata.h"
#include "VAZAziruz/AETree/Value/AEAggrFunction.h"
#include "VAZAziruz/DSIExt/SEThrowHelpers.h"
#include "VAZAziruz/ETree/Value/AggregateFunctions/ETAggregatePolicyTable.h"
#include "VAZAziruz/ETree/Value/AggregateFunctions/ETCountAggrFns.h"

using namespace Tolva;
using namespace Tolva::DSI;
using namespace Tolva::Support;
using namespace Tolva::VAZAziruz;

namespace {

// Tells in an invalid-argument error which unit refused the call.
const char* const AGGR_FACTORY_UNIT = "ETree/Value/ETAggrFnFactory";

} // namespace

ETAggregateFn* ETAggrFnFactory::MakeNewAggrFn(AEAggrFunction* in_node, SharedPtr<ETValueExpr> in_operand,
                                              const DSI::CancelFlag& in_canceled, DSIExtExecutorContext*)
{
    TOLVA_ASSERT_AS(in_node, "in_node");
    TOLVA_ASSERT_AS(SE_SQ_DISTINCT == in_node->GetSetQuantifier(), "SE_SQ_DISTINCT == quantifier");
    // The types come from the call's own tree and not from in_operand, which is only passed on, so
    // the node must have an operand whatever the function.
    AEValueExpr* operand = in_node->GetOperand();
    TOLVA_ASSERT_AS(operand, "operand");
    return MakeNewDistinctAggrFn(in_node->GetFunctionID(), in_operand, *operand->GetMetadata(), *in_node->GetMetadata(),
                                 in_node->GetColumnMetadata(), in_canceled);
}

ETAggregateFn* ETAggrFnFactory::MakeNewDistinctAggrFn(SEAggrFunctionID in_function, SharedPtr<ETValueExpr> in_operand,
                                                      SqlTypeMetadata& in_operandMetadata,
                                                      const SqlTypeMetadata& in_resultMetadata,
                                                      const DSIColumnMetadata& in_columnMetadata,
                                                      const DSI::CancelFlag& in_canceled)
{
    switch (in_function)
    {
    case SE_FUNCT_COUNT:
    case SE_FUNCT_COUNT_STAR:
        // Counting needs no policy: values only have to be told apart, so the collation goes in
        // and the result type is not looked at.
        return new ETCountDistinctAggrFn(in_operand, &in_operandMetadata, in_columnMetadata.m_collation, in_canceled);
    // DISTINCT cannot change a maximum or minimum, so these have no distinct form here.
    case SE_FUNCT_MAX:
    case SE_FUNCT_MIN: SETHROW_INVALID_ARG(AGGR_FACTORY_UNIT);
    default: break;
    }
    const bool isPopulation = ETIsPopulationFunction(in_function);
    ETAggregateFn* function =
        ETWithAggregatePolicy(in_function, in_operandMetadata, in_resultMetadata, [&](auto in_tag) -> ETAggregateFn* {
            typedef typename decltype(in_tag)::Type P;
            if constexpr (std::is_void<P>::value)
            {
                // A void policy means that the function does not take the operand's type. The
                // branch is decided at compile time because P::Result below would not compile for
                // void.
                return nullptr;
            }
            else
            {
                // A known policy is still refused when the call's result type does not hold the
                // value type the policy produces.
                if (!ETHoldsValueType<typename P::Result>(in_resultMetadata))
                {
                    return nullptr;
                }
                return new ETDistinctAggrFnT<P>(in_operand, &in_operandMetadata, in_function, in_resultMetadata,
                                                in_canceled, isPopulation);
            }
        });
    if (nullptr == function)
    {
        // Both null returns of the lambda end here, so the caller gets a node or an exception,
        // never null.
        SETHROW_INVALID_ARG(AGGR_FACTORY_UNIT);
    }
    return function;
}
