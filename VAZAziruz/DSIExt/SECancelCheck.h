// The engine's cancellation error (HY008, "OperationCanceled"), raised by
// the operators and structures that read long stretches of rows once they
// find the statement's cancel flag set.
#pragma once

namespace Tolva {
namespace VAZAziruz {

[[noreturn]] void ThrowOperationCanceled();

inline void CheckAndThrowIfCanceled(const volatile bool& in_isCanceled)
{
    if (in_isCanceled)
    {
        ThrowOperationCanceled();
    }
}

} // namespace VAZAziruz
} // namespace Tolva
