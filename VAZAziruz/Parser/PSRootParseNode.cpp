// What a parse hands back: the statement's top node and the collection that owns every node of the parse.
#include "VAZAziruz/Parser/PSRootParseNode.h"

#include "Support/TolvaAbort.h"
#include "VAZAziruz/DSIExt/SEThrowHelpers.h"
#include "VAZAziruz/Parser/PSParseNode.h"

#include <memory>

using namespace Tolva;
using namespace Tolva::Support;
using namespace Tolva::VAZAziruz;

// Keeps ownership and the top node apart: the vector owns the nodes, while the top pointer merely
// refers to one of them. Nodes come in as a whole collection or singly, and leave by removal or
// with the root. Removing the top node does not reset the top pointer, so the caller must then set
// another.
PSRootParseNode::PSRootParseNode() : m_top(nullptr)
{
}

PSRootParseNode::PSRootParseNode(PSParseNode& in_top, AutoVector<PSParseNode>& io_collection) : m_top(&in_top)
{
    m_nodes.TakeFrom(io_collection);
}

PSRootParseNode::~PSRootParseNode()
{
}

void PSRootParseNode::SetParseNodeCollection(std::vector<PSParseNode*>* in_nodes)
{
    TOLVA_ASSERT(nullptr != in_nodes);
    TOLVA_ASSERT(m_nodes.empty());
    // Frees the vector object itself on return, after its nodes have moved over.
    std::unique_ptr<std::vector<PSParseNode*>> nodes(in_nodes);
    m_nodes.TakeFrom(*nodes);
}

void PSRootParseNode::AddParseNode(PSParseNode* in_node)
{
    std::unique_ptr<PSParseNode> node(in_node);
    m_nodes.push_back(node.get());
    // Given up only once the vector holds the node, so there is an owner at each moment.
    node.release();
}

void PSRootParseNode::RemoveParseNode(PSParseNode* in_node)
{
    bool found = false;
    for (size_t i = 0; i < m_nodes.size(); ++i)
    {
        if ((nullptr != in_node) && (m_nodes[i] == in_node))
        {
            m_nodes.Release(i);
            found = true;
        }
    }
    if (!found)
    {
        SETHROW_INVALID_ARG("PSRootParseNode");
    }
    // Deleted after the loop because the same node may fill several entries.
    delete in_node;
}
