// How an environment answers its calls in its ODBC state: E1 without connections, E2 with at least one.
#include "ODBC/Environment/EnvironmentState.h"

#include "DSI/IConnection.h"
#include "DSI/IDriver.h"
#include "DSI/IEnvironment.h"
#include "ODBC/Attributes/EnvironmentAttributes.h"
#include "ODBC/Connection/Connection.h"
#include "ODBC/Driver/Driver.h"
#include "ODBC/Environment/Environment.h"
#include "ODBC/Exceptions/ODBCInternalException.h"
#include "Support/LogHelpers.h"
#include "Support/Security/ICredentialFactory.h"

#include <sql.h>

namespace Tolva {
namespace ODBC {

// Opens data store connections for an environment and passes attribute reads on to its attribute
// object. This base allocation returns a null next state, so the environment stays where it is; E2
// inherits it as it stands, while E1 overrides it to move on. A new connection passes from a local
// AutoPtr to the environment's list and then to the driver's handle registration, and a failure at
// that last step takes it off the list again.
EnvironmentState::Outcome EnvironmentState::SQLAllocHandle(SQLSMALLINT in_handleType, SQLHANDLE in_inputHandle,
                                                           SQLHANDLE* out_handle)
{
    AllocateConnection(in_handleType, out_handle);
    return Outcome(nullptr, SQL_SUCCESS);
}

void EnvironmentState::AllocateConnection(SQLSMALLINT in_handleType, SQLHANDLE* out_handle)
{
    TOLVA_LOG_AND_TR4CE(m_environment->GetLog(), Impl::LOG_AND_TR4CE_FUNCTION_ENTRANCE, LOG_TRACE, "Tolva::ODBC",
                        "EnvironmentState", "SQLAllocHandle", "unused");
    // Checked before anything is created, so a wrong handle type leaves no connection behind.
    if (SQL_HANDLE_DBC != in_handleType)
    {
        TOLVA_THROW(ODBCInternalException(tolva_wstring("AllocNonConnInEnv")));
    }
    DSI::IEnvironment* dsiEnvironment = m_environment->GetDSIEnvironment();
    DSI::IDriver* dsiDriver = dsiEnvironment->GetParentDriver();
    AutoPtr<ICredentials> credentials;
    const AttributeData* integrated = dsiDriver->GetProperty(DSI::DSI_DRIVER_SUPPORTS_INTEGRATED_SECURITY);
    if (nullptr != integrated)
    {
        // The property may be signed or unsigned; the cast keeps the low bit, so the test below
        // gives the same answer for both: 3 passes, 2 does not.
        const tolva_uint32 flags = (ATTR_UINT32 == integrated->GetType())
                                       ? integrated->GetUInt32Value()
                                       : static_cast<tolva_uint32>(integrated->GetInt32Value());
        if (0 != (flags & 1))
        {
            AutoPtr<ICredentialFactory> factory = dsiDriver->CreateCredentialFactory();
            if (!factory.IsNull())
            {
                credentials = factory->GetLocalCredentials();
            }
        }
    }
    // Credentials are still null after a missing property, a clear bit or a null factory, and then
    // the overload without them is used.
    DSI::IConnection* dsiConnection = credentials.IsNull() ? dsiEnvironment->CreateConnection()
                                                           : dsiEnvironment->CreateConnection(credentials.Get());
    AutoPtr<Connection> connection(new Connection(m_environment, dsiConnection, credentials));
    dsiConnection->RegisterWarningListener(&connection->GetDiagManager());
    // The AutoPtr keeps the connection until AddConnection has returned, so a throw there still
    // deletes it.
    m_environment->AddConnection(connection.Get());
    Connection* added = connection.Detach();
    try
    {
        *out_handle = Driver::GetDriverUnchecked()->RegisterConnection(added);
    }
    catch (...)
    {
        // The list already has the connection, but the caller gets no handle to free it with, so
        // it is removed before the error goes on.
        m_environment->DeleteConnection(added);
        throw;
    }
}

void EnvironmentState::SQLGetEnvAttr(SQLINTEGER in_attribute, SQLPOINTER out_value, SQLINTEGER in_bufferLength,
                                     SQLINTEGER* out_stringLength)
{
    TOLVA_LOG_AND_TR4CE(m_environment->GetLog(), Impl::LOG_AND_TR4CE_FUNCTION_ENTRANCE, LOG_TRACE, "Tolva::ODBC",
                        "EnvironmentState", "SQLGetEnvAttr", "unused");
    m_environment->GetAttributes().GetAttribute(in_attribute, out_value, in_bufferLength, out_stringLength);
}

} // namespace ODBC
} // namespace Tolva
