// The select list: output column i is value expression i of the list,
// evaluated over the input's current row. Expression i of the algebraic
// select list describes output column i.
#pragma once

#include "VAZAziruz/ETree/Relational/ETBinaryLeftRelationalExpr.h"
#include "VAZAziruz/ETree/Value/ETValueList.h"

namespace Tolva {
namespace VAZAziruz {

class AEValueList;

class ETProject : public ETBinaryLeftRelationalExpr<ETValueList>
{
public:
    // A null input, list or select list throws SEInvalidArgumentException;
    // the algebraic select list is borrowed and outlives the node.
    ETProject(Support::AutoPtr<ETRelationalExpr> in_input, Support::AutoPtr<ETValueList> in_projectList,
              AEValueList* in_selectList);
    ~ETProject() override;

    void AcceptVisitor(ETNodeVisitor* in_visitor) override;
    ETNodeType GetNodeType() const override { return ET_NODE_PROJECT; }
    Support::tolva_wstring GetLogString() const override;

    void Close() override;
    bool IsOpen() override;
    void Reset() override;
    // The list first; the input gets the caller's context, row limit included.
    void Open(const Context& in_context) override;
    // An index beyond the select list throws SEInvalidArgumentException.
    DSI::IColumn* GetColumn(tolva_uint16 in_column) override;
    tolva_uint16 GetColumnCount() override;
    bool GetDataNeeded(tolva_uint16 in_column) override;
    bool GetRowCount(tolva_uint64& out_rowCount) override;
    bool IsOffsetSupported() override;
    bool RetrieveData(tolva_uint16 in_column, ETDataRequest& io_request) override;
    bool MarkCell(tolva_uint16 in_column) override;
    bool DoMove(const ETMoveRequest& in_request) override;

    ETValueList* GetProjectList() const { return m_rightOperand.Get(); }

private:
    AEValueList* m_selectList;
};

} // namespace VAZAziruz
} // namespace Tolva
