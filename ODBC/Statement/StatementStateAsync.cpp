// The asynchronous states.
#include "ODBC/Statement/StatementStateAsync.h"

#include "ODBC/Statement/Statement.h"

#include <sqlext.h>

namespace Tolva {
namespace ODBC {

// Refuses every attribute set in the asynchronous states: special statement attributes get
// DIAG_ATTR_CANT_BE_SET, all others the sequence error.
void StatementStateAsync::SQLSetStmtAttrW(SQLINTEGER in_attribute, SQLPOINTER, SQLINTEGER)
{
    if (Statement::IsSpecialAttrToSetOnStmt(in_attribute))
    {
        ThrowStateKey(DIAG_ATTR_CANT_BE_SET, "AttrCantBeSetNow");
    }
    RefuseSequence();
}

} // namespace ODBC
} // namespace Tolva
