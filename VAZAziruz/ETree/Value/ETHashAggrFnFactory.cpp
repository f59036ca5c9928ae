// Makes the per-group-state form of an aggregate call for the aggregation operators.
#include "VAZAziruz/ETree/Value/ETHashAggrFnFactory.h"

#include "Support/TypedDataWrapper/SqlTypeMetadata.h"
#include "VAZAziruz/AETree/Value/AEAggrFunction.h"
#include "VAZAziruz/DSIExt/SEThrowHelpers.h"
#include "VAZAziruz/ETree/Value/AggregateFunctions/ETAggregatePolicyTable.h"
#include "VAZAziruz/ETree/Value/AggregateFunctions/ETCountAggrFns.h"
#include "VAZAziruz/ETree/Value/AggregateFunctions/ETExtremeCharHashAggrFn.h"
#include "VAZAziruz/ETree/Value/ETHashAggrFnWrapper.h"

using namespace Tolva;
using namespace Tolva::DSI;
using namespace Tolva::Support;
using namespace Tolva::VAZAziruz;

namespace {

const char* const HASH_AGGR_FACTORY_UNIT = "ETree/Value/ETHashAggrFnFactory";

// Character data, and binary data ordered byte by byte; not the long binary
// type, which no comparison takes.
bool IsOrderedWhole(const SqlTypeMetadata& in_operand)
{
    return in_operand.IsAnyCharacterType() || (SQL_BINARY == in_operand.GetSqlType()) ||
           (SQL_VARBINARY == in_operand.GetSqlType());
}

} // namespace

// Reads function, quantifier and metadata from the node, has MakeNewHashAggrFn choose the state
// form, and pairs it with the operand that supplies the values. The node must have an operand; a
// COUNT(*) without one goes through MakeNewCountStarWrapper. The cancellation flag and the
// executor context are not read.
ETHashAggrFnWrapper* ETHashAggrFnFactory::MakeNewHashAggrFnWrapper(AEAggrFunction* in_node,
                                                                   SharedPtr<ETValueExpr> in_operand,
                                                                   const DSI::CancelFlag&, DSIExtExecutorContext*)
{
    TOLVA_ASSERT_AS(in_node, "in_node");
    AEValueExpr* operand = in_node->GetOperand();
    TOLVA_ASSERT_AS(operand, "operand");
    // The holder owns the function from the start, so it is released if allocating the wrapper
    // throws.
    AutoPtr<ETHashAggregateFn> function(MakeNewHashAggrFn(in_node->GetFunctionID(), in_node->GetSetQuantifier(),
                                                          *operand->GetMetadata(), *in_node->GetMetadata(),
                                                          in_node->GetColumnMetadata()));
    return new ETHashAggrFnWrapper(function, in_operand);
}

bool ETHashAggrFnFactory::KeepsVarLengState(SEAggrFunctionID in_function, const SqlTypeMetadata& in_operandMetadata)
{
    // True for MAX over SQL_VARBINARY, false for MIN over an integer and for COUNT over character
    // data. MakeNewHashAggrFn relies on the same test to choose ETExtremeCharHashAggrFn.
    return ((SE_FUNCT_MAX == in_function) || (SE_FUNCT_MIN == in_function)) && IsOrderedWhole(in_operandMetadata);
}

ETHashAggrFnWrapper* ETHashAggrFnFactory::MakeNewCountStarWrapper()
{
    // COUNT(*) evaluates no operand, hence the null metadata here and the null operand in the
    // wrapper.
    AutoPtr<ETHashAggregateFn> function(new ETCountStarHashAggrFn(nullptr, SE_FUNCT_COUNT_STAR, SE_SQ_ALL));
    return new ETHashAggrFnWrapper(function, SharedPtr<ETValueExpr>());
}

ETHashAggregateFn* ETHashAggrFnFactory::MakeNewHashAggrFn(SEAggrFunctionID in_function, SESetQuantifier in_quantifier,
                                                          SqlTypeMetadata& in_operandMetadata,
                                                          const SqlTypeMetadata& in_resultMetadata,
                                                          const DSIColumnMetadata& in_columnMetadata)
{
    switch (in_function)
    {
    case SE_FUNCT_COUNT: return new ETCountAggrFn(&in_operandMetadata, in_function, in_quantifier);
    case SE_FUNCT_COUNT_STAR: return new ETCountStarHashAggrFn(nullptr, in_function, in_quantifier);
    case SE_FUNCT_MAX:
    case SE_FUNCT_MIN:
        if (KeepsVarLengState(in_function, in_operandMetadata))
        {
            return new ETExtremeCharHashAggrFn(in_operandMetadata, in_function, in_columnMetadata);
        }
        // MAX and MIN over the remaining operand types go on to the policy table, as do the
        // functions without a case of their own.
        break;
    default: break;
    }
    const bool isPopulation = ETIsPopulationFunction(in_function);
    // The table calls the lambda with a tag for the policy P, or for void when it has none. The
    // return type is spelled out because the branches return nullptr and a derived pointer, from
    // which none could be deduced.
    ETHashAggregateFn* function =
        ETWithAggregatePolicy(in_function, in_operandMetadata, in_resultMetadata, [&](auto in_tag) -> ETHashAggregateFn* {
            typedef typename decltype(in_tag)::Type P;
            if constexpr (std::is_void<P>::value)
            {
                return nullptr;
            }
            else
            {
                // The result column must hold exactly the kind of value the policy produces;
                // otherwise the combination is turned down like one without a policy.
                if (!ETHoldsValueType<typename P::Result>(in_resultMetadata))
                {
                    return nullptr;
                }
                return new ETStateHashAggrFnT<P>(in_operandMetadata, in_function, in_quantifier, isPopulation);
            }
        });
    // Both refusals from the lambda arrive here as null and become one invalid argument exception,
    // so callers never receive a null function.
    if (nullptr == function)
    {
        SETHROW_INVALID_ARG(HASH_AGGR_FACTORY_UNIT);
    }
    return function;
}
