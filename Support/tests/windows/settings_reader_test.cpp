// The settings reader on Windows: the ini file beside the module first, the
// registry key of the branding when there is none, and what neither holds.
#include "Support/PlatformAbstraction/DirectoryUtil.h"
#include "Support/PlatformAbstraction/TolvaSettingReader.h"
#include "tools/plat.h"

#include <cstdio>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <windows.h>

using namespace Tolva;
using namespace Tolva::Support;

namespace {

// A branding and an ini file name of this test alone; the reader starts
// afresh and ends cleared, with the registry key and the file removed.
class WindowsSettingsReader : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const std::string unique = GetSwapFileName();
        m_branding = "DocodbcTest-" + unique;
        m_iniName = "docodbc-" + unique + ".ini";
        m_keyPath = L"SOFTWARE\\" + tolva_wstring(m_branding).GetAsPlatformWString() + L"\\Driver";
        Restart();
    }
    // A reader reads its sources once: settings written later need a new one.
    void Restart()
    {
        TolvaSettingReader::Finalize();
        TolvaSettingReader::InitializeInstance(tolva_wstring(m_iniName), tolva_wstring(m_branding),
                                               tolva_wstring("Driver"));
    }
    void TearDown() override
    {
        TolvaSettingReader::Finalize();
        RegDeleteTreeW(HKEY_CURRENT_USER, (L"SOFTWARE\\" + tolva_wstring(m_branding).GetAsPlatformWString()).c_str());
        std::remove(IniPath().c_str());
    }
    void SetRegistry(const wchar_t* in_name, const std::wstring& in_value)
    {
        ASSERT_EQ(ERROR_SUCCESS, RegSetKeyValueW(HKEY_CURRENT_USER, m_keyPath.c_str(), in_name, REG_SZ, in_value.c_str(),
                                                 static_cast<DWORD>((in_value.size() + 1) * sizeof(wchar_t))));
    }
    std::string IniPath() const { return DirectoryUtil::GetDirectoryPath().GetAsAnsiString(ENC_UTF8) + m_iniName; }
    void WriteIni(const std::string& in_text)
    {
        std::ofstream file(IniPath(), std::ios::binary);
        file << in_text;
    }

private:
    std::string m_branding;
    std::string m_iniName;
    std::wstring m_keyPath;
};

} // namespace

TEST_F(WindowsSettingsReader, WithoutAnIniFileTheRegistryKeyIsRead)
{
    SetRegistry(L"LogLevel", L"4");
    SetRegistry(L"DRIVER", L"C:\\docodbc.dll");
    SetRegistry(L"Protected", L"from the registry");
    TolvaSettingReader::SetSetting("Protected", "from code", true);

    EXPECT_EQ("4", TolvaSettingReader::ReadSetting("LogLevel"));
    EXPECT_EQ("4", TolvaSettingReader::ReadSetting("LOGLEVEL"));
    EXPECT_EQ("", TolvaSettingReader::ReadSetting("DRIVER"));
    EXPECT_EQ("from code", TolvaSettingReader::ReadSetting("Protected"));
    EXPECT_EQ("", TolvaSettingReader::ReadSetting("NeitherHasIt"));
}

TEST_F(WindowsSettingsReader, AnIniFileBesideTheModuleHidesTheRegistry)
{
    SetRegistry(L"LogLevel", L"4");
    SetRegistry(L"OnlyInRegistry", L"r");
    WriteIni("[Driver]\nLogLevel=5\n");

    EXPECT_EQ("5", TolvaSettingReader::ReadSetting("LogLevel"));
    EXPECT_EQ("", TolvaSettingReader::ReadSetting("OnlyInRegistry"));
}

TEST_F(WindowsSettingsReader, AnIniFileWithoutTheSectionStillHidesTheRegistry)
{
    SetRegistry(L"LogLevel", L"4");
    WriteIni("[Server]\nLogLevel=6\n");

    EXPECT_EQ("", TolvaSettingReader::ReadSetting("LogLevel"));
}

// Folders from settings: a drive or UNC path stays as written, a relative
// one goes under the default; without a setting the swap folder is the
// user's temporary folder, never a "\tmp" at the root of the current drive.
TEST_F(WindowsSettingsReader, FolderSettingsKnowWindowsPaths)
{
    wchar_t temp[MAX_PATH + 1] = {};
    const DWORD length = GetTempPathW(MAX_PATH + 1, temp);
    ASSERT_LT(0u, length);
    EXPECT_EQ(std::wstring(temp, length), TolvaSettingReader::GetSwapFilePath().GetAsPlatformWString());

    SetRegistry(L"SWAPFILEPATH", L"D:\\spill");
    Restart();
    EXPECT_EQ(L"D:\\spill/", TolvaSettingReader::GetSwapFilePath().GetAsPlatformWString());

    const struct
    {
        const wchar_t* m_setting;
        const wchar_t* m_expected;
    } cases[] = {
        {L"C:\\messages", L"C:\\messages/"},
        {L"\\\\server\\share\\messages", L"\\\\server\\share\\messages/"},
        {L"messages", L"base\\messages/"},
        {L".\\messages", L"base\\.\\messages/"},
    };
    for (const auto& c : cases)
    {
        SetRegistry(L"ERRORMESSAGESPATH", c.m_setting);
        Restart();
        EXPECT_EQ(c.m_expected,
                  TolvaSettingReader::GetErrorMessagesPath(tolva_wstring(L"base\\")).GetAsPlatformWString())
            << tolva_wstring(c.m_setting).GetAsUTF8();
    }
}
