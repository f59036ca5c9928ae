// A memory context that is never cancelled and never times out, for work that must finish once started.
#include "VAZAziruz/DSIExt/DSIExtNoncancelableMemoryContext.h"

#include "DSI/StatementMemoryContext.h"
#include "Support/TolvaAbort.h"
#include "VAZAziruz/DSIExt/DSIExtDataEngineContext.h"

using namespace Tolva;
using namespace Tolva::DSI;
using namespace Tolva::Support;
using namespace Tolva::VAZAziruz;

DSIExtNoncancelableMemoryContext::DSIExtNoncancelableMemoryContext(IStatement* in_statement)
    : m_wrapped(StatementMemoryContext::Create(in_statement))
{
    TOLVA_ASSERT(!m_wrapped.IsNull());
}

DSIExtNoncancelableMemoryContext::DSIExtNoncancelableMemoryContext(SharedPtr<DSIExtDataEngineContext> in_context)
    : m_wrapped(in_context)
{
    TOLVA_ASSERT(!m_wrapped.IsNull());
}
