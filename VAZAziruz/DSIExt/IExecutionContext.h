// What the execution tree sees of one execution over its parameter sets:
// the set running, and where it reports errors and warnings per set.
#pragma once

#include "Support/Exceptions/ErrorException.h"

namespace Tolva {
namespace VAZAziruz {

class IExecutionContext
{
public:
    // Told as the execution moves through the parameter sets.
    class Listener
    {
    public:
        enum Result
        {
            OK = 0
        };

        virtual void OnNewParameterSet(size_t) {}
        // Must answer OK.
        virtual Result OnParameterSetComplete(size_t) { return OK; }
        virtual void OnParameterSetFailed(size_t) {}

    protected:
        ~Listener() {}
    };

    // 1-based; 0 before the first set.
    virtual size_t GetCurrentParameterSet() const = 0;
    virtual size_t GetParameterSetCount() const = 0;
    // Posts the error for the set (its row number) and marks the set failed.
    virtual void PostError(size_t in_parameterSet, const Support::ErrorException& in_error) = 0;
    virtual void NotifyError(size_t in_parameterSet) = 0;
    // What became of the set cannot be told (its rows went to the server in
    // a write whose answer was lost): its status is "diagnostics
    // unavailable" unless it failed already, and stays so when the statement
    // then stops with it.
    virtual void NotifyOutcomeUnknown(size_t in_parameterSet) = 0;
    virtual void PostWarning(size_t in_parameterSet, const Support::ErrorException& in_warning) = 0;
    // One listener at a time.
    virtual void RegisterListener(Listener& in_listener) = 0;
    virtual void UnregisterListener(Listener& in_listener) = 0;
    // Whether the sets after a failed one still run (errors may then be
    // posted for any set up to the current one).
    virtual bool ContinuesAfterError() const = 0;
    // A failure that leaves the statement nothing to go on with (a lost
    // connection): once the current set has failed no later set runs (those
    // stay unused) and the statement fails with the set's error.
    virtual void StopAfterCurrentSet() = 0;

protected:
    ~IExecutionContext() {}
};

} // namespace VAZAziruz
} // namespace Tolva
