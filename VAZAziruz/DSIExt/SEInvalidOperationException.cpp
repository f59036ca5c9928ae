// An operation called when it must not be: general error, support component.
#include "VAZAziruz/DSIExt/SEInvalidOperationException.h"

using namespace Tolva;
using namespace Tolva::Support;
using namespace Tolva::VAZAziruz;

// SETHROW_INVALID_OPR reaches this overload with three texts: operation, unit and line.
SEInvalidOperationException::SEInvalidOperationException(const tolva_wstring& in_msgKey,
                                                         const std::vector<tolva_wstring>& in_msgParams)
    : InvalidOperationException(DIAG_GENERAL_ERROR, SUPPORT_ERROR, in_msgKey, in_msgParams)
{
}

// Keeps the support component for localizable parameters too, unlike SEInvalidArgumentException,
// which switches to the engine's; both overloads here therefore report the same component.
SEInvalidOperationException::SEInvalidOperationException(const tolva_wstring& in_msgKey,
                                                         std::vector<LocalizableString> in_msgParams)
    : InvalidOperationException(DIAG_GENERAL_ERROR,
                                LocalizableDiagnostic(SUPPORT_ERROR, in_msgKey, std::move(in_msgParams)))
{
}
