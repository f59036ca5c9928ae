// A pivot handler that offers the data store a whole PIVOT over one of its
// tables part by part: each aggregate with its operand, then the FOR
// columns, the IN list, the implicit grouping columns, the measure columns
// and the PIVOT's name; the store's result comes only when it took them all.
#pragma once

#include "Support/PlatformAbstraction/tolva_wstring.h"
#include "VAZAziruz/DSIExt/IPivotHandler.h"
#include "VAZAziruz/DSIExt/SETypes.h"

namespace Tolva {
namespace DSI {
class DSIResultSetColumns;
}
namespace VAZAziruz {

class AEPivotColumnList;
class AEValueExpr;
class AEValueList;

class DSIExtAbstractPivotHandler : public IPivotHandler
{
public:
    // The store's pivoted rows, or null after the first part it declined.
    // An aggregation item that is no aggregate throws
    // SEInvalidParseTreeException.
    Support::SharedPtr<DSIExtResultSet> Passdown(AEPivot& in_node) override;

    virtual Support::SharedPtr<DSIExtResultSet> CreateResult() = 0;
    // A built-in aggregate with its operand; COUNT(*) by its id alone.
    virtual bool SetAggregateFn(SEAggrFunctionID in_fn, AEValueExpr& in_operand) = 0;
    virtual bool SetAggregateFn(SEAggrFunctionID in_fn) = 0;
    // A data store aggregate by name; the default declines.
    virtual bool SetCustomAggregateFn(const Support::tolva_wstring& in_name, AEValueExpr& in_operand);
    virtual bool SetColumnReferenceList(AEValueList* in_columns) = 0;
    virtual bool SetPivotColumnList(AEPivotColumnList* in_values) = 0;
    virtual bool SetGroupbyColumns(const DSI::DSIResultSetColumns& in_columns) = 0;
    virtual bool SetPivotMeasureColumns(const DSI::DSIResultSetColumns& in_columns) = 0;
    virtual bool SetTableName(const Support::tolva_wstring& in_name) = 0;

protected:
    DSIExtAbstractPivotHandler() : m_pivot(nullptr) {}

    // The PIVOT being passed down; outside Passdown throws
    // SEInvalidOperationException naming GetPivot.
    AEPivot& GetPivot() const;

private:
    bool OfferParts(AEPivot& in_node);

    AEPivot* m_pivot;
};

} // namespace VAZAziruz
} // namespace Tolva
