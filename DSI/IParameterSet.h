// One set of parameter values as the executor reads it.
#pragma once

#include "Support/TolvaTypes.h"

#include <vector>

namespace Tolva {
namespace DSI {

class IParameterSource;
typedef std::vector<IParameterSource*> IParamSourceVector;

class IParameterSet
{
public:
    virtual ~IParameterSet() {}

    virtual void GetParamSources(IParamSourceVector& out_paramSources) = 0;
    virtual tolva_uint16 GetTotalNumParams() = 0;
};

} // namespace DSI
} // namespace Tolva
