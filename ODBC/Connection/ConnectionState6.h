// C6: a transaction in progress (or a cursor open in autocommit mode).
#pragma once

#include "ODBC/Connection/ConnectionStateStatement.h"

namespace Tolva {
namespace ODBC {

class ConnectionState6 : public ConnectionStateStatement
{
public:
    SQLRETURN SQLDisconnect(Connection& in_connection) override;

    SQLRETURN SQLEndTran(Connection& in_connection, SQLSMALLINT in_originHandleType,
                         SQLSMALLINT in_completionType) override;

    SQLRETURN SQLSetConnectAttr(Connection& in_connection, SQLINTEGER in_attribute, SQLPOINTER in_value,
                                SQLINTEGER in_stringLength) override;
};

} // namespace ODBC
} // namespace Tolva
