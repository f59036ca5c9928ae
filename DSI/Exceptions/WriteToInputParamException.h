// Writing an input-only parameter.
#pragma once

#include "DSI/Exceptions/ParameterCallbackException.h"

namespace Tolva {
namespace DSI {

class WriteToInputParamException : public ParameterCallbackException
{
public:
    using ParameterCallbackException::ParameterCallbackException;
};

} // namespace DSI
} // namespace Tolva
