// Searched CASE: the result of the first WHEN clause whose condition is true, else the ELSE value.
#include "VAZAziruz/ETree/Value/ETSearchedCase.h"

#include "VAZAziruz/DSIExt/SEThrowHelpers.h"
#include "VAZAziruz/ETree/ETNodeVisitor.h"
#include "VAZAziruz/ETree/Value/ETNull.h"

using namespace Tolva;
using namespace Tolva::Support;
using namespace Tolva::VAZAziruz;

namespace {

// Selects one branch of a searched CASE. Chosen walks the clauses in order and returns the first
// whose condition holds, or the ELSE value, and reads go to that node; a clause passes them on to
// its result. Open, Close and Reset reach the conditions and all the results, because the branch
// is known only when a value is read.
const char* const ET_SEARCHED_CASE_UNIT = "ETree/Value/ETSearchedCase";

} // namespace

ETSearchedWhenClause::ETSearchedWhenClause(AutoPtr<ETBooleanExpr> in_condition, SharedPtr<ETValueExpr> in_result)
    : m_condition(in_condition), m_result(in_result)
{
    if (m_condition.IsNull() || m_result.IsNull())
    {
        SETHROW_INVALID_ARG(ET_SEARCHED_CASE_UNIT);
    }
}

void ETSearchedWhenClause::AcceptVisitor(ETNodeVisitor* in_visitor)
{
    TOLVA_ASSERT(in_visitor);
    in_visitor->VisitSearchedWhenClause(this);
}

ETNode* ETSearchedWhenClause::GetChild(size_t in_index)
{
    TOLVA_ASSERT(2 > in_index);
    // The cast gives both arms a common type; the two members point to different node classes.
    return (0 == in_index) ? static_cast<ETNode*>(m_condition.Get()) : m_result.Get();
}

void ETSearchedWhenClause::Open()
{
    m_condition->Open();
    m_result->Open();
}

void ETSearchedWhenClause::Close()
{
    m_condition->Close();
    m_result->Close();
}

bool ETSearchedWhenClause::IsOpen()
{
    return m_condition->IsOpen() && m_result->IsOpen();
}

void ETSearchedWhenClause::Reset()
{
    m_condition->Reset();
    m_result->Reset();
}

// A missing ELSE becomes an ETNull node, so the other methods can use m_else without a null check.
ETSearchedCase::ETSearchedCase(AutoPtr<ETValueList> in_whenClauses, SharedPtr<ETValueExpr> in_else)
    : m_whenClauses(in_whenClauses), m_else(in_else.IsNull() ? SharedPtr<ETValueExpr>(new ETNull()) : in_else)
{
    if (m_whenClauses.IsNull())
    {
        SETHROW_INVALID_ARG(ET_SEARCHED_CASE_UNIT);
    }
}

void ETSearchedCase::AcceptVisitor(ETNodeVisitor* in_visitor)
{
    TOLVA_ASSERT(in_visitor);
    in_visitor->VisitSearchedCase(this);
}

ETNode* ETSearchedCase::GetChild(size_t in_index)
{
    TOLVA_ASSERT(2 > in_index);
    return (0 == in_index) ? static_cast<ETNode*>(m_whenClauses.Get()) : m_else.Get();
}

void ETSearchedCase::Open()
{
    m_whenClauses->Open();
    m_else->Open();
}

void ETSearchedCase::Close()
{
    m_whenClauses->Close();
    m_else->Close();
}

bool ETSearchedCase::IsOpen()
{
    return m_whenClauses->IsOpen() && m_else->IsOpen();
}

void ETSearchedCase::Reset()
{
    m_whenClauses->Reset();
    m_else->Reset();
}

ETValueExpr& ETSearchedCase::Chosen()
{
    for (size_t i = 0; i < m_whenClauses->GetChildCount(); ++i)
    {
        // The cast is unchecked, so the list must hold nothing but ETSearchedWhenClause nodes.
        ETSearchedWhenClause* clause = static_cast<ETSearchedWhenClause*>(m_whenClauses->GetItem(i));
        // Later conditions are not evaluated once one is true. For unknown, true, true the second
        // clause is returned and the third is not asked.
        if (clause->EvaluateCondition())
        {
            return *clause;
        }
    }
    // Also the answer for an empty clause list.
    return *m_else;
}
