// The cached bookmark source.
#include "VAZAziruz/ETree/ETCachedBookmarkSource.h"

#include "DSI/Client/DSIColumnMetadata.h"
#include "DSI/Client/DSIResultSetColumn.h"
#include "DSI/Client/DSIResultSetColumns.h"
#include "DSI/MemoryManager.h"
#include "DSI/TemporaryTable/RowBlock.h"
#include "DSI/TemporaryTable/SwapManager.h"
#include "Support/PlatformAbstraction/Threading/SingletonWrapperT.h"
#include "Support/TolvaAbort.h"
#include "Support/TypedDataWrapper/SqlTypeMetadata.h"
#include "Support/TypedDataWrapper/SqlTypeMetadataFactory.h"
#include "VAZAziruz/DSIExt/DSIExtExecutorContext.h"
#include "VAZAziruz/DSIExt/IBookmarkComparator.h"
#include "VAZAziruz/DSIExt/SEThrowHelpers.h"
#include "VAZAziruz/ETree/ETNodeVisitor.h"
#include "VAZAziruz/TemporaryTable/ETMSSwapAssistant.h"

#include <sqlext.h>

using namespace Tolva;
using namespace Tolva::DSI;
using namespace Tolva::Support;
using namespace Tolva::VAZAziruz;

namespace {

const char* const ET_CACHED_BOOKMARK_UNIT = "ETree/ETCachedBookmarkSource";
const size_t ET_BOOKMARK_CACHE_BLOCK_SIZE = 65536;
const tolva_uint32 ET_BOOKMARK_CACHE_LOB_CAP = 256;
const size_t ET_BOOKMARK_CACHE_MIN_BLOCKS = 3;
const tolva_uint64 ET_BOOKMARK_CACHE_BLOCK_HINT = 256;

// Runs while the base class is being initialized, before m_source exists, so the null check has to
// be here: the constructor body would come too late. The comparator is the source's own, borrowed
// by address.
const IBookmarkComparator* SourceComparator(const AutoPtr<ETBookmarkSource>& in_source)
{
    if (in_source.IsNull())
    {
        SETHROW_INVALID_ARG(ET_CACHED_BOOKMARK_UNIT);
    }
    return &in_source->GetBookmarkComparator();
}

// One binary column as wide as a bookmark.
AutoPtr<DSIResultSetColumns> BookmarkColumns(tolva_uint16 in_size)
{
    AutoPtr<SqlTypeMetadata> type(
        SingletonWrapperT<SqlTypeMetadataFactory>::GetInstance()->CreateNewSqlTypeMetadata(SQL_BINARY));
    type->SetLengthOrIntervalPrecision(in_size);
    AutoPtr<DSIColumnMetadata> description(new DSIColumnMetadata());
    description->m_charOrBinarySize = in_size;
    AutoPtr<DSIResultSetColumns> columns(new DSIResultSetColumns(true));
    columns->AddColumn(AutoPtr<IColumn>(new DSIResultSetColumn(type, description)));
    return columns;
}

} // namespace

ETCachedBookmarkSource::ETCachedBookmarkSource(const DSIExtExecutorContext& in_context,
                                               AutoPtr<ETBookmarkSource> in_source, bool in_compress)
    : ETBookmarkSource(SourceComparator(in_source)),
      m_context(in_context),
      m_source(in_source),
      m_block(nullptr),
      m_row(-1),
      m_atStart(true),
      m_bookmarkSize(GetBookmarkComparator().GetBookmarkSize())
{
    // The size was read through the base class, which is already set up at that point. A width of
    // zero is refused because it is the width of the cache's only column.
    if (0 == m_bookmarkSize)
    {
        SETHROW_INVALID_ARG(ET_CACHED_BOOKMARK_UNIT);
    }
    m_columns = BookmarkColumns(m_bookmarkSize);
    // The hint of 256 blocks of 65536 bytes amounts to 16777216 bytes; the count the memory
    // manager chooses is handed to the swap assistant.
    const size_t maxBlocks =
        static_cast<size_t>(MemoryManager::GetInstance()->ChooseBlockCount(ET_BOOKMARK_CACHE_BLOCK_HINT));
    m_swapManager = new SwapManager(const_cast<IMemoryContext&>(m_context.GetMemoryContext()),
                                    ET_BOOKMARK_CACHE_BLOCK_SIZE, m_columns.Get(), nullptr, ET_BOOKMARK_CACHE_LOB_CAP,
                                    ET_BOOKMARK_CACHE_MIN_BLOCKS, new ETMSSwapAssistant(maxBlocks), in_compress);
}

ETCachedBookmarkSource::~ETCachedBookmarkSource()
{
    // The block belongs to the swap manager, so the pointer is dropped first. The swap manager was
    // given a raw pointer to m_columns and therefore has to go before the columns do.
    m_block = nullptr;
    m_swapManager.Clear();
}

void ETCachedBookmarkSource::AcceptVisitor(ETNodeVisitor* in_visitor)
{
    TOLVA_ASSERT(in_visitor);
    in_visitor->VisitCachedBookmarkSource(this);
}

ETNode* ETCachedBookmarkSource::GetChild(size_t in_index)
{
    if (0 != in_index)
    {
        SETHROW_INVALID_ARG(ET_CACHED_BOOKMARK_UNIT);
    }
    return m_source.Get();
}

tolva_uint64 ETCachedBookmarkSource::GetCachedCount() const
{
    return m_swapManager->GetRowCount();
}

bool ETCachedBookmarkSource::HasSwapped() const
{
    return nullptr != m_swapManager->GetSwapDevice();
}

void ETCachedBookmarkSource::FinishReading()
{
    // A null m_block means that no block is held, which makes repeated calls harmless.
    if (nullptr != m_block)
    {
        m_swapManager->MarkFinishRetrieving(m_block);
        m_block = nullptr;
    }
}

void ETCachedBookmarkSource::Cache()
{
    // The block being read is given back before Reset empties the rows it belongs to.
    FinishReading();
    m_swapManager->Reset();
    while (m_source->MoveNext())
    {
        const tolva_byte* bookmark = m_source->GetBookmark();
        // A source that reports a row must also supply its bookmark; a null one stops the fill
        // with an exception instead of being stored as a row.
        if (nullptr == bookmark)
        {
            SETHROW_INVALID_OPR(ET_CACHED_BOOKMARK_UNIT, "Cache");
        }
        m_swapManager->AppendRow()->WriteData(0, bookmark, m_bookmarkSize);
    }
    // Appending is closed only after the last row, and before MoveNext reads any of them.
    m_swapManager->MarkFinishAppending();
}

void ETCachedBookmarkSource::Open()
{
    // The whole source is drained here, so its full cost falls on Open and MoveNext reads only the
    // cache.
    m_source->Open();
    Cache();
    m_atStart = true;
    m_row = -1;
    m_bookmark = nullptr;
}

bool ETCachedBookmarkSource::MoveNext()
{
    // With three cached rows, successive calls put m_row at 0, 1 and 2; the fourth computes 3,
    // returns false and parks m_row at 3. A further call computes 4 and parks at 3 again, so the
    // position never runs past the row count.
    const tolva_int64 next = m_atStart ? 0 : (m_row + 1);
    m_atStart = false;
    if (static_cast<tolva_uint64>(next) >= m_swapManager->GetRowCount())
    {
        m_row = static_cast<tolva_int64>(m_swapManager->GetRowCount());
        m_bookmark = nullptr;
        return false;
    }
    m_row = next;
    // m_block is null before the first read and is dereferenced just below, so this call has to
    // leave it at the block that holds m_row.
    m_swapManager->MoveToRow(m_block, static_cast<tolva_uint64>(m_row), true);
    tolva_uint32 length = 0;
    // The bookmark is a pointer obtained from the held block, not a copy made here, which is why
    // the methods that release the block also set m_bookmark to null.
    m_bookmark = m_block->GetCellData(static_cast<tolva_uint64>(m_row), 0, length);
    TOLVA_ASSERT_AS((nullptr != m_bookmark) && (length == m_bookmarkSize), "cached bookmark");
    return true;
}

bool ETCachedBookmarkSource::ResetStream()
{
    FinishReading();
    const bool changed = m_source->ResetStream();
    // Only a source that reports a change is read again. Otherwise the cached rows stay and just
    // the position goes back to the start, so the next MoveNext delivers row 0.
    if (changed)
    {
        Cache();
    }
    m_atStart = true;
    m_row = -1;
    m_bookmark = nullptr;
    return changed;
}

void ETCachedBookmarkSource::Close()
{
    m_source->Close();
    // As in Cache, the block is released before the rows are dropped. The position returns to the
    // state Open sets.
    FinishReading();
    m_swapManager->Reset();
    m_bookmark = nullptr;
    m_atStart = true;
    m_row = -1;
}
