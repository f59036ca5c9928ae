// Path and directory operations on POSIX.
#include "Support/PlatformAbstraction/FileSystemUtils.h"

#include "Support/Exceptions/ProductException.h"
#include "Support/PlatformAbstraction/DirCloser.h"
#include "Support/SourceToStr.h"
#include "tools/CRTFunctions.h"
#include "tools/tools.h"

#include <cerrno>
#include <dirent.h>
#include <stdexcept>
#include <sys/stat.h>
#include <sys/types.h>
#if defined(_WIN32)
#include <direct.h>
#include <io.h>
#else
#include <unistd.h>
#endif

using namespace Tolva;
using namespace Tolva::Support;

namespace {

// Made on first use, so that no other static needs to be ready first.
const tolva_wstring& FileSeparator()
{
#if defined(_WIN32)
    static const tolva_wstring s_separator("\\");
#else
    static const tolva_wstring s_separator("/");
#endif
    return s_separator;
}

// Being noreturn, it can end functions such as RemoveFile and CreateDirectory that have no value
// to return after a failure.
[[noreturn]] void ThrowWithParams(const char* in_key, std::vector<tolva_wstring> in_params)
{
    TOLVA_THROW(ProductException(tolva_wstring(in_key), in_params));
}

tolva_wstring ErrorText(int in_errno)
{
    return tolva_wstring::CreateFromUTF8(tolva_strerror(in_errno));
}

} // namespace

const tolva_wstring& FileSystemUtils::GetFileSeparator()
{
    return FileSeparator();
}

// Windows takes either slash.
bool FileSystemUtils::IsFileSeparator(wchar_t in_ch)
{
#if defined(_WIN32)
    return (L'/' == in_ch) || (L'\\' == in_ch);
#else
    return L'/' == in_ch;
#endif
}

// Cuts behind the last separator: "/tmp/a.txt" gives "/tmp/" and "a.txt", and "/tmp/" gives an
// empty base name. Joining the two parts gives the input back.
void FileSystemUtils::SplitPath(const tolva_wstring& in_filePath, tolva_wstring& out_dirname,
                                tolva_wstring& out_basename)
{
    for (tolva_int32 i = in_filePath.GetLength() - 1; i >= 0; --i)
    {
        if (IsFileSeparator(static_cast<wchar_t>(in_filePath.CodeUnitAt(i))))
        {
            out_dirname = in_filePath.Substr(0, i + 1);
            out_basename = in_filePath.Substr(i + 1);
            return;
        }
    }
    // Without a separator the whole input is the base name, and the directory is emptied so that
    // no earlier value of the caller's string remains.
    out_basename = in_filePath;
    out_dirname.Clear();
}

void FileSystemUtils::SplitFilenameExt(const tolva_wstring& in_basename, tolva_wstring& out_prefix,
                                       tolva_wstring& out_ext)
{
    // The search below looks for the last dot, which in "a.b/c" belongs to the directory, so a
    // name with a separator is refused.
    if (!in_basename.IsNull() && (in_basename.Find(FileSeparator()) >= 0))
    {
        TR4CE(1, "'%s' contained a directory separator!", in_basename.GetAsUTF8().c_str());
        TOLVA_THROW(std::runtime_error("Tolva::Support::FileSystemUtils::SplitFilenameExt(): in_basename contained "
                                       "a directory separator!"));
    }
    tolva_int32 dot = -1;
    for (tolva_int32 i = in_basename.GetLength() - 1; i >= 0; --i)
    {
        if (u'.' == in_basename.CodeUnitAt(i))
        {
            dot = i;
            break;
        }
    }
    if (dot <= 1)
    {
        out_prefix = in_basename;
        out_ext.Clear();
        return;
    }
    // The last dot decides and stays with the extension: "trace.log" gives "trace" and ".log",
    // "data.tar.gz" gives "data.tar" and ".gz".
    out_prefix = in_basename.Substr(0, dot);
    out_ext = in_basename.Substr(dot);
}

bool FileSystemUtils::RemoveFile(const tolva_wstring& in_fileName)
{
#if defined(_WIN32)
    if (0 == _wunlink(in_fileName.GetAsPlatformWString().c_str()))
#else
    if (0 == unlink(in_fileName.GetAsPlatformString().c_str()))
#endif
    {
        return true;
    }
    // Saved at once, since the calls that build the message may change errno.
    const int err = errno;
    // A file that is already gone is no error; false tells the caller that there was nothing to
    // remove.
    if (ENOENT == err)
    {
        return false;
    }
    ThrowWithParams("RemoveFileError", {in_fileName, ErrorText(err)});
}

// An existing target is treated differently by platform: POSIX rename replaces a file of that
// name, while the Windows call fails and so throws here.
void FileSystemUtils::RenameFile(const tolva_wstring& in_source, const tolva_wstring& in_dest)
{
#if defined(_WIN32)
    if (0 != _wrename(in_source.GetAsPlatformWString().c_str(), in_dest.GetAsPlatformWString().c_str()))
#else
    if (0 != rename(in_source.GetAsPlatformString().c_str(), in_dest.GetAsPlatformString().c_str()))
#endif
    {
        const int err = errno;
        ThrowWithParams("RenameFileError", {in_source, in_dest, ErrorText(err)});
    }
}

// Makes the last level only; a missing parent ends in an exception. On POSIX the mode 0755 is
// further reduced by the process's umask.
bool FileSystemUtils::CreateDirectory(const tolva_wstring& in_path)
{
#if defined(_WIN32)
    if (0 == _wmkdir(in_path.GetAsPlatformWString().c_str()))
#else
    if (0 == mkdir(in_path.GetAsPlatformString().c_str(), 0755))
#endif
    {
        return true;
    }
    const int err = errno;
    // The system reports this for anything that has the name, so false does not prove that a
    // directory is there; it may be a plain file.
    if (EEXIST == err)
    {
        return false;
    }
    ThrowWithParams("CannotOpenFile", {in_path, tolva_wstring(Impl::SourceToStr(err))});
}

void FileSystemUtils::CreateFileDirectory(const tolva_wstring& in_filePath)
{
    tolva_wstring dir;
    tolva_wstring base;
    SplitPath(in_filePath, dir, base);
    if (!dir.IsEmpty())
    {
        // The result is ignored because an existing directory serves as well. For "/var/a/x.txt"
        // this makes "/var/a/" and throws if "/var" is missing. A bare file name has no directory
        // part and makes nothing.
        CreateDirectory(dir);
    }
}

tolva_wstring FileSystemUtils::GetCurrentWorkingDirectory()
{
#if defined(_WIN32)
    std::vector<wchar_t> buffer(1024, L'\0');
    while (nullptr == _wgetcwd(buffer.data(), static_cast<int>(buffer.size())))
#else
    std::vector<char> buffer(1024, '\0');
    while (nullptr == getcwd(buffer.data(), buffer.size()))
#endif
    {
        const int err = errno;
        // ERANGE means just that the buffer is too small, so the loop goes on; other errors would
        // not go away with more room.
        if (ERANGE != err)
        {
            TOLVA_THROW(std::runtime_error("FileSystemUtils::GetCurrentWorkingDirectory(): getcwd failed: " +
                                           tolva_strerror(err)));
        }
        // Doubles the room for the next try, 1024 to 2048 to 4096 and so on, so there is no fixed
        // limit on the path's length.
        buffer.assign(buffer.size() * 2, 0);
    }
    tolva_wstring result;
    result = buffer.data();
    return result;
}

#if !defined(_WIN32)
// (Windows: FileSystemUtilsSubdirectories_Windows.cpp.)
bool FileSystemUtils::GetSubdirectories(const tolva_wstring& in_root, std::vector<tolva_wstring>& out_subdirectories)
{
    DIR* dir = opendir(in_root.GetAsPlatformString().c_str());
    if (nullptr == dir)
    {
        const int err = errno;
        // A root that is missing or is no directory gives false, with the output untouched; other
        // failures, such as denied access, throw.
        if ((ENOENT == err) || (ENOTDIR == err))
        {
            TR4CE(2, "\"%s\" is not a directory", in_root.GetAsUTF8().c_str());
            return false;
        }
        ThrowWithParams("GetSubdirectoriesErr", {in_root, ErrorText(err)});
    }
    // Takes over the stream before the loop, which leaves by return and by exception.
    DirCloser closer(dir);
    for (;;)
    {
        // readdir returns null both at the end and on an error, and leaves errno alone at the end.
        // Without this reset, a value left by an earlier call would look like a read error.
        errno = 0;
        const dirent* entry = readdir(dir);
        if (nullptr == entry)
        {
            const int err = errno;
            if (0 == err)
            {
                return true;
            }
            ThrowWithParams("GetSubdirectoriesErr", {in_root, ErrorText(err)});
        }
        const tolva_string name(entry->d_name);
        // Every directory lists itself and its parent; a caller walking down the tree would
        // otherwise never finish.
        if (("." == name) || (".." == name))
        {
            continue;
        }
        bool isDirectory = false;
        // Some file systems do not report a type, and for a link the type says nothing about its
        // target, so both need a stat.
        const bool typeUnknown = (DT_UNKNOWN == entry->d_type) || (DT_LNK == entry->d_type);
        if (typeUnknown)
        {
            const tolva_string full = in_root.GetAsPlatformString() + "/" + name;
            struct stat info;
            // stat follows links, so a link to a directory is listed as a directory.
            if (0 != stat(full.c_str(), &info))
            {
                const int err = errno;
                tolva_wstring fullName;
                fullName = full;
                ThrowWithParams("GetSubdirectoriesErr", {fullName, ErrorText(err)});
            }
            isDirectory = S_ISDIR(info.st_mode);
        }
        else
        {
            isDirectory = (DT_DIR == entry->d_type);
        }
        if (isDirectory)
        {
            tolva_wstring entryName;
            entryName = name;
            // Adds the bare name, without the root, behind whatever the vector already holds. If a
            // later entry throws, the names found so far remain in it.
            out_subdirectories.push_back(entryName);
        }
    }
}
#endif
