// ORDER BY over a relational operand.
#include "VAZAziruz/AETree/AESort.h"

#include "Support/TolvaAbort.h"
#include "VAZAziruz/AEBuilder/AEInvalidAetException.h"
#include "VAZAziruz/AETree/AENodeVisitor.h"
#include "VAZAziruz/AETree/AESemantics.h"
#include "VAZAziruz/DSIExt/SEThrowHelpers.h"

using namespace Tolva;
using namespace Tolva::DSI;
using namespace Tolva::Support;
using namespace Tolva::VAZAziruz;

namespace {

// The unit name that the throw macros below receive.
const char AE_SORT_UNIT[] = "AETree/AESort";

// Position counts as well as content: the same keys in another order give another sort, so a then
// b differs from b then a.
bool AESameSortSpecs(const std::vector<SESortSpec>& in_left, const std::vector<SESortSpec>& in_right)
{
    if (in_left.size() != in_right.size())
    {
        return false;
    }
    for (size_t i = 0; i < in_left.size(); ++i)
    {
        if ((in_left[i].m_column != in_right[i].m_column) || (in_left[i].m_isAscending != in_right[i].m_isAscending))
        {
            return false;
        }
    }
    return true;
}

} // namespace

AESort::AESort(AutoPtr<AERelationalExpr> in_operand, AutoPtr<std::vector<SESortSpec> > in_sortSpecs,
               tolva_uint16 in_restrictedColCount)
    : AEUnaryRelationalExpr(std::move(in_operand)),
      m_sortSpecs(in_sortSpecs),
      m_restrictedColCount(in_restrictedColCount),
      m_sortedPrefix(0)
{
    // Checked before ValidateSortNode, which is handed this half-built node and has to find its
    // keys.
    if (m_sortSpecs.IsNull())
    {
        SETHROW_INVALID_ARG(AE_SORT_UNIT);
    }
    TOLVA_ASSERT(m_restrictedColCount <= GetOperand()->GetColumnCount());
    AESemantics::ValidateSortNode(this);
}

// The key list is copied element by element, so that a clone and its source can change or die
// independently. The sorted prefix goes along, as the clone has the same keys.
AESort::AESort(const AESort& in_other)
    : AEUnaryRelationalExpr(in_other),
      m_sortSpecs(new std::vector<SESortSpec>(*in_other.m_sortSpecs)),
      m_restrictedColCount(in_other.m_restrictedColCount),
      m_sortedPrefix(in_other.m_sortedPrefix)
{
}

void AESort::AcceptVisitor(AENodeVisitor& in_visitor)
{
    in_visitor.VisitSort(this);
}

AESort* AESort::Clone() const
{
    return new AESort(*this);
}

tolva_wstring AESort::GetLogString() const
{
    return tolva_wstring(L"AESort");
}

bool AESort::IsEqual(const AENode* in_another) const
{
    TOLVA_ASSERT(in_another);
    // Comes before the conversion below, whose result is used without a null check and so must be
    // a sort. The sorted prefix is not compared.
    if (!AENode::IsEqual(in_another))
    {
        return false;
    }
    const AESort* other = in_another->GetAsQueryOperation()->GetAsSort();
    return (m_restrictedColCount == other->m_restrictedColCount) &&
           AESameSortSpecs(*m_sortSpecs, *other->m_sortSpecs);
}

tolva_uint16 AESort::GetColumnCount() const
{
    const AERelationalExpr* operand = GetOperand();
    if (nullptr == operand)
    {
        AETHROW_INVALID_AET(AE_SORT_UNIT);
    }
    // With an operand of 5 columns, a count of 3 gives 3 and a count of 0 gives 5.
    return (0 != m_restrictedColCount) ? m_restrictedColCount : operand->GetColumnCount();
}

IColumn* AESort::GetColumn(tolva_uint16 in_index) const
{
    // The bound is the restricted count, not the operand's: with 3 of 5 columns shown, index 3
    // throws although the operand has such a column. GetColumnCount also rejects a missing operand
    // before it is used below.
    if (in_index >= GetColumnCount())
    {
        SETHROW_INVALID_ARG(AE_SORT_UNIT);
    }
    return GetOperand()->GetColumn(in_index);
}
