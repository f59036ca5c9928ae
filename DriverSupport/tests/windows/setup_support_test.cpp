// The Windows setup's support under Wine: the driver-wide configuration
// from the driver's registry key under the ini file, stored-password
// protection, and the setup errors' installer codes and texts.
#include "DriverSupport/GeneralUtils/DSEncryptionUtils.h"
#include "DriverSupport/Product/DSProductHelper.h"
#include "DriverSupport/Setup/DSSetupException.h"
#include "DriverSupport/Setup/DSStringResource.h"
#include "Support/PlatformAbstraction/TolvaSettingReader.h"

#include <cstdio>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <windows.h>

using namespace Tolva;
using namespace Tolva::DriverSupport;
using Tolva::Support::tolva_wstring;

namespace {

// Runs the configuration lookup, the password protection and the setup errors against the real
// registry, a temporary ini file and the program's own string table. SetValue writes the registry
// strings that DSProductHelper later reads, and Text turns results into UTF-8 so that they compare
// with plain literals. In the configuration test the product info, the registry values and the ini
// file must be in place before the first GetDriverConfiguration call, because later changes are
// not seen. The process needs the right to write under HKEY_LOCAL_MACHINE.
void SetValue(HKEY in_root, const std::wstring& in_path, const wchar_t* in_name, const std::wstring& in_value)
{
    HKEY key = nullptr;
    // RegCreateKeyW opens the key if it already exists, so repeated calls with one path add values
    // to the same key.
    ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyW(in_root, in_path.c_str(), &key));
    // The registry takes the size in bytes with the terminating null included: the value "2" is
    // two wide characters, so 4 bytes on Windows.
    ASSERT_EQ(ERROR_SUCCESS, RegSetValueExW(key, in_name, 0, REG_SZ, reinterpret_cast<const BYTE*>(in_value.c_str()),
                                            static_cast<DWORD>((in_value.size() + 1) * sizeof(wchar_t))));
    RegCloseKey(key);
}

std::string Text(const tolva_wstring& in_text) { return in_text.GetAsUTF8(); }

// The maps are read once per process: this is the one test that reads them.
TEST(DriverWideConfiguration, TheRegistryKeyUnderTheIniFileAndNeitherTheDriverValueNorTheUsersHive)
{
    // The process id gives each run a registry subtree of its own, which can be deleted whole at
    // the end.
    const std::wstring vendor = L"DocodbcSetupTest" + std::to_wstring(GetCurrentProcessId());
    DSProductHelper::SetProductInfo(tolva_wstring("Setup Test Driver"), tolva_wstring("1.0.0.0"), "Setup Test Driver",
                                    nullptr, nullptr, tolva_wstring(vendor));
    // The path repeats the vendor and product name handed to SetProductInfo; if they differ, the
    // lookup does not find these values.
    const std::wstring path = L"SOFTWARE\\" + vendor + L"\\Setup Test Driver\\Driver";
    // LogLevel is set here to 2 and in the ini file to 4, and the lookup must answer 4: the ini
    // file wins. LogPath stands only in the registry and must still be found.
    SetValue(HKEY_LOCAL_MACHINE, path, L"LogLevel", L"2");
    SetValue(HKEY_LOCAL_MACHINE, path, L"LogPath", L"C:\\logs");
    SetValue(HKEY_LOCAL_MACHINE, path, L"Driver", L"C:\\somewhere\\driver.dll");
    // This name is set only in the user's hive, so a null answer for it below proves that the hive
    // is not consulted.
    SetValue(HKEY_CURRENT_USER, path, L"LogFileCount", L"7");

    char folder[MAX_PATH];
    GetTempPathA(MAX_PATH, folder);
    const std::string ini = std::string(folder) + "docodbc-setup-" + std::to_string(GetCurrentProcessId()) + ".ini";
    {
        // The inner block closes the stream, so the text is on disk before the reader is given the
        // file.
        std::ofstream file(ini);
        file << "[Driver]\nLogLevel=4\nSwapFilePath=C:\\swap\n";
    }
    Support::TolvaSettingReader::SetConfigurationIniFile(tolva_wstring(ini));

    // Both ways of comparing names must give the same answers, also for logpath, which is stored
    // as LogPath.
    for (const auto behaviour : {tolva_wstring::CIB_DEFAULT, tolva_wstring::CIB_EQUATE_DOTTED_AND_DOTLESS_I})
    {
        EXPECT_EQ("4", Text(DSProductHelper::GetDriverConfiguration(tolva_wstring("LogLevel"), behaviour)));
        EXPECT_EQ("C:\\logs", Text(DSProductHelper::GetDriverConfiguration(tolva_wstring("logpath"), behaviour)));
        EXPECT_EQ("C:\\swap", Text(DSProductHelper::GetDriverConfiguration(tolva_wstring("SwapFilePath"), behaviour)));
        EXPECT_TRUE(DSProductHelper::GetDriverConfiguration(tolva_wstring("Driver"), behaviour).IsNull());
        EXPECT_TRUE(DSProductHelper::GetDriverConfiguration(tolva_wstring("LogFileCount"), behaviour).IsNull());
    }
    // Read once: a value added later is not seen.
    SetValue(HKEY_LOCAL_MACHINE, path, L"LogFileSize", L"1048576");
    EXPECT_TRUE(
        DSProductHelper::GetDriverConfiguration(tolva_wstring("LogFileSize"), tolva_wstring::CIB_DEFAULT).IsNull());

    // The keys are nested, so the whole vendor tree is deleted in both hives; nothing of the run
    // stays behind in the registry.
    RegDeleteTreeW(HKEY_LOCAL_MACHINE, (L"SOFTWARE\\" + vendor).c_str());
    RegDeleteTreeW(HKEY_CURRENT_USER, (L"SOFTWARE\\" + vendor).c_str());
    std::remove(ini.c_str());
}

TEST(StoredPasswordProtection, RoundTripsInBothScopesAsBase64WithoutTheClearText)
{
    for (const bool machine : {false, true})
    {
        // Besides a plain password, the cases cover characters of two and three bytes in UTF-8 and
        // a length of 300 bytes.
        for (const std::string password : {std::string("s3cret"), std::string("p\xc3\xa4ss \xe2\x82\xac"),
                                           std::string(300, 'x')})
        {
            const std::string stored = DSEncryptionUtils::ProtectPassword(password, machine);
            ASSERT_FALSE(stored.empty());
            EXPECT_EQ(std::string::npos, stored.find(password));
            EXPECT_EQ(std::string::npos,
                      stored.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/="))
                << stored;
            // UnprotectPassword is not told the scope, so the same call has to open passwords
            // protected for the user and for the machine.
            EXPECT_EQ(password, Text(DSEncryptionUtils::UnprotectPassword(tolva_wstring::CreateFromUTF8(stored))));
        }
    }
}

TEST(StoredPasswordProtection, WhatDoesNotUnprotectReadsAsEmpty)
{
    // A changed byte of the protected data near the end (the blob's header
    // is not all checked).
    std::string damaged = DSEncryptionUtils::ProtectPassword("s3cret", false);
    // Base64 padding takes up at most the last two characters, so 30 from the end is a data
    // character. Swapping in A, or B where an A already stood, always changes it and stays within
    // the alphabet, so the text still decodes and the failure comes from unprotecting.
    const size_t at = damaged.size() - 30;
    damaged[at] = ('A' == damaged[at]) ? 'B' : 'A';
    // The cases fail at different stages: nothing stored, text outside the Base64 alphabet, valid
    // Base64 of only 6 bytes, and protected data with a changed byte. All must give an empty
    // password, not an exception.
    for (const std::string& stored : {std::string(""), std::string("not base64 at all!"), std::string("AAAAAAAA"),
                                      damaged})
    {
        EXPECT_TRUE(DSEncryptionUtils::UnprotectPassword(tolva_wstring(stored)).IsEmpty()) << stored;
    }
}

TEST(SetupErrors, EachTypeHasItsInstallerCodeAndText)
{
    // The string table is linked into this program.
    DSProductHelper::SetModuleInstance(GetModuleHandleW(nullptr));
    // Five of the types share code 11, so for those only the text tells the errors apart.
    const struct
    {
        DSSetupErrorType m_type;
        tolva_int32 m_code;
        const char* m_text;
    } cases[] = {
        {DS_SETUP_INVALID_HWND, 3, "Invalid window handle."},
        {DS_SETUP_INVALID_KEYWORD_VALUE, 8, "Invalid keyword-value pairs."},
        {DS_SETUP_INVALID_NAME, 7, "Invalid driver or translator name."},
        {DS_SETUP_INVALID_REQUEST_TYPE, 5, "Invalid type of request."},
        {DS_SETUP_REQUEST_FAILED, 11, "Request failed."},
        {DS_SETUP_DRIVER_SPECIFIC, 11, "Driver- or translator-specific error."},
        {DS_SETUP_REGISTRY_WRITE_FAILED, 19,
         "Error writing changes to registry, ensure proper permissions have been granted."},
        {DS_SETUP_INVALID_DSN_CHARACTERS, 11,
         "Data Source Name value cannot contain any of the following characters: []{}(),;?*=!@\\"},
        {DS_SETUP_INVALID_LOG_FILE_COUNT, 11,
         "Invalid value for the maximum number of log files to use in rotation, valid values are [0, 4294967295]."},
        {DS_SETUP_INVALID_LOG_FILE_SIZE, 11,
         "Invalid value for the maximum size of each log file in MB, valid values are [0, 4096]."},
    };
    for (const auto& c : cases)
    {
        const DSSetupException error(c.m_type);
        EXPECT_EQ(c.m_code, error.GetErrorCode()) << c.m_text;
        EXPECT_EQ(c.m_text, Text(error.GetErrorMessage()));
    }
    EXPECT_NE(std::string::npos, Text(DSSetupException(DS_SETUP_DIALOG_UNAVAILABLE).GetErrorMessage())
                                     .find("setup dialog is not available in this build"));
    EXPECT_EQ("DSN Configuration Error", Text(DSStringResource::Load(9101)));
    // No string has this number, and Load then answers with a fixed text rather than an empty one.
    EXPECT_EQ("Error loading the string.", Text(DSStringResource::Load(4242)));
}

} // namespace
