// What the optimiser, the materializer and the execution tree see of one
// query executor: the statement's context, the data store's pass-down
// factory and information, the warning listener, the cancel flag and a
// random-number source. Lives as long as its executor.
#pragma once

#include "DSI/IMemoryContext.h"
#include "Support/SharedPtr.h"
#include "VAZAziruz/DSIExt/DSIExtRNG.h"

namespace Tolva {
namespace Support {
class ILogger;
class IWarningListener;
} // namespace Support

namespace VAZAziruz {

class AEStatement;
class DSIExtDataEngineContext;
class DSIExtOperationHandlerFactory;
class DSIExtPassdownInformation;
class DSIExtQueryExecutor;

class DSIExtExecutorContext : public DSI::IMemoryContext
{
public:
    // Both are required.
    DSIExtExecutorContext(Support::SharedPtr<DSIExtDataEngineContext> in_dataEngineContext,
                          DSIExtQueryExecutor* in_executor);

    const DSI::CancelFlag& IsCanceled() const override;
    DSI::MemoryToken GetQuerySpecificID() const override;
    tolva_uint32 GetQueryTimeOut() const override;
    void SetIsCanceled(bool in_isCanceled);

    DSIExtDataEngineContext* GetDataEngineContext() const { return m_dataEngineContext.Get(); }
    const DSI::IMemoryContext& GetMemoryContext() const;
    DSIExtQueryExecutor* GetExecutor() const { return m_executor; }
    Support::ILogger* GetDSILog() const;

    // Null when the data store offers no pass-down.
    DSIExtOperationHandlerFactory* GetOperationHandlerFactory() const { return m_operationHandlerFactory; }
    void SetOperationHandlerFactory(DSIExtOperationHandlerFactory* in_factory) { m_operationHandlerFactory = in_factory; }
    DSIExtPassdownInformation* GetPassdownInformation() const { return m_passdownInformation; }
    void SetPassdownInformation(DSIExtPassdownInformation* in_information) { m_passdownInformation = in_information; }

    // The current Execute's; none is a broken invariant.
    Support::IWarningListener* GetWarningListener() const;
    void SetWarningListener(Support::IWarningListener* in_listener);

    AEStatement* GetCurrentlyMaterializingStatement() const { return m_materializingStatement; }
    // Another statement while one is set throws SEInvalidArgumentException; null clears.
    void SetCurrentlyMaterializingStatement(AEStatement* in_statement);

    DSIExtRNG& GetRNG() { return m_rng; }

private:
    Support::SharedPtr<DSIExtDataEngineContext> m_dataEngineContext;
    DSIExtQueryExecutor* m_executor;
    DSIExtOperationHandlerFactory* m_operationHandlerFactory;
    DSIExtPassdownInformation* m_passdownInformation;
    Support::IWarningListener* m_warningListener;
    AEStatement* m_materializingStatement;
    DSIExtRNG m_rng;
};

} // namespace VAZAziruz
} // namespace Tolva
