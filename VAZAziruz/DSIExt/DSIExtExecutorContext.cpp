// What the optimiser, the materializer and the execution tree see of one query executor: the statement's context.
#include "VAZAziruz/DSIExt/DSIExtExecutorContext.h"

#include "Support/TolvaAbort.h"
#include "VAZAziruz/DSIExt/DSIExtDataEngineContext.h"
#include "VAZAziruz/DSIExt/DSIExtQueryExecutor.h"
#include "VAZAziruz/DSIExt/SEThrowHelpers.h"

using namespace Tolva;
using namespace Tolva::DSI;
using namespace Tolva::Support;
using namespace Tolva::VAZAziruz;

// Answers most questions about one query by forwarding them: the cancel flag, query ID and timeout
// come from the shared data engine context, the log from the executor. A cancel set here is
// therefore seen by whoever reads the flag through that same data engine context. The warning
// listener starts null and has to be set before it is read.
DSIExtExecutorContext::DSIExtExecutorContext(SharedPtr<DSIExtDataEngineContext> in_dataEngineContext,
                                             DSIExtQueryExecutor* in_executor)
    : m_dataEngineContext(in_dataEngineContext), m_executor(in_executor), m_operationHandlerFactory(nullptr),
      m_passdownInformation(nullptr), m_warningListener(nullptr), m_materializingStatement(nullptr)
{
    TOLVA_ASSERT(!m_dataEngineContext.IsNull());
    TOLVA_ASSERT(m_executor);
}

const DSI::CancelFlag& DSIExtExecutorContext::IsCanceled() const
{
    return m_dataEngineContext->IsCanceled();
}

MemoryToken DSIExtExecutorContext::GetQuerySpecificID() const
{
    return m_dataEngineContext->GetQuerySpecificID();
}

tolva_uint32 DSIExtExecutorContext::GetQueryTimeOut() const
{
    return m_dataEngineContext->GetQueryTimeOut();
}

void DSIExtExecutorContext::SetIsCanceled(bool in_isCanceled)
{
    m_dataEngineContext->SetIsCanceled(in_isCanceled);
}

const IMemoryContext& DSIExtExecutorContext::GetMemoryContext() const
{
    // The data engine context itself is the memory context, so the reference holds only while that
    // object lives.
    return *m_dataEngineContext;
}

ILogger* DSIExtExecutorContext::GetDSILog() const
{
    return m_executor->GetLog();
}

IWarningListener* DSIExtExecutorContext::GetWarningListener() const
{
    TOLVA_ASSERT(m_warningListener);
    return m_warningListener;
}

void DSIExtExecutorContext::SetWarningListener(IWarningListener* in_listener)
{
    TOLVA_ASSERT(in_listener);
    // A later listener simply replaces the earlier one; the assert rules out clearing it with
    // null.
    m_warningListener = in_listener;
}

void DSIExtExecutorContext::SetCurrentlyMaterializingStatement(AEStatement* in_statement)
{
    // Moving from one statement to another needs a null call in between, and even setting the same
    // statement twice throws. Clearing an empty slot is harmless.
    if ((nullptr != in_statement) && (nullptr != m_materializingStatement))
    {
        SETHROW_INVALID_ARG("DSIExt/DSIExtExecutorContext");
    }
    m_materializingStatement = in_statement;
}
