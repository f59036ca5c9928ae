// An engine temporary table filled from a relation one block at a time:
// each table column is copied from a mapped column of the relation's current
// row. A long value keeps its prefix in the row; the rest comes from the
// long-data cache table, or from the relation by the row's bookmark.
#pragma once

#include "DSI/TemporaryTable/TemporaryTable.h"
#include "Support/AutoPtr.h"
#include "VAZAziruz/ETree/ETDataRequest.h"

#include <map>
#include <vector>

namespace Tolva {
namespace VAZAziruz {

class ETRelationalExpr;

class ETTemporaryTable : public DSI::TemporaryTable
{
public:
    // Takes the description and the assistant over (also when it fails);
    // the relation is borrowed and may be null.
    ETTemporaryTable(const DSI::IMemoryContext& in_memoryContext, Support::AutoPtr<DSI::TemporaryTableInfo> in_info,
                     ETRelationalExpr* in_relExpr, size_t in_hintBlockSize, size_t in_minimumOwnedBlocks,
                     DSI::ISwapAssistant* in_swapAssistant, bool in_useCompression);
    ~ETTemporaryTable() override;

    // Table column in_column is filled from the relation's in_sourceColumn;
    // mapping a table column twice is a broken invariant.
    void SetMappedIndex(tolva_uint16 in_column, tolva_uint16 in_sourceColumn);
    // Moves the relation on and appends its rows until the block being
    // filled is full (true) or the relation ends (false); the cursor then
    // stands where it stood.
    bool CacheBlock();

protected:
    bool RetrieveDataFromSource(tolva_uint16 in_column, Support::SqlData* io_data, tolva_signed_native in_offset,
                                tolva_signed_native in_maxSize) override;
    void WriteDataToCacheFromSource(tolva_uint16 in_column, tolva_uint16 in_sourceColumn, Support::SqlData* in_sqlData,
                                    tolva_unsigned_native in_offset) override;

private:
    tolva_uint16 SourceColumnOf(tolva_uint16 in_column) const;

    ETRelationalExpr* m_relExpr;
    std::map<tolva_uint16, tolva_uint16> m_columnIndexMap;
    std::vector<ETDataRequest> m_dataRequests;
};

} // namespace VAZAziruz
} // namespace Tolva
