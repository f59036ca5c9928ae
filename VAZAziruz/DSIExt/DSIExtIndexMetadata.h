// A plain index description: name, kind, columns and the primary-key and
// unique flags. Not useable for seeks.
#pragma once

#include "VAZAziruz/DSIExt/IIndexMetadata.h"

namespace Tolva {
namespace VAZAziruz {

class DSIExtIndexMetadata : public IIndexMetadata
{
public:
    // Takes the columns over, leaving io_columns empty; an empty name or no
    // column is a broken invariant.
    DSIExtIndexMetadata(const Support::tolva_wstring& in_name, DSIExtIndexType in_type,
                        Support::AutoVector<DSIExtIndexColumn>& io_columns);

    const Support::AutoVector<DSIExtIndexColumn>& GetIndexColumns() const override { return m_indexColumns; }
    const Support::tolva_wstring& GetName() const override { return m_name; }
    DSIExtIndexType GetType() const override { return m_type; }
    bool IsPrimaryKey() const override { return m_isPrimaryKey; }
    bool IsUnique() const override { return m_isUnique; }

    void SetPrimaryKey(bool in_isPrimaryKey) { m_isPrimaryKey = in_isPrimaryKey; }
    void SetType(DSIExtIndexType in_type) { m_type = in_type; }
    void SetUnique(bool in_isUnique) { m_isUnique = in_isUnique; }

private:
    Support::tolva_wstring m_name;
    DSIExtIndexType m_type;
    Support::AutoVector<DSIExtIndexColumn> m_indexColumns;
    bool m_isPrimaryKey = false;
    bool m_isUnique = false;
};

} // namespace VAZAziruz
} // namespace Tolva
