// TOP n [PERCENT], or LIMIT with a number of rows to skip: the operand's first rows.
#include "VAZAziruz/AETree/Relational/AETop.h"

#include "VAZAziruz/AEBuilder/AEInvalidAetException.h"
#include "VAZAziruz/AETree/AENodeVisitor.h"
#include "VAZAziruz/AETree/AEOperandHolder.h"
#include "VAZAziruz/DSIExt/SEThrowHelpers.h"

using namespace Tolva;
using namespace Tolva::Support;
using namespace Tolva::VAZAziruz;

namespace {

// Limits the rows of an operand by a count, or by a skip count and a count, and passes the
// operand's columns through. The two value expressions are shared pointers, yet this node is their
// parent, so taking one in is paired with AEAttachOperand and giving it up with AETakeOperand or
// AEDropOperand. Code that changes either member has to keep that pairing.
const char AE_TOP_UNIT[] = "AETree/Relational/AETop";

} // namespace

AETop::AETop(AutoPtr<AERelationalExpr> in_operand, SharedPtr<AEValueExpr> in_topValue, bool in_isPercent)
    : AEUnaryRelationalExpr(std::move(in_operand)), m_topValueExpr(std::move(in_topValue)), m_isPercent(in_isPercent)
{
    // Tested before anything is attached: the destructor does not run when a constructor throws,
    // so nothing would detach the expression again.
    if (m_topValueExpr.IsNull())
    {
        SETHROW_INVALID_ARG(AE_TOP_UNIT);
    }
    AEAttachOperand(m_topValueExpr, this);
}

AETop::AETop(AutoPtr<AERelationalExpr> in_operand, SharedPtr<AEValueExpr> in_skipValue,
             SharedPtr<AEValueExpr> in_topValue)
    : AEUnaryRelationalExpr(std::move(in_operand)),
      m_skipValueExpr(std::move(in_skipValue)),
      m_topValueExpr(std::move(in_topValue)),
      m_isPercent(false)
{
    if (m_skipValueExpr.IsNull() || m_topValueExpr.IsNull())
    {
        SETHROW_INVALID_ARG(AE_TOP_UNIT);
    }
    AEAttachOperand(m_skipValueExpr, this);
    AEAttachOperand(m_topValueExpr, this);
}

// The expressions are cloned rather than shared, since one expression cannot have both the
// original and the copy as its parent.
AETop::AETop(const AETop& in_other)
    : AEUnaryRelationalExpr(in_other),
      m_skipValueExpr(AECloneOperand(in_other.m_skipValueExpr)),
      m_topValueExpr(AECloneOperand(in_other.m_topValueExpr)),
      m_isPercent(in_other.m_isPercent)
{
    AEAttachOperand(m_skipValueExpr, this);
    AEAttachOperand(m_topValueExpr, this);
}

AETop::~AETop()
{
    // The getters hand out shared pointers, so an expression may outlive this node and must not
    // keep it as its parent.
    AEDropOperand(m_skipValueExpr, this);
    AEDropOperand(m_topValueExpr, this);
}

void AETop::AcceptVisitor(AENodeVisitor& in_visitor)
{
    in_visitor.VisitTop(this);
}

AETop* AETop::Clone() const
{
    return new AETop(*this);
}

tolva_wstring AETop::GetLogString() const
{
    return tolva_wstring(L"AETop");
}

const AERelationalExpr& AETop::Operand() const
{
    const AERelationalExpr* operand = GetOperand();
    if (nullptr == operand)
    {
        AETHROW_INVALID_AET(AE_TOP_UNIT);
    }
    return *operand;
}

tolva_uint16 AETop::GetColumnCount() const
{
    return Operand().GetColumnCount();
}

DSI::IColumn* AETop::GetColumn(tolva_uint16 in_column) const
{
    const AERelationalExpr& operand = Operand();
    // Both the test and the access go to the operand: with 3 columns, position 2 is passed on and
    // position 3 throws.
    if (in_column >= operand.GetColumnCount())
    {
        SETHROW_INVALID_ARG(AE_TOP_UNIT);
    }
    return operand.GetColumn(in_column);
}

SharedPtr<AEValueExpr> AETop::ReplaceTopValueExpr(SharedPtr<AEValueExpr> in_value)
{
    if (in_value.IsNull())
    {
        SETHROW_INVALID_ARG(AE_TOP_UNIT);
    }
    // The old expression is detached while the member still leads to it; the assignment below
    // would lose that link.
    SharedPtr<AEValueExpr> old = AETakeOperand(m_topValueExpr, this);
    m_topValueExpr = std::move(in_value);
    AEAttachOperand(m_topValueExpr, this);
    return old;
}

SharedPtr<AEValueExpr> AETop::ReplaceSkipValueExpr(SharedPtr<AEValueExpr> in_value)
{
    if (in_value.IsNull() || m_skipValueExpr.IsNull())
    {
        SETHROW_INVALID_ARG(AE_TOP_UNIT);
    }
    SharedPtr<AEValueExpr> old = AETakeOperand(m_skipValueExpr, this);
    m_skipValueExpr = std::move(in_value);
    AEAttachOperand(m_skipValueExpr, this);
    return old;
}
