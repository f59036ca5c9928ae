// The door from the parser to the algebraic tree: one parsed statement in,
// its statement node out.
#pragma once

#include "Support/AutoPtr.h"

namespace Tolva {
namespace VAZAziruz {

class AEStatement;
class DSIExtSqlDataEngine;
class PSParseNode;

class AEAetBuilder
{
public:
    AEAetBuilder() {}
    ~AEAetBuilder() {}

    // The statement of in_root, owned by the caller. A null root or engine
    // throws SEInvalidArgumentException; a root of a kind no builder knows
    // SEInvalidParseTreeException; a refused statement kind
    // SEInvalidOperationException; errors in the SQL SESqlErrorException.
    static Support::AutoPtr<AEStatement> Build(PSParseNode* in_root, DSIExtSqlDataEngine* in_dataEngine);
};

} // namespace VAZAziruz
} // namespace Tolva
