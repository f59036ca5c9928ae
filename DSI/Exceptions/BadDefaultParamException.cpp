// An invalid use of a parameter's default value.
#include "DSI/Exceptions/BadDefaultParamException.h"

namespace Tolva {
namespace DSI {

// The unnamed bool only selects this overload, which takes finished text and a native error code
// instead of a message key; its value is ignored.
BadDefaultParamException::BadDefaultParamException(bool, const tolva_wstring& in_text, tolva_int32 in_nativeErrorCode,
                                                   tolva_int32 in_paramSetNum, tolva_int32 in_paramNum)
    : DSIException(true, in_text, in_nativeErrorCode, in_paramSetNum, in_paramNum)
{
}

// The set and parameter numbers travel in the base's row and column slots; DSIException adds the
// general error state and DSI_ERROR.
BadDefaultParamException::BadDefaultParamException(const tolva_wstring& in_msgKey, tolva_int32 in_paramSetNum,
                                                   tolva_int32 in_paramNum)
    : DSIException(in_msgKey, in_paramSetNum, in_paramNum)
{
}

// As above, with values that go along with the message key.
BadDefaultParamException::BadDefaultParamException(const tolva_wstring& in_msgKey,
                                                   const std::vector<tolva_wstring>& in_msgParams,
                                                   tolva_int32 in_paramSetNum, tolva_int32 in_paramNum)
    : DSIException(in_msgKey, in_msgParams, in_paramSetNum, in_paramNum)
{
}

} // namespace DSI
} // namespace Tolva
