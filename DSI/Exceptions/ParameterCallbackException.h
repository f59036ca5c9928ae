// The parameter exceptions carry the parameter set and the parameter number
// as row and column.
#pragma once

#include "DSI/Exceptions/CallbackException.h"

namespace Tolva {
namespace DSI {

class ParameterCallbackException : public CallbackException
{
public:
    ParameterCallbackException(tolva_int32 in_componentId, const tolva_wstring& in_msgKey, tolva_int32 in_paramSetNum,
                               tolva_int32 in_paramNum)
        : CallbackException(in_componentId, in_msgKey, in_paramSetNum, in_paramNum)
    {
    }
    ParameterCallbackException(tolva_int32 in_componentId, const tolva_wstring& in_msgKey,
                               const std::vector<tolva_wstring>& in_msgParams, tolva_int32 in_paramSetNum,
                               tolva_int32 in_paramNum)
        : CallbackException(in_componentId, in_msgKey, in_msgParams, in_paramSetNum, in_paramNum)
    {
    }
};

} // namespace DSI
} // namespace Tolva
