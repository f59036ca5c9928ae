// A literal: its text as written (a character string keeps its quotes) and its literal type.
#include "VAZAziruz/Parser/PSLiteralParseNode.h"

#include "Support/PlatformAbstraction/NumberConverter.h"
#include "VAZAziruz/DSIExt/SEThrowHelpers.h"
#include "VAZAziruz/Parser/IParseTreeVisitor.h"
#include "VAZAziruz/Parser/PSParseTypeStrings.h"
#include "VAZAziruz/Parser/PSSqlSyntax.h"

#include <utility>

using namespace Tolva;
using namespace Tolva::Support;
using namespace Tolva::VAZAziruz;

// Adds only a literal type to the base class, which stores the text and returns it unchanged from
// ToString, so the copy constructor alone gives Clone a complete, independent node.
PSLiteralParseNode::PSLiteralParseNode(tolva_wstring in_text, PSLiteralType in_type) : m_type(in_type)
{
    // m_text belongs to the base class and cannot be set in the initializer list; moving the
    // by-value argument avoids a second copy of the text.
    m_text = std::move(in_text);
}

PSLiteralParseNode::PSLiteralParseNode(const PSLiteralParseNode& in_other) : PSParseNode(in_other), m_type(in_other.m_type)
{
}

PSLiteralParseNode::~PSLiteralParseNode()
{
}

void PSLiteralParseNode::AcceptVisitor(IParseTreeVisitor& in_visitor)
{
    in_visitor.VisitLiteralParseNode(this);
}

PSParseNode* PSLiteralParseNode::Clone() const
{
    return new PSLiteralParseNode(*this);
}

tolva_wstring PSLiteralParseNode::GetLogString() const
{
    return PSParseTypeStrings::GetDataTypeName(PS_DT_LITERAL) + tolva_wstring(L": ") + ToString();
}
