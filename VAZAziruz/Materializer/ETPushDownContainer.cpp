/*
 * Gathers the filters and the single sort that an operator offers its operand, and passes each
 * relation the operand depends on up the chain of parents until a container owns it or has already
 * recorded it.
 */
#include "VAZAziruz/Materializer/ETPushDownContainer.h"

#include "VAZAziruz/DSIExt/SEThrowHelpers.h"

using namespace Tolva;
using namespace Tolva::VAZAziruz;

namespace {

const char* const ET_PUSH_DOWN_CONTAINER_UNIT = "Materializer/ETPushDownContainer";

} // namespace

ETPushDownContainer::ETPushDownContainer(IPushDownContainer* in_parent) : m_parent(in_parent), m_sort(nullptr)
{
}

ETPushDownContainer::ETPushDownContainer(IPushDownContainer* in_parent,
                                         const std::set<AERelationalExpr*>& in_ownRelations)
    : m_parent(in_parent), m_sort(nullptr), m_ownRelations(in_ownRelations)
{
}

void ETPushDownContainer::AddFilter(IPushDownFilter* in_filter)
{
    if (nullptr == in_filter)
    {
        SETHROW_INVALID_ARG(ET_PUSH_DOWN_CONTAINER_UNIT);
    }
    m_filters.push_back(in_filter);
}

void ETPushDownContainer::SetSort(IPushDownSort* in_sort)
{
    if (nullptr == in_sort)
    {
        SETHROW_INVALID_ARG(ET_PUSH_DOWN_CONTAINER_UNIT);
    }
    if (nullptr != m_sort)
    {
        SETHROW_INVALID_OPR(ET_PUSH_DOWN_CONTAINER_UNIT, "SetSort");
    }
    m_sort = in_sort;
}

void ETPushDownContainer::AddSubtreeDependency(AERelationalExpr* in_relation)
{
    if (nullptr == in_relation)
    {
        SETHROW_INVALID_ARG(ET_PUSH_DOWN_CONTAINER_UNIT);
    }
    if (0 != m_ownRelations.count(in_relation))
    {
        return;
    }
    // insert().second is true only for a relation new to this container, so the parent hears of it
    // once. If T is owned by the parent and reported here twice, it is stored here once, the
    // parent is called once, and the parent returns without storing it.
    if (m_dependencies.insert(in_relation).second && (nullptr != m_parent))
    {
        m_parent->AddSubtreeDependency(in_relation);
    }
}
