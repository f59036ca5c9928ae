// A memory context that is never cancelled and never times out, for work
// that must finish once started; it shares the query id of the context it wraps.
#pragma once

#include "DSI/IMemoryContext.h"
#include "Support/SharedPtr.h"

namespace Tolva {
namespace DSI {
class IStatement;
} // namespace DSI

namespace VAZAziruz {

class DSIExtDataEngineContext;

class DSIExtNoncancelableMemoryContext : public DSI::IMemoryContext
{
public:
    // Over the statement's own memory context.
    explicit DSIExtNoncancelableMemoryContext(DSI::IStatement* in_statement);
    explicit DSIExtNoncancelableMemoryContext(Support::SharedPtr<DSIExtDataEngineContext> in_context);

    const DSI::CancelFlag& IsCanceled() const override { return m_neverCanceled; }
    DSI::MemoryToken GetQuerySpecificID() const override { return m_wrapped->GetQuerySpecificID(); }
    tolva_uint32 GetQueryTimeOut() const override { return 0; }

private:
    Support::SharedPtr<const DSI::IMemoryContext> m_wrapped;
    const DSI::CancelFlag m_neverCanceled;
};

} // namespace VAZAziruz
} // namespace Tolva
