// The long-data cache table of an engine temporary table: it reads the
// whole long value of a cell piece by piece from the current row of the
// relation, or of the DSI result, the table is filled from.
#pragma once

#include "DSI/TemporaryTable/LongDataCacheTable.h"

namespace Tolva {
namespace DSI {
class IResult;
} // namespace DSI

namespace VAZAziruz {

class ETRelationalExpr;

class ETLongDataCacheTable : public DSI::LongDataCacheTable
{
public:
    // Takes the descriptions and the assistant over (also when it fails);
    // the relation is borrowed.
    ETLongDataCacheTable(DSI::IConnection& in_connection, DSI::IMemoryContext& in_memoryContext,
                         DSI::LongDataCacheInfo* in_cacheInfo, DSI::TemporaryTableInfo* in_tableInfo,
                         ETRelationalExpr* in_source, size_t in_hintBlockSize, DSI::ISwapAssistant* in_swapAssistant,
                         bool in_useCompression);
    // The same over a DSI result (borrowed), with the connection's type
    // services or the process-wide ones.
    ETLongDataCacheTable(DSI::IConnection& in_connection, DSI::IMemoryContext& in_memoryContext,
                         DSI::LongDataCacheInfo* in_cacheInfo, DSI::TemporaryTableInfo* in_tableInfo,
                         DSI::IResult* in_source, size_t in_hintBlockSize, DSI::ISwapAssistant* in_swapAssistant,
                         bool in_useCompression);
    ETLongDataCacheTable(DSI::IMemoryContext& in_memoryContext, DSI::LongDataCacheInfo* in_cacheInfo,
                         DSI::TemporaryTableInfo* in_tableInfo, DSI::IResult* in_source, size_t in_hintBlockSize,
                         DSI::ISwapAssistant* in_swapAssistant, bool in_useCompression);

protected:
    bool RetrieveSourceDataToCache(tolva_uint16 in_sourceColumn, Support::SqlData* io_sqlData,
                                   tolva_signed_native in_offset, tolva_signed_native in_maxSize) override;

private:
    ETRelationalExpr* m_relExpr;
    DSI::IResult* m_result;
};

} // namespace VAZAziruz
} // namespace Tolva
