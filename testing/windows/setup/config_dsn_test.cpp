// ConfigDSNW requests of the driver DLL without a window, under Wine (whose
// installer keeps odbc.ini in its registry): what a request stores, what it
// refuses, and that no password is readable in clear afterwards.
#include "testing/windows/DriverDll.h"

#include <gtest/gtest.h>

#include <odbcinst.h>
#include <string>
#include <vector>
#include <wincrypt.h>
#include <windows.h>

namespace {

// Drives the setup entry points exported by the driver DLL with attribute lists, then looks at
// what reached the installer's settings and the registry. The usual path clears a data source,
// sends a request, reads keys back through the installer and, for passwords, unprotects the stored
// blob and searches the raw registry for the clear text. The suite shares one loaded module and
// its entry points. The installer's storage mode is shared by the process too and must be set
// before a request, as it selects between user and system storage.
typedef BOOL(WINAPI* ConfigDSNWFunction)(HWND, WORD, LPCWSTR, LPCWSTR);
typedef BOOL(WINAPI* ConfigDSNFunction)(HWND, WORD, LPCSTR, LPCSTR);

const wchar_t* const DRIVER_DESCRIPTION = L"Tolva DocODBC Setup Test";
// Given as the default of a lookup, so that a missing key reads differently from a key with an
// empty value.
const wchar_t* const ABSENT = L"<absent>";

// The installer's list: each entry ended by a NUL, the list by another.
std::wstring Attributes(const std::vector<std::wstring>& in_entries)
{
    // Two entries A=1 and B=2 become A=1, NUL, B=2, NUL, NUL. With no entries the list is a single
    // NUL, and the string's own terminator follows it.
    std::wstring list;
    for (const std::wstring& entry : in_entries)
    {
        list += entry;
        list += L'\0';
    }
    list += L'\0';
    return list;
}

// Reads from the storage the current config mode selects; a missing key gives ABSENT.
std::wstring ReadKey(const std::wstring& in_dsn, const std::wstring& in_key)
{
    wchar_t value[4096] = {0};
    SQLGetPrivateProfileStringW(in_dsn.c_str(), in_key.c_str(), ABSENT, value, 4096, L"odbc.ini");
    return value;
}

// A null key name asks the installer for the names of the section's keys instead of a value. They
// come back in one buffer, each ended by a NUL.
std::vector<std::wstring> Keys(const std::wstring& in_dsn)
{
    std::vector<wchar_t> names(32767, L'\0');
    const int count = SQLGetPrivateProfileStringW(in_dsn.c_str(), nullptr, L"", names.data(), 32767, L"odbc.ini");
    std::vector<std::wstring> keys;
    // The step is the length of the key just added plus its NUL. For Port and Server, i goes 0, 5,
    // 12, and the empty name at 12 ends the loop.
    for (int i = 0; i < count && L'\0' != names[i]; i += static_cast<int>(keys.back().size()) + 1)
    {
        keys.push_back(&names[i]);
    }
    return keys;
}

// Goes through the key names rather than a value, so a key stored empty still counts as present.
// Case is ignored, as the registry ignores it in names.
bool HasKey(const std::wstring& in_dsn, const std::wstring& in_key)
{
    for (const std::wstring& key : Keys(in_dsn))
    {
        if (0 == _wcsicmp(key.c_str(), in_key.c_str()))
        {
            return true;
        }
    }
    return false;
}

// Whether any value below the key (or its subkeys) holds the text, as
// UTF-16 or as UTF-8 bytes.
bool RegistryHolds(HKEY in_root, const std::wstring& in_path, const std::wstring& in_text)
{
    HKEY key = nullptr;
    // A key that does not exist holds nothing, so a missing hive path counts as not found.
    if (ERROR_SUCCESS != RegOpenKeyExW(in_root, in_path.c_str(), 0, KEY_READ, &key))
    {
        return false;
    }
    // With -1 as the input length the result counts the terminator, which must stay out of the
    // search: a stored text may go on after the match. The string is therefore one byte shorter
    // than the length.
    const int utf8Length = WideCharToMultiByte(CP_UTF8, 0, in_text.c_str(), -1, nullptr, 0, nullptr, nullptr);
    std::string utf8(utf8Length - 1, '\0');
    WideCharToMultiByte(CP_UTF8, 0, in_text.c_str(), -1, &utf8[0], utf8Length, nullptr, nullptr);
    bool found = false;
    for (DWORD i = 0; !found; ++i)
    {
        wchar_t name[16384];
        // The call overwrites both lengths with the actual sizes, so they are set to the full
        // capacity again for each value.
        DWORD nameLength = 16384;
        std::vector<BYTE> data(65536);
        DWORD dataLength = static_cast<DWORD>(data.size());
        if (ERROR_SUCCESS != RegEnumValueW(key, i, name, &nameLength, nullptr, nullptr, data.data(), &dataLength))
        {
            break;
        }
        // The data is compared as raw bytes whatever the value's type, so a text inside a binary
        // value or in the middle of a longer string is found too.
        const std::string bytes(reinterpret_cast<const char*>(data.data()), dataLength);
        const std::string wide(reinterpret_cast<const char*>(in_text.data()), in_text.size() * sizeof(wchar_t));
        found = (std::string::npos != bytes.find(wide)) || (std::string::npos != bytes.find(utf8));
    }
    for (DWORD i = 0; !found; ++i)
    {
        wchar_t name[256];
        DWORD nameLength = 256;
        if (ERROR_SUCCESS != RegEnumKeyExW(key, i, name, &nameLength, nullptr, nullptr, nullptr, nullptr))
        {
            break;
        }
        // Descends by the full path from the root, and every level closes its own key. Both loops
        // stop at the first match.
        found = RegistryHolds(in_root, in_path + L"\\" + name, in_text);
    }
    RegCloseKey(key);
    return found;
}

// Whether the installer lists the data source.
bool Listed(const std::wstring& in_dsn)
{
    // The user's and the machine's data sources have separate lists, and a name on either one
    // counts.
    for (HKEY root : {HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE})
    {
        HKEY key = nullptr;
        if (ERROR_SUCCESS == RegOpenKeyExW(root, L"Software\\ODBC\\ODBC.INI\\ODBC Data Sources", 0, KEY_READ, &key))
        {
            // With no buffers passed, the query only tells whether a value of that name exists.
            const bool found = ERROR_SUCCESS == RegQueryValueExW(key, in_dsn.c_str(), nullptr, nullptr, nullptr, nullptr);
            RegCloseKey(key);
            if (found)
            {
                return true;
            }
        }
    }
    return false;
}

// Searches both hives whatever the config mode, so a password written to the wrong storage is
// noticed as well. The text must not be empty, since an empty text matches any value.
bool AnywhereInClear(const std::wstring& in_text)
{
    return RegistryHolds(HKEY_CURRENT_USER, L"Software\\ODBC", in_text) ||
           RegistryHolds(HKEY_LOCAL_MACHINE, L"Software\\ODBC", in_text);
}

// The clear text behind a stored Base64 DPAPI blob; "<refused>" when it
// does not unprotect.
std::string Unprotect(const std::wstring& in_stored)
{
    DWORD length = 0;
    // The first call only measures the decoded size, the second fills the buffer. Text that is not
    // Base64, such as ABSENT, ends here.
    if (!CryptStringToBinaryW(in_stored.c_str(), 0, CRYPT_STRING_BASE64, nullptr, &length, nullptr, nullptr))
    {
        return "<refused>";
    }
    std::vector<BYTE> blobBytes(length);
    CryptStringToBinaryW(in_stored.c_str(), 0, CRYPT_STRING_BASE64, blobBytes.data(), &length, nullptr, nullptr);
    DATA_BLOB blob = {length, blobBytes.data()};
    DATA_BLOB clear = {0, nullptr};
    // No entropy is passed, so a blob protected with some would be refused.
    if (!CryptUnprotectData(&blob, nullptr, nullptr, nullptr, nullptr, 0, &clear))
    {
        return "<refused>";
    }
    // The stored bytes end with their NUL.
    std::string text(reinterpret_cast<const char*>(clear.pbData), clear.cbData);
    // The system allocates the clear bytes and leaves them to the caller; the text above is
    // already a copy.
    LocalFree(clear.pbData);
    // A blob of p, w, NUL gives "pw". Without the NUL the marker is returned, so that a comparison
    // with the password fails.
    return (!text.empty() && ('\0' == text.back())) ? text.substr(0, text.size() - 1) : "<no terminator>";
}

// Loads the DLL once for the suite, this time as code, since its exports are called. The storage
// mode is set anew for each test.
class ConfigDSNTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        s_module = LoadLibraryW(DOCODBC_DRIVER_DLL);
        ASSERT_NE(nullptr, s_module) << "LoadLibrary failed: " << GetLastError();
        s_configDSNW = reinterpret_cast<ConfigDSNWFunction>(GetProcAddress(s_module, "ConfigDSNW"));
        s_configDSN = reinterpret_cast<ConfigDSNFunction>(GetProcAddress(s_module, "ConfigDSN"));
        ASSERT_NE(nullptr, s_configDSNW);
        ASSERT_NE(nullptr, s_configDSN);
    }

    // The installer chooses user or system storage before it calls the
    // setup; user storage here.
    void SetUp() override { ASSERT_TRUE(SQLSetConfigMode(ODBC_USER_DSN)); }
    // Undoes whatever mode a test left behind, including the system mode one of them sets itself.
    void TearDown() override { SQLSetConfigMode(ODBC_BOTH_DSN); }

    // The null window keeps the request from needing a dialog. The list stays alive until the call
    // returns.
    BOOL Request(WORD in_request, const std::vector<std::wstring>& in_entries)
    {
        const std::wstring list = Attributes(in_entries);
        return s_configDSNW(nullptr, in_request, DRIVER_DESCRIPTION, list.c_str());
    }

    // Wine's installer removes a data source from its list and the machine's
    // hive but leaves the user's section: the tests clear both.
    void Remove(const std::wstring& in_dsn)
    {
        // An empty name would leave the path at ODBC.INI itself, and the tree deletion below would
        // take every data source with it.
        ASSERT_FALSE(in_dsn.empty());
        SQLRemoveDSNFromIniW(in_dsn.c_str());
        for (HKEY root : {HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE})
        {
            // The result is ignored: the section often does not exist, as on the call that opens a
            // test.
            RegDeleteTreeW(root, (L"Software\\ODBC\\ODBC.INI\\" + in_dsn).c_str());
        }
    }

    static HMODULE s_module;
    static ConfigDSNWFunction s_configDSNW;
    static ConfigDSNFunction s_configDSN;
};

HMODULE ConfigDSNTest::s_module = nullptr;
ConfigDSNWFunction ConfigDSNTest::s_configDSNW = nullptr;
ConfigDSNFunction ConfigDSNTest::s_configDSN = nullptr;

TEST_F(ConfigDSNTest, AddStoresTheAttributesOverTheDefaultsAndNoSecretInClear)
{
    const std::wstring dsn = L"setup_add";
    // Clears what an interrupted earlier run may have left, so the keys read below come from this
    // request.
    Remove(dsn);
    ASSERT_TRUE(Request(ODBC_ADD_DSN, {L"DSN=" + dsn, L"Server=db.example", L"DESCRIPTION=orders",
                                       L"PWD=s3cret-pw", L"sslPEMKeyPwd=pem-s3cret", L"LogLevel=6"}));

    EXPECT_EQ(L"db.example", ReadKey(dsn, L"Server"));
    EXPECT_EQ(L"orders", ReadKey(dsn, L"DESCRIPTION"));
    // The Driver key comes from the description passed beside the list, not from an entry in it.
    EXPECT_EQ(DRIVER_DESCRIPTION, ReadKey(dsn, L"Driver"));
    // Defaults of a new data source fill what the list left out.
    EXPECT_EQ(L"27017", ReadKey(dsn, L"Port"));
    EXPECT_EQ(L"4096", ReadKey(dsn, L"BatchSize"));
    EXPECT_EQ(L"0", ReadKey(dsn, L"OmitColumns"));
    EXPECT_EQ(L"0", ReadKey(dsn, L"saltSource"));
    // The name and the driver-wide logging settings are no DSN keys.
    for (const wchar_t* key : {L"DSN", L"LogLevel", L"LogPath", L"LogFileCount", L"LogFileSize"})
    {
        EXPECT_FALSE(HasKey(dsn, key)) << key;
    }

    // Both secrets are stored protected, and nowhere in clear.
    EXPECT_EQ("s3cret-pw", Unprotect(ReadKey(dsn, L"ENCRYPTED_PWD")));
    EXPECT_EQ("pem-s3cret", Unprotect(ReadKey(dsn, L"ENCRYPTED_sslPEMKeyPwd")));
    for (const wchar_t* key : {L"PWD", L"sslPEMKeyPwd"})
    {
        // Either form is accepted, the key left out or written empty; what counts is that it holds
        // no password.
        const std::wstring value = ReadKey(dsn, key);
        EXPECT_TRUE(value.empty() || (ABSENT == value)) << key;
    }
    EXPECT_FALSE(AnywhereInClear(L"s3cret-pw"));
    EXPECT_FALSE(AnywhereInClear(L"pem-s3cret"));
    Remove(dsn);
}

TEST_F(ConfigDSNTest, TheDriverWideLoggingSettingsGoToTheDriversKey)
{
    const std::wstring dsn = L"setup_logging";
    Remove(dsn);
    // The list gives only a name, so the four logging values must be there without being asked
    // for.
    ASSERT_TRUE(Request(ODBC_ADD_DSN, {L"DSN=" + dsn}));
    HKEY key = nullptr;
    ASSERT_EQ(ERROR_SUCCESS, RegOpenKeyExW(HKEY_LOCAL_MACHINE, L"SOFTWARE\\Tolva\\Tolva DocODBC Driver\\Driver", 0,
                                           KEY_READ, &key));
    for (const wchar_t* name : {L"LogLevel", L"LogPath", L"LogFileCount", L"LogFileSize"})
    {
        DWORD type = 0;
        EXPECT_EQ(ERROR_SUCCESS, RegQueryValueExW(key, name, nullptr, &type, nullptr, nullptr)) << name;
        EXPECT_EQ(static_cast<DWORD>(REG_SZ), type) << name;
    }
    // The size is kept in bytes (the setup shows megabytes).
    wchar_t size[64] = {0};
    // The size is in bytes, 128 for the 64 characters, not a count of characters.
    DWORD sizeBytes = sizeof(size);
    ASSERT_EQ(ERROR_SUCCESS, RegQueryValueExW(key, L"LogFileSize", nullptr, nullptr,
                                              reinterpret_cast<BYTE*>(size), &sizeBytes));
    const unsigned long bytes = wcstoul(size, nullptr, 10);
    // A whole number of megabytes leaves no remainder: 52428800 is 50 times 1048576, while 5000000
    // would leave 805696.
    EXPECT_EQ(0u, bytes % 1048576) << size;
    RegCloseKey(key);
    Remove(dsn);
}

TEST_F(ConfigDSNTest, ConfigureKeepsTheStoredKeysAndTheListWins)
{
    const std::wstring dsn = L"setup_configure";
    Remove(dsn);
    ASSERT_TRUE(Request(ODBC_ADD_DSN, {L"DSN=" + dsn, L"Server=first", L"Database=sales", L"PWD=kept-pw"}));
    // DPAPI gives different bytes each time it protects the same text, so finding this exact value
    // later shows that the blob was left alone and not made again.
    const std::wstring protectedPassword = ReadKey(dsn, L"ENCRYPTED_PWD");

    // Neither Database nor PWD is in this list, so their values below can only come from the
    // stored keys.
    ASSERT_TRUE(Request(ODBC_CONFIG_DSN, {L"DSN=" + dsn, L"Server=second"}));
    EXPECT_EQ(L"second", ReadKey(dsn, L"Server"));
    EXPECT_EQ(L"sales", ReadKey(dsn, L"Database"));
    // The stored password is neither lost nor protected twice.
    EXPECT_EQ(protectedPassword, ReadKey(dsn, L"ENCRYPTED_PWD"));
    EXPECT_EQ("kept-pw", Unprotect(ReadKey(dsn, L"ENCRYPTED_PWD")));

    // A password the request gives replaces the stored one; an empty one
    // clears it.
    ASSERT_TRUE(Request(ODBC_CONFIG_DSN, {L"DSN=" + dsn, L"PWD=new-pw"}));
    EXPECT_EQ("new-pw", Unprotect(ReadKey(dsn, L"ENCRYPTED_PWD")));
    EXPECT_FALSE(AnywhereInClear(L"new-pw"));
    ASSERT_TRUE(Request(ODBC_CONFIG_DSN, {L"DSN=" + dsn, L"PWD="}));
    EXPECT_EQ(L"", ReadKey(dsn, L"ENCRYPTED_PWD"));

    // The system form takes the same way.
    ASSERT_TRUE(Request(ODBC_CONFIG_SYS_DSN, {L"DSN=" + dsn, L"Database=hr"}));
    // The test itself does not switch the storage mode for this request; the key is read from the
    // same data source as before.
    EXPECT_EQ(L"hr", ReadKey(dsn, L"Database"));
    Remove(dsn);
}

TEST_F(ConfigDSNTest, ConfigureProtectsWhatAnotherToolLeftInClear)
{
    const std::wstring dsn = L"setup_legacy";
    Remove(dsn);
    // Written through the installer, past the driver's setup, so the passwords lie in clear as
    // another program would leave them.
    ASSERT_TRUE(SQLWriteDSNToIniW(dsn.c_str(), DRIVER_DESCRIPTION));
    ASSERT_TRUE(SQLWritePrivateProfileStringW(dsn.c_str(), L"PWD", L"legacy-pw", L"ODBC.INI"));
    ASSERT_TRUE(SQLWritePrivateProfileStringW(dsn.c_str(), L"sslPEMKeyPwd", L"legacy-pem", L"ODBC.INI"));
    // Shows that the search does find a clear password; without this the negative checks below
    // could pass for the wrong reason.
    ASSERT_TRUE(AnywhereInClear(L"legacy-pw"));

    // Only the name is given, so the passwords to protect must be taken from the stored keys.
    ASSERT_TRUE(Request(ODBC_CONFIG_DSN, {L"DSN=" + dsn}));
    EXPECT_EQ("legacy-pw", Unprotect(ReadKey(dsn, L"ENCRYPTED_PWD")));
    EXPECT_EQ("legacy-pem", Unprotect(ReadKey(dsn, L"ENCRYPTED_sslPEMKeyPwd")));
    EXPECT_FALSE(AnywhereInClear(L"legacy-pw"));
    EXPECT_FALSE(AnywhereInClear(L"legacy-pem"));
    Remove(dsn);
}

TEST_F(ConfigDSNTest, RemoveTakesTheDataSourceOffTheList)
{
    const std::wstring dsn = L"setup_remove";
    Remove(dsn);
    ASSERT_TRUE(Request(ODBC_ADD_DSN, {L"DSN=" + dsn, L"Server=gone"}));
    // Without this check, a data source that was never listed would pass as removed.
    ASSERT_TRUE(Listed(dsn));
    EXPECT_TRUE(Request(ODBC_REMOVE_DSN, {L"DSN=" + dsn}));
    // Looks at the list and not at the keys, since the section may outlive the removal.
    EXPECT_FALSE(Listed(dsn));
    Remove(dsn);
}

TEST_F(ConfigDSNTest, TheSystemFormsStoreForTheMachine)
{
    const std::wstring dsn = L"setup_system";
    Remove(dsn);
    // Plays the installer's part, replacing the user mode from SetUp. It has to come before the
    // request.
    ASSERT_TRUE(SQLSetConfigMode(ODBC_SYSTEM_DSN));
    ASSERT_TRUE(Request(ODBC_ADD_SYS_DSN, {L"DSN=" + dsn, L"Server=machine.example", L"PWD=sys-pw"}));
    EXPECT_EQ(L"machine.example", ReadKey(dsn, L"Server"));
    EXPECT_EQ("sys-pw", Unprotect(ReadKey(dsn, L"ENCRYPTED_PWD")));
    EXPECT_FALSE(AnywhereInClear(L"sys-pw"));
    EXPECT_TRUE(Request(ODBC_REMOVE_SYS_DSN, {L"DSN=" + dsn}));
    EXPECT_FALSE(Listed(dsn));
    Remove(dsn);
}

TEST_F(ConfigDSNTest, TheNarrowEntryTakesTheSameWay)
{
    const std::wstring dsn = L"setup_narrow";
    Remove(dsn);
    // The literal's own closing NUL follows the written one and ends the list. The name must match
    // dsn, which the checks read.
    const char list[] = "DSN=setup_narrow\0Server=narrow.example\0";
    ASSERT_TRUE(s_configDSN(nullptr, ODBC_ADD_DSN, "Tolva DocODBC Setup Test", list));
    EXPECT_EQ(L"narrow.example", ReadKey(dsn, L"Server"));
    EXPECT_EQ(DRIVER_DESCRIPTION, ReadKey(dsn, L"Driver"));
    Remove(dsn);
}

TEST_F(ConfigDSNTest, APasswordOutsideAsciiReadsBackUnchanged)
{
    const std::wstring dsn = L"setup_unicode";
    Remove(dsn);
    ASSERT_TRUE(Request(ODBC_ADD_DSN, {L"DSN=" + dsn, L"saltSource=1", L"PWD=p\u00e4ssw\u00f6rd-\u20ac"}));
    // The expected bytes are UTF-8, two for each umlaut and three for the euro sign: the password
    // is converted from UTF-16 before it is protected.
    EXPECT_EQ("p\xc3\xa4ssw\xc3\xb6rd-\xe2\x82\xac", Unprotect(ReadKey(dsn, L"ENCRYPTED_PWD")));
    EXPECT_EQ(L"1", ReadKey(dsn, L"saltSource"));
    EXPECT_FALSE(AnywhereInClear(L"p\u00e4ssw\u00f6rd-\u20ac"));
    Remove(dsn);
}

// Requests that fail return FALSE and store nothing.
TEST_F(ConfigDSNTest, RefusedRequestsReturnFalseAndStoreNothing)
{
    // Longer than the 16383 characters the registry allows in a value name.
    const std::wstring longKey(20000, L'k');
    const struct
    {
        const char* m_what;
        WORD m_request;
        std::vector<std::wstring> m_entries;
        // The section that must stay empty. Null or an empty name skips that check, leaving only
        // the return value to test.
        const wchar_t* m_dsn;
    } cases[] = {
        {"an unknown request code", 7, {L"DSN=setup_refused"}, L"setup_refused"},
        {"request code 0", 0, {L"DSN=setup_refused"}, L"setup_refused"},
        {"a name with a bracket", ODBC_ADD_DSN, {L"DSN=setup[refused", L"Server=x"}, L"setup[refused"},
        {"a name with a bracket under a key of other case", ODBC_CONFIG_DSN, {L"dsn=setup[refused"},
         L"setup[refused"},
        {"removing a name with a bracket", ODBC_REMOVE_DSN, {L"DSN=setup[refused"}, L"setup[refused"},
        {"a list without a name", ODBC_ADD_DSN, {}, L""},
        {"a list of entries without a name", ODBC_ADD_DSN, {L"Server=x"}, L""},
        // The installer cannot write a key of this length: a write failure.
        {"a key the installer cannot write", ODBC_ADD_DSN, {L"DSN=setup_refused", longKey + L"=v"}, nullptr},
    };
    for (const auto& c : cases)
    {
        // Cleared before each case, so keys found afterwards belong to this case and not to the
        // one before.
        Remove(L"setup_refused");
        EXPECT_FALSE(Request(c.m_request, c.m_entries)) << c.m_what;
        if ((nullptr != c.m_dsn) && (0 != *c.m_dsn))
        {
            EXPECT_TRUE(Keys(c.m_dsn).empty()) << c.m_what;
        }
    }
    Remove(L"setup_refused");
}

TEST_F(ConfigDSNTest, ANullListAddsNothing)
{
    // A null list names no data source, so both entry points must refuse it; the narrow one gets a
    // null description as well.
    EXPECT_FALSE(s_configDSNW(nullptr, ODBC_ADD_DSN, DRIVER_DESCRIPTION, nullptr));
    EXPECT_FALSE(s_configDSN(nullptr, ODBC_ADD_DSN, nullptr, nullptr));
}

} // namespace
