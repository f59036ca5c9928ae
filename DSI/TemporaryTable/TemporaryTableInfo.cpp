/*
 * Holds the description of a temporary table's rows and, through the current row's bookmark,
 * fetches long values from the cache table it owns. Whoever reads a long value must first fill the
 * bookmark cache from the current row, since the lookup uses whatever bytes that cache holds.
 */
#include "DSI/TemporaryTable/TemporaryTableInfo.h"

#include "DSI/IColumn.h"
#include "DSI/TemporaryTable/LongDataCacheTable.h"
#include "DSI/Exceptions/DSIException.h"
#include "Support/Exceptions/TolvaThrow.h"
#include "Support/TolvaAbort.h"
#include "Support/TypedDataWrapper/SqlData.h"

namespace Tolva {
namespace DSI {

TemporaryTableInfo::TemporaryTableInfo(IColumns* in_columns)
    : m_bmSize(0),
      m_bmColumnNumber(65535),
      m_columns(in_columns),
      m_longDataCache(nullptr),
      m_isSourceFromRelExpr(false)
{
}

TemporaryTableInfo::~TemporaryTableInfo()
{
    delete m_longDataCache;
}

void TemporaryTableInfo::SetBookmark(tolva_uint16 in_size, tolva_uint16 in_columnNumber, AutoPtr<SqlData> in_cache,
                                     AutoPtr<IColumn> in_column)
{
    m_bmSize = in_size;
    m_bmColumnNumber = in_columnNumber;
    m_bmCache = in_cache;
    m_bmColumn = in_column;
}

void TemporaryTableInfo::SetLongDataCache(LongDataCacheTable* in_cache)
{
    // Setting the cache already held must do nothing: deleting it first would leave the member
    // pointing at freed memory.
    if (in_cache != m_longDataCache)
    {
        delete m_longDataCache;
        m_longDataCache = in_cache;
    }
}

bool TemporaryTableInfo::ReadFromLongDataCache(tolva_uint16 in_column, SqlData* io_data, tolva_signed_native in_offset,
                                               tolva_signed_native in_maxSize) const
{
    TOLVA_ASSERT((nullptr != m_longDataCache) && !m_bmCache.IsNull());
    // The null test comes first, so the buffer of a null bookmark is never used for a lookup.
    if (m_bmCache->IsNull() || !m_longDataCache->GotoBookmark(static_cast<const tolva_byte*>(m_bmCache->GetBuffer())))
    {
        TOLVA_THROW(DSIException(DIAG_GENERAL_ERROR, tolva_wstring("InvalidTemporaryTableData")));
    }
    return m_longDataCache->RetrieveData(in_column, io_data, in_offset, in_maxSize);
}

} // namespace DSI
} // namespace Tolva
