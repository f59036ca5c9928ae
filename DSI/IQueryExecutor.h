// Executes one prepared statement and hands out its results.
#pragma once

#include "DSI/DSITypes.h"
#include "Support/AutoPtr.h"
#include "Support/IWarningListener.h"

namespace Tolva {
namespace DSI {

class IColumns;
class IParameterManager;
class IParameterModifier;
class IParameterSetIter;
class IParameterSetStatusSet;
class IParameterSource;
class IResult;
class IResults;

class IQueryExecutor
{
public:
    enum PushedParamMode
    {
        PUSH_PARAMS_BEFORE_EXECUTE = 0,
        PUSH_PARAMS_DURING_EXECUTE = 1
    };

    enum Result
    {
        EXECUTION_COMPLETE = 0,
        EXECUTION_PENDING_SUCCESS = 1,
        EXECUTION_PENDING_WARNING = 2
    };

    // The results of one execution as the ODBC layer walks them.
    class Results
    {
    public:
        virtual ~Results() {}

        // False when the count is not known.
        virtual bool GetResultsCount(tolva_uint64& out_count) = 0;
        virtual bool GetSourceParameterSet(tolva_unsigned_native& out_paramSet) = 0;
        // Borrowed; null when no result is left.
        virtual IResult* Next(IWarningListener& in_warningListener, IParameterSetIter& in_parameterSets,
                              IParameterSetStatusSet& io_statuses) = 0;
    };

    virtual ~IQueryExecutor() {}

    virtual void CancelExecute() = 0;
    virtual void ClearCancel() = 0;
    // Borrowed; null when the statement returns no result set.
    virtual const IColumns* GetPrepareMetadata();
    virtual void PopulateParameters(IParameterManager* in_parameterManager) = 0;
    virtual void UpdateParameters(IParameterModifier& in_parameterModifier);
    virtual void PushParamData(tolva_unsigned_native in_parameterSet, IParameterSource* in_parameterSource) = 0;
    virtual void FinalizePushedParamData() = 0;
    virtual void Execute(IWarningListener* in_warningListener, IParameterSetIter* in_inputParameterSets,
                         IParameterSetIter* in_outputParameterSets, IParameterSetStatusSet* io_statuses) = 0;
    // The older form, owned by the executor; an executor that overrides
    // neither form is a broken invariant.
    virtual IResults* GetResults();
    virtual AutoPtr<Results> GetResults(Result& out_result);
    virtual tolva_uint16 GetNumParams() = 0;
    virtual PushedParamMode GetPushedParamMode();
    virtual bool GetNextPushedParamRequested(tolva_unsigned_native& out_parameterSet, tolva_uint16& out_parameter);
    virtual void Reset();

    // The wrapper takes the results over.
    static AutoPtr<Results> WrapIResults(AutoPtr<IResults> in_results);
};

} // namespace DSI
} // namespace Tolva
