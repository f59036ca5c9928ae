// The projection of a query specification: its output columns are the
// select-list expressions, evaluated over the rows of its operand.
#pragma once

#include "Support/AutoPtr.h"
#include "VAZAziruz/AETree/AEValueList.h"
#include "VAZAziruz/AETree/Relational/AEUnaryRelationalExpr.h"

namespace Tolva {
namespace VAZAziruz {

class AEProject : public AEUnaryRelationalExpr
{
public:
    // A null operand or list throws SEInvalidArgumentException.
    AEProject(Support::AutoPtr<AERelationalExpr> in_operand, Support::AutoPtr<AEValueList> in_projectionList);
    ~AEProject() override;

    void AcceptVisitor(AENodeVisitor& in_visitor) override;
    AEProject* Clone() const override;
    AENodeType GetNodeType() const override { return AE_NT_RX_PROJECT; }
    Support::tolva_wstring GetLogString() const override { return Support::tolva_wstring(L"AEProject"); }
    // The operand, then the projection list (null while either is taken).
    size_t GetChildCount() const override { return 2; }
    AENode* GetChild(size_t in_index) override;
    const AENode* GetChild(size_t in_index) const override;
    // The projection list alone.
    void GetDirectDependencies(std::vector<AENode*>& out_dependencies) override;

    tolva_uint16 GetColumnCount() const override;
    // The list's expression at the position; past the list throws
    // SEInvalidArgumentException.
    DSI::IColumn* GetColumn(tolva_uint16 in_column) const override;
    const IIndexMetadataList& GetIndexes() const override;
    // Column i is the list's expression i: the columns it reads are needed
    // (not the operand's column of the same number).
    void SetDataNeeded(tolva_uint16 in_column, bool in_needed) override;
    AEProject* GetAsProject() override { return this; }
    const AEProject* GetAsProject() const override { return this; }

    // Still the node's; null while taken.
    AEValueList* GetProjectionList() const { return m_projectionList.Get(); }
    // Without a list throws SEInvalidOperationException naming TakeProjectionList.
    Support::AutoPtr<AEValueList> TakeProjectionList();
    // A null list throws SEInvalidArgumentException; a list already present
    // SEInvalidOperationException naming SetProjectionList.
    void SetProjectionList(Support::AutoPtr<AEValueList> in_projectionList);

private:
    AEProject(const AEProject& in_other);

    Support::AutoPtr<AEValueList> m_projectionList;
};

} // namespace VAZAziruz
} // namespace Tolva
