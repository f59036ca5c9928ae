// A column that a result's columns do not have, by number or by name.
#include "DSI/Exceptions/BadColumnException.h"

namespace Tolva {
namespace DSI {

BadColumnException::BadColumnException(const tolva_wstring& in_msgKey, tolva_signed_native in_rowNum,
                                       tolva_int32 in_colNum)
    : DSIException(in_msgKey, in_rowNum, in_colNum)
{
}

BadColumnException::BadColumnException(const tolva_wstring& in_msgKey, const std::vector<tolva_wstring>& in_msgParams,
                                       tolva_signed_native in_rowNum, tolva_int32 in_colNum)
    : DSIException(in_msgKey, in_msgParams, in_rowNum, in_colNum)
{
}

BadColumnException::BadColumnException(LocalizableDiagnostic in_message, tolva_signed_native in_rowNum,
                                       tolva_int32 in_colNum)
    : DSIException(std::move(in_message), in_rowNum, in_colNum)
{
}

} // namespace DSI
} // namespace Tolva
