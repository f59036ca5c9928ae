// Failures raised inside the callbacks the data store interface makes into
// the ODBC layer's parameter sources while a statement executes (HY000).
#pragma once

#include "DSI/DSITypes.h"
#include "Support/Exceptions/ErrorException.h"

#include <vector>

namespace Tolva {
namespace DSI {

class CallbackException : public ErrorException
{
public:
    CallbackException(tolva_int32 in_componentId, const tolva_wstring& in_msgKey, tolva_signed_native in_rowNum = -1,
                      tolva_int32 in_colNum = -1);
    CallbackException(tolva_int32 in_componentId, const tolva_wstring& in_msgKey,
                      const std::vector<tolva_wstring>& in_msgParams, tolva_signed_native in_rowNum = -1,
                      tolva_int32 in_colNum = -1);
    CallbackException(LocalizableDiagnostic in_message, tolva_signed_native in_rowNum = -1, tolva_int32 in_colNum = -1);
};

} // namespace DSI
} // namespace Tolva
