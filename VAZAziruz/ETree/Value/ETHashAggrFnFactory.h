// Makes the per-group-state form of an aggregate call (every call with ALL,
// and MIN and MAX with either quantifier) wrapped for the aggregation
// operators, by the function and the operand's and the call's result types.
// Operand types the function does not take are refused with
// SEInvalidArgumentException, before any row is read.
#pragma once

#include "DSI/CancelFlag.h"
#include "Support/SharedPtr.h"
#include "VAZAziruz/DSIExt/SETypes.h"
#include "VAZAziruz/ETree/ETValueExpr.h"

namespace Tolva {
namespace DSI {
class DSIColumnMetadata;
} // namespace DSI
namespace Support {
class SqlTypeMetadata;
} // namespace Support

namespace VAZAziruz {

class AEAggrFunction;
class DSIExtExecutorContext;
class ETHashAggrFnWrapper;
class ETHashAggregateFn;

class ETHashAggrFnFactory
{
public:
    // A new wrapper (reference count 0) over the call's function and the
    // materialized operand. The node is required; the cancellation flag and
    // the context are not used by these forms.
    static ETHashAggrFnWrapper* MakeNewHashAggrFnWrapper(AEAggrFunction* in_node,
                                                         Support::SharedPtr<ETValueExpr> in_operand,
                                                         const DSI::CancelFlag& in_canceled,
                                                         DSIExtExecutorContext* in_context);

    // COUNT(*): a wrapper without operand.
    static ETHashAggrFnWrapper* MakeNewCountStarWrapper();

    // The state function alone: the operand's type (copied), the call's
    // result type, and the call's column, whose collation orders character
    // MIN and MAX. The caller owns it.
    static ETHashAggregateFn* MakeNewHashAggrFn(SEAggrFunctionID in_function, SESetQuantifier in_quantifier,
                                                Support::SqlTypeMetadata& in_operandMetadata,
                                                const Support::SqlTypeMetadata& in_resultMetadata,
                                                const DSI::DSIColumnMetadata& in_columnMetadata);

    // Whether the function's state over such operands has no fixed length
    // (MIN and MAX of character and binary data keep the value whole).
    static bool KeepsVarLengState(SEAggrFunctionID in_function, const Support::SqlTypeMetadata& in_operandMetadata);

private:
    ETHashAggrFnFactory() = delete;
};

} // namespace VAZAziruz
} // namespace Tolva
