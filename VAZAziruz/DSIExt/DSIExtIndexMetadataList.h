// An owning list of index descriptions in insertion order; names are unique
// under the list's case rule.
#pragma once

#include "Support/AutoPtr.h"
#include "Support/AutoVector.h"
#include "VAZAziruz/DSIExt/IIndexMetadata.h"
#include "VAZAziruz/DSIExt/IIndexMetadataList.h"

namespace Tolva {
namespace VAZAziruz {

class DSIExtIndexMetadataList : public IIndexMetadataList
{
public:
    explicit DSIExtIndexMetadataList(bool in_isCaseSensitive);
    // Takes the entries over in their order, leaving io_indexes empty.
    DSIExtIndexMetadataList(Support::AutoVector<IIndexMetadata>& io_indexes, bool in_isCaseSensitive);

    // A position at or past the count throws SEInvalidArgumentException.
    const IIndexMetadata* GetIndexMetadata(size_t in_index) const override;
    const IIndexMetadata* GetIndexMetadata(const Support::tolva_wstring& in_name) const override;
    size_t GetIndexCount() const override { return m_indexes.size(); }

    IIndexMetadata* GetIndexMetadata(size_t in_index);
    IIndexMetadata* GetIndexMetadata(const Support::tolva_wstring& in_name);

    // Appends; a null entry or a name already listed throws
    // SEInvalidArgumentException and leaves the list as it was.
    void AddIndexMetadata(Support::AutoPtr<IIndexMetadata> in_index);
    // Hands the entry to the caller and closes the gap; a position at or
    // past the count throws SEInvalidArgumentException.
    Support::AutoPtr<IIndexMetadata> RemoveIndexMetadata(size_t in_index);
    // Empty when no index has the name.
    Support::AutoPtr<IIndexMetadata> RemoveIndexMetadata(const Support::tolva_wstring& in_name);

    bool IsCaseSensitive() const { return m_isCaseSensitive; }

private:
    // The position of the first entry of the name, or the count.
    size_t FindByName(const Support::tolva_wstring& in_name) const;

    Support::AutoVector<IIndexMetadata> m_indexes;
    bool m_isCaseSensitive;
};

} // namespace VAZAziruz
} // namespace Tolva
