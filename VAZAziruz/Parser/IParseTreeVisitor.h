// Visits one parse node by its class. A node's AcceptVisitor calls the one
// operation of its own class and nothing else: walking the tree is the
// caller's business.
#pragma once

namespace Tolva {
namespace VAZAziruz {

class PSFlagParseNode;
class PSIdentifierParseNode;
class PSIntervalDataTypeParseNode;
class PSIntervalLiteralParseNode;
class PSLiteralParseNode;
class PSNonTerminalParseNode;
class PSNullParseNode;
class PSParameterParseNode;
class PSScalarOrAggrFnParseNode;

class IParseTreeVisitor
{
public:
    virtual ~IParseTreeVisitor() {}

    virtual void VisitNonTerminalParseNode(PSNonTerminalParseNode* in_node) = 0;
    virtual void VisitNullParseNode(PSNullParseNode* in_node) = 0;
    virtual void VisitFlagParseNode(PSFlagParseNode* in_node) = 0;
    virtual void VisitIdentifierParseNode(PSIdentifierParseNode* in_node) = 0;
    virtual void VisitParameterParseNode(PSParameterParseNode* in_node) = 0;
    virtual void VisitLiteralParseNode(PSLiteralParseNode* in_node) = 0;
    virtual void VisitIntervalLiteralParseNode(PSIntervalLiteralParseNode* in_node) = 0;
    virtual void VisitIntervalDataTypeParseNode(PSIntervalDataTypeParseNode* in_node) = 0;
    virtual void VisitScalarOrAggrFnParseNode(PSScalarOrAggrFnParseNode* in_node) = 0;
};

} // namespace VAZAziruz
} // namespace Tolva
