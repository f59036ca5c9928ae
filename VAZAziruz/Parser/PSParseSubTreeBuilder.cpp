// The builder of the statement nested inside a return escape: its nodes belong to the outer parse's builder.
#include "VAZAziruz/Parser/PSParseSubTreeBuilder.h"

#include "VAZAziruz/Parser/PSParseNode.h"

using namespace Tolva;
using namespace Tolva::Support;
using namespace Tolva::VAZAziruz;

PSParseSubTreeBuilder::PSParseSubTreeBuilder(PSAbstractParseTreeBuilder& in_parent, PSLimitChecker& in_limitChecker,
                                             const tolva_wstring& in_sqlText)
    : PSAbstractParseTreeBuilder(in_parent.GetConnection(), in_limitChecker, in_sqlText), m_parent(in_parent)
{
}

PSParseSubTreeBuilder::~PSParseSubTreeBuilder()
{
}

PSParseNode* PSParseSubTreeBuilder::BuildParseTree()
{
    Parse();
    return GetRoot();
}
