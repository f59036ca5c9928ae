// An invalid use of a parameter's default value; carries the parameter set
// and the parameter number as row and column.
#pragma once

#include "DSI/Exceptions/DSIException.h"

namespace Tolva {
namespace DSI {

class BadDefaultParamException : public DSIException
{
public:
    BadDefaultParamException(bool, const tolva_wstring& in_text, tolva_int32 in_nativeErrorCode,
                             tolva_int32 in_paramSetNum, tolva_int32 in_paramNum);
    BadDefaultParamException(const tolva_wstring& in_msgKey, tolva_int32 in_paramSetNum, tolva_int32 in_paramNum);
    BadDefaultParamException(const tolva_wstring& in_msgKey, const std::vector<tolva_wstring>& in_msgParams,
                             tolva_int32 in_paramSetNum, tolva_int32 in_paramNum);
};

} // namespace DSI
} // namespace Tolva
