// A line-oriented file: line reading, string and printf-style writing.
#include "Support/PlatformAbstraction/TextFile.h"

#include "Support/Exceptions/ErrorException.h"
#include "Support/Exceptions/ProductException.h"
#include "Support/LogHelpers.h"
#include "Support/SourceToStr.h"
#include "Support/TolvaAbort.h"
#include "tools/CRTFunctions.h"

#include <cerrno>
#include <cstring>
#if defined(_WIN32)
#include "tools/plat.h"

#include <stdexcept>
#else
#include <fcntl.h>
#include <unistd.h>
#endif

using namespace Tolva;
using namespace Tolva::Support;
using namespace Tolva::Support::Impl;

namespace {

// The kinds of the whole-file lock.
#if defined(_WIN32)
const short WHOLE_FILE_READ = 0;
// On Windows these numbers are private to this code: SetLock only compares them and does not pass
// them to the system.
const short WHOLE_FILE_WRITE = 1;
const short WHOLE_FILE_UNLOCK = 2;
#else
// On POSIX the values go unchanged into the l_type field of the fcntl request.
const short WHOLE_FILE_READ = F_RDLCK;
const short WHOLE_FILE_WRITE = F_WRLCK;
const short WHOLE_FILE_UNLOCK = F_UNLCK;
#endif

const char* const TEXT_FILE_CLASS = "TextFile";

[[noreturn]] void ThrowKey(const char* in_key, std::vector<tolva_wstring> in_params)
{
    TOLVA_THROW(ProductException(tolva_wstring(in_key), in_params));
}

// Keeps quoted text on one line in a message: a quote becomes backslash and quote, a line feed
// becomes backslash and n. Percent signs pass unchanged, so the result must be an argument of a
// format, not the format itself.
std::string EscapeForPrintF(const std::string& in_text)
{
    std::string out;
    out.reserve(in_text.size());
    for (const char c : in_text)
    {
        switch (c)
        {
            case '\\': out += "\\\\"; break;
            case '"': out += "\\\""; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            default: out += c;
        }
    }
    return out;
}

// Depends on the order of the FileOpenMode values: all modes from OPENMODE_WRITE_NEW to
// OPENMODE_READAPPEND count as writing, so a mode added between them does too.
bool IsWritingMode(FileOpenMode in_mode)
{
    return (in_mode >= OPENMODE_WRITE_NEW) && (in_mode <= OPENMODE_READAPPEND);
}

} // namespace

TextFile::TextFile(const tolva_wstring& in_fileName, FileOpenMode in_openMode, ILogger* in_logger,
                   bool in_throwOnError, bool in_minimalPermissions)
    : m_file(in_fileName, in_openMode, in_logger, in_throwOnError, in_minimalPermissions),
      m_isLocked(false),
      m_isOpenedForWrite(IsWritingMode(in_openMode))
{
}

TextFile::TextFile(const tolva_wstring& in_fileName, tolva_filehandle in_handle, ILogger* in_logger)
    : m_file(in_fileName, in_handle, in_logger), m_isLocked(false), m_isOpenedForWrite(false)
{
}

TextFile::~TextFile()
{
    Close();
}

bool TextFile::IsOpen() { return m_file.IsOpen(); }
void TextFile::Flush() { m_file.Flush(); }
IFile::ErrorMode TextFile::GetErrorMode() const { return m_file.GetErrorMode(); }
const tolva_wstring& TextFile::GetName() const { return m_file.GetName(); }
tolva_int64 TextFile::GetPosition() { return m_file.GetPosition(); }
tolva_int64 TextFile::Read(ReadBuff in_readBuffer) { return m_file.Read(in_readBuffer); }
bool TextFile::ReOpen(FileOpenMode in_openmode) { return m_file.ReOpen(in_openmode); }
tolva_int64 TextFile::Seek(tolva_int64 in_position, SeekDirection in_direction)
{
    return m_file.Seek(in_position, in_direction);
}
void TextFile::SetErrorMode(ErrorMode in_errorMode) { m_file.SetErrorMode(in_errorMode); }
tolva_int64 TextFile::Write(WriteBuff in_writeBuffer) { return m_file.Write(in_writeBuffer); }
// Clear and Truncate are the same operation, and both end in BinaryFile::Clear.
void TextFile::Clear() { Truncate(); }
tolva_size_t TextFile::GetSize() { return m_file.GetSize(); }
void TextFile::TruncateAtCurrent() { m_file.TruncateAtCurrent(); }
void TextFile::Truncate() { m_file.Clear(); }
void TextFile::SuppressRoutineLogging() { m_file.SuppressRoutineLogging(); }

// Refuses every size with a log entry and -1, whatever the error mode.
tolva_int64 TextFile::Extend(tolva_int64 in_size)
{
    TOLVA_LOG_ERROR_AND_TR4CE(m_file.GetLogger(), SUPPORT_NS, TEXT_FILE_CLASS, "Extend",
                              "Cannot extend text file \"%s\" to %lld bytes: it would need padding characters",
                              GetName().GetAsUTF8().c_str(), static_cast<long long>(in_size));
    return -1;
}

// Unlocks before closing, because flushing and unlocking both need the open descriptor. A failed
// unlock is logged and not passed on, so the file is closed in any case. Calling it on a closed
// file does nothing but check the flag.
void TextFile::Close()
{
    if (m_file.IsOpen())
    {
        try
        {
            EnsureFileUnlocked();
        }
        catch (...)
        {
            // Closing the descriptor releases the lock anyway.
            m_isLocked = false;
            ErrorException::LogCurrentException(m_file.GetLogger(), __FILE__, SUPPORT_NS, TEXT_FILE_CLASS, "Close",
                                                __LINE__);
        }
        m_file.Close();
    }
    TOLVA_ASSERT(!m_isLocked);
}

// Collects pieces from fgets until a line feed or the end of the file and returns the line without
// its line feed; a carriage return stays. For "ab\n\ncd" successive calls give "ab", an empty line
// and "cd", each with true, then false. An empty string with true is thus a blank line, not the
// end. Read errors throw in either error mode.
bool TextFile::ReadLine(tolva_string& out_fromFile)
{
    out_fromFile.clear();
    FILE* stream = m_file.m_file;
    TOLVA_ASSERT(nullptr != stream);
    // fgets stores at most 4095 characters plus the terminator, so a line of 5000 characters takes
    // two rounds of the loop.
    char chunk[4096];
    for (;;)
    {
        if (nullptr == fgets(chunk, sizeof(chunk), stream))
        {
            // fgets returns null both for an error and at the end of the file; only the error flag
            // tells them apart.
            if (ferror(stream))
            {
                // Read before clearerr and the logging calls, which may change errno.
                const int err = errno;
                // Resets the flag, so that a later call does not mistake this error for a new one.
                clearerr(stream);
                const std::string text = tolva_strerror(err);
                TOLVA_LOG_ERROR_AND_TR4CE(m_file.GetLogger(), SUPPORT_NS, TEXT_FILE_CLASS, "ReadLine",
                                          "fgets() failed on \"%s\": %s", GetName().GetAsUTF8().c_str(), text.c_str());
                ThrowKey("IOErrorWContext",
                         {GetName(), tolva_wstring("fgets"), tolva_wstring::CreateFromUTF8(text)});
            }
            TOLVA_LOG_AND_TR4CE(m_file.GetLogger(), LOG_AND_TR4CE_DEBUG, LOG_DEBUG, SUPPORT_NS, TEXT_FILE_CLASS,
                                "ReadLine", "Nothing was read on \"%s\", but no error.", GetName().GetAsUTF8().c_str());
        }
        else
        {
            const size_t length = strlen(chunk);
            TOLVA_LOG_AND_TR4CE(m_file.GetLogger(), LOG_AND_TR4CE_DEBUG, LOG_DEBUG, SUPPORT_NS, TEXT_FILE_CLASS,
                                "ReadLine", "Read %zu bytes on \"%s\", but no error.", length,
                                GetName().GetAsUTF8().c_str());
            out_fromFile.append(chunk, length);
        }
        if (feof(stream))
        {
            // A last line without a line feed ends here and is still delivered; false means that
            // nothing was left to read. There is no line feed to strip, since fgets stops at one
            // before it notices the end.
            return !out_fromFile.empty();
        }
        if (!out_fromFile.empty() && ('\n' == out_fromFile.back()))
        {
            out_fromFile.pop_back();
            return true;
        }
    }
}

// The other WriteString overloads and all WriteLine overloads end here. Anything but a complete
// write becomes an exception, so callers have no count to check.
void TextFile::WriteString(const tolva_char* in_string, tolva_size_t in_length)
{
    ExceptionEnabler throwing(*this);
    // An empty string never reaches Write, and its pointer is not looked at.
    const tolva_int64 written =
        (0 == in_length) ? 0 : Write(WriteBuff(reinterpret_cast<const unsigned char*>(in_string), in_length));
    // Catches a short count as well as -1. If 7 of 10 bytes were written, it throws with both
    // numbers, and the 7 bytes stay in the file.
    if (written != static_cast<tolva_int64>(in_length))
    {
        ThrowKey("TextFileShortWrite", {tolva_wstring("WriteString"), GetName(),
                                        tolva_wstring(SourceToStr(in_length)), tolva_wstring(SourceToStr(written))});
    }
}

void TextFile::WriteString(const tolva_char* in_string)
{
    // Needs a terminated, non-null string; text with embedded zero characters must use an overload
    // that carries the length.
    WriteString(in_string, strlen(in_string));
}

void TextFile::WriteString(const tolva_string& in_string)
{
    WriteString(in_string.data(), in_string.size());
}

void TextFile::WriteString(const tolva_wstring& in_string)
{
    WriteString(in_string.GetAsPlatformString());
}

void TextFile::WriteLine()
{
    WriteString("\n", 1);
}

void TextFile::WriteLine(const tolva_char* in_string, tolva_size_t in_length)
{
    // Text and line feed are two separate writes, so a failure of the second leaves the text in
    // the file without its line end.
    WriteString(in_string, in_length);
    WriteLine();
}

void TextFile::WriteLine(const tolva_char* in_string)
{
    WriteString(in_string);
    WriteLine();
}

void TextFile::WriteLine(const tolva_string& in_string)
{
    WriteString(in_string);
    WriteLine();
}

void TextFile::WriteLine(const tolva_wstring& in_string)
{
    WriteString(in_string);
    WriteLine();
}

// Prints straight to the stream instead of going through Write, and throws on failure in either
// error mode. The arguments are used up by the call: the caller must still run va_end and must not
// read from in_varArgs again.
void TextFile::WriteFormattedString(const char* in_format, va_list& in_varArgs)
{
    TOLVA_ASSERT(in_format);
    FILE* stream = m_file.m_file;
    TOLVA_ASSERT(nullptr != stream);
    if (tolva_vfprintf(stream, in_format, in_varArgs) < 0)
    {
        // Saved first, since clearerr, escaping and logging may change errno.
        const int err = errno;
        clearerr(stream);
        const std::string name = EscapeForPrintF(GetName().GetAsUTF8());
        const std::string text = EscapeForPrintF(tolva_strerror(err));
        TOLVA_LOG_ERROR_AND_TR4CE(m_file.GetLogger(), SUPPORT_NS, TEXT_FILE_CLASS, "WriteFormattedString",
                                  "vfprintf(\"%s\", \"%s\", in_varArgs) failed: %s", name.c_str(), in_format,
                                  text.c_str());
        ThrowKey("VFPrintFError", {tolva_wstring::CreateFromUTF8(name), tolva_wstring::CreateFromUTF8(text)});
    }
}

void TextFile::WriteFormattedString(const std::string& in_format, va_list& in_varArgs)
{
    WriteFormattedString(in_format.c_str(), in_varArgs);
}

// va_start needs a last named parameter that is not a reference, which the plain pointer
// satisfies.
void TextFile::WriteFormattedString(const char* in_format, ...)
{
    va_list args;
    va_start(args, in_format);
    try
    {
        // Picks the overload taking va_list&, because an ellipsis ranks lower in overload
        // resolution; it does not call itself.
        WriteFormattedString(in_format, args);
    }
    catch (...)
    {
        // va_end must run before the function is left by any path, so it appears here and after
        // the block.
        va_end(args);
        TOLVA_RETHROW;
    }
    va_end(args);
}

#if defined(_WIN32)
// LockFileEx over the stream's handle: exclusive for writers, shared otherwise.
void TextFile::SetLock(short in_type, const char* in_function)
{
    try
    {
        void* handle = GetHandleFromFileDescriptor(m_file.GetFD(), false, false);
        if (WHOLE_FILE_UNLOCK == in_type)
        {
            UnlockEntireFile(handle, false);
        }
        else
        {
            LockEntireFile(handle, WHOLE_FILE_WRITE == in_type, false);
        }
    }
    catch (const std::runtime_error& e)
    {
        TOLVA_LOG_ERROR_AND_TR4CE(m_file.GetLogger(), SUPPORT_NS, TEXT_FILE_CLASS, in_function,
                                  "LockFileEx() failed on \"%s\": %s", GetName().GetAsUTF8().c_str(), e.what());
        ThrowKey("IOErrorWContext", {GetName(), tolva_wstring("LockFileEx"), tolva_wstring::CreateFromUTF8(e.what())});
    }
}
#else
// Sets or releases a POSIX record lock on the whole file and waits as long as another process
// holds a conflicting one. Such locks belong to the process, so they keep out other processes but
// not other threads of this one. Failure throws, and the callers then leave m_isLocked unchanged.
void TextFile::SetLock(short in_type, const char* in_function)
{
    struct flock request;
    memset(&request, 0, sizeof(request));
    request.l_type = in_type;
    request.l_whence = SEEK_SET;
    request.l_start = 0;
    // A length of 0 from offset 0 reaches to the end of the file however far it grows, so lines
    // appended later are covered too.
    request.l_len = 0;
    request.l_pid = getpid();
    int result = 0;
    do
    {
        // A signal can interrupt the wait with EINTR; that is not a failure, and the request is
        // simply repeated.
        result = fcntl(m_file.GetFD(), F_SETLKW, &request);
    } while ((-1 == result) && (EINTR == errno));
    if (-1 == result)
    {
        const int err = errno;
        const std::string text = tolva_strerror(err);
        TOLVA_LOG_ERROR_AND_TR4CE(m_file.GetLogger(), SUPPORT_NS, TEXT_FILE_CLASS, in_function,
                                  "fcntl() failed on \"%s\": %s", GetName().GetAsUTF8().c_str(), text.c_str());
        ThrowKey("IOErrorWContext", {GetName(), tolva_wstring("fcntl"), tolva_wstring::CreateFromUTF8(text)});
    }
}
#endif

// Takes an exclusive lock if the file is open for reading and writing, otherwise a shared one.
// Locks do not nest: a second call without an unlock in between throws.
void TextFile::LockFile()
{
    if (m_isLocked)
    {
        TOLVA_LOG_ERROR_AND_TR4CE(m_file.GetLogger(), SUPPORT_NS, TEXT_FILE_CLASS, "LockFile", "\"%s\" already locked!",
                                  GetName().GetAsUTF8().c_str());
        ThrowKey("IOErrorWContext",
                 {GetName(), tolva_wstring("Tolva::Support::TextFile::LockFile"), tolva_wstring("Already locked!")});
    }
    // POSIX refuses a write lock on a descriptor that is not open for writing, so the kind of lock
    // follows the open mode.
    const bool readWrite = BinaryFile::READ_WRITE == m_file.IsOpenedForWrite();
    SetLock(readWrite ? WHOLE_FILE_WRITE : WHOLE_FILE_READ, "LockFile");
    // Set only after SetLock has returned, so a failed attempt does not count as locked.
    m_isLocked = true;
}

// For callers that believe they hold the lock; without one it throws "Not locked!", whereas
// EnsureFileUnlocked does nothing.
void TextFile::UnlockFile()
{
    DoUnlockFile(false);
}

void TextFile::EnsureFileUnlocked()
{
    if (m_isLocked)
    {
        DoUnlockFile(true);
    }
}

// Flushes, releases the lock and then clears the flag. in_mustBeLocked marks a caller that has
// already checked the flag, so a missing lock is then an assertion failure and not just a misuse
// to report.
void TextFile::DoUnlockFile(bool in_mustBeLocked)
{
    if (!m_isLocked)
    {
        TOLVA_ASSERT(!in_mustBeLocked);
        TOLVA_LOG_ERROR_AND_TR4CE(m_file.GetLogger(), SUPPORT_NS, TEXT_FILE_CLASS, "DoUnlockFile", "\"%s\" not locked!",
                                  GetName().GetAsUTF8().c_str());
        ThrowKey("IOErrorWContext",
                 {GetName(), tolva_wstring("Tolva::Support::TextFile::DoUnlockFile"), tolva_wstring("Not locked!")});
    }
    // Buffered text must reach the file while the lock is still held; otherwise another process
    // could take the lock and read the file without it.
    if (BinaryFile::READ_WRITE == m_file.IsOpenedForWrite())
    {
        Flush();
    }
    SetLock(WHOLE_FILE_UNLOCK, "DoUnlockFile");
    // Stays true if the flush or the unlock throws; Close then resets it itself.
    m_isLocked = false;
}
