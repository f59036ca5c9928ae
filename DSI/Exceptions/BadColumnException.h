// A column that a result's columns do not have, by number or by name.
#pragma once

#include "DSI/Exceptions/DSIException.h"

namespace Tolva {
namespace DSI {

class BadColumnException : public DSIException
{
public:
    explicit BadColumnException(const tolva_wstring& in_msgKey, tolva_signed_native in_rowNum = -1,
                                tolva_int32 in_colNum = -1);
    BadColumnException(const tolva_wstring& in_msgKey, const std::vector<tolva_wstring>& in_msgParams,
                       tolva_signed_native in_rowNum = -1, tolva_int32 in_colNum = -1);
    BadColumnException(LocalizableDiagnostic in_message, tolva_signed_native in_rowNum = -1,
                       tolva_int32 in_colNum = -1);
};

} // namespace DSI
} // namespace Tolva
