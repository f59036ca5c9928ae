// What the writes of one statement learn of the execution running.
#include "DataStore/DataEngine/MDExecutionTracker.h"

#include "DataStore/Core/MDErrors.h"
#include "Support/Exceptions/ErrorException.h"

#include <string>

namespace Tolva {
namespace DocODBC {

// Counts the rows written for each parameter set and, when a set fails, posts one warning with its
// count to the running execution. Attach starts with empty counts; Detach unregisters and clears
// the context, so a second call does nothing.
void MDExecutionTracker::Attach(VAZAziruz::IExecutionContext& io_context)
{
    Detach();
    m_writtenRows.clear();
    m_told.clear();
    io_context.RegisterListener(*this);
    m_context = &io_context;
}

void MDExecutionTracker::Detach()
{
    if (nullptr != m_context)
    {
        m_context->UnregisterListener(*this);
        m_context = nullptr;
    }
}

void MDExecutionTracker::TellWrittenRows(size_t in_set)
{
    const auto written = m_writtenRows.find(in_set);
    // The insert into m_told is tested last, so a set is marked as told only when its warning is
    // about to be posted.
    if ((nullptr == m_context) || (m_writtenRows.end() == written) || (0 == written->second) ||
        (in_set > m_context->GetCurrentParameterSet()) || !m_told.insert(in_set).second)
    {
        return;
    }
    m_context->PostWarning(in_set, Support::ErrorException(Support::DIAG_GENERAL_WARNING, MD_ERROR,
                                                           Support::tolva_wstring("MDRowsWrittenBeforeError"),
                                                           {Support::tolva_wstring(std::to_string(written->second))}));
}

} // namespace DocODBC
} // namespace Tolva
