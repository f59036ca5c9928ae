// S7: positioned by SQLExtendedFetch.
#pragma once

#include "ODBC/Statement/StatementStateCursor.h"

namespace Tolva {
namespace ODBC {

// Represents a cursor that SQLExtendedFetch has placed on a rowset. It is entered from S5, or
// again from S10 when a data-at-execution sequence started here ends. The other fetch functions
// are overridden only to refuse them.
class StatementState7 : public StatementStateCursor
{
public:
    // Passes true to the cursor base where S5, not yet positioned, passes false.
    explicit StatementState7(Statement* in_statement) : StatementStateCursor(in_statement, true) {}

    StatementStateResult SQLExtendedFetch(SQLUSMALLINT in_orientation, SQLLEN in_offset, SQLULEN* out_rowCount,
                                          SQLUSMALLINT* out_rowStatus) override;
    StatementStateResult SQLFetch() override;
    StatementStateResult SQLFetchScroll(SQLSMALLINT in_orientation, SQLLEN in_offset) override;
    void SQLGetStmtAttrW(SQLINTEGER in_attribute, SQLPOINTER out_value, SQLINTEGER in_bufferLength,
                         SQLINTEGER* out_stringLength) override;
    StatementStateResult SQLSetPos(SQLSETPOSIROW in_row, SQLUSMALLINT in_operation, SQLUSMALLINT in_lockType) override;
};

} // namespace ODBC
} // namespace Tolva
