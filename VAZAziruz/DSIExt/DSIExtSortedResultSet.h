// Another DSI result in a requested order: at construction the whole source
// is read into a sorted temporary table and sorted by the external merge
// sort (spilling like every sort of the engine), and every read is answered
// from the sorted rows. The data engine puts catalog results into ODBC's
// order with it.
//
// Keys compare as the engine's sorts compare them: text by its collation,
// numbers by value (NaN after every number). NULLs sort by the null
// collation (ODBC's SQL_NULL_COLLATION: high, low, start, end). Rows with
// equal keys keep the source's order.
#pragma once

#include "DSI/IResult.h"
#include "Support/AutoPtr.h"
#include "Support/AutoVector.h"
#include "VAZAziruz/DSIExt/SESortSpec.h"

#include <vector>

namespace Tolva {
namespace DSI {
class DSIResultSetColumns;
class IColumn;
class IMemoryContext;
class IStatement;
} // namespace DSI

namespace VAZAziruz {

class DSIExtCustomBehaviorProvider;
class ETSortedTemporaryTable;

class DSIExtSortedResultSet : public DSI::IResult
{
public:
    // Takes the source over and sorts it at once; a null source throws
    // SEInvalidArgumentException. The provider (may be null), the null
    // collation and the compression flag belong to the sort.
    DSIExtSortedResultSet(const DSI::IMemoryContext& in_memoryContext, Support::AutoPtr<DSI::IResult> in_source,
                          const std::vector<SESortSpec>& in_sortSpecs, DSIExtCustomBehaviorProvider* in_provider,
                          unsigned int in_nullCollation, bool in_shouldCompress);
    // The statement's connection makes the value holders.
    DSIExtSortedResultSet(DSI::IStatement& in_statement, const DSI::IMemoryContext& in_memoryContext,
                          Support::AutoPtr<DSI::IResult> in_source, const std::vector<SESortSpec>& in_sortSpecs,
                          DSIExtCustomBehaviorProvider* in_provider, unsigned int in_nullCollation,
                          bool in_shouldCompress);
    ~DSIExtSortedResultSet() override;

    // "FuncNotSupported".
    tolva_unsigned_native BulkFetch(tolva_unsigned_native in_rowsetSize,
                                    const std::vector<DSI::IBulkProcessor*>& in_bulkProcessors) override;
    // Back to before the first row.
    void CloseCursor() override;
    void SetDataNeeded(tolva_uint16 in_column, bool in_dataNeeded) override;
    bool GetDataNeeded(tolva_uint16 in_column) override;
    using DSI::IResult::RetrieveData;
    bool RetrieveData(tolva_uint16 in_column, Support::SqlData* io_data, tolva_signed_native in_offset,
                      tolva_signed_native in_maxSize) override;
    DSI::ICellmark* MarkCell(tolva_uint16 in_column) override;
    DSI::ResultType GetResultType() override;
    bool HasRowCount() override;
    using DSI::IResult::GetRowCount;
    tolva_unsigned_native GetRowCount() override;
    // The source's, in its order, also after its cursor was closed.
    DSI::IColumns* GetSelectColumns() override;
    bool IsBulkFetchSupported(std::set<unsigned int>& io_columns) override;
    // DSI_FORWARD_ONLY only ("CursorTypeNotSupported").
    void SetCursorType(DSI::DSICursorType in_cursorType) override;
    void SetFetchRowsetSize(tolva_unsigned_native in_rowsetSize) override;
    // The first move lands on the first row whatever it asks; later ones go
    // DSI_DIR_NEXT or back to DSI_DIR_FIRST ("ResultSetTraverseDirNotSupported"
    // otherwise).
    bool Move(DSI::DSIDirection in_direction, tolva_signed_native in_offset) override;

private:

    DSIExtSortedResultSet(DSI::IStatement* in_statement, const DSI::IMemoryContext& in_memoryContext,
                          Support::AutoPtr<DSI::IResult> in_source, const std::vector<SESortSpec>& in_sortSpecs,
                          DSIExtCustomBehaviorProvider* in_provider, unsigned int in_nullCollation,
                          bool in_shouldCompress);
    DSIExtSortedResultSet(const DSIExtSortedResultSet&) = delete;
    DSIExtSortedResultSet& operator=(const DSIExtSortedResultSet&) = delete;

    void InitializeData(const std::vector<SESortSpec>& in_sortSpecs, unsigned int in_nullCollation);

    DSI::IStatement* m_statement;
    const DSI::IMemoryContext& m_memoryContext;
    DSIExtCustomBehaviorProvider* m_provider;
    bool m_shouldCompress;
    Support::AutoPtr<DSI::IResult> m_source;
    // The source's columns and a sequence number, the last sort key;
    // character and binary columns are held as long data, so that no value
    // is too long for its row, whatever size its column declares.
    Support::AutoPtr<DSI::IColumn> m_sequenceColumn;
    Support::AutoVector<DSI::IColumn> m_longColumns;
    Support::AutoPtr<DSI::DSIResultSetColumns> m_tableColumns;
    Support::AutoPtr<ETSortedTemporaryTable> m_table;
    tolva_uint64 m_rowCount;
    std::vector<tolva_byte> m_dataNeeded;
    // Index into the sorted order; -1 before the first row.
    tolva_int64 m_position;
    bool m_moved;
};

} // namespace VAZAziruz
} // namespace Tolva
