// Searched CASE: WHEN condition THEN result clauses and an ELSE value.
#include "VAZAziruz/AETree/Value/AESearchedCase.h"

#include "Support/TolvaAbort.h"
#include "VAZAziruz/AETree/AENodeVisitor.h"
#include "VAZAziruz/AETree/AEOperandHolder.h"
#include "VAZAziruz/AETree/AEValueList.h"
#include "VAZAziruz/AETree/Value/AECaseTyping.h"
#include "VAZAziruz/DSIExt/SEThrowHelpers.h"

using namespace Tolva;
using namespace Tolva::DSI;
using namespace Tolva::Support;
using namespace Tolva::VAZAziruz;

namespace {

// Derives the type of a searched CASE from its branches. Building, copying, setting a branch again
// and UpdateMetadata each run InitializeMetadata, which collects the THEN results and the ELSE and
// hands them to AECaseTyping; the WHEN conditions play no part in the type. A rewrite takes a
// branch out and sets one back: a Take method needs the branch present, a Set method needs its
// place empty, and taking alone leaves the node's type as it was.
const char AE_SEARCHED_CASE_UNIT[] = "AETree/Value/AESearchedCase";

} // namespace

AESearchedCase::AESearchedCase(AutoPtr<AEValueList> in_whenClauseList, SharedPtr<AEValueExpr> in_elseClause,
                               ICoercionHandler* in_coercionHandler)
    : m_whenClauseList(std::move(in_whenClauseList)),
      m_elseClause(std::move(in_elseClause)),
      m_coercionHandler(in_coercionHandler)
{
    TOLVA_ASSERT(!m_whenClauseList.IsNull());
    TOLVA_ASSERT(in_coercionHandler);
    AEAttachOperand(m_whenClauseList, this);
    AEAttachOperand(m_elseClause, this);
    // A constructor that throws gets no destructor call, so the ELSE has to be detached from this
    // node here. The WHEN list needs no such step: this node is its only owner and it goes away
    // with the members.
    try
    {
        InitializeMetadata();
    }
    catch (...)
    {
        // A shared ELSE outlives the node that could not be typed.
        AEDetachOperand(m_elseClause, this);
        throw;
    }
}

AESearchedCase::AESearchedCase(const AESearchedCase& in_other)
    // A fresh base: every type of the copy is derived from its own children.
    : AEValueExpr(),
      m_whenClauseList(AECloneOperand(in_other.m_whenClauseList)),
      m_elseClause(AECloneOperand(in_other.m_elseClause)),
      m_coercionHandler(in_other.m_coercionHandler)
{
    AEAttachOperand(m_whenClauseList, this);
    AEAttachOperand(m_elseClause, this);
    InitializeMetadata();
}

AESearchedCase::~AESearchedCase()
{
    AEDropOperand(m_elseClause, this);
    AEDropOperand(m_whenClauseList, this);
}

// Works with the branches at hand: two WHEN clauses and an ELSE give three results, the ELSE last;
// without the ELSE there are two. With no result at all the node keeps the type it had.
void AESearchedCase::InitializeMetadata()
{
    if (m_whenClauseList.IsNull())
    {
        return;
    }
    std::vector<AEValueExpr*> results;
    for (size_t i = 0; i < m_whenClauseList->GetChildCount(); ++i)
    {
        // Child 0 of a clause is its condition and child 1 its THEN result; only the latter counts
        // here.
        AENode* result = m_whenClauseList->GetChild(i)->GetChild(1);
        if (nullptr == result)
        {
            // A result taken for a rewrite: typed once it is given back.
            return;
        }
        results.push_back(result->GetAsValueExpr());
    }
    if (!m_elseClause.IsNull())
    {
        results.push_back(m_elseClause.Get());
    }
    if (results.empty())
    {
        return;
    }
    // Derived into locals first, so a failure in the typing leaves the node's present type and
    // description in place.
    AutoPtr<SqlTypeMetadata> type;
    AutoPtr<DSIColumnMetadata> description;
    AECaseTyping::DeriveResultType(*m_coercionHandler, results, type, description);
    m_typeMetadata = std::move(type);
    m_colMetadata = std::move(description);
}

void AESearchedCase::AcceptVisitor(AENodeVisitor& in_visitor)
{
    in_visitor.VisitSearchedCase(this);
}

AESearchedCase* AESearchedCase::Clone() const
{
    return new AESearchedCase(*this);
}

tolva_wstring AESearchedCase::GetLogString() const
{
    return tolva_wstring("AESearchedCase");
}

size_t AESearchedCase::GetChildCount() const
{
    // The WHEN list is counted even while it is taken, and GetChild(0) is null then. A taken ELSE
    // does lower the count, from 2 to 1.
    return m_elseClause.IsNull() ? 1 : 2;
}

AENode* AESearchedCase::GetChild(size_t in_index)
{
    return const_cast<AENode*>(static_cast<const AESearchedCase*>(this)->GetChild(in_index));
}

const AENode* AESearchedCase::GetChild(size_t in_index) const
{
    TOLVA_ASSERT(in_index < (m_elseClause.IsNull() ? 1u : 2u));
    // The cast gives both arms a common type, as the list and the ELSE are pointers to different
    // classes.
    return (0 == in_index) ? static_cast<const AENode*>(m_whenClauseList.Get()) : m_elseClause.Get();
}

void AESearchedCase::GetDirectDependencies(std::vector<AENode*>& out_dependencies)
{
    // Unlike GetChild, this never hands out null: a taken list is left out.
    if (!m_whenClauseList.IsNull())
    {
        out_dependencies.push_back(m_whenClauseList.Get());
    }
    if (!m_elseClause.IsNull())
    {
        out_dependencies.push_back(m_elseClause.Get());
    }
}

AEValueExpr* AESearchedCase::GetElseClause()
{
    if (m_elseClause.IsNull())
    {
        SETHROW_INVALID_OPR(AE_SEARCHED_CASE_UNIT, "GetElseClause");
    }
    return m_elseClause.Get();
}

const AEValueExpr* AESearchedCase::GetElseClause() const
{
    return const_cast<AESearchedCase*>(this)->GetElseClause();
}

SharedPtr<AEValueExpr> AESearchedCase::TakeElseClause()
{
    if (m_elseClause.IsNull())
    {
        SETHROW_INVALID_OPR(AE_SEARCHED_CASE_UNIT, "TakeElseClause");
    }
    SharedPtr<AEValueExpr> taken(std::move(m_elseClause));
    return taken;
}

void AESearchedCase::SetElseClause(SharedPtr<AEValueExpr> in_elseClause)
{
    if (in_elseClause.IsNull())
    {
        SETHROW_INVALID_ARG(AE_SEARCHED_CASE_UNIT);
    }
    if (!m_elseClause.IsNull())
    {
        SETHROW_INVALID_OPR(AE_SEARCHED_CASE_UNIT, "SetElseClause");
    }
    // The new ELSE has to be in place before the typing runs, or the result type would be derived
    // without it.
    m_elseClause = std::move(in_elseClause);
    m_elseClause->SetParent(this);
    InitializeMetadata();
}

AutoPtr<AEValueList> AESearchedCase::TakeWhenClauseList()
{
    if (m_whenClauseList.IsNull())
    {
        SETHROW_INVALID_OPR(AE_SEARCHED_CASE_UNIT, "TakeWhenClauseList");
    }
    // Detach gives up ownership and leaves the member null, which is what SetWhenClauseList asks
    // for.
    return AutoPtr<AEValueList>(m_whenClauseList.Detach());
}

void AESearchedCase::SetWhenClauseList(AutoPtr<AEValueList> in_whenClauseList)
{
    if (in_whenClauseList.IsNull())
    {
        SETHROW_INVALID_ARG(AE_SEARCHED_CASE_UNIT);
    }
    if (!m_whenClauseList.IsNull())
    {
        SETHROW_INVALID_OPR(AE_SEARCHED_CASE_UNIT, "SetWhenClauseList");
    }
    m_whenClauseList = std::move(in_whenClauseList);
    m_whenClauseList->SetParent(this);
    InitializeMetadata();
}

void AESearchedCase::UpdateMetadata(DSIExtDataEngineContext&)
{
    // The context is not needed: the result type comes from the branches and the stored handler
    // alone.
    InitializeMetadata();
}
