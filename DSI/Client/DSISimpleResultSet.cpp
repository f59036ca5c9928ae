// The base of simple forward-only result sets: it keeps the data-needed flags and the row number.
#include "DSI/Client/DSISimpleResultSet.h"

#include "DSI/Client/DSIClientErrors.h"
#include "DSI/IColumns.h"

namespace Tolva {
namespace DSI {

// Keeps the position and the data-needed flags of a result set whose rows a subclass supplies.
// Move and BulkFetch both step the row number first and then call the subclass hook, MoveToNextRow
// or DoBulkFetch. CloseCursor takes the position back to the start, but the data-needed flags
// outlive it.
DSISimpleResultSet::DSISimpleResultSet() : m_hasStartedFetch(false), m_currentRow(0)
{
}

void DSISimpleResultSet::StepRow()
{
    // The first step lands on row 0 instead of adding one, so three moves give rows 0, 1 and 2.
    // The flag is needed because the row number is also 0 before any fetch.
    if (m_hasStartedFetch)
    {
        ++m_currentRow;
    }
    else
    {
        m_hasStartedFetch = true;
        m_currentRow = 0;
    }
}

tolva_unsigned_native DSISimpleResultSet::BulkFetch(tolva_unsigned_native in_rowsetSize,
                                                    const std::vector<IBulkProcessor*>& in_bulkProcessors)
{
    StepRow();
    const tolva_unsigned_native fetched = DoBulkFetch(in_rowsetSize, in_bulkProcessors);
    // StepRow already counted the first row of the rowset, so only the rest are added. Two fetches
    // of 10 rows end on row 9 and then on row 19. With nothing fetched, the unsigned subtraction
    // would wrap.
    if (fetched > 0)
    {
        m_currentRow += fetched - 1;
    }
    return fetched;
}

void DSISimpleResultSet::CloseCursor()
{
    // The position is reset before the hook runs, so it holds even if DoCloseCursor throws.
    m_hasStartedFetch = false;
    m_currentRow = 0;
    DoCloseCursor();
}

void DSISimpleResultSet::SetDataNeeded(tolva_uint16 in_column, bool in_dataNeeded)
{
    // The flags are sized on first use, from the select columns. Without a column list the count
    // is 0 and any column is refused.
    if (in_column >= m_dataNeededColumns.size())
    {
        IColumns* columns = GetSelectColumns();
        const tolva_uint16 count = (nullptr == columns) ? 0 : columns->GetColumnCount();
        if (in_column >= count)
        {
            DSIClientErrors::ThrowInvalidColumnNum(in_column);
        }
        // Grows to the full column count at once; the added flags start as not needed.
        m_dataNeededColumns.resize(count, 0);
    }
    m_dataNeededColumns[in_column] = in_dataNeeded ? 1 : 0;
}

bool DSISimpleResultSet::GetDataNeeded(tolva_uint16 in_column)
{
    // A column with no flag yet reads as not needed; unlike SetDataNeeded, this does not throw.
    return (in_column < m_dataNeededColumns.size()) && (0 != m_dataNeededColumns[in_column]);
}

ICellmark* DSISimpleResultSet::MarkCell(tolva_uint16)
{
    DSIClientErrors::ThrowCellmarkingNotSupported();
}

ResultType DSISimpleResultSet::GetResultType()
{
    return RESULT_SET;
}

bool DSISimpleResultSet::IsBulkFetchSupported(std::set<unsigned int>&)
{
    // Matches the default DoBulkFetch, which throws; a subclass that overrides one should override
    // both.
    return false;
}

void DSISimpleResultSet::SetCursorType(DSICursorType in_cursorType)
{
    if (DSI_FORWARD_ONLY != in_cursorType)
    {
        DSIClientErrors::ThrowCursorTypeNotSupported(in_cursorType);
    }
}

void DSISimpleResultSet::SetFetchRowsetSize(tolva_unsigned_native)
{
}

bool DSISimpleResultSet::Move(DSIDirection in_direction, tolva_signed_native)
{
    // Checked before StepRow, so a refused direction leaves the row number alone.
    if (DSI_DIR_NEXT != in_direction)
    {
        DSIClientErrors::ThrowDirectionNotSupported(in_direction);
    }
    StepRow();
    return MoveToNextRow();
}

tolva_unsigned_native DSISimpleResultSet::DoBulkFetch(tolva_unsigned_native, const std::vector<IBulkProcessor*>&)
{
    DSIClientErrors::ThrowFuncNotSupported();
}

} // namespace DSI
} // namespace Tolva
