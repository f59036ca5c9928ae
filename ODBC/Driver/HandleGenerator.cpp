// Hands out handle values 1, 2, 3, ....
#include "ODBC/Driver/HandleGenerator.h"

#include "Support/Exceptions/ErrorException.h"
#include "Support/TolvaAbort.h"

#include <algorithm>

namespace Tolva {
namespace ODBC {

// Counting starts at 1, which leaves 0 free to mean that no handle was made. Both stacks start
// empty, so the first values come from the counter.
HandleGenerator::HandleGenerator(tolva_unsigned_native in_lastHandle)
    : m_inputVec(&m_first), m_outputVec(&m_second), m_lastHandle(in_lastHandle), m_nextHandle(1)
{
}

void HandleGenerator::ThrowExhausted()
{
    TOLVA_THROW(ErrorException(DIAG_TOO_MANY_HANDLES, ODBC_ERROR, tolva_wstring("TooManyHandles"), -1, -1));
}

void* HandleGenerator::GenerateHandle()
{
    tolva_unsigned_native handle = 0;
    {
        CriticalSectionLock lock(m_criticalSection);
        if (m_inputVec->empty() && m_outputVec->empty())
        {
            // The counter stands one past the last value issued. With a last handle of 3 it
            // reaches 4 after 1, 2 and 3, and the next call throws. With the default maximum both
            // sides wrap to 0, so the test still holds.
            if (m_lastHandle + 1 == m_nextHandle)
            {
                ThrowExhausted();
            }
            handle = m_nextHandle++;
        }
        else
        {
            if (m_outputVec->empty())
            {
                // Reversing puts the oldest freed value at the back, where it is popped first.
                // Values freed as 5, 7, 9 become 9, 7, 5 and come out as 5, 7, 9.
                std::swap(m_inputVec, m_outputVec);
                TOLVA_ASSERT_AS(!m_outputVec->empty(), "!m_inputVec->empty()");
                std::reverse(m_outputVec->begin(), m_outputVec->end());
            }
            handle = m_outputVec->back();
            m_outputVec->pop_back();
            TOLVA_ASSERT_AS(0 != handle, "result");
            return reinterpret_cast<void*>(handle);
        }
    }
    if (0 == handle)
    {
        ThrowExhausted();
    }
    return reinterpret_cast<void*>(handle);
}

void HandleGenerator::RemoveHandle(void* in_handle)
{
    const tolva_unsigned_native handle = reinterpret_cast<tolva_unsigned_native>(in_handle);
    CriticalSectionLock lock(m_criticalSection);
    TOLVA_ASSERT_AS(0 != handle, "in_handle");
    // Values from the counter upwards were never issued, so with a counter of 4 only 1 to 3 may
    // come back.
    if (handle >= m_nextHandle)
    {
        TOLVA_ABORT("Freeing handle %p that was never generated", in_handle);
    }
    m_inputVec->push_back(handle);
}

} // namespace ODBC
} // namespace Tolva
