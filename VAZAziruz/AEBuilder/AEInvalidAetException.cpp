// A malformed algebraic tree found while it is used: general error (HY000), the engine's message component.
#include "VAZAziruz/AEBuilder/AEInvalidAetException.h"

using namespace Tolva;
using namespace Tolva::Support;
using namespace Tolva::VAZAziruz;

namespace Tolva {
namespace VAZAziruz {

const tolva_wstring AE_EK_INVALID_AET(L"InvalidAET");
const tolva_wstring AE_EK_UNSUPPORTED_TYPE(L"TypeUnsupported");

} // namespace VAZAziruz
} // namespace Tolva

AEInvalidAetException::AEInvalidAetException(const tolva_wstring& in_msgKey,
                                             const std::vector<tolva_wstring>& in_msgParams)
    : SEVazAziruzException(DIAG_GENERAL_ERROR, in_msgKey, in_msgParams)
{
}

AEInvalidAetException::AEInvalidAetException(const tolva_wstring& in_msgKey,
                                             std::vector<LocalizableString> in_msgParams)
    : SEVazAziruzException(DIAG_GENERAL_ERROR,
                           LocalizableDiagnostic(SQL_ENGINE_ERROR, in_msgKey, std::move(in_msgParams)))
{
}
