// Makes the execution leaf of one algebraic table: the cached leaf when the
// data engine caches results and the table allows it, else the plain leaf.
// The leaf takes no offered order, and, since the data store opens no
// indexes, no offered filter either: the operators above evaluate them.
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
    // An index leaf absorbing offered filters, or null; always null while
    // the engine has no index scans.
    Support::AutoPtr<ETRelationalExpr> AttemptPushDown(AETable* in_node, IPushDownContainer* in_container);

private:
    ETMaterializer* m_materializer;
};

} // namespace VAZAziruz
} // namespace Tolva
