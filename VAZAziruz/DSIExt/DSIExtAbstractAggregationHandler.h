// An aggregation handler that walks the output list of a grouping over one
// of the data store's tables and calls one setter per item, stopping at the
// first refusal; the setters forward between their overloads and end in an
// invalid-operation error where a data store reaching them overrides none.
#pragma once

#include "Support/PlatformAbstraction/tolva_wstring.h"
#include "VAZAziruz/DSIExt/IAggregationHandler.h"
#include "VAZAziruz/DSIExt/SETypes.h"

namespace Tolva {
namespace Support {
class SqlTypeMetadata;
} // namespace Support

namespace VAZAziruz {

class AEValueExpr;

class DSIExtAbstractAggregationHandler : public IAggregationHandler
{
public:
    // The result set of CreateResult when every item was taken, else null.
    Support::SharedPtr<DSIExtResultSet> Passdown(AEAggregate* in_node) override;
    // The data store's result: the aggregation's output columns in order.
    virtual Support::SharedPtr<DSIExtResultSet> CreateResult() = 0;

    // A built-in aggregate over an operand: forwards to the form without
    // the type, whose default throws SEInvalidOperationException.
    virtual bool SetAggregateFn(SEAggrFunctionID in_fn, AEValueExpr& in_operand, bool in_isDistinct,
                                const Support::SqlTypeMetadata& in_type);
    virtual bool SetAggregateFn(SEAggrFunctionID in_fn, AEValueExpr* in_operand, bool in_isDistinct);
    // COUNT(*): the same chain without an operand.
    virtual bool SetAggregateFn(SEAggrFunctionID in_fn, const Support::SqlTypeMetadata& in_type);
    virtual bool SetAggregateFn(SEAggrFunctionID in_fn);
    // A custom aggregate by name; the chain ends in a refusal.
    virtual bool SetCustomAggregateFn(const Support::tolva_wstring& in_name, AEValueExpr& in_operand, bool in_isDistinct,
                                      const Support::SqlTypeMetadata& in_type);
    virtual bool SetCustomAggregateFn(const Support::tolva_wstring& in_name, AEValueExpr* in_operand,
                                      bool in_isDistinct);
    // A grouping expression the aggregation outputs.
    virtual bool SetGroupingExpr(AEValueExpr* in_expr) = 0;
};

} // namespace VAZAziruz
} // namespace Tolva
