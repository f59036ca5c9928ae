// Where a test program finds the build it belongs to.
#include "testing/support/TestPaths.h"

#include <climits>
#include <cstdlib>
#include <deque>
#include <fstream>
#include <mutex>
#include <unistd.h>

namespace DocodbcTest {

const std::string& BinaryDir()
{
    static const std::string s_dir = [] {
        char path[PATH_MAX + 1] = {};
        const ssize_t length = readlink("/proc/self/exe", path, PATH_MAX);
        std::string dir = (length > 0) ? std::string(path, static_cast<size_t>(length)) : std::string(".");
        dir = dir.substr(0, dir.find_last_of('/'));
        if ((dir.size() >= 4) && (0 == dir.compare(dir.size() - 4, 4, "/bin")))
        {
            dir.resize(dir.size() - 4);
        }
        return dir;
    }();
    return s_dir;
}

const std::string& SourceDir()
{
    static const std::string s_dir = [] {
        std::ifstream cache(BinaryDir() + "/CMakeCache.txt");
        const std::string key = "CMAKE_HOME_DIRECTORY:INTERNAL=";
        std::string line;
        while (std::getline(cache, line))
        {
            if (0 == line.compare(0, key.size(), key))
            {
                return line.substr(key.size());
            }
        }
        // The build directories live in the source tree.
        return BinaryDir() + "/..";
    }();
    return s_dir;
}

const char* ModulePath(const char* in_target)
{
    // A deque never moves what it holds, so the returned texts stay valid.
    static std::mutex s_lock;
    static std::deque<std::string> s_paths;
    // The driver's target keeps one name; its file carries the build's width.
    std::string name = in_target;
    if ((sizeof(void*) == 4) && (name == "docodbc_tv64"))
    {
        name = "docodbc_tv32";
    }
    const std::string path = BinaryDir() + "/lib/lib" + name + ".so";
    std::lock_guard<std::mutex> guard(s_lock);
    for (const std::string& known : s_paths)
    {
        if (known == path)
        {
            return known.c_str();
        }
    }
    s_paths.push_back(path);
    return s_paths.back().c_str();
}

} // namespace DocodbcTest
