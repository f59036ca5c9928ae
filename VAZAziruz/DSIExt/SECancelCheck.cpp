/*
 * Throws the engine's cancellation error, for the header's inline check when the flag's reason is
 * no time-out.
 */
#include "VAZAziruz/DSIExt/SECancelCheck.h"

#include "Support/Exceptions/TolvaThrow.h"
#include "VAZAziruz/DSIExt/SEVazAziruzException.h"

namespace Tolva {
namespace VAZAziruz {

void ThrowOperationCanceled()
{
    TOLVA_THROW(SEVazAziruzException(Support::DIAG_OPER_CANCELED, Support::tolva_wstring(L"OperationCanceled")));
}

} // namespace VAZAziruz
} // namespace Tolva
