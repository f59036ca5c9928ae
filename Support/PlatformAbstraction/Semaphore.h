// A process-local counting semaphore (on macOS the dispatch semaphore of
// Semaphore_MacOS.h).
#pragma once

#if defined(__APPLE__)
#include "Support/PlatformAbstraction/Semaphore_MacOS.h"

namespace Tolva {
namespace Support {
using Semaphore = MacOS::Semaphore;
} // namespace Support
} // namespace Tolva
#else

#include "Support/PlatformAbstraction/tolva_wstring.h"
#include "Support/TolvaTypes.h"

#if !defined(_WIN32)
#include <semaphore.h>
#endif

namespace Tolva {
namespace Support {

#if defined(_WIN32)
// The Win32 semaphore handle.
typedef void* tolva_semaphore;
#else
typedef sem_t tolva_semaphore;
#endif

class Semaphore
{
public:
    static const tolva_uint32 SEMAPHORE_MAX_VALUE = 2147483647;

    Semaphore();
    explicit Semaphore(tolva_uint32 in_initialValue);
    ~Semaphore();

    void Up() const;
    // Waits for a unit and takes it.
    bool Down() const;
    // False when no unit came within the time; 0 does not block.
    bool Down(tolva_uint32 in_msTimeout) const;
    bool TryDown() const;

    Semaphore(const Semaphore&) = delete;
    Semaphore& operator=(const Semaphore&) = delete;

private:
    void Init(tolva_uint32 in_initialValue);

    mutable tolva_semaphore m_semaphore;
};

#if !defined(_WIN32)
// The system's text for the current errno.
tolva_wstring GetSemError();
#endif

} // namespace Support
} // namespace Tolva
#endif
