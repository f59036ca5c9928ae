// The schema-editor connection over this driver's own ODBC functions, called in-process.
#include "LiveConnection/AbstractODBCSEConnection.h"

#include "DSI/SharedSingletonManager.h"
#include "LiveConnection/SEErrorText.h"
#include "Support/PlatformAbstraction/Platform.h"
#include "tools/CRTFunctions.h"

#include <climits>
#include <cstdlib>
#include <cstring>
#include <sqlext.h>
#include <stdexcept>

namespace Tolva {
namespace LiveConnection {

namespace {

const char* const UNKNOWN_ODBC_ERROR = "Unknown ODBC error.";

// The length of in_text less an incomplete UTF-8 sequence at its end, left
// where a fixed-size buffer cut a character.
size_t WholeCharacters(const char* in_text, size_t in_length)
{
    // Steps back over at most three continuation bytes (10xxxxxx) to reach the lead byte. For the
    // two bytes E2 82, start ends at 1 and the lead is E2, which needs 3 bytes but has 2, so the
    // result is 0. With the third byte AC present, the full length 3 is returned.
    size_t start = in_length;
    while ((start > 0) && (0x80 == (static_cast<unsigned char>(in_text[start - 1]) & 0xC0)) &&
           (in_length - start < 3))
    {
        --start;
    }
    // Empty text, or text made up only of continuation bytes, has no lead byte to judge by and
    // stays as it is.
    if (0 == start)
    {
        return in_length;
    }
    const unsigned char lead = static_cast<unsigned char>(in_text[start - 1]);
    // A lead that matches none of the patterns is ASCII or not valid UTF-8. It counts as 1 byte,
    // so nothing is cut off.
    const size_t need = (0xF0 == (lead & 0xF8)) ? 4 : (0xE0 == (lead & 0xF0)) ? 3 : (0xC0 == (lead & 0xE0)) ? 2 : 1;
    const size_t have = in_length - start + 1;
    return ((need > 1) && (have < need)) ? start - 1 : in_length;
}

// Lengths of ODBC text arguments: the byte count when it fits, else the
// terminator decides.
SQLSMALLINT SmallLength(const std::string& in_text)
{
    // A text of 32767 bytes still has its length passed; from 32768 on the length would overflow
    // the 16-bit type, so SQL_NTS makes the driver look for the terminator that c_str provides.
    return (in_text.size() <= static_cast<size_t>(SHRT_MAX)) ? static_cast<SQLSMALLINT>(in_text.size()) : SQL_NTS;
}

SQLINTEGER IntegerLength(const std::string& in_text)
{
    return (in_text.size() <= static_cast<size_t>(INT_MAX)) ? static_cast<SQLINTEGER>(in_text.size()) : SQL_NTS;
}

SQLCHAR* OdbcText(const std::string& in_text)
{
    // The ODBC functions declare their input text as non-const; the cast only satisfies that
    // signature. The pointer lasts no longer than the unchanged string.
    return reinterpret_cast<SQLCHAR*>(const_cast<char*>(in_text.c_str()));
}

} // namespace

// The statement slot is allocated once and never replaced, only its content changes. That is how a
// result holding the same slot notices a statement that has been freed.
AbstractODBCSEConnection::AbstractODBCSEConnection()
    : m_env(SQL_NULL_HENV), m_dbc(SQL_NULL_HDBC), m_stmt(std::make_shared<SQLHSTMT>(static_cast<SQLHSTMT>(SQL_NULL_HSTMT))),
      m_connected(false)
{
    // All narrow text of this process is UTF-8 from now on.
    tolva_setenv("TOLVA_APP_ANSI_ENCODING", "UTF-8");
    DSI::SharedSingletonManager::Initialize(Support::Platform::ODBC);
}

// The order follows the dependency of the handles: statement and connection first, then the
// environment they were allocated from, and the singletons last, because the ODBC calls before
// them still run in the driver.
AbstractODBCSEConnection::~AbstractODBCSEConnection()
{
    ReleaseConnectionHandles();
    if (SQL_NULL_HENV != m_env)
    {
        SQLFreeHandle(SQL_HANDLE_ENV, m_env);
        m_env = SQL_NULL_HENV;
    }
    DSI::SharedSingletonManager::Uninitialize();
}

void AbstractODBCSEConnection::CheckForODBCError(SQLHANDLE in_handle, SQLSMALLINT in_handleType, SQLRETURN in_rc)
{
    if ((SQL_SUCCESS == in_rc) || (SQL_SUCCESS_WITH_INFO == in_rc))
    {
        return;
    }
    // Without a handle there is no diagnostic to ask for. Callers use this on purpose when they
    // pass SQL_INVALID_HANDLE together with a null connection.
    if (SQL_NULL_HANDLE == in_handle)
    {
        throw std::runtime_error(UNKNOWN_ODBC_ERROR);
    }
    SQLCHAR state[6] = {0};
    SQLCHAR message[SQL_MAX_MESSAGE_LENGTH + 1] = {0};
    SQLINTEGER native = 0;
    const SQLRETURN rc =
        SQLGetDiagRec(in_handleType, in_handle, 1, state, &native, message, sizeof(message), nullptr);
    // SQL_SUCCESS_WITH_INFO is accepted because it reports a message cut to fit the buffer. The
    // cut may fall inside a character, hence the trimming below.
    if ((SQL_SUCCESS != rc) && (SQL_SUCCESS_WITH_INFO != rc))
    {
        throw std::runtime_error(UNKNOWN_ODBC_ERROR);
    }
    const char* text = reinterpret_cast<const char*>(message);
    const size_t length = strnlen(text, SQL_MAX_MESSAGE_LENGTH);
    throw std::runtime_error("[" + std::string(reinterpret_cast<const char*>(state), strnlen(reinterpret_cast<const char*>(state), 5)) +
                             "]: " + std::string(text, WholeCharacters(text, length)));
}

void AbstractODBCSEConnection::Connect(const std::string& in_connectionString)
{
    // The environment is made by the first connect and kept until destruction; later connects
    // replace only the connection handle.
    if (SQL_NULL_HENV == m_env)
    {
        SQLHENV env = SQL_NULL_HENV;
        if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &env)) || (SQL_NULL_HENV == env))
        {
            throw std::runtime_error("Error allocating ODBC environment handle.");
        }
        m_env = env;
        OnCreateODBCEnvironment();
        CheckForODBCError(m_env, SQL_HANDLE_ENV,
                          SQLSetEnvAttr(m_env, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3),
                                        SQL_IS_INTEGER));
        OnODBCVersionSet();
    }
    // A handle left by an earlier connect, failed or not, goes first.
    ReleaseConnectionHandles();
    SQLHDBC dbc = SQL_NULL_HDBC;
    CheckForODBCError(m_env, SQL_HANDLE_ENV, SQLAllocHandle(SQL_HANDLE_DBC, m_env, &dbc));
    // The handle is stored before the hook runs, so that a derived class can reach it through
    // GetConnectionHandle, and so that it gets freed even if the connect fails.
    m_dbc = dbc;
    OnCreateODBCConnection();
    // The completed string holds the password: it is cleared at once.
    SQLCHAR completed[1024];
    SQLSMALLINT completedLength = 0;
    // There is no window and no prompting: an incomplete connection string fails instead of
    // opening a dialog.
    const SQLRETURN rc = SQLDriverConnect(m_dbc, nullptr, OdbcText(in_connectionString), SmallLength(in_connectionString),
                                          completed, sizeof(completed), &completedLength, SQL_DRIVER_NOPROMPT);
    memset(completed, 0, sizeof(completed));
    // When this throws, m_connected is still false while m_dbc stays allocated; the next Connect,
    // Disconnect or the destructor frees it.
    CheckForODBCError(m_dbc, SQL_HANDLE_DBC, rc);
    m_connected = true;
    OnConnectionEstablished();
}

void AbstractODBCSEConnection::Disconnect()
{
    ReleaseConnectionHandles();
}

// Releases from the inside out: the statement, then the session, then the connection handle, since
// ODBC refuses to free a connection handle that is still connected. Each handle is set to null
// once freed, so a repeated call does nothing.
void AbstractODBCSEConnection::ReleaseConnectionHandles()
{
    SQLHSTMT& stmt = *m_stmt;
    if (SQL_NULL_HSTMT != stmt)
    {
        SQLFreeStmt(stmt, SQL_CLOSE);
        SQLFreeHandle(SQL_HANDLE_STMT, stmt);
        // This writes through the shared slot, so results still held by the caller see a null
        // statement and not a freed one.
        stmt = SQL_NULL_HSTMT;
    }
    if (m_connected)
    {
        SQLDisconnect(m_dbc);
    }
    if (SQL_NULL_HDBC != m_dbc)
    {
        SQLFreeHandle(SQL_HANDLE_DBC, m_dbc);
        m_dbc = SQL_NULL_HDBC;
    }
    m_connected = false;
}

// A connection has a single statement, reused by each query, so a new query ends the cursor that
// an earlier result was reading. The returned object is newly allocated and not kept here; it
// belongs to the caller.
ISEQueryResult* AbstractODBCSEConnection::Query(const std::string& in_sql)
{
    SQLHSTMT& stmt = *m_stmt;
    if (SQL_NULL_HSTMT != stmt)
    {
        // Closing drops rows not yet fetched, without which the statement could not be executed
        // again. Unbinding drops the column buffers of the previous result, which the driver could
        // otherwise still write to.
        SQLFreeStmt(stmt, SQL_CLOSE);
        SQLFreeStmt(stmt, SQL_UNBIND);
    }
    else
    {
        SQLHSTMT allocated = SQL_NULL_HSTMT;
        // Before a connect there is no handle to allocate from; the substituted code makes the
        // check below throw the general error without calling ODBC.
        const SQLRETURN rc = (SQL_NULL_HDBC == m_dbc) ? SQL_INVALID_HANDLE
                                                      : SQLAllocHandle(SQL_HANDLE_STMT, m_dbc, &allocated);
        CheckForODBCError(m_dbc, SQL_HANDLE_DBC, rc);
        // The slot is filled only after the check, so a failed allocation leaves it null and the
        // next query tries again.
        stmt = allocated;
        OnCreateODBCStatement();
    }
    const SQLRETURN rc = SQLExecDirect(stmt, OdbcText(in_sql), IntegerLength(in_sql));
    // ODBC 3 answers a searched UPDATE or DELETE that touched no rows so:
    // the statement ran, there is just nothing to count.
    if (SQL_NO_DATA != rc)
    {
        CheckForODBCError(stmt, SQL_HANDLE_STMT, rc);
    }
    return new ODBCSEQueryResult(m_stmt);
}

void AbstractODBCSEConnection::SwitchToCatalog(const std::string& in_catalog)
{
    // Being unconnected takes the same path as in Query: no ODBC call, and the general error from
    // the check.
    const SQLRETURN rc =
        (SQL_NULL_HDBC == m_dbc)
            ? SQL_INVALID_HANDLE
            : SQLSetConnectAttr(m_dbc, SQL_ATTR_CURRENT_CATALOG, OdbcText(in_catalog), IntegerLength(in_catalog));
    CheckForODBCError(m_dbc, SQL_HANDLE_DBC, rc);
}

// The text is kept in a member because a reference is returned; it holds until the next call on
// this object.
const std::string& AbstractODBCSEConnection::GetMessageForError(Support::ErrorException& in_error)
{
    m_message = SEErrorText::Of(in_error);
    return m_message;
}

} // namespace LiveConnection
} // namespace Tolva
