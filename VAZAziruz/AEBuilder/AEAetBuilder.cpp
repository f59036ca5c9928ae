// The door from the parser to the algebraic tree: one parsed statement in, its statement node out.
#include "VAZAziruz/AEBuilder/AEAetBuilder.h"

#include "VAZAziruz/AEBuilder/Statement/AEStatementBuilder.h"

using namespace Tolva;
using namespace Tolva::Support;
using namespace Tolva::VAZAziruz;

AutoPtr<AEStatement> AEAetBuilder::Build(PSParseNode* in_root, DSIExtSqlDataEngine* in_dataEngine)
{
    AEStatementBuilder builder(in_dataEngine);
    return builder.Build(in_root);
}
