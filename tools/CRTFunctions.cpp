// Bounded wrappers of the C run-time's string, formatting, file and environment calls.
#include "tools/CRTFunctions.h"

#include "tools/Buffer.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <sys/types.h>

namespace Tolva {

FILE* tolva_fopen(FILE** out_file, const char* in_filename, const char* in_mode)
{
    *out_file = fopen(in_filename, in_mode);
    // The stream pointer is overwritten on failure too, so a default stored there beforehand, such
    // as stdout, does not survive a failed open.
    return *out_file;
}

char* tolva_getenv(char** out_buffer, size_t* out_sizeOfBuffer, const char* in_varname)
{
    // Nothing is copied: the pointer must not be freed and can go stale when the environment
    // changes. The overload below returns a copy that outlives such changes.
    char* value = getenv(in_varname);
    *out_buffer = value;
    if (nullptr != out_sizeOfBuffer)
    {
        *out_sizeOfBuffer = (nullptr == value) ? 0 : strlen(value);
    }
    return value;
}

char* tolva_getenv(const char* in_varname)
{
    const char* value = getenv(in_varname);
    // STRDUP throws bad_alloc when memory runs out, so null can only mean that the variable is
    // unset.
    return (nullptr == value) ? nullptr : STRDUP(value);
}

// An empty value differs by platform: setenv stores an empty variable, while _putenv_s removes it.
bool tolva_setenv(const char* in_varname, const char* in_value)
{
#if defined(_WIN32)
    // The C run time's copy, which getenv reads.
    return 0 == _putenv_s(in_varname, in_value);
#else
    return 0 == setenv(in_varname, in_value, 1);
#endif
}

char* tolva_strcat(char* out_dest, size_t in_destSize, const char* in_src)
{
    return tolvacat(out_dest, in_destSize, in_src);
}

char* tolva_strcpy(char* out_dest, size_t in_destSize, const char* in_src)
{
    tolvacopy(out_dest, in_destSize, in_src, -1);
    return out_dest;
}

char* tolva_strncpy(char* out_dest, size_t in_destSize, const char* in_src, size_t in_sizeToCopy)
{
    // A count too large for ssize_t turns negative and selects the string copy; SIZE_MAX becomes
    // -1 and acts like tolva_strcpy.
    tolvacopy(out_dest, in_destSize, in_src, static_cast<ssize_t>(in_sizeToCopy));
    return out_dest;
}

int tolva_vscprintf(const char* in_format, va_list in_argPtr)
{
    va_list args;
    // The copy leaves in_argPtr usable, which buf_vprintf and format_string need to format after
    // measuring.
    va_copy(args, in_argPtr);
    const int length = vsnprintf(nullptr, 0, in_format, args);
    va_end(args);
    return length;
}

int tolva_vsnprintf(char* out_buffer, size_t in_sizeOfBuffer, size_t in_sizeToWrite, const char* in_format,
                    va_list in_argPtr)
{
    // One byte must remain for the terminator. A buffer size of 0 always ends here, whatever the
    // count.
    if (in_sizeToWrite >= in_sizeOfBuffer)
    {
        errno = EINVAL;
        return -1;
    }
    const int length = vsnprintf(out_buffer, in_sizeToWrite + 1, in_format, in_argPtr);
    // vsnprintf returns the length the whole text would have. With a count of 7, "12345678" gives
    // 8 and so -1, leaving "1234567" and a terminator in the buffer. errno is not set here for a
    // cut text, and buf_vprintf depends on that.
    if ((length < 0) || (static_cast<size_t>(length) > in_sizeToWrite))
    {
        return -1;
    }
    return length;
}

int tolva_sprintf(char* out_buffer, size_t in_sizeOfBuffer, const char* in_format, ...)
{
    // Zero would make in_sizeOfBuffer - 1 wrap to SIZE_MAX.
    if (0 == in_sizeOfBuffer)
    {
        errno = EINVAL;
        return -1;
    }
    va_list args;
    va_start(args, in_format);
    const int length = tolva_vsnprintf(out_buffer, in_sizeOfBuffer, in_sizeOfBuffer - 1, in_format, args);
    va_end(args);
    return length;
}

int tolva_vfprintf(FILE* in_stream, const char* in_format, va_list in_argPtr)
{
    return vfprintf(in_stream, in_format, in_argPtr);
}

int tolva_fprintf(FILE* in_stream, const char* in_format, ...)
{
    va_list args;
    va_start(args, in_format);
    const int result = vfprintf(in_stream, in_format, args);
    va_end(args);
    return result;
}

std::string tolva_strerror(int in_errNumber)
{
    char buffer[256];
    // Starting with an empty string gives a defined result even if no text is written.
    buffer[0] = '\0';
#if defined(_WIN32)
    strerror_s(buffer, sizeof(buffer), in_errNumber);
    return std::string(buffer);
#else
    // The GNU form may return a static text instead of filling the buffer.
    const char* text = strerror_r(in_errNumber, buffer, sizeof(buffer));
    return (nullptr == text) ? std::string(buffer) : std::string(text);
#endif
}

std::string format_string(const char* fmt, ...)
{
    va_list args;
    va_start(args, fmt);
    std::string result;
    const int length = tolva_vscprintf(fmt, args);
    // A negative length skips formatting and returns the empty string.
    if (length >= 0)
    {
        // va_end must run even when the allocation throws.
        try
        {
            // The extra byte holds the terminator, which resize cuts off again: "%d" with 42 has
            // length 2, uses 3 bytes and ends as "42".
            result.assign(static_cast<size_t>(length) + 1, '\0');
            // This is the last use of args, so no further copy is needed.
            tolva_vsnprintf(&result[0], result.size(), static_cast<size_t>(length), fmt, args);
            result.resize(static_cast<size_t>(length));
        }
        catch (...)
        {
            va_end(args);
            throw;
        }
    }
    va_end(args);
    return result;
}

} // namespace Tolva
