// Copies the query of a WITH definition for one more reference to it: the
// copy's references point into the copy, its tables are opened afresh.
#pragma once

#include "Support/AutoPtr.h"
#include "VAZAziruz/AETree/Statement/AECloneValidator.h"

#include <set>

namespace Tolva {
namespace VAZAziruz {

class DSIExtSqlDataEngine;

// Two references to one definition run at once (a self-join) or one after
// the other without a rewind between them (a UNION), so each needs operators
// and table cursors of its own. The copy is the clone validator's walk with
// two differences: a reference to a node outside the copied query (a column
// of an enclosing query, a definition of the WITH clause) keeps pointing at
// it, and every table is opened again with the same columns marked needed.
class ETDefinitionCopier : public AECloneValidator
{
public:
    explicit ETDefinitionCopier(DSIExtSqlDataEngine& in_engine) : m_engine(in_engine) {}

    // A detached copy of in_query. A query holding a procedure or a native
    // query, whose results cannot be opened twice, or a node the copy walk
    // does not know (UNPIVOT, a boolean as a value) is the engine's "not
    // supported".
    Support::AutoPtr<AERelationalExpr> Copy(const AERelationalExpr& in_query);

    void VisitColumn(AEColumn* in_node) override;
    void VisitProxyColumn(AEProxyColumn* in_node) override;
    void VisitCommonTableExpr(AECommonTableExpr* in_node) override;
    void VisitTable(AETable* in_node) override;
    void VisitProcedure(AEProcedure* in_node) override;
    void VisitNativeRelationalExpr(AENativeRelationalExpr* in_node) override;
    void VisitUnpivot(AEUnpivot* in_node) override;
    void VisitBooleanValue(AEBooleanValueExpr* in_node) override;

private:
    // Every node of the source query, so that references into it are told
    // from references out of it.
    void CollectSources(const AENode& in_node);
    bool IsSource(const AENode* in_node) const { return 0 != m_sources.count(in_node); }

    DSIExtSqlDataEngine& m_engine;
    std::set<const AENode*> m_sources;
};

} // namespace VAZAziruz
} // namespace Tolva
