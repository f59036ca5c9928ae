// The schema-editor connection over this driver's own exported ODBC
// functions, called inside the process without a driver manager: connecting,
// disconnecting, querying and switching catalogs. A data store derives from
// it for everything specific to it, with hooks at each step of connecting.
// All ODBC calls use the narrow functions; the process's narrow text is made
// UTF-8 when the object is created.
#pragma once

#include "LiveConnection/ISEConnection.h"
#include "LiveConnection/ODBCSEQueryResult.h"

#include <sql.h>
#include <string>

namespace Tolva {
namespace LiveConnection {

class AbstractODBCSEConnection : public ISEConnection
{
public:
    // Sets TOLVA_APP_ANSI_ENCODING to "UTF-8" and starts the driver's
    // shared singletons.
    AbstractODBCSEConnection();
    // Disconnects, frees every handle and balances the singletons' start.
    ~AbstractODBCSEConnection() override;

    AbstractODBCSEConnection(const AbstractODBCSEConnection&) = delete;
    AbstractODBCSEConnection& operator=(const AbstractODBCSEConnection&) = delete;

    // A connection string that does not connect leaves the object
    // unconnected, with the driver's first diagnostic as the error.
    void Connect(const std::string& in_connectionString) override;
    void Disconnect() override;
    // A searched UPDATE or DELETE that touches no rows succeeds: its result
    // has no columns.
    ISEQueryResult* Query(const std::string& in_sql) override;
    bool IsCurrentlyConnected() override { return m_connected; }
    // No format of its own.
    void ParseSpecialSM(const std::string& in_path, SampleResult& io_result) override {}
    void SwitchToCatalog(const std::string& in_catalog) override;
    const std::string& GetMessageForError(Support::ErrorException& in_error) override;

    // The first connect only.
    virtual void OnCreateODBCEnvironment() {}
    // Before every SQLDriverConnect.
    virtual void OnCreateODBCConnection() {}
    // When a connection's first query allocates its statement.
    virtual void OnCreateODBCStatement() {}
    // After every successful connect.
    virtual void OnConnectionEstablished() {}
    // The first connect only.
    virtual void OnODBCVersionSet() {}

    // SQL_SUCCESS and SQL_SUCCESS_WITH_INFO pass. Any other code throws a
    // std::runtime_error: "[" SQLSTATE "]: " and the message of the handle's
    // first diagnostic (at most 512 bytes, whole characters), or "Unknown
    // ODBC error." when there is none to read.
    static void CheckForODBCError(SQLHANDLE in_handle, SQLSMALLINT in_handleType, SQLRETURN in_rc);

protected:
    // Null before Connect and after Disconnect.
    SQLHDBC GetConnectionHandle() const { return m_dbc; }

private:
    // Frees the statement and the connection handle, whatever state they are in.
    void ReleaseConnectionHandles();

    std::string m_message;
    SQLHENV m_env;
    SQLHDBC m_dbc;
    // Shared with the results, which must see when it goes.
    SEStatementSlot m_stmt;
    bool m_connected;
};

} // namespace LiveConnection
} // namespace Tolva
