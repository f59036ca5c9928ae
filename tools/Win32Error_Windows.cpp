// The system's narrow message text of a Win32 error code.
#include "tools/Win32Error_Windows.h"

#include "tools/tools.h"

#include <new>
#include <windows.h>

namespace Tolva {

// Lets the system allocate and format the message, copies it into a string and frees the system's
// buffer. A failed lookup gives a substitute text, while a failed copy throws std::bad_alloc,
// unless the trace is the caller.
std::string Win32ErrorToString(unsigned long in_error, bool in_callingFromTr4ce)
{
    char* message = nullptr;
    const DWORD count = FormatMessageA(
        FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS | FORMAT_MESSAGE_ALLOCATE_BUFFER, nullptr,
        in_error, LANG_USER_DEFAULT, reinterpret_cast<char*>(&message), 0, nullptr);
    if (0 == count)
    {
        // Read first, as later calls may change the thread's last error.
        const DWORD failure = GetLastError();
        if (in_callingFromTr4ce)
        {
            TABORT_NOTR4CE("FormatMessageA() failed with GetLastError() = %u while getting error message for error %u",
                           static_cast<unsigned>(failure), static_cast<unsigned>(in_error));
        }
        TR4CE(1, "FormatMessageA() failed with GetLastError() = %u", static_cast<unsigned>(failure));
        return "FormatMessageA() failed with error " + std::to_string(failure) +
               " while getting error message for error " + std::to_string(in_error);
    }
    // Frees the system's buffer on return and also when the copy below throws.
    struct BufferGuard
    {
        char* m_buffer;
        ~BufferGuard() { LocalFree(m_buffer); }
    } guard{message};
    std::string text;
    try
    {
        text.assign(message, count);
    }
    catch (const std::bad_alloc&)
    {
        if (in_callingFromTr4ce)
        {
            TABORT_NOTR4CE("Memory allocation failure");
        }
        throw;
    }
    // Only the final line end goes, and only after some text.
    if ((3 <= text.size()) && ('\r' == text[text.size() - 2]) && ('\n' == text[text.size() - 1]))
    {
        text.resize(text.size() - 2);
    }
    return text;
}

} // namespace Tolva
