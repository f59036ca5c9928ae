// An ordered list of columns, owning or borrowing them.
#include "DSI/Client/DSIResultSetColumns.h"

#include "DSI/Client/DSIClientErrors.h"
#include "DSI/Client/DSIClientLog.h"
#include "DSI/IColumn.h"
#include "Support/TolvaAbort.h"

#include <algorithm>
#include <limits>

namespace Tolva {
namespace DSI {

namespace {

// Keeps plain column pointers in a vector, with one flag, set at construction, deciding whether
// the list deletes them. Every way in checks for room first, which keeps the count within 16 bits
// and lets the casts of counts and positions keep their value. Lookups by name scan for a position
// and then work as lookups by position do. Taking a column out never deletes it, whereas emptying
// or destroying an owning list does.
const size_t RESULT_SET_COLUMNS_RESERVED = 10;

} // namespace

const size_t DSIResultSetColumns::MAX_COLUMNS = std::numeric_limits<tolva_uint16>::max();

DSIResultSetColumns::DSIResultSetColumns(bool in_ownsColumns) : m_ownsColumns(in_ownsColumns)
{
    m_columns.reserve(RESULT_SET_COLUMNS_RESERVED);
}

DSIResultSetColumns::~DSIResultSetColumns()
{
    RemoveAllColumns();
}

IColumn* DSIResultSetColumns::GetColumn(tolva_uint16 in_column) const
{
    if (in_column >= m_columns.size())
    {
        DSIClientErrors::ThrowInvalidColumnNum(in_column);
    }
    return m_columns[in_column];
}

tolva_uint16 DSIResultSetColumns::GetColumnCount() const
{
    // Never more than MAX_COLUMNS: the cast keeps the whole count.
    return static_cast<tolva_uint16>(m_columns.size());
}

// Called before a column goes in: at 65534 columns one more is accepted, at 65535 it throws. The
// highest position is therefore 65534.
void DSIResultSetColumns::CheckRoom() const
{
    if (m_columns.size() >= MAX_COLUMNS)
    {
        DSIClientErrors::ThrowTooManyColumns(static_cast<tolva_int64>(MAX_COLUMNS));
    }
}

void DSIResultSetColumns::LogColumns(ILogger* in_log)
{
    TOLVA_DSI_LOG_ENTRANCE(in_log, "DSIResultSetColumns", "LogColumns");
    for (IColumn* column : m_columns)
    {
        column->LogColumn(in_log);
    }
}

IColumn* DSIResultSetColumns::GetColumn(const std::string& in_name) const
{
    return GetColumn(tolva_wstring(in_name));
}

IColumn* DSIResultSetColumns::GetColumn(const tolva_wstring& in_name) const
{
    // Needs no range check of its own, as GetColumnIndex either returns a position in the list or
    // throws.
    return m_columns[GetColumnIndex(in_name)];
}

tolva_uint16 DSIResultSetColumns::GetColumnIndex(const std::string& in_name) const
{
    return GetColumnIndex(tolva_wstring(in_name));
}

// Scans from the front and asks each column for its name, so the cost grows with the list. Callers
// that need a column repeatedly do better to keep the index, as long as nothing is inserted or
// removed before it.
tolva_uint16 DSIResultSetColumns::GetColumnIndex(const tolva_wstring& in_name) const
{
    tolva_wstring name;
    for (size_t i = 0; i < m_columns.size(); ++i)
    {
        m_columns[i]->GetName(name);
        if (name == in_name)
        {
            return static_cast<tolva_uint16>(i);
        }
    }
    DSIClientErrors::ThrowInvalidColumnName(in_name);
}

void DSIResultSetColumns::AddColumn(IColumn* in_column)
{
    TOLVA_ASSERT(in_column);
    // Covers both a full list and a failed allocation in push_back. Either way an owning list has
    // taken charge of the column, so the caller must not delete it after an exception.
    try
    {
        CheckRoom();
        m_columns.push_back(in_column);
    }
    catch (...)
    {
        if (m_ownsColumns)
        {
            delete in_column;
        }
        throw;
    }
}

// Needs no catch block: until Detach, the holder still owns the column and frees it when CheckRoom
// or push_back throws.
void DSIResultSetColumns::AddColumn(AutoPtr<IColumn> in_column)
{
    TOLVA_ASSERT(m_ownsColumns);
    TOLVA_ASSERT(!in_column.IsNull());
    CheckRoom();
    m_columns.push_back(in_column.Get());
    in_column.Detach();
}

void DSIResultSetColumns::InsertColumn(IColumn* in_column, tolva_uint16 in_position)
{
    TOLVA_ASSERT(in_column);
    try
    {
        CheckRoom();
        // Inserting past the end of a vector is undefined, so the position is cut to the count.
        // With 3 columns, position 9 becomes 3 and appends; position 1 moves the old columns 1 and
        // 2 to 2 and 3.
        const size_t position = std::min<size_t>(in_position, m_columns.size());
        m_columns.insert(m_columns.begin() + static_cast<std::ptrdiff_t>(position), in_column);
    }
    catch (...)
    {
        if (m_ownsColumns)
        {
            delete in_column;
        }
        throw;
    }
}

void DSIResultSetColumns::RemoveAllColumns()
{
    if (m_ownsColumns)
    {
        for (IColumn* column : m_columns)
        {
            delete column;
        }
    }
    // A borrowing list only forgets its pointers here; the columns live on with their owner.
    m_columns.clear();
}

IColumn* DSIResultSetColumns::RemoveColumn(tolva_uint16 in_column)
{
    // Fetching through GetColumn comes first because it throws for a bad position before erase is
    // reached. Columns behind the removed one move down by one, so indexes kept for them go stale.
    IColumn* column = GetColumn(in_column);
    m_columns.erase(m_columns.begin() + in_column);
    return column;
}

IColumn* DSIResultSetColumns::RemoveColumn(const tolva_wstring& in_name)
{
    return RemoveColumn(GetColumnIndex(in_name));
}

IColumn* DSIResultSetColumns::RemoveColumn(const std::string& in_name)
{
    return RemoveColumn(GetColumnIndex(in_name));
}

} // namespace DSI
} // namespace Tolva
