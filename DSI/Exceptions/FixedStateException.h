// The shape shared by the exceptions that fix only a diagnostic state: a
// key of any component, or a pre-formatted text; never a row or column.
#pragma once

#include "DSI/DSITypes.h"
#include "Support/Exceptions/ErrorException.h"

#include <vector>

namespace Tolva {
namespace DSI {

template <DiagState STATE>
class FixedStateException : public ErrorException
{
public:
    FixedStateException(tolva_int32 in_componentId, const tolva_wstring& in_msgKey)
        : ErrorException(STATE, in_componentId, in_msgKey, -1, -1)
    {
    }

    FixedStateException(tolva_int32 in_componentId, const tolva_wstring& in_msgKey,
                        const std::vector<tolva_wstring>& in_msgParams)
        : ErrorException(STATE, in_componentId, in_msgKey, in_msgParams, -1, -1)
    {
    }

    // The bool only picks the overload.
    FixedStateException(bool, tolva_int32 in_nativeErrorCode, const tolva_wstring& in_text)
        : ErrorException(true, STATE, in_nativeErrorCode, in_text, -1, -1)
    {
    }
};

} // namespace DSI
} // namespace Tolva
