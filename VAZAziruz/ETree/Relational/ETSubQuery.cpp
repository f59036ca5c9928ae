// The subquery marker: reopening of correlated subqueries, NULLs on the
// NULL-supplying side of an outer join.
#include "VAZAziruz/ETree/Relational/ETSubQuery.h"

#include "Support/TolvaAbort.h"
#include "Support/TypedDataWrapper/SqlData.h"
#include "VAZAziruz/DSIExt/SECancelCheck.h"
#include "VAZAziruz/DSIExt/SEThrowHelpers.h"
#include "VAZAziruz/ETree/ETNodeVisitor.h"
#include "VAZAziruz/ETree/MemManager/MemScopeManager.h"
#include "VAZAziruz/ETree/Relational/JoinAlgorithms/ETConditionedJoin.h"

using namespace Tolva;
using namespace Tolva::DSI;
using namespace Tolva::Support;
using namespace Tolva::VAZAziruz;

ETSubQuery::ETSubQuery(AutoPtr<ETRelationalExpr> in_input, bool in_isCorrelated, bool in_isOuterJoinExpr,
                       bool in_isInFromClause, MemScopeManager* in_scopeManager)
    : ETUnaryRelationalExpr(in_input), m_cursorType(DSI_FORWARD_ONLY), m_isCorrelated(in_isCorrelated),
      m_isOuterJoinExpr(in_isOuterJoinExpr), m_isInFromClause(in_isInFromClause), m_hasRow(false),
      m_scopeManager(in_scopeManager), m_isCanceled(nullptr)
{
    // Reset closes and reopens the operand of a correlated subquery, so the operand is told in
    // advance that a Close is not its end.
    if (m_isCorrelated)
    {
        TOLVA_ASSERT_AS(m_scopeManager, "m_scopeManager");
        m_operand->SetCanReopenAfterClose();
    }
}

void ETSubQuery::AcceptVisitor(ETNodeVisitor* in_visitor)
{
    TOLVA_ASSERT_AS(in_visitor, "in_visitor");
    in_visitor->VisitSubQuery(this);
}

void ETSubQuery::Open(const Context& in_context)
{
    m_hasRow = false;
    // In the remaining case, a correlated subquery outside FROM, only the cursor type is noted.
    // Where the operand is opened, the scope's memory is dealt first, the same order that Reset
    // keeps.
    if (!m_isCorrelated || m_isInFromClause)
    {
        if (nullptr != m_scopeManager)
        {
            m_scopeManager->Allocate();
        }
        m_operand->Open(in_context);
    }
    m_cursorType = in_context.GetCursorType();
}

void ETSubQuery::Reset()
{
    m_hasRow = false;
    // The operand may never have been opened when the first Reset arrives, so its Close must
    // tolerate that. It is always reopened forward only, whatever cursor type Open was given.
    if (m_isCorrelated)
    {
        ETConditionedJoin::KeepForRescanUnder(*m_operand);
        m_operand->Close();
        m_scopeManager->Allocate();
        m_operand->Open(Context(DSI_FORWARD_ONLY));
        return;
    }
    m_operand->Reset();
}

bool ETSubQuery::DoMove(const ETMoveRequest& in_request)
{
    TOLVA_ASSERT_AS(m_operand->IsOpen(), "m_operand->IsOpen()");
    // The flag is optional: until SetCancelFlag is called, moves go ahead without a check.
    if (nullptr != m_isCanceled)
    {
        CheckAndThrowIfCanceled(*m_isCanceled);
    }
    // A failed move clears the flag, and from then on an outer join's operand reads as NULL.
    m_hasRow = m_operand->Move(in_request);
    return m_hasRow;
}

bool ETSubQuery::RetrieveData(tolva_uint16 in_column, ETDataRequest& io_request)
{
    TOLVA_ASSERT_AS(m_operand->IsOpen(), "m_operand->IsOpen()");
    if (m_isOuterJoinExpr && !m_hasRow)
    {
        // The operand is not consulted on this path, so the column range has to be checked here.
        if (in_column >= GetColumnCount())
        {
            SETHROW_INVALID_ARG("ETree/Relational/ETSubQuery");
        }
        io_request.GetSqlData()->SetNull(true);
        return false;
    }
    return m_operand->RetrieveData(in_column, io_request);
}

bool ETSubQuery::MarkCell(tolva_uint16 in_column)
{
    // Without a row the cells are made-up NULLs, and the operand has nothing to mark.
    if (m_isOuterJoinExpr && !m_hasRow)
    {
        return false;
    }
    return m_operand->MarkCell(in_column);
}
