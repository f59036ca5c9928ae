#include "VAZAziruz/AEOptimizer/AETolvaOptimizer.h"

#include "Support/TolvaAbort.h"
#include "VAZAziruz/AETree/AEGraphVizLog.h"
#include "VAZAziruz/AETree/AENode.h"
#include "VAZAziruz/AETree/AETreeLog.h"
#include "VAZAziruz/AETree/AETreeWalker.h"
#include "VAZAziruz/AETree/Relational/AERelationalExpr.h"
#include "VAZAziruz/AETree/Statement/AEStatement.h"
#include "VAZAziruz/DSIExt/DSIExtDataEngineContext.h"
#include "VAZAziruz/DSIExt/DSIExtDataEnginePropertyKey.h"
#include "VAZAziruz/DSIExt/DSIExtExecutorContext.h"

using namespace Tolva;
using namespace Tolva::Support;
using namespace Tolva::VAZAziruz;

namespace {

// The dump mask's modifier: every dump written goes to its GraphViz file too.
const tolva_uint32 AE_OPTIMIZER_LOG_GRAPHVIZ = 0x20;

} // namespace

AETolvaOptimizer::AETolvaOptimizer(DSIExtExecutorContext* in_execCtx, size_t in_paramSetCount)
    : m_opHandlerFactory(nullptr), m_passdownInfo(nullptr), m_dataEngineContext(nullptr),
      m_paramSetCount(in_paramSetCount)
{
    TOLVA_ASSERT_AS(in_execCtx, "in_execCtx");
    m_opHandlerFactory = in_execCtx->GetOperationHandlerFactory();
    m_passdownInfo = in_execCtx->GetPassdownInformation();
    m_dataEngineContext = in_execCtx->GetDataEngineContext();
    TOLVA_ASSERT(m_dataEngineContext);
}

void AETolvaOptimizer::Optimize(AEStatement* io_node)
{
    TOLVA_ASSERT_AS(io_node, "io_node");
    const AttributeData* maskAttr = m_dataEngineContext->GetProperty(DSIEXT_DATAENGINE_PROP_AETREE_LOG_MASK);
    const tolva_uint32 mask = (nullptr == maskAttr) ? 0 : maskAttr->GetUInt32Value();

    // The logical rewrites, the pass-down and the PIVOT conversion come
    // here, in that order, once the engine has them; until then the tree
    // stays as it was built, which changes the work done but not the rows.
    // The passes that do not run write no dump of their own.
    if (0 != mask)
    {
        AETreeLog log(tolva_wstring(L"AETree.log"));
        log.LogTrace("Tolva::VAZAziruz", "AETolvaOptimizer", "Optimize",
                     "Post-Transformations =======================================================");
        log.DumpToLog(io_node);
        if (0 != (mask & AE_OPTIMIZER_LOG_GRAPHVIZ))
        {
            AEGraphVizLog(tolva_wstring(L"AETreePostTransformations.dot")).DumpToLog(io_node);
        }
    }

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
