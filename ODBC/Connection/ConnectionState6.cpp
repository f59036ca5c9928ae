// C6: a transaction in progress (or a cursor open in autocommit mode).
#include "ODBC/Connection/ConnectionState6.h"

#include "ODBC/Connection/Connection.h"
#include "Support/AttributeData.h"
#include "Support/TolvaAbort.h"

#include <sqlext.h>

namespace Tolva {
namespace ODBC {

// Guards an open transaction: disconnecting is refused until it has ended, and attribute changes
// that conflict with it are refused or commit it first. SQLEndTran ends it and may at once begin
// another for cursors that live on.
SQLRETURN ConnectionState6::SQLDisconnect(Connection& in_connection)
{
    Refuse(DIAG_INVALID_TRANSACTION_STATE, "InvalidTransState");
}

SQLRETURN ConnectionState6::SQLEndTran(Connection& in_connection, SQLSMALLINT in_originHandleType,
                                       SQLSMALLINT in_completionType)
{
    LogEntrance(in_connection, "ConnectionState6", "SQLEndTran");
    TOLVA_ASSERT((SQL_HANDLE_ENV == in_originHandleType) || (SQL_HANDLE_DBC == in_originHandleType));
    EndTransaction(in_connection, in_completionType);
    // A call made on the connection handle stops here; only one that came through the environment
    // goes on to the cursor check.
    if (SQL_HANDLE_ENV != in_originHandleType)
    {
        return SQL_SUCCESS;
    }
    // Cursors that survive the end of a transaction go on in a new one.
    const AttributeData* behaviour = in_connection.GetInfo(
        (SQL_COMMIT == in_completionType) ? SQL_CURSOR_COMMIT_BEHAVIOR : SQL_CURSOR_ROLLBACK_BEHAVIOR);
    // For SQL_ROLLBACK the rollback behaviour was read. If that is SQL_CB_CLOSE, or the
    // information is missing, no new transaction begins.
    if (in_connection.HasStatements() && (nullptr != behaviour) && (SQL_CB_PRESERVE == behaviour->GetUInt16Value()))
    {
        return in_connection.BeginTransaction(nullptr) ? static_cast<SQLRETURN>(SQL_SUCCESS)
                                                       : static_cast<SQLRETURN>(SQL_ERROR);
    }
    return SQL_SUCCESS;
}

SQLRETURN ConnectionState6::SQLSetConnectAttr(Connection& in_connection, SQLINTEGER in_attribute, SQLPOINTER in_value,
                                              SQLINTEGER in_stringLength)
{
    if ((SQL_ATTR_TXN_ISOLATION == in_attribute) || (SQL_ATTR_PACKET_SIZE == in_attribute))
    {
        Refuse(DIAG_ATTR_CANT_BE_SET, "AttrCantBeSetNow");
    }
    // The attribute value is an integer carried in the pointer itself, so it is cast and not
    // dereferenced. With 64-bit pointers the upper half is dropped: 0x100000001 counts as 1,
    // SQL_AUTOCOMMIT_ON.
    if ((SQL_ATTR_AUTOCOMMIT == in_attribute) &&
        (SQL_AUTOCOMMIT_ON == static_cast<SQLUINTEGER>(reinterpret_cast<SQLULEN>(in_value))))
    {
        // The open work is committed before the common code handles the switch to autocommit.
        in_connection.CommitAllTransactions(false);
    }
    return ConnectionState::SQLSetConnectAttr(in_connection, in_attribute, in_value, in_stringLength);
}

} // namespace ODBC
} // namespace Tolva
