// What a temporary table is made of: its columns (borrowed), and, set by its
// creator, the bookmark column that names each row in its source and the
// long-data columns with the cache that holds their full values.
#pragma once

#include "DSI/DSITypes.h"
#include "Support/AutoPtr.h"

#include <vector>

namespace Tolva {
namespace Support {
class SqlData;
} // namespace Support

namespace DSI {

class IColumn;
class IColumns;
class LongDataCacheTable;

class TemporaryTableInfo
{
public:
    explicit TemporaryTableInfo(IColumns* in_columns);
    ~TemporaryTableInfo();

    TemporaryTableInfo(const TemporaryTableInfo&) = delete;
    TemporaryTableInfo& operator=(const TemporaryTableInfo&) = delete;

    // Each row's bookmark: in_size bytes in column in_columnNumber of the
    // rows, whose definition in_column the row layout appends; in_cache
    // reads it back.
    void SetBookmark(tolva_uint16 in_size, tolva_uint16 in_columnNumber, AutoPtr<SqlData> in_cache,
                     AutoPtr<IColumn> in_column);
    // Per column, non-zero for long data; empty for none.
    void SetLongData(const std::vector<tolva_uint8>& in_isLongData) { m_isLongData = in_isLongData; }
    // Takes the cache over.
    void SetLongDataCache(LongDataCacheTable* in_cache);
    void SetSourceFromRelExpr(bool in_fromRelExpr) { m_isSourceFromRelExpr = in_fromRelExpr; }

    tolva_uint16 GetBookmarkSize() const { return m_bmSize; }
    // 65535 for none.
    tolva_uint16 GetBookmarkColumnNumber() const { return m_bmColumnNumber; }
    SqlData* GetBookmarkCache() const { return m_bmCache.Get(); }
    IColumn* GetBookmarkColumn() const { return m_bmColumn.Get(); }
    IColumns* GetColumns() const { return m_columns; }
    bool IsLongData(tolva_uint16 in_column) const
    {
        return (in_column < m_isLongData.size()) && (0 != m_isLongData[in_column]);
    }
    const std::vector<tolva_uint8>& IsLongData() const { return m_isLongData; }
    LongDataCacheTable* GetLongDataCache() const { return m_longDataCache; }
    bool IsSourceFromRelExpr() const { return m_isSourceFromRelExpr; }
    // A piece of a long value from the cache table row that the bookmark
    // cache (filled from the current row) names; true while more remains. A
    // bookmark that names no row is "InvalidTemporaryTableData".
    bool ReadFromLongDataCache(tolva_uint16 in_column, SqlData* io_data, tolva_signed_native in_offset,
                               tolva_signed_native in_maxSize) const;

private:
    tolva_uint16 m_bmSize;
    tolva_uint16 m_bmColumnNumber;
    AutoPtr<SqlData> m_bmCache;
    AutoPtr<IColumn> m_bmColumn;
    IColumns* m_columns;
    std::vector<tolva_uint8> m_isLongData;
    LongDataCacheTable* m_longDataCache;
    bool m_isSourceFromRelExpr;
};

} // namespace DSI
} // namespace Tolva
