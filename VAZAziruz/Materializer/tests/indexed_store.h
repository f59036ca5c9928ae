// Indexes over the writable test store's tables, which the engine can plan
// on: each sorts the rows by its key columns (ascending or descending, NULL
// lowest), answers seeks with equality values (NULL among them when it
// seeks NULL) for leading key columns and a range, an IN set, NOT NULL or,
// when it takes prefixes, a text prefix on the next one, and hands out the 4-byte bookmarks of
// the rows it finds. Every seek and rewind is counted on the index, so that
// a test sees whether a query used it.
#pragma once

#include "writable_store.h"

#include "VAZAziruz/DSIExt/DSIExtIndex.h"
#include "VAZAziruz/DSIExt/DSIExtIndexColumn.h"
#include "VAZAziruz/DSIExt/IUseableIndexMetadata.h"

#include <memory>
#include <set>
#include <string>
#include <vector>

namespace MaterializerTest {

struct StoreIndexKey
{
    tolva_uint16 m_column;
    bool m_descending = false;
};

class StoreIndex : public IUseableIndexMetadata
{
public:
    // in_columns: the table columns the index holds (all when empty).
    StoreIndex(StoreTable* in_table, const std::string& in_name, std::vector<StoreIndexKey> in_keys,
               std::set<tolva_uint16> in_columns = {});
    ~StoreIndex() override;

    const AutoVector<DSIExtIndexColumn>& GetIndexColumns() const override { return m_indexColumns; }
    const tolva_wstring& GetName() const override { return m_name; }
    DSIExtIndexType GetType() const override { return DSIEXT_INDEX_OTHER; }
    bool IsPrimaryKey() const override { return false; }
    bool IsUnique() const override { return false; }
    bool SupportsNullSeek(tolva_uint16) const override { return m_nullSeek; }
    bool SupportsTableBookmarks() const override { return true; }
    std::set<tolva_uint16> GetIncludedColumns() const override { return m_included; }
    // Index column i is the i-th included table column.
    std::map<tolva_uint16, tolva_uint16> GetColumnMap() const override;
    bool SupportsConditionType(DSIExtColumnConditionType in_type, tolva_uint16 in_indexColumn) const override;
    bool IsBookmarkOrdered() const override { return false; }
    bool SupportsPartialKeySeek() const override { return true; }
    DMLSupport GetUpdateSupport() const override { return m_updateSupport; }
    DMLSupport GetDeleteSupport() const override { return m_deleteSupport; }
    bool RequireBookmarkCaching() const override { return m_requireCaching; }

    AutoPtr<DSIExtIndex> Open() const;

    // Borrowed: the table owns its indexes.
    StoreTable* m_table;
    std::vector<StoreIndexKey> m_keys;
    // "seek <rows found>", "rewind", "open", "close"; shared by every scan.
    std::shared_ptr<std::vector<std::string>> m_log;
    // How the index stays usable on a table a statement writes (none by
    // default), and whether its bookmarks must be read out before a write
    // changes its key.
    DMLSupport m_updateSupport = DML_SUPPORT_NONE;
    DMLSupport m_deleteSupport = DML_SUPPORT_NONE;
    bool m_requireCaching = false;
    // Whether a seek may ask for NULL keys, and for keys that start with a
    // text prefix.
    bool m_nullSeek = false;
    bool m_prefixSeek = false;

private:
    tolva_wstring m_name;
    std::set<tolva_uint16> m_included;
    std::vector<std::unique_ptr<DSIResultSetColumn>> m_keyColumns;
    AutoVector<DSIExtIndexColumn> m_indexColumns;
};

// A new index listed on its table.
StoreIndex& AddStoreIndex(std::shared_ptr<StoreTable> in_table, const std::string& in_name,
                          std::vector<StoreIndexKey> in_keys, std::set<tolva_uint16> in_columns = {});

} // namespace MaterializerTest
