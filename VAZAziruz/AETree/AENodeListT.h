// A node over BaseT holding a list of ElemT nodes, each in a HolderT
// (SharedPtr by default); the elements are its children in list order.
#pragma once

#include "VAZAziruz/AETree/AEOperandHolder.h"
#include "VAZAziruz/DSIExt/SEThrowHelpers.h"

#include <cstddef>
#include <utility>
#include <vector>

namespace Tolva {
namespace VAZAziruz {

template <typename BaseT, typename ElemT, typename HolderT = Support::SharedPtr<ElemT> >
class AENodeListT : public BaseT
{
public:
    size_t GetChildCount() const override { return m_nodes.size(); }
    AENode* GetChild(size_t in_index) override { return GetNode(in_index); }
    const AENode* GetChild(size_t in_index) const override { return GetNode(in_index); }

    void GetDirectDependencies(std::vector<AENode*>& out_dependencies) override
    {
        for (const HolderT& node : m_nodes)
        {
            out_dependencies.push_back(AEOperandNode(node));
        }
    }

    // An index not below the size throws SEInvalidArgumentException.
    ElemT* GetNode(size_t in_index) const
    {
        if (in_index >= m_nodes.size())
        {
            SETHROW_INVALID_ARG("AETree/AENodeListT");
        }
        return AEHeld(m_nodes[in_index]);
    }

    // Appends; a null node throws SEInvalidArgumentException.
    void AddNode(HolderT in_node)
    {
        if (nullptr == AEHeld(in_node))
        {
            SETHROW_INVALID_ARG("AETree/AENodeListT");
        }
        m_nodes.push_back(std::move(in_node));
        AEAttachOperand(m_nodes.back(), this);
    }

    // Releases the element at in_index and holds in_node there. A null node
    // or an index not below the size throws SEInvalidArgumentException.
    void ReplaceNode(size_t in_index, HolderT in_node)
    {
        if ((nullptr == AEHeld(in_node)) || (in_index >= m_nodes.size()))
        {
            SETHROW_INVALID_ARG("AETree/AENodeListT");
        }
        HolderT old(std::move(m_nodes[in_index]));
        m_nodes[in_index] = std::move(in_node);
        AEAttachOperand(m_nodes[in_index], this);
        AEDropOperand(old, this);
    }

    // The first element in [in_startPos, in_endPos) equivalent to in_node:
    // its index in out_index and true; false when none is.
    bool FindNode(const AENode* in_node, size_t in_startPos, size_t in_endPos, size_t& out_index) const
    {
        TOLVA_ASSERT(in_endPos <= m_nodes.size());
        for (size_t i = in_startPos; i < in_endPos; ++i)
        {
            if (AEHeld(m_nodes[i])->IsEquivalent(in_node))
            {
                out_index = i;
                return true;
            }
        }
        return false;
    }

protected:
    AENodeListT() {}

    // A clone of every element, in order, attached to the copy.
    AENodeListT(const AENodeListT& in_other) : BaseT(in_other)
    {
        m_nodes.reserve(in_other.m_nodes.size());
        for (const HolderT& node : in_other.m_nodes)
        {
            m_nodes.push_back(AECloneOperand(node));
            AEAttachOperand(m_nodes.back(), this);
        }
    }

    ~AENodeListT() override
    {
        for (HolderT& node : m_nodes)
        {
            AEDropOperand(node, this);
        }
    }

    std::vector<HolderT> m_nodes;
};

} // namespace VAZAziruz
} // namespace Tolva
