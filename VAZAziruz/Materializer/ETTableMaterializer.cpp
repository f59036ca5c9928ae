// Makes the execution leaf of one algebraic table.
#include "VAZAziruz/Materializer/ETTableMaterializer.h"
#include "VAZAziruz/Materializer/ETMaterializerContext.h"

#include "Support/TolvaAbort.h"
#include "VAZAziruz/AETree/Relational/AETable.h"
#include "VAZAziruz/DSIExt/DSIExtDataEngineContext.h"
#include "VAZAziruz/DSIExt/DSIExtDataEnginePropertyKey.h"
#include "VAZAziruz/DSIExt/DSIExtExecutorContext.h"
#include "VAZAziruz/DSIExt/SEThrowHelpers.h"
#include "DSI/DSIConnPropertyKey.h"
#include "Support/AttributeData.h"
#include "VAZAziruz/AETree/AETreeWalker.h"
#include "VAZAziruz/AETree/Statement/AEStatement.h"
#include "VAZAziruz/AETree/Value/AEColumn.h"
#include "VAZAziruz/ETree/Relational/ETCachedTable.h"
#include "VAZAziruz/ETree/Relational/ETFallbackTable.h"
#include "VAZAziruz/ETree/Relational/ETTable.h"
#include "VAZAziruz/Materializer/ETIndexPlanner.h"
#include "VAZAziruz/Materializer/ETMaterializer.h"

using namespace Tolva;
using namespace Tolva::Support;
using namespace Tolva::VAZAziruz;

ETTableMaterializer::ETTableMaterializer(ETMaterializer* in_materializer) : m_materializer(in_materializer)
{
    if (nullptr == m_materializer)
    {
        SETHROW_INVALID_ARG("Materializer/ETTableMaterializer");
    }
}

// Chooses the leaf in a fixed order: a fallback table, then the index planner's leaf if push-down
// is enabled, then a cached table, then a plain one. An earlier choice shuts out the later ones,
// so a table with a fallback reaches neither the planner nor the cache. On both return paths the
// node has been told its leaf first.
AutoPtr<ETRelationalExpr> ETTableMaterializer::Materialize(AETable* in_node, IPushDownContainer* in_container)
{
    TOLVA_ASSERT_AS(in_node, "in_node");
    DSIExtDataEngineContext* engineContext = m_materializer->GetExecutorContext()->GetDataEngineContext();
    AutoPtr<ETRelationalExpr> leaf;
    if (nullptr != in_node->GetFallback())
    {
        leaf = MaterializeWithFallback(in_node);
        in_node->SetMaterializedExpr(leaf.Get());
        return leaf;
    }
    if (DSIExtIsPropertySet(engineContext->GetProperty(DSIEXT_DATAENGINE_PROP_TABLE_PUSHDOWN)))
    {
        leaf = AttemptPushDown(in_node, in_container);
    }
    // The leaf is null here either because push-down is not enabled or because the planner
    // produced none; both cases continue with a full table leaf.
    if (leaf.IsNull())
    {
        // Caching needs both the engine property and the node's consent. If either is missing, the
        // plain ETTable is made.
        if (DSIExtIsPropertySet(engineContext->GetProperty(DSIEXT_DATAENGINE_PROP_USE_RESULT_CACHING)) &&
            in_node->CanUseCache())
        {
            // The property may be absent: a null pointer counts as no compression, as does the
            // value 0, and any other value turns it on.
            const AttributeData* compress = engineContext->GetProperty(DSI::DSI_CONN_SHOULD_COMPRESS);
            ETCachedTable* cached = new ETCachedTable(*m_materializer->GetExecutorContext(), in_node->GetTable(),
                                                      (nullptr != compress) && (0 != compress->GetUInt16Value()),
                                                      in_node->IsOuterJoinExpr());
            // The leaf takes over the new table, while cached keeps the concrete type that the
            // GetMemoryConsumer call below needs.
            leaf = cached;
            m_materializer->GetMaterializerContext()->AddMemConsumer(&cached->GetMemoryConsumer());
        }
        else
        {
            leaf = new ETTable(in_node->GetTable(), in_node->IsOuterJoinExpr());
        }
    }
    in_node->SetMaterializedExpr(leaf.Get());
    return leaf;
}

// The order of steps matters: the earlier materialization is forgotten, the columns read are
// marked as needed, and only then is the fallback materialized, so that the marks are in place
// when its own leaves are built.
AutoPtr<ETRelationalExpr> ETTableMaterializer::MaterializeWithFallback(AETable* in_node)
{
    AERelationalExpr* fallback = in_node->GetFallback();
    // The fallback is no part of the statement's tree: its last
    // materialization and the columns it reads are seen to here.
    AEStatement::ForgetMaterialization(fallback);
    // Marks each column on the relation that provides it. If the fallback reads columns 0 and 2 of
    // one table, that table gets SetDataNeeded(0, true) and SetDataNeeded(2, true); a repeated
    // reference just sets the same mark again.
    for (AETreeWalker walker(fallback); walker.HasMore();)
    {
        AENode* node = walker.GetNext();
        if (AE_NT_VX_COLUMN == node->GetNodeType())
        {
            AEColumn* column = node->GetAsValueExpr()->GetAsColumn();
            // A column without a named relation has nowhere to record the need and is passed over.
            if (nullptr != column->GetNamedRelationalExpr())
            {
                column->GetNamedRelationalExpr()->SetDataNeeded(column->GetColumnNum(), true);
            }
        }
    }
    // The null container means that no filter or sort is offered to the fallback, and that its
    // dependencies are not reported to the operators above this table.
    AutoPtr<ETRelationalExpr> engine = m_materializer->MaterializeRelationalExpr(fallback, nullptr);
    return AutoPtr<ETRelationalExpr>(
        new ETFallbackTable(in_node->GetTable(), in_node->IsOuterJoinExpr(), engine, in_node->GetFallbackColumns()));
}

// A null result is no error: Materialize then goes on to the cached or plain leaf. The container
// is handed to the planner untested, null included.
AutoPtr<ETRelationalExpr> ETTableMaterializer::AttemptPushDown(AETable* in_node, IPushDownContainer* in_container)
{
    TOLVA_ASSERT_AS(in_node, "in_node");
    // No filter is taken: every offered filter is still evaluated above the
    // leaf, the index only narrows the rows read.
    return ETIndexPlanner::Plan(*m_materializer, *in_node, in_container);
}
