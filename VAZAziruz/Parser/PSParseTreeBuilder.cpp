// The builder of a whole statement.
#include "VAZAziruz/Parser/PSParseTreeBuilder.h"

#include "Support/TolvaAbort.h"
#include "VAZAziruz/Parser/PSParseNode.h"
#include "VAZAziruz/Parser/PSRootParseNode.h"

#include <memory>

using namespace Tolva;
using namespace Tolva::Support;
using namespace Tolva::VAZAziruz;

PSParseTreeBuilder::PSParseTreeBuilder(IParserConnection& in_connection, PSLimitChecker& in_limitChecker,
                                       const tolva_wstring& in_sqlText)
    : PSAbstractParseTreeBuilder(in_connection, in_limitChecker, in_sqlText)
{
}

PSParseTreeBuilder::~PSParseTreeBuilder()
{
}

AutoPtr<PSParseNode> PSParseTreeBuilder::Remove(PSParseNode& in_node)
{
    // The null leaf is shared by every absent part: it stays with the collection.
    if (PS_DT_NULL == in_node.GetDataType())
    {
        return AutoPtr<PSParseNode>();
    }
    // Replaced nodes are recent ones, so the search runs from the end.
    for (size_t i = m_nodes.size(); i > 0; --i)
    {
        if (m_nodes[i - 1] == &in_node)
        {
            return AutoPtr<PSParseNode>(m_nodes.Release(i - 1));
        }
    }
    return AutoPtr<PSParseNode>();
}

void PSParseTreeBuilder::Add(PSParseNode* in_node)
{
    TOLVA_ASSERT(nullptr != in_node);
    std::unique_ptr<PSParseNode> node(in_node);
    m_nodes.push_back(node.get());
    node.release();
}

PSRootParseNode* PSParseTreeBuilder::BuildParseTree()
{
    Parse();
    PSParseNode* top = GetRoot();
    if (nullptr == top)
    {
        return nullptr;
    }
    PSRootParseNode* root = new PSRootParseNode(*top, m_nodes);
    SetRoot(nullptr);
    return root;
}
