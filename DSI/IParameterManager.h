// Registers the statement's parameters for the engine to describe.
#pragma once

#include "Support/TolvaTypes.h"

namespace Tolva {
namespace DSI {

class IParameterSource;

class IParameterManager
{
public:
    virtual ~IParameterManager() {}

    // The description of parameter in_index (1-based) to fill; borrowed.
    virtual IParameterSource* RegisterParameter(tolva_uint16 in_index) = 0;
};

} // namespace DSI
} // namespace Tolva
