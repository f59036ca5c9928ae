// Presents an older IResults as IQueryExecutor::Results.
#include "DSI/ResultsWrapper.h"

#include "DSI/IResults.h"

namespace Tolva {
namespace DSI {

// Gives callers a Next-style walk over a wrapped IResults, which starts out already standing on
// its first result. A null wrapped object behaves as an empty sequence: it has no count, no
// parameter set and no results.
ResultsWrapper::ResultsWrapper(IResults* in_results, bool in_resultsOwned)
    : m_wrapped(in_results), m_resultsOwned(in_resultsOwned), m_moved(false)
{
}

ResultsWrapper::~ResultsWrapper()
{
    if (m_resultsOwned)
    {
        delete m_wrapped;
    }
}

bool ResultsWrapper::GetResultsCount(tolva_uint64& out_count)
{
    if (nullptr == m_wrapped)
    {
        return false;
    }
    out_count = m_wrapped->GetResultsCount();
    return true;
}

bool ResultsWrapper::GetSourceParameterSet(tolva_unsigned_native& out_paramSet)
{
    return (nullptr != m_wrapped) && m_wrapped->GetSourceParameterSet(out_paramSet);
}

IResult* ResultsWrapper::Next(IWarningListener& in_warningListener, IParameterSetIter& in_parameterSets,
                              IParameterSetStatusSet& io_statuses)
{
    if (nullptr == m_wrapped)
    {
        return nullptr;
    }
    // With two results, three calls give the first, the second and then null, while the wrapped
    // Next runs only for the second and third.
    if (!m_moved)
    {
        m_moved = true;
        return m_wrapped->GetCurrentResult();
    }
    return m_wrapped->Next() ? m_wrapped->GetCurrentResult() : nullptr;
}

} // namespace DSI
} // namespace Tolva
