// An argument a function must not be given: general error.
#include "VAZAziruz/DSIExt/SEInvalidArgumentException.h"

using namespace Tolva;
using namespace Tolva::Support;
using namespace Tolva::VAZAziruz;

// The overload the SETHROW_INVALID_ARG macro reaches, since the source position it passes is a
// vector of plain text.
SEInvalidArgumentException::SEInvalidArgumentException(const tolva_wstring& in_msgKey,
                                                       const std::vector<tolva_wstring>& in_msgParams)
    : InvalidArgumentException(DIAG_GENERAL_ERROR, SUPPORT_ERROR, in_msgKey, in_msgParams)
{
}

// Takes the parameters by value and moves them into the diagnostic, so a temporary vector is not
// copied on its way there.
SEInvalidArgumentException::SEInvalidArgumentException(const tolva_wstring& in_msgKey,
                                                       std::vector<LocalizableString> in_msgParams)
    : InvalidArgumentException(DIAG_GENERAL_ERROR,
                               LocalizableDiagnostic(SQL_ENGINE_ERROR, in_msgKey, std::move(in_msgParams)))
{
}
