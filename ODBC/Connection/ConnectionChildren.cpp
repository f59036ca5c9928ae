// What a connection owns below it: its statements and the application
// descriptors allocated on it.
#include "ODBC/Connection/Connection.h"

#include "DSI/IConnection.h"
#include "ODBC/Descriptor/ExplicitAppDescriptor.h"
#include "ODBC/Driver/Driver.h"
#include "ODBC/Statement/Statement.h"
#include "Support/Exceptions/ErrorException.h"
#include "Support/Step/StepUtilities.h"

#include <algorithm>
#include <sqlext.h>

namespace Tolva {
namespace ODBC {

// Keeps the connection's two lists of children, statements and explicit descriptors, in step with
// the driver's handle registry. Both lists are guarded by m_statementsLock. Allocation registers
// the handle first and lists the object second; freeing takes the object off its list first, so
// only the caller that removed it goes on to unregister and delete it. Statement changes are also
// reported to m_stateManager, which descriptor changes are not. The execute and catalog calls hold
// a different lock, m_criticalSection, so that they run one at a time on a connection.
SQLHANDLE Connection::AllocateStatement()
{
    // The AutoPtr owns the statement until Detach, so an exception from the registration or the
    // list frees it.
    AutoPtr<Statement> statement(new Statement(this));
    Driver* driver = Driver::GetDriverUnchecked();
    const SQLHANDLE handle = driver->RegisterStatement(statement.Get());
    try
    {
        CriticalSectionLock lock(m_statementsLock);
        m_statements.push_back(statement.Get());
    }
    catch (...)
    {
        // The AutoPtr is about to delete the statement, so its handle must not stay in the
        // registry and lead to a dead object.
        driver->UnregisterStatement(handle);
        throw;
    }
    // Told only once the statement is both registered and listed; a failed allocation leaves the
    // connection's state as it was.
    m_stateManager.NotifyStatementAllocated();
    statement.Detach();
    return handle;
}

bool Connection::HasStatements()
{
    CriticalSectionLock lock(m_statementsLock);
    return !m_statements.empty();
}

// Returns false when the pointer is not on this connection's list, as on a second free of the same
// statement. Until it is found, the pointer is only compared and never followed.
bool Connection::DeleteStatement(Statement* in_statement)
{
    {
        CriticalSectionLock lock(m_statementsLock);
        const auto found = std::find(m_statements.begin(), m_statements.end(), in_statement);
        if (m_statements.end() == found)
        {
            return false;
        }
        m_statements.erase(found);
    }
    // Asked while the statement still exists, and reported before the statement itself is reported
    // as freed.
    if (in_statement->HasCursor())
    {
        m_stateManager.NotifyCursorClosed(1);
    }
    // The handle goes before the object, so a lookup by handle cannot return a deleted statement.
    Driver::GetDriverUnchecked()->UnregisterStatement(in_statement->GetHandle());
    delete in_statement;
    m_stateManager.NotifyStatementFreed(1);
    return true;
}

void Connection::DeleteAllStatements()
{
    std::vector<Statement*> statements;
    {
        CriticalSectionLock lock(m_statementsLock);
        // A copy, not a swap: DeleteStatement looks each pointer up in m_statements and would
        // return false, deleting nothing, if the list were already empty. Looping over the copy
        // also keeps the iteration valid while DeleteStatement erases from the member.
        statements = m_statements;
    }
    for (Statement* statement : statements)
    {
        DeleteStatement(statement);
    }
}

void Connection::CloseOpenCursors()
{
    // Under the list lock: a statement freed on another thread meanwhile is
    // either gone from the list or waits until the cursors are closed. A
    // cursor that does not close leaves its record on its statement and the
    // connection in C6, whose disconnect then refuses.
    CriticalSectionLock lock(m_statementsLock);
    for (Statement* statement : m_statements)
    {
        if (statement->HasCursor())
        {
            statement->SQLCloseCursor();
        }
    }
}

void Connection::SetStatementExecutionMode(bool in_async)
{
    // Each statement takes it through its own SQLSetStmtAttr, which waits
    // for a call running on another thread to end. Statements that run
    // asynchronously or need data cannot be here: SQLSetConnectAttr refuses
    // while there are any.
    const SQLULEN value = in_async ? SQL_ASYNC_ENABLE_ON : SQL_ASYNC_ENABLE_OFF;
    {
        CriticalSectionLock lock(m_statementsLock);
        for (Statement* statement : m_statements)
        {
            statement->SQLSetStmtAttrW(SQL_ATTR_ASYNC_ENABLE, reinterpret_cast<SQLPOINTER>(value), SQL_IS_UINTEGER);
        }
    }
    m_asyncExecutionMode = in_async;
}

// Holds the list lock for the whole loop. DeleteStatement needs that lock before it deletes, so no
// statement can vanish under the loop.
void Connection::EndStatementTransactions(SQLSMALLINT in_completionType, bool in_keepExecutedState)
{
    CriticalSectionLock lock(m_statementsLock);
    for (Statement* statement : m_statements)
    {
        statement->EndTransaction(in_completionType, in_keepExecutedState);
    }
}

void Connection::SetCursorNameForStatement(const tolva_wstring& in_name, Statement* in_statement)
{
    const AttributeData* maximum = GetInfo(SQL_MAX_CURSOR_NAME_LEN);
    // Zero, whether reported or taken because the information is missing, means no limit. With a
    // maximum of 18, a name of 18 passes and one of 19 is refused.
    const tolva_uint16 limit = (nullptr == maximum) ? 0 : maximum->GetUInt16Value();
    if ((0 != limit) && (limit < in_name.GetLength()))
    {
        TOLVA_THROW(ErrorException(DIAG_INVALID_CURSOR_NAME, ODBC_ERROR, tolva_wstring("CursorNameTooLong"), -1, -1));
    }
    // Held from the search to the assignment; otherwise two threads could both find the same name
    // free and both take it.
    CriticalSectionLock lock(m_statementsLock);
    for (Statement* statement : m_statements)
    {
        // The statement itself is left out, so giving it the name it already has is no duplicate.
        if ((statement != in_statement) && (statement->GetCursorName() == in_name))
        {
            TOLVA_THROW(
                ErrorException(DIAG_DUPLICATE_CURSOR_NAME, ODBC_ERROR, tolva_wstring("DuplicateCursorName"), -1, -1));
        }
    }
    in_statement->SetCursorName(in_name);
}

// The lock is released at scope exit, also when the statement throws. The first step message is
// sent before waiting for the lock, the second while it is still held.
SQLRETURN Connection::SQLExecDirectW(Statement* in_statement, SQLWCHAR* in_text, SQLINTEGER in_length)
{
    StepUtilities::SendStepMessage("GetConnectionLock_SQLExecDirect");
    CriticalSectionLock lock(m_criticalSection);
    const SQLRETURN result = in_statement->SQLExecDirectW(in_text, in_length);
    StepUtilities::SendStepMessage("FreeConnectionLock_SQLExecDirect");
    return result;
}

SQLRETURN Connection::SQLExecute(Statement* in_statement)
{
    StepUtilities::SendStepMessage("GetConnectionLock_SQLExecute");
    CriticalSectionLock lock(m_criticalSection);
    const SQLRETURN result = in_statement->SQLExecute();
    StepUtilities::SendStepMessage("FreeConnectionLock_SQLExecute");
    return result;
}

SQLRETURN Connection::ExecuteCatalogFunction(Statement* in_statement, CatalogFunctionId in_id,
                                             const std::vector<Variant>& in_arguments)
{
    StepUtilities::SendStepMessage("GetConnectionLock_ExecuteCatalogFunction");
    CriticalSectionLock lock(m_criticalSection);
    const SQLRETURN result = in_statement->ExecuteCatalogFunction(in_id, in_arguments);
    StepUtilities::SendStepMessage("FreeConnectionLock_ExecuteCatalogFunction");
    return result;
}

SQLHANDLE Connection::AllocateExplicitAppDescriptor()
{
    AutoPtr<ExplicitAppDescriptor> descriptor(
        new ExplicitAppDescriptor(m_dsiConnection->GetMessageSource(), m_log, this));
    // The descriptor has its own diagnostics, so it takes over the connection's locale and ODBC
    // version before its handle becomes known.
    descriptor->GetDiagManager().SetLocale(m_diagMgr.GetLocale());
    descriptor->GetDiagManager().SetODBCVersion(m_diagMgr.GetODBCVersion());
    Driver* driver = Driver::GetDriverUnchecked();
    const SQLHANDLE handle = driver->RegisterAppDescriptor(descriptor.Get());
    try
    {
        AddExplicitAppDescriptor(descriptor.Get());
    }
    catch (...)
    {
        driver->UnregisterAppDescriptor(handle);
        throw;
    }
    descriptor.Detach();
    return handle;
}

void Connection::AddExplicitAppDescriptor(ExplicitAppDescriptor* in_descriptor)
{
    CriticalSectionLock lock(m_statementsLock);
    m_explicitDescriptors.push_back(in_descriptor);
}

// Takes the base type, so a descriptor that was not allocated explicitly on this connection can be
// passed too; it is not found and yields false. The list entry supplies the derived pointer
// without a cast.
bool Connection::DeleteExplicitAppDescriptor(AppDescriptor* in_descriptor)
{
    ExplicitAppDescriptor* descriptor = nullptr;
    {
        CriticalSectionLock lock(m_statementsLock);
        const auto found = std::find(m_explicitDescriptors.begin(), m_explicitDescriptors.end(), in_descriptor);
        if (m_explicitDescriptors.end() == found)
        {
            return false;
        }
        descriptor = *found;
        m_explicitDescriptors.erase(found);
    }
    // No lookup finds it while it goes.
    Driver::GetDriverUnchecked()->UnregisterAppDescriptor(descriptor->GetHandle());
    delete descriptor;
    return true;
}

void Connection::DeleteAllExplicitAppDescriptors()
{
    std::vector<ExplicitAppDescriptor*> descriptors;
    {
        CriticalSectionLock lock(m_statementsLock);
        // The swap empties the member under the lock, and the deleting runs without it. A
        // DeleteExplicitAppDescriptor that comes later finds nothing and returns false, so nothing
        // is deleted twice.
        descriptors.swap(m_explicitDescriptors);
    }
    for (ExplicitAppDescriptor* descriptor : descriptors)
    {
        Driver::GetDriverUnchecked()->UnregisterAppDescriptor(descriptor->GetHandle());
        delete descriptor;
    }
}

} // namespace ODBC
} // namespace Tolva
