// Failures raised inside the callbacks the data store interface makes into the ODBC layer's parameter sources.
#include "DSI/Exceptions/CallbackException.h"

namespace Tolva {
namespace DSI {

// Derives from ErrorException directly, so a handler for DSIException does not catch it. The
// caller names the component, where DSIException would put DSI_ERROR.
CallbackException::CallbackException(tolva_int32 in_componentId, const tolva_wstring& in_msgKey,
                                     tolva_signed_native in_rowNum, tolva_int32 in_colNum)
    : ErrorException(DIAG_GENERAL_ERROR, in_componentId, in_msgKey, in_rowNum, in_colNum)
{
}

// The message parameters go on with the key; the state is fixed here too.
CallbackException::CallbackException(tolva_int32 in_componentId, const tolva_wstring& in_msgKey,
                                     const std::vector<tolva_wstring>& in_msgParams, tolva_signed_native in_rowNum,
                                     tolva_int32 in_colNum)
    : ErrorException(DIAG_GENERAL_ERROR, in_componentId, in_msgKey, in_msgParams, in_rowNum, in_colNum)
{
}

// Takes no component id, only the diagnostic, which is received by value and moved on to the base.
CallbackException::CallbackException(LocalizableDiagnostic in_message, tolva_signed_native in_rowNum,
                                     tolva_int32 in_colNum)
    : ErrorException(DIAG_GENERAL_ERROR, std::move(in_message), in_rowNum, in_colNum)
{
}

} // namespace DSI
} // namespace Tolva
