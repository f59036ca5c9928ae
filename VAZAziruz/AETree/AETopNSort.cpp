// A sort that keeps its first n rows: TOP n [PERCENT] with ORDER BY, or LIMIT [skip,] count.
#include "VAZAziruz/AETree/AETopNSort.h"

#include "Support/TolvaAbort.h"
#include "VAZAziruz/AETree/AENodeVisitor.h"
#include "VAZAziruz/AETree/AEOperandHolder.h"
#include "VAZAziruz/DSIExt/SEThrowHelpers.h"

using namespace Tolva;
using namespace Tolva::Support;
using namespace Tolva::VAZAziruz;

namespace {

// Adds a row count, an optional skip and a percent flag to AESort. Each constructor stores the
// expressions and ends in AttachExpressions, which insists on a count and ties both expressions to
// this node; the destructor undoes that tie. The skip may be null throughout, and its presence
// alone decides whether there are two or three children.
const char AE_TOP_N_SORT_UNIT[] = "AETree/AETopNSort";

} // namespace

AETopNSort::AETopNSort(AutoPtr<AERelationalExpr> in_operand, SharedPtr<AEValueExpr> in_topValueExpr, bool in_isPercent,
                       AutoPtr<std::vector<SESortSpec> > in_sortSpecs, tolva_uint16 in_restrictedColCount)
    : AESort(std::move(in_operand), std::move(in_sortSpecs), in_restrictedColCount),
      m_topValueExpr(std::move(in_topValueExpr)),
      m_isPercent(in_isPercent)
{
    AttachExpressions();
}

// Skip and count have the same type, so swapping them compiles unnoticed. For LIMIT 5, 10 the skip
// is 5 and the count 10, yet the count is child 1 and the skip child 2.
AETopNSort::AETopNSort(AutoPtr<AERelationalExpr> in_operand, SharedPtr<AEValueExpr> in_skipValueExpr,
                       SharedPtr<AEValueExpr> in_topValueExpr, AutoPtr<std::vector<SESortSpec> > in_sortSpecs,
                       tolva_uint16 in_restrictedColCount)
    : AESort(std::move(in_operand), std::move(in_sortSpecs), in_restrictedColCount),
      m_topValueExpr(std::move(in_topValueExpr)),
      m_skipValueExpr(std::move(in_skipValueExpr)),
      m_isPercent(false)
{
    // Checked here because AttachExpressions accepts a null skip, which the TOP form has.
    if (m_skipValueExpr.IsNull())
    {
        SETHROW_INVALID_ARG(AE_TOP_N_SORT_UNIT);
    }
    AttachExpressions();
}

// The cloned expressions must be attached to the new node, since in_other keeps its own.
AETopNSort::AETopNSort(const AETopNSort& in_other)
    : AESort(in_other),
      m_topValueExpr(AECloneOperand(in_other.m_topValueExpr)),
      m_skipValueExpr(AECloneOperand(in_other.m_skipValueExpr)),
      m_isPercent(in_other.m_isPercent)
{
    AttachExpressions();
}

// The expressions are shared and may outlive this node, so both are dropped by name before the
// members go.
AETopNSort::~AETopNSort()
{
    AEDropOperand(m_skipValueExpr, this);
    AEDropOperand(m_topValueExpr, this);
}

void AETopNSort::AttachExpressions()
{
    // Tested before anything is attached: the destructor does not run when a constructor throws,
    // so an attached expression would not be dropped.
    if (m_topValueExpr.IsNull())
    {
        SETHROW_INVALID_ARG(AE_TOP_N_SORT_UNIT);
    }
    AEAttachOperand(m_topValueExpr, this);
    AEAttachOperand(m_skipValueExpr, this);
}

void AETopNSort::AcceptVisitor(AENodeVisitor& in_visitor)
{
    in_visitor.VisitTopNSort(this);
}

AETopNSort* AETopNSort::Clone() const
{
    return new AETopNSort(*this);
}

tolva_wstring AETopNSort::GetLogString() const
{
    return tolva_wstring(L"AETopNSort");
}

bool AETopNSort::IsEqual(const AENode* in_another) const
{
    // The base comparison comes first, so the casts on in_another are reached only when it holds.
    // The count and skip expressions are not compared here.
    return AESort::IsEqual(in_another) && (m_isPercent == in_another->GetAsQueryOperation()->GetAsTopNSort()->m_isPercent);
}

size_t AETopNSort::GetChildCount() const
{
    return m_skipValueExpr.IsNull() ? 2 : 3;
}

AENode* AETopNSort::GetChild(size_t in_index)
{
    // The cast to const picks the other overload; without it this method would call itself
    // forever.
    return const_cast<AENode*>(static_cast<const AETopNSort*>(this)->GetChild(in_index));
}

const AENode* AETopNSort::GetChild(size_t in_index) const
{
    switch (in_index)
    {
    case 0: return GetOperand();
    case 1: return m_topValueExpr.Get();
    case 2:
        if (!m_skipValueExpr.IsNull())
        {
            return m_skipValueExpr.Get();
        }
        break;
    default: break;
    }
    SETHROW_INVALID_ARG(AE_TOP_N_SORT_UNIT);
}
