// The executed state without an open cursor.
#pragma once

#include "ODBC/Statement/StatementState.h"

namespace Tolva {
namespace ODBC {

// Represents a statement that has executed and has no open cursor, and overrides the base behavior
// where that matters. The fetch family, SQLGetData, SQLSetPos, SQLDescribeColW and
// SQLSetCursorNameW do nothing but refuse. The other overrides either answer from the current
// result or hand back the state that should follow. The class adds no fields: what it needs, such
// as the query manager and the prepared flag, lives in the Statement shared by successive states.
class StatementStateExecuted : public StatementState
{
public:
    // The false tells the base class that the statement is not on a cursor row, which holds for as
    // long as this state lasts.
    explicit StatementStateExecuted(Statement* in_statement) : StatementState(in_statement, false) {}

    StatementStateResult SQLColAttributeW(SQLUSMALLINT in_column, SQLUSMALLINT in_field, SQLPOINTER out_charAttr,
                                          SQLSMALLINT in_bufferLength, SQLSMALLINT* out_stringLength,
                                          SQLLEN* out_numericAttr) override;
    void SQLDescribeColW(SQLUSMALLINT in_column, SQLWCHAR* out_name, SQLSMALLINT in_bufferLength,
                         SQLSMALLINT* out_nameLength, SQLSMALLINT* out_dataType, SQLULEN* out_columnSize,
                         SQLSMALLINT* out_decimalDigits, SQLSMALLINT* out_nullable) override;
    StatementStateResult EndTransaction(SQLSMALLINT in_completionType, bool in_flag) override;
    StatementStateResult SQLExecDirectW(SQLWCHAR* in_text, SQLINTEGER in_length) override;
    StatementStateResult SQLExecute() override;
    StatementStateResult SQLExtendedFetch(SQLUSMALLINT in_orientation, SQLLEN in_offset, SQLULEN* out_rowCount,
                                          SQLUSMALLINT* out_rowStatus) override;
    StatementStateResult SQLFetch() override;
    StatementStateResult SQLFetchScroll(SQLSMALLINT in_orientation, SQLLEN in_offset) override;
    StatementStateResult SQLGetData(SQLUSMALLINT in_column, SQLSMALLINT in_targetType, SQLPOINTER out_target,
                                    SQLLEN in_bufferLength, SQLLEN* out_strLenOrInd) override;
    StatementStateResult SQLSetPos(SQLSETPOSIROW in_row, SQLUSMALLINT in_operation, SQLUSMALLINT in_lockType) override;
    void SQLSetCursorNameW(SQLWCHAR* in_name, SQLSMALLINT in_length) override;
    // Returns a newly allocated state for SQL_CLOSE, S2 or S1, and leaves other options to the
    // base class.
    StatementState* SQLFreeStmt(SQLUSMALLINT in_option) override;
    StatementStateResult SQLMoreResults() override;
    void SQLRowCount(SQLLEN* out_rowCount) override;
    void SQLSetStmtAttrW(SQLINTEGER in_attribute, SQLPOINTER in_value, SQLINTEGER in_length) override;
    StatementStateResult SQLPrepareW(SQLWCHAR* in_text, SQLINTEGER in_length) override;
    StatementStateResult ExecuteCatalogFunction(CatalogFunctionId in_id,
                                                const std::vector<Variant>& in_arguments) override;
};

} // namespace ODBC
} // namespace Tolva
