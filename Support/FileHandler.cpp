// Writes one log file for the file loggers: opens it on first use, writes and flushes a line at a time.
#include "Support/FileHandler.h"

#include "Support/Exceptions/ErrorException.h"
#include "Support/Exceptions/InvalidArgumentException.h"
#include "Support/Exceptions/ProductException.h"
#include "Support/LogHelpers.h"
#include "Support/PlatformAbstraction/DirCloser.h"
#include "Support/PlatformAbstraction/FileSystemUtils.h"
#include "Support/PlatformAbstraction/NumberConverter.h"
#include "Support/PlatformAbstraction/TextFile.h"
#include "Support/SourceToStr.h"
#include "Support/TolvaAbort.h"
#include "tools/CRTFunctions.h"
#include "tools/str.h"

#include <cerrno>
#include <cmath>
#include <algorithm>
#include <dirent.h>
#include <sys/stat.h>

using namespace Tolva;
using namespace Tolva::Support;

namespace {

// Appends formatted lines to a log, opening it when first needed and shifting older logs to
// numbered names once it reaches its size limit. A write takes the lock, opens the file if
// m_openCalled is unset, writes, flushes and may then rotate, which closes the file, renames
// upward and reopens the path. CanWrite, SetFilepath and WriteFormattedLine lock; the open, close
// and rotate helpers do not. Two converters turn setting text into limits, with a default for
// unusable text.
typedef CriticalSectionLock Lock;

// Splits the log's path once so that numbered names can be built from the parts: the index goes
// between prefix and extension.
struct RotatedName
{
    tolva_wstring m_directory;
    tolva_wstring m_prefix;
    tolva_wstring m_extension;

    explicit RotatedName(const tolva_wstring& in_path)
    {
        tolva_wstring base;
        FileSystemUtils::SplitPath(in_path, m_directory, base);
        FileSystemUtils::SplitFilenameExt(base, m_prefix, m_extension);
    }

    // Index 0 is the current file itself.
    tolva_wstring Of(const tolva_wstring& in_path, tolva_uint32 in_index) const
    {
        if (0 == in_index)
        {
            return in_path;
        }
        return m_directory + m_prefix + tolva_wstring("." + Impl::SourceToStr(in_index)) + m_extension;
    }
};

// The leading decimal digits as a count; 0 without digits, with a sign or on overflow.
tolva_uint32 LeadingIndex(const tolva_string& in_text)
{
    try
    {
        return NumberConverter::ConvertStringToUInt32(in_text, false);
    }
    catch (...)
    {
        return 0;
    }
}

// Must be called from inside a catch block, since it reads the exception being handled. Its own
// failures are swallowed so that tracing cannot throw out of that handler.
void TraceCaught(const char* in_function)
{
    if (tolva_trace_enabled(1))
    {
        try
        {
            Impl::TraceError(in_function, __FILE__, __LINE__, ErrorException::GetCurrentExceptionAsErrorException(0));
        }
        catch (...)
        {
        }
    }
}

} // namespace

FileHandler::FileHandler(const tolva_wstring& in_filePath, tolva_size_t in_maxFileSize, tolva_uint32 in_maxFileCount)
    : m_openCalled(false),
      m_maxFileSize(in_maxFileSize),
      m_maxFileCount(in_maxFileCount),
      m_numLogFilestoRename(-1),
      m_filePath(in_filePath)
{
    // The current file counts as one, so zero would leave no file to write.
    if (0 == in_maxFileCount)
    {
        TOLVA_THROW(InvalidArgumentException(
            SupportError(TL_ERR_INVALID_ARG),
            std::vector<tolva_wstring>{tolva_wstring(__FILE__), tolva_wstring(Impl::SourceToStr(__LINE__))}));
    }
}

FileHandler::~FileHandler()
{
    CloseFile();
}

bool FileHandler::IsOpen() const
{
    return !m_textFile.IsNull() && m_textFile->IsOpen();
}

void FileHandler::CloseFile()
{
    m_textFile.Clear();
}

// The new file stays in a local until it is known to be open, and m_openCalled is set only then,
// so a failed open is tried again on the next call. The previous file is closed either way.
bool FileHandler::OpenFile(FileOpenMode in_mode, bool in_throwOnError)
{
    TOLVA_ASSERT(OPENMODE_READONLY != in_mode);
    CloseFile();
    // Owner-only: a log may hold connection details and data.
    AutoPtr<TextFile> file(new TextFile(m_filePath, in_mode, nullptr, in_throwOnError, true));
    // in_throwOnError governs the opening alone; this mode is set whatever its value.
    file->SetErrorMode(IFile::ERROR_THROW_EXCEPTION);
    file->SuppressRoutineLogging();
    if (!in_throwOnError && !file->IsOpen())
    {
        return false;
    }
    m_textFile = file;
    m_openCalled = true;
    return true;
}

bool FileHandler::CanWrite()
{
    Lock lock(m_criticalSection);
    if (!m_openCalled)
    {
        try
        {
            OpenFile(OPENMODE_APPEND, false);
        }
        catch (...)
        {
            TraceCaught("CanWrite");
        }
    }
    return IsOpen();
}

void FileHandler::SetFilepath(const tolva_wstring& in_filePath)
{
    Lock lock(m_criticalSection);
    m_filePath = in_filePath;
    // Makes the next write or CanWrite open the new path; until then the old file stays open.
    m_openCalled = false;
}

bool FileHandler::WriteFormattedLine(const tolva_char* in_format, va_list& in_varArgs, bool in_throwOnError)
{
    Lock lock(m_criticalSection);
    if (!m_openCalled && !OpenFile(OPENMODE_APPEND, in_throwOnError))
    {
        return false;
    }
    // Reached with no file when an earlier rotation closed it and could not reopen it, as
    // m_openCalled then remains set.
    if (!IsOpen())
    {
        return false;
    }
    m_textFile->WriteFormattedString(in_format, in_varArgs);
    m_textFile->WriteLine();
    m_textFile->Flush();
    // Checked after the write, so a line is not split between files and the log may pass the limit
    // by part of its last line. A limit of 0 turns rotation off.
    if ((0 != m_maxFileSize) && (m_textFile->GetSize() >= m_maxFileSize))
    {
        RotateLogFiles();
    }
    return true;
}

// Returns the highest index in use, or 0 if there are no numbered files: with indexes 1 and 3
// present it returns 3.
tolva_uint32 FileHandler::FindOldestExistingFile()
{
    TOLVA_ASSERT(!m_filePath.IsEmpty());
    const RotatedName own(m_filePath);
    // A bare file name lives in the working directory.
    const std::string directory =
        own.m_directory.IsEmpty() ? std::string(".") : own.m_directory.GetAsPlatformString();
    DIR* dir = opendir(directory.c_str());
    if (nullptr == dir)
    {
        // Saved at once, because building the exception may change errno.
        const int err = errno;
        TOLVA_THROW(ProductException(tolva_wstring("GetFileErr"),
                                     std::vector<tolva_wstring>{m_filePath, tolva_wstring(tolva_strerror(err))}));
    }
    DirCloser closer(dir);
    const tolva_string ownPrefix = own.m_prefix.GetAsPlatformString();
    const tolva_string ownExtension = own.m_extension.GetAsPlatformString();
    tolva_uint32 oldest = 0;
    for (;;)
    {
        // readdir returns null both at the end and on failure; only an errno cleared beforehand
        // tells them apart.
        errno = 0;
        const dirent* entry = readdir(dir);
        if (nullptr == entry)
        {
            const int err = errno;
            if (0 != err)
            {
                TOLVA_THROW(ProductException(
                    tolva_wstring("GetFileErr"), std::vector<tolva_wstring>{m_filePath, tolva_wstring(tolva_strerror(err))}));
            }
            return oldest;
        }
        tolva_wstring name;
        name = entry->d_name;
        tolva_wstring prefix;
        tolva_wstring extension;
        FileSystemUtils::SplitFilenameExt(name, prefix, extension);
        const tolva_string entryPrefix = prefix.GetAsPlatformString();
        // The last dot is used because the log's own prefix may contain dots: app.v2.3 splits into
        // app.v2 and index 3.
        const size_t dot = entryPrefix.rfind('.');
        if ((tolva_string::npos == dot) || (entryPrefix.substr(0, dot) != ownPrefix) ||
            (extension.GetAsPlatformString() != ownExtension))
        {
            continue;
        }
        const tolva_uint32 index = LeadingIndex(entryPrefix.substr(dot + 1));
        if (index > oldest)
        {
            oldest = index;
        }
    }
}

void FileHandler::RotateLogFiles()
{
    try
    {
        CloseFile();
        if (m_maxFileCount > 1)
        {
            const RotatedName names(m_filePath);
            // Highest index allowed, as the current file takes one place: a count of 3 gives 2.
            // The 64-bit signed type holds the full count range and lets the loop below end at -1.
            const tolva_int64 limit = static_cast<tolva_int64>(m_maxFileCount) - 1;
            // Negative means not counted yet; the directory is scanned once and the number is then
            // kept up to date here.
            if (m_numLogFilestoRename < 0)
            {
                m_numLogFilestoRename = std::min<tolva_int64>(FindOldestExistingFile(), limit);
            }
            // With a limit of 2, the first rotation raises the number from 0 to 1 and the second
            // to 2; from the third on, index 2 is removed to make room.
            if (m_numLogFilestoRename == limit)
            {
                FileSystemUtils::RemoveFile(names.Of(m_filePath, static_cast<tolva_uint32>(limit)));
            }
            else
            {
                ++m_numLogFilestoRename;
            }
            // Runs from high to low so that each file moves away before its lower neighbour takes
            // its name: 1 becomes 2, then the current file becomes 1.
            for (tolva_int64 n = m_numLogFilestoRename - 1; n >= 0; --n)
            {
                const tolva_wstring source = names.Of(m_filePath, static_cast<tolva_uint32>(n));
                // A gap in the numbering is skipped rather than ending the log.
                struct stat info;
                if ((0 != stat(source.GetAsPlatformString().c_str(), &info)) && (ENOENT == errno))
                {
                    continue;
                }
                FileSystemUtils::RenameFile(source, names.Of(m_filePath, static_cast<tolva_uint32>(n + 1)));
            }
        }
        OpenFile(OPENMODE_WRITE_NEW, false);
    }
    catch (...)
    {
        // The line that led here is already written, so a failed rotation is traced and not passed
        // to the writer.
        TraceCaught("RotateLogFiles");
    }
}

tolva_uint32 FileHandler::ConvertStringToMaxFileCount(const tolva_string& in_string, tolva_uint32 in_default)
{
    if (in_string.empty())
    {
        return in_default;
    }
    try
    {
        const tolva_uint32 count = NumberConverter::ConvertStringToUInt32(in_string, true);
        // Zero becomes the default because the constructor rejects it.
        return (0 == count) ? in_default : count;
    }
    catch (...)
    {
        return in_default;
    }
}

// Reads a number with an optional K, M or G and an optional B, in either case. For "10 MB" the B
// is dropped, M sets 1048576, the space is skipped and 10 gives 10485760; "1.5K" gives 1536.
tolva_size_t FileHandler::ConvertStringToMaxFileSize(const tolva_string& in_string, tolva_size_t in_default)
{
    size_t end = in_string.size();
    while ((end > 0) && str_isspace(in_string[end - 1]))
    {
        --end;
    }
    if (0 == end)
    {
        return in_default;
    }
    if (('B' == in_string[end - 1]) || ('b' == in_string[end - 1]))
    {
        --end;
    }
    tolva_uint64 multiplier = 1;
    if (end > 0)
    {
        switch (in_string[end - 1])
        {
            case 'K': case 'k': multiplier = 1024ull; --end; break;
            case 'M': case 'm': multiplier = 1048576ull; --end; break;
            case 'G': case 'g': multiplier = 1073741824ull; --end; break;
            default: break;
        }
    }
    while ((end > 0) && str_isspace(in_string[end - 1]))
    {
        --end;
    }
    // Text made up of a unit alone, such as "MB", ends here.
    if (0 == end)
    {
        return in_default;
    }
    double number = 0;
    try
    {
        number = NumberConverter::ConvertStringToFloatingPoint<tolva_double64>(in_string.data(), end, true, nullptr);
    }
    catch (...)
    {
        return in_default;
    }
    // NaN needs its own test, since comparisons with it are false and it would pass the range
    // checks below.
    if (std::isnan(number) || (number < 0))
    {
        return in_default;
    }
    // Dividing the maximum instead of multiplying the number detects the overflow beforehand.
    if (number > static_cast<double>(TOLVA_UINT64_MAX / multiplier))
    {
        return TOLVA_SIZE_MAX;
    }
    const double bytes = number * static_cast<double>(multiplier);
    // Beyond a size (2^32 at 32 bits; at 64, rounding can still reach 2^64)
    // the conversion would be undefined.
    if (bytes >= static_cast<double>(TOLVA_SIZE_MAX) + 1.0)
    {
        return TOLVA_SIZE_MAX;
    }
    return static_cast<tolva_size_t>(bytes);
}
