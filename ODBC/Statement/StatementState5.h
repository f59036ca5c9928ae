// S5: the cursor is open and not yet positioned.
#pragma once

#include "ODBC/Statement/StatementStateCursor.h"

namespace Tolva {
namespace ODBC {

// Represents an open cursor before its first fetch. Creating it initializes the cursor of the
// query manager's current result, so construction has an effect and can throw. The kind of fetch
// called first selects the state that follows.
class StatementState5 : public StatementStateCursor
{
public:
    explicit StatementState5(Statement* in_statement);

    StatementStateResult SQLExtendedFetch(SQLUSMALLINT in_orientation, SQLLEN in_offset, SQLULEN* out_rowCount,
                                          SQLUSMALLINT* out_rowStatus) override;
    StatementStateResult SQLFetch() override;
    StatementStateResult SQLFetchScroll(SQLSMALLINT in_orientation, SQLLEN in_offset) override;
    StatementStateResult SQLSetPos(SQLSETPOSIROW in_row, SQLUSMALLINT in_operation, SQLUSMALLINT in_lockType) override;
};

} // namespace ODBC
} // namespace Tolva
