/*
 * Turns the rows of an already executed ODBC statement into text cells. The constructor reads the
 * column count once, and that count then sizes each fetched row and bounds the column loop. The
 * handle is taken from the shared slot on every call rather than cached, so a statement freed in
 * between shows up as null.
 */
#include "LiveConnection/ODBCSEQueryResult.h"

#include "LiveConnection/AbstractODBCSEConnection.h"
#include "LiveConnection/SEErrorText.h"

#include <cstring>
#include <sqlext.h>

namespace Tolva {
namespace LiveConnection {

namespace {

// The piece size of SQLGetData.
const SQLLEN RESULT_PIECE_BYTES = 1024;

} // namespace

ODBCSEQueryResult::ODBCSEQueryResult(const SEStatementSlot& in_statement)
    : m_statement(in_statement), m_columnCount(-1)
{
    SQLSMALLINT count = 0;
    AbstractODBCSEConnection::CheckForODBCError(*m_statement, SQL_HANDLE_STMT, SQLNumResultCols(*m_statement, &count));
    m_columnCount = count;
}

bool ODBCSEQueryResult::FetchRow(std::vector<Cell>& io_row)
{
    const SQLHSTMT statement = *m_statement;
    // A statement the connection has freed since is not touched.
    const SQLRETURN rc = (SQL_NULL_HSTMT == statement) ? SQL_INVALID_HANDLE : SQLFetch(statement);
    if (SQL_NO_DATA == rc)
    {
        return false;
    }
    AbstractODBCSEConnection::CheckForODBCError(statement, SQL_HANDLE_STMT, rc);
    // Keeps a negative count from becoming a huge size. Cells reused from an earlier row keep
    // their old content, so ReadColumn resets text and null flag.
    io_row.resize(static_cast<size_t>((m_columnCount > 0) ? m_columnCount : 0));
    for (SQLSMALLINT column = 1; column <= m_columnCount; ++column)
    {
        ReadColumn(static_cast<SQLUSMALLINT>(column), io_row[static_cast<size_t>(column - 1)]);
    }
    return true;
}

void ODBCSEQueryResult::ReadColumn(SQLUSMALLINT in_column, Cell& io_cell)
{
    const SQLHSTMT statement = *m_statement;
    io_cell.m_text.clear();
    io_cell.m_isNull = false;
    for (;;)
    {
        char piece[RESULT_PIECE_BYTES];
        piece[0] = '\0';
        SQLLEN indicator = 0;
        // Repeated calls for one column continue where the last piece ended.
        const SQLRETURN rc = SQLGetData(statement, in_column, SQL_C_CHAR, piece, RESULT_PIECE_BYTES, &indicator);
        if (SQL_NO_DATA == rc)
        {
            // A warning other than truncation came with the last piece.
            return;
        }
        if ((SQL_SUCCESS != rc) && (SQL_SUCCESS_WITH_INFO != rc))
        {
            AbstractODBCSEConnection::CheckForODBCError(statement, SQL_HANDLE_STMT, rc);
            // A code that passed the check without being one of the two.
            return;
        }
        if (SQL_NULL_DATA == indicator)
        {
            io_cell.m_isNull = true;
            return;
        }
        io_cell.m_text.append(piece, strnlen(piece, RESULT_PIECE_BYTES - 1));
        // The indicator is the length left before this call, without the terminator, so 1023 fits
        // and 1024 does not. A 2500-character value reports 2500, 1477, then 454, and arrives as
        // 1023 + 1023 + 454.
        const bool truncated =
            (SQL_SUCCESS_WITH_INFO == rc) && ((SQL_NO_TOTAL == indicator) || (indicator >= RESULT_PIECE_BYTES));
        if (!truncated)
        {
            return;
        }
    }
}

void ODBCSEQueryResult::Close()
{
    const SQLHSTMT statement = *m_statement;
    if (SQL_NULL_HSTMT != statement)
    {
        // Discards the pending rows but keeps the handle, which belongs to the connection; the
        // return code is ignored.
        SQLFreeStmt(statement, SQL_CLOSE);
    }
}

const std::string& ODBCSEQueryResult::GetMessageForError(Support::ErrorException& in_error)
{
    m_message = SEErrorText::Of(in_error);
    return m_message;
}

} // namespace LiveConnection
} // namespace Tolva
