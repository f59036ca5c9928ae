// A pivot handler for data stores that pivot plain columns: each
// aggregate's operand is reduced to a column number of the PIVOT's source
// or a literal; anything else (an outer reference too) is declined.
#pragma once

#include "VAZAziruz/DSIExt/DSIExtAbstractPivotHandler.h"

namespace Tolva {
namespace VAZAziruz {

class AELiteral;

class DSIExtSimplePivotHandler : public DSIExtAbstractPivotHandler
{
public:
    bool SetAggregateFn(SEAggrFunctionID in_fn, AEValueExpr& in_operand) override;
    using DSIExtAbstractPivotHandler::SetAggregateFn;
    bool SetCustomAggregateFn(const Support::tolva_wstring& in_name, AEValueExpr& in_operand) override;

    virtual bool SetAggregateColumn(SEAggrFunctionID in_fn, tolva_uint16 in_column) = 0;
    // The custom forms decline unless overridden.
    virtual bool SetCustomAggregateColumn(const Support::tolva_wstring& in_name, tolva_uint16 in_column);
    virtual bool SetAggregateLiteral(SEAggrFunctionID in_fn, AELiteral& in_literal) = 0;
    virtual bool SetCustomAggregateLiteral(const Support::tolva_wstring& in_name, AELiteral& in_literal);
};

} // namespace VAZAziruz
} // namespace Tolva
