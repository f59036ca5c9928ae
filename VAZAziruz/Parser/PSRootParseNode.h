// What a parse hands back: the statement's top node and the collection that
// owns every node of the parse. Destroying the root destroys each node once.
#pragma once

#include "Support/AutoVector.h"

#include <vector>

namespace Tolva {
namespace VAZAziruz {

class PSParseNode;

class PSRootParseNode
{
public:
    PSRootParseNode();
    // Takes over the whole collection (left empty); in_top must be one of its nodes.
    PSRootParseNode(PSParseNode& in_top, Support::AutoVector<PSParseNode>& io_collection);
    ~PSRootParseNode();

    PSRootParseNode(const PSRootParseNode&) = delete;
    PSRootParseNode& operator=(const PSRootParseNode&) = delete;

    PSParseNode* GetRootNode() const { return m_top; }
    // Changes no ownership.
    void SetRootNode(PSParseNode* in_top) { m_top = in_top; }
    // Takes over the nodes and frees the collection object; the root's own
    // collection must be empty.
    void SetParseNodeCollection(std::vector<PSParseNode*>* in_nodes);
    // A node made after the parse, destroyed with the root; if the collection
    // cannot grow the node is destroyed and the failure propagates.
    void AddParseNode(PSParseNode* in_node);
    // Removes every entry of the node and destroys it once; a node that is not
    // held fails with invalid argument.
    void RemoveParseNode(PSParseNode* in_node);

private:
    PSParseNode* m_top;
    Support::AutoVector<PSParseNode> m_nodes;
};

} // namespace VAZAziruz
} // namespace Tolva
