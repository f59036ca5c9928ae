// An engine table over a row list that caches the rows of a relation block
// by block as its reader first reaches them, in block order, and reads
// cached blocks again freely: a block join reads its operands through it.
// Only the relation's columns that are needed are stored, read by the
// relation's column numbers. A long value keeps its prefix in the row; the
// rest comes from the long-data cache table, or from the relation by the
// row's bookmark.
#pragma once

#include "DSI/Client/DSIResultSetColumns.h"
#include "DSI/TemporaryTable/TableInRowlist.h"
#include "Support/AutoPtr.h"
#include "VAZAziruz/ETree/ETDataRequest.h"

#include <vector>

namespace Tolva {
namespace DSI {
class IMemoryContext;
class IStatement;
} // namespace DSI
namespace VAZAziruz {

class ETRelationalExpr;

namespace ETTableInRowlistDetail {
// The stored columns, made before the table that describes them.
struct StoredColumns
{
    Support::AutoPtr<DSI::DSIResultSetColumns> m_columns;
    std::vector<tolva_uint16> m_columnMap;
};
} // namespace ETTableInRowlistDetail

class ETTableInRowlist : private ETTableInRowlistDetail::StoredColumns, public DSI::TableInRowlist
{
public:
    // The relation is borrowed; its needed columns are stored, in order.
    // With in_forceLongDataCache long values are copied whole into a cache
    // table even when the relation could give them again by bookmark.
    ETTableInRowlist(DSI::IStatement& in_statement, const DSI::IMemoryContext& in_memoryContext, bool in_compress,
                     ETRelationalExpr& in_relExpr, size_t in_hintBlockSize, bool in_forceLongDataCache = false);
    ~ETTableInRowlist() override;

    // Opens the relation (forward only, no row limit).
    void Open();
    // Forgets the cached blocks, closes the cursor and the relation.
    void Close();
    // Forgets the cached blocks and closes the cursor; the relation stays
    // as it is (its owner rewinds it before the next block is cached).
    void Forget();
    // Whether the relation has no rows left: every one is cached.
    bool IsComplete() const { return m_relationEnded; }
    // A cached block, else the next block cached from the relation; -1 when
    // the relation has no rows left for it.
    tolva_int32 MoveToBlock(tolva_uint64 in_block) override;
    // Caches the block from the relation, true when it got rows. Only the
    // next block to cache may be: another is SELogicErrorException.
    bool CacheBlock(tolva_uint64 in_block);
    // A cell of the current row by the relation's column number; a column
    // not stored is an invalid argument.
    bool RetrieveData(tolva_uint16 in_sourceColumn, Support::SqlData* io_data, tolva_signed_native in_offset,
                      tolva_signed_native in_maxSize) override;
    using DSI::TableInRowlist::RetrieveData;

protected:
    bool RetrieveDataFromSource(tolva_uint16 in_column, Support::SqlData* io_data, tolva_signed_native in_offset,
                                tolva_signed_native in_maxSize) override;
    void WriteDataToCacheFromSource(tolva_uint16 in_column, tolva_uint16 in_sourceColumn, Support::SqlData* in_sqlData,
                                    tolva_unsigned_native in_offset) override;

private:
    ETRelationalExpr& m_relExpr;
    // The relation's column to its table column (SE_INVALID_COLUMN_NUMBER: not stored).
    std::vector<tolva_uint16> m_reverseColumnMap;
    std::vector<ETDataRequest> m_dataRequests;
    tolva_uint64 m_cachedBlockCount;
    tolva_uint64 m_appendedRowCount;
    bool m_relationEnded;
};

} // namespace VAZAziruz
} // namespace Tolva
