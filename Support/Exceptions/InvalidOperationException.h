// A programming error: an operation called when it must not be. Parameters by convention (TL_ERR_INVALID_OPR): the function's name, the source file and the line.
#pragma once

#include "Support/Exceptions/ErrorException.h"
#include "Support/Exceptions/SupportError.h"

namespace Tolva {
namespace Support {

class InvalidOperationException : public ErrorException
{
public:
    explicit InvalidOperationException(const SupportError& in_error);
    InvalidOperationException(const SupportError& in_error, const std::vector<tolva_wstring>& in_msgParams);
    InvalidOperationException(const SupportError& in_error, std::vector<LocalizableString> in_msgParams);
    InvalidOperationException(DiagState in_stateKey, tolva_int32 in_componentId, const SupportError& in_error,
         const std::vector<tolva_wstring>& in_msgParams);
    InvalidOperationException(DiagState in_stateKey, tolva_int32 in_componentId, const SupportError& in_error,
                              std::vector<LocalizableString> in_msgParams);
    InvalidOperationException(DiagState in_stateKey, tolva_int32 in_componentId, const tolva_wstring& in_msgKey,
         const std::vector<tolva_wstring>& in_msgParams);
    InvalidOperationException(DiagState in_stateKey, LocalizableDiagnostic in_message);
};

} // namespace Support
} // namespace Tolva
