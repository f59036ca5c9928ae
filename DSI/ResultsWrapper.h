// Presents an older IResults as IQueryExecutor::Results.
#pragma once

#include "DSI/IQueryExecutor.h"

namespace Tolva {
namespace DSI {

class ResultsWrapper : public IQueryExecutor::Results
{
public:
    // in_results may be null; it is deleted with the wrapper only when owned.
    ResultsWrapper(IResults* in_results, bool in_resultsOwned);
    ~ResultsWrapper() override;

    bool GetResultsCount(tolva_uint64& out_count) override;
    bool GetSourceParameterSet(tolva_unsigned_native& out_paramSet) override;
    // The first call answers the current result; later ones move on first.
    IResult* Next(IWarningListener& in_warningListener, IParameterSetIter& in_parameterSets,
                  IParameterSetStatusSet& io_statuses) override;

private:
    ResultsWrapper(const ResultsWrapper&) = delete;
    ResultsWrapper& operator=(const ResultsWrapper&) = delete;

    IResults* m_wrapped;
    const bool m_resultsOwned;
    bool m_moved;
};

} // namespace DSI
} // namespace Tolva
