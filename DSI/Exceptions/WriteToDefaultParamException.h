// Writing a parameter that takes its default.
#pragma once

#include "DSI/Exceptions/ParameterCallbackException.h"

namespace Tolva {
namespace DSI {

class WriteToDefaultParamException : public ParameterCallbackException
{
public:
    using ParameterCallbackException::ParameterCallbackException;
};

} // namespace DSI
} // namespace Tolva
