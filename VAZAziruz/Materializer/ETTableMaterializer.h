// Makes the execution leaf of one algebraic table: over a table with a
// fallback the leaf that can read the engine's plan of it instead; with
// table pass-down an index leaf when an index serves the offered filters,
// else the cached leaf when the data engine caches results and the table
// allows it, else the plain leaf. The leaf takes no offered order, and no offered filter: the
// operators above evaluate them.
#pragma once

#include "Support/AutoPtr.h"
#include "VAZAziruz/ETree/ETRelationalExpr.h"

namespace Tolva {
namespace VAZAziruz {

class AETable;
class ETMaterializer;
class IPushDownContainer;

class ETTableMaterializer
{
public:
    // A null materializer throws SEInvalidArgumentException.
    explicit ETTableMaterializer(ETMaterializer* in_materializer);

    // Recorded on the table node.
    Support::AutoPtr<ETRelationalExpr> Materialize(AETable* in_node, IPushDownContainer* in_container);
    // An index leaf narrowing the rows by the offered filters, or null.
    Support::AutoPtr<ETRelationalExpr> AttemptPushDown(AETable* in_node, IPushDownContainer* in_container);

private:
    // The leaf over a table that has a fallback: the engine's plan of it
    // materialized beside the result set.
    Support::AutoPtr<ETRelationalExpr> MaterializeWithFallback(AETable* in_node);

    ETMaterializer* m_materializer;
};

} // namespace VAZAziruz
} // namespace Tolva
