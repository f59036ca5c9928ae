// A predicate standing where a value is expected.
#include "VAZAziruz/AETree/Boolean/AEBooleanValueExpr.h"

#include "Support/PlatformAbstraction/Threading/SingletonWrapperT.h"
#include "Support/TypedDataWrapper/SqlTypeMetadataFactory.h"
#include "VAZAziruz/AEBuilder/AEInvalidAetException.h"
#include "VAZAziruz/AETree/AENodeVisitor.h"
#include "VAZAziruz/AETree/AEOperandHolder.h"
#include "VAZAziruz/DSIExt/SEThrowHelpers.h"

#include <sqlext.h>

using namespace Tolva;
using namespace Tolva::Support;
using namespace Tolva::VAZAziruz;

namespace {

// Wraps a condition so that it can be used as a value of type BIT. The node owns the condition and
// is its parent, so taking one in and letting one go each keep the parent link in step with
// ownership. The constructor refuses a null condition, but ReplaceBooleanExpr can leave the node
// without one; GetChild and Validate therefore test for it again.
const char AE_BOOLEAN_VALUE_UNIT[] = "AETree/Boolean/AEBooleanValueExpr";

} // namespace

AEBooleanValueExpr::AEBooleanValueExpr(AutoPtr<AEBooleanExpr> in_expr) : m_booleanExpr(in_expr)
{
    if (m_booleanExpr.IsNull())
    {
        SETHROW_INVALID_ARG(AE_BOOLEAN_VALUE_UNIT);
    }
    m_booleanExpr->SetParent(this);
    try
    {
        m_typeMetadata = SingletonWrapperT<SqlTypeMetadataFactory>::GetInstance()->CreateNewSqlTypeMetadata(
            SQL_BIT, false, TDW_BUFFER_OWNED);
    }
    catch (...)
    {
        // A constructor that throws never reaches the destructor body, so the condition is dropped
        // here by the same call.
        AEDropOperand(m_booleanExpr, this);
        throw;
    }
}

AEBooleanValueExpr::AEBooleanValueExpr(const AEBooleanValueExpr& in_other) : AEValueExpr(in_other)
{
    // A node left without a condition is copied as one without. The BIT type is not created here
    // but left to the base copy.
    if (!in_other.m_booleanExpr.IsNull())
    {
        ReplaceBooleanExpr(AECloneOperand(in_other.m_booleanExpr));
    }
}

AEBooleanValueExpr::~AEBooleanValueExpr()
{
    AEDropOperand(m_booleanExpr, this);
}

void AEBooleanValueExpr::AcceptVisitor(AENodeVisitor& in_visitor)
{
    in_visitor.VisitBooleanValue(this);
}

AEBooleanValueExpr* AEBooleanValueExpr::Clone() const
{
    return new AEBooleanValueExpr(*this);
}

tolva_wstring AEBooleanValueExpr::GetLogString() const
{
    return tolva_wstring(L"AEBooleanValueExpr");
}

AENode* AEBooleanValueExpr::GetChild(size_t in_index)
{
    return const_cast<AENode*>(static_cast<const AEBooleanValueExpr*>(this)->GetChild(in_index));
}

const AENode* AEBooleanValueExpr::GetChild(size_t in_index) const
{
    // The index is tested before the condition: on an empty node index 1 is an invalid argument,
    // index 0 an invalid operation.
    if (0 != in_index)
    {
        SETHROW_INVALID_ARG(AE_BOOLEAN_VALUE_UNIT);
    }
    if (m_booleanExpr.IsNull())
    {
        SETHROW_INVALID_OPR(AE_BOOLEAN_VALUE_UNIT, "GetChild");
    }
    return m_booleanExpr.Get();
}

void AEBooleanValueExpr::Validate()
{
    // Tested ahead of the base validation, so that a missing condition is reported as a malformed
    // tree and not as the invalid operation GetChild raises.
    if (m_booleanExpr.IsNull())
    {
        AETHROW_INVALID_AET(AE_BOOLEAN_VALUE_UNIT);
    }
    if (m_typeMetadata.IsNull())
    {
        AETHROW_INVALID_AET(AE_BOOLEAN_VALUE_UNIT);
    }
    AEValueExpr::Validate();
}

void AEBooleanValueExpr::ReplaceBooleanExpr(AutoPtr<AEBooleanExpr> in_expr)
{
    if (in_expr.Get() == m_booleanExpr.Get())
    {
        // Already held: only the parent link is renewed.
        in_expr.Detach();
    }
    else
    {
        // The old condition is kept aside until the new one is in place, then dropped.
        AutoPtr<AEBooleanExpr> old(m_booleanExpr.Detach());
        m_booleanExpr = in_expr;
        AEDropOperand(old, this);
    }
    AEAttachOperand(m_booleanExpr, this);
}
