// How an environment answers its calls in its ODBC state: E1 without
// connections, E2 with at least one. A state operation may hand back the
// next state; the environment installs it.
#pragma once

#include <sqltypes.h>
#include <utility>

namespace Tolva {
namespace ODBC {

class Environment;

class EnvironmentState
{
public:
    typedef std::pair<EnvironmentState*, SQLRETURN> Outcome;

    explicit EnvironmentState(Environment* in_environment) : m_environment(in_environment) {}
    virtual ~EnvironmentState() {}

    // Only connections are allocated on an environment.
    virtual Outcome SQLAllocHandle(SQLSMALLINT in_handleType, SQLHANDLE in_inputHandle, SQLHANDLE* out_handle);
    virtual Outcome SQLEndTran(SQLSMALLINT in_completionType) = 0;
    virtual EnvironmentState* SQLFreeHandle(SQLSMALLINT in_handleType, SQLHANDLE in_handle) = 0;
    virtual void SQLSetEnvAttr(SQLINTEGER in_attribute, SQLPOINTER in_value, SQLINTEGER in_stringLength) = 0;

    void SQLGetEnvAttr(SQLINTEGER in_attribute, SQLPOINTER out_value, SQLINTEGER in_bufferLength,
                       SQLINTEGER* out_stringLength);

protected:
    // A new connection over a new data store connection, registered under
    // its handle; added to the environment's list before it is registered.
    void AllocateConnection(SQLSMALLINT in_handleType, SQLHANDLE* out_handle);

    Environment* m_environment;
};

} // namespace ODBC
} // namespace Tolva
