// ORDER BY over a relational operand: the sort keys in order, each an output
// column of the operand with its direction. The projection below a sort may
// carry extra columns for keys that are not selected; the restricted count
// hides them above the sort.
#pragma once

#include "Support/AutoPtr.h"
#include "VAZAziruz/AETree/Relational/AEUnaryRelationalExpr.h"
#include "VAZAziruz/DSIExt/SESortSpec.h"

#include <vector>

namespace Tolva {
namespace VAZAziruz {

class AESort : public AEUnaryRelationalExpr
{
public:
    // A missing operand or missing specifications throw
    // SEInvalidArgumentException; a key beyond the operand's columns
    // raises "OrderByPositionNumberOutOfRange". in_restrictedColCount is
    // the number of columns shown, 0 for all of the operand's; it must not
    // exceed them.
    AESort(Support::AutoPtr<AERelationalExpr> in_operand, Support::AutoPtr<std::vector<SESortSpec> > in_sortSpecs,
           tolva_uint16 in_restrictedColCount);

    void AcceptVisitor(AENodeVisitor& in_visitor) override;
    AESort* Clone() const override;
    AENodeType GetNodeType() const override { return AE_NT_SORT; }
    Support::tolva_wstring GetLogString() const override;
    AESort* GetAsSort() override { return this; }
    const AESort* GetAsSort() const override { return this; }

    // The same keys and the same columns shown.
    bool IsEqual(const AENode* in_another) const override;

    // The restricted count, or the operand's count when it is 0; without an
    // operand the tree is malformed (AEInvalidAetException).
    tolva_uint16 GetColumnCount() const override;
    // An index not below GetColumnCount throws SEInvalidArgumentException.
    DSI::IColumn* GetColumn(tolva_uint16 in_index) const override;

    const std::vector<SESortSpec>& GetSortSpecs() const { return *m_sortSpecs; }
    tolva_uint16 GetRestrictedColumnCount() const { return m_restrictedColCount; }
    // How many leading keys later passes found sorted already; 0 when built.
    tolva_uint16 GetSortedPrefix() const { return m_sortedPrefix; }
    void SetSortedPrefix(tolva_uint16 in_sortedPrefix) { m_sortedPrefix = in_sortedPrefix; }

protected:
    AESort(const AESort& in_other);

private:
    Support::AutoPtr<std::vector<SESortSpec> > m_sortSpecs;
    tolva_uint16 m_restrictedColCount;
    tolva_uint16 m_sortedPrefix;
};

} // namespace VAZAziruz
} // namespace Tolva
