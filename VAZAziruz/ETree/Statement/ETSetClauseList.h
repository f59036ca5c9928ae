// The SET clauses of an UPDATE in the order the statement lists them. An
// index beyond the list is a broken invariant.
#pragma once

#include "VAZAziruz/ETree/ETNodeListT.h"
#include "VAZAziruz/ETree/Statement/ETSetClause.h"

namespace Tolva {
namespace VAZAziruz {

class ETSetClauseList : public ETNodeListT<ETNode, ETSetClause>
{
public:
    ETSetClauseList() = default;

    void AcceptVisitor(ETNodeVisitor* in_visitor) override;
    ETNodeType GetNodeType() const override { return ET_NODE_SET_CLAUSE_LIST; }
    Support::tolva_wstring GetLogString() const override { return Support::tolva_wstring("ETSetClauseList"); }

    // Every clause, in order.
    void Open();
    void Close();
    bool IsOpen(tolva_int16 in_index) { return GetItem(static_cast<size_t>(in_index))->IsOpen(); }
    bool RetrieveData(tolva_uint16 in_index, ETDataRequest& io_request)
    {
        return GetItem(in_index)->RetrieveData(io_request);
    }
    tolva_uint16 GetColumnIndex(tolva_uint16 in_index) const { return GetItem(in_index)->GetColumnIndex(); }
};

} // namespace VAZAziruz
} // namespace Tolva
