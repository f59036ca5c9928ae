// The older form of an execution's results.
#pragma once

#include "Support/TolvaTypes.h"

namespace Tolva {
namespace DSI {

class IResult;

class IResults
{
public:
    virtual ~IResults() {}

    virtual IResult* GetCurrentResult() = 0;
    virtual bool GetSourceParameterSet(tolva_unsigned_native& out_paramSet);
    virtual tolva_uint16 GetResultsCount() = 0;
    // False at the end.
    virtual bool Next() = 0;
    virtual void Reset() = 0;
};

} // namespace DSI
} // namespace Tolva
