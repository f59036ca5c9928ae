// Makes the DISTINCT form of an aggregate call (AVG, COUNT, SUM, STDDEV,
// STDDEV_POP, VAR and VAR_POP with DISTINCT) for the stream aggregation, by
// the function and the operand's and the call's result types, the same
// implementations as the per-group-state forms. Operand types the function
// does not take are refused with SEInvalidArgumentException.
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
class ETAggregateFn;

class ETAggrFnFactory
{
public:
    // A new aggregate (reference count 0) over the materialized operand. The
    // call must be DISTINCT and not MIN or MAX; the cancellation flag is the
    // statement's, read while the distinct values are read back. The context
    // may be null.
    static ETAggregateFn* MakeNewAggrFn(AEAggrFunction* in_node, Support::SharedPtr<ETValueExpr> in_operand,
                                        const DSI::CancelFlag& in_canceled, DSIExtExecutorContext* in_context);

    // The same from the types: the operand's (copied), the call's result
    // type, and the call's column, whose collation tells character values
    // apart for COUNT.
    static ETAggregateFn* MakeNewDistinctAggrFn(SEAggrFunctionID in_function, Support::SharedPtr<ETValueExpr> in_operand,
                                                Support::SqlTypeMetadata& in_operandMetadata,
                                                const Support::SqlTypeMetadata& in_resultMetadata,
                                                const DSI::DSIColumnMetadata& in_columnMetadata,
                                                const DSI::CancelFlag& in_canceled);

private:
    ETAggrFnFactory() = delete;
};

} // namespace VAZAziruz
} // namespace Tolva
