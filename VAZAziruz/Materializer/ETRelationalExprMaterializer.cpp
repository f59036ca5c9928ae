// Routes one algebraic relational node to the materializer's operation for its kind.
#include "VAZAziruz/Materializer/ETRelationalExprMaterializer.h"

#include "Support/TolvaAbort.h"
#include "VAZAziruz/AETree/AENodeClasses.h"
#include "VAZAziruz/AETree/Relational/AECommonTableExprScope.h"
#include "VAZAziruz/DSIExt/SEThrowHelpers.h"
#include "VAZAziruz/Materializer/ETMaterializerUtils.h"

using namespace Tolva;
using namespace Tolva::Support;
using namespace Tolva::VAZAziruz;

namespace {

const char* const ET_RELATIONAL_MATERIALIZER_UNIT = "Materializer/ETRelationalExprMaterializer";

} // namespace

// The materializer is checked here because the visits call it without a test. The container is
// only handed on, so null is accepted.
ETRelationalExprMaterializer::ETRelationalExprMaterializer(ETMaterializer* in_materializer,
                                                           IPushDownContainer* in_container)
    : m_materializer(in_materializer), m_container(in_container)
{
    if (nullptr == m_materializer)
    {
        SETHROW_INVALID_ARG(ET_RELATIONAL_MATERIALIZER_UNIT);
    }
}

// The visits return nothing, so the result travels through m_etRelExpr: AcceptVisitor calls back
// the Visit method for the node's kind, that method stores what the materializer built, and this
// method returns it. For a sort the path is Materialize, AcceptVisitor, VisitSort,
// MaterializeSort.
AutoPtr<ETRelationalExpr> ETRelationalExprMaterializer::Materialize(AERelationalExpr* in_node)
{
    if (nullptr == in_node)
    {
        SETHROW_INVALID_ARG(ET_RELATIONAL_MATERIALIZER_UNIT);
    }
    in_node->AcceptVisitor(*this);
    // A visit that ends without storing a result is caught here, before a null expression can
    // reach the operator that asked for it.
    TOLVA_ASSERT_AS(!m_etRelExpr.IsNull(), "!m_etRelExpr.IsNull()");
    return m_etRelExpr;
}

// The pattern shared by the visits that pass m_container: the node goes to the materializer with
// the container unchanged, and the result is kept for Materialize. The container brings the
// parent's filters and sort down and takes subtree dependencies back up, so leaving it out would
// cut both directions.
void ETRelationalExprMaterializer::VisitAggregate(AEAggregate* in_node)
{
    m_etRelExpr = m_materializer->MaterializeAggregate(in_node, m_container);
}

void ETRelationalExprMaterializer::VisitCommonTableExpr(AECommonTableExpr* in_node)
{
    m_etRelExpr = m_materializer->MaterializeCommonTableExpr(in_node, m_container);
}

// A scope gets no execution node of its own. The body is dispatched on this same object, so its
// Visit method sees the same m_container and fills m_etRelExpr. For a scope over a select, the
// result is what MaterializeSelect returned; a scope nested directly in another unwinds the same
// way.
void ETRelationalExprMaterializer::VisitCommonTableExprScope(AECommonTableExprScope* in_node)
{
    TOLVA_ASSERT_AS(in_node, "in_node");
    AERelationalExpr* body = in_node->GetBody();
    TOLVA_ASSERT(body);
    body->AcceptVisitor(*this);
}

void ETRelationalExprMaterializer::VisitCrossJoin(AECrossJoin* in_node)
{
    m_etRelExpr = m_materializer->MaterializeCrossJoin(in_node, m_container);
}

void ETRelationalExprMaterializer::VisitDistinct(AEDistinct* in_node)
{
    m_etRelExpr = m_materializer->MaterializeDistinct(in_node, m_container);
}

void ETRelationalExprMaterializer::VisitDummyTable(AEDummyTable* in_node)
{
    m_etRelExpr = m_materializer->MaterializeDummyTable(in_node, m_container);
}

void ETRelationalExprMaterializer::VisitExcept(AEExcept* in_node)
{
    m_etRelExpr = m_materializer->MaterializeExcept(in_node, m_container);
}

void ETRelationalExprMaterializer::VisitIntersect(AEIntersect* in_node)
{
    m_etRelExpr = m_materializer->MaterializeIntersect(in_node, m_container);
}

void ETRelationalExprMaterializer::VisitJoin(AEJoin* in_node)
{
    m_etRelExpr = m_materializer->MaterializeJoin(in_node, m_container);
}

// The parameter is unnamed because the node is not read: the refusal does not depend on what the
// pivot contains.
void ETRelationalExprMaterializer::VisitPivot(AEPivot*)
{
    ETMaterializerUtils::ThrowNotSupported();
}

void ETRelationalExprMaterializer::VisitProject(AEProject* in_node)
{
    m_etRelExpr = m_materializer->MaterializeProject(in_node, m_container);
}

void ETRelationalExprMaterializer::VisitSelect(AESelect* in_node)
{
    m_etRelExpr = m_materializer->MaterializeSelect(in_node, m_container);
}

void ETRelationalExprMaterializer::VisitSubQuery(AESubQuery* in_node)
{
    m_etRelExpr = m_materializer->MaterializeSubQuery(in_node, m_container);
}

void ETRelationalExprMaterializer::VisitTable(AETable* in_node)
{
    m_etRelExpr = m_materializer->MaterializeTable(in_node, m_container);
}

void ETRelationalExprMaterializer::VisitTableConstructor(AETableConstructor* in_node)
{
    m_etRelExpr = m_materializer->MaterializeTableConstructor(in_node, m_container);
}

void ETRelationalExprMaterializer::VisitTop(AETop* in_node)
{
    m_etRelExpr = m_materializer->MaterializeTop(in_node, m_container);
}

void ETRelationalExprMaterializer::VisitTopNSort(AETopNSort* in_node)
{
    m_etRelExpr = m_materializer->MaterializeTopNSort(in_node, m_container);
}

void ETRelationalExprMaterializer::VisitUnion(AEUnion* in_node)
{
    m_etRelExpr = m_materializer->MaterializeUnion(in_node, m_container);
}

void ETRelationalExprMaterializer::VisitNativeRelationalExpr(AENativeRelationalExpr* in_node)
{
    m_etRelExpr = m_materializer->MaterializeNativeRelationalExpr(in_node, m_container);
}

// MaterializeProcedure takes the node alone. The container stops here, so the filters and the sort
// it holds are not offered to the procedure through this call.
void ETRelationalExprMaterializer::VisitProcedure(AEProcedure* in_node)
{
    m_etRelExpr = m_materializer->MaterializeProcedure(in_node);
}

void ETRelationalExprMaterializer::VisitSort(AESort* in_node)
{
    m_etRelExpr = m_materializer->MaterializeSort(in_node, m_container);
}

void ETRelationalExprMaterializer::VisitInsertionTable(AEInsertionTable* in_node)
{
    m_etRelExpr = m_materializer->MaterializeInsertionTable(in_node, m_container);
}

// As in VisitProcedure, the container is not passed on, so nothing offered by the parent reaches
// the unpivot through this call.
void ETRelationalExprMaterializer::VisitUnpivot(AEUnpivot* in_node)
{
    m_etRelExpr = m_materializer->MaterializeUnpivot(in_node);
}
