// Hands out handle values 1, 2, 3, ...; freed values come back first in
// first-out order, before any fresh one, so that values stay small and dense.
#pragma once

#include "Support/PlatformAbstraction/CriticalSection.h"
#include "Support/TolvaTypes.h"

#include <vector>

namespace Tolva {
namespace ODBC {

using namespace Tolva::Support;

class HandleGenerator
{
public:
    // in_lastHandle: the largest value ever issued.
    explicit HandleGenerator(tolva_unsigned_native in_lastHandle = ~static_cast<tolva_unsigned_native>(0));

    // HY014 "TooManyHandles" when no fresh value is left and none is freed.
    void* GenerateHandle();
    // in_handle must have been issued and not be free already.
    void RemoveHandle(void* in_handle);

private:
    HandleGenerator(const HandleGenerator&) = delete;
    HandleGenerator& operator=(const HandleGenerator&) = delete;

    [[noreturn]] static void ThrowExhausted();

    CriticalSection m_criticalSection;
    // Two stacks make one queue: freed values go on the input stack; the
    // output stack, once empty, takes the input stack reversed.
    std::vector<tolva_unsigned_native> m_first;
    std::vector<tolva_unsigned_native> m_second;
    std::vector<tolva_unsigned_native>* m_inputVec;
    std::vector<tolva_unsigned_native>* m_outputVec;
    const tolva_unsigned_native m_lastHandle;
    tolva_unsigned_native m_nextHandle;
};

} // namespace ODBC
} // namespace Tolva
