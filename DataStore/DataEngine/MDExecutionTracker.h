// What the writes of one statement learn of the execution running: the
// parameter set at hand, and where they report what became of the rows of
// each set. The data engine attaches it to every execution; its tables hold
// it as long as they live. A set that fails (in the engine, or because the
// server did not take its rows) after some of its rows were written is told
// how many, once.
#pragma once

#include "VAZAziruz/DSIExt/IExecutionContext.h"

#include <cstddef>
#include <map>
#include <set>

namespace Tolva {
namespace DocODBC {

class MDExecutionTracker : public VAZAziruz::IExecutionContext::Listener
{
public:
    MDExecutionTracker() = default;
    MDExecutionTracker(const MDExecutionTracker&) = delete;
    MDExecutionTracker& operator=(const MDExecutionTracker&) = delete;

    // Listens to the execution until Detach.
    void Attach(VAZAziruz::IExecutionContext& io_context);
    void Detach();

    // The running execution, or null between executions.
    VAZAziruz::IExecutionContext* GetContext() const { return m_context; }
    // The 1-based set running; 0 outside an execution.
    size_t GetCurrentSet() const { return (nullptr == m_context) ? 0 : m_context->GetCurrentParameterSet(); }

    // Rows of the set the server took.
    void AddWrittenRows(size_t in_set, tolva_uint64 in_rows) { m_writtenRows[in_set] += in_rows; }
    // The server did not take rows of the set (which the caller failed).
    void OnSetFailedByWrite(size_t in_set) { TellWrittenRows(in_set); }

    void OnParameterSetFailed(size_t in_set) override { TellWrittenRows(in_set); }

private:
    // A warning for the failed set with rows written, once.
    void TellWrittenRows(size_t in_set);

    VAZAziruz::IExecutionContext* m_context = nullptr;
    std::map<size_t, tolva_uint64> m_writtenRows;
    std::set<size_t> m_told;
};

} // namespace DocODBC
} // namespace Tolva
