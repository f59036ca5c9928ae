// The abstract base of all parse nodes.
#include "VAZAziruz/Parser/PSParseNode.h"

#include "VAZAziruz/DSIExt/SEThrowHelpers.h"
#include "VAZAziruz/Parser/PSNodeIterator.h"

#include <memory>
#include <vector>

using namespace Tolva;
using namespace Tolva::Support;
using namespace Tolva::VAZAziruz;

// Supplies the behaviour of a leaf, so a node class overrides only what it supports. The child
// count is zero and the text is m_text, while the typed getters and the child-editing methods
// throw until overridden. Callers therefore check GetDataType before they use a getter that
// belongs to one kind of node. Whole detached trees are destroyed by the free function at the end,
// because deleting a node leaves its children alone.
PSParseNode::PSParseNode()
{
}

PSParseNode::PSParseNode(const PSParseNode& in_other) : m_text(in_other.m_text)
{
}

PSParseNode::~PSParseNode()
{
}

void PSParseNode::AddChild(PSParseNode*)
{
    SETHROW_INVALID_OPR("PSParseNode", "AddChild");
}

void PSParseNode::AddChildren(PSParseNode*)
{
    SETHROW_INVALID_OPR("PSParseNode", "AddChildren");
}

tolva_size_t PSParseNode::GetChildCount() const
{
    return 0;
}

PSParseNode* PSParseNode::GetChild(tolva_size_t) const
{
    // With a child count of zero no index is valid, hence invalid argument here and not invalid
    // operation.
    SETHROW_INVALID_ARG("PSParseNode");
}

void PSParseNode::SetChild(tolva_size_t, PSParseNode*)
{
    SETHROW_INVALID_OPR("PSParseNode", "SetChild");
}

PSParseNode* PSParseNode::TakeChild(tolva_size_t)
{
    SETHROW_INVALID_OPR("PSParseNode", "TakeChild");
}

PSFlagValue PSParseNode::GetFlagValue() const
{
    SETHROW_INVALID_OPR("PSParseNode", "GetFlagValue");
}

PSIntervalDataType PSParseNode::GetIntervalDataType() const
{
    SETHROW_INVALID_OPR("PSParseNode", "GetIntervalDataType");
}

PSLiteralType PSParseNode::GetLiteralType() const
{
    SETHROW_INVALID_OPR("PSParseNode", "GetLiteralType");
}

tolva_wstring PSParseNode::GetLogString() const
{
    return tolva_wstring(L"");
}

PSNonTerminalType PSParseNode::GetNonTerminalType() const
{
    SETHROW_INVALID_OPR("PSParseNode", "GetNonTerminalType");
}

const tolva_wstring& PSParseNode::ToString() const
{
    return m_text;
}

void PSParseNode::SetString(const tolva_wstring& in_text)
{
    m_text = in_text;
}

PSNonTerminalParseNode* PSParseNode::GetAsNonTerminalParseNode()
{
    SETHROW_INVALID_OPR("PSParseNode", "GetAsNonTerminalParseNode");
}

bool PSParseNode::IsQuoted() const
{
    return false;
}

PSNodeIterator PSParseNode::GetChildren()
{
    // The iterator keeps a plain pointer to this node, so the node must outlive it.
    return PSNodeIterator(this);
}

namespace Tolva {
namespace VAZAziruz {

void DestroyNTParseNode(PSParseNode* in_node)
{
    if (nullptr == in_node)
    {
        return;
    }
    // Iterative post-order, so a deep detached subtree cannot exhaust the stack;
    // a node is deleted only once every child below it has been.
    struct Pending
    {
        PSParseNode* m_node;
        // Index of the next child to visit; once it reaches the child count, the node itself can
        // go.
        tolva_size_t m_nextChild;
    };
    std::vector<Pending> pending{{in_node, 0}};
    while (!pending.empty())
    {
        Pending& top = pending.back();
        if (top.m_nextChild < top.m_node->GetChildCount())
        {
            // The child is read and the index advanced before push_back, which may move the
            // vector's storage and leave top dangling.
            PSParseNode* child = top.m_node->GetChild(top.m_nextChild++);
            pending.push_back({child, 0});
            continue;
        }
        // Takes the pointer before pop_back ends the life of top; the node is then deleted at the
        // end of this pass.
        std::unique_ptr<PSParseNode> done(top.m_node);
        pending.pop_back();
    }
}

} // namespace VAZAziruz
} // namespace Tolva
