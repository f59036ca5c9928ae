// A user-facing SQL error, raised from one row of the engine's error table (its state, key.
#include "VAZAziruz/DSIExt/SESqlErrorException.h"

using namespace Tolva;
using namespace Tolva::Support;
using namespace Tolva::VAZAziruz;

// The empty vector is of localizable strings on purpose: it selects the overload that builds a
// LocalizableDiagnostic under the engine's component.
SESqlErrorException::SESqlErrorException(const SESqlError& in_error)
    : SESqlErrorException(in_error, std::vector<LocalizableString>())
{
}

// Text parameters go to the base with state and key, and no component is named here.
SESqlErrorException::SESqlErrorException(const SESqlError& in_error, const std::vector<tolva_wstring>& in_msgParams)
    : SEVazAziruzException(in_error.GetDiagState(), in_error.GetMsgKey(), in_msgParams,
                           static_cast<tolva_signed_native>(in_error.GetRowNumber()), in_error.GetColNumber())
{
}

// The row and column travel beside the diagnostic, not inside it; an error built from its type
// alone passes -1 for both.
SESqlErrorException::SESqlErrorException(const SESqlError& in_error, std::vector<LocalizableString> in_msgParams)
    : SEVazAziruzException(in_error.GetDiagState(),
                           LocalizableDiagnostic(SQL_ENGINE_ERROR, in_error.GetMsgKey(), std::move(in_msgParams)),
                           static_cast<tolva_signed_native>(in_error.GetRowNumber()), in_error.GetColNumber())
{
}

// With only a key there is no table record to read, so the state is fixed to general error and no
// row or column is passed on.
SESqlErrorException::SESqlErrorException(const tolva_wstring& in_msgKey,
                                         const std::vector<tolva_wstring>& in_msgParams)
    : SEVazAziruzException(DIAG_GENERAL_ERROR, in_msgKey, in_msgParams)
{
}

SESqlErrorException::SESqlErrorException(const tolva_wstring& in_msgKey, std::vector<LocalizableString> in_msgParams)
    : SEVazAziruzException(DIAG_GENERAL_ERROR, LocalizableDiagnostic(SQL_ENGINE_ERROR, in_msgKey, std::move(in_msgParams)))
{
}
