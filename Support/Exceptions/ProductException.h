// A general error of the product under component SUPPORT_ERROR.
#pragma once

#include "Support/Exceptions/ErrorException.h"

namespace Tolva {
namespace Support {

class ProductException : public ErrorException
{
public:
    explicit ProductException(const tolva_wstring& in_msgKey);
    ProductException(const tolva_wstring& in_msgKey, const std::vector<tolva_wstring>& in_msgParams);
    explicit ProductException(LocalizableDiagnostic in_message);
};

} // namespace Support
} // namespace Tolva
