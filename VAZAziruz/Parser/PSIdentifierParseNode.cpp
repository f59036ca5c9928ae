// An identifier: its text as written (without enclosing quotes) and whether it was quoted.
#include "VAZAziruz/Parser/PSIdentifierParseNode.h"

#include "Support/PlatformAbstraction/NumberConverter.h"
#include "VAZAziruz/DSIExt/SEThrowHelpers.h"
#include "VAZAziruz/Parser/IParseTreeVisitor.h"
#include "VAZAziruz/Parser/PSParseTypeStrings.h"
#include "VAZAziruz/Parser/PSSqlSyntax.h"

#include <utility>

using namespace Tolva;
using namespace Tolva::Support;
using namespace Tolva::VAZAziruz;

// Keeps an identifier's text in the string inherited from the base node and adds only the quoted
// mark, which the copy constructor carries over with the base part so that a clone has both.
PSIdentifierParseNode::PSIdentifierParseNode(tolva_wstring in_text, bool in_quoted) : m_quoted(in_quoted)
{
    m_text = std::move(in_text);
}

PSIdentifierParseNode::PSIdentifierParseNode(const PSIdentifierParseNode& in_other) : PSParseNode(in_other), m_quoted(in_other.m_quoted)
{
}

PSIdentifierParseNode::~PSIdentifierParseNode()
{
}

void PSIdentifierParseNode::AcceptVisitor(IParseTreeVisitor& in_visitor)
{
    in_visitor.VisitIdentifierParseNode(this);
}

// The copy is allocated with new and returned as a plain pointer, so whoever calls this has to see
// to its release.
PSParseNode* PSIdentifierParseNode::Clone() const
{
    return new PSIdentifierParseNode(*this);
}

tolva_wstring PSIdentifierParseNode::GetLogString() const
{
    return PSParseTypeStrings::GetDataTypeName(PS_DT_IDENTIFIER) + tolva_wstring(L": ") + ToString();
}
