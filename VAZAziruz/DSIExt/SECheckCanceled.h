// The engine's cancellation error, thrown by an operator that drains its
// input once it sees the statement's cancel flag set.
#pragma once

#include "Support/Exceptions/TolvaThrow.h"
#include "VAZAziruz/DSIExt/SEVazAziruzException.h"

namespace Tolva {
namespace VAZAziruz {

// "OperationCanceled" (HY008) when the flag is set; nothing otherwise.
inline void CheckAndThrowIfCanceled(const volatile bool& in_isCanceled)
{
    if (in_isCanceled)
    {
        TOLVA_THROW(SEVazAziruzException(Support::DIAG_OPER_CANCELED, Support::tolva_wstring(L"OperationCanceled")));
    }
}

} // namespace VAZAziruz
} // namespace Tolva
