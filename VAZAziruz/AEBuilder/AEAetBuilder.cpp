// The door from the parser to the algebraic tree: one parsed statement in, its statement node out.
#include "VAZAziruz/AEBuilder/AEAetBuilder.h"

#include "VAZAziruz/AEBuilder/Statement/AEStatementBuilder.h"
#include "VAZAziruz/AETree/AEBooleanChainBalancer.h"

using namespace Tolva;
using namespace Tolva::Support;
using namespace Tolva::VAZAziruz;

AutoPtr<AEStatement> AEAetBuilder::Build(PSParseNode* in_root, DSIExtSqlDataEngine* in_dataEngine)
{
    AEStatementBuilder builder(in_dataEngine);
    AutoPtr<AEStatement> statement = builder.Build(in_root);
    // The builder keeps AND subtrees to the right, which makes a long chain
    // as deep as it is long again.
    AEBooleanChainBalancer::Balance(statement.Get());
    return statement;
}
