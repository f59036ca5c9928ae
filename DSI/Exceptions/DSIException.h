// The general failure of data store interface code: state HY000 unless
// given, component DSI_ERROR for the key forms.
#pragma once

#include "DSI/DSITypes.h"
#include "Support/Exceptions/ErrorException.h"

#include <vector>

namespace Tolva {
namespace DSI {

class DSIException : public ErrorException
{
public:
    // Pre-formatted text; the bool only picks the overload.
    DSIException(bool, const tolva_wstring& in_text, tolva_int32 in_nativeErrorCode, tolva_signed_native in_rowNum = -1,
                 tolva_int32 in_colNum = -1);
    DSIException(const tolva_wstring& in_msgKey, const std::vector<tolva_wstring>& in_msgParams,
                 tolva_signed_native in_rowNum = -1, tolva_int32 in_colNum = -1);
    DSIException(DiagState in_stateKey, const tolva_wstring& in_msgKey, const std::vector<tolva_wstring>& in_msgParams,
                 tolva_signed_native in_rowNum = -1, tolva_int32 in_colNum = -1);
    DSIException(LocalizableDiagnostic in_message, tolva_signed_native in_rowNum = -1, tolva_int32 in_colNum = -1);
    DSIException(DiagState in_stateKey, LocalizableDiagnostic in_message, tolva_signed_native in_rowNum = -1,
                 tolva_int32 in_colNum = -1);
    explicit DSIException(const tolva_wstring& in_msgKey, tolva_signed_native in_rowNum = -1,
                          tolva_int32 in_colNum = -1);
    DSIException(DiagState in_stateKey, const tolva_wstring& in_msgKey, tolva_signed_native in_rowNum = -1,
                 tolva_int32 in_colNum = -1);
};

} // namespace DSI
} // namespace Tolva
