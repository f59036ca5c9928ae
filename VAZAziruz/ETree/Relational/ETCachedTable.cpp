// A table leaf for a data-store table that gives no bookmarks.
#include "VAZAziruz/ETree/Relational/ETCachedTable.h"

#include "DSI/IColumns.h"
#include "DSI/MemoryManager.h"
#include "Support/TolvaAbort.h"
#include "Support/TypedDataWrapper/SqlData.h"
#include "VAZAziruz/DSIExt/DSIExtDataEngineContext.h"
#include "VAZAziruz/DSIExt/DSIExtExecutorContext.h"
#include "VAZAziruz/DSIExt/SEThrowHelpers.h"
#include "VAZAziruz/ETree/ETNodeVisitor.h"
#include "VAZAziruz/ETree/Relational/ETRelationalRetriever.h"
#include "VAZAziruz/TemporaryTable/ETTemporaryTable.h"

#include <cstring>

using namespace Tolva;
using namespace Tolva::DSI;
using namespace Tolva::Support;
using namespace Tolva::VAZAziruz;

namespace {

const char* const ET_CACHED_TABLE_UNIT = "ETree/Relational/ETCachedTable";
const tolva_uint64 ET_CACHED_TABLE_BLOCK_HINT = 0x200000;
const tolva_uint32 ET_CACHED_TABLE_SWAP_BLOCK_HINT = 16;
// Must equal the size of the signed 64-bit row number that GetBookmark and GotoBookmark copy.
const tolva_uint16 ET_CACHED_TABLE_BOOKMARK_SIZE = 8;

} // namespace

ETCachedTable::ETCachedTable(DSIExtExecutorContext& in_context, SharedPtr<DSIExtResultSet> in_table, bool in_compress,
                             bool in_isOuterJoinSide)
    : ETTable(in_table, in_isOuterJoinSide), m_context(in_context),
      m_memory(in_context.GetMemoryContext(), 0), m_currentRow(-1), m_countOnlyRowCount(0),
      m_countOnly(false), m_useCache(false), m_sourceExhausted(false), m_compress(in_compress),
      m_bookmarkHandedOut(false), m_bookmarkSizeAsked(false)
{
    // The base is asked by its qualified name: this class's own GetBookmarkSize would answer from
    // m_useCache, which is only being decided here, and would record that a caller had asked.
    m_useCache = 0 == ETTable::GetBookmarkSize();
    if (m_useCache)
    {
        InitializeCache();
    }
}

ETCachedTable::~ETCachedTable()
{
    // The cache was made with raw pointers to m_source and m_cachedColumns, so it goes first.
    // Implicit destruction runs in reverse order of declaration and would take both away before
    // it.
    m_cache.Clear();
    m_source.Clear();
}

// Runs from the constructor and again from an Open that finds no cache, so the column list and map
// are rebuilt from empty.
void ETCachedTable::InitializeCache()
{
    IColumns* columns = GetColumns();
    TOLVA_ASSERT(columns);
    m_neededColumns.clear();
    m_columnMap.clear();
    for (tolva_uint16 i = 0; i < columns->GetColumnCount(); ++i)
    {
        if (ETTable::GetDataNeeded(i) && (m_columnMap.end() == m_columnMap.find(i)))
        {
            // The map leads from a table column to its place in the cache: with only columns 1 and
            // 3 needed it holds 1 to 0 and 3 to 1.
            m_columnMap[i] = static_cast<tolva_uint16>(m_neededColumns.size());
            m_neededColumns.push_back(i);
        }
    }
    m_cachedColumns = new DSIColumnsView(m_neededColumns, *columns);
    if (0 == m_cachedColumns->GetColumnCount())
    {
        // With nothing to store, neither m_source nor m_cache is made: m_cache stays null and
        // DoMove only counts.
        m_countOnly = true;
        return;
    }
    m_countOnly = false;
    // The cache reads through a separate ETTable over the same shared result set, because this
    // node's own moves turn to the cache for their rows.
    m_source = new ETTable(GetSharedTable(), IsOuterJoinExpr());
    DSIExtDataEngineContext* engineContext = m_context.GetDataEngineContext();
    TOLVA_ASSERT(engineContext);
    // The cache reserves its first block before the statement deals its memory.
    const tolva_uint64 blockHint = MemoryManager::GetInstance()->BlockHintWithinLimit(ET_CACHED_TABLE_BLOCK_HINT);
    m_cache = ETRelationalRetriever::CreateTable(*engineContext->GetStatement(), m_memory.GetContext(),
                                                 m_cachedColumns.Get(), m_source.Get(), m_compress,
                                                 m_context.IsCanceled(), blockHint, ET_CACHED_TABLE_SWAP_BLOCK_HINT, 1,
                                                 false);
    for (const auto& entry : m_columnMap)
    {
        m_cache->SetMappedIndex(entry.second, entry.first);
    }
}

void ETCachedTable::AcceptVisitor(ETNodeVisitor* in_visitor)
{
    TOLVA_ASSERT(in_visitor);
    in_visitor->VisitCachedTable(this);
}

tolva_wstring ETCachedTable::GetLogString() const
{
    if (!m_useCache)
    {
        return ETTable::GetLogString();
    }
    tolva_wstring text("Cached ");
    text += ETTable::GetLogString();
    return text;
}

void ETCachedTable::Open(const Context& in_context)
{
    const bool wasOpen = ETTable::IsOpen();
    SetIsOpen(true);
    if (m_useCache && m_cache.IsNull())
    {
        InitializeCache();
    }
    // A table read to its end is served from the cache, or from the row count, so the data store
    // is not opened again.
    if (m_sourceExhausted || wasOpen)
    {
        return;
    }
    ETTable::Open(in_context);
}

bool ETCachedTable::IsOpen()
{
    return ETTable::IsOpen();
}

void ETCachedTable::Close()
{
    m_currentRow = -1;
    SetIsOpen(false);
    // Remembers that the base is closed already, so that dropping the cache below does not close
    // it a second time.
    bool closed = false;
    if (!m_useCache || m_sourceExhausted)
    {
        ETTable::Close();
        closed = true;
    }
    if (!CanReopenAfterClose())
    {
        m_cache.Clear();
        m_source.Clear();
        // The next Open reads the data store again into a new cache: the
        // rows read so far went with the old one.
        if (!closed)
        {
            ETTable::Close();
        }
        // The flag must go back together with the cache: left set, it would make the next Open
        // skip the data store, and the new cache would never be filled.
        m_sourceExhausted = false;
        m_countOnlyRowCount = 0;
    }
    m_memory.Recycle();
}

void ETCachedTable::Reset()
{
    if (!m_useCache)
    {
        ETTable::Reset();
        return;
    }
    SetHasRow(false);
    // This is the whole rewind: the next move computes row 0 and sends the cache to its first row.
    // Cached rows stay, and the source goes on from where it stopped once the moves pass them.
    m_currentRow = -1;
}

void ETCachedTable::DisableCacheSelectivelyInSubtree()
{
    if (!m_useCache)
    {
        return;
    }
    const tolva_uint16 storeBookmarkSize = ETTable::GetBookmarkSize();
    if (0 == storeBookmarkSize)
    {
        return;
    }
    // The store may report a bookmark size now although it reported 0 at construction. Unless the
    // table only counts, the cache can be given up only while no row number is out as a bookmark
    // and, if the size was asked for, only when the store's size is the same 8 that was answered.
    if (m_countOnly ||
        (!m_bookmarkHandedOut && (!m_bookmarkSizeAsked || (ET_CACHED_TABLE_BOOKMARK_SIZE == storeBookmarkSize))))
    {
        m_useCache = false;
    }
}

bool ETCachedTable::IsOffsetSupported()
{
    return m_useCache ? true : ETTable::IsOffsetSupported();
}

bool ETCachedTable::RetrieveData(tolva_uint16 in_column, ETDataRequest& io_request)
{
    if (IsOuterJoinExpr() && !HasRow())
    {
        if (in_column >= GetColumnCount())
        {
            SETHROW_INVALID_ARG(ET_CACHED_TABLE_UNIT);
        }
        io_request.GetSqlData()->SetNull(true);
        return false;
    }
    if (!m_useCache)
    {
        return ETTable::RetrieveData(in_column, io_request);
    }
    std::map<tolva_uint16, tolva_uint16>::const_iterator position = m_columnMap.find(in_column);
    if (m_cache.IsNull() || (m_columnMap.end() == position))
    {
        SETHROW_INVALID_OPR(ET_CACHED_TABLE_UNIT, "RetrieveData");
    }
    return m_cache->RetrieveData(position->second, io_request.GetSqlData(), io_request.GetOffset(),
                                 io_request.GetMaxSize());
}

bool ETCachedTable::DoMove(const ETMoveRequest& in_request)
{
    ++m_currentRow;
    if (!m_useCache)
    {
        return ETTable::DoMove(in_request);
    }
    const tolva_uint64 row = static_cast<tolva_uint64>(m_currentRow);
    if (m_countOnly)
    {
        // Rows counted on an earlier pass are replayed without the store: with 5 counted, rows 0
        // to 4 succeed at once and row 5 asks the store, unless that is exhausted.
        bool hasRow = row < m_countOnlyRowCount;
        if (!hasRow && !m_sourceExhausted)
        {
            hasRow = ETTable::DoMove(ETMoveRequest(DSI_DIR_NEXT, 1));
            if (hasRow)
            {
                ++m_countOnlyRowCount;
            }
            else
            {
                m_sourceExhausted = true;
                m_source.Clear();
            }
        }
        SetHasRow(hasRow);
        return hasRow;
    }
    TOLVA_ASSERT(!m_cache.IsNull());
    // Row numbers start at 0, so a row equal to the cache's size is the first one not held: with
    // 100 rows cached, row 100 pulls the next block.
    if ((row == m_cache->Size()) && !m_sourceExhausted)
    {
        if (!m_cache->CacheBlock())
        {
            m_sourceExhausted = true;
            m_source.Clear();
        }
    }
    const bool hasRow =
        (0 == row) ? m_cache->Move(DSI_DIR_FIRST, 0) : m_cache->Move(DSI_DIR_NEXT, 1);
    SetHasRow(hasRow);
    return hasRow;
}

void ETCachedTable::GetBookmark(tolva_byte* out_bookmark)
{
    m_bookmarkHandedOut = true;
    if (!m_useCache)
    {
        ETTable::GetBookmark(out_bookmark);
        return;
    }
    const tolva_int64 row = m_currentRow;
    std::memcpy(out_bookmark, &row, sizeof(row));
}

tolva_uint16 ETCachedTable::GetBookmarkSize()
{
    m_bookmarkSizeAsked = true;
    return m_useCache ? ET_CACHED_TABLE_BOOKMARK_SIZE : ETTable::GetBookmarkSize();
}

bool ETCachedTable::GotoBookmark(const tolva_byte* in_bookmark)
{
    if (!m_useCache)
    {
        return ETTable::GotoBookmark(in_bookmark);
    }
    if (m_countOnly)
    {
        return true;
    }
    tolva_int64 row = 0;
    std::memcpy(&row, in_bookmark, sizeof(row));
    // The row number has to follow the cache's position, since DoMove counts on from it: after
    // bookmark 7 the next move is for row 8.
    m_currentRow = row;
    const bool hasRow = (row >= 0) && m_cache->Move(DSI_DIR_ABSOLUTE, static_cast<tolva_signed_native>(row));
    SetHasRow(hasRow);
    return hasRow;
}
