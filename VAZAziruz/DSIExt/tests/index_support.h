// A useable index over columns of a memory table, for the index, key-buffer
// and seek-condition tests: what it allows is set by the test.
#pragma once

#include "resultset_support.h"

#include "VAZAziruz/DSIExt/IUseableIndexMetadata.h"

#include <set>

namespace ResultSetTest {

class TestUseableIndex : public IUseableIndexMetadata
{
public:
    // Wraps the table's columns in order, ascending.
    explicit TestUseableIndex(MemoryTable& in_table) : m_name("test_index")
    {
        IColumns* columns = in_table.GetSelectColumns();
        for (tolva_uint16 i = 0; i < columns->GetColumnCount(); ++i)
        {
            m_columns.push_back(new DSIExtIndexColumn(columns->GetColumn(i), DSIEXT_SORT_ASCENDING));
        }
    }

    const AutoVector<DSIExtIndexColumn>& GetIndexColumns() const override { return m_columns; }
    const tolva_wstring& GetName() const override { return m_name; }
    DSIExtIndexType GetType() const override { return DSIEXT_INDEX_OTHER; }
    bool IsPrimaryKey() const override { return false; }
    bool IsUnique() const override { return false; }
    bool SupportsNullSeek(tolva_uint16) const override { return true; }
    bool SupportsTableBookmarks() const override { return false; }
    std::set<tolva_uint16> GetIncludedColumns() const override { return {}; }
    std::map<tolva_uint16, tolva_uint16> GetColumnMap() const override { return {}; }
    bool SupportsConditionType(DSIExtColumnConditionType in_type, tolva_uint16 in_indexColumn) const override
    {
        return m_conditions.count({in_type, in_indexColumn}) > 0;
    }
    bool IsBookmarkOrdered() const override { return false; }
    bool SupportsPartialKeySeek() const override { return m_partialSeeks; }

    tolva_wstring m_name;
    AutoVector<DSIExtIndexColumn> m_columns;
    bool m_partialSeeks = true;
    // (kind, index column) pairs it takes as last-column conditions.
    std::set<std::pair<DSIExtColumnConditionType, tolva_uint16>> m_conditions;
};

} // namespace ResultSetTest
