// Lets the engine adjust a described parameter before an execution.
#pragma once

#include "Support/TolvaTypes.h"

namespace Tolva {
namespace DSI {

class IParameterSource;

class IParameterModifier
{
public:
    virtual ~IParameterModifier() {}

    // Borrowed.
    virtual IParameterSource* GetParameter(tolva_uint16 in_index) = 0;
};

} // namespace DSI
} // namespace Tolva
