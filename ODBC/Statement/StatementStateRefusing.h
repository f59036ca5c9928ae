// What the need-data and asynchronous states share: nearly every function is
// out of sequence there.
#pragma once

#include "ODBC/Statement/StatementState.h"

namespace Tolva {
namespace ODBC {

// Serves as a base for states in which a statement is busy with an unfinished call, making refusal
// the default for the functions it overrides. A derived state inherits these refusals and
// overrides only the functions it does accept. Whatever is not declared here keeps the behaviour
// of StatementState, so a function newly added there is not refused until it gets an override in
// this class too.
class StatementStateRefusing : public StatementState
{
public:
    // Adds no data of its own; the statement pointer goes straight to the base class.
    explicit StatementStateRefusing(Statement* in_statement) : StatementState(in_statement, false) {}

    // The override keyword matters on these declarations: if a signature changes in
    // StatementState, the build fails here instead of the refusal silently no longer being called.
    void SQLBindCol(SQLUSMALLINT in_column, SQLSMALLINT in_targetType, SQLPOINTER in_target, SQLLEN in_bufferLength,
                    SQLLEN* in_strLenOrInd) override;
    void SQLBindParameter(SQLUSMALLINT in_parameter, SQLSMALLINT in_ioType, SQLSMALLINT in_valueType,
                          SQLSMALLINT in_parameterType, SQLULEN in_columnSize, SQLSMALLINT in_decimalDigits,
                          SQLPOINTER in_value, SQLLEN in_bufferLength, SQLLEN* in_strLenOrInd) override;
    StatementState* SQLCloseCursor() override;
    StatementStateResult SQLColAttributeW(SQLUSMALLINT in_column, SQLUSMALLINT in_field, SQLPOINTER out_charAttr,
                                          SQLSMALLINT in_bufferLength, SQLSMALLINT* out_stringLength,
                                          SQLLEN* out_numericAttr) override;
    void SQLDescribeColW(SQLUSMALLINT in_column, SQLWCHAR* out_name, SQLSMALLINT in_bufferLength,
                         SQLSMALLINT* out_nameLength, SQLSMALLINT* out_dataType, SQLULEN* out_columnSize,
                         SQLSMALLINT* out_decimalDigits, SQLSMALLINT* out_nullable) override;
    StatementStateResult EndTransaction(SQLSMALLINT in_completionType, bool in_flag) override;
    StatementStateResult SQLExecDirectW(SQLWCHAR* in_text, SQLINTEGER in_length) override;
    StatementStateResult SQLExecute() override;
    StatementState* SQLFreeStmt(SQLUSMALLINT in_option) override;
    void SQLGetStmtAttrW(SQLINTEGER in_attribute, SQLPOINTER out_value, SQLINTEGER in_bufferLength,
                         SQLINTEGER* out_stringLength) override;
    StatementStateResult SQLMoreResults() override;
    void SQLNumParams(SQLSMALLINT* out_count) override;
    void SQLNumResultCols(SQLSMALLINT* out_count) override;
    StatementStateResult SQLPrepareW(SQLWCHAR* in_text, SQLINTEGER in_length) override;
    void SQLSetCursorNameW(SQLWCHAR* in_name, SQLSMALLINT in_length) override;
    StatementStateResult ExecuteCatalogFunction(CatalogFunctionId in_id,
                                                const std::vector<Variant>& in_arguments) override;
};

} // namespace ODBC
} // namespace Tolva
