// A stand-in for the schema editor in the launcher's tests: writes, into
// "seen.txt" of its working directory, its command line and the connection
// string it found in its environment (UTF-16, one per line).
#include <windows.h>

#include <cstdio>
#include <string>

int wmain()
{
    std::wstring seen = GetCommandLineW();
    seen += L"\n";
    wchar_t buffer[4096] = {};
    const DWORD length = GetEnvironmentVariableW(L"CARTOGRAPH_CONNECTION_STRING", buffer, 4096);
    seen += (0 == length) ? std::wstring(L"<unset>") : std::wstring(buffer, length);
    seen += L"\n";
    FILE* file = _wfopen(L"seen.txt", L"wb");
    if (nullptr == file)
    {
        return 2;
    }
    fwrite(seen.data(), sizeof(wchar_t), seen.size(), file);
    fclose(file);
    return 0;
}
