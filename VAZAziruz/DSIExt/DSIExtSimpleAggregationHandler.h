// An aggregation handler for data stores that aggregate plain columns: each
// aggregate's operand is reduced to a table column number or a literal, a
// grouping expression to a column number; anything else is refused.
#pragma once

#include "VAZAziruz/DSIExt/DSIExtAbstractAggregationHandler.h"

namespace Tolva {
namespace VAZAziruz {

class AELiteral;

class DSIExtSimpleAggregationHandler : public DSIExtAbstractAggregationHandler
{
public:
    bool SetAggregateFn(SEAggrFunctionID in_fn, AEValueExpr& in_operand, bool in_isDistinct,
                        const Support::SqlTypeMetadata& in_type) override;
    bool SetAggregateFn(SEAggrFunctionID in_fn, AEValueExpr* in_operand, bool in_isDistinct) override;
    using DSIExtAbstractAggregationHandler::SetAggregateFn;
    bool SetCustomAggregateFn(const Support::tolva_wstring& in_name, AEValueExpr& in_operand, bool in_isDistinct,
                              const Support::SqlTypeMetadata& in_type) override;
    bool SetCustomAggregateFn(const Support::tolva_wstring& in_name, AEValueExpr* in_operand,
                              bool in_isDistinct) override;
    bool SetGroupingExpr(AEValueExpr* in_expr) override;

    // The column forms forward to the form without the type, whose default
    // throws SEInvalidOperationException (the custom one refuses).
    virtual bool SetAggregateColumn(SEAggrFunctionID in_fn, tolva_uint16 in_column, bool in_isDistinct,
                                    const Support::SqlTypeMetadata& in_type);
    virtual bool SetAggregateColumn(SEAggrFunctionID in_fn, tolva_uint16 in_column, bool in_isDistinct);
    virtual bool SetCustomAggregateColumn(const Support::tolva_wstring& in_name, tolva_uint16 in_column,
                                          bool in_isDistinct, const Support::SqlTypeMetadata& in_type);
    virtual bool SetCustomAggregateColumn(const Support::tolva_wstring& in_name, tolva_uint16 in_column,
                                          bool in_isDistinct);
    // The literal forms, likewise.
    virtual bool SetAggregateLiteral(SEAggrFunctionID in_fn, AELiteral& in_literal, bool in_isDistinct,
                                     const Support::SqlTypeMetadata& in_type);
    virtual bool SetAggregateLiteral(SEAggrFunctionID in_fn, AELiteral* in_literal, bool in_isDistinct);
    virtual bool SetCustomAggregateLiteral(const Support::tolva_wstring& in_name, AELiteral& in_literal,
                                           bool in_isDistinct, const Support::SqlTypeMetadata& in_type);
    virtual bool SetCustomAggregateLiteral(const Support::tolva_wstring& in_name, AELiteral* in_literal,
                                           bool in_isDistinct);
    // A grouping output that is a plain table column.
    virtual bool SetGroupingColumn(tolva_uint16 in_column) = 0;
};

} // namespace VAZAziruz
} // namespace Tolva
