// Walks the parameter sets of one execution.
#pragma once

#include "Support/TolvaTypes.h"

namespace Tolva {
namespace DSI {

class IParameterSet;

class IParameterSetIter
{
public:
    virtual ~IParameterSetIter() {}

    // False at the end.
    virtual bool Next() = 0;
    virtual IParameterSet* GetParameterSet() = 0;
    virtual tolva_unsigned_native GetParameterSetIndex() = 0;
    virtual tolva_unsigned_native GetParameterSetCount() = 0;
    virtual bool IsEmpty() = 0;
};

} // namespace DSI
} // namespace Tolva
