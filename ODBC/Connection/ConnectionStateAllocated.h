// Answers of a connection that was never connected.
#pragma once

#include "ODBC/Connection/ConnectionState.h"

namespace Tolva {
namespace ODBC {

class ConnectionStateAllocated : public ConnectionState
{
public:
    SQLRETURN SQLAllocHandle(Connection& in_connection, SQLSMALLINT in_handleType, SQLHANDLE in_inputHandle,
                             SQLHANDLE* out_handle) override;

    SQLRETURN SQLDisconnect(Connection& in_connection) override;
};

} // namespace ODBC
} // namespace Tolva
