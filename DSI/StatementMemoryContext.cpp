// The memory context of one statement: at most one at a time per statement.
#include "DSI/StatementMemoryContext.h"

#include "DSI/IStatement.h"
#include "DSI/MemoryManager.h"
#include "Support/Exceptions/ErrorException.h"
#include "Support/TolvaAbort.h"

#include <map>

namespace Tolva {
namespace DSI {

namespace {

// Plain pointers: the entry must not keep its context alive.
std::map<const IStatement*, StatementMemoryContext*>& StatementMemoryContexts()
{
    static std::map<const IStatement*, StatementMemoryContext*> s_contexts;
    return s_contexts;
}

} // namespace

SharedPtr<StatementMemoryContext> StatementMemoryContext::Create(IStatement* in_statement)
{
    TOLVA_ASSERT(in_statement);
    CriticalSectionLock lock(GetCriticalSection());
    std::map<const IStatement*, StatementMemoryContext*>& contexts = StatementMemoryContexts();
    StatementMemoryContext*& entry = contexts[in_statement];
    // A context whose last holder is gone is on its way out: it is never
    // handed out again, so that its final release runs once.
    if ((nullptr == entry) || !entry->HasReferences())
    {
        entry = new StatementMemoryContext(*in_statement);
    }
    return SharedPtr<StatementMemoryContext>(entry);
}

const CriticalSection& StatementMemoryContext::GetCriticalSection()
{
    static const CriticalSection s_criticalSection;
    return s_criticalSection;
}

StatementMemoryContext::StatementMemoryContext(IStatement& in_statement)
    : m_statement(in_statement)
{
}

StatementMemoryContext::~StatementMemoryContext()
{
    // The statement's requesters are released by now; its status record goes with it.
    try
    {
        MemoryManager::GetInstance()->CleanupMemoryRecords(GetQuerySpecificID());
    }
    catch (...)
    {
        ErrorException::LogCurrentException(m_statement.GetLog(), "StatementMemoryContext", "Tolva::DSI",
                                            "StatementMemoryContext", "~StatementMemoryContext", __LINE__);
        TOLVA_ABORT("Exception in destructor of StatementMemoryContext");
    }
}

void StatementMemoryContext::SetCancelFlag(bool in_isCanceled)
{
    if (!in_isCanceled)
    {
        m_statement.GetCancelFlag().Lower();
        return;
    }
    m_statement.GetCancelFlag().Raise(CancelFlag::CANCEL_REQUESTED);
    {
        // A reservation waiting for memory looks at the flag when woken.
        MemoryManager::GetInstance()->NotifyCancellation();
    }
}

tolva_uint32 StatementMemoryContext::GetQueryTimeOut() const
{
    const AttributeData* timeout = m_statement.GetProperty(DSI_STMT_QUERY_TIMEOUT);
    return (nullptr == timeout) ? 0 : static_cast<tolva_uint32>(timeout->GetUIntNativeValue() * 1000);
}

void StatementMemoryContext::OnFinalRelease() const
{
    {
        CriticalSectionLock lock(GetCriticalSection());
        std::map<const IStatement*, StatementMemoryContext*>& contexts = StatementMemoryContexts();
        std::map<const IStatement*, StatementMemoryContext*>::iterator found = contexts.find(&m_statement);
        TOLVA_ASSERT(contexts.end() != found);
        // A newer context of the statement may have taken the entry.
        if (found->second == this)
        {
            contexts.erase(found);
        }
    }
    delete this;
}

} // namespace DSI
} // namespace Tolva
