// tools_file: small utilities of the C library: numbers as text, day numbers, time.
#include "tools/tools_util.h"

#include <cctype>
#include <dirent.h>
#include <sys/stat.h>

namespace Tolva {

bool isdir(const char* path)
{
    struct stat info;
    // stat follows symbolic links, so a link to a directory counts too. When stat fails, the &&
    // keeps the unfilled info from being read.
    return (0 == stat(path, &info)) && S_ISDIR(info.st_mode);
}

time_t filetime(const char* path, char cam)
{
    const int which = tolower(static_cast<unsigned char>(cam));
    // The letter is checked before the file is touched, so a wrong letter gives -1 even when the
    // path does not exist.
    if (('m' != which) && ('a' != which) && ('c' != which))
    {
        return -1;
    }
    struct stat info;
    if (0 != stat(path, &info))
    {
        return 0;
    }
    switch (which)
    {
        case 'm': return info.st_mtime;
        case 'a': return info.st_atime;
        default: return info.st_ctime;
    }
}

void dirents(const char* path, std::vector<std::string>& out)
{
    DIR* dir = opendir(path);
    if (nullptr == dir)
    {
        return;
    }
    for (const struct dirent* entry = readdir(dir); nullptr != entry; entry = readdir(dir))
    {
        if ((0 != strcmp(entry->d_name, ".")) && (0 != strcmp(entry->d_name, "..")))
        {
            // Stored as a std::string copy, because a later readdir or closedir may overwrite or
            // release the entry.
            out.push_back(entry->d_name);
        }
    }
    SaveAndRestoreError keepErrno;
    closedir(dir);
}

} // namespace Tolva
