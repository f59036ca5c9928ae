// The container an operator builds on the stack for its operand: linked to
// the container the operator was given, so that a dependency climbs until it
// reaches the operator that provides the relation. It owns neither its
// filters nor its sort.
#pragma once

#include "VAZAziruz/Materializer/IPushDownContainer.h"

namespace Tolva {
namespace VAZAziruz {

class ETPushDownContainer : public IPushDownContainer
{
public:
    // The parent may be null.
    explicit ETPushDownContainer(IPushDownContainer* in_parent);
    // in_ownRelations: provided by the owner, so no dependency of it.
    ETPushDownContainer(IPushDownContainer* in_parent, const std::set<AERelationalExpr*>& in_ownRelations);

    // Null throws SEInvalidArgumentException.
    void AddFilter(IPushDownFilter* in_filter);
    template <typename IteratorT>
    void AddFilters(IteratorT in_first, IteratorT in_last)
    {
        for (; in_first != in_last; ++in_first)
        {
            IPushDownFilter* curr = *in_first;
            TOLVA_ASSERT(curr);
            AddFilter(curr);
        }
    }
    // Null throws SEInvalidArgumentException, a second sort
    // SEInvalidOperationException naming SetSort.
    void SetSort(IPushDownSort* in_sort);

    // Null throws SEInvalidArgumentException; an own relation is ignored.
    void AddSubtreeDependency(AERelationalExpr* in_relation) override;
    const std::vector<IPushDownFilter*>& GetFilters() const override { return m_filters; }
    IPushDownSort* GetSort() const override { return m_sort; }
    const std::set<AERelationalExpr*>& GetSubTreeDependencies() const override { return m_dependencies; }

private:
    IPushDownContainer* m_parent;
    std::vector<IPushDownFilter*> m_filters;
    IPushDownSort* m_sort;
    std::set<AERelationalExpr*> m_dependencies;
    std::set<AERelationalExpr*> m_ownRelations;
};

} // namespace VAZAziruz
} // namespace Tolva
