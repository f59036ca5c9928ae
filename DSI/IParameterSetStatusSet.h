// The status of each parameter set of one execution.
#pragma once

#include "DSI/DSITypes.h"

namespace Tolva {
namespace DSI {

class IParameterSetStatusSet
{
public:
    virtual ~IParameterSetStatusSet() {}

    virtual DSIParamSetStatus GetStatus(tolva_unsigned_native in_statusIndex) = 0;
    virtual void SetStatus(tolva_unsigned_native in_statusIndex, DSIParamSetStatus in_status) = 0;
    virtual tolva_unsigned_native GetStatusSetCount() = 0;
    virtual bool IsEmpty() = 0;
};

} // namespace DSI
} // namespace Tolva
