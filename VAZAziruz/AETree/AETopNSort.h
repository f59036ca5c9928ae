// A sort that keeps its first n rows: TOP n [PERCENT] with ORDER BY, or
// LIMIT [skip,] count. The count is child 1, the skip child 2 when there is
// one.
#pragma once

#include "Support/SharedPtr.h"
#include "VAZAziruz/AETree/AESort.h"
#include "VAZAziruz/AETree/Value/AEValueExpr.h"

namespace Tolva {
namespace VAZAziruz {

class AETopNSort final : public AESort
{
public:
    // TOP n [PERCENT]; a missing count throws SEInvalidArgumentException.
    AETopNSort(Support::AutoPtr<AERelationalExpr> in_operand, Support::SharedPtr<AEValueExpr> in_topValueExpr,
               bool in_isPercent, Support::AutoPtr<std::vector<SESortSpec> > in_sortSpecs,
               tolva_uint16 in_restrictedColCount);
    // LIMIT skip, count (in the order of the text); either missing throws
    // SEInvalidArgumentException.
    AETopNSort(Support::AutoPtr<AERelationalExpr> in_operand, Support::SharedPtr<AEValueExpr> in_skipValueExpr,
               Support::SharedPtr<AEValueExpr> in_topValueExpr, Support::AutoPtr<std::vector<SESortSpec> > in_sortSpecs,
               tolva_uint16 in_restrictedColCount);
    ~AETopNSort() override;

    void AcceptVisitor(AENodeVisitor& in_visitor) override;
    AETopNSort* Clone() const override;
    AENodeType GetNodeType() const override { return AE_NT_TOPNSORT; }
    Support::tolva_wstring GetLogString() const override;
    AETopNSort* GetAsTopNSort() override { return this; }
    const AETopNSort* GetAsTopNSort() const override { return this; }

    // The sort's attributes and the same percent flag.
    bool IsEqual(const AENode* in_another) const override;

    // 3 with a skip, else 2; any other index throws SEInvalidArgumentException.
    size_t GetChildCount() const override;
    AENode* GetChild(size_t in_index) override;
    const AENode* GetChild(size_t in_index) const override;

    AEValueExpr* GetTopValueExpr() const { return m_topValueExpr.Get(); }
    // Null without a skip.
    AEValueExpr* GetSkipValueExpr() const { return m_skipValueExpr.Get(); }
    Support::SharedPtr<AEValueExpr> GetTopValueExprSharedPtr() const { return m_topValueExpr; }
    Support::SharedPtr<AEValueExpr> GetSkipValueExprSharedPtr() const { return m_skipValueExpr; }
    bool IsPercent() const { return m_isPercent; }

private:
    AETopNSort(const AETopNSort& in_other);

    void AttachExpressions();

    Support::SharedPtr<AEValueExpr> m_topValueExpr;
    Support::SharedPtr<AEValueExpr> m_skipValueExpr;
    bool m_isPercent;
};

} // namespace VAZAziruz
} // namespace Tolva
