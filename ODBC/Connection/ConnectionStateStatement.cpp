// Answers shared by C5 (statements) and C6 (a transaction): connecting again is refused.
#include "ODBC/Connection/ConnectionStateStatement.h"

namespace Tolva {
namespace ODBC {

// Refuses the three ways of connecting, browsing included, since a connection that has statements
// is past the browsing stage. Each body consists of Refuse alone, so the output buffers and length
// pointers are not filled here. Entrance logging is left to Connection::Wrap, which logs before it
// calls the state.
SQLRETURN ConnectionStateStatement::SQLBrowseConnectW(Connection& in_connection, SQLWCHAR* in_connectionString,
                                                      SQLSMALLINT in_stringLength1, SQLWCHAR* out_connectionString,
                                                      SQLSMALLINT in_bufferLength, SQLSMALLINT* out_stringLength2)
{
    Refuse(DIAG_CONN_NAME_IN_USE, "ConnAlreadyEst");
}

SQLRETURN ConnectionStateStatement::SQLConnectW(Connection& in_connection, SQLWCHAR* in_serverName,
                                                SQLSMALLINT in_nameLength1, SQLWCHAR* in_userName,
                                                SQLSMALLINT in_nameLength2, SQLWCHAR* in_authentication,
                                                SQLSMALLINT in_nameLength3)
{
    // The reason key is the same for all three calls, so an application gets the same diagnostic
    // whichever connect function it tried.
    Refuse(DIAG_CONN_NAME_IN_USE, "ConnAlreadyEst");
}

SQLRETURN ConnectionStateStatement::SQLDriverConnectW(Connection& in_connection, SQLHWND in_windowHandle,
                                                      SQLWCHAR* in_connectionString, SQLSMALLINT in_stringLength1,
                                                      SQLWCHAR* out_connectionString, SQLSMALLINT in_bufferLength,
                                                      SQLSMALLINT* out_stringLength2, SQLUSMALLINT in_driverCompletion)
{
    // in_driverCompletion and the window handle play no part: the refusal comes before any
    // prompting could. As in the other two, Refuse has to end the call, because no return follows.
    Refuse(DIAG_CONN_NAME_IN_USE, "ConnAlreadyEst");
}

} // namespace ODBC
} // namespace Tolva
