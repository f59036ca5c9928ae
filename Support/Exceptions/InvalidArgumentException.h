// A programming error: an argument a function must not be given. Parameters by convention: TL_ERR_INVALID_ARG the source file and line; TL_ERR_INVALID_ARG_PARAM the argument's name, the file and the line.
#pragma once

#include "Support/Exceptions/ErrorException.h"
#include "Support/Exceptions/SupportError.h"

namespace Tolva {
namespace Support {

class InvalidArgumentException : public ErrorException
{
public:
    explicit InvalidArgumentException(const SupportError& in_error);
    InvalidArgumentException(const SupportError& in_error, const std::vector<tolva_wstring>& in_msgParams);
    InvalidArgumentException(const SupportError& in_error, std::vector<LocalizableString> in_msgParams);
    InvalidArgumentException(DiagState in_stateKey, tolva_int32 in_componentId, const SupportError& in_error,
         const std::vector<tolva_wstring>& in_msgParams);
    InvalidArgumentException(const SupportError& in_error, tolva_int32 in_componentId,
                             std::vector<LocalizableString> in_msgParams);
    InvalidArgumentException(DiagState in_stateKey, tolva_int32 in_componentId, const tolva_wstring& in_msgKey,
         const std::vector<tolva_wstring>& in_msgParams);
    InvalidArgumentException(DiagState in_stateKey, LocalizableDiagnostic in_message);
};

} // namespace Support
} // namespace Tolva
