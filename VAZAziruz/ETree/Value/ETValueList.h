// An ordered list of shared value expressions (arguments, select lists, IN
// lists): opened, closed and reset together, item n read or marked by its
// owner. The list is a node, not an expression. An index beyond the list is
// a broken invariant.
#pragma once

#include "VAZAziruz/ETree/ETNodeListT.h"
#include "VAZAziruz/ETree/ETValueExpr.h"

namespace Tolva {
namespace VAZAziruz {

class ETValueList : public ETNodeListT<ETNode, ETValueExpr>
{
public:
    ETValueList() = default;

    void AcceptVisitor(ETNodeVisitor* in_visitor) override;
    ETNodeType GetNodeType() const override { return ET_NODE_VALUE_LIST; }
    Support::tolva_wstring GetLogString() const override;

    // Each in list order.
    void Open();
    void Close();
    void Reset();
    // Every item open, asked in order until one is not.
    bool IsOpen();
    bool IsOpen(size_t in_index);
    // Update() of every item.
    void UpdateItems();
    bool MarkCell(size_t in_index);
    bool RetrieveData(size_t in_index, ETDataRequest& io_request);
};

} // namespace VAZAziruz
} // namespace Tolva
