// The long-data cache table of an engine temporary table.
#include "VAZAziruz/TemporaryTable/ETLongDataCacheTable.h"

#include "DSI/IResult.h"
#include "Support/TolvaAbort.h"
#include "VAZAziruz/ETree/ETDataRequest.h"
#include "VAZAziruz/ETree/ETRelationalExpr.h"

using namespace Tolva;
using namespace Tolva::DSI;
using namespace Tolva::Support;
using namespace Tolva::VAZAziruz;

// Leaves m_result null, which is how RetrieveSourceDataToCache knows to read from the relation.
// Each constructor sets exactly one of the two sources, and neither pointer is changed later in
// this class.
ETLongDataCacheTable::ETLongDataCacheTable(IConnection& in_connection, IMemoryContext& in_memoryContext,
                                           LongDataCacheInfo* in_cacheInfo, TemporaryTableInfo* in_tableInfo,
                                           ETRelationalExpr* in_source, size_t in_hintBlockSize,
                                           ISwapAssistant* in_swapAssistant, bool in_useCompression)
    : LongDataCacheTable(in_memoryContext, in_connection, in_cacheInfo, in_tableInfo, in_hintBlockSize,
                         in_swapAssistant, in_useCompression),
      m_relExpr(in_source),
      m_result(nullptr)
{
    TOLVA_ASSERT(m_relExpr);
}

// Leaves m_relExpr null, so all reads go to the DSI result. The result isn't deleted by this class
// and has to outlive every read made through the table.
ETLongDataCacheTable::ETLongDataCacheTable(IConnection& in_connection, IMemoryContext& in_memoryContext,
                                           LongDataCacheInfo* in_cacheInfo, TemporaryTableInfo* in_tableInfo,
                                           IResult* in_source, size_t in_hintBlockSize,
                                           ISwapAssistant* in_swapAssistant, bool in_useCompression)
    : LongDataCacheTable(in_memoryContext, in_connection, in_cacheInfo, in_tableInfo, in_hintBlockSize,
                         in_swapAssistant, in_useCompression),
      m_relExpr(nullptr),
      m_result(in_source)
{
    TOLVA_ASSERT(m_result);
}

// Differs from the constructor above only in the base class constructor it picks, the one without
// a connection; reading works the same way.
ETLongDataCacheTable::ETLongDataCacheTable(IMemoryContext& in_memoryContext, LongDataCacheInfo* in_cacheInfo,
                                           TemporaryTableInfo* in_tableInfo, IResult* in_source,
                                           size_t in_hintBlockSize, ISwapAssistant* in_swapAssistant,
                                           bool in_useCompression)
    : LongDataCacheTable(in_memoryContext, in_cacheInfo, in_tableInfo, in_hintBlockSize, in_swapAssistant,
                         in_useCompression),
      m_relExpr(nullptr),
      m_result(in_source)
{
    TOLVA_ASSERT(m_result);
}

// Fetches one piece of a long cell, given by offset and maximum size, and passes the source's
// return value on unchanged. No position is kept here: the source must still stand on the row
// being cached, and the caller advances the offset from piece to piece.
bool ETLongDataCacheTable::RetrieveSourceDataToCache(tolva_uint16 in_sourceColumn, SqlData* io_sqlData,
                                                     tolva_signed_native in_offset, tolva_signed_native in_maxSize)
{
    TOLVA_ASSERT_AS(io_sqlData, "io_data");
    // A non-null m_result decides alone; m_relExpr is null in that case and must not be touched.
    if (nullptr != m_result)
    {
        return m_result->RetrieveData(in_sourceColumn, io_sqlData, in_offset, in_maxSize);
    }
    // The relation takes its arguments bundled in a request. It lives on the stack, so it is valid
    // for this one call only.
    ETDataRequest request(io_sqlData, in_offset, in_maxSize);
    return m_relExpr->RetrieveData(in_sourceColumn, request);
}
