// The rows of a query run through the driver's own ODBC functions, read
// column by column as text. It reads the statement of the connection that
// made it through a slot they share: once the connection frees or reuses
// the statement (its next query, Disconnect, its end), the slot says so and
// the result reports an error instead of touching a freed handle.
#pragma once

#include "LiveConnection/ISEQueryResult.h"

#include <memory>
#include <sql.h>

namespace Tolva {
namespace LiveConnection {

// The statement handle of a connection; null while it has none.
typedef std::shared_ptr<SQLHSTMT> SEStatementSlot;

class ODBCSEQueryResult : public ISEQueryResult
{
public:
    // Reads the number of result columns; an ODBC failure throws.
    explicit ODBCSEQueryResult(const SEStatementSlot& in_statement);

    bool FetchRow(std::vector<Cell>& io_row) override;
    void Close() override;
    const std::string& GetMessageForError(Support::ErrorException& in_error) override;

    SQLSMALLINT GetColumnCount() const { return m_columnCount; }

private:
    // Appends the column's value to the cell, in pieces as it comes.
    void ReadColumn(SQLUSMALLINT in_column, Cell& io_cell);

    std::string m_message;
    SEStatementSlot m_statement;
    SQLSMALLINT m_columnCount;
};

} // namespace LiveConnection
} // namespace Tolva
