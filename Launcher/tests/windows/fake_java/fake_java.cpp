// A stand-in for the runtime's java.exe in the launcher's tests: it writes
// its own path, its raw command line, each argument as the system parses
// it, the variables the launcher sets and its folder to the file that
// FAKE_JAVA_RECORD names, as NUL-terminated UTF-8 fields "name=value", and
// ends with the status FAKE_JAVA_EXIT gives.
#include "JvmBridge/tests/windows/support/TestText.h"

#include <shellapi.h>
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

using BridgeTests::UTF8;

namespace {

// The variable's value, or "<unset>".
std::wstring Variable(const wchar_t* in_name)
{
    std::vector<wchar_t> value(32768, L'\0');
    SetLastError(0);
    const DWORD length = GetEnvironmentVariableW(in_name, value.data(), static_cast<DWORD>(value.size()));
    if ((0 == length) && (ERROR_ENVVAR_NOT_FOUND == GetLastError()))
    {
        return L"<unset>";
    }
    return std::wstring(value.data(), length);
}

void Field(std::string& io_record, const char* in_name, const std::wstring& in_value)
{
    io_record += in_name;
    io_record += '=';
    io_record += UTF8(in_value);
    io_record += '\0';
}

} // namespace

int main()
{
    std::string record;
    wchar_t self[MAX_PATH];
    Field(record, "exe", std::wstring(self, GetModuleFileNameW(nullptr, self, MAX_PATH)));
    Field(record, "line", GetCommandLineW());
    int count = 0;
    wchar_t** arguments = CommandLineToArgvW(GetCommandLineW(), &count);
    Field(record, "argc", std::to_wstring(count - 1));
    for (int i = 1; i < count; ++i)
    {
        Field(record, "arg", arguments[i]);
    }
    LocalFree(arguments);
    Field(record, "JAVA_HOME", Variable(L"JAVA_HOME"));
    Field(record, "PATH", Variable(L"PATH"));
    Field(record, "CONN", Variable(L"CARTOGRAPH_CONNECTION_STRING"));
    wchar_t folder[MAX_PATH];
    Field(record, "pwd", std::wstring(folder, GetCurrentDirectoryW(MAX_PATH, folder)));

    const std::wstring recordPath = Variable(L"FAKE_JAVA_RECORD");
    FILE* file = _wfopen(recordPath.c_str(), L"wb");
    if (nullptr == file)
    {
        return 99;
    }
    fwrite(record.data(), 1, record.size(), file);
    fclose(file);
    const std::wstring status = Variable(L"FAKE_JAVA_EXIT");
    return (L"<unset>" == status) ? 0 : _wtoi(status.c_str());
}
