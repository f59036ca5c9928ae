// A one-column subquery used as a value.
#include "VAZAziruz/ETree/Relational/JoinAlgorithms/ETConditionedJoin.h"
#include "VAZAziruz/ETree/Value/ETValueSubQuery.h"

#include "DSI/DSITypeUtilities.h"
#include "Support/TypedDataWrapper/SqlData.h"
#include "Support/TypedDataWrapper/SqlTypeMetadata.h"
#include "VAZAziruz/DSIExt/SESqlErrorException.h"
#include "VAZAziruz/DSIExt/SEThrowHelpers.h"
#include "VAZAziruz/ETree/ETNodeVisitor.h"
#include "VAZAziruz/ETree/MemManager/MemScopeManager.h"

using namespace Tolva;
using namespace Tolva::Support;
using namespace Tolva::VAZAziruz;

ETValueSubQuery::ETValueSubQuery(AutoPtr<ETRelationalExpr> in_relExpr, SqlTypeMetadata* in_metadata,
                                 bool in_isCorrelated, MemScopeManager* in_scopeManager)
    : ETUnaryExprT(in_relExpr), m_isCorrelated(in_isCorrelated), m_hasValue(false), m_scopeManager(in_scopeManager)
{
    if (nullptr == in_metadata)
    {
        SETHROW_INVALID_ARG("ETree/Value/ETValueSubQuery");
    }
    m_resultRequest.CreateSqlData(in_metadata, true);
    m_resultRequest.SetMaxSize(DSI::RETRIEVE_ALL_DATA);
    if (m_isCorrelated)
    {
        TOLVA_ASSERT_AS(m_scopeManager, "in_scopeManager");
        m_operand->SetCanReopenAfterClose();
    }
}

void ETValueSubQuery::AcceptVisitor(ETNodeVisitor* in_visitor)
{
    TOLVA_ASSERT(in_visitor);
    in_visitor->VisitValueSubQuery(this);
}

bool ETValueSubQuery::RunInto(ETDataRequest& io_request)
{
    m_operand->Open(ETRelationalExpr::Context(DSI::DSI_FORWARD_ONLY, 2));
    if (!m_operand->Move(ETMoveRequest(DSI::DSI_DIR_NEXT, 0)))
    {
        io_request.GetSqlData()->SetNull(true);
        return false;
    }
    const bool hasMore = m_operand->RetrieveData(0, io_request);
    if (m_operand->Move(ETMoveRequest(DSI::DSI_DIR_NEXT, 0)))
    {
        TOLVA_THROW(SESqlErrorException(SESqlError(SE_ERR_INVALID_VALUE_SUBQUERY)));
    }
    return hasMore;
}

void ETValueSubQuery::DealScope()
{
    // What the relation's operators hold goes back to the scope first: a
    // node shared by several parents is opened once per parent.
    ETConditionedJoin::KeepForRescanUnder(*m_operand);
    m_operand->Close();
    m_scopeManager->Allocate();
}

void ETValueSubQuery::Open()
{
    if (m_isCorrelated)
    {
        // The relation opens at the first read.
        DealScope();
        return;
    }
    if (m_hasValue)
    {
        // A node shared by several parents (a simple CASE's operand and its
        // comparisons) is opened once per parent: the value read at the
        // first opening stands until the node is closed.
        return;
    }
    SqlData& stored = *m_resultRequest.GetSqlData();
    stored.SetNull(false);
    stored.SetLength(0);
    RunInto(m_resultRequest);
    m_hasValue = true;
}

void ETValueSubQuery::Close()
{
    m_hasValue = false;
    m_operand->Close();
}

void ETValueSubQuery::Reset()
{
    if (!m_isCorrelated)
    {
        m_operand->Reset();
    }
}

bool ETValueSubQuery::RetrieveData(ETDataRequest& io_request)
{
    if (m_isCorrelated)
    {
        DealScope();
        return RunInto(io_request);
    }
    SqlData& stored = *m_resultRequest.GetSqlData();
    if (stored.IsNull())
    {
        io_request.GetSqlData()->SetNull(true);
        return false;
    }
    // The stored bytes, piece by piece for character and binary targets.
    return io_request.SatisfyWith(stored);
}
