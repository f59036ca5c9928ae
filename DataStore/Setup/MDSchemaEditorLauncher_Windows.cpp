// Starts the schema editor with the connection string in its environment.
#include "DataStore/Setup/MDSchemaEditorLauncher.h"

#include "DataStore/Core/MDErrors.h"
#include "DriverSupport/Directory/DSDirectoryUtils.h"
#include "Support/PlatformAbstraction/TolvaUtility_Windows.h"

#include <shlwapi.h>
#include <windows.h>

#include <algorithm>

namespace Tolva {
namespace DocODBC {

using Support::tolva_wstring;

namespace {

// Runs an external editor as a child process and blocks until it exits. Launch derives the
// editor's folder and executable from the driver's folder, builds a command line that carries no
// connection string, and copies the process's environment with the connection string added. The
// child gets that copy, while the environment of this process is left unchanged. The path, quoting
// and block builders work on their arguments alone; failures to build a path or start the process
// surface in Launch as one error key.
const wchar_t EDITOR_CONNECTION_VARIABLE[] = L"CARTOGRAPH_CONNECTION_STRING";
const wchar_t EDITOR_FROM_ENVIRONMENT[] = L"--connStringFromEnvironment";

// Works on a copy, upper-cased in place. The empty check avoids handing the system a buffer of no
// characters.
std::wstring EditorUpper(const std::wstring& in_text)
{
    std::wstring upper = in_text;
    if (!upper.empty())
    {
        CharUpperBuffW(&upper[0], static_cast<DWORD>(upper.size()));
    }
    return upper;
}

// The name of "name=value"; a leading "=" (the per-drive folders) belongs
// to the name.
std::wstring EditorVariableName(const std::wstring& in_variable)
{
    // Searching from index 1 skips a leading "=": "=C:=C:\dir" gives the name "=C:". With no
    // further "=", find returns npos and the whole text is the name.
    const std::wstring::size_type equals = in_variable.find(L'=', 1);
    return in_variable.substr(0, equals);
}

// An empty result means the paths could not be combined, for instance because the result would not
// fit in MAX_PATH. Launch tests for it.
std::wstring EditorCombine(const std::wstring& in_folder, const wchar_t* in_relative)
{
    wchar_t combined[MAX_PATH] = {};
    if (nullptr == PathCombineW(combined, in_folder.c_str(), in_relative))
    {
        return std::wstring();
    }
    return combined;
}

} // namespace

std::wstring MDSchemaEditorLauncher::GetEditorDirectory(const std::wstring& in_driverDirectory)
{
    std::wstring folder = in_driverDirectory;
    // Forward slashes become backslashes first, since the path functions take only the backslash
    // as a separator. "C:/Drv/lib" then leads to "C:\Drv\Tools\Cartograph".
    std::replace(folder.begin(), folder.end(), L'/', L'\\');
    return EditorCombine(folder, L"..\\Tools\\Cartograph");
}

std::wstring MDSchemaEditorLauncher::GetEditorPath(const std::wstring& in_editorDirectory)
{
    return EditorCombine(in_editorDirectory, L".\\Cartograph.exe");
}

std::wstring MDSchemaEditorLauncher::QuoteArgument(const std::wstring& in_argument)
{
    if (!in_argument.empty() && (std::wstring::npos == in_argument.find_first_of(L" \t\n\v\"")))
    {
        return in_argument;
    }
    std::wstring quoted = L"\"";
    // Counts the current run of backslashes, held back until the next character shows whether they
    // need doubling. For a\"b the run is 1, so 1 * 2 + 1 = 3 backslashes go out before the quote.
    size_t backslashes = 0;
    for (const wchar_t character : in_argument)
    {
        if (L'\\' == character)
        {
            ++backslashes;
            continue;
        }
        if (L'"' == character)
        {
            // Each backslash before a quote is doubled, and the quote escaped.
            quoted.append(backslashes * 2 + 1, L'\\');
        }
        else
        {
            quoted.append(backslashes, L'\\');
        }
        backslashes = 0;
        quoted += character;
    }
    // Backslashes before the closing quote are doubled.
    quoted.append(backslashes * 2, L'\\');
    quoted += L'"';
    return quoted;
}

std::wstring MDSchemaEditorLauncher::BuildCommandLine(const std::wstring& in_editorPath)
{
    return QuoteArgument(in_editorPath) + L" " + EDITOR_FROM_ENVIRONMENT;
}

std::vector<wchar_t> MDSchemaEditorLauncher::BuildEnvironmentBlock(const wchar_t* in_environment,
                                                                   const std::wstring& in_connectionString)
{
    const std::wstring variableName = EditorUpper(EDITOR_CONNECTION_VARIABLE);
    std::vector<std::wstring> variables;
    // Steps over each text and its NUL; a null block or an empty text ends the walk.
    for (const wchar_t* entry = in_environment; (nullptr != entry) && (L'\0' != *entry); entry += wcslen(entry) + 1)
    {
        const std::wstring variable(entry);
        if (EditorUpper(EditorVariableName(variable)) != variableName)
        {
            variables.push_back(variable);
        }
    }
    variables.push_back(std::wstring(EDITOR_CONNECTION_VARIABLE) + L"=" + in_connectionString);
    // Compares names and not whole entries, so the values play no part in the order; entries with
    // equal names keep their sequence.
    std::stable_sort(variables.begin(), variables.end(), [](const std::wstring& in_left, const std::wstring& in_right) {
        return EditorUpper(EditorVariableName(in_left)) < EditorUpper(EditorVariableName(in_right));
    });
    std::vector<wchar_t> block;
    for (const std::wstring& variable : variables)
    {
        block.insert(block.end(), variable.begin(), variable.end());
        block.push_back(L'\0');
    }
    // The last variable has its own NUL already, so this second one ends the block: "A=1", "B=2"
    // become A=1\0B=2\0\0.
    block.push_back(L'\0');
    return block;
}

void MDSchemaEditorLauncher::Launch(const tolva_wstring& in_connectionString)
{
    Launch(DriverSupport::DSDirectoryUtils::GetDirectoryPath().GetAsPlatformWString(), in_connectionString);
}

void MDSchemaEditorLauncher::Launch(const std::wstring& in_driverDirectory, const tolva_wstring& in_connectionString)
{
    const std::wstring directory = GetEditorDirectory(in_driverDirectory);
    const std::wstring application = GetEditorPath(directory);
    if (directory.empty() || application.empty())
    {
        // A failed combine need not leave a useful last error, so one is set for GetLastErrorText
        // to describe.
        SetLastError(ERROR_BAD_PATHNAME);
        ThrowKey("MDUnableToLaunchEditor", {Support::GetLastErrorText()});
    }
    // Not const, because CreateProcessW may write into the command-line buffer.
    std::wstring commandLine = BuildCommandLine(application);
    std::vector<wchar_t> environment;
    {
        wchar_t* current = GetEnvironmentStringsW();
        environment = BuildEnvironmentBlock(current, in_connectionString.GetAsPlatformWString());
        if (nullptr != current)
        {
            FreeEnvironmentStringsW(current);
        }
    }
    STARTUPINFOW startup = {};
    startup.cb = sizeof(startup);
    startup.dwFlags = STARTF_USESHOWWINDOW;
    startup.wShowWindow = SW_SHOWNORMAL;
    PROCESS_INFORMATION process = {};
    // The explicit application path: the system never searches for it, and
    // the command line is only what the editor reads as its arguments.
    const BOOL started = CreateProcessW(application.c_str(), &commandLine[0], nullptr, nullptr, FALSE,
                                        CREATE_UNICODE_ENVIRONMENT, environment.data(), directory.c_str(), &startup,
                                        &process);
    // Clears the block holding the connection string as soon as the call returns, on success and
    // failure alike. It stands before the throw, which would otherwise skip it.
    SecureZeroMemory(environment.data(), environment.size() * sizeof(wchar_t));
    if (!started)
    {
        ThrowKey("MDUnableToLaunchEditor", {Support::GetLastErrorText()});
    }
    // The thread handle is not needed for waiting; both handles must be closed or they leak with
    // each launch.
    CloseHandle(process.hThread);
    // No time limit: the calling thread stays here for as long as the editor runs.
    WaitForSingleObject(process.hProcess, INFINITE);
    CloseHandle(process.hProcess);
}

} // namespace DocODBC
} // namespace Tolva
