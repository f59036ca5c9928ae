// Reading an input parameter whose data is sent at execution.
#pragma once

#include "DSI/Exceptions/CallbackException.h"

namespace Tolva {
namespace DSI {

class NoDataInputParamException : public CallbackException
{
public:
    NoDataInputParamException(tolva_int32 in_componentId, const tolva_wstring& in_msgKey)
        : CallbackException(in_componentId, in_msgKey)
    {
    }
    NoDataInputParamException(tolva_int32 in_componentId, const tolva_wstring& in_msgKey,
                              const std::vector<tolva_wstring>& in_msgParams)
        : CallbackException(in_componentId, in_msgKey, in_msgParams)
    {
    }
};

} // namespace DSI
} // namespace Tolva
