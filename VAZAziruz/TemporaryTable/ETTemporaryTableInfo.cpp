// The description of an engine temporary table filled from a relation.
#include "VAZAziruz/TemporaryTable/ETTemporaryTableInfo.h"

#include "DSI/Client/DSIColumnMetadata.h"
#include "DSI/Client/DSIResultSetColumn.h"
#include "DSI/IColumn.h"
#include "DSI/IColumns.h"
#include "DSI/IConnection.h"
#include "DSI/IStatement.h"
#include "DSI/MemoryManager.h"
#include "Support/PlatformAbstraction/Threading/SingletonWrapperT.h"
#include "Support/TolvaAbort.h"
#include "Support/TypedDataWrapper/SqlData.h"
#include "Support/TypedDataWrapper/SqlDataFactory.h"
#include "Support/TypedDataWrapper/SqlTypeMetadata.h"
#include "Support/TypedDataWrapper/SqlTypeMetadataFactory.h"
#include "VAZAziruz/ETree/ETRelationalExpr.h"
#include "VAZAziruz/TemporaryTable/ETLongDataCacheTable.h"
#include "VAZAziruz/TemporaryTable/ETMSSwapAssistant.h"

#include <sqlext.h>

using namespace Tolva;
using namespace Tolva::DSI;
using namespace Tolva::Support;
using namespace Tolva::VAZAziruz;

namespace {

const size_t ET_LONG_DATA_CACHE_BLOCK_SIZE = 16384;

} // namespace

// The source flag is set even when in_relExpr is null. ETTemporaryTable tests it together with its
// own relation pointer before it writes a bookmark.
ETTemporaryTableInfo::ETTemporaryTableInfo(IStatement& in_statement, const IMemoryContext& in_memoryContext,
                                           bool in_useCompression, IColumns& in_columns,
                                           ETRelationalExpr* in_relExpr, bool in_forceLongDataCache)
    : TemporaryTableInfo(&in_columns)
{
    SetSourceFromRelExpr(true);
    Describe(in_statement.GetParentConnection(), in_memoryContext, in_useCompression, in_columns, in_relExpr, nullptr,
             in_forceLongDataCache);
}

ETTemporaryTableInfo::ETTemporaryTableInfo(IStatement& in_statement, const IMemoryContext& in_memoryContext,
                                           bool in_useCompression, IColumns& in_columns, IResult& in_result)
    : TemporaryTableInfo(&in_columns)
{
    SetSourceFromRelExpr(false);
    Describe(in_statement.GetParentConnection(), in_memoryContext, in_useCompression, in_columns, nullptr, &in_result,
             true);
}

ETTemporaryTableInfo::ETTemporaryTableInfo(const IMemoryContext& in_memoryContext, bool in_useCompression,
                                           IColumns& in_columns, IResult& in_result)
    : TemporaryTableInfo(&in_columns)
{
    SetSourceFromRelExpr(false);
    // Without a connection, Describe falls back to the process-wide type factories and to the
    // cache table constructor that needs no connection.
    Describe(nullptr, in_memoryContext, in_useCompression, in_columns, nullptr, &in_result, true);
}

// Flags each long column and, at the first one, sets up the single bookmark that all long columns
// of a row share. For an integer column followed by two long ones, the flags become {0, 1, 1}, the
// bookmark is made at i = 1 and skipped at i = 2, and its column number is 3. Without long columns
// there is neither bookmark nor cache.
void ETTemporaryTableInfo::Describe(IConnection* in_connection, const IMemoryContext& in_memoryContext,
                                    bool in_useCompression, IColumns& in_columns, ETRelationalExpr* in_relExpr,
                                    IResult* in_result, bool in_forceLongDataCache)
{
    const tolva_uint16 nCols = in_columns.GetColumnCount();
    TOLVA_ASSERT_AS(nCols > 0, "nCols > 0");
    SqlTypeMetadataFactory& typeFactory = (nullptr != in_connection)
                                              ? in_connection->GetSqlTypeMetadataFactory()
                                              : *SingletonWrapperT<SqlTypeMetadataFactory>::GetInstance();
    SqlDataFactory& dataFactory = (nullptr != in_connection) ? in_connection->GetSqlDataFactory()
                                                             : *SingletonWrapperT<SqlDataFactory>::GetInstance();
    std::vector<tolva_uint8> isLongData(nCols, 0);
    bool hasBookmark = false;
    for (tolva_uint16 i = 0; i < nCols; ++i)
    {
        if (!in_columns.GetColumn(i)->GetMetadata()->IsLOBType())
        {
            continue;
        }
        isLongData[i] = 1;
        // With neither relation nor result there is no source to go back to, so the column is
        // flagged as long but gets no bookmark.
        if (hasBookmark || ((nullptr == in_relExpr) && (nullptr == in_result)))
        {
            continue;
        }
        tolva_uint16 bookmarkSize = (nullptr != in_relExpr) ? in_relExpr->GetBookmarkSize() : 0;
        // A relation with 8-byte bookmarks and no forcing is read again directly, with a bookmark
        // size of 8. A size of 0 means it cannot name its rows, so a cache is needed. A result
        // leaves the size at 0 and therefore takes this branch whatever the flag says.
        if ((0 == bookmarkSize) || in_forceLongDataCache)
        {
            AutoPtr<LongDataCacheInfo> cacheInfo(LongDataCacheTable::Prepare(&in_columns));
            // The description is built on the columns that cacheInfo holds, so it has to be made
            // before cacheInfo is detached below.
            AutoPtr<TemporaryTableInfo> cacheTableInfo(new TemporaryTableInfo(cacheInfo->m_columns.Get()));
            AutoPtr<ISwapAssistant> assistant(
                new ETMSSwapAssistant(static_cast<size_t>(MemoryManager::GetInstance()->ChooseBlockCount(4))));
            // The memory manager only reads the context.
            IMemoryContext& memoryContext = const_cast<IMemoryContext&>(in_memoryContext);
            ETLongDataCacheTable* cache = nullptr;
            // A relation source requires a connection, while a result can be cached with or
            // without one.
            if (nullptr != in_relExpr)
            {
                TOLVA_ASSERT(in_connection);
                cache = new ETLongDataCacheTable(*in_connection, memoryContext, cacheInfo.Detach(),
                                                 cacheTableInfo.Detach(), in_relExpr, ET_LONG_DATA_CACHE_BLOCK_SIZE,
                                                 assistant.Detach(), in_useCompression);
            }
            else if (nullptr != in_connection)
            {
                cache = new ETLongDataCacheTable(*in_connection, memoryContext, cacheInfo.Detach(),
                                                 cacheTableInfo.Detach(), in_result, ET_LONG_DATA_CACHE_BLOCK_SIZE,
                                                 assistant.Detach(), in_useCompression);
            }
            else
            {
                cache = new ETLongDataCacheTable(memoryContext, cacheInfo.Detach(), cacheTableInfo.Detach(), in_result,
                                                 ET_LONG_DATA_CACHE_BLOCK_SIZE, assistant.Detach(), in_useCompression);
            }
            SetLongDataCache(cache);
            // From here on bookmarks name places in the cache, not rows of the relation, so the
            // relation's size is replaced. The write hooks of the tables fill the bookmark buffer
            // from the cache whenever one is set, and the buffer has to match.
            bookmarkSize = cache->GetBookmarkSize();
        }
        AutoPtr<SqlTypeMetadata> bookmarkType(typeFactory.CreateNewSqlTypeMetadata(SQL_BINARY));
        // The length is set before the data object is created from this type, because GetBookmark
        // later writes straight into that object's buffer.
        bookmarkType->SetLengthOrIntervalPrecision(bookmarkSize);
        AutoPtr<SqlData> bookmarkCache(dataFactory.CreateNewSqlData(*bookmarkType));
        bookmarkCache->SetLength(bookmarkSize);
        AutoPtr<DSIColumnMetadata> bookmarkColumnMetadata(new DSIColumnMetadata());
        bookmarkColumnMetadata->m_charOrBinarySize = bookmarkSize;
        AutoPtr<IColumn> bookmarkColumn(new DSIResultSetColumn(bookmarkType, bookmarkColumnMetadata));
        // Passing nCols as the number puts the bookmark just after the real columns, numbered 0 to
        // nCols - 1. ETTableInRowlist works out the same position from its column map when it
        // writes the bookmark, so the two must change together.
        SetBookmark(bookmarkSize, nCols, bookmarkCache, bookmarkColumn);
        hasBookmark = true;
    }
    // The flags cover the described columns only; the bookmark column has no entry.
    SetLongData(isLongData);
}
