// The outcome of IStatement::ExecuteBatch: one row count or one list of
// errors per executed text, filled first and walked afterwards.
#pragma once

#include "DSI/IBatchResult.h"

#include <utility>
#include <vector>

namespace Tolva {
namespace DSI {

class BatchResult : public IBatchResult
{
public:
    explicit BatchResult(size_t in_expectedCount);

    void AddRowCount(tolva_uint64 in_rowCount, bool in_isKnown);
    // Takes the errors out of io_errors, which is left empty.
    void AddErrors(std::vector<ErrorException>& io_errors);
    void Finish();

    ResultType MoveNext() override;
    bool GetCurrentRowCount(tolva_uint64& out_rowCount) override;
    const std::vector<ErrorException>& GetCurrentErrors() override;

private:
    enum Type
    {
        KNOWN_ROWCOUNT = 0,
        UNKNOWN_ROWCOUNT = 1,
        ERRORS = 2
    };

    enum AddState
    {
        ADDING = 0,
        FINISHED_ADDING = 1,
        RETURNING = 2
    };

    typedef std::vector<std::pair<Type, tolva_uint64>> Results;
    typedef std::vector<std::vector<ErrorException>> Errors;

    ResultType CurrentResultType() const;

    Results m_results;
    Errors m_errors;
    Results::const_iterator m_resultItr;
    Errors::const_iterator m_errorItr;
    AddState m_addState;
};

} // namespace DSI
} // namespace Tolva
