// The results of the test store.
#include "odbc_test_result.h"

#include "DSI/Client/DSIColumnMetadata.h"
#include "DSI/CancelScope.h"
#include "DSI/Client/DSIResultSetColumn.h"
#include "DSI/DataLengthColumnSegment.h"
#include "DSI/FixedRowSizeColumnSegment.h"
#include "DSI/DSITypeUtilities.h"
#include "DSI/IBulkProcessor.h"
#include "DSI/IConnection.h"
#include "Support/TypedDataWrapper/SqlDataFactory.h"
#include "Support/TypedDataWrapper/CvtLength.h"
#include "Support/TypedDataWrapper/SqlData.h"
#include "Support/TypedDataWrapper/SqlTypeMetadataFactory.h"

#include <algorithm>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>
#include <memory>
#include <sqlext.h>

namespace ODBCTest {

// Makes the cells of a test result set, computed from the row number or taken from stored rows.
// The constructor turns the column kinds into column metadata, MoveToNextRow advances a row
// counter that starts before the first row, and the readers give the cells of the row it stands
// at. RetrieveData copies a cell into an SqlData, ReadDirectCell points at it or copies a fixed
// value, and DoBulkFetch moves the rows itself and pushes whole columns built with RetrieveData.
// The two switches over the kinds have to agree on the value of a cell, and both build named text
// in the shared m_scratch.
const char* const WIDE_TEXT_UTF8 = "Ab\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80z"
                                   "Ab\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80z"
                                   "Ab\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80z";

// m_row starts at 0, which is before the first row, so a cell may be read only after MoveToNextRow
// has returned true. in_rowCount holds for computed rows; AddStoredRow replaces it.
StoreResultSet::StoreResultSet(IConnection& in_connection, const std::vector<StoreColumnKind>& in_columns,
                               tolva_unsigned_native in_rowCount)
    : m_connection(in_connection), m_offersBulk(false), m_columns(true), m_kinds(in_columns), m_rowCount(in_rowCount), m_row(0)
{
    SqlTypeMetadataFactory& factory = in_connection.GetSqlTypeMetadataFactory();
    for (const StoreColumnKind& kind : in_columns)
    {
        // These defaults serve the text kinds that the switch does not name: a VARCHAR of 255.
        tolva_int16 type = SQL_VARCHAR;
        tolva_uint32 size = 255;
        switch (kind.m_kind)
        {
        case StoreColumnKind::ROW_INTEGER:
        case StoreColumnKind::SPARSE_INTEGER:
        case StoreColumnKind::BAD_LENGTH_INTEGER:
        case StoreColumnKind::DEADLINE_MS:
            // The integer kinds share this branch, so the flag is or-ed: an integer column after
            // the DEADLINE_MS one must not clear it.
            m_hasDeadlineColumn = m_hasDeadlineColumn || (StoreColumnKind::DEADLINE_MS == kind.m_kind);
            type = SQL_INTEGER;
            size = 10;
            break;
        case StoreColumnKind::ROW_DOUBLE: type = SQL_DOUBLE; size = 15; break;
        case StoreColumnKind::ROW_TIMESTAMP: type = SQL_TYPE_TIMESTAMP; size = 26; break;
        case StoreColumnKind::TEXT20: size = 20; break;
        case StoreColumnKind::WIDE_TEXT: type = SQL_WVARCHAR; size = 32; break;
        default: break;
        }
        AutoPtr<SqlTypeMetadata> metadata(factory.CreateNewSqlTypeMetadata(type));
        if (SQL_WVARCHAR == type)
        {
            // A UTF-16 code unit takes two bytes, so the 32 units of a wide column make an octet
            // length of 64.
            metadata->SetEncoding(ENC_UTF16_LE);
            metadata->SetOctetLength(static_cast<tolva_signed_native>(2 * size));
        }
        // Only character types take their length from size. For the numeric and timestamp kinds
        // the metadata keep what the factory set, and size goes to m_charOrBinarySize alone.
        if ((SQL_VARCHAR == type) || (SQL_WVARCHAR == type))
        {
            metadata->SetLengthOrIntervalPrecision(size);
        }
        AutoPtr<DSIColumnMetadata> column(new DSIColumnMetadata());
        column->m_name = tolva_wstring(kind.m_name);
        column->m_label = column->m_name;
        column->m_tableName = tolva_wstring("t");
        column->m_nullable = DSI_NULLABLE;
        column->m_unnamed = false;
        column->m_charOrBinarySize = size;
        m_columns.AddColumn(AutoPtr<IColumn>(new DSIResultSetColumn(metadata, column)));
    }
}

// Both vectors need an entry for every column, since the readers index them by column without a
// check. The null mark is looked at first, so the text given for a null cell is ignored.
void StoreResultSet::AddStoredRow(const std::vector<std::string>& in_cells, const std::vector<bool>& in_null)
{
    m_cells.push_back(in_cells);
    m_nullCells.push_back(in_null);
    m_rowCount = m_cells.size();
}

// At the end m_row stays on the last row, so further calls keep returning false. With two rows it
// goes 0, 1, 2 and the third call fails; the row number seen by the cells therefore counts from 1.
bool StoreResultSet::MoveToNextRow()
{
    if (m_row >= m_rowCount)
    {
        return false;
    }
    ++m_row;
    if (m_hasDeadlineColumn)
    {
        // Taken once as the row is reached, so repeated reads of the cell give the same number.
        // The minimum keeps a long remaining time from wrapping in the cast to 32 bits.
        const tolva_int64 remaining = CancelScope::RemainingMs();
        m_rowDeadlineMs = static_cast<tolva_int32>(std::min<tolva_int64>(remaining, TOLVA_INT32_MAX));
    }
    return true;
}

// Works in two passes: it first moves through the rows and has RetrieveData fill one SqlData per
// bound column and row, then hands each processor its column in segments. It returns the rows
// reached, fewer than in_rowsetSize at the end of the result; when that is 0, no processor is
// called.
tolva_unsigned_native StoreResultSet::DoBulkFetch(tolva_unsigned_native in_rowsetSize,
                                                 const std::vector<IBulkProcessor*>& in_bulkProcessors)
{
    static const tolva_unsigned_native SEGMENT_ROWS = 3;
    // The cells of a rowset are kept from one call to the next: a result
    // that offers bulk fetch hands over values it already holds.
    std::vector<std::vector<std::unique_ptr<SqlData>>>& cells = m_bulkCells;
    // Indexed by the result's column number, not by the processor's place in the list; a column
    // that was never bound keeps an empty vector.
    cells.resize(m_kinds.size());
    tolva_unsigned_native rows = 0;
    while ((rows < in_rowsetSize) && MoveToNextRow())
    {
        for (size_t p = 0; p < in_bulkProcessors.size(); ++p)
        {
            const tolva_uint16 column = in_bulkProcessors[p]->GetColumnIndex();
            // A cell is created only the first time a column gets to this place in a rowset; later
            // rowsets overwrite it. As rows climbs from 0 in steps of one, adding a single cell is
            // enough.
            if (cells[column].size() <= rows)
            {
                SqlTypeMetadata& metadata = *m_columns.GetColumn(column)->GetMetadata();
                cells[column].emplace_back(m_connection.GetSqlDataFactory().CreateNewSqlData(metadata).Detach());
            }
            // The returned length is not kept, so the second pass asks the cell itself for its
            // length and for NULL.
            RetrieveData(column, *cells[column][rows], 0, RETRIEVE_ALL_DATA);
        }
        ++rows;
    }
    // Fixed-size values go in one array at their size's stride (the
    // fixed-row-size layout), the others as a pointer and a length per row.
    for (size_t p = 0; p < in_bulkProcessors.size(); ++p)
    {
        const std::vector<std::unique_ptr<SqlData>>& column = cells[in_bulkProcessors[p]->GetColumnIndex()];
        std::vector<DataLengthColumn> entries;
        std::vector<tolva_signed_native> lengths;
        // The fixed layout needs at least one row, no character or binary cell, and cells all as
        // long as the first. Starting from the row count also keeps column[0] from being read when
        // the rowset is empty.
        bool fixed = 0 != rows;
        for (tolva_unsigned_native r = 0; r < rows; ++r)
        {
            const std::unique_ptr<SqlData>& cell = column[r];
            const tolva_signed_native length =
                cell->IsNull() ? CvtLength::ISNULL : static_cast<tolva_signed_native>(cell->GetLength());
            entries.push_back(DataLengthColumn(cell->GetBuffer(), length));
            lengths.push_back(length);
            fixed = fixed && !cell->GetMetadata()->IsCharacterOrBinaryType() &&
                    (cell->GetLength() == column[0]->GetLength());
        }
        const size_t size = fixed ? column[0]->GetLength() : 0;
        std::vector<tolva_byte> values(size * rows);
        // A NULL keeps its slot so that row r stays at r * size, with four-byte integers row 5 at
        // byte 20; its entry in lengths is what marks it as NULL.
        for (tolva_unsigned_native r = 0; fixed && (r < rows); ++r)
        {
            std::memcpy(values.data() + r * size, column[r]->GetBuffer(), size);
        }
        for (tolva_unsigned_native first = 0; first < rows; first += SEGMENT_ROWS)
        {
            // Seven rows go out as segments of 3, 3 and 1.
            const tolva_unsigned_native count = std::min(SEGMENT_ROWS, rows - first);
            if (fixed)
            {
                // The segment points into values and lengths, which are gone after this
                // processor's turn, so Process has to finish with them before it returns.
                const FixedRowSizeColumnSegment segment(values.data() + first * size, size, lengths.data() + first,
                                                        sizeof(tolva_signed_native), count);
                in_bulkProcessors[p]->Process(segment);
            }
            else
            {
                const DataLengthColumnSegment segment(entries.data() + first, count);
                in_bulkProcessors[p]->Process(segment);
            }
        }
    }
    return rows;
}

// The kinds left out have no case in ReadDirectCell and would fall into its default, which reads
// stored rows that a computed result does not have. The reader keeps a plain pointer to this
// result and must not be used once the result is gone.
DirectCellReader StoreResultSet::GetDirectCellReader(tolva_uint16 in_column, const SqlTypeMetadata&)
{
    DirectCellReader reader;
    if (m_offersDirect && (in_column < m_kinds.size()) &&
        (StoreColumnKind::BAD_LENGTH_INTEGER != m_kinds[in_column].m_kind) &&
        (StoreColumnKind::WIDE_TEXT != m_kinds[in_column].m_kind))
    {
        reader.m_read = &StoreResultSet::ReadDirectCell;
        reader.m_source = this;
        // As RetrieveData, which answers with the length left.
        reader.m_tellsRemainingLength = StoreColumnKind::VAGUE_TEXT != m_kinds[in_column].m_kind;
    }
    return reader;
}

std::atomic<bool> StoreResultSet::s_countDirectReads(false);
std::atomic<unsigned long> StoreResultSet::s_directReads(0);

// Returns false for NULL; otherwise the value is in m_fixed, or m_bytes and m_length point at text
// that is not copied. Named text lies in m_scratch, which the next named cell overwrites, so the
// caller has to use the bytes before reading on.
bool StoreResultSet::ReadDirectCell(void* in_result, tolva_uint16 in_column, DirectCell& out_cell)
{
    // Counted before the kind is looked at, so NULL cells count too.
    if (s_countDirectReads.load(std::memory_order_relaxed))
    {
        ++s_directReads;
    }
    StoreResultSet& result = *static_cast<StoreResultSet*>(in_result);
    const StoreColumnKind& column = result.m_kinds[in_column];
    const tolva_int32 row = static_cast<tolva_int32>(result.m_row);
    switch (column.m_kind)
    {
    case StoreColumnKind::NAMED_TEXT:
        result.m_scratch = column.m_name + std::to_string(result.m_row);
        out_cell.m_bytes = result.m_scratch.data();
        out_cell.m_length = result.m_scratch.size();
        return true;
    case StoreColumnKind::LITERAL_TEXT:
    case StoreColumnKind::VAGUE_TEXT:
        out_cell.m_bytes = column.m_literal.data();
        out_cell.m_length = column.m_literal.size();
        return true;
    case StoreColumnKind::NULL_TEXT: return false;
    case StoreColumnKind::SPARSE_INTEGER:
        // Rows 3, 6, 9 and so on are NULL; RetrieveData uses the same test.
        if (0 == result.m_row % 3)
        {
            return false;
        }
        std::memcpy(out_cell.m_fixed, &row, sizeof(row));
        return true;
    case StoreColumnKind::ROW_INTEGER: std::memcpy(out_cell.m_fixed, &row, sizeof(row)); return true;
    case StoreColumnKind::DEADLINE_MS:
        std::memcpy(out_cell.m_fixed, &result.m_rowDeadlineMs, sizeof(result.m_rowDeadlineMs));
        return true;
    case StoreColumnKind::ROW_DOUBLE:
    {
        const double value = static_cast<double>(result.m_row) + 0.5;
        std::memcpy(out_cell.m_fixed, &value, sizeof(value));
        return true;
    }
    case StoreColumnKind::ROW_TIMESTAMP:
    {
        const TDWTimestamp value = RowTimestamp(result.m_row);
        std::memcpy(out_cell.m_fixed, &value, sizeof(value));
        return true;
    }
    case StoreColumnKind::TEXT20:
        out_cell.m_bytes = Text20(result.m_row);
        out_cell.m_length = 20;
        return true;
    case StoreColumnKind::STORED_TEXT:
    default:
    {
        // Row numbers count from 1 and the stored rows from 0, so row 1 is at index 0.
        if (result.m_nullCells[result.m_row - 1][in_column])
        {
            return false;
        }
        const std::string& cell = result.m_cells[result.m_row - 1][in_column];
        out_cell.m_bytes = cell.data();
        out_cell.m_length = cell.size();
        return true;
    }
    }
}

// The remainders keep each field in its range for any row number, and the day within 1 to 28. Row
// 61 gives 2021-03-06 13:01:07.123456789.
TDWTimestamp StoreResultSet::RowTimestamp(tolva_unsigned_native in_row)
{
    // In billionths of a second: 250000000 is .25 and fits six digits, while 123456789 needs nine.
    const tolva_uint32 fraction = (0 == in_row % 2) ? 250000000u : 123456789u;
    return TDWTimestamp(2021, 3, static_cast<tolva_uint16>(1 + in_row % 28), static_cast<tolva_uint16>(in_row % 24),
                        static_cast<tolva_uint16>(in_row % 60), 7, fraction);
}

const char* StoreResultSet::Text20(tolva_unsigned_native in_row)
{
    // Twenty letters from the row's place in the alphabet on: a slice of
    // the alphabet written twice, as a stored text is read, not built.
    static const char s_letters[] = "abcdefghijklmnopqrstuvwxyzabcdefghijklmnopqrstuvwxyz";
    // The start is at most 25, so the twenty letters end at index 44 or before, within the 52
    // written. Row 1 gives b to u, and row 26 starts at a again. No terminator follows the
    // twentieth letter, so callers have to pass the length.
    return s_letters + (in_row % 26);
}

// Copies one piece and returns the bytes left from in_offset on, this piece included, not the
// bytes copied. A negative in_maxSize takes all the rest. With 10 bytes, offset 4 and a maximum of
// 3, it copies 3 and returns 6.
tolva_int64 StoreResultSet::OutputText(const char* in_text, size_t in_length, SqlData& io_data, tolva_uint64 in_offset,
                                       tolva_signed_native in_maxSize)
{
    // An offset past the end is cut back to the end, so the subtraction below cannot wrap; the
    // piece is then empty and 0 is returned.
    const size_t offset = std::min<size_t>(in_length, static_cast<size_t>(in_offset));
    const size_t available = in_length - offset;
    const size_t length = (0 > in_maxSize) ? available : std::min<size_t>(available, static_cast<size_t>(in_maxSize));
    io_data.SetNull(false);
    // Set before the buffer is fetched, as the copy needs room for this many bytes.
    io_data.SetLength(static_cast<tolva_uint32>(length));
    if (0 != length)
    {
        std::memcpy(io_data.GetBuffer(), in_text + offset, length);
    }
    return static_cast<tolva_int64>(available);
}

namespace {

// Waits until a byte can be read from the FIFO, a minute at most.
void WaitAtCellGate(const std::string& in_path)
{
    // Without O_NONBLOCK, open would wait for a writer with no time limit. If the FIFO cannot be
    // opened, the cell is read without waiting.
    const int fifo = open(in_path.c_str(), O_RDONLY | O_NONBLOCK);
    if (0 > fifo)
    {
        return;
    }
    // A round waits up to 20 ms, so 3000 rounds end after 60 seconds at the latest.
    for (int rounds = 0; rounds < 3000; ++rounds)
    {
        pollfd ready = {fifo, POLLIN, 0};
        char byte = 0;
        // The byte is taken out of the FIFO, so it lets one wait through and not the next row's as
        // well.
        if ((0 < poll(&ready, 1, 20)) && (0 != (ready.revents & POLLIN)) && (1 == read(fifo, &byte, 1)))
        {
            break;
        }
    }
    close(fifo);
}

} // namespace

// Returns the bytes left for text, the value's size for a fixed-size kind, 0 for NULL, or a
// negative code. Offset and maximum size matter to the text kinds only; the others write their
// whole value on each call.
tolva_int64 StoreResultSet::RetrieveData(tolva_uint16 in_column, SqlData& io_data, tolva_uint64 in_offset,
                                         tolva_signed_native in_maxSize)
{
    // Only the read from offset 0 waits, so the later pieces of a long cell come at once. Bulk
    // fetch passes through here too and waits on each row when the first column is bound.
    if ((0 == in_column) && (0 == in_offset) && !m_cellGate.empty())
    {
        WaitAtCellGate(m_cellGate);
    }
    const StoreColumnKind& column = m_kinds[in_column];
    switch (column.m_kind)
    {
    case StoreColumnKind::NAMED_TEXT:
        m_scratch = column.m_name + std::to_string(m_row);
        return OutputText(m_scratch.data(), m_scratch.size(), io_data, in_offset, in_maxSize);
    case StoreColumnKind::LITERAL_TEXT:
        return OutputText(column.m_literal.data(), column.m_literal.size(), io_data, in_offset, in_maxSize);
    case StoreColumnKind::VAGUE_TEXT:
    {
        // More remains when the bytes left exceed those just copied: ten bytes read four at a time
        // return -4, -4 and then 2.
        const tolva_int64 available =
            OutputText(column.m_literal.data(), column.m_literal.size(), io_data, in_offset, in_maxSize);
        // SQL_NO_TOTAL
        return (available > static_cast<tolva_int64>(io_data.GetLength())) ? -4 : available;
    }
    case StoreColumnKind::NULL_TEXT: io_data.SetNull(true); return 0;
    case StoreColumnKind::ROW_INTEGER:
        io_data.SetNull(false);
        *static_cast<tolva_int32*>(io_data.GetBuffer()) = static_cast<tolva_int32>(m_row);
        return 4;
    case StoreColumnKind::SPARSE_INTEGER:
        // The number is written in NULL rows as well; the flag and the returned 0 are what tell
        // the caller to ignore it.
        io_data.SetNull(0 == m_row % 3);
        *static_cast<tolva_int32*>(io_data.GetBuffer()) = static_cast<tolva_int32>(m_row);
        return io_data.IsNull() ? 0 : 4;
    case StoreColumnKind::DEADLINE_MS:
        io_data.SetNull(false);
        *static_cast<tolva_int32*>(io_data.GetBuffer()) = m_rowDeadlineMs;
        return 4;
    case StoreColumnKind::BAD_LENGTH_INTEGER:
        io_data.SetNull(false);
        *static_cast<tolva_int32*>(io_data.GetBuffer()) = 1;
        // Only the returned length is bad: the cell is not NULL and holds 1, so a caller notices
        // nothing unless it checks the result.
        return -7;
    case StoreColumnKind::ROW_DOUBLE:
        io_data.SetNull(false);
        *static_cast<double*>(io_data.GetBuffer()) = static_cast<double>(m_row) + 0.5;
        return 8;
    case StoreColumnKind::ROW_TIMESTAMP:
        io_data.SetNull(false);
        *static_cast<TDWTimestamp*>(io_data.GetBuffer()) = RowTimestamp(m_row);
        return static_cast<tolva_int64>(io_data.GetLength());
    case StoreColumnKind::TEXT20:
        return OutputText(Text20(m_row), 20, io_data, in_offset, in_maxSize);
    case StoreColumnKind::WIDE_TEXT:
    {
        // The 36 bytes of UTF-8 become 21 UTF-16 code units, each emoji taking two.
        const tolva_wstring text(WIDE_TEXT_UTF8, static_cast<tolva_int32>(std::strlen(WIDE_TEXT_UTF8)), ENC_UTF8);
        const bool more = DSITypeUtilities::OutputWVarCharStringData(&text, &io_data,
                                                                     static_cast<tolva_signed_native>(in_offset),
                                                                     in_maxSize);
        // SQL_NO_TOTAL
        return more ? -4 : static_cast<tolva_int64>(io_data.GetLength());
    }
    case StoreColumnKind::STORED_TEXT:
    default:
    {
        if (m_nullCells[m_row - 1][in_column])
        {
            io_data.SetNull(true);
            return 0;
        }
        const std::string& cell = m_cells[m_row - 1][in_column];
        return OutputText(cell.data(), cell.size(), io_data, in_offset, in_maxSize);
    }
    }
}

} // namespace ODBCTest
