// E1: the environment has no connection.
#pragma once

#include "ODBC/Environment/EnvironmentState.h"

namespace Tolva {
namespace ODBC {

class EnvironmentState1Allocated : public EnvironmentState
{
public:
    explicit EnvironmentState1Allocated(Environment* in_environment) : EnvironmentState(in_environment) {}

    Outcome SQLAllocHandle(SQLSMALLINT in_handleType, SQLHANDLE in_inputHandle, SQLHANDLE* out_handle) override;
    // SQL_ERROR, nothing posted: there is nothing to end.
    Outcome SQLEndTran(SQLSMALLINT in_completionType) override;
    EnvironmentState* SQLFreeHandle(SQLSMALLINT in_handleType, SQLHANDLE in_handle) override;
    void SQLSetEnvAttr(SQLINTEGER in_attribute, SQLPOINTER in_value, SQLINTEGER in_stringLength) override;
};

} // namespace ODBC
} // namespace Tolva
