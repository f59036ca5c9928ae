// IFile over a stdio stream on a POSIX descriptor.
#include "Support/PlatformAbstraction/BinaryFile.h"

#include "Support/Exceptions/ErrorException.h"
#include "Support/Exceptions/InvalidArgumentException.h"
#include "Support/Exceptions/ProductException.h"
#include "Support/LogHelpers.h"
#include "Support/PlatformAbstraction/DirectoryUtil.h"
#include "Support/PlatformAbstraction/FileSystemUtils.h"
#include "Support/PlatformAbstraction/FileUtils.h"
#include "Support/PlatformAbstraction/ICU/ICUUtils.h"
#include "Support/PlatformAbstraction/NumberConverter.h"
#include "Support/SourceToStr.h"
#include "Support/TolvaAbort.h"
#include "tools/CRTFunctions.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#if defined(_WIN32)
#include "Support/PlatformAbstraction/BinaryFileOpen_Windows.h"

#include <io.h>
#include <windows.h>
#endif

using namespace Tolva;
using namespace Tolva::Support;
using namespace Tolva::Support::Impl;

namespace {

// Class name that goes with SUPPORT_NS into log entries and exception parameters, so both point at
// the same place.
const char* const BINARY_FILE_CLASS = "BinaryFile";

// ModeName reads this list at the mode's value minus 1. The names must therefore keep the enum's
// order, with OPENMODE_READONLY as 1 and OPENMODE_SWAP as 7.
const char* const MODE_NAMES[] = {"OPENMODE_READONLY",      "OPENMODE_WRITE_NEW",  "OPENMODE_APPEND",
                                  "OPENMODE_READWRITE",     "OPENMODE_READWRITE_NEW", "OPENMODE_READAPPEND",
                                  "OPENMODE_SWAP"};

// Stops the process on a value outside OPENMODE_READONLY..OPENMODE_SWAP. ModeName indexes an array
// right after this check, so a new mode past OPENMODE_SWAP needs a changed bound here as well as a
// new table entry.
void CheckModeRange(FileOpenMode in_openmode)
{
    if ((in_openmode < OPENMODE_READONLY) || (in_openmode > OPENMODE_SWAP))
    {
        TOLVA_ABORT("Invalid enum value %ld", static_cast<long>(in_openmode));
    }
}

const char* ModeName(FileOpenMode in_openmode)
{
    CheckModeRange(in_openmode);
    return MODE_NAMES[in_openmode - 1];
}

#if !defined(_WIN32)
// Translates the mode into open() flags. Creation and truncation have to happen here, because the
// fdopen that follows neither creates nor truncates a file.
int GetOpenFlags(FileOpenMode in_openmode)
{
    // Same order as MODE_NAMES: OPENMODE_APPEND is 3 and picks entry 2, O_WRONLY | O_CREAT |
    // O_APPEND. OPENMODE_READWRITE has no O_CREAT, so a missing file is an error there, while the
    // swap mode starts from an empty file like OPENMODE_READWRITE_NEW.
    static const int FLAGS[] = {O_RDONLY,
                                O_WRONLY | O_CREAT | O_TRUNC,
                                O_WRONLY | O_CREAT | O_APPEND,
                                O_RDWR,
                                O_RDWR | O_CREAT | O_TRUNC,
                                O_RDWR | O_CREAT | O_APPEND,
                                O_RDWR | O_CREAT | O_TRUNC};
    // Keeps the index below inside the seven entries; unlike CheckModeRange it reports a bad mode
    // with an exception.
    if ((in_openmode < OPENMODE_READONLY) || (in_openmode > OPENMODE_SWAP))
    {
        TOLVA_THROW(ProductException(tolva_wstring("UnrecognizedOpenMode")));
    }
    return FLAGS[in_openmode - 1];
}
#endif

// Lifts UTF-8 text, mostly the system's error strings, into the wide type that exception
// parameters take.
tolva_wstring W(const tolva_string& in_utf8)
{
    return tolva_wstring::CreateFromUTF8(in_utf8);
}

// Shared exit for the errors of this class: a message key and its parameters. The parameters are
// positional, so their order at each call has to fit the message of that key.
[[noreturn]] void ThrowKey(const char* in_key, std::vector<tolva_wstring> in_params)
{
    TOLVA_THROW(ProductException(tolva_wstring(in_key), in_params));
}

// open, unlink and freopen take byte paths, so the name is converted to the default ANSI encoding.
// Log texts use UTF-8 instead and can show other bytes than the path really used.
std::string ToAnsiString(const tolva_wstring& in_name)
{
    return in_name.GetAsAnsiString(ICUUtils::GetDefaultAnsiEncoding());
}

// (Win32 handles are not inherited: nothing to do there.)
void SetCloseOnExec(FILE* in_file)
{
#if !defined(_WIN32)
    // Without FD_CLOEXEC a program started through exec would inherit the descriptor and keep the
    // file open. This is best effort: neither a missing descriptor nor a failing fcntl is
    // reported.
    const int fd = fileno(in_file);
    if (fd >= 0)
    {
        (void)fcntl(fd, F_SETFD, FD_CLOEXEC);
    }
#endif
}

// Gets the descriptor under a stream for calls that stdio lacks, such as fstat and ftruncate. A
// failure throws whatever the error mode of the file is.
int GetFD(FILE* in_file, const tolva_wstring& in_name, ILogger* in_logger)
{
    const int fd = fileno(in_file);
    if (-1 == fd)
    {
        // errno is copied first, since the conversions and the logging that follow may change it.
        // The other error paths keep the same order.
        const int err = errno;
        const std::string text = tolva_strerror(err);
        TOLVA_LOG_ERROR_AND_TR4CE(in_logger, SUPPORT_NS, BINARY_FILE_CLASS, "GetFD", "fileno() failed on \"%s\": %s",
                                  in_name.GetAsUTF8().c_str(), text.c_str());
        ThrowKey("IOErrorWContext", {in_name, tolva_wstring("fileno"), W(text)});
    }
    return fd;
}

// Asks the opened descriptor and not the path, so the answer concerns the file really held even if
// the name has changed meanwhile. The check is needed because POSIX lets a directory be opened for
// reading; the failure would otherwise show up at the first read.
bool IsDirectory(FILE* in_file, const tolva_wstring& in_name, ILogger* in_logger)
{
    const int fd = GetFD(in_file, in_name, in_logger);
    struct stat info;
    if (0 != fstat(fd, &info))
    {
        const int err = errno;
        const std::string text = tolva_strerror(err);
        TOLVA_LOG_ERROR_AND_TR4CE(in_logger, "", "", "IsDirectory", "fstat failed on fd %d (file \"%s\"): %s", fd,
                                  in_name.GetAsUTF8().c_str(), text.c_str());
        ThrowKey("CannotOpenFile", {in_name, W("fstat() failed: " + text)});
    }
    return S_ISDIR(info.st_mode);
}

// Removes the file's name. A failure is logged and not thrown, so callers go on and cannot tell
// that the file is still there.
void DoDelete(const tolva_wstring& in_name, ILogger* in_logger)
{
#if defined(_WIN32)
    if (0 != _wunlink(in_name.GetAsPlatformWString().c_str()))
#else
    if (0 != unlink(ToAnsiString(in_name).c_str()))
#endif
    {
        const int err = errno;
        TOLVA_LOG_ERROR_AND_TR4CE(in_logger, "", "", "DoDelete", "unlink(\"%s\") failed: %s",
                                  in_name.GetAsUTF8().c_str(), tolva_strerror(err).c_str());
    }
}

// Adds the current directory to the log after a failed open, as a relative name means nothing
// without it. An absolute name needs no such help and returns at once.
void LogCWD(const tolva_wstring& in_name, ILogger* in_logger)
{
    if (!DirectoryUtil::IsPathRelative(in_name))
    {
        return;
    }
    try
    {
        const tolva_wstring cwd = FileSystemUtils::GetCurrentWorkingDirectory();
        TOLVA_LOG_ERROR_AND_TR4CE(in_logger, "", "", "LogCWD", "Current working directory: %s",
                                  cwd.GetAsUTF8().c_str());
    }
    catch (...)
    {
        // The constructor calls this from inside a catch block. An exception from the directory
        // lookup is logged here, because letting it out would replace the open error being
        // reported.
        ErrorException::LogCurrentException(in_logger, __FILE__, "", "", "LogCWD", __LINE__);
    }
}

// Text for messages; a value other than SEEK_CUR and SEEK_END is shown as SEEK_SET.
const char* WhenceName(int in_whence)
{
    return (SEEK_CUR == in_whence) ? "SEEK_CUR" : ((SEEK_END == in_whence) ? "SEEK_END" : "SEEK_SET");
}

// Seeks with 64-bit offsets for Seek and Extend. The caller passes its own method name for the
// messages and the error mode that decides between an exception and false.
bool DoFSeekO(FILE* in_file, const tolva_wstring& in_name, tolva_int64 in_position, int in_whence,
              ILogger* in_logger, const char* in_callingMethod, IFile::ErrorMode in_errorMode)
{
    if (0 == fseeko(in_file, static_cast<off_t>(in_position), in_whence))
    {
        return true;
    }
    const int err = errno;
    // Clears the stream's error flag, so that this failure is not taken for a read error when Read
    // later tests ferror after a short count.
    clearerr(in_file);
    const std::string text = tolva_strerror(err);
    if (IFile::ShouldThrowOnError(in_errorMode))
    {
        ThrowKey("BinaryFileSeekError",
                 {tolva_wstring(in_callingMethod), in_name, NumberConverter::ConvertInt64ToWString(in_position),
                  tolva_wstring(WhenceName(in_whence)), W(text)});
    }
    TOLVA_LOG_ERROR_AND_TR4CE(in_logger, SUPPORT_NS, BINARY_FILE_CLASS, in_callingMethod,
                              "fseeko(% ld, %s) on \"%s\" failed: %s", static_cast<long>(in_position),
                              WhenceName(in_whence), in_name.GetAsUTF8().c_str(), text.c_str());
    return false;
}

} // namespace

// Opens by name and owns the stream. With in_throwOnError false a failed open leaves m_file null,
// so the caller has to ask IsOpen; an empty name throws even then. The flag covers opening alone:
// later calls follow m_errorMode, which starts as ERROR_RETURN_VALUE.
BinaryFile::BinaryFile(const tolva_wstring& in_filename, FileOpenMode in_openmode, ILogger* in_logger,
                       bool in_throwOnError, bool in_minimalPermissions)
    : m_openedForWrite(IsOpenedForWrite(in_openmode)),
      m_fileName(in_filename),
      m_fileHandle(nullptr),
      m_shouldCloseFile(true),
      m_file(nullptr),
      m_logger(in_logger),
      m_errorMode(ERROR_RETURN_VALUE),
      m_shouldDeleteOnClose(OPENMODE_SWAP == in_openmode),
      m_suppressRoutineLogging(false)
{
    TOLVA_LOG_AND_TR4CE(m_logger, LOG_AND_TR4CE_DEBUG, LOG_DEBUG, SUPPORT_NS, BINARY_FILE_CLASS, "BinaryFile",
                        "opening file \"%s\" with openmode=%s", m_fileName.GetAsUTF8().c_str(), ModeName(in_openmode));
    // Tested before the try block, so an empty name leaves without the working-directory entry
    // that other open errors get.
    if (m_fileName.IsEmpty())
    {
        ThrowKey("InvalidFileName", {});
    }
    try
    {
        // A read-only open creates nothing, so a missing directory is left to fail as a missing
        // file. The other modes have the directory made first, and an exception from that step
        // leaves the constructor whatever in_throwOnError says.
        if (OPENMODE_READONLY != in_openmode)
        {
            FileSystemUtils::CreateFileDirectory(m_fileName);
        }
#if defined(_WIN32)
        // Win32 opens it: share mode, owner-only access, delete on close.
        void* handle = OpenFileAsHandle(m_fileName, in_openmode, m_logger, in_throwOnError, in_minimalPermissions);
        // A failed open that did not throw: m_file stays null and IsOpen reports it.
        if (INVALID_HANDLE_VALUE == handle)
        {
            return;
        }
        m_file = HandleToFile(handle, in_openmode, m_fileName, m_logger);
#else
        const std::string path = ToAnsiString(m_fileName);
        // Room for three mode characters and the terminator.
        char mode[4];
        FileUtils::GetModeString(in_openmode, mode);
        // The flags go to open and the mode string to fdopen, and the two must agree: fdopen may
        // refuse a mode that the descriptor's access does not allow.
        const int flags = GetOpenFlags(in_openmode);
        int err = 0;
        // The permission bits count only when the file is created, and the umask narrows them
        // further. With a umask of 022, 0666 becomes 0644, while 0600 stays owner-only. An
        // existing file keeps its permissions.
        const int fd = open(path.c_str(), flags, in_minimalPermissions ? 0600 : 0666);
        if (-1 == fd)
        {
            err = errno;
        }
        else
        {
            // From here the stream owns the descriptor and fclose closes both. If fdopen fails
            // there is no stream to do that, so the descriptor is closed by hand.
            m_file = fdopen(fd, mode);
            if (nullptr == m_file)
            {
                // Saved before close, which may set errno itself.
                err = errno;
                close(fd);
            }
        }
        // A failed open and a failed fdopen meet here, with the cause in err.
        if (nullptr == m_file)
        {
            const std::string text = tolva_strerror(err);
            if (in_throwOnError)
            {
                ThrowKey("CannotOpenFile", {m_fileName, W(text)});
            }
            TOLVA_LOG_ERROR_AND_TR4CE(m_logger, SUPPORT_NS, BINARY_FILE_CLASS, "BinaryFile",
                                      "Failed to open file \"%s\": %s", m_fileName.GetAsUTF8().c_str(), text.c_str());
            // The throwing path gets this entry from the outer catch block, so it is written here
            // just for the silent one.
            LogCWD(m_fileName, m_logger);
            return;
        }
#endif
        // Both members hold the same stream and are set and cleared together.
        m_fileHandle = m_file;
        try
        {
            if (::IsDirectory(m_file, m_fileName, m_logger))
            {
                ThrowKey("CannotOpenFileIsDir", {m_fileName});
            }
            SetCloseOnExec(m_file);
#if !defined(_WIN32)
            // (On Windows a swap file goes when its handle closes.)
            if (OPENMODE_SWAP == in_openmode)
            {
                // The name goes while the file is open. POSIX keeps the data until the last
                // descriptor closes, so the swap file vanishes even if the process dies, and no
                // other process can find it by name meanwhile.
                DoDelete(m_fileName, m_logger);
            }
#endif
        }
        catch (...)
        {
            // An exception leaving a constructor means the destructor does not run, so the stream
            // has to be closed here. On the silent path the cleared members make IsOpen report the
            // failure.
            fclose(m_file);
            m_file = nullptr;
            m_fileHandle = nullptr;
            if (in_throwOnError)
            {
                TOLVA_RETHROW;
            }
            const tolva_wstring message = ErrorException::GetCurrentExceptionMessage();
            TOLVA_LOG_ERROR_AND_TR4CE(m_logger, SUPPORT_NS, BINARY_FILE_CLASS, "BinaryFile",
                                      "Failed to open file \"%s\": %s", m_fileName.GetAsUTF8().c_str(),
                                      message.GetAsUTF8().c_str());
            LogCWD(m_fileName, m_logger);
        }
    }
    catch (...)
    {
        // Reached by whatever was thrown inside the try block, including the rethrow above; the
        // exception then goes on to the caller.
        LogCWD(m_fileName, m_logger);
        TOLVA_RETHROW;
    }
}

// Wraps a stream that belongs to someone else: Close drops the pointer without fclose, so the
// owner must keep the stream open while this object uses it. The open mode is not known, hence
// UNKNOWN, which Flush and Write settle when they meet EBADF. A null stream or a directory throws.
BinaryFile::BinaryFile(const tolva_wstring& in_filename, tolva_filehandle in_handle, ILogger* in_logger)
    : m_openedForWrite(UNKNOWN),
      m_fileName(in_filename),
      m_fileHandle(in_handle),
      m_shouldCloseFile(false),
      m_file(in_handle),
      m_logger(in_logger),
      m_errorMode(ERROR_RETURN_VALUE),
      m_shouldDeleteOnClose(false),
      m_suppressRoutineLogging(false)
{
    TOLVA_LOG_AND_TR4CE(m_logger, LOG_AND_TR4CE_DEBUG, LOG_DEBUG, SUPPORT_NS, BINARY_FILE_CLASS, "BinaryFile",
                        "Opening file \"%s\" (from handle)", m_fileName.GetAsUTF8().c_str());
    if (nullptr == in_handle)
    {
        ThrowKey("CannotOpenFile", {m_fileName, tolva_wstring("in_handle was NULL.")});
    }
    if (::IsDirectory(m_file, m_fileName, m_logger))
    {
        ThrowKey("CannotOpenFileIsDir", {m_fileName});
    }
}

// Takes over an open stream and closes it in Close. m_shouldDeleteOnClose is set, so the name
// counts as already gone or going by itself: Delete does no unlink and ReOpen refuses. The write
// access is UNKNOWN here too.
BinaryFile::BinaryFile(const std::pair<tolva_wstring, FILE*>& in_fileNameAndHandle, ILogger* in_logger)
    : m_openedForWrite(UNKNOWN),
      m_fileName(in_fileNameAndHandle.first),
      m_fileHandle(in_fileNameAndHandle.second),
      m_shouldCloseFile(true),
      m_file(in_fileNameAndHandle.second),
      m_logger(in_logger),
      m_errorMode(ERROR_RETURN_VALUE),
      m_shouldDeleteOnClose(true),
      m_suppressRoutineLogging(false)
{
    if (nullptr == m_file)
    {
        ThrowKey("CannotOpenFile", {m_fileName, tolva_wstring("in_fileNameAndHandle.second was NULL.")});
    }
}

BinaryFile::~BinaryFile()
{
    Close();
}

// Uses a temporary BinaryFile for its open logic, with the directory, the checks and the swap
// handling, and hands the bare stream to the caller. If the open failed without throwing, the
// result holds null.
StdioFilePtr BinaryFile::Open(const tolva_wstring& in_filename, FileOpenMode in_openmode, ILogger* in_logger,
                              bool in_throwOnError, bool in_minimalPermissions)
{
    BinaryFile file(in_filename, in_openmode, in_logger, in_throwOnError, in_minimalPermissions);
    StdioFilePtr stream(file.m_file);
    // Ownership has passed to the result. If these stayed set, the destructor of the local object
    // would close the stream that is being returned.
    file.m_file = nullptr;
    file.m_fileHandle = nullptr;
    return stream;
}

// Tells whether there can be anything to flush, not which access is allowed: the write-only and
// append modes also count as READ_WRITE.
BinaryFile::OpenMode BinaryFile::IsOpenedForWrite(FileOpenMode in_openmode)
{
    CheckModeRange(in_openmode);
    return (OPENMODE_READONLY == in_openmode) ? READ_ONLY : READ_WRITE;
}

bool BinaryFile::IsOpen()
{
    return nullptr != m_file;
}

// A second call finds m_file null and does nothing, so Delete and the destructor can both end
// here. The result of fclose is dropped; a caller that must know whether its last writes arrived
// calls Flush first. A borrowed stream is let go without being flushed.
void BinaryFile::Close()
{
    if (IsOpen())
    {
        if (m_shouldCloseFile)
        {
            TR4CE(2, "Closing file \"%s\"", m_fileName.GetAsUTF8().c_str());
            (void)fclose(m_file);
        }
        m_file = nullptr;
        m_fileHandle = nullptr;
    }
}

void BinaryFile::Delete()
{
#if defined(_WIN32)
    // An open file shares no delete access: it goes once closed.
    Close();
    // A file marked for deletion goes with its handle, so a second unlink would just log an error.
    if (!m_shouldDeleteOnClose)
    {
        DoDelete(m_fileName, m_logger);
    }
#else
    // POSIX can unlink an open file, so the name goes first and the data with the close. Swap
    // files have lost their name already. A wrapped foreign stream does lose its file here, though
    // the stream itself stays open for its owner.
    if (!m_shouldDeleteOnClose)
    {
        DoDelete(m_fileName, m_logger);
    }
    Close();
#endif
}

// Pushes the stdio buffer to the system. Errors throw whatever the error mode, unlike those of
// Read and Write.
void BinaryFile::Flush()
{
    if (!IsOpen())
    {
        ThrowKey("BinaryFileNotOpen",
                 {tolva_wstring(SUPPORT_NS), tolva_wstring(BINARY_FILE_CLASS), tolva_wstring("Flush"), m_fileName});
    }
    // Saves the call when there is nothing to write. This covers streams opened read-only and
    // those found to be so by an earlier EBADF.
    if (READ_ONLY == m_openedForWrite)
    {
        TR4CE(2, "No need to flush read-only file...");
        return;
    }
    if (0 != fflush(m_file))
    {
        const int err = errno;
        clearerr(m_file);
        // EBADF from a stream of unknown mode is taken to mean that it cannot be written.
        // Recording READ_ONLY makes later calls return early; with a known mode the same error is
        // a real failure.
        if ((EBADF == err) && (UNKNOWN == m_openedForWrite))
        {
            TOLVA_LOG_AND_TR4CE(m_logger, LOG_AND_TR4CE_WARNING, LOG_WARNING, SUPPORT_NS, BINARY_FILE_CLASS, "Flush",
                                "fflush failed with EBADF on \"%s\", but assume error was simply due to stream being "
                                "read-only.",
                                m_fileName.GetAsUTF8().c_str());
            m_openedForWrite = READ_ONLY;
            return;
        }
        const std::string text = tolva_strerror(err);
        TOLVA_LOG_ERROR_AND_TR4CE(m_logger, SUPPORT_NS, BINARY_FILE_CLASS, "Flush", "fflush failed on \"%s\": %s",
                                  m_fileName.GetAsUTF8().c_str(), text.c_str());
        ThrowKey("IOErrorWContext", {m_fileName, tolva_wstring("fflush"), W(text)});
    }
}

IFile::ErrorMode BinaryFile::GetErrorMode() const
{
    return m_errorMode;
}

// Selects how later failures are reported: by return value or by exception. A value outside the
// two ends of the enum throws and leaves the old mode in place.
void BinaryFile::SetErrorMode(ErrorMode in_errorMode)
{
    if ((in_errorMode < ERROR_RETURN_VALUE) || (in_errorMode > ERROR_THROW_EXCEPTION))
    {
        TOLVA_THROW(InvalidArgumentException(
            SupportError(TL_ERR_INVALID_ARG),
            std::vector<tolva_wstring>{tolva_wstring(__FILE__), NumberConverter::ConvertInt64ToWString(__LINE__)}));
    }
    m_errorMode = in_errorMode;
}

const tolva_wstring& BinaryFile::GetName() const
{
    return m_fileName;
}

// Gives the logical position, which counts bytes still in the stdio buffer. On failure the result
// is -1, or an exception in throwing mode.
tolva_int64 BinaryFile::GetPosition()
{
    if (!IsOpen())
    {
        if (ShouldThrowOnError())
        {
            ThrowKey("BinaryFileNotOpen", {tolva_wstring(SUPPORT_NS), tolva_wstring(BINARY_FILE_CLASS),
                                           tolva_wstring("GetPosition"), m_fileName});
        }
        TOLVA_LOG_ERROR_AND_TR4CE(m_logger, SUPPORT_NS, BINARY_FILE_CLASS, "GetPosition", "File \"%s\" is not open!",
                                  m_fileName.GetAsUTF8().c_str());
        return -1;
    }
    const off_t position = ftello(m_file);
    if (position < 0)
    {
        const int err = errno;
        clearerr(m_file);
        const std::string text = tolva_strerror(err);
        if (ShouldThrowOnError())
        {
            ThrowKey("BinaryFileGetPosError", {m_fileName, W(text)});
        }
        TOLVA_LOG_ERROR_AND_TR4CE(m_logger, SUPPORT_NS, BINARY_FILE_CLASS, "GetPosition",
                                  "ftello() failed on \"%s\": %s", m_fileName.GetAsUTF8().c_str(), text.c_str());
        return -1;
    }
    return static_cast<tolva_int64>(position);
}

// Seek answers -1 on failure, so false means the position was not reached; in throwing mode the
// exception comes instead.
bool BinaryFile::PositionAtEndOfFile()
{
    return -1 != Seek(0, DIRECTION_END);
}

// Common gate for reads and writes, with the file passed in so that other IFile classes can use
// it. True lets the caller go on, but a size of 0 also gives true, so callers must test for 0
// before they touch the stream.
bool BinaryFile::DoRWParamChecks(IFile& in_file, ILogger* in_logger, const void* in_buffer, tolva_int64 in_size,
                                 bool in_isForRead, bool in_supressRoutineLogging, const char* in_nameSpace,
                                 const char* in_className)
{
    // Goes into log entries and exception parameters as the method name.
    const char* operation = in_isForRead ? "Read" : "Write";
    if (!in_supressRoutineLogging)
    {
        TR4CE(3, "Caller is %s::%s", in_nameSpace, in_className);
        // The %c completes the parameter's name: 'o' gives io_buffer for a read, 'n' gives
        // in_buffer for a write.
        TOLVA_LOG_AND_TR4CE(in_logger, LOG_AND_TR4CE_TRACE, LOG_TRACE, in_nameSpace, in_className, operation,
                            "i%c_buffer=%p in_size=%lld on \"%s\"", in_isForRead ? 'o' : 'n', in_buffer,
                            static_cast<long long>(in_size), in_file.GetName().GetAsUTF8().c_str());
    }
    // Built only on an error path: every read and write of a swap block passes here.
    const auto where = [&]() {
        return std::vector<tolva_wstring>{tolva_wstring(in_nameSpace), tolva_wstring(in_className),
                                          tolva_wstring(operation), in_file.GetName()};
    };
    // Tested before the size, so a null buffer is an error even when it is empty.
    if (nullptr == in_buffer)
    {
        if (in_file.ShouldThrowOnError())
        {
            ThrowKey("BinaryFileRWNullBuffer", where());
        }
        TOLVA_LOG_ERROR_AND_TR4CE(in_logger, in_nameSpace, in_className, operation, "!in_buffer on \"%s\"",
                                  in_file.GetName().GetAsUTF8().c_str());
        return false;
    }
    // Zero and negative sizes are both logged, but just a negative one is an error. As this exit
    // comes before the IsOpen test, a size of 0 also passes on a closed file.
    if (in_size <= 0)
    {
        if ((in_size < 0) && in_file.ShouldThrowOnError())
        {
            std::vector<tolva_wstring> params = where();
            params.push_back(NumberConverter::ConvertInt64ToWString(in_size));
            ThrowKey("BinaryFileNegSize", params);
        }
        TOLVA_LOG_ERROR_AND_TR4CE(in_logger, in_nameSpace, in_className, operation, "in_size(%lld) <= 0 on \"%s\"",
                                  static_cast<long long>(in_size), in_file.GetName().GetAsUTF8().c_str());
        return 0 == in_size;
    }
    if (!in_file.IsOpen())
    {
        if (in_file.ShouldThrowOnError())
        {
            ThrowKey("BinaryFileNotOpen", where());
        }
        TOLVA_LOG_ERROR_AND_TR4CE(in_logger, in_nameSpace, in_className, operation, "File \"%s\" is not open!",
                                  in_file.GetName().GetAsUTF8().c_str());
        return false;
    }
    return true;
}

// Fills in this object's own file, logger and logging switch.
bool BinaryFile::DoRWParamChecks(const void* in_buffer, tolva_int64 in_size, bool in_isForRead,
                                 const char* in_nameSpace, const char* in_className)
{
    return DoRWParamChecks(*this, m_logger, in_buffer, in_size, in_isForRead, m_suppressRoutineLogging, in_nameSpace,
                           in_className);
}

// Returns the bytes read; -1 comes from the parameter checks. A short count means the end of the
// file or, in return-value mode, a read error that was logged: asking for 100 bytes with 40 left
// gives 40. After a write on the same stream, C requires a flush or a seek before this call.
tolva_int64 BinaryFile::Read(ReadBuff in_readBuffer)
{
    const tolva_int64 size = static_cast<tolva_int64>(in_readBuffer.size());
    if (!DoRWParamChecks(in_readBuffer.data(), size, true, SUPPORT_NS, BINARY_FILE_CLASS))
    {
        return -1;
    }
    // The checks let 0 through even when m_file is null, so fread must not be reached.
    if (0 == size)
    {
        return 0;
    }
    const size_t n = fread(in_readBuffer.data(), 1, in_readBuffer.size(), m_file);
    // A short count has two causes, and ferror tells them apart.
    if (n < in_readBuffer.size())
    {
        if (ferror(m_file))
        {
            const int err = errno;
            clearerr(m_file);
            const std::string text = tolva_strerror(err);
            if (ShouldThrowOnError())
            {
                ThrowKey("BinaryFileRWError",
                         {tolva_wstring("Read"), NumberConverter::ConvertUInt64ToWString(in_readBuffer.size()),
                          m_fileName, W(text)});
            }
            TOLVA_LOG_ERROR_AND_TR4CE(
                m_logger, SUPPORT_NS, BINARY_FILE_CLASS, "Read", "fread(%zu) returned %zu on \"%s\": %s",
                static_cast<size_t>(in_readBuffer.size()), n, m_fileName.GetAsUTF8().c_str(), text.c_str());
        }
        else
        {
            // Without an error, a short fread can mean nothing but the end of the file.
            TOLVA_ASSERT(feof(m_file));
            // Later reads may see data written after this point.
            clearerr(m_file);
            if (!m_suppressRoutineLogging)
            {
                TR4CE(4, "EOF on \"%s\"", m_fileName.GetAsUTF8().c_str());
            }
        }
    }
    if (!m_suppressRoutineLogging)
    {
        TR4CE(3, "ret=%zu on \"%s\"", n, m_fileName.GetAsUTF8().c_str());
    }
    return static_cast<tolva_int64>(n);
}

// Returns the bytes the stream accepted. They may still be in its buffer, so a full disk can show
// up as late as Flush. After a read that did not hit the end of the file, C requires a seek before
// this call.
tolva_int64 BinaryFile::Write(WriteBuff in_writeBuffer)
{
    const tolva_int64 size = static_cast<tolva_int64>(in_writeBuffer.size());
    if (!DoRWParamChecks(in_writeBuffer.data(), size, false, SUPPORT_NS, BINARY_FILE_CLASS))
    {
        return -1;
    }
    if (0 == size)
    {
        return 0;
    }
    const size_t n = fwrite(in_writeBuffer.data(), 1, in_writeBuffer.size(), m_file);
    if (n < in_writeBuffer.size())
    {
        TOLVA_ASSERT(ferror(m_file));
        const int err = errno;
        clearerr(m_file);
        // Here the EBADF is remembered so that later Flush calls have nothing to do, yet the write
        // itself is still reported as failed below.
        if ((EBADF == err) && (UNKNOWN == m_openedForWrite))
        {
            TOLVA_LOG_AND_TR4CE(m_logger, LOG_AND_TR4CE_WARNING, LOG_WARNING, SUPPORT_NS, BINARY_FILE_CLASS, "Write",
                                "Assume error was simply due to stream being read-only.");
            m_openedForWrite = READ_ONLY;
        }
        const std::string text = tolva_strerror(err);
        if (ShouldThrowOnError())
        {
            ThrowKey("BinaryFileRWError",
                     {tolva_wstring("Write"), NumberConverter::ConvertUInt64ToWString(in_writeBuffer.size()),
                      m_fileName, W(text)});
        }
        TOLVA_LOG_ERROR_AND_TR4CE(m_logger, SUPPORT_NS, BINARY_FILE_CLASS, "Write",
                                  "fwrite(%zu) returned %zu on \"%s\": %s", static_cast<size_t>(in_writeBuffer.size()),
                                  n, m_fileName.GetAsUTF8().c_str(), text.c_str());
    }
    if (!m_suppressRoutineLogging)
    {
        TR4CE(3, "ret=%zu on \"%s\"", n, m_fileName.GetAsUTF8().c_str());
    }
    return static_cast<tolva_int64>(n);
}

// Opens the same name again in another mode on the existing stream object. It works by path, so
// the file must still have its name.
bool BinaryFile::ReOpen(FileOpenMode in_openmode)
{
    if (!IsOpen())
    {
        if (ShouldThrowOnError())
        {
            ThrowKey("BinaryFileNotOpen", {tolva_wstring(SUPPORT_NS), tolva_wstring(BINARY_FILE_CLASS),
                                           tolva_wstring("ReOpen"), m_fileName});
        }
        TOLVA_LOG_ERROR_AND_TR4CE(m_logger, SUPPORT_NS, BINARY_FILE_CLASS, "ReOpen", "File \"%s\" is not open!",
                                  m_fileName.GetAsUTF8().c_str());
        return false;
    }
    // The name of such a file is gone or about to go. Opening the path again would fail or reach a
    // different file.
    if (m_shouldDeleteOnClose)
    {
        if (ShouldThrowOnError())
        {
            ThrowKey("BinaryFileReOpenSwapFile", {m_fileName});
        }
        TOLVA_LOG_ERROR_AND_TR4CE(m_logger, SUPPORT_NS, BINARY_FILE_CLASS, "ReOpen", "m_shouldDeleteOnClose on \"%s\"",
                                  m_fileName.GetAsUTF8().c_str());
        return false;
    }
    char mode[4];
    FileUtils::GetModeString(in_openmode, mode);
    const std::string path = ToAnsiString(m_fileName);
    FILE* newHandle = freopen(path.c_str(), mode, m_file);
    if (nullptr == newHandle)
    {
        const int err = errno;
        clearerr(m_file);
        const std::string text = tolva_strerror(err);
        if (ShouldThrowOnError())
        {
            ThrowKey("FreopenFailed", {m_fileName, tolva_wstring(mode), W(text)});
        }
        TOLVA_LOG_ERROR_AND_TR4CE(m_logger, SUPPORT_NS, BINARY_FILE_CLASS, "ReOpen",
                                  "freopen(\"%s\", \"%s\") failed: %s", m_fileName.GetAsUTF8().c_str(), mode,
                                  text.c_str());
        return false;
    }
    // freopen reuses the stream object it is given, which is why m_file and m_fileHandle need no
    // update.
    TOLVA_ASSERT(newHandle == m_file);
    // The flag belongs to the descriptor, and the reopened stream may have a new one without it.
    SetCloseOnExec(m_file);
    // A stream of UNKNOWN access gets a definite state here, since the mode is now known.
    m_openedForWrite = IsOpenedForWrite(in_openmode);
    return true;
}

// Moves by in_position as in_direction says and returns the new absolute offset, or -1. Backward
// is a relative move with the sign turned: at offset 100, Seek(10, DIRECTION_BACKWARD) seeks by
// -10 and returns 90.
tolva_int64 BinaryFile::Seek(tolva_int64 in_position, SeekDirection in_direction)
{
    if (!IsOpen())
    {
        if (ShouldThrowOnError())
        {
            ThrowKey("BinaryFileNotOpen",
                     {tolva_wstring(SUPPORT_NS), tolva_wstring(BINARY_FILE_CLASS), tolva_wstring("Seek"), m_fileName});
        }
        TOLVA_LOG_ERROR_AND_TR4CE(m_logger, SUPPORT_NS, BINARY_FILE_CLASS, "Seek", "File \"%s\" is not open!",
                                  m_fileName.GetAsUTF8().c_str());
        return -1;
    }
    tolva_int64 offset = in_position;
    int whence = SEEK_SET;
    switch (in_direction)
    {
        case DIRECTION_FORWARD: whence = SEEK_CUR; break;
        case DIRECTION_BACKWARD:
            // The lowest 64-bit value has no positive counterpart, so negating it would overflow;
            // it is refused before the sign is turned.
            if (TOLVA_INT64_MIN == in_position)
            {
                if (ShouldThrowOnError())
                {
                    ThrowKey("BinaryFileSeekCannotNegateINT64MIN",
                             {tolva_wstring("Tolva::Support::BinaryFile"),
                              NumberConverter::ConvertInt64ToWString(TOLVA_INT64_MIN)});
                }
                TOLVA_LOG_ERROR_AND_TR4CE(m_logger, SUPPORT_NS, BINARY_FILE_CLASS, "Seek",
                                          "BinaryFile::Seek( %lld, DIRECTION_BACKWARD) (called on file \"%s\") is not "
                                          "supported, as the negation of %lld is not a valid tolva_int64",
                                          static_cast<long long>(in_position), m_fileName.GetAsUTF8().c_str(),
                                          static_cast<long long>(in_position));
                return -1;
            }
            whence = SEEK_CUR;
            offset = -in_position;
            break;
        case DIRECTION_START: whence = SEEK_SET; break;
        // The offset is added to the end, so -10 lands ten bytes before it and a positive value
        // lies beyond it.
        case DIRECTION_END: whence = SEEK_END; break;
        default: TOLVA_ABORT("Invalid enum value %ld", static_cast<long>(in_direction));
    }
    if (!DoFSeekO(m_file, m_fileName, offset, whence, m_logger, "Seek", m_errorMode))
    {
        return -1;
    }
    // Asks the stream where it is, because for relative moves the argument is not the position.
    return GetPosition();
}

// Sets the file's length, shorter or longer; bytes gained read as zeros. The error mode is a
// parameter, so a caller can choose a false result independently of m_errorMode.
bool BinaryFile::DoTruncate(tolva_int64 in_size, const char* in_callingMethod, ErrorMode in_errorMode)
{
    // Works on the descriptor, beneath the stdio buffer, and leaves the file position alone.
    // Callers flush first, or buffered bytes would be written after the cut.
    if (0 == ftruncate(GetFD(), static_cast<off_t>(in_size)))
    {
        return true;
    }
    const int err = errno;
    const std::string text = tolva_strerror(err);
    if (ShouldThrowOnError(in_errorMode))
    {
        ThrowKey("BinaryFileFTruncateError", {m_fileName, NumberConverter::ConvertInt64ToWString(in_size),
                                              tolva_wstring(in_callingMethod), W(text)});
    }
    TOLVA_LOG_ERROR_AND_TR4CE(m_logger, SUPPORT_NS, BINARY_FILE_CLASS, "DoTruncate",
                              "ftruncate(%lld) (called by %s) failed on \"%s\": %s", static_cast<long long>(in_size),
                              in_callingMethod, m_fileName.GetAsUTF8().c_str(), text.c_str());
    return false;
}

// Cuts the file at the logical position and throws on failure, whatever the error mode. The file
// must be open.
void BinaryFile::TruncateAtCurrent()
{
    TOLVA_ASSERT(IsOpen());
    // Data still buffered would otherwise reach the file after ftruncate and make it grow again.
    Flush();
    bool truncated = false;
    {
        ExceptionEnabler throwing(*this);
        // Asking for a return value keeps DoTruncate from throwing its own error, so a failed
        // ftruncate surfaces as CannotClearFile below.
        truncated = DoTruncate(GetPosition(), "TruncateAtCurrent", ERROR_RETURN_VALUE);
    }
    if (!truncated)
    {
        TOLVA_THROW(ErrorException(DIAG_GENERAL_ERROR, SUPPORT_ERROR, tolva_wstring("CannotClearFile")));
    }
}

// Empties the file: after the seek the current position is 0, and that becomes the length. The
// result of Seek is not tested, as the enabler is relied on to turn a failure into an exception; a
// missed one would cut at the old position.
void BinaryFile::Clear()
{
    ExceptionEnabler throwing(*this);
    Seek(0, DIRECTION_START);
    TruncateAtCurrent();
}

// in_size is the new total length, not an increment. For a file of 100 bytes, Extend(250) makes it
// 250 and returns 250, Extend(100) changes nothing and returns 100, and Extend(60) fails, as this
// call does not shrink. Success leaves the position at the start of the file.
tolva_int64 BinaryFile::Extend(tolva_int64 in_size)
{
    if (in_size < 0)
    {
        if (ShouldThrowOnError())
        {
            ThrowKey("BinaryFileNegSize",
                     {tolva_wstring(SUPPORT_NS), tolva_wstring(BINARY_FILE_CLASS), tolva_wstring("Extend"), m_fileName,
                      NumberConverter::ConvertInt64ToWString(in_size)});
        }
        TOLVA_LOG_ERROR_AND_TR4CE(m_logger, SUPPORT_NS, BINARY_FILE_CLASS, "Extend", "in_size = %lld < 0 on \"%s\"",
                                  static_cast<long long>(in_size), m_fileName.GetAsUTF8().c_str());
        return -1;
    }
    if (!IsOpen())
    {
        if (ShouldThrowOnError())
        {
            ThrowKey("BinaryFileNotOpen", {tolva_wstring(SUPPORT_NS), tolva_wstring(BINARY_FILE_CLASS),
                                           tolva_wstring("Extend"), m_fileName});
        }
        TOLVA_LOG_ERROR_AND_TR4CE(m_logger, SUPPORT_NS, BINARY_FILE_CLASS, "Extend", "File \"%s\" is not open!",
                                  m_fileName.GetAsUTF8().c_str());
        return -1;
    }
    // Writes out buffered data, so the length measured next includes it.
    Flush();
    // The position at the end of the file serves as its current size.
    if (!DoFSeekO(m_file, m_fileName, 0, SEEK_END, m_logger, "Extend", m_errorMode))
    {
        return -1;
    }
    const tolva_int64 current = GetPosition();
    if (current < 0)
    {
        return -1;
    }
    if (in_size < current)
    {
        if (ShouldThrowOnError())
        {
            ThrowKey("BinaryFileExtendTooSmall",
                     {tolva_wstring("Tolva::Support::BinaryFile"), NumberConverter::ConvertInt64ToWString(in_size),
                      m_fileName, NumberConverter::ConvertInt64ToWString(current)});
        }
        TOLVA_LOG_ERROR_AND_TR4CE(m_logger, SUPPORT_NS, BINARY_FILE_CLASS, "Extend",
                                  "in_size(%lld) < size(%lld) for file \"%s\"", static_cast<long long>(in_size),
                                  static_cast<long long>(current), m_fileName.GetAsUTF8().c_str());
        return -1;
    }
    // ftruncate does not move the position, so the rewind done here is what the caller finds
    // afterwards.
    if (!DoFSeekO(m_file, m_fileName, 0, SEEK_SET, m_logger, "Extend", m_errorMode))
    {
        return -1;
    }
    if ((in_size != current) && !DoTruncate(in_size, "Extend", m_errorMode))
    {
        return -1;
    }
    return in_size;
}

// The leading :: picks the helper at file scope; inside the class the plain name would mean this
// method. The file has to be open, since m_file goes to fileno as it is.
int BinaryFile::GetFD() const
{
    return ::GetFD(m_file, m_fileName, m_logger);
}

// Reads the length from the system, so bytes still in the stdio buffer are not counted until
// Flush. A failure throws in either error mode, and the file must be open.
tolva_size_t BinaryFile::GetSize()
{
    struct stat info;
    if (0 != fstat(GetFD(), &info))
    {
        const int err = errno;
        ThrowKey("BinaryFileGetSizeError", {m_fileName, W(tolva_strerror(err))});
    }
    return static_cast<tolva_size_t>(info.st_size);
}
