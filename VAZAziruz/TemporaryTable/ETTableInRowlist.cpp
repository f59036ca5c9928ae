// An engine table over a row list that caches a relation's rows block by block.
#include "VAZAziruz/TemporaryTable/ETTableInRowlist.h"

#include "DSI/Client/DSIClientErrors.h"
#include "DSI/IColumn.h"
#include "DSI/TemporaryTable/LongDataCacheTable.h"
#include "Support/TolvaAbort.h"
#include "Support/TypedDataWrapper/SqlData.h"
#include "VAZAziruz/DSIExt/DSIExtResultSet.h"
#include "VAZAziruz/DSIExt/SELogicErrorException.h"
#include "VAZAziruz/ETree/ETRelationalExpr.h"
#include "VAZAziruz/ETree/Relational/ETRelationalRetriever.h"
#include "VAZAziruz/TemporaryTable/ETTemporaryTableInfo.h"

using namespace Tolva;
using namespace Tolva::DSI;
using namespace Tolva::Support;
using namespace Tolva::VAZAziruz;

namespace {

const char ET_TABLE_IN_ROWLIST_UNIT[] = "TemporaryTable/ETTableInRowlist";

// The relation's needed columns, borrowed, in order.
ETTableInRowlistDetail::StoredColumns NeededColumns(ETRelationalExpr& in_relExpr)
{
    // m_columnMap leads from table column to relation column. With relation columns 1 and 3 needed
    // it becomes {1, 3}, so table column 0 holds relation column 1. When nothing is needed it
    // stays empty although m_columns still gets one entry, and CacheBlock knows that case by the
    // empty map.
    ETTableInRowlistDetail::StoredColumns stored;
    stored.m_columns = new DSIResultSetColumns(false);
    for (tolva_uint16 c = 0; c < in_relExpr.GetColumnCount(); ++c)
    {
        if (in_relExpr.GetDataNeeded(c))
        {
            stored.m_columns->AddColumn(in_relExpr.GetColumn(c));
            stored.m_columnMap.push_back(c);
        }
    }
    // A row of no column still counts: a NULL of the first column's type
    // stands for it, never read from the relation (which may have no cell
    // to give).
    if (stored.m_columnMap.empty())
    {
        stored.m_columns->AddColumn(in_relExpr.GetColumn(0));
    }
    return stored;
}

} // namespace

// The StoredColumns base is declared first in the class and so is built before TableInRowlist,
// which lets the table description be made from *m_columns. With the bases swapped, the columns
// would be used before they exist.
ETTableInRowlist::ETTableInRowlist(IStatement& in_statement, const IMemoryContext& in_memoryContext, bool in_compress,
                                   ETRelationalExpr& in_relExpr, size_t in_hintBlockSize, bool in_forceLongDataCache)
    : ETTableInRowlistDetail::StoredColumns(NeededColumns(in_relExpr)),
      TableInRowlist(new ETTemporaryTableInfo(in_statement, in_memoryContext, in_compress, *m_columns, &in_relExpr,
                                              in_forceLongDataCache),
                     in_hintBlockSize, false),
      m_relExpr(in_relExpr), m_reverseColumnMap(in_relExpr.GetColumnCount(), SE_INVALID_COLUMN_NUMBER),
      m_cachedBlockCount(0), m_appendedRowCount(0), m_relationEnded(false)
{
    // Builds the inverse of m_columnMap: {1, 3} over four relation columns gives {invalid, 0,
    // invalid, 1}. The placeholder column is not listed in stored, and no relation column leads to
    // it.
    std::vector<tolva_uint16> stored;
    for (tolva_uint16 i = 0; i < m_columnMap.size(); ++i)
    {
        m_reverseColumnMap[m_columnMap[i]] = i;
        stored.push_back(i);
    }
    InitializeColumns(stored);
}

ETTableInRowlist::~ETTableInRowlist()
{
}

void ETTableInRowlist::Open()
{
    m_relExpr.Open(ETRelationalExpr::Context());
}

void ETTableInRowlist::Close()
{
    Forget();
    m_relExpr.Close();
}

void ETTableInRowlist::Forget()
{
    m_cachedBlockCount = 0;
    m_appendedRowCount = 0;
    m_relationEnded = false;
    // Row numbers start again at 0, so the last bookmarked row is forgotten too. Had that been row
    // 0, the new row 0 would be taken for it and get no bookmark.
    m_mrBookmarkedRow = static_cast<tolva_unsigned_native>(-1);
    CloseCursor();
}

tolva_int32 ETTableInRowlist::MoveToBlock(tolva_uint64 in_block)
{
    if (GetNonEmptyBlockCount() > in_block)
    {
        return TableInRowlist::MoveToBlock(in_block);
    }
    return CacheBlock(in_block) ? TableInRowlist::MoveToBlock(in_block) : -1;
}

// Pulls rows until the block fills or the relation ends. When the rows stop exactly at a block's
// edge, the end is not noticed yet: the next call gets no row, returns false and leaves
// m_cachedBlockCount alone, and IsComplete is true only from then on.
bool ETTableInRowlist::CacheBlock(tolva_uint64 in_block)
{
    if (in_block != m_cachedBlockCount)
    {
        TOLVA_THROW(SELogicErrorException(SE_EK_LOGIC_ERROR, SESourcePosition(ET_TABLE_IN_ROWLIST_UNIT, __LINE__)));
    }
    if (m_dataRequests.empty())
    {
        m_dataRequests.resize(m_columns->GetColumnCount());
        ETRelationalRetriever::InitDataRequests(m_columns.Get(), m_dataRequests);
    }
    bool appended = false;
    for (;;)
    {
        // A relation that ended is not asked again.
        if (m_relationEnded || !m_relExpr.Move(ETMoveRequest(DSI_DIR_NEXT, 1)))
        {
            m_relationEnded = true;
            if (!appended)
            {
                return false;
            }
            // A last block that is only part full is flushed before it is counted as cached.
            if (!LastAppendFilledBlock())
            {
                FlushDataBlock();
            }
            break;
        }
        AppendRow();
        // Counted before the cells are written, since WriteDataToCacheFromSource takes
        // m_appendedRowCount - 1 as the number of the row being filled: 1 - 1 = 0 for the first.
        ++m_appendedRowCount;
        if (m_columnMap.empty())
        {
            m_dataRequests[0].GetSqlData()->SetNull(true);
            WriteData(0, m_dataRequests[0].GetSqlData(), 0);
        }
        for (tolva_uint16 i = 0; i < m_columnMap.size(); ++i)
        {
            ETDataRequest& request = m_dataRequests[i];
            // The request is reused from row to row, so the NULL flag and offset left by the
            // previous row are cleared first.
            request.GetSqlData()->SetNull(false);
            request.SetOffset(0);
            m_relExpr.RetrieveData(m_columnMap[i], request);
            WriteData(i, request.GetSqlData(), static_cast<tolva_unsigned_native>(request.GetOffset()));
        }
        RowDone();
        appended = true;
        if (LastAppendFilledBlock())
        {
            break;
        }
    }
    m_cachedBlockCount = in_block + 1;
    return true;
}

bool ETTableInRowlist::RetrieveData(tolva_uint16 in_sourceColumn, SqlData* io_data, tolva_signed_native in_offset,
                                    tolva_signed_native in_maxSize)
{
    // With relation columns 1 and 3 stored, 3 becomes table column 1, while 2 and numbers past the
    // end become SE_INVALID_COLUMN_NUMBER, which is left to the base class to handle.
    const tolva_uint16 column =
        (in_sourceColumn < m_reverseColumnMap.size()) ? m_reverseColumnMap[in_sourceColumn] : SE_INVALID_COLUMN_NUMBER;
    return TableInRowlist::RetrieveData(column, io_data, in_offset, in_maxSize);
}

void ETTableInRowlist::WriteDataToCacheFromSource(tolva_uint16 in_column, tolva_uint16 in_sourceColumn,
                                                  SqlData* in_sqlData, tolva_unsigned_native in_offset)
{
    TemporaryTableInfo& info = GetInfo();
    LongDataCacheTable* cache = info.GetLongDataCache();
    SqlData* bookmark = info.GetBookmarkCache();
    if ((nullptr != bookmark) && (m_mrBookmarkedRow != m_appendedRowCount - 1))
    {
        // Once a row, at its first long value: where the rest is found again.
        tolva_byte* buffer = static_cast<tolva_byte*>(bookmark->GetBuffer());
        // The bookmark has to come from the place the rest will be read from: the cache if there
        // is one, else the relation. The cache's is taken before WriteAllData below adds this
        // row's value.
        if (nullptr != cache)
        {
            cache->GetBookmark(buffer);
        }
        else
        {
            m_relExpr.GetBookmark(buffer);
        }
        bookmark->SetNull(false);
        bookmark->SetLength(info.GetBookmarkSize());
        m_mrBookmarkedRow = static_cast<tolva_unsigned_native>(m_appendedRowCount - 1);
        // The bookmark column follows the stored ones, as ETTemporaryTableInfo numbers it: with
        // two stored columns it is column 2.
        TableInRowlist::WriteData(static_cast<tolva_uint16>(m_columnMap.size()), bookmark, 0);
    }
    // WriteAllData is given the value once, with the piece at offset 0; later pieces of the same
    // value are skipped.
    if ((0 == in_offset) && (nullptr != cache))
    {
        cache->WriteAllData(in_column, (in_column < m_columnMap.size()) ? m_columnMap[in_column] : in_sourceColumn,
                            in_sqlData);
    }
}

bool ETTableInRowlist::RetrieveDataFromSource(tolva_uint16 in_column, SqlData* io_data, tolva_signed_native in_offset,
                                              tolva_signed_native in_maxSize)
{
    TOLVA_ASSERT_AS(io_data, "io_data");
    TOLVA_ASSERT_AS(in_column < m_columnMap.size(), "all columns should have been mapped when using ETTableInRowlist");
    if (!m_relExpr.IsOpen())
    {
        if (!m_relExpr.CanReopenAfterClose())
        {
            TOLVA_THROW(SELogicErrorException(SE_EK_LOGIC_ERROR, SESourcePosition(ET_TABLE_IN_ROWLIST_UNIT, __LINE__)));
        }
        m_relExpr.Open(ETRelationalExpr::Context());
    }
    // The buffer must already hold the wanted row's bookmark, as nothing here loads it from the
    // row.
    SqlData* bookmark = GetInfo().GetBookmarkCache();
    TOLVA_ASSERT(bookmark);
    m_relExpr.GotoBookmark(static_cast<const tolva_byte*>(bookmark->GetBuffer()));
    ETDataRequest request(io_data, in_offset, in_maxSize);
    return m_relExpr.RetrieveData(m_columnMap[in_column], request);
}
