// The provider-types rowset: the type-information result read whole into memory, ordered by OLE DB type code.
#include "DSI/Client/OLEDB/ProviderTypesResultAdapter.h"

#include "DSI/Client/DSIClientErrors.h"
#include "DSI/Client/OLEDB/SchemaAdapterSupport.h"
#include "DSI/IColumns.h"
#include "Support/AutoVector.h"
#include "Support/PlatformAbstraction/Threading/SingletonWrapperT.h"
#include "Support/TypedDataWrapper/SqlDataTypeUtilities.h"

#include <algorithm>
#include <cstring>
#include <sqlext.h>

namespace Tolva {
namespace DSI {

namespace {

// Reads a type-information result whole, rewrites its cells to OLE DB conventions and serves the
// rows from a multimap ordered by type code. TakeResult drives the work: it wraps the columns,
// LoadRows sends each source row through BuildRow and PlaceRow, and the filters then select an
// iterator range. Move walks that range and RetrieveData reads the row it stands on. Filters must
// be set before TakeResult, because the range is computed there.
struct ProviderTypesReplacement
{
    tolva_uint16 m_column;
    const char* m_name;
    tolva_int16 m_sqlType;
    bool m_isUnsigned;
    bool m_isNullable;
};

// The SQL type given here must fit the cell BuildRow stores: one byte for SQL_BIT, two for the
// type code, four for the searchability. The column numbers repeat the constants in the header, so
// both have to change together.
const ProviderTypesReplacement g_providerTypesReplacements[] = {
    {1, "DATA_TYPE", SQL_SMALLINT, true, false},   {6, "IS_NULLABLE", SQL_BIT, false, true},
    {7, "CASE_SENSITIVE", SQL_BIT, false, false},  {8, "SEARCHABLE", SQL_INTEGER, true, false},
    {9, "UNSIGNED_ATTRIBUTE", SQL_BIT, false, true}, {10, "FIXED_PREC_SCALE", SQL_BIT, false, false},
    {11, "AUTO_UNIQUE_VALUE", SQL_BIT, false, false},
};

ProviderTypesResultAdapter::Cell ProviderCell(const void* in_bytes, size_t in_length)
{
    ProviderTypesResultAdapter::Cell cell;
    cell.m_isNull = false;
    const tolva_byte* bytes = static_cast<const tolva_byte*>(in_bytes);
    // The bytes are copied because the source is a local variable or a holder that the next row
    // overwrites.
    cell.m_bytes.assign(bytes, bytes + in_length);
    return cell;
}

ProviderTypesResultAdapter::Cell ProviderNullCell()
{
    ProviderTypesResultAdapter::Cell cell;
    cell.m_isNull = true;
    return cell;
}

ProviderTypesResultAdapter::Cell ProviderByteCell(tolva_byte in_value)
{
    return ProviderCell(&in_value, 1);
}

// Whether a row of in_rowType takes the place of the kept best match of its
// family (in_kept): a VARCHAR over a CHAR, anything over a LONGVARCHAR.
bool ProviderReplacesBest(tolva_int16 in_kept, tolva_int16 in_rowType, tolva_int16 in_fixed, tolva_int16 in_varying,
                          tolva_int16 in_long)
{
    // If LONGVARCHAR, CHAR and VARCHAR arrive in that order, CHAR replaces LONGVARCHAR and VARCHAR
    // then replaces CHAR. If VARCHAR comes first, neither of the others displaces it.
    return ((in_fixed == in_kept) && (in_varying == in_rowType)) || ((in_long == in_kept) && (in_long != in_rowType));
}

} // namespace

ProviderTypesResultAdapter::ProviderTypesResultAdapter()
    : m_movedFirst(false), m_doFilterType(false), m_typeFilter(0), m_doFilterBestMatch(false),
      m_bestMatchFilter(false)
{
    // An empty range at the end of the map makes Move return false and the row count 0 until
    // TakeResult has run.
    m_filteredRange = std::make_pair(m_resultData.cend(), m_resultData.cend());
    m_currentRow = m_resultData.cend();
}

void ProviderTypesResultAdapter::SetTypeFilter(tolva_uint16 in_typeFilter)
{
    // The flag, not the value, tells that a filter is set, so code 0 can be filtered for too.
    m_doFilterType = true;
    m_typeFilter = in_typeFilter;
}

void ProviderTypesResultAdapter::SetBestMatchFilter(bool in_bestMatchFilter)
{
    m_doFilterBestMatch = true;
    m_bestMatchFilter = in_bestMatchFilter;
}

void ProviderTypesResultAdapter::TakeResult(AutoPtr<IResult> in_result)
{
    m_metadataResult = in_result;
    IColumns* wrapped = m_metadataResult->GetSelectColumns();
    TOLVA_ASSERT(wrapped);
    m_columnsAdapter = new ColumnsMetadataAdapter(wrapped);
    for (const ProviderTypesReplacement& replacement : g_providerTypesReplacements)
    {
        m_columnsAdapter->AddMappedColumn(
            replacement.m_column, SchemaAdapterSupport::CreateReplacementColumn(
                                      replacement.m_name, replacement.m_sqlType, replacement.m_isUnsigned,
                                      replacement.m_isNullable));
    }
    LoadRows();
    if (m_doFilterType && m_doFilterBestMatch)
    {
        // The key holds the inverse of the best-match status, hence the negation: code 5 with a
        // best-match filter of true looks up (5, false).
        m_filteredRange = m_resultData.equal_range(Key(m_typeFilter, !m_bestMatchFilter));
    }
    else if (m_doFilterType)
    {
        // Since false sorts before true, the span from (5, false) to (5, true) covers the best
        // match of code 5 and its other rows.
        m_filteredRange = std::make_pair(m_resultData.lower_bound(Key(m_typeFilter, false)),
                                         m_resultData.upper_bound(Key(m_typeFilter, true)));
    }
    else
    {
        // A best-match filter alone selects rows scattered over the codes, which no single range
        // can express, so Move skips the unwanted ones through IsDelivered.
        m_filteredRange = std::make_pair(m_resultData.cbegin(), m_resultData.cend());
    }
    m_currentRow = m_filteredRange.first;
    m_movedFirst = false;
}

void ProviderTypesResultAdapter::LoadRows()
{
    IColumns* wrapped = m_metadataResult->GetSelectColumns();
    const tolva_uint16 count = wrapped->GetColumnCount();
    m_dataNeeded.resize(count, false);
    AutoVector<SqlData> holders;
    for (tolva_uint16 c = 0; c < count; ++c)
    {
        // Each column is requested, whatever the caller will ask for later, because the source is
        // read once and closed here.
        m_metadataResult->SetDataNeeded(c, true);
        holders.push_back(SchemaAdapterSupport::CreateValueHolder(*wrapped, c).Detach());
    }
    // A plain view of the holders for BuildRow; ownership stays with the AutoVector. The same
    // holders are refilled for each row.
    std::vector<SqlData*> values(holders.begin(), holders.end());
    m_metadataResult->SetCursorType(DSI_FORWARD_ONLY);
    BestMatches best;
    try
    {
        while (m_metadataResult->Move(DSI_DIR_NEXT, 1))
        {
            for (tolva_uint16 c = 0; c < count; ++c)
            {
                SchemaAdapterSupport::ReadWhole(*m_metadataResult, c, *values[c]);
            }
            tolva_int16 sqlType = 0;
            tolva_uint16 oledbType = 0;
            bool isCandidate = false;
            Row row = BuildRow(values, sqlType, oledbType, isCandidate);
            PlaceRow(row, sqlType, oledbType, isCandidate, best);
        }
    }
    catch (...)
    {
        // The source cursor is closed on failure as well, before the error goes on to the caller
        // of TakeResult.
        m_metadataResult->CloseCursor();
        throw;
    }
    m_metadataResult->CloseCursor();
}

// Turns the holders into cells and reports what PlaceRow needs. The type codes are worked out
// before the loop because the DATA_TYPE cell and the candidate test both depend on them.
ProviderTypesResultAdapter::Row ProviderTypesResultAdapter::BuildRow(std::vector<SqlData*>& in_values,
                                                                     tolva_int16& out_sqlType,
                                                                     tolva_uint16& out_oledbType,
                                                                     bool& out_isCandidate) const
{
    SqlDataTypeUtilities& utilities = *SingletonWrapperT<SqlDataTypeUtilities>::GetInstance();
    // A source with nine columns or fewer has no unsigned attribute, and its types count as
    // signed.
    const bool hasUnsigned = in_values.size() > m_isUnsignedColumnNum;
    const bool isSigned = !hasUnsigned || (0 == SchemaAdapterSupport::ReadInt16(*in_values[m_isUnsignedColumnNum], 0));
    out_sqlType = (in_values.size() > m_dataTypeColumnNum)
                      ? SchemaAdapterSupport::ReadInt16(*in_values[m_dataTypeColumnNum], 0)
                      : 0;
    out_oledbType = utilities.GetDBTYPEForSQLType(out_sqlType, isSigned);
    out_isCandidate = false;
    Row row;
    row.reserve(in_values.size());
    for (size_t c = 0; c < in_values.size(); ++c)
    {
        SqlData& value = *in_values[c];
        if (value.IsNull())
        {
            // A best match that says nothing counts as one.
            if (m_bestMatchColumnNum == c)
            {
                row.push_back(ProviderByteCell(1));
                // Interval types are kept out of the contest for best match, here and where the
                // column has a value.
                out_isCandidate = !utilities.IsIntervalType(out_sqlType);
            }
            else
            {
                row.push_back(ProviderNullCell());
            }
            continue;
        }
        const tolva_int16 number = SchemaAdapterSupport::ReadInt16(value, 0);
        switch (c)
        {
        case m_dataTypeColumnNum:
            row.push_back(ProviderCell(&out_oledbType, sizeof(out_oledbType)));
            break;
        case m_isNullableColumnNum:
            // Only 0 and 1 fit a boolean; another value, such as 2, becomes NULL.
            row.push_back(((0 == number) || (1 == number)) ? ProviderByteCell(static_cast<tolva_byte>(number))
                                                           : ProviderNullCell());
            break;
        case m_caseSensitiveColumnNum:
        case m_isUnsignedColumnNum:
        case m_fixedPrecScaleColumnNum:
        case m_autoUniqueColumnNum:
            row.push_back(ProviderByteCell((1 == number) ? 1 : 0));
            break;
        case m_searchableColumnNum:
            if ((0 <= number) && (number <= 3))
            {
                // The source range 0 to 3 moves up by one, so 3 is stored as 4; numbers outside it
                // become NULL.
                const tolva_uint32 searchable = static_cast<tolva_uint32>(number) + 1;
                row.push_back(ProviderCell(&searchable, sizeof(searchable)));
            }
            else
            {
                row.push_back(ProviderNullCell());
            }
            break;
        default:
            row.push_back(ProviderCell(value.GetBuffer(), value.GetLength()));
            if ((m_bestMatchColumnNum == c) && (0 != value.GetLength()))
            {
                // A non-zero first byte makes the row a candidate. An empty value leaves
                // out_isCandidate false.
                const tolva_byte first = static_cast<const tolva_byte*>(value.GetBuffer())[0];
                out_isCandidate = !utilities.IsIntervalType(out_sqlType) && (0 != first);
            }
            break;
        }
    }
    return row;
}

// Decides whether the row is the best match of its type code and inserts it. Character, wide
// character and binary types compete within their family, with io_best remembering the winning SQL
// type between calls. For other types the first candidate of a code wins. A row that is no
// candidate is stored as not best, with its best-match cell unchanged.
void ProviderTypesResultAdapter::PlaceRow(Row& io_row, tolva_int16 in_sqlType, tolva_uint16 in_oledbType,
                                          bool in_isCandidate, BestMatches& io_best)
{
    SqlDataTypeUtilities& utilities = *SingletonWrapperT<SqlDataTypeUtilities>::GetInstance();
    bool isBest = false;
    bool isLoser = false;
    tolva_int16* kept = nullptr;
    bool replaces = false;
    if (!in_isCandidate)
    {
        isBest = false;
    }
    else if (utilities.IsCharacterType(in_sqlType) || utilities.IsWideCharacterType(in_sqlType) ||
             utilities.IsBinaryType(in_sqlType))
    {
        if (utilities.IsCharacterType(in_sqlType))
        {
            kept = &io_best.m_character;
            replaces = ProviderReplacesBest(*kept, in_sqlType, SQL_CHAR, SQL_VARCHAR, SQL_LONGVARCHAR);
        }
        else if (utilities.IsWideCharacterType(in_sqlType))
        {
            kept = &io_best.m_wideCharacter;
            replaces = ProviderReplacesBest(*kept, in_sqlType, SQL_WCHAR, SQL_WVARCHAR, SQL_WLONGVARCHAR);
        }
        else
        {
            kept = &io_best.m_binary;
            replaces = ProviderReplacesBest(*kept, in_sqlType, SQL_BINARY, SQL_VARBINARY, SQL_LONGVARBINARY);
        }
        // Zero means the family has no winner yet, so the first candidate takes the place whatever
        // its length type.
        if (0 == *kept)
        {
            isBest = true;
            *kept = in_sqlType;
        }
        else
        {
            ProviderTypesMap::iterator stored = m_resultData.find(Key(in_oledbType, false));
            if (replaces && (m_resultData.end() != stored))
            {
                *kept = in_sqlType;
                // The stored best entry takes this row's cells; the one it
                // held goes on as the row at hand.
                std::swap(stored->second, io_row);
            }
            // Either this row lost or, after the swap, io_row holds the displaced one; in both
            // cases what remains to be inserted is not the best match.
            isLoser = true;
        }
    }
    else
    {
        isBest = m_resultData.end() == m_resultData.find(Key(in_oledbType, false));
        isLoser = !isBest;
    }
    if (isLoser && (io_row.size() > m_bestMatchColumnNum))
    {
        // This has to follow the swap, so that the cell is cleared in the row that lost and not in
        // the new winner.
        io_row[m_bestMatchColumnNum] = ProviderByteCell(0);
    }
    // The inverted flag puts the best match ahead of the other rows of its code. The cells are
    // moved out, so the caller must not use io_row afterwards.
    m_resultData.insert(ProviderTypesMap::value_type(Key(in_oledbType, !isBest), std::move(io_row)));
}

bool ProviderTypesResultAdapter::IsDelivered(ProviderTypesMap::const_iterator in_row) const
{
    return !m_doFilterBestMatch || ((!in_row->first.second) == m_bestMatchFilter);
}

void ProviderTypesResultAdapter::SetCursorType(DSICursorType)
{
    // Rewinds to the first row of the range; the requested cursor type is ignored.
    m_currentRow = m_filteredRange.first;
    m_movedFirst = false;
}

// Goes forward by one delivered row, whatever direction and offset are passed. The first call
// after a rewind stays on the first row instead of stepping past it, and a call at the end stays
// there and returns false.
bool ProviderTypesResultAdapter::Move(DSIDirection, tolva_signed_native)
{
    if (!m_movedFirst)
    {
        m_movedFirst = true;
        m_currentRow = m_filteredRange.first;
    }
    else if (m_filteredRange.second != m_currentRow)
    {
        ++m_currentRow;
    }
    // Passes over rows that the best-match filter rejects, which may lead straight to the end of
    // the range.
    while ((m_filteredRange.second != m_currentRow) && !IsDelivered(m_currentRow))
    {
        ++m_currentRow;
    }
    return m_filteredRange.second != m_currentRow;
}

void ProviderTypesResultAdapter::CloseCursor()
{
    // At the end there is no current row, and RetrieveData asserts against being called there.
    m_currentRow = m_filteredRange.second;
}

bool ProviderTypesResultAdapter::HasRowCount()
{
    return true;
}

bool ProviderTypesResultAdapter::GetRowCount(tolva_uint64& out_rowCount)
{
    // Multimap iterators cannot be subtracted, so each call walks the range and takes time in
    // proportion to its rows.
    out_rowCount = static_cast<tolva_uint64>(std::distance(m_filteredRange.first, m_filteredRange.second));
    return true;
}

ResultType ProviderTypesResultAdapter::GetResultType()
{
    return RESULT_SET;
}

// Nothing to do, since the rows are already in memory.
void ProviderTypesResultAdapter::SetFetchRowsetSize(tolva_unsigned_native)
{
}

void ProviderTypesResultAdapter::SetDataNeeded(tolva_uint16 in_column, bool in_dataNeeded)
{
    // The vector gets its size in LoadRows, so before TakeResult each column number is rejected.
    if (in_column >= m_dataNeeded.size())
    {
        DSIClientErrors::ThrowInvalidColumnNum(in_column);
    }
    // The flag is only recorded for GetDataNeeded; RetrieveData serves the cell whether it is set
    // or not.
    m_dataNeeded[in_column] = in_dataNeeded;
}

bool ProviderTypesResultAdapter::GetDataNeeded(tolva_uint16 in_column)
{
    return (in_column < m_dataNeeded.size()) && m_dataNeeded[in_column];
}

bool ProviderTypesResultAdapter::RetrieveData(tolva_uint16 in_column, SqlData* io_data, tolva_signed_native in_offset,
                                              tolva_signed_native in_maxSize)
{
    TOLVA_ASSERT(m_filteredRange.second != m_currentRow);
    const Row& row = m_currentRow->second;
    if (in_column >= row.size())
    {
        DSIClientErrors::ThrowInvalidColumnNum(in_column);
    }
    const Cell& cell = row[in_column];
    if (cell.m_isNull)
    {
        io_data->SetNull(true);
        return false;
    }
    const size_t length = cell.m_bytes.size();
    // A maximum of -1 asks for the whole cell, and in_offset is then ignored.
    if (-1 == in_maxSize)
    {
        SchemaAdapterSupport::WriteBytes(*io_data, cell.m_bytes.data(), static_cast<tolva_uint32>(length));
        return false;
    }
    const size_t offset = static_cast<size_t>(std::max<tolva_signed_native>(in_offset, 0));
    // An offset at or past the end gives an empty value, not NULL; this also covers a cell without
    // bytes.
    if (offset >= length)
    {
        SchemaAdapterSupport::WriteBytes(*io_data, nullptr, 0);
        return false;
    }
    // With a cell of 10 bytes and a maximum of 4, offset 4 delivers bytes 4 to 7 and returns true,
    // and offset 8 delivers the last 2 and returns false. Negative offsets and sizes count as 0.
    const size_t piece = std::min(static_cast<size_t>(std::max<tolva_signed_native>(in_maxSize, 0)), length - offset);
    SchemaAdapterSupport::WriteBytes(*io_data, cell.m_bytes.data() + offset, static_cast<tolva_uint32>(piece));
    return offset + piece < length;
}

ICellmark* ProviderTypesResultAdapter::MarkCell(tolva_uint16)
{
    DSIClientErrors::ThrowCellmarkingNotSupported();
}

IColumns* ProviderTypesResultAdapter::GetSelectColumns()
{
    return m_columnsAdapter.Get();
}

} // namespace DSI
} // namespace Tolva
