// The schema editor's launcher: finds its own directory, reads the Java home
// from app/Editor.config, prepares the runtime's environment and runs it.
#include "Launcher/CartographLauncher.h"

#include "Launcher/LauncherSettings.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

// POSIX leaves it to the program to declare this variable.
extern char** environ;

namespace Tolva {
namespace Launcher {

using Support::tolva_wstring;

namespace {

// The runtime's exit status; a signal that ended it gives 128 + its number.
int WaitFor(pid_t in_child)
{
    int status = 0;
    while (waitpid(in_child, &status, 0) < 0)
    {
        // A signal handled during the wait interrupts waitpid without the child having ended, so
        // only EINTR retries; other errors give status 1.
        if (EINTR != errno)
        {
            return 1;
        }
    }
    if (WIFEXITED(status))
    {
        return WEXITSTATUS(status);
    }
    // A runtime killed by signal 9 gives 137, the convention shells use.
    return WIFSIGNALED(status) ? (128 + WTERMSIG(status)) : 1;
}

} // namespace

tolva_wstring GetSelfPath()
{
    char buffer[4096];
    const ssize_t length = readlink("/proc/self/exe", buffer, sizeof(buffer) - 1);
    if (length < 0)
    {
        Complain("There was an error in getting the absolute file path for Cartograph executable");
        return tolva_wstring();
    }
    // readlink writes no terminator, so the string is built from the returned length.
    std::string path(buffer, static_cast<size_t>(length));
    if (!path.empty() && ('/' == path.back()))
    {
        path.pop_back();
    }
    const size_t slash = path.rfind('/');
    // "/opt/x/launcher" gives "/opt/x"; a program directly under "/" gives an empty string, to
    // which "/app" can still be appended.
    path = (std::string::npos == slash) ? std::string() : path.substr(0, slash);
    return tolva_wstring::CreateFromUTF8(path);
}

int mainInternal(int argc, char** argv)
{
    // The paths pass through as UTF-8 bytes.
    const std::string appDir = GetSelfPath().GetAsUTF8();
    bool opened = false;
    std::string javaHome;
    // The two results differ in effect: a file that doesn't open ends the launch, while one
    // without a Java home falls back to the bundled runtime.
    const bool configured = ReadJavaHome(appDir + "/app/Editor.config", opened, javaHome);
    if (!opened)
    {
        Complain("Can't open \"Editor.config\". Please make sure the file \"Editor.config\" is in the same "
                 "directory as Cartograph.jar");
        return 1;
    }
    // An empty configured home names no runtime: the bundled one is used.
    if (!configured || javaHome.empty())
    {
        javaHome = appDir + "/runtime/jre";
    }
    // back() needs a non-empty string, which the fallback above guarantees.
    const std::string javaExecutable = javaHome + (('/' == javaHome.back()) ? "bin/java" : "/bin/java");
    // Both setenv calls must precede the copying of environ below, since the child receives that
    // copy.
    setenv("JAVA_HOME", javaHome.c_str(), 1);
    const char* oldLibraryPath = getenv("LD_LIBRARY_PATH");
    const std::string libraryPath = appDir + "/lib:" + javaHome + "/lib/amd64:" + javaHome + "/lib/i386:" +
                                    ((nullptr == oldLibraryPath) ? "" : oldLibraryPath);
    setenv("LD_LIBRARY_PATH", libraryPath.c_str(), 1);
    // "Cartograph.jar" is a relative name that the runtime looks up in this directory. A relative
    // Java home is also resolved from here when the runtime is started.
    if (0 != chdir((appDir + "/app").c_str()))
    {
        // Not reported: the runtime is started all the same.
    }

    std::vector<std::string> arguments = {javaExecutable, "-jar", "Cartograph.jar"};
    std::vector<std::string> environment;
    for (char** variable = environ; (nullptr != variable) && (nullptr != *variable); ++variable)
    {
        environment.push_back(*variable);
    }
    // argv[0] is dropped first, so argc 2 leaves the single argument that can be passed on, and
    // argc 3 leaves two, of which none is.
    const RuntimeArgument chosen =
        ChooseRuntimeArgument((argc > 1) ? std::vector<std::string>(argv + 1, argv + argc) : std::vector<std::string>());
    if (chosen.m_hasConnectionString)
    {
        // Including the "=" keeps longer variable names that merely begin with this one from
        // matching.
        const std::string name = std::string(CONNECTION_STRING_VARIABLE) + "=";
        for (std::string& variable : environment)
        {
            if (0 == variable.compare(0, name.size(), name))
            {
                // Any inherited value is blanked so that it can't stand ahead of the new one.
                // Blanking rather than erasing keeps the loop's iteration valid; empty entries are
                // skipped when the pointers are collected.
                variable.clear();
            }
        }
        environment.push_back(name + chosen.m_connectionString);
    }
    if (chosen.m_present)
    {
        arguments.push_back(chosen.m_argument);
    }
    // Pointers are taken only once the list is complete, because adding a string could move the
    // others and leave the pointers dangling. The same holds for the environment below.
    std::vector<char*> argumentPointers;
    for (std::string& argument : arguments)
    {
        argumentPointers.push_back(&argument[0]);
    }
    // posix_spawn finds the end of both arrays by their null pointer.
    argumentPointers.push_back(nullptr);
    std::vector<char*> environmentPointers;
    for (std::string& variable : environment)
    {
        if (!variable.empty())
        {
            environmentPointers.push_back(&variable[0]);
        }
    }
    environmentPointers.push_back(nullptr);

    pid_t child = 0;
    // The path is used as given, with no PATH search. The error number is returned rather than
    // left in errno, so strerror takes the result directly.
    const int failure = posix_spawn(&child, javaExecutable.c_str(), nullptr, nullptr, argumentPointers.data(),
                                    environmentPointers.data());
    if (0 != failure)
    {
        fprintf(stderr, "Unable to start the Java runtime \"%s\": %s\n", javaExecutable.c_str(), strerror(failure));
        fflush(stderr);
        return 1;
    }
    return WaitFor(child);
}

} // namespace Launcher
} // namespace Tolva

int main(int argc, char** argv)
{
    return Tolva::Launcher::mainInternal(argc, argv);
}
