// S2: prepared, without result columns.
#pragma once

#include "ODBC/Statement/StatementStatePrepared.h"

namespace Tolva {
namespace ODBC {

// Narrows the prepared state for a query that yields no result set. Column metadata is refused
// except for the count, and execution passes its code through the outcome mapping shared with S3.
// What is not overridden here, such as preparing again, comes from the base classes.
class StatementState2 : public StatementStatePrepared
{
public:
    explicit StatementState2(Statement* in_statement) : StatementStatePrepared(in_statement) {}

    StatementStateResult SQLColAttributeW(SQLUSMALLINT in_column, SQLUSMALLINT in_field, SQLPOINTER out_charAttr,
                                          SQLSMALLINT in_bufferLength, SQLSMALLINT* out_stringLength,
                                          SQLLEN* out_numericAttr) override;
    void SQLDescribeColW(SQLUSMALLINT in_column, SQLWCHAR* out_name, SQLSMALLINT in_bufferLength,
                         SQLSMALLINT* out_nameLength, SQLSMALLINT* out_dataType, SQLULEN* out_columnSize,
                         SQLSMALLINT* out_decimalDigits, SQLSMALLINT* out_nullable) override;
    StatementStateResult SQLExecute() override;
};

} // namespace ODBC
} // namespace Tolva
