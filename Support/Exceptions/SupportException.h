// An error of the Support layer, from a SupportError: its state, its key
// under SUPPORT_ERROR, its row and column.
#pragma once

#include "Support/Exceptions/ErrorException.h"
#include "Support/Exceptions/SupportError.h"

namespace Tolva {
namespace Support {

class SupportException : public ErrorException
{
public:
    explicit SupportException(const SupportError& in_error);
    SupportException(const SupportError& in_error, const std::vector<tolva_wstring>& in_msgParams);
    SupportException(const SupportError& in_error, std::vector<LocalizableString> in_msgParams);
};

} // namespace Support
} // namespace Tolva
