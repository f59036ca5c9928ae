// E2: the environment has at least one connection; its attributes can no
// longer be set.
#pragma once

#include "ODBC/Environment/EnvironmentState.h"

namespace Tolva {
namespace ODBC {

class EnvironmentState2Connection : public EnvironmentState
{
public:
    explicit EnvironmentState2Connection(Environment* in_environment) : EnvironmentState(in_environment) {}

    Outcome SQLEndTran(SQLSMALLINT in_completionType) override;
    EnvironmentState* SQLFreeHandle(SQLSMALLINT in_handleType, SQLHANDLE in_handle) override;
    void SQLSetEnvAttr(SQLINTEGER in_attribute, SQLPOINTER in_value, SQLINTEGER in_stringLength) override;
};

} // namespace ODBC
} // namespace Tolva
