// The results of the test store: result sets whose cells are made from the
// row number as each row is reached (so a million rows cost nothing to
// hold), or held as given, and row counts.
#pragma once

#include "DSI/Client/DSIResultSetColumns.h"
#include "DSI/Client/DSISimpleResultSet.h"
#include "Support/TypedDataWrapper/SqlData.h"
#include "Support/TypedDataWrapper/TDWTimestamp.h"

namespace Tolva {
namespace DSI {
class IConnection;
} // namespace DSI
} // namespace Tolva

#include <atomic>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace ODBCTest {

using namespace Tolva;
using namespace Tolva::DSI;

// One column of a test result and how its cells are made.
struct StoreColumnKind
{
    enum Kind
    {
        // VARCHAR(255): the name followed by the row number.
        NAMED_TEXT,
        // VARCHAR(255): the same text in every row.
        LITERAL_TEXT,
        // VARCHAR(255): NULL in every row.
        NULL_TEXT,
        // INTEGER: the row number.
        ROW_INTEGER,
        // DOUBLE: the row number plus a half.
        ROW_DOUBLE,
        // TIMESTAMP(6): a day, hour and minute of the row number; in odd
        // rows a fraction of nine digits.
        ROW_TIMESTAMP,
        // VARCHAR(20): twenty letters that change with the row.
        TEXT20,
        // VARCHAR(255): the cells held in the result's rows.
        STORED_TEXT,
        // VARCHAR(255): the literal, whose pieces say only that more remains.
        VAGUE_TEXT,
        // INTEGER: the row number, NULL in every third row.
        SPARSE_INTEGER,
        // INTEGER whose cells come with a length no data source may give.
        BAD_LENGTH_INTEGER,
        // INTEGER: the milliseconds left of the calling function's deadline
        // when the row was reached, -1 without one.
        DEADLINE_MS,
        // WVARCHAR(32) in UTF-16: WIDE_TEXT_UTF8's text, in pieces of whole
        // code units that say only that more remains, as the engine gives
        // its wide text.
        WIDE_TEXT
    };

    std::string m_name;
    Kind m_kind;
    std::string m_literal;
};

// The text of a WIDE_TEXT cell, in UTF-8: three times characters of one,
// two, three and four bytes (a surrogate pair in UTF-16) and one more.
extern const char* const WIDE_TEXT_UTF8;

class StoreResultSet : public DSISimpleResultSet
{
public:
    StoreResultSet(IConnection& in_connection, const std::vector<StoreColumnKind>& in_columns,
                   tolva_unsigned_native in_rowCount);
    // From now on the result offers bulk fetch for every column; a column's
    // cells reach its processor in segments of at most three rows.
    void OfferBulkFetch() { m_offersBulk = true; }
    bool IsBulkFetchSupported(std::set<unsigned int>&) override { return m_offersBulk; }
    // From now on the result offers no direct cell readers.
    void RefuseDirectCells() { m_offersDirect = false; }
    // From now on the first column's cell of a row, read from its start,
    // waits until a byte can be read from the FIFO (a minute at most).
    void GateFirstColumn(const std::string& in_path) { m_cellGate = in_path; }
    // Every kind but the integer of a bad length.
    DirectCellReader GetDirectCellReader(tolva_uint16 in_column, const SqlTypeMetadata& in_type) override;
    // The cells read through direct readers while s_countDirectReads is on
    // (a test turns it on; counting costs an atomic step per cell).
    static std::atomic<bool> s_countDirectReads;
    static std::atomic<unsigned long> s_directReads;
    // The stored cells, one row at a time; a null cell is marked by in_null.
    void AddStoredRow(const std::vector<std::string>& in_cells, const std::vector<bool>& in_null);

    using DSISimpleResultSet::RetrieveData;
    tolva_int64 RetrieveData(tolva_uint16 in_column, SqlData& io_data, tolva_uint64 in_offset,
                             tolva_signed_native in_maxSize) override;
    IColumns* GetSelectColumns() override { return &m_columns; }
    bool HasRowCount() override { return true; }
    using DSISimpleResultSet::GetRowCount;
    tolva_unsigned_native GetRowCount() override { return m_rowCount; }

protected:
    void DoCloseCursor() override {}
    bool MoveToNextRow() override;
    tolva_unsigned_native DoBulkFetch(tolva_unsigned_native in_rowsetSize,
                                      const std::vector<IBulkProcessor*>& in_bulkProcessors) override;

private:
    static bool ReadDirectCell(void* in_result, tolva_uint16 in_column, DirectCell& out_cell);
    // The ROW_TIMESTAMP cell of a row.
    static TDWTimestamp RowTimestamp(tolva_unsigned_native in_row);
    // The TEXT20 cell of a row.
    static const char* Text20(tolva_unsigned_native in_row);
    tolva_int64 OutputText(const char* in_text, size_t in_length, SqlData& io_data, tolva_uint64 in_offset,
                           tolva_signed_native in_maxSize);

    IConnection& m_connection;
    bool m_offersBulk;
    bool m_offersDirect = true;
    DSIResultSetColumns m_columns;
    std::vector<StoreColumnKind> m_kinds;
    tolva_unsigned_native m_rowCount;
    tolva_unsigned_native m_row;
    // Only a result with a DEADLINE_MS column looks at the deadline.
    bool m_hasDeadlineColumn = false;
    tolva_int32 m_rowDeadlineMs = -1;
    std::vector<std::vector<std::string>> m_cells;
    std::vector<std::vector<bool>> m_nullCells;
    std::string m_scratch;
    std::string m_cellGate;
    // By bound column, the cells of the last bulk rowset.
    std::vector<std::vector<std::unique_ptr<SqlData>>> m_bulkCells;
};

} // namespace ODBCTest
