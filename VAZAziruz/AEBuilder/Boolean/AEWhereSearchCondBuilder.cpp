// The builder of a WHERE clause: its one condition, built by the boolean expression builder.
#include "VAZAziruz/AEBuilder/Boolean/AEWhereSearchCondBuilder.h"

#include "Support/TolvaAbort.h"
#include "VAZAziruz/AEBuilder/AEParseNodeUtils.h"
#include "VAZAziruz/AEBuilder/Boolean/AEBooleanExprBuilder.h"
#include "VAZAziruz/DSIExt/SEThrowHelpers.h"
#include "VAZAziruz/Parser/PSNonTerminalParseNode.h"

using namespace Tolva;
using namespace Tolva::VAZAziruz;

void AEWhereSearchCondBuilder::VisitNonTerminalParseNode(PSNonTerminalParseNode* in_node)
{
    TOLVA_ASSERT(in_node);
    // The kind is tested first, so the children are looked at only on a WHERE clause node; either
    // failure is reported as an invalid parse tree.
    if ((PS_NT_WHERE_CLAUSE != in_node->GetNonTerminalType()) || !HasPresentChildren(in_node, 1))
    {
        SETHROW_INVALID_PT("AEBuilder/Boolean/AEWhereSearchCondBuilder");
    }
    AEBooleanExprBuilder builder(GetQueryScope());
    // The result is taken over unchanged, with no node added for the clause itself.
    m_nodePtr = builder.Build(GetChildOf(in_node, 0));
}
