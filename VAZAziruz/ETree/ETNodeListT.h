// A node of kind Base whose children are a list of items held by ItemPtr
// (shared by default). An index beyond the list is a broken invariant.
#pragma once

#include "Support/SharedPtr.h"
#include "Support/TolvaAbort.h"
#include "VAZAziruz/DSIExt/SEThrowHelpers.h"
#include "VAZAziruz/ETree/ETNode.h"

#include <vector>

namespace Tolva {
namespace VAZAziruz {

template <class Base, class ItemT, class ItemPtr = Support::SharedPtr<ItemT>>
class ETNodeListT : public Base
{
public:
    size_t GetChildCount() const override { return m_nodes.size(); }

    ETNode* GetChild(size_t in_index) override { return GetItem(in_index); }

    ItemT* GetItem(size_t in_index) const
    {
        TOLVA_ASSERT(in_index < m_nodes.size());
        return m_nodes[in_index].Get();
    }

    // Appends an item and returns its position; a null item throws
    // SEInvalidArgumentException.
    size_t AddNode(ItemPtr in_node)
    {
        if (in_node.IsNull())
        {
            SETHROW_INVALID_ARG("ETree/ETNodeListT");
        }
        m_nodes.push_back(in_node);
        return m_nodes.size() - 1;
    }

    // Puts the item in the place of entry in_index.
    void ReplaceNode(size_t in_index, ItemPtr in_node)
    {
        TOLVA_ASSERT(in_index < m_nodes.size());
        if (in_node.IsNull())
        {
            SETHROW_INVALID_ARG("ETree/ETNodeListT");
        }
        m_nodes[in_index] = in_node;
    }

protected:
    ETNodeListT() = default;

    std::vector<ItemPtr> m_nodes;
};

} // namespace VAZAziruz
} // namespace Tolva
