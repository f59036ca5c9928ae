/*
 * Turns one algebraic value expression into its execution node by double dispatch. Materialize
 * lets the node call back the visit method of its kind, and that method asks the ETMaterializer
 * for the matching operation. Visit methods return nothing, so m_etValExpr carries the result back
 * to Materialize, which records it on the algebraic node, clears the member and returns it.
 * Calling a visit method directly would skip the recording and leave the result in the member.
 */
#include "VAZAziruz/Materializer/ETValueExprMaterializer.h"

#include "Support/TolvaAbort.h"
#include "VAZAziruz/AETree/AENodeClasses.h"
#include "VAZAziruz/AETree/Value/AECastFn.h"
#include "VAZAziruz/DSIExt/SESqlErrorException.h"
#include "VAZAziruz/DSIExt/SEThrowHelpers.h"

using namespace Tolva;
using namespace Tolva::Support;
using namespace Tolva::VAZAziruz;

namespace {

const char* const ET_VALUE_MATERIALIZER_UNIT = "Materializer/ETValueExprMaterializer";

} // namespace

// The materializer is kept as a plain pointer and is not owned, so it has to outlive this object.
ETValueExprMaterializer::ETValueExprMaterializer(ETMaterializer* in_materializer) : m_materializer(in_materializer)
{
    if (nullptr == m_materializer)
    {
        SETHROW_INVALID_ARG(ET_VALUE_MATERIALIZER_UNIT);
    }
}

// The member is filled only between the dispatch and the reset, so one object can serve several
// calls in turn.
SharedPtr<ETValueExpr> ETValueExprMaterializer::Materialize(AEValueExpr* in_node)
{
    if (nullptr == in_node)
    {
        SETHROW_INVALID_ARG(ET_VALUE_MATERIALIZER_UNIT);
    }
    in_node->AcceptVisitor(*this);
    // Catches a visit that returned without producing a node, before a null is recorded or handed
    // out.
    TOLVA_ASSERT_AS(!m_etValExpr.IsNull(), "!m_etValExpr.IsNull()");
    // The algebraic node is given a plain pointer, while the shared pointer returned below is what
    // passes ownership to the caller.
    in_node->SetMaterializedExpr(m_etValExpr.Get());
    // The result is copied out before the member is cleared. Without the reset this object would
    // keep the node alive, and a later visit that set nothing would pass the assertion with the
    // previous expression's node.
    SharedPtr<ETValueExpr> result = m_etValExpr;
    m_etValExpr.Reset();
    return result;
}

void ETValueExprMaterializer::VisitBooleanValue(AEBooleanValueExpr* in_node)
{
    m_etValExpr = m_materializer->MaterializeBooleanValue(in_node);
}

// The format is checked before anything is materialized, so a refused CAST builds no execution
// nodes. CAST(d AS DATE) goes on to the scalar function operation, and the same CAST with a format
// string throws.
void ETValueExprMaterializer::VisitCastFn(AECastFn* in_node)
{
    TOLVA_ASSERT(in_node);
    // Both conditions count: a node of this class with another function id goes through even if it
    // has a format string.
    if ((SE_FN_CAST == in_node->GetScalarFnID()) && !in_node->GetFormatString().IsNull())
    {
        TOLVA_THROW(SESqlErrorException(SESqlError(SE_ERR_CAST_FORMAT_NOT_SUPPORTED)));
    }
    m_etValExpr = m_materializer->MaterializeScalarFn(in_node);
}

void ETValueExprMaterializer::VisitNativeValueExpr(AENativeValueExpr* in_node)
{
    m_etValExpr = m_materializer->MaterializeNativeValue(in_node);
}

void ETValueExprMaterializer::VisitAdd(AEAdd* in_node)
{
    m_etValExpr = m_materializer->MaterializeAdd(in_node);
}

void ETValueExprMaterializer::VisitAggrFunction(AEAggrFunction* in_node)
{
    m_etValExpr = m_materializer->MaterializeAggrFunction(in_node);
}

void ETValueExprMaterializer::VisitColumn(AEColumn* in_node)
{
    m_etValExpr = m_materializer->MaterializeColumn(in_node);
}

// COUNT(*) has no argument to evaluate and is routed to an operation apart from the other
// aggregates.
void ETValueExprMaterializer::VisitCountStarAggrFunction(AECountStarAggrFunction* in_node)
{
    m_etValExpr = m_materializer->MaterializeCountStarAggrFunction(in_node);
}

void ETValueExprMaterializer::VisitCustomAggregateFn(AECustomAggregateFn* in_node)
{
    m_etValExpr = m_materializer->MaterializeCustomAggregateFn(in_node);
}

void ETValueExprMaterializer::VisitCustomScalarFn(AECustomScalarFn* in_node)
{
    m_etValExpr = m_materializer->MaterializeCustomScalarFn(in_node);
}

void ETValueExprMaterializer::VisitDefault(AEDefault* in_node)
{
    m_etValExpr = m_materializer->MaterializeDefault(in_node);
}

void ETValueExprMaterializer::VisitDivide(AEDivide* in_node)
{
    m_etValExpr = m_materializer->MaterializeDivide(in_node);
}

void ETValueExprMaterializer::VisitLiteral(AELiteral* in_node)
{
    m_etValExpr = m_materializer->MaterializeLiteral(in_node);
}

void ETValueExprMaterializer::VisitIntervalLiteral(AEIntervalLiteral* in_node)
{
    m_etValExpr = m_materializer->MaterializeIntervalLiteral(in_node);
}

void ETValueExprMaterializer::VisitMultiply(AEMultiply* in_node)
{
    m_etValExpr = m_materializer->MaterializeMultiply(in_node);
}

void ETValueExprMaterializer::VisitNegate(AENegate* in_node)
{
    m_etValExpr = m_materializer->MaterializeNegate(in_node);
}

void ETValueExprMaterializer::VisitNull(AENull* in_node)
{
    m_etValExpr = m_materializer->MaterializeNull(in_node);
}

// The result may be a default node instead of a parameter node, as in ETTolvaMaterializer for a
// static default.
void ETValueExprMaterializer::VisitParameter(AEParameter* in_node)
{
    m_etValExpr = m_materializer->MaterializeParameter(in_node);
}

void ETValueExprMaterializer::VisitProxyColumn(AEProxyColumn* in_node)
{
    m_etValExpr = m_materializer->MaterializeProxyColumn(in_node);
}

// With ETTolvaMaterializer the result is the operand's own node, so Materialize records that node
// on the rename as well.
void ETValueExprMaterializer::VisitRename(AERename* in_node)
{
    m_etValExpr = m_materializer->MaterializeRename(in_node);
}

void ETValueExprMaterializer::VisitScalarFn(AEScalarFn* in_node)
{
    m_etValExpr = m_materializer->MaterializeScalarFn(in_node);
}

void ETValueExprMaterializer::VisitSearchedCase(AESearchedCase* in_node)
{
    m_etValExpr = m_materializer->MaterializeSearchedCase(in_node);
}

// WHEN clauses are dispatched like other value expressions, so each one materialized here gets an
// execution node recorded of its own, apart from that of its CASE.
void ETValueExprMaterializer::VisitSearchedWhenClause(AESearchedWhenClause* in_node)
{
    m_etValExpr = m_materializer->MaterializeSearchedWhenClause(in_node);
}

void ETValueExprMaterializer::VisitSimpleCase(AESimpleCase* in_node)
{
    m_etValExpr = m_materializer->MaterializeSimpleCase(in_node);
}

void ETValueExprMaterializer::VisitSimpleWhenClause(AESimpleWhenClause* in_node)
{
    m_etValExpr = m_materializer->MaterializeSimpleWhenClause(in_node);
}

void ETValueExprMaterializer::VisitSubtract(AESubtract* in_node)
{
    m_etValExpr = m_materializer->MaterializeSubtract(in_node);
}

// Covers a sub-query used as a value; one used as a relation goes through MaterializeSubQuery
// instead.
void ETValueExprMaterializer::VisitValueSubQuery(AEValueSubQuery* in_node)
{
    m_etValExpr = m_materializer->MaterializeValueSubQuery(in_node);
}
