// A process-local counting semaphore over POSIX sem_t (not on macOS).
#if !defined(__APPLE__)
#include "Support/PlatformAbstraction/Semaphore.h"

#include "Support/Exceptions/SupportException.h"
#include "Support/PlatformAbstraction/Deadline.h"

#include <cerrno>
#include <cstring>

using namespace Tolva;
using namespace Tolva::Support;

namespace {

// strerror_r comes in two flavours; both are handled.
[[maybe_unused]] const char* ErrorText(int in_result, const char* in_buffer)
{
    // The POSIX flavour returns a status and writes the text into the buffer; a status other than
    // 0 yields an empty text.
    return (0 == in_result) ? in_buffer : "";
}

[[maybe_unused]] const char* ErrorText(const char* in_result, const char*)
{
    // The GNU flavour returns the text itself, which need not lie in the caller's buffer, so the
    // buffer is ignored.
    return in_result;
}

} // namespace

tolva_wstring Tolva::Support::GetSemError()
{
    char buffer[256];
    memset(buffer, 0, sizeof(buffer));
    // The return type of strerror_r picks the ErrorText overload at compile time. The length
    // passed leaves the last zeroed byte alone, so the buffer stays terminated.
    const char* text = ErrorText(strerror_r(errno, buffer, sizeof(buffer) - 1), buffer);
    return tolva_wstring::CreateFromUTF8(text, TOLVA_NTS);
}

Semaphore::Semaphore()
{
    Init(0);
}

Semaphore::Semaphore(tolva_uint32 in_initialValue)
{
    if (SEMAPHORE_MAX_VALUE < in_initialValue)
    {
        TOLVA_THROW(SupportException(SupportError(TL_ERR_SEM_MAX_VALUE)));
    }
    Init(in_initialValue);
}

void Semaphore::Init(tolva_uint32 in_initialValue)
{
    // The 0 as second argument keeps the semaphore to the threads of this process.
    if (0 != sem_init(&m_semaphore, 0, in_initialValue))
    {
        // errno is turned into text first, before building the exception can overwrite it.
        std::vector<tolva_wstring> params{GetSemError()};
        TOLVA_THROW(SupportException(SupportError(TL_ERR_SEM_INIT), params));
    }
}

Semaphore::~Semaphore()
{
    sem_destroy(&m_semaphore);
}

void Semaphore::Up() const
{
    if (0 != sem_post(&m_semaphore))
    {
        TOLVA_THROW(SupportException(SupportError(TL_ERR_SEM_MAX_VALUE)));
    }
}

bool Semaphore::Down() const
{
    // Any failure other than an interruption ends the wait.
    while ((0 != sem_wait(&m_semaphore)) && (EINTR == errno))
    {
    }
    return true;
}

bool Semaphore::Down(tolva_uint32 in_msTimeout) const
{
    // sem_timedwait takes an absolute time. Computing it once, outside the loop, keeps a wait that
    // signals interrupt from starting its full timeout again.
    const timespec deadline = MakeDeadline(in_msTimeout);
    for (;;)
    {
        if (0 == sem_timedwait(&m_semaphore, &deadline))
        {
            return true;
        }
        if (EINTR != errno)
        {
            return ETIMEDOUT != errno;
        }
    }
}

bool Semaphore::TryDown() const
{
    for (;;)
    {
        if (0 == sem_trywait(&m_semaphore))
        {
            return true;
        }
        // Only an interrupted call is repeated; a count of zero gives EAGAIN and so false at once.
        if (EINTR != errno)
        {
            return false;
        }
    }
}
#endif
