// A node that yields rows: every relational expression and the ORDER BY
// nodes. Its output columns are DSI columns; CreateResultSetColumns hands
// them out as the result's metadata.
#pragma once

#include "Support/AutoPtr.h"
#include "VAZAziruz/AETree/AENode.h"

#include <vector>

namespace Tolva {
namespace DSI {
class DSIResultSetColumns;
class IColumn;
class IColumns;
} // namespace DSI

namespace VAZAziruz {

class AESort;
class AETopNSort;

class AEQueryOperation : public AENode
{
public:
    bool IsQueryOperation() const override { return true; }
    AEQueryOperation* GetAsQueryOperation() override { return this; }
    const AEQueryOperation* GetAsQueryOperation() const override { return this; }

    virtual tolva_uint16 GetColumnCount() const = 0;
    // Borrowed; the index must be below the count.
    virtual DSI::IColumn* GetColumn(tolva_uint16 in_index) const = 0;

    // Each throws SEInvalidOperationException unless the node is of that kind.
    virtual AESort* GetAsSort();
    virtual const AESort* GetAsSort() const;
    virtual AETopNSort* GetAsTopNSort();
    virtual const AETopNSort* GetAsTopNSort() const;

    // One holder per output column, in order, in a list that owns the
    // holders (not the columns behind them).
    Support::AutoPtr<DSI::DSIResultSetColumns> CreateResultSetColumns() const;
    // The listed output columns in the list's order.
    Support::AutoPtr<DSI::DSIResultSetColumns> CreateResultSetColumns(const std::vector<tolva_uint16>& in_columns) const;
    // Points each holder of a list made by CreateResultSetColumns() of this
    // operation at the current output column of its index, after a rewrite
    // replaced the nodes behind the columns.
    void UpdateResultSetColumns(DSI::IColumns* io_columns) const;
    // The output column of the name: its index in out_index and true; false
    // (out_index untouched) when none has it. An empty name throws
    // SEInvalidArgumentException, two columns of the name NonUniqueColRef.
    bool FindColumn(const Support::tolva_wstring& in_name, tolva_uint16& out_index, bool in_isCaseSensitive) const;

protected:
    AEQueryOperation() {}
    AEQueryOperation(const AEQueryOperation& in_other) : AENode(in_other) {}
};

} // namespace VAZAziruz
} // namespace Tolva
