// The name of a called function, as written or as the fixed upper-case name of a keyword form.
#include "VAZAziruz/Parser/PSScalarOrAggrFnParseNode.h"

#include "Support/PlatformAbstraction/NumberConverter.h"
#include "VAZAziruz/DSIExt/SEThrowHelpers.h"
#include "VAZAziruz/Parser/IParseTreeVisitor.h"
#include "VAZAziruz/Parser/PSParseTypeStrings.h"
#include "VAZAziruz/Parser/PSSqlSyntax.h"

#include <utility>

using namespace Tolva;
using namespace Tolva::Support;
using namespace Tolva::VAZAziruz;

// A leaf of the parse tree that carries a function name as plain text. Visitors reach it through
// double dispatch, and the generator can then decide from the name alone whether it needs quotes.
PSScalarOrAggrFnParseNode::PSScalarOrAggrFnParseNode(tolva_wstring in_name) : m_name(std::move(in_name))
{
}

PSScalarOrAggrFnParseNode::PSScalarOrAggrFnParseNode(const PSScalarOrAggrFnParseNode& in_other) : PSParseNode(in_other), m_name(in_other.m_name)
{
}

PSScalarOrAggrFnParseNode::~PSScalarOrAggrFnParseNode()
{
}

void PSScalarOrAggrFnParseNode::AcceptVisitor(IParseTreeVisitor& in_visitor)
{
    in_visitor.VisitScalarOrAggrFnParseNode(this);
}

PSParseNode* PSScalarOrAggrFnParseNode::Clone() const
{
    // The copy belongs to the caller and is not entered into any root's collection here.
    return new PSScalarOrAggrFnParseNode(*this);
}

tolva_wstring PSScalarOrAggrFnParseNode::GetLogString() const
{
    // A node named UCASE logs as "PS_DT_SCALARORAGGRFN: UCASE".
    return PSParseTypeStrings::GetDataTypeName(PS_DT_SCALARORAGGRFN) + tolva_wstring(L": ") + ToString();
}
