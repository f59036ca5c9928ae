// The prepared states: a query prepared by SQLPrepare and not executed.
#pragma once

#include "ODBC/Statement/StatementState.h"

namespace Tolva {
namespace ODBC {

class StatementStatePrepared : public StatementState
{
public:
    explicit StatementStatePrepared(Statement* in_statement);

    void SQLDescribeParam(SQLUSMALLINT in_parameter, SQLSMALLINT* out_dataType, SQLULEN* out_parameterSize,
                          SQLSMALLINT* out_decimalDigits, SQLSMALLINT* out_nullable) override;
    StatementStateResult EndTransaction(SQLSMALLINT in_completionType, bool in_flag) override;
    StatementStateResult SQLExecDirectW(SQLWCHAR* in_text, SQLINTEGER in_length) override;
    StatementStateResult SQLPrepareW(SQLWCHAR* in_text, SQLINTEGER in_length) override;
    void SQLSetStmtAttrW(SQLINTEGER in_attribute, SQLPOINTER in_value, SQLINTEGER in_length) override;
    StatementStateResult ExecuteCatalogFunction(CatalogFunctionId in_id,
                                                const std::vector<Variant>& in_arguments) override;

protected:
    // An execution's code as S2 (no result columns) and S3 map it.
    StatementStateResult ExecuteOutcome(SQLRETURN in_code, bool in_hasResultColumns);
};

} // namespace ODBC
} // namespace Tolva
