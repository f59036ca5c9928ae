// Copies the query of a WITH definition for one more reference to it.
#include "VAZAziruz/Materializer/ETDefinitionCopier.h"

#include "Support/TolvaAbort.h"
#include "VAZAziruz/AETree/Relational/AECommonTableExpr.h"
#include "VAZAziruz/AETree/Relational/AETable.h"
#include "VAZAziruz/AETree/Value/AEColumn.h"
#include "VAZAziruz/AETree/Value/AEProxyColumn.h"
#include "VAZAziruz/DSIExt/DSIExtResultSet.h"
#include "VAZAziruz/DSIExt/DSIExtSqlDataEngine.h"
#include "VAZAziruz/Materializer/ETMaterializerUtils.h"

using namespace Tolva;
using namespace Tolva::Support;
using namespace Tolva::VAZAziruz;

// Clones a query and then repairs the clone's references so that they stay inside it.
// CollectSources records the address of every node of the original, Clone copies the tree, and
// Validate walks the copy through the Visit methods here. A reference that still names a recorded
// node is handed to the base validator; another one leads out of the query and is kept. The
// addresses must therefore be collected before the walk starts.
AutoPtr<AERelationalExpr> ETDefinitionCopier::Copy(const AERelationalExpr& in_query)
{
    CollectSources(in_query);
    AutoPtr<AERelationalExpr> copy(in_query.Clone());
    Validate(copy.Get());
    return copy;
}

void ETDefinitionCopier::CollectSources(const AENode& in_node)
{
    m_sources.insert(&in_node);
    for (size_t i = 0; i < in_node.GetChildCount(); ++i)
    {
        const AENode* child = in_node.GetChild(i);
        // A node may have empty child slots, which are passed over.
        if (nullptr != child)
        {
            CollectSources(*child);
        }
    }
}

void ETDefinitionCopier::VisitColumn(AEColumn* in_node)
{
    TOLVA_ASSERT(in_node);
    // A column of an enclosing query fails this test and keeps its materialized operator as well,
    // since that operator is shared with the original.
    if (IsSource(in_node->GetNamedRelationalExpr()))
    {
        AECloneValidator::VisitColumn(in_node);
        // The source's materialization may have pointed it at the first
        // reference's operator: the copy reads its own relation's.
        in_node->SetMaterializedRelationalExpr(nullptr);
    }
}

void ETDefinitionCopier::VisitProxyColumn(AEProxyColumn* in_node)
{
    TOLVA_ASSERT(in_node);
    if (IsSource(in_node->GetRelationalExpr()))
    {
        AECloneValidator::VisitProxyColumn(in_node);
        // Cleared for the same reason as in VisitColumn.
        in_node->SetMaterializedRelationalExpr(nullptr);
    }
}

void ETDefinitionCopier::VisitCommonTableExpr(AECommonTableExpr* in_node)
{
    TOLVA_ASSERT(in_node);
    const AEWithClause& clause = in_node->GetCTERef().GetWithClause();
    // What decides is where the WITH clause sits: a clause inside the copied query was copied too,
    // so the reference must move to the copy.
    if (IsSource(&clause))
    {
        AECloneValidator::VisitCommonTableExpr(in_node);
        return;
    }
    // A definition of an enclosing WITH clause: still read through it.
    CacheClone(in_node);
}

void ETDefinitionCopier::VisitTable(AETable* in_node)
{
    AECloneValidator::VisitTable(in_node);
    // The cloned node still holds the original's result set, which supplies the names to open by.
    // This SharedPtr also keeps it available after SetTable, for the loop that copies the needed
    // marks.
    SharedPtr<DSIExtResultSet> source = in_node->GetTable();
    TOLVA_ASSERT(!source.IsNull());
    tolva_wstring catalog;
    tolva_wstring schema;
    tolva_wstring table;
    source->GetCatalogName(catalog);
    source->GetSchemaName(schema);
    source->GetTableName(table);
    SharedPtr<DSIExtResultSet> fresh = m_engine.OpenTable(catalog, schema, table, TABLE_OPEN_READ_ONLY);
    // A table that the engine does not open a second time makes the whole copy unsupported.
    if (fresh.IsNull())
    {
        ETMaterializerUtils::ThrowNotSupported();
    }
    in_node->SetTable(fresh);
    for (tolva_uint16 i = 0; i < in_node->GetColumnCount(); ++i)
    {
        fresh->SetDataNeeded(i, source->GetDataNeeded(i));
    }
}

void ETDefinitionCopier::VisitProcedure(AEProcedure*)
{
    ETMaterializerUtils::ThrowNotSupported();
}

void ETDefinitionCopier::VisitNativeRelationalExpr(AENativeRelationalExpr*)
{
    ETMaterializerUtils::ThrowNotSupported();
}

void ETDefinitionCopier::VisitUnpivot(AEUnpivot*)
{
    ETMaterializerUtils::ThrowNotSupported();
}

void ETDefinitionCopier::VisitBooleanValue(AEBooleanValueExpr*)
{
    ETMaterializerUtils::ThrowNotSupported();
}
