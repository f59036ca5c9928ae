// What the result-set, sort-key and index tests share: the process's type
// services, columns of a chosen SQL type, and an in-memory table built on the
// engine's simple result set.
#pragma once

#include "catalog_support.h"

#include "DSI/Client/DSIColumnMetadata.h"
#include "DSI/Client/DSIResultSetColumn.h"
#include "DSI/Client/DSIResultSetColumns.h"
#include "DSI/DSITypeUtilities.h"
#include "Support/PlatformAbstraction/Platform.h"
#include "Support/PlatformAbstraction/Threading/SingletonWrapperT.h"
#include "Support/TypedDataWrapper/SqlData.h"
#include "Support/TypedDataWrapper/SqlDataFactory.h"
#include "Support/TypedDataWrapper/SqlTypeMetadataFactory.h"
#include "Support/TypedDataWrapper/TDWExactNumericType.h"
#include "Support/tests/type_support.h"
#include "VAZAziruz/DSIExt/DSIExtSimpleResultSet.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <sqlext.h>
#include <sstream>
#include <string>
#include <vector>

namespace ResultSetTest {

using namespace Tolva;
using namespace Tolva::Support;
using namespace Tolva::DSI;
using namespace Tolva::VAZAziruz;

// The platform and the process-wide type services for one test, gone again
// afterwards: the catalog tests' own.
typedef CatalogTest::CatalogServices EngineTypeServices;

// The caller owns the result. The factory is reached through its singleton, so an
// EngineTypeServices must be alive at the time of the call.
inline SqlTypeMetadata* NewTypeMetadata(tolva_int16 in_sqlType, bool in_isUnsigned = false)
{
    return SingletonWrapperT<SqlTypeMetadataFactory>::GetInstance()->CreateNewSqlTypeMetadata(in_sqlType,
                                                                                             in_isUnsigned);
}

// A named column of an SQL type; the caller owns it.
inline DSIResultSetColumn* NewColumn(const std::string& in_name, tolva_int16 in_sqlType, bool in_isUnsigned = false)
{
    // Both this object and the type metadata are handed raw to the column, so nothing is freed
    // here. Every column is nullable, which lets any cell be TestCell::Null().
    DSIColumnMetadata* columnMetadata = new DSIColumnMetadata();
    columnMetadata->m_name = tolva_wstring::CreateFromUTF8(in_name);
    columnMetadata->m_label = columnMetadata->m_name;
    columnMetadata->m_nullable = DSI_NULLABLE;
    return new DSIResultSetColumn(NewTypeMetadata(in_sqlType, in_isUnsigned), columnMetadata);
}

// One cell: NULL, a number (integer columns, SMALLINT and INTEGER), a double
// or text (character columns).
struct TestCell
{
    // A cell is NULL until a factory method clears this flag. Nothing records which of the three
    // values was set: the column's type decides which one is read, so TestCell::Int(5) in a DOUBLE
    // column is written as 0, from m_double.
    bool m_isNull = true;
    tolva_int64 m_integer = 0;
    double m_double = 0;
    std::string m_text;

    static TestCell Null() { return TestCell(); }
    // Holds the full 64 bits; narrowing to the column's width waits until the cell is written.
    static TestCell Int(tolva_int64 in_value)
    {
        TestCell cell;
        cell.m_isNull = false;
        cell.m_integer = in_value;
        return cell;
    }
    static TestCell Double(double in_value)
    {
        TestCell cell;
        cell.m_isNull = false;
        cell.m_double = in_value;
        return cell;
    }
    static TestCell Text(const std::string& in_text)
    {
        TestCell cell;
        cell.m_isNull = false;
        cell.m_text = in_text;
        return cell;
    }
};

typedef std::vector<TestCell> TestRow;

// Writes a cell into a holder of its column's type.
inline bool WriteTestCell(const TestCell& in_cell, SqlData* io_data, tolva_signed_native in_offset,
                          tolva_signed_native in_maxSize)
{
    // NULL is settled before the type is looked at, so it works for a column of any type, even one
    // the switch below has no case for.
    if (in_cell.m_isNull)
    {
        io_data->SetNull(true);
        return false;
    }
    const SqlTypeMetadata* metadata = io_data->GetMetadata();
    if (metadata->IsAnyCharacterType())
    {
        // Only text honours the offset and maximum size and passes on a result of its own. The
        // fixed-size types below ignore both, write the whole value and return false.
        return DSITypeUtilities::OutputWVarCharStringData(tolva_wstring::CreateFromUTF8(in_cell.m_text), io_data,
                                                         in_offset, in_maxSize);
    }
    // A holder may be reused from row to row, so a NULL left by an earlier row has to be cleared
    // before a value is written.
    io_data->SetNull(false);
    switch (metadata->GetTDWType())
    {
    case TDW_SQL_SSMALLINT:
    {
        // The copy through a local of the column's width makes memcpy write exactly two bytes,
        // right on either byte order. Values out of range are cut down silently: 70000 normally
        // becomes 4464.
        const tolva_int16 value = static_cast<tolva_int16>(in_cell.m_integer);
        memcpy(io_data->GetBuffer(), &value, sizeof(value));
        break;
    }
    case TDW_SQL_SINTEGER:
    {
        const tolva_int32 value = static_cast<tolva_int32>(in_cell.m_integer);
        memcpy(io_data->GetBuffer(), &value, sizeof(value));
        break;
    }
    case TDW_SQL_SBIGINT:
        memcpy(io_data->GetBuffer(), &in_cell.m_integer, sizeof(in_cell.m_integer));
        break;
    case TDW_SQL_DOUBLE:
    case TDW_SQL_FLOAT:
        // Both types are stored as an eight-byte double; REAL has no case here, although
        // ReadCellText can read it.
        memcpy(io_data->GetBuffer(), &in_cell.m_double, sizeof(double));
        break;
    default:
        // This marks the test as failed but does not stop it: the holder stays non-null with
        // nothing written to it, and false is returned.
        ADD_FAILURE() << "no test cell form for TDWType " << metadata->GetTDWType();
    }
    return false;
}

// The cell of the current row read through a holder of the column's type:
// "<NULL>", the text, or the number in decimal.
inline std::string ReadCellText(IResult& in_result, tolva_uint16 in_column)
{
    IColumn* column = in_result.GetSelectColumns()->GetColumn(in_column);
    // A new holder for each call means no value can linger from an earlier read, and AutoPtr frees
    // it on every return path.
    AutoPtr<SqlData> data = SingletonWrapperT<SqlDataFactory>::GetInstance()->CreateNewSqlData(*column->GetMetadata());
    in_result.RetrieveData(in_column, data.Get(), 0, RETRIEVE_ALL_DATA);
    if (data->IsNull())
    {
        return "<NULL>";
    }
    const SqlTypeMetadata* metadata = column->GetMetadata();
    if (metadata->IsAnyCharacterType())
    {
        // The text is rebuilt from the holder's length and the column's encoding, then given as
        // UTF-8, so expected values can be plain literals whatever the character type.
        const tolva_wstring text(static_cast<const void*>(data->GetBuffer()),
                                 static_cast<tolva_int32>(data->GetLength()), metadata->GetEncoding());
        return text.GetAsUTF8();
    }
    // Each width and sign needs its own cast, since the buffer is untyped: the four bytes of -1
    // read as unsigned would print 4294967295. The one-byte types print as numbers, not
    // characters, because to_string widens them.
    switch (metadata->GetTDWType())
    {
    case TDW_SQL_BIT:
    case TDW_SQL_UTINYINT:
        return std::to_string(*static_cast<const tolva_uint8*>(data->GetBuffer()));
    case TDW_SQL_STINYINT:
        return std::to_string(*static_cast<const tolva_int8*>(data->GetBuffer()));
    case TDW_SQL_SSMALLINT:
        return std::to_string(*static_cast<const tolva_int16*>(data->GetBuffer()));
    case TDW_SQL_USMALLINT:
        return std::to_string(*static_cast<const tolva_uint16*>(data->GetBuffer()));
    case TDW_SQL_SINTEGER:
        return std::to_string(*static_cast<const tolva_int32*>(data->GetBuffer()));
    case TDW_SQL_UINTEGER:
        return std::to_string(*static_cast<const tolva_uint32*>(data->GetBuffer()));
    case TDW_SQL_SBIGINT:
        return std::to_string(*static_cast<const tolva_int64*>(data->GetBuffer()));
    case TDW_SQL_UBIGINT:
        return std::to_string(*static_cast<const tolva_uint64*>(data->GetBuffer()));
    case TDW_SQL_NUMERIC:
    case TDW_SQL_DECIMAL:
        return static_cast<const TDWExactNumericType*>(data->GetBuffer())->ToString(true);
    case TDW_SQL_REAL:
    {
        std::ostringstream text;
        text << *static_cast<const float*>(data->GetBuffer());
        return text.str();
    }
    case TDW_SQL_DOUBLE:
    case TDW_SQL_FLOAT:
    {
        // A stream drops trailing zeros, so 2.5 reads "2.5" where to_string would give "2.500000".
        // It keeps six significant digits by default, so 1234567 reads "1.23457e+06".
        std::ostringstream text;
        text << *static_cast<const double*>(data->GetBuffer());
        return text.str();
    }
    default:
        return "?";
    }
}

// An in-memory table on the engine's simple result set. Rows may be given
// 4-byte bookmarks (their positions); it counts what the base asks of it.
class MemoryTable : public DSIExtSimpleResultSet
{
public:
    // Owns the columns.
    explicit MemoryTable(const std::vector<DSIResultSetColumn*>& in_columns,
                         std::vector<TestRow> in_rows = std::vector<TestRow>())
        : m_columns(true), m_rows(std::move(in_rows))
    {
        // The table takes each column over, so a column must not be given to two tables. Rows are
        // not checked against the columns; a row that is too short shows up only when the missing
        // cell is read.
        for (DSIResultSetColumn* column : in_columns)
        {
            m_columns.AddColumn(column);
        }
    }

    bool RetrieveData(tolva_uint16 in_column, SqlData* io_data, tolva_signed_native in_offset,
                      tolva_signed_native in_maxSize) override
    {
        ++m_retrieveCount;
        // Before the first row the position is -1, which turns into a huge index, so at() throws
        // std::out_of_range instead of reading stray memory. The same holds past the last row.
        return WriteTestCell(m_rows.at(static_cast<size_t>(m_position)).at(in_column), io_data, in_offset,
                             in_maxSize);
    }
    bool HasRowCount() override { return true; }
    tolva_unsigned_native GetRowCount() override { return m_rows.size(); }
    IColumns* GetSelectColumns() override { return &m_columns; }
    void GetCatalogName(tolva_wstring& out_name) override { out_name = tolva_wstring("cat"); }
    void GetSchemaName(tolva_wstring& out_name) override { out_name = tolva_wstring(); }
    void GetTableName(tolva_wstring& out_name) override { out_name = tolva_wstring("memory"); }

    // The 4 must match the size of the tolva_uint32 that GetBookmark writes and GotoBookmark
    // reads.
    tolva_uint16 GetBookmarkSize() override { return m_withBookmarks ? 4 : 0; }
    void GetBookmark(tolva_byte* out_bookmark) override
    {
        // Meaningful only on a row: at position -1 the bookmark would be 4294967295, which
        // GotoBookmark refuses for a table of ordinary size.
        const tolva_uint32 position = static_cast<tolva_uint32>(m_position);
        memcpy(out_bookmark, &position, sizeof(position));
    }
    bool GotoBookmark(const tolva_byte* in_bookmark) override
    {
        tolva_uint32 position = 0;
        memcpy(&position, in_bookmark, sizeof(position));
        // Recorded before the check, so refused bookmarks are seen by the test too.
        m_visitedBookmarks.push_back(position);
        if ((position >= m_rows.size()) || (m_missingRows.count(position) > 0))
        {
            // A refusal leaves m_position where it was. With three rows, bookmarks 0 to 2 are
            // accepted unless listed in m_missingRows, and 3 is refused.
            return false;
        }
        m_position = position;
        return true;
    }

    using DSIExtSimpleResultSet::SetCurrentRow;

    DSIResultSetColumns m_columns;
    std::vector<TestRow> m_rows;
    // Runs from -1 (before the first row) through the row indexes to m_rows.size() (after the
    // last). It is signed because of the -1.
    tolva_int64 m_position = -1;
    bool m_withBookmarks = false;
    // Bookmarks that no longer name a row.
    std::set<tolva_uint32> m_missingRows;
    // In the order asked for, repeats included.
    std::vector<tolva_uint32> m_visitedBookmarks;
    // This and the counters below only go up within the class; closing or rewinding does not reset
    // them, so a test should compare against an earlier reading.
    int m_retrieveCount = 0;
    int m_closeCount = 0;
    int m_rewindCount = 0;
    int m_nextCount = 0;

protected:
    void DoCloseCursor() override
    {
        ++m_closeCount;
        // Closing also forgets the position, so a row must be reached again before data can be
        // read.
        m_position = -1;
    }
    void MoveToBeforeFirstRow() override
    {
        ++m_rewindCount;
        m_position = -1;
    }
    bool MoveToNextRow() override
    {
        // The call that finds the end is counted as well, so walking three rows to the end counts
        // four.
        ++m_nextCount;
        if (m_position + 1 >= static_cast<tolva_int64>(m_rows.size()))
        {
            // Parking just past the last row makes further calls return false again. An empty
            // table gets here at once, going from -1 to 0.
            m_position = static_cast<tolva_int64>(m_rows.size());
            return false;
        }
        ++m_position;
        return true;
    }
};

// A table of one INTEGER column "n" holding the given values.
inline MemoryTable* NewIntegerTable(const std::vector<tolva_int64>& in_values)
{
    // The caller owns the table, which in turn owns its column. Values are cut to 32 bits when
    // read, and an empty list gives a table without rows.
    std::vector<TestRow> rows;
    for (tolva_int64 value : in_values)
    {
        rows.push_back({TestCell::Int(value)});
    }
    return new MemoryTable({NewColumn("n", SQL_INTEGER)}, rows);
}

} // namespace ResultSetTest
