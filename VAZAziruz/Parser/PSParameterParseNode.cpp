// A dynamic parameter marker: its index (1, 2, ...
#include "VAZAziruz/Parser/PSParameterParseNode.h"

#include "Support/PlatformAbstraction/NumberConverter.h"
#include "VAZAziruz/DSIExt/SEThrowHelpers.h"
#include "VAZAziruz/Parser/IParseTreeVisitor.h"
#include "VAZAziruz/Parser/PSParseTypeStrings.h"
#include "VAZAziruz/Parser/PSSqlSyntax.h"

using namespace Tolva;
using namespace Tolva::Support;
using namespace Tolva::VAZAziruz;

// Stores the marker's index and default flag as given, without checking that they agree; the index
// reaches the log text but not the SQL text.
PSParameterParseNode::PSParameterParseNode(tolva_uint16 in_index, bool in_isDefault)
    : m_index(in_index), m_isDefault(in_isDefault)
{
}

PSParameterParseNode::PSParameterParseNode(const PSParameterParseNode& in_other) : PSParseNode(in_other), m_index(in_other.m_index), m_isDefault(in_other.m_isDefault)
{
}

PSParameterParseNode::~PSParameterParseNode()
{
}

void PSParameterParseNode::AcceptVisitor(IParseTreeVisitor& in_visitor)
{
    in_visitor.VisitParameterParseNode(this);
}

PSParseNode* PSParameterParseNode::Clone() const
{
    return new PSParameterParseNode(*this);
}

const tolva_wstring& PSParameterParseNode::ToString() const
{
    // The same text for each marker, whatever its index, so markers can be told apart only by
    // GetIndex or the log text.
    return PS_PARAMETER_STR;
}

tolva_wstring PSParameterParseNode::GetLogString() const
{
    // Index 2 gives the type name followed by ": 2"; the default flag is not shown.
    return PSParseTypeStrings::GetDataTypeName(PS_DT_PARAMETER) + tolva_wstring(L": ") +
           NumberConverter::ConvertUInt16ToWString(m_index);
}
