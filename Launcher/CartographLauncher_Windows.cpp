// The schema editor's launcher on Windows: finds its own folder, reads the
// Java home from app\Editor.config, prepares JAVA_HOME and PATH, and runs
// the runtime's java.exe on Cartograph.jar by its explicit path, with a
// command line whose every argument is quoted, then waits for it.
#include "Launcher/CartographLauncher.h"

#include "Launcher/CommandLine/WindowsCommandLine.h"
#include "Launcher/LauncherSettings.h"
#include "Support/PlatformAbstraction/TolvaUtility_Windows.h"

#include <shellapi.h>
#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

namespace Tolva {
namespace Launcher {

using Support::tolva_wstring;

namespace {

std::wstring Wide(const std::string& in_utf8)
{
    return tolva_wstring::CreateFromUTF8(in_utf8).GetAsPlatformWString();
}

std::string UTF8(const std::wstring& in_text)
{
    return tolva_wstring(in_text.c_str(), static_cast<tolva_int32>(in_text.size())).GetAsUTF8();
}

bool IsSeparator(char in_character)
{
    return ('\\' == in_character) || ('/' == in_character);
}

// The variable's value; empty when it is unset.
std::wstring Variable(const wchar_t* in_name)
{
    const DWORD needed = GetEnvironmentVariableW(in_name, nullptr, 0);
    if (0 == needed)
    {
        return std::wstring();
    }
    std::vector<wchar_t> value(needed, L'\0');
    const DWORD length = GetEnvironmentVariableW(in_name, value.data(), needed);
    return (length < needed) ? std::wstring(value.data(), length) : std::wstring();
}

// The runtime's exit status.
int WaitFor(HANDLE in_process)
{
    WaitForSingleObject(in_process, INFINITE);
    DWORD status = 1;
    if (!GetExitCodeProcess(in_process, &status))
    {
        status = 1;
    }
    return static_cast<int>(status);
}

} // namespace

tolva_wstring GetSelfPath()
{
    std::vector<wchar_t> buffer(MAX_PATH, L'\0');
    DWORD length = 0;
    for (;;)
    {
        length = GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
        if ((0 == length) || (length < buffer.size()))
        {
            break;
        }
        // A truncated path: try again with room for a longer one.
        if (buffer.size() >= 32768)
        {
            length = 0;
            break;
        }
        buffer.resize(2 * buffer.size());
    }
    if (0 == length)
    {
        Complain("There was an error in getting the absolute file path for Cartograph executable");
        return tolva_wstring();
    }
    std::string path = UTF8(std::wstring(buffer.data(), length));
    if (!path.empty() && IsSeparator(path.back()))
    {
        path.pop_back();
    }
    const size_t separator = path.find_last_of("\\/");
    path = (std::string::npos == separator) ? std::string() : path.substr(0, separator);
    return tolva_wstring::CreateFromUTF8(path);
}

int mainInternal(int argc, char** argv)
{
    // Texts are UTF-8 here; the system calls take them as UTF-16.
    const std::string appDir = GetSelfPath().GetAsUTF8();
    bool opened = false;
    std::string javaHome;
    const bool configured = ReadJavaHome(appDir + "\\app\\Editor.config", opened, javaHome);
    if (!opened)
    {
        Complain("Can't open \"Editor.config\". Please make sure the file \"Editor.config\" is in the same "
                 "directory as Cartograph.jar");
        return 1;
    }
    // A file written on Windows ends its lines with CR LF; a carriage return
    // can be no part of a Windows path.
    if (!javaHome.empty() && ('\r' == javaHome.back()))
    {
        javaHome.pop_back();
    }
    // An empty configured home names no runtime: the bundled one is used.
    if (!configured || javaHome.empty())
    {
        javaHome = appDir + "\\runtime\\jre";
    }
    const std::string javaExecutable = javaHome + (IsSeparator(javaHome.back()) ? "bin\\java.exe" : "\\bin\\java.exe");
    SetEnvironmentVariableW(L"JAVA_HOME", Wide(javaHome).c_str());
    // The editor's native libraries, then the runtime's, then the old PATH.
    const std::wstring path = Wide(appDir + "\\lib;" + javaHome + "\\bin;") + Variable(L"PATH");
    SetEnvironmentVariableW(L"PATH", path.c_str());

    std::vector<std::wstring> arguments = {Wide(javaExecutable), L"-jar", L"Cartograph.jar"};
    const RuntimeArgument chosen =
        ChooseRuntimeArgument((argc > 1) ? std::vector<std::string>(argv + 1, argv + argc) : std::vector<std::string>());
    if (chosen.m_hasConnectionString)
    {
        SetEnvironmentVariableW(Wide(CONNECTION_STRING_VARIABLE).c_str(), Wide(chosen.m_connectionString).c_str());
    }
    if (chosen.m_present)
    {
        arguments.push_back(Wide(chosen.m_argument));
    }
    std::wstring commandLine = MakeWindowsCommandLine(arguments);
    const std::wstring workingDirectory = Wide(appDir + "\\app");

    STARTUPINFOW startup;
    ZeroMemory(&startup, sizeof(startup));
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION process;
    ZeroMemory(&process, sizeof(process));
    // The explicit path: no search, and no other program that a blank in
    // the path could name. The runtime's output goes where the launcher's does.
    if (!CreateProcessW(arguments[0].c_str(), &commandLine[0], nullptr, nullptr, TRUE, CREATE_UNICODE_ENVIRONMENT,
                        nullptr, workingDirectory.c_str(), &startup, &process))
    {
        const std::string reason = Support::GetLastErrorText().GetAsUTF8();
        fprintf(stderr, "Unable to start the Java runtime \"%s\": %s\n", javaExecutable.c_str(), reason.c_str());
        fflush(stderr);
        return 1;
    }
    CloseHandle(process.hThread);
    const int status = WaitFor(process.hProcess);
    CloseHandle(process.hProcess);
    return status;
}

} // namespace Launcher
} // namespace Tolva

// The arguments as the system parses the wide command line, in UTF-8.
int main(int, char**)
{
    int count = 0;
    wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count);
    std::vector<std::string> texts;
    for (int i = 0; (nullptr != wide) && (i < count); ++i)
    {
        texts.push_back(Tolva::Launcher::UTF8(wide[i]));
    }
    LocalFree(wide);
    std::vector<char*> pointers;
    for (std::string& text : texts)
    {
        pointers.push_back(&text[0]);
    }
    pointers.push_back(nullptr);
    return Tolva::Launcher::mainInternal(static_cast<int>(texts.size()), pointers.data());
}
