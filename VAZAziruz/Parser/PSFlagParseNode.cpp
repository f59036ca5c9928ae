// A keyword flag: its value and the non-terminal type it qualifies.
#include "VAZAziruz/Parser/PSFlagParseNode.h"

#include "Support/PlatformAbstraction/NumberConverter.h"
#include "VAZAziruz/DSIExt/SEThrowHelpers.h"
#include "VAZAziruz/Parser/IParseTreeVisitor.h"
#include "VAZAziruz/Parser/PSParseTypeStrings.h"
#include "VAZAziruz/Parser/PSSqlSyntax.h"

using namespace Tolva;
using namespace Tolva::Support;
using namespace Tolva::VAZAziruz;

// Represents a keyword as a leaf holding two enum values, with its text looked up in
// PSParseTypeStrings whenever it is asked for.
PSFlagParseNode::PSFlagParseNode(PSNonTerminalType in_type, PSFlagValue in_flag) : m_flag(in_flag), m_type(in_type)
{
}

PSFlagParseNode::PSFlagParseNode(const PSFlagParseNode& in_other) : PSParseNode(in_other), m_flag(in_other.m_flag), m_type(in_other.m_type)
{
}

PSFlagParseNode::~PSFlagParseNode()
{
}

void PSFlagParseNode::AcceptVisitor(IParseTreeVisitor& in_visitor)
{
    in_visitor.VisitFlagParseNode(this);
}

// Returns a new node that the caller owns; it is not registered with any builder.
PSParseNode* PSFlagParseNode::Clone() const
{
    return new PSFlagParseNode(*this);
}

const tolva_wstring& PSFlagParseNode::ToString() const
{
    const tolva_wstring* keyword = PSParseTypeStrings::GetFlagKeyword(m_flag);
    // A flag value without a keyword in the table throws instead of giving an empty text, so each
    // new value needs an entry there.
    if (nullptr == keyword)
    {
        SETHROW_INVALID_ARG("PSFlagParseNode");
    }
    return *keyword;
}

// Relies on ToString, so dumping a tree throws for a flag without a keyword too.
tolva_wstring PSFlagParseNode::GetLogString() const
{
    return PSParseTypeStrings::GetDataTypeName(PS_DT_FLAG) + tolva_wstring(L": ") + ToString();
}
