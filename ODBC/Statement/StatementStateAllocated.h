// The allocated state: no query. Entering it drops the query manager and
// the data engine.
#pragma once

#include "ODBC/Statement/StatementState.h"

namespace Tolva {
namespace ODBC {

// Declares the state of a statement without a query, overriding the operations that must be
// refused or that lead out of it. Direct execution, prepare and catalog calls return the successor
// state; column, parameter and SQLExecute calls are refused as out of sequence. The constructor
// changes the statement it is given, so create an object only when the statement is really to
// enter this state.
class StatementStateAllocated : public StatementState
{
public:
    explicit StatementStateAllocated(Statement* in_statement);

    StatementStateResult SQLColAttributeW(SQLUSMALLINT in_column, SQLUSMALLINT in_field, SQLPOINTER out_charAttr,
                                          SQLSMALLINT in_bufferLength, SQLSMALLINT* out_stringLength,
                                          SQLLEN* out_numericAttr) override;
    void SQLDescribeColW(SQLUSMALLINT in_column, SQLWCHAR* out_name, SQLSMALLINT in_bufferLength,
                         SQLSMALLINT* out_nameLength, SQLSMALLINT* out_dataType, SQLULEN* out_columnSize,
                         SQLSMALLINT* out_decimalDigits, SQLSMALLINT* out_nullable) override;
    void SQLNumParams(SQLSMALLINT* out_count) override;
    void SQLNumResultCols(SQLSMALLINT* out_count) override;
    StatementStateResult SQLExecute() override;
    // Unlike the refused calls, this one succeeds: a transaction may end while a statement is
    // idle.
    StatementStateResult EndTransaction(SQLSMALLINT in_completionType, bool in_flag) override;
    StatementStateResult SQLExecDirectW(SQLWCHAR* in_text, SQLINTEGER in_length) override;
    StatementStateResult SQLPrepareW(SQLWCHAR* in_text, SQLINTEGER in_length) override;
    StatementStateResult ExecuteCatalogFunction(CatalogFunctionId in_id,
                                                const std::vector<Variant>& in_arguments) override;
};

} // namespace ODBC
} // namespace Tolva
