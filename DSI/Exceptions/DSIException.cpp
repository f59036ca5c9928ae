// The general failure of data store interface code: state HY000 unless given.
#include "DSI/Exceptions/DSIException.h"

namespace Tolva {
namespace DSI {

// For text that is already finished. The bool only tells this overload from the keyed ones, and
// the caller's native error code is used, so DSI_ERROR does not appear. The base expects the code
// before the text, the reverse of the order here.
DSIException::DSIException(bool, const tolva_wstring& in_text, tolva_int32 in_nativeErrorCode,
                           tolva_signed_native in_rowNum, tolva_int32 in_colNum)
    : ErrorException(true, DIAG_GENERAL_ERROR, in_nativeErrorCode, in_text, in_rowNum, in_colNum)
{
}

// Keyed messages are reported under the DSI_ERROR component.
DSIException::DSIException(const tolva_wstring& in_msgKey, const std::vector<tolva_wstring>& in_msgParams,
                           tolva_signed_native in_rowNum, tolva_int32 in_colNum)
    : ErrorException(DIAG_GENERAL_ERROR, DSI_ERROR, in_msgKey, in_msgParams, in_rowNum, in_colNum)
{
}

// The caller's state replaces the general error; the component stays DSI_ERROR.
DSIException::DSIException(DiagState in_stateKey, const tolva_wstring& in_msgKey,
                           const std::vector<tolva_wstring>& in_msgParams, tolva_signed_native in_rowNum,
                           tolva_int32 in_colNum)
    : ErrorException(in_stateKey, DSI_ERROR, in_msgKey, in_msgParams, in_rowNum, in_colNum)
{
}

// No component is added to a ready diagnostic, which is moved into the base.
DSIException::DSIException(LocalizableDiagnostic in_message, tolva_signed_native in_rowNum, tolva_int32 in_colNum)
    : ErrorException(DIAG_GENERAL_ERROR, std::move(in_message), in_rowNum, in_colNum)
{
}

DSIException::DSIException(DiagState in_stateKey, LocalizableDiagnostic in_message, tolva_signed_native in_rowNum,
                           tolva_int32 in_colNum)
    : ErrorException(in_stateKey, std::move(in_message), in_rowNum, in_colNum)
{
}

DSIException::DSIException(const tolva_wstring& in_msgKey, tolva_signed_native in_rowNum, tolva_int32 in_colNum)
    : ErrorException(DIAG_GENERAL_ERROR, DSI_ERROR, in_msgKey, in_rowNum, in_colNum)
{
}

// Naming a state first selects this overload over the one above, which fixes the general error.
DSIException::DSIException(DiagState in_stateKey, const tolva_wstring& in_msgKey, tolva_signed_native in_rowNum,
                           tolva_int32 in_colNum)
    : ErrorException(in_stateKey, DSI_ERROR, in_msgKey, in_rowNum, in_colNum)
{
}

} // namespace DSI
} // namespace Tolva
