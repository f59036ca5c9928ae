// The states with an open cursor: S5 opened, S6 and S7 positioned by a
// fetch. Whether the last fetch left the cursor on a rowset decides
// SQLGetData.
#pragma once

#include "ODBC/Statement/StatementState.h"

namespace Tolva {
namespace ODBC {

class StatementStateCursor : public StatementState
{
public:
    StatementStateCursor(Statement* in_statement, bool in_isPositioned);

    StatementState* SQLCancel() override;
    StatementState* SQLCloseCursor() override;
    StatementStateResult EndTransaction(SQLSMALLINT in_completionType, bool in_flag) override;
    StatementStateResult SQLExecDirectW(SQLWCHAR* in_text, SQLINTEGER in_length) override;
    StatementStateResult SQLExecute() override;
    StatementState* SQLFreeStmt(SQLUSMALLINT in_option) override;
    StatementStateResult SQLGetData(SQLUSMALLINT in_column, SQLSMALLINT in_targetType, SQLPOINTER out_target,
                                    SQLLEN in_bufferLength, SQLLEN* out_strLenOrInd) override;
    StatementStateResult SQLMoreResults() override;
    void SQLRowCount(SQLLEN* out_rowCount) override;
    void SQLSetCursorNameW(SQLWCHAR* in_name, SQLSMALLINT in_length) override;
    void SQLSetStmtAttrW(SQLINTEGER in_attribute, SQLPOINTER in_value, SQLINTEGER in_length) override;
    StatementStateResult SQLPrepareW(SQLWCHAR* in_text, SQLINTEGER in_length) override;
    StatementStateResult ExecuteCatalogFunction(CatalogFunctionId in_id,
                                                const std::vector<Variant>& in_arguments) override;

protected:
    // The fetch of SQLFetch and SQLFetchScroll: the ARD's array size.
    SQLRETURN DoFetchScroll(SQLSMALLINT in_orientation, SQLLEN in_offset);
    // SQLExtendedFetch: SQL_ROWSET_SIZE rows.
    SQLRETURN DoExtendedFetch(SQLUSMALLINT in_orientation, SQLLEN in_offset, SQLULEN* out_rowCount,
                              SQLUSMALLINT* out_rowStatus);
    // Closes the cursor: S3 for a prepared query, else S1.
    StatementState* CloseCursorState();
    bool IsPositioned() const { return m_isOnCursorRow; }
    // SQLGetStmtAttrW on a positioned cursor: SQL_ATTR_ROW_NUMBER is the
    // cursor's row.
    void DoGetStmtAttrPositioned(SQLINTEGER in_attribute, SQLPOINTER out_value, SQLINTEGER in_bufferLength,
                                 SQLINTEGER* out_stringLength);
    // SQLSetPos on a positioned cursor: a forward-only cursor refuses it.
    [[noreturn]] void DoSetPositioned();
};

} // namespace ODBC
} // namespace Tolva
