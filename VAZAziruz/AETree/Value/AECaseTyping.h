// The result type of a CASE across its branches: the branches that are
// NULL are left out (all but the first when every branch is NULL); one
// branch left gives its own type, several the type of a UNION of them.
#pragma once

#include "DSI/Client/DSIColumnMetadata.h"
#include "Support/AutoPtr.h"
#include "Support/TypedDataWrapper/SqlTypeMetadata.h"

#include <vector>

namespace Tolva {
namespace VAZAziruz {

class AENode;
class AEValueExpr;
class ICoercionHandler;

class AECaseTyping
{
public:
    // The results of the branches in order: each THEN operand, then the
    // ELSE operand. At least one.
    static void DeriveResultType(ICoercionHandler& in_handler, const std::vector<AEValueExpr*>& in_results,
                                 Support::AutoPtr<Support::SqlTypeMetadata>& out_type,
                                 Support::AutoPtr<DSI::DSIColumnMetadata>& out_columnMetadata);

    // The NULL literal as a result; the node must be given.
    static bool IsNullResult(const AENode* in_node);
};

} // namespace VAZAziruz
} // namespace Tolva
