// An interval literal: the value text without its quotes, trimmed, with the sign in front when one was written.
#include "VAZAziruz/Parser/PSIntervalLiteralParseNode.h"

#include "VAZAziruz/Parser/IParseTreeVisitor.h"
#include "VAZAziruz/Parser/PSParseTypeStrings.h"

using namespace Tolva;
using namespace Tolva::Support;
using namespace Tolva::VAZAziruz;

// Holds an interval literal as its creator hands it over: text, literal type and both precisions
// are stored without being parsed, trimmed or checked, so the text must be in its final form
// beforehand. The text lives in the base node, whose copy constructor takes it along when a
// literal is cloned.
PSIntervalLiteralParseNode::PSIntervalLiteralParseNode(PSLiteralType in_type, const tolva_wstring& in_text,
                                                       tolva_uint32 in_leadingPrecision,
                                                       tolva_uint32 in_fractionalPrecision)
    : m_type(in_type), m_leadingPrecision(in_leadingPrecision), m_fractionalPrecision(in_fractionalPrecision)
{
    m_text = in_text;
}

PSIntervalLiteralParseNode::PSIntervalLiteralParseNode(const PSIntervalLiteralParseNode& in_other)
    : PSParseNode(in_other),
      m_type(in_other.m_type),
      m_leadingPrecision(in_other.m_leadingPrecision),
      m_fractionalPrecision(in_other.m_fractionalPrecision)
{
}

PSIntervalLiteralParseNode::~PSIntervalLiteralParseNode()
{
}

void PSIntervalLiteralParseNode::AcceptVisitor(IParseTreeVisitor& in_visitor)
{
    in_visitor.VisitIntervalLiteralParseNode(this);
}

// The result is a separate object made with new; the caller takes charge of it.
PSParseNode* PSIntervalLiteralParseNode::Clone() const
{
    return new PSIntervalLiteralParseNode(*this);
}

tolva_wstring PSIntervalLiteralParseNode::GetLogString() const
{
    tolva_wstring log = PSParseTypeStrings::GetDataTypeName(PS_DT_INTERVAL_LITERAL) + tolva_wstring(L": ") + m_text +
                        tolva_wstring(L"; ");
    // The name comes back as a pointer that may be null. The log text then simply ends after the
    // semicolon and the space.
    const tolva_wstring* typeName = PSParseTypeStrings::GetIntervalLiteralName(m_type);
    if (nullptr != typeName)
    {
        log += *typeName;
    }
    return log;
}
