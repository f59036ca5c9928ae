// A general error of the product under component SUPPORT_ERROR.
#include "Support/Exceptions/ProductException.h"

using namespace Tolva::Support;

// Fixes the state to DIAG_GENERAL_ERROR and the position to -1, -1, leaving callers to choose the
// message.
ProductException::ProductException(const tolva_wstring& in_msgKey)
    : ErrorException(DIAG_GENERAL_ERROR, SUPPORT_ERROR, in_msgKey, -1, -1)
{
}

ProductException::ProductException(const tolva_wstring& in_msgKey, const std::vector<tolva_wstring>& in_msgParams)
    : ErrorException(DIAG_GENERAL_ERROR, SUPPORT_ERROR, in_msgKey, in_msgParams, -1, -1)
{
}

// The diagnostic was built with its own component, so SUPPORT_ERROR is not applied here.
ProductException::ProductException(LocalizableDiagnostic in_message)
    : ErrorException(DIAG_GENERAL_ERROR, std::move(in_message), -1, -1)
{
}
