// The memory context of one statement: at most one at a time per statement,
// shared by everything of the engine that works for it; its own address is
// the query's id.
#pragma once

#include "DSI/IMemoryContext.h"
#include "DSI/IStatement.h"
#include "Support/PlatformAbstraction/CriticalSection.h"
#include "Support/SharedPtr.h"

namespace Tolva {
namespace DSI {

class StatementMemoryContext : public IMemoryContext
{
public:
    // The statement's context, made on the first request.
    static SharedPtr<StatementMemoryContext> Create(IStatement* in_statement);
    static const CriticalSection& GetCriticalSection();

    // The statement's own flag.
    const CancelFlag& IsCanceled() const override { return m_statement.GetCancelFlag(); }
    // Raising it (a cancel request) also wakes the statement's waits for memory.
    void SetCancelFlag(bool in_isCanceled);
    MemoryToken GetQuerySpecificID() const override { return this; }
    // The statement's query time-out in milliseconds.
    tolva_uint32 GetQueryTimeOut() const override;
    IStatement& GetStatement() const { return m_statement; }

protected:
    // Forgets the statement's entry, unless Create handed the context out again meanwhile.
    void OnFinalRelease() const override;

private:
    explicit StatementMemoryContext(IStatement& in_statement);
    ~StatementMemoryContext() override;

    IStatement& m_statement;
};

} // namespace DSI
} // namespace Tolva
