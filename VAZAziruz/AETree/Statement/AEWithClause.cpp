// The definitions of one WITH clause, in the order written, each a named relation owned by the clause.
#include "VAZAziruz/AETree/Statement/AEWithClause.h"

#include "VAZAziruz/AETree/AENodeVisitor.h"
#include "VAZAziruz/AETree/Relational/AECommonTableExprScope.h"
#include "VAZAziruz/DSIExt/SELogicErrorException.h"
#include "VAZAziruz/DSIExt/SESqlErrorException.h"
#include "VAZAziruz/DSIExt/SEThrowHelpers.h"

using namespace Tolva;
using namespace Tolva::Support;
using namespace Tolva::VAZAziruz;

namespace {

// Adds definitions to a WITH clause and finds them by name. AddCommonTableExpression uses the
// exact look-up to keep exact names unique, and the look-up in turn relies on that. A match is
// returned as a clause and position, not as a pointer to the definition, so it can be moved to a
// copy of the clause.
const char AE_WITH_CLAUSE_UNIT[] = "AETree/Statement/AEWithClause";

void ThrowCteNameError(SESqlErrorType in_error, const tolva_wstring& in_name)
{
    std::vector<tolva_wstring> parameters(1, in_name);
    TOLVA_THROW(SESqlErrorException(SESqlError(in_error), parameters));
}

tolva_wstring TableNameOf(const AENamedRelationalExpr& in_cte)
{
    tolva_wstring name;
    in_cte.GetTableName(name);
    return name;
}

} // namespace

AENamedRelationalExpr& AEWithClause::CTERef::GetCommonTableExpr() const
{
    // The position is looked up at each call, so after SetWithClause the same index yields the
    // copy's definition.
    return *m_withClause->GetNode(m_index);
}

tolva_uint32 AEWithClause::CTERef::GetScopeIdentifier() const
{
    const AENode* parent = m_withClause->GetParent();
    if (nullptr == parent)
    {
        TOLVA_THROW(SELogicErrorException(SE_EK_LOGIC_ERROR, SESourcePosition(AE_WITH_CLAUSE_UNIT, 41)));
    }
    // The node type is tested first because the static_cast below checks nothing.
    if (AE_NT_RX_COMMONTABLEEXPRSCOPE != parent->GetNodeType())
    {
        TOLVA_THROW(SELogicErrorException(SE_EK_LOGIC_ERROR, SESourcePosition(AE_WITH_CLAUSE_UNIT, 42)));
    }
    return static_cast<const AECommonTableExprScope*>(parent)->GetScopeIdentifier();
}

void AEWithClause::AcceptVisitor(AENodeVisitor& in_visitor)
{
    in_visitor.VisitWithClause(this);
}

AEWithClause* AEWithClause::Clone() const
{
    return new AEWithClause(*this);
}

tolva_wstring AEWithClause::GetLogString() const
{
    return tolva_wstring(L"AEWithClause");
}

void AEWithClause::AddCommonTableExpression(AutoPtr<AENamedRelationalExpr> in_cte)
{
    if (in_cte.IsNull())
    {
        TOLVA_THROW(SEInvalidArgumentException(TL_EK_INVALID_ARG, SESourcePosition(AE_WITH_CLAUSE_UNIT, 94)));
    }
    const tolva_wstring name = TableNameOf(*in_cte);
    // Exact comparison lets t and T stand side by side; only a later look-up that ignores case
    // finds them ambiguous.
    if (ResolveCommonTableExpression(name, true).has_value())
    {
        ThrowCteNameError(SE_ERR_CTE_NOT_UNIQUE_IN_WITH_CLAUSE, name);
    }
    AddNode(std::unique_ptr<AENamedRelationalExpr>(in_cte.Detach()));
}

std::optional<AEWithClause::CTERef> AEWithClause::ResolveCommonTableExpression(const tolva_wstring& in_tableName,
                                                                             bool in_isCaseSensitive)
{
    const size_t count = m_nodes.size();
    for (size_t i = 0; i < count; ++i)
    {
        if (!TableNameOf(*m_nodes[i]).IsEqual(in_tableName, in_isCaseSensitive))
        {
            continue;
        }
        // An exact match needs no further search, as exact names are unique. With definitions A,
        // b, a, an exact look-up of a returns index 2; ignoring case, index 0 matches, the scan
        // meets index 2 and the look-up throws.
        if (!in_isCaseSensitive)
        {
            for (size_t later = i + 1; later < count; ++later)
            {
                if (TableNameOf(*m_nodes[later]).IsEqual(in_tableName, false))
                {
                    ThrowCteNameError(SE_ERR_TABLE_REF_MATCHES_MULT_CTES, in_tableName);
                }
            }
        }
        return CTERef(*this, i);
    }
    // No match is no error here; the caller decides what an unknown name means.
    return std::nullopt;
}
