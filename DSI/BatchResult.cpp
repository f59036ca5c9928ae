// The outcome of IStatement::ExecuteBatch: one row count or one list of errors per executed text.
#include "DSI/BatchResult.h"

#include "Support/Exceptions/ErrorException.h"
#include "Support/TolvaAbort.h"

namespace Tolva {
namespace DSI {

// Collects one entry per executed text, then replays the entries in order. Error lists sit apart
// in m_errors, so m_errorItr has to keep step with m_resultItr and moves on only when an ERRORS
// entry is left behind. Adding comes first, Finish then sets both iterators to the start, and
// MoveNext has to be called before the first entry is read. Growing either vector after Finish
// could invalidate its iterator, hence the asserts on ADDING.
BatchResult::BatchResult(size_t in_expectedCount) : m_addState(ADDING)
{
    m_results.reserve(in_expectedCount);
    m_resultItr = m_results.end();
    m_errorItr = m_errors.end();
}

void BatchResult::AddRowCount(tolva_uint64 in_rowCount, bool in_isKnown)
{
    TOLVA_ASSERT(ADDING == m_addState);
    m_results.emplace_back(in_isKnown ? KNOWN_ROWCOUNT : UNKNOWN_ROWCOUNT, in_isKnown ? in_rowCount : 0);
}

void BatchResult::AddErrors(std::vector<ErrorException>& io_errors)
{
    TOLVA_ASSERT(ADDING == m_addState);
    m_results.emplace_back(ERRORS, 0);
    m_errors.emplace_back();
    // Swapping with the new, empty list hands the errors over without copying them.
    m_errors.back().swap(io_errors);
}

void BatchResult::Finish()
{
    TOLVA_ASSERT(ADDING == m_addState);
    m_resultItr = m_results.begin();
    m_errorItr = m_errors.begin();
    m_addState = FINISHED_ADDING;
}

IBatchResult::ResultType BatchResult::CurrentResultType() const
{
    return (ERRORS == m_resultItr->first) ? ERROR_RESULT : ROWCOUNT_RESULT;
}

IBatchResult::ResultType BatchResult::MoveNext()
{
    TOLVA_ASSERT(ADDING != m_addState);
    // Once at the end, the walk stays there and every further call gives NO_MORE_RESULTS.
    if (m_results.end() == m_resultItr)
    {
        m_addState = FINISHED_ADDING;
        return NO_MORE_RESULTS;
    }
    // The first call after Finish reports entry 0 without advancing; otherwise that entry would be
    // skipped.
    if (FINISHED_ADDING == m_addState)
    {
        m_addState = RETURNING;
        return CurrentResultType();
    }
    // This tests the entry being left, so it has to run before m_resultItr advances. For a row
    // count followed by two error entries, m_errorItr stays on list 0 when entry 1 is reached and
    // moves to list 1 for entry 2.
    if (ERRORS == m_resultItr->first)
    {
        ++m_errorItr;
    }
    ++m_resultItr;
    if (m_results.end() == m_resultItr)
    {
        m_addState = FINISHED_ADDING;
        return NO_MORE_RESULTS;
    }
    return CurrentResultType();
}

bool BatchResult::GetCurrentRowCount(tolva_uint64& out_rowCount)
{
    TOLVA_ASSERT(RETURNING == m_addState);
    TOLVA_ASSERT(m_results.end() != m_resultItr);
    if (KNOWN_ROWCOUNT == m_resultItr->first)
    {
        out_rowCount = m_resultItr->second;
        return true;
    }
    // For an unknown count out_rowCount is left untouched, so callers must check the return value.
    TOLVA_ASSERT(UNKNOWN_ROWCOUNT == m_resultItr->first);
    return false;
}

const std::vector<ErrorException>& BatchResult::GetCurrentErrors()
{
    static const std::vector<ErrorException> s_noErrors;
    TOLVA_ASSERT(RETURNING == m_addState);
    TOLVA_ASSERT(m_results.end() != m_resultItr);
    return (ERRORS == m_resultItr->first) ? *m_errorItr : s_noErrors;
}

} // namespace DSI
} // namespace Tolva
