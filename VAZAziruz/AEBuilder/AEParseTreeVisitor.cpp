// The parse-tree visitor every builder of the algebraic tree stands on.
#include "VAZAziruz/AEBuilder/AEParseTreeVisitor.h"

#include "VAZAziruz/DSIExt/SEThrowHelpers.h"
#include "VAZAziruz/Parser/PSFlagParseNode.h"
#include "VAZAziruz/Parser/PSIdentifierParseNode.h"
#include "VAZAziruz/Parser/PSIntervalDataTypeParseNode.h"
#include "VAZAziruz/Parser/PSIntervalLiteralParseNode.h"
#include "VAZAziruz/Parser/PSLiteralParseNode.h"
#include "VAZAziruz/Parser/PSNonTerminalParseNode.h"
#include "VAZAziruz/Parser/PSNullParseNode.h"
#include "VAZAziruz/Parser/PSParameterParseNode.h"
#include "VAZAziruz/Parser/PSScalarOrAggrFnParseNode.h"

using namespace Tolva;
using namespace Tolva::VAZAziruz;

// A parse node calls back the visit of its own kind. A builder overrides the visits for the kinds
// it accepts, and a kind it leaves out ends in DefaultVisit.
void AEParseTreeVisitor::VisitNonTerminalParseNode(PSNonTerminalParseNode* in_node)
{
    DefaultVisit(in_node);
}

// The placeholder of an absent part is refused like any other kind, so callers test IsNull before
// building an optional child, unless the builder overrides this visit.
void AEParseTreeVisitor::VisitNullParseNode(PSNullParseNode* in_node)
{
    DefaultVisit(in_node);
}

void AEParseTreeVisitor::VisitFlagParseNode(PSFlagParseNode* in_node)
{
    DefaultVisit(in_node);
}

void AEParseTreeVisitor::VisitIdentifierParseNode(PSIdentifierParseNode* in_node)
{
    DefaultVisit(in_node);
}

void AEParseTreeVisitor::VisitParameterParseNode(PSParameterParseNode* in_node)
{
    DefaultVisit(in_node);
}

void AEParseTreeVisitor::VisitLiteralParseNode(PSLiteralParseNode* in_node)
{
    DefaultVisit(in_node);
}

void AEParseTreeVisitor::VisitIntervalLiteralParseNode(PSIntervalLiteralParseNode* in_node)
{
    DefaultVisit(in_node);
}

void AEParseTreeVisitor::VisitIntervalDataTypeParseNode(PSIntervalDataTypeParseNode* in_node)
{
    DefaultVisit(in_node);
}

void AEParseTreeVisitor::VisitScalarOrAggrFnParseNode(PSScalarOrAggrFnParseNode* in_node)
{
    DefaultVisit(in_node);
}

// Throws SEInvalidParseTreeException, so AcceptVisitor does not return normally and Build never
// reaches its check for a built node. The unit named is this one, not that of the builder that met
// the node.
void AEParseTreeVisitor::DefaultVisit(PSParseNode*)
{
    SETHROW_INVALID_PT("AEBuilder/AEParseTreeVisitor");
}
