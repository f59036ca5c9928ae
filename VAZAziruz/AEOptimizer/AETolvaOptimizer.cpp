// The optimiser the result factories run before every materialization.
#include "VAZAziruz/AEOptimizer/AETolvaOptimizer.h"

#include "Support/TolvaAbort.h"
#include "Support/AutoPtr.h"
#include "VAZAziruz/AEManipulator/AEDeMorgansProcessor.h"
#include "VAZAziruz/AEManipulator/AETreeManipulator.h"
#include "VAZAziruz/AEOptimizer/AEFilterOptimizer.h"
#include "VAZAziruz/AEOptimizer/AEPassdownOpOptimizer.h"
#include "VAZAziruz/AEOptimizer/AEReorderer.h"
#include "VAZAziruz/AEOptimizer/AEValueExprSimplifier.h"
#include "VAZAziruz/AETree/AEGraphVizLog.h"
#include "VAZAziruz/AETree/AENode.h"
#include "VAZAziruz/AETree/AETreeLog.h"
#include "VAZAziruz/AETree/AETreeWalker.h"
#include "VAZAziruz/AETree/Relational/AEPivot.h"
#include "VAZAziruz/AETree/Relational/AERelationalExpr.h"
#include "VAZAziruz/AETree/Statement/AEStatement.h"
#include "VAZAziruz/DSIExt/DSIExtDataEngineContext.h"
#include "VAZAziruz/DSIExt/DSIExtDataEnginePropertyKey.h"
#include "VAZAziruz/DSIExt/DSIExtExecutorContext.h"
#include "VAZAziruz/DSIExt/DSIExtOperationHandlerFactory.h"

#include <vector>

using namespace Tolva;
using namespace Tolva::Support;
using namespace Tolva::VAZAziruz;

namespace {

// The dump mask's modifier: every dump written goes to its GraphViz file too.
const tolva_uint32 AE_OPTIMIZER_LOG_GRAPHVIZ = 0x20;
// The dumps after the De Morgan rewrite, the value simplification and the
// pass-down.
const tolva_uint32 AE_OPTIMIZER_LOG_DEMORGAN = 0x10;
// The dumps after join reordering and after the filter optimiser. The bits combine: a mask of 0x2A
// writes the reorder dump (0x02) and the pass-down dump (0x08), each with its GraphViz file
// (0x20).
const tolva_uint32 AE_OPTIMIZER_LOG_REORDER = 0x02;
const tolva_uint32 AE_OPTIMIZER_LOG_FILTER = 0x04;
const tolva_uint32 AE_OPTIMIZER_LOG_SIMPLIFY = 0x40;
const tolva_uint32 AE_OPTIMIZER_LOG_PASSDOWN = 0x08;

// Writes the tree under in_label when the mask has in_bit (any bit for 0).
void DumpTree(AETreeLog* io_log, tolva_uint32 in_mask, tolva_uint32 in_bit, const char* in_label,
              const wchar_t* in_dotFile, AEStatement* in_node)
{
    // The log exists only for a non-zero mask, so the null test also covers a mask of 0 when
    // in_bit is 0. A mask of just 0x20 passes for the final dump alone, which is then written to
    // the log and to its GraphViz file.
    if ((nullptr == io_log) || ((0 != in_bit) && (0 == (in_mask & in_bit))))
    {
        return;
    }
    io_log->LogTrace("Tolva::VAZAziruz", "AETolvaOptimizer", "Optimize", in_label);
    io_log->DumpToLog(in_node);
    if (0 != (in_mask & AE_OPTIMIZER_LOG_GRAPHVIZ))
    {
        AEGraphVizLog(tolva_wstring(in_dotFile)).DumpToLog(in_node);
    }
}

} // namespace

AETolvaOptimizer::AETolvaOptimizer(DSIExtExecutorContext* in_execCtx, size_t in_paramSetCount)
    : m_opHandlerFactory(nullptr), m_passdownInfo(nullptr), m_dataEngineContext(nullptr),
      m_paramSetCount(in_paramSetCount)
{
    TOLVA_ASSERT_AS(in_execCtx, "in_execCtx");
    // The factory may be null, in which case Optimize skips the pass-down; of the three only the
    // data engine context is required. All three pointers are borrowed from the executor context.
    m_opHandlerFactory = in_execCtx->GetOperationHandlerFactory();
    m_passdownInfo = in_execCtx->GetPassdownInformation();
    m_dataEngineContext = in_execCtx->GetDataEngineContext();
    TOLVA_ASSERT(m_dataEngineContext);
}

void AETolvaOptimizer::Optimize(AEStatement* io_node)
{
    TOLVA_ASSERT_AS(io_node, "io_node");
    // A property that is not set counts as mask 0, so nothing is dumped.
    const AttributeData* maskAttr = m_dataEngineContext->GetProperty(DSIEXT_DATAENGINE_PROP_AETREE_LOG_MASK);
    const tolva_uint32 mask = (nullptr == maskAttr) ? 0 : maskAttr->GetUInt32Value();

    AutoPtr<AETreeLog> log;
    if (0 != mask)
    {
        log = new AETreeLog(tolva_wstring(L"AETree.log"));
    }

    // Of the logical rewrites the De Morgan rewrite runs on statements of
    // every kind, join reordering, filter movement and the value
    // simplification on queries. They change the work done, not the rows.
    if (DSIExtIsPropertySet(m_dataEngineContext->GetProperty(DSIEXT_DATAENGINE_PROP_OPTIMIZE)))
    {
        // Runs first, so the passes below, the reorderer's search for comparisons among them, see
        // the conditions already rewritten.
        AEDeMorgansProcessor::apply(*m_dataEngineContext, io_node);
        DumpTree(log.Get(), mask, AE_OPTIMIZER_LOG_DEMORGAN,
                 "Post-DeMorgan's ==========================================================",
                 L"AETreePostDeMorgan.dot", io_node);
        if (AE_NT_STMT_QUERY == io_node->GetNodeType())
        {
            // Must come before the filter optimiser: the reorderer acts only on a selection
            // standing directly over a cross join, and moving filters can break up that shape.
            AEReorderer(m_dataEngineContext).Optimize(io_node);
            DumpTree(log.Get(), mask, AE_OPTIMIZER_LOG_REORDER,
                     "Post-ReOrder ==========================================================",
                     L"AETreePostReOrder.dot", io_node);
            AEFilterOptimizer(m_passdownInfo).Optimize(io_node);
            DumpTree(log.Get(), mask, AE_OPTIMIZER_LOG_FILTER,
                     "Post-Optimize ==========================================================",
                     L"AETreePostOptimize.dot", io_node);
            // Done before the pass-down, so that the data store's handlers are offered COUNT(*) in
            // place of a COUNT over a literal.
            AEValueExprSimplifier().Optimize(io_node);
            DumpTree(log.Get(), mask, AE_OPTIMIZER_LOG_SIMPLIFY,
                     "Post-Simplify ==========================================================",
                     L"AETreePostSimplify.dot", io_node);
        }
    }
    // Not tied to the optimise switch: with a factory present, operations are offered to the data
    // store even when the logical rewrites are off.
    if (nullptr != m_opHandlerFactory)
    {
        // The parameter set count and the statement have to be in the factory before the first
        // operation is offered.
        m_opHandlerFactory->SetParameterSetCount(static_cast<size_t>(m_paramSetCount));
        m_opHandlerFactory->SetOfferedStatement(io_node);
        try
        {
            AEPassdownOpOptimizer(m_opHandlerFactory).Optimize(io_node);
        }
        catch (...)
        {
            // The factory is borrowed and can be used after this call, so it must not keep
            // pointing at the statement; the pointer is cleared on the failing path as on the
            // normal one, and the exception goes on unchanged.
            m_opHandlerFactory->SetOfferedStatement(nullptr);
            throw;
        }
        m_opHandlerFactory->SetOfferedStatement(nullptr);
        DumpTree(log.Get(), mask, AE_OPTIMIZER_LOG_PASSDOWN,
                 "Post-Passdown ==========================================================",
                 L"AETreePostPassdown.dot", io_node);
    }
    // The engine has no PIVOT operator: each PIVOT left becomes a grouping,
    // last met first, so that a PIVOT inside another's operand goes first.
    std::vector<AEPivot*> pivots;
    // The nodes are gathered first and converted afterwards, because a conversion changes the tree
    // and must not happen under a running walk.
    for (AETreeWalker walker(io_node); walker.HasMore();)
    {
        AENode* node = walker.GetNext();
        if (AE_NT_RX_PIVOT == node->GetNodeType())
        {
            pivots.push_back(node->GetAsRelationalExpr()->GetAsPivot());
        }
    }
    for (std::vector<AEPivot*>::reverse_iterator pivot = pivots.rbegin(); pivot != pivots.rend(); ++pivot)
    {
        AETreeManipulator::ConvertPivotToAggregate(**pivot, m_opHandlerFactory);
    }
    // With 0 as the bit, this final dump is written for any non-zero mask, whichever of the dumps
    // above were asked for.
    DumpTree(log.Get(), mask, 0, "Post-Transformations =======================================================",
             L"AETreePostTransformations.dot", io_node);

    // Unlike the log mask, this property has to be present. The caching decision comes last
    // because the passes above may replace nodes, and a decision made earlier would be lost with
    // them.
    const AttributeData* cachingAttr = m_dataEngineContext->GetProperty(DSIEXT_DATAENGINE_PROP_USE_RESULT_CACHING);
    TOLVA_ASSERT_AS(cachingAttr, "cachingAttr");
    if (!DSIExtIsPropertySet(cachingAttr))
    {
        return;
    }
    for (AETreeWalker walker(io_node); walker.HasMore();)
    {
        AENode* node = walker.GetNext();
        if (node->IsRelationalExpr())
        {
            node->GetAsRelationalExpr()->EvaluateUseCaching();
        }
    }
}
