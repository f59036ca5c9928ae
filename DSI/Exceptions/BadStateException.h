// A callback made in a state that does not allow it.
#pragma once

#include "DSI/Exceptions/CallbackException.h"

namespace Tolva {
namespace DSI {

class BadStateException : public CallbackException
{
public:
    BadStateException(tolva_int32 in_componentId, const tolva_wstring& in_msgKey, tolva_signed_native in_rowNum = -1,
                      tolva_int32 in_colNum = -1)
        : CallbackException(in_componentId, in_msgKey, in_rowNum, in_colNum)
    {
    }
    BadStateException(tolva_int32 in_componentId, const tolva_wstring& in_msgKey,
                      const std::vector<tolva_wstring>& in_msgParams, tolva_signed_native in_rowNum = -1,
                      tolva_int32 in_colNum = -1)
        : CallbackException(in_componentId, in_msgKey, in_msgParams, in_rowNum, in_colNum)
    {
    }
};

} // namespace DSI
} // namespace Tolva
