// An owning list of index descriptions in insertion order; names are unique under the list's case rule.
#include "VAZAziruz/DSIExt/DSIExtIndexMetadataList.h"

#include "Support/TolvaAbort.h"
#include "VAZAziruz/DSIExt/SEThrowHelpers.h"

#include <vector>

namespace Tolva {
namespace VAZAziruz {

// Keeps index descriptions it owns in a vector and finds them by position or by name. Work by name
// goes through FindByName, which answers the list's size when nothing matches, so its callers
// compare the result with the size. Adding takes ownership and removing gives it back, while a
// lookup lends a pointer the list still owns.
DSIExtIndexMetadataList::DSIExtIndexMetadataList(bool in_isCaseSensitive) : m_isCaseSensitive(in_isCaseSensitive)
{
}

DSIExtIndexMetadataList::DSIExtIndexMetadataList(Support::AutoVector<IIndexMetadata>& io_indexes,
                                                 bool in_isCaseSensitive)
    : m_isCaseSensitive(in_isCaseSensitive)
{
    m_indexes.TakeFrom(io_indexes);
}

const IIndexMetadata* DSIExtIndexMetadataList::GetIndexMetadata(size_t in_index) const
{
    if (in_index >= m_indexes.size())
    {
        SETHROW_INVALID_ARG("DSIExtIndexMetadataList");
    }
    return m_indexes[in_index];
}

const IIndexMetadata* DSIExtIndexMetadataList::GetIndexMetadata(const Support::tolva_wstring& in_name) const
{
    const size_t position = FindByName(in_name);
    return (position < m_indexes.size()) ? m_indexes[position] : nullptr;
}

IIndexMetadata* DSIExtIndexMetadataList::GetIndexMetadata(size_t in_index)
{
    // The cast to const picks the const overload; without it the call would resolve to this method
    // again and recurse. Dropping const from the result is sound because this object is itself not
    // const.
    return const_cast<IIndexMetadata*>(static_cast<const DSIExtIndexMetadataList*>(this)->GetIndexMetadata(in_index));
}

IIndexMetadata* DSIExtIndexMetadataList::GetIndexMetadata(const Support::tolva_wstring& in_name)
{
    return const_cast<IIndexMetadata*>(static_cast<const DSIExtIndexMetadataList*>(this)->GetIndexMetadata(in_name));
}

void DSIExtIndexMetadataList::AddIndexMetadata(Support::AutoPtr<IIndexMetadata> in_index)
{
    // The null test comes first, since the name is read through the pointer.
    if (in_index.IsNull() || (FindByName(in_index->GetName()) < m_indexes.size()))
    {
        SETHROW_INVALID_ARG("DSIExtIndexMetadataList");
    }
    m_indexes.push_back(in_index.Detach());
}

Support::AutoPtr<IIndexMetadata> DSIExtIndexMetadataList::RemoveIndexMetadata(size_t in_index)
{
    if (in_index >= m_indexes.size())
    {
        SETHROW_INVALID_ARG("DSIExtIndexMetadataList");
    }
    // Rebuilt without the entry: the list keeps no empty positions.
    std::vector<IIndexMetadata*> kept;
    // At least one entry exists here, so the subtraction cannot wrap. Reserving before the first
    // release means no push_back below has to allocate, and possibly throw, while entries are held
    // as raw pointers.
    kept.reserve(m_indexes.size() - 1);
    Support::AutoPtr<IIndexMetadata> removed(m_indexes.Release(in_index));
    // Releasing an entry does not shift the others: from A, B, C with in_index 1, kept becomes A,
    // C.
    for (size_t i = 0; i < m_indexes.size(); ++i)
    {
        if (i != in_index)
        {
            kept.push_back(m_indexes.Release(i));
        }
    }
    m_indexes.TakeFrom(kept);
    return removed;
}

Support::AutoPtr<IIndexMetadata> DSIExtIndexMetadataList::RemoveIndexMetadata(const Support::tolva_wstring& in_name)
{
    const size_t position = FindByName(in_name);
    if (position >= m_indexes.size())
    {
        // A missing name is an ordinary outcome, unlike a position out of range, which throws.
        return Support::AutoPtr<IIndexMetadata>();
    }
    return RemoveIndexMetadata(position);
}

size_t DSIExtIndexMetadataList::FindByName(const Support::tolva_wstring& in_name) const
{
    for (size_t i = 0; i < m_indexes.size(); ++i)
    {
        const IIndexMetadata* entry = m_indexes[i];
        TOLVA_ASSERT(entry);
        if (entry->GetName().IsEqual(in_name, m_isCaseSensitive))
        {
            return i;
        }
    }
    return m_indexes.size();
}

} // namespace VAZAziruz
} // namespace Tolva
