// Reading an output-only parameter.
#pragma once

#include "DSI/Exceptions/ParameterCallbackException.h"

namespace Tolva {
namespace DSI {

class ReadFromOutputParamException : public ParameterCallbackException
{
public:
    using ParameterCallbackException::ParameterCallbackException;
};

} // namespace DSI
} // namespace Tolva
