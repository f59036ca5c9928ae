// Executes one prepared statement and hands out its results.
#include "DSI/IQueryExecutor.h"

#include "DSI/IResult.h"
#include "DSI/IResults.h"
#include "DSI/ResultsWrapper.h"
#include "Support/Exceptions/ErrorException.h"
#include "Support/Exceptions/InvalidOperationException.h"
#include "Support/PlatformAbstraction/NumberConverter.h"

namespace Tolva {
namespace DSI {

// Supplies the fallback behaviour of an executor and bridges the two forms of GetResults. The
// newer form calls the older one and wraps what it returns, so overriding the older form is enough
// to serve both. Column metadata before execution is likewise taken from the current result of the
// older form.
const IColumns* IQueryExecutor::GetPrepareMetadata()
{
    // This reaches the older form, which throws unless overridden. An executor that implements
    // just the newer form must therefore override GetPrepareMetadata too.
    IResults* results = GetResults();
    if (nullptr == results)
    {
        TR4CE(1, "GetResults() returned NULL!");
        return nullptr;
    }
    IResult* result = results->GetCurrentResult();
    if (nullptr == result)
    {
        TR4CE(1, "GetResults()->GetCurrentResult() returned NULL!");
        return nullptr;
    }
    // A row count has no columns to describe, so it yields null like the missing results above.
    return (RESULT_SET == result->GetResultType()) ? result->GetSelectColumns() : nullptr;
}

void IQueryExecutor::UpdateParameters(IParameterModifier& in_parameterModifier)
{
}

IResults* IQueryExecutor::GetResults()
{
    // An executor that overrides neither form of GetResults has none to give.
    TOLVA_THROW(InvalidOperationException(
        SupportError(TL_ERR_INVALID_OPR),
        std::vector<tolva_wstring>{tolva_wstring("GetResults"), tolva_wstring("IQueryExecutor"), tolva_wstring("0")}));
}

AutoPtr<IQueryExecutor::Results> IQueryExecutor::GetResults(Result& out_result)
{
    out_result = EXECUTION_COMPLETE;
    // False because the executor still owns these results; WrapIResults passes true.
    return AutoPtr<Results>(new ResultsWrapper(GetResults(), false));
}

IQueryExecutor::PushedParamMode IQueryExecutor::GetPushedParamMode()
{
    return PUSH_PARAMS_BEFORE_EXECUTE;
}

bool IQueryExecutor::GetNextPushedParamRequested(tolva_unsigned_native& out_parameterSet, tolva_uint16& out_parameter)
{
    TOLVA_THROW(InvalidOperationException(
        SupportError(TL_ERR_INVALID_OPR),
        std::vector<tolva_wstring>{tolva_wstring("GetNextPushedParamRequested"), tolva_wstring("IQueryExecutor.h"),
                                   NumberConverter::ConvertInt32ToWString(__LINE__)}));
}

void IQueryExecutor::Reset()
{
}

AutoPtr<IQueryExecutor::Results> IQueryExecutor::WrapIResults(AutoPtr<IResults> in_results)
{
    // Detach gives up the AutoPtr's ownership first, so the wrapper is the sole owner.
    return AutoPtr<Results>(new ResultsWrapper(in_results.Detach(), true));
}

} // namespace DSI
} // namespace Tolva
