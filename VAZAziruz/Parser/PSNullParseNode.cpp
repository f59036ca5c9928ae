// The null leaf: an absent optional part, present at its fixed position.
#include "VAZAziruz/Parser/PSNullParseNode.h"

#include "Support/PlatformAbstraction/NumberConverter.h"
#include "VAZAziruz/DSIExt/SEThrowHelpers.h"
#include "VAZAziruz/Parser/IParseTreeVisitor.h"
#include "VAZAziruz/Parser/PSParseTypeStrings.h"
#include "VAZAziruz/Parser/PSSqlSyntax.h"

using namespace Tolva;
using namespace Tolva::Support;
using namespace Tolva::VAZAziruz;

// Adds no data to the base class: code recognises the node by its data type, and its text is a
// shared constant.
PSNullParseNode::PSNullParseNode()
{
}

PSNullParseNode::PSNullParseNode(const PSNullParseNode& in_other) : PSParseNode(in_other)
{
}

PSNullParseNode::~PSNullParseNode()
{
}

void PSNullParseNode::AcceptVisitor(IParseTreeVisitor& in_visitor)
{
    in_visitor.VisitNullParseNode(this);
}

PSParseNode* PSNullParseNode::Clone() const
{
    return new PSNullParseNode(*this);
}

const tolva_wstring& PSNullParseNode::ToString() const
{
    // Returns the constant and not m_text, so a SetString on this node does not show here. To give
    // an absent part a name, put another node in its place.
    return PS_NULL_STR;
}

tolva_wstring PSNullParseNode::GetLogString() const
{
    return PSParseTypeStrings::GetDataTypeName(PS_DT_NULL);
}
