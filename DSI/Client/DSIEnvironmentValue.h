// An environment property read as a number, with a value for when no API
// has set it.
#pragma once

#include "DSI/DSIEnvPropertyKey.h"
#include "DSI/DSITypes.h"

namespace Tolva {
namespace DSI {

class IEnvironment;

class DSIEnvironmentValue
{
public:
    static tolva_int32 GetInt32(IEnvironment& in_environment, DSIEnvPropertyKey in_key, tolva_int32 in_unset);
};

} // namespace DSI
} // namespace Tolva
