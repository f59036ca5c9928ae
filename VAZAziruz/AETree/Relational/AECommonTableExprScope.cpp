// A WITH clause together with the query body that may read its definitions: child 0 the clause, child 1 the body.
#include "VAZAziruz/AETree/Relational/AECommonTableExprScope.h"

#include "Support/PlatformAbstraction/NumberConverter.h"
#include "VAZAziruz/AEBuilder/AEInvalidAetException.h"
#include "VAZAziruz/AETree/AENodeVisitor.h"

using namespace Tolva;
using namespace Tolva::Support;
using namespace Tolva::VAZAziruz;

// Joins a WITH clause and a query body under one scope identifier, and answers questions about
// columns from the body alone. The column methods go through Body(), which turns a missing body
// into an exception instead of a null access. The identifier is kept by Clone and shown in the log
// string.
AECommonTableExprScope::AECommonTableExprScope(AutoPtr<AEWithClause> in_withClause, AutoPtr<AERelationalExpr> in_body,
                                               tolva_uint32 in_scopeId)
    : AEBinaryExprT(std::move(in_withClause), std::move(in_body)), m_scopeId(in_scopeId)
{
}

void AECommonTableExprScope::AcceptVisitor(AENodeVisitor& in_visitor)
{
    in_visitor.VisitCommonTableExprScope(this);
}

AECommonTableExprScope* AECommonTableExprScope::Clone() const
{
    return new AECommonTableExprScope(*this);
}

tolva_wstring AECommonTableExprScope::GetLogString() const
{
    return tolva_wstring(L"AECommonTableExprScope ") + NumberConverter::ConvertUInt32ToWString(m_scopeId);
}

AERelationalExpr& AECommonTableExprScope::Body() const
{
    // The cast lets the const column methods and the non-const SetDataNeeded share this one
    // checked access; the operand itself is not changed here.
    AERelationalExpr* body = const_cast<AECommonTableExprScope*>(this)->GetRightOperand();
    if (nullptr == body)
    {
        AETHROW_INVALID_AET("AETree/Relational/AECommonTableExprScope");
    }
    return *body;
}

tolva_uint16 AECommonTableExprScope::GetColumnCount() const
{
    return Body().GetColumnCount();
}

DSI::IColumn* AECommonTableExprScope::GetColumn(tolva_uint16 in_column) const
{
    return Body().GetColumn(in_column);
}

void AECommonTableExprScope::SetDataNeeded(tolva_uint16 in_column, bool in_needed)
{
    // Only the body is marked; nothing is passed to the definitions in the clause from here.
    Body().SetDataNeeded(in_column, in_needed);
}
