// A query expression used as a named relation.
#include "VAZAziruz/AETree/Relational/AESubQuery.h"

#include "VAZAziruz/AEBuilder/AEInvalidAetException.h"
#include "VAZAziruz/AETree/AENodeVisitor.h"
#include "VAZAziruz/AETree/AETreeWalker.h"

using namespace Tolva;
using namespace Tolva::Support;
using namespace Tolva::VAZAziruz;

namespace {

// Puts a name on an owned query expression and forwards column questions to it by unchanged
// position. The correlation flag, fixed at construction, decides in EvaluateUseCaching how much of
// the query may be cached. Work on the operand goes through Operand(), which throws when it is
// missing.
const char AE_SUBQUERY_UNIT[] = "AETree/Relational/AESubQuery";

} // namespace

AESubQuery::AESubQuery(AutoPtr<AERelationalExpr> in_operand, const tolva_wstring& in_name, bool in_isCorrelated,
                       AEQSClauseType in_clauseType)
    : Block(in_operand), m_isCorrelated(in_isCorrelated), m_clauseType(in_clauseType)
{
    SetCorName(in_name);
}

// Both arms of the choice have the enum type, so the call reaches the constructor above; a bool
// there would make this one delegate to itself. False gives NO_CLAUSE, so PIVOT and UNPIVOT need
// the other constructor.
AESubQuery::AESubQuery(AutoPtr<AERelationalExpr> in_operand, const tolva_wstring& in_name, bool in_isCorrelated,
                       bool in_isInFromClause)
    : AESubQuery(in_operand, in_name, in_isCorrelated, in_isInFromClause ? AE_QS_FROM : NO_CLAUSE)
{
}

AESubQuery::AESubQuery(const AESubQuery& in_other)
    : Block(in_other), m_isCorrelated(in_other.m_isCorrelated), m_clauseType(in_other.m_clauseType)
{
}

void AESubQuery::AcceptVisitor(AENodeVisitor& in_visitor)
{
    in_visitor.VisitSubQuery(this);
}

AESubQuery* AESubQuery::Clone() const
{
    return new AESubQuery(*this);
}

tolva_wstring AESubQuery::GetLogString() const
{
    tolva_wstring text(L"AESubQuery: ");
    text += GetCorName();
    return text;
}

AERelationalExpr& AESubQuery::Operand() const
{
    const AERelationalExpr* operand = GetOperand();
    if (nullptr == operand)
    {
        AETHROW_INVALID_AET(AE_SUBQUERY_UNIT);
    }
    // Const is cast away because SetDataNeeded and EvaluateUseCaching change the operand through
    // this reference, while the const column methods share the same null check.
    return *const_cast<AERelationalExpr*>(operand);
}

tolva_uint16 AESubQuery::GetColumnCount() const
{
    return Operand().GetColumnCount();
}

void AESubQuery::EvaluateUseCaching()
{
    AERelationalExpr& operand = Operand();
    if (!m_isCorrelated)
    {
        // Only the top node of the query is marked; this branch does not visit the nodes below it.
        operand.SetCanUseCache(true);
        return;
    }
    // The tables read the same rows whatever the outer row is.
    AETreeWalker walker(&operand);
    while (walker.HasMore())
    {
        AENode* node = walker.GetNext();
        // In a query that filters T by T.a = outer.a, T is marked but the selection above it is
        // not, as its rows can change with the outer row.
        if (AE_NT_RX_TABLE == node->GetNodeType())
        {
            node->GetAsRelationalExpr()->SetCanUseCache(true);
        }
    }
}

void AESubQuery::SetDataNeeded(tolva_uint16 in_column, bool in_needed)
{
    Operand().SetDataNeeded(in_column, in_needed);
}

DSI::IColumn* AESubQuery::GetBaseColumn(tolva_uint16 in_column) const
{
    // Asked of the operand on each call, so columns it has typed again since are the ones
    // returned.
    return Operand().GetColumn(in_column);
}
