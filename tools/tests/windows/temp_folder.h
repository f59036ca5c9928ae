// A fresh folder under the user's temporary folder for a Windows test,
// removed with what it holds.
#pragma once

#include "tools/plat.h"

#include <filesystem>
#include <string>
#include <windows.h>

namespace WindowsTest {

class TempFolder
{
public:
    explicit TempFolder(const char* in_prefix = "docodbc-")
    {
        char base[MAX_PATH + 1] = {};
        GetTempPathA(MAX_PATH + 1, base);
        m_path = std::string(base) + in_prefix + Tolva::GetSwapFileName();
        CreateDirectoryA(m_path.c_str(), nullptr);
    }
    ~TempFolder()
    {
        std::error_code ignored;
        std::filesystem::remove_all(m_path, ignored);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    // Without a final separator.
    const std::string& Path() const { return m_path; }
    std::wstring WidePath() const { return std::filesystem::path(m_path).wstring(); }
    std::string File(const char* in_name) const { return m_path + "\\" + in_name; }

private:
    std::string m_path;
};

} // namespace WindowsTest
