/*
 * Copies a relation's rows into a temporary table and fetches again the parts of long values that
 * the rows do not hold. The column mapping has to be complete before the first CacheBlock, which
 * sizes its data requests from it once. CacheBlock then advances the relation and writes each
 * mapped cell of the new row. For long values, the write hook stores one bookmark per row and,
 * where a cache table exists, hands it the value; the read hook uses the bookmark to put the
 * relation back on that row.
 */
#include "VAZAziruz/TemporaryTable/ETTemporaryTable.h"

#include "DSI/TemporaryTable/LongDataCacheTable.h"
#include "DSI/TemporaryTable/RowBlock.h"
#include "Support/TolvaAbort.h"
#include "Support/TypedDataWrapper/SqlData.h"
#include "VAZAziruz/ETree/ETRelationalExpr.h"
#include "VAZAziruz/ETree/Relational/ETRelationalRetriever.h"

using namespace Tolva;
using namespace Tolva::DSI;
using namespace Tolva::Support;
using namespace Tolva::VAZAziruz;

ETTemporaryTable::ETTemporaryTable(const IMemoryContext& in_memoryContext, AutoPtr<TemporaryTableInfo> in_info,
                                   ETRelationalExpr* in_relExpr, size_t in_hintBlockSize,
                                   size_t in_minimumOwnedBlocks, ISwapAssistant* in_swapAssistant,
                                   bool in_useCompression)
    : TemporaryTable(const_cast<IMemoryContext&>(in_memoryContext), in_info.Detach(), GetMaxCachedLOBSize(),
                     in_hintBlockSize, in_minimumOwnedBlocks, in_swapAssistant, in_useCompression),
      m_relExpr(in_relExpr)
{
}

ETTemporaryTable::~ETTemporaryTable()
{
}

void ETTemporaryTable::SetMappedIndex(tolva_uint16 in_column, tolva_uint16 in_sourceColumn)
{
    TOLVA_ASSERT_AS(m_columnIndexMap.end() == m_columnIndexMap.find(in_column),
                    "m_columnIndexMap.end() == m_columnIndexMap.find(in_columnIndex)");
    m_columnIndexMap[in_column] = in_sourceColumn;
}

tolva_uint16 ETTemporaryTable::SourceColumnOf(tolva_uint16 in_column) const
{
    std::map<tolva_uint16, tolva_uint16>::const_iterator mapped = m_columnIndexMap.find(in_column);
    // A column without a mapping stands for itself: with only 0 mapped to 4, column 0 gives 4 and
    // column 1 gives 1.
    return (m_columnIndexMap.end() == mapped) ? in_column : mapped->second;
}

bool ETTemporaryTable::CacheBlock()
{
    TOLVA_ASSERT(m_relExpr);
    if (m_dataRequests.empty())
    {
        // There is one request per mapping, yet requests are indexed by table column, so the
        // mapped table columns must run from 0 without gaps. Mapping 0 and 1 makes requests 0 and
        // 1; mapping 0 and 2 would index past the end.
        m_dataRequests.resize(m_columnIndexMap.size());
        ETRelationalRetriever::InitDataRequests(GetInfo().GetColumns(), m_dataRequests);
    }
    const tolva_uint64 remembered = GetCurrentRow();
    const bool hadRows = 0 != Size();
    bool filled = false;
    for (;;)
    {
        if (!m_relExpr->Move(ETMoveRequest(DSI_DIR_NEXT, 1)))
        {
            break;
        }
        AppendRow();
        for (const auto& entry : m_columnIndexMap)
        {
            ETDataRequest& request = m_dataRequests[entry.first];
            request.GetSqlData()->SetNull(false);
            request.SetOffset(0);
            m_relExpr->RetrieveData(entry.second, request);
            WriteData(entry.first, request.GetSqlData(), static_cast<tolva_unsigned_native>(request.GetOffset()));
        }
        if (LastAppendFilledBlock())
        {
            filled = true;
            break;
        }
    }
    // Appending moves the current row, so the reader's position is restored. A table that was
    // empty had no position to return to.
    if (hadRows)
    {
        Move(DSI_DIR_ABSOLUTE, static_cast<tolva_signed_native>(remembered));
    }
    // False does not mean that nothing was added: if the relation ends three rows into a block,
    // those rows stay in the table. No end flag is kept either, so another call asks the relation
    // to move again.
    return filled;
}

void ETTemporaryTable::WriteDataToCacheFromSource(tolva_uint16 in_column, tolva_uint16 in_sourceColumn,
                                                  SqlData* in_sqlData, tolva_unsigned_native in_offset)
{
    TemporaryTableInfo& info = GetInfo();
    LongDataCacheTable* cache = info.GetLongDataCache();
    SqlData* bookmark = info.GetBookmarkCache();
    // A table described from a relation but built with none has nothing to take a bookmark from
    // and skips this. The row check makes a second long column in the same row reuse the bookmark
    // already written.
    if ((nullptr != bookmark) && (!info.IsSourceFromRelExpr() || (nullptr != m_relExpr)) &&
        (m_mrBookmarkedRow != GetCurrentRow()))
    {
        tolva_byte* buffer = static_cast<tolva_byte*>(bookmark->GetBuffer());
        if (nullptr != cache)
        {
            cache->GetBookmark(buffer);
        }
        else
        {
            m_relExpr->GetBookmark(buffer);
        }
        GetCurrentBlock()->WriteData(info.GetBookmarkColumnNumber(), buffer, info.GetBookmarkSize());
        m_mrBookmarkedRow = GetCurrentRow();
    }
    if ((0 == in_offset) && (nullptr != cache))
    {
        const tolva_uint16 sourceColumn =
            (m_columnIndexMap.end() != m_columnIndexMap.find(in_column)) ? SourceColumnOf(in_column) : in_sourceColumn;
        cache->WriteAllData(in_column, sourceColumn, in_sqlData);
    }
}

bool ETTemporaryTable::RetrieveDataFromSource(tolva_uint16 in_column, SqlData* io_data, tolva_signed_native in_offset,
                                              tolva_signed_native in_maxSize)
{
    TOLVA_ASSERT(m_relExpr);
    TOLVA_ASSERT_AS(io_data, "io_data");
    if (m_relExpr->CanReopenAfterClose() && !m_relExpr->IsOpen())
    {
        m_relExpr->Open(ETRelationalExpr::Context());
    }
    SqlData* bookmark = GetInfo().GetBookmarkCache();
    TOLVA_ASSERT(bookmark);
    // The relation is moved to the row named in the bookmark buffer, which must be filled before
    // this call.
    m_relExpr->GotoBookmark(static_cast<const tolva_byte*>(bookmark->GetBuffer()));
    ETDataRequest request(io_data, in_offset, in_maxSize);
    return m_relExpr->RetrieveData(SourceColumnOf(in_column), request);
}
