// An interior node: its non-terminal type and its ordered children (not owned).
#include "VAZAziruz/Parser/PSNonTerminalParseNode.h"

#include "VAZAziruz/DSIExt/SEThrowHelpers.h"
#include "VAZAziruz/Parser/IParseTreeVisitor.h"
#include "VAZAziruz/Parser/PSParseTypeStrings.h"

#include <memory>

using namespace Tolva;
using namespace Tolva::Support;
using namespace Tolva::VAZAziruz;

// Keeps an ordered list of plain child pointers that other code reads and edits by index. Adding,
// replacing or taking out a child changes only this list and deletes nothing, so the nodes need an
// owner elsewhere. The name and SQL word are references to texts looked up by type, which must
// outlive the node. Clone is the one method here that creates new child nodes.
PSNonTerminalParseNode::PSNonTerminalParseNode(PSNonTerminalType in_type)
    : m_type(in_type),
      m_name(PSParseTypeStrings::GetNonTerminalName(in_type)),
      m_sqlWord(PSParseTypeStrings::GetNonTerminalSqlWord(in_type))
{
}

// Copies the pointers, not the nodes, so both parents then share the same children. Clone needs
// separate children and therefore builds its node from the type instead.
PSNonTerminalParseNode::PSNonTerminalParseNode(const PSNonTerminalParseNode& in_other)
    : PSParseNode(in_other),
      m_type(in_other.m_type),
      m_children(in_other.m_children),
      m_name(in_other.m_name),
      m_sqlWord(in_other.m_sqlWord)
{
}

PSNonTerminalParseNode::~PSNonTerminalParseNode()
{
}

void PSNonTerminalParseNode::AcceptVisitor(IParseTreeVisitor& in_visitor)
{
    in_visitor.VisitNonTerminalParseNode(this);
}

void PSNonTerminalParseNode::AddChild(PSParseNode* in_child)
{
    if (nullptr == in_child)
    {
        SETHROW_INVALID_ARG("PSNonTerminalParseNode");
    }
    // Most nodes get two to four children: one block, not a doubling per child.
    if (0 == m_children.capacity())
    {
        m_children.reserve(4);
    }
    m_children.push_back(in_child);
}

void PSNonTerminalParseNode::AddChildren(PSParseNode* in_source)
{
    if (nullptr == in_source)
    {
        SETHROW_INVALID_ARG("PSNonTerminalParseNode");
    }
    const tolva_size_t count = in_source->GetChildCount();
    for (tolva_size_t i = 0; i < count; ++i)
    {
        PSParseNode* child = in_source->GetChild(i);
        // Skipping null nodes closes their positions: a source of A, null, B appends just A and B,
        // so the source's indexes do not carry over.
        if (PS_DT_NULL != child->GetDataType())
        {
            m_children.push_back(child);
        }
    }
}

PSParseNode* PSNonTerminalParseNode::GetChild(tolva_size_t in_index) const
{
    if (in_index >= m_children.size())
    {
        SETHROW_INVALID_ARG("PSNonTerminalParseNode");
    }
    return m_children[in_index];
}

void PSNonTerminalParseNode::SetChild(tolva_size_t in_index, PSParseNode* in_child)
{
    if (in_index >= m_children.size())
    {
        SETHROW_INVALID_ARG("PSNonTerminalParseNode");
    }
    m_children[in_index] = in_child;
}

PSParseNode* PSNonTerminalParseNode::TakeChild(tolva_size_t in_index)
{
    // at() throws for an index past the end, before erase, which does no check of its own, can
    // run.
    PSParseNode* child = m_children.at(in_index);
    m_children.erase(m_children.begin() + static_cast<std::ptrdiff_t>(in_index));
    return child;
}

tolva_wstring PSNonTerminalParseNode::GetLogString() const
{
    return m_name;
}

PSParseNode* PSNonTerminalParseNode::Clone() const
{
    std::unique_ptr<PSNonTerminalParseNode> copy(new PSNonTerminalParseNode(m_type));
    try
    {
        copy->m_children.reserve(m_children.size());
        for (PSParseNode* child : m_children)
        {
            // childCopy owns the clone until the list holds its pointer; the reserve above keeps
            // push_back from allocating in between.
            std::unique_ptr<PSParseNode> childCopy(child->Clone());
            copy->m_children.push_back(childCopy.get());
            childCopy.release();
        }
    }
    catch (...)
    {
        // Deleting the copy does not delete its children, so the clones finished so far are
        // destroyed here, each with its whole subtree.
        for (PSParseNode* childCopy : copy->m_children)
        {
            DestroyNTParseNode(childCopy);
        }
        TOLVA_RETHROW;
    }
    return copy.release();
}
