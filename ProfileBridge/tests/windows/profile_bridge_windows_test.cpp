// ProfileBridge.dll under Wine, driven through the tests' JNI environment:
// a data source and two drivers written through odbccp32 into Wine's
// registry are listed, turned into a connection string and resolved to
// their library paths. They also go into the ini files of the host's driver
// manager, for a Wine whose odbc32 lists through that manager.
#include "JvmBridge/tests/windows/support/FakeJNIEnv.h"
#include "JvmBridge/tests/windows/support/TestText.h"

#include <gtest/gtest.h>
#include <odbcinst.h>
#include <windows.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

using BridgeTests::FakeJNIEnv;
using BridgeTests::UTF8;

namespace {

// These names tie the set-up to the tests: the same constants go into the ini files, into the
// installer's store and into the expected results.
const wchar_t* const TEST_DSN = L"BridgeDSN";
const wchar_t* const TEST_DRIVER = L"DocODBC Bridge Driver";
const wchar_t* const GONE_DRIVER = L"DocODBC Gone Driver";

// GetProcAddress returns an untyped address, so the compiler cannot compare these signatures with
// the natives. A changed parameter list or calling convention in the bridge must be repeated here
// by hand.
typedef void(JNICALL* InitializeNative)(JNIEnv*, jclass, jstring, jstring);
typedef void(JNICALL* VoidNative)(JNIEnv*, jclass);
typedef jobjectArray(JNICALL* ListNative)(JNIEnv*, jclass);
typedef jstring(JNICALL* ConnectionStringNative)(JNIEnv*, jclass, jstring, jboolean);
typedef jstring(JNICALL* PathNative)(JNIEnv*, jclass, jstring);
typedef jboolean(JNICALL* TestNative)(JNIEnv*, jclass, jstring);

// The folder of the running test program with its last separator kept, so that a file name can be
// appended directly: C:\t\a.exe gives C:\t\.
std::wstring ProgramFolder()
{
    wchar_t path[MAX_PATH];
    std::wstring folder(path, GetModuleFileNameW(nullptr, path, MAX_PATH));
    return folder.substr(0, folder.find_last_of(L"\\/") + 1);
}

// A host path of the environment as Wine sees it (Z: is the host's root).
std::wstring HostPath(const wchar_t* in_variable)
{
    wchar_t value[MAX_PATH];
    const DWORD length = GetEnvironmentVariableW(in_variable, value, MAX_PATH);
    // A host path such as /tmp/odbc becomes Z:/tmp/odbc. An unset or empty variable gives an empty
    // string, which the set-up takes as a sign to skip the host's ini files.
    return (0 == length) ? std::wstring() : L"Z:" + std::wstring(value, length);
}

void WriteFile(const std::wstring& in_path, const std::string& in_text)
{
    // Binary mode keeps each \n as a single byte, as the host's driver manager expects in its
    // files.
    std::ofstream file(std::filesystem::path(in_path), std::ios::binary | std::ios::trunc);
    file << in_text;
}

// key=value pairs of a connection string; a value may be in braces.
std::map<std::string, std::string> Pairs(const std::string& in_text)
{
    std::map<std::string, std::string> pairs;
    size_t position = 0;
    while (position < in_text.size())
    {
        const size_t equals = in_text.find('=', position);
        const std::string key = in_text.substr(position, equals - position);
        std::string value;
        size_t end = equals + 1;
        // A braced value runs to its closing brace and keeps both braces, so a semicolon inside it
        // does not split the pair. In "Database={x;Server=evil};Port=1" the value starts at 9 and
        // the brace closes at 23; end becomes 24, the semicolon, and the next key starts at 25.
        if ((end < in_text.size()) && ('{' == in_text[end]))
        {
            const size_t close = in_text.find('}', end);
            value = in_text.substr(end, close + 1 - end);
            end = close + 1;
        }
        else
        {
            const size_t semicolon = in_text.find(';', end);
            value = in_text.substr(end, semicolon - end);
            // The last pair has no semicolon after it; end is then the size of the text, and the
            // step past it ends the loop.
            end = (std::string::npos == semicolon) ? in_text.size() : semicolon;
        }
        pairs[key] = value;
        position = end + 1;
    }
    return pairs;
}

// The stores are written and the DLL is loaded once for the suite, while each test initializes and
// uninitializes the bridge around its body. The tests only read the stores, so their order does
// not matter.
class ProfileBridgeDll : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        s_driverPath = ProgramFolder() + L"DocODBC_tv64.dll";
        // The host's driver manager, should Wine's odbc32 list through it.
        const std::wstring folder = HostPath(L"ODBCSYSINI");
        const std::wstring userIni = HostPath(L"ODBCINI");
        // Both variables are needed: the data source in one file names a driver that is described
        // in the other.
        if (!folder.empty() && !userIni.empty())
        {
            // The result is not looked at, because a folder left by an earlier run is as good as a
            // new one.
            CreateDirectoryW(folder.c_str(), nullptr);
            // The driver paths here do not exist on purpose. The tests expect s_driverPath, so a
            // path taken from these files instead of the installer's store would show up as a
            // mismatch.
            WriteFile(folder + L"\\odbcinst.ini", "[" + UTF8(TEST_DRIVER) + "]\nDriver = /nonexistent/driver.so\n\n[" +
                                                      UTF8(GONE_DRIVER) + "]\nDriver = /nonexistent/gone.so\n");
            WriteFile(userIni, "[" + UTF8(TEST_DSN) + "]\nDriver = " + UTF8(TEST_DRIVER) + "\n");
        }
        // The installer's own store, which the bridge reads keys from.
        const std::wstring driverAttributes = std::wstring(TEST_DRIVER) + L'\0' + L"Driver=" + s_driverPath + L'\0' +
                                              L'\0';
        wchar_t installed[MAX_PATH];
        WORD length = 0;
        DWORD usage = 0;
        // The attributes are a list of NUL-terminated strings closed by an extra NUL. The result
        // is not asserted; the Driver key that the tests depend on is written directly below, and
        // that write is.
        SQLInstallDriverExW(driverAttributes.c_str(), nullptr, installed, MAX_PATH, &length, ODBC_INSTALL_COMPLETE,
                            &usage);
        const std::wstring gone = ProgramFolder() + L"missing\\gone.dll";
        ASSERT_TRUE(SQLWritePrivateProfileStringW(TEST_DRIVER, L"Driver", s_driverPath.c_str(), L"odbcinst.ini"));
        ASSERT_TRUE(SQLWritePrivateProfileStringW(GONE_DRIVER, L"Driver", gone.c_str(), L"odbcinst.ini"));
        // The data source is created before its values are added, since this call replaces an
        // existing section of that name and would drop values written earlier.
        ASSERT_TRUE(SQLWriteDSNToIniW(TEST_DSN, TEST_DRIVER));
        // Database holds a semicolon, which must not start a new pair in the connection string.
        // Trailing has a blank at the end of both its key and its value, to show which of the two
        // is trimmed.
        const wchar_t* const values[][2] = {
            {L"Driver", TEST_DRIVER}, {L"Server", L"127.0.0.1"}, {L"Port", L"27017"},
            {L"Database", L"x;Server=evil"}, {L"Trailing ", L"kept "}};
        for (const auto& value : values)
        {
            ASSERT_TRUE(SQLWritePrivateProfileStringW(TEST_DSN, value[0], value[1], L"odbc.ini"));
        }
        // A failed load is not reported here but by the assertion in SetUp, which stops each test
        // before its body.
        s_bridge = LoadLibraryW((ProgramFolder() + L"ProfileBridge.dll").c_str());
    }

    void SetUp() override
    {
        ASSERT_NE(nullptr, s_bridge) << "ProfileBridge.dll does not load: " << GetLastError();
        // The paths are ignored on Windows: the system's DLLs are read.
        Native<InitializeNative>("initializeNativeLibrary")(m_jni.Env(), nullptr, m_jni.NewString("libodbc.so"),
                                                            nullptr);
    }

    void TearDown() override
    {
        Native<VoidNative>("uninitializeNativeLibrary")(m_jni.Env(), nullptr);
        // Each test has its own FakeJNIEnv, so the count covers the natives called by this test
        // alone, the uninitialization included.
        EXPECT_EQ(0, m_jni.HeldStrings()) << "a native kept a string's characters";
    }

    // Looks up a native by its short name and casts it to the given signature. The check is an
    // EXPECT because ASSERT needs a function that returns void.
    template <typename T>
    T Native(const char* in_name)
    {
        const std::string symbol = std::string("Java_com_tolva_nativeliveconnection_util_ProfileBridge_") + in_name;
        T native = reinterpret_cast<T>(reinterpret_cast<void*>(GetProcAddress(s_bridge, symbol.c_str())));
        EXPECT_NE(nullptr, native) << symbol << " is not exported";
        return native;
    }

    std::string ConnectionString(const std::string& in_dsn)
    {
        // JNI_FALSE asks for a user data source, the kind that the set-up writes.
        return FakeJNIEnv::Text(Native<ConnectionStringNative>("generateConnectionStringFromDsn")(
            m_jni.Env(), nullptr, m_jni.NewString(in_dsn), JNI_FALSE));
    }

    FakeJNIEnv m_jni;
    static HMODULE s_bridge;
    static std::wstring s_driverPath;
};

HMODULE ProfileBridgeDll::s_bridge = nullptr;
std::wstring ProfileBridgeDll::s_driverPath;

TEST_F(ProfileBridgeDll, ListsTheDataSource)
{
    const std::vector<std::string> user =
        FakeJNIEnv::Texts(Native<ListNative>("listUserDataSources")(m_jni.Env(), nullptr));
    EXPECT_NE(user.end(), std::find(user.begin(), user.end(), UTF8(TEST_DSN))) << "user data sources";
    // The order is that of std::string, byte by byte, so upper-case letters come before lower-case
    // ones.
    EXPECT_TRUE(std::is_sorted(user.begin(), user.end()));
    // The system list is a list too, if an empty one.
    EXPECT_NE(nullptr, Native<ListNative>("listSystemDataSources")(m_jni.Env(), nullptr));
}

TEST_F(ProfileBridgeDll, DataSourceBecomesAConnectionString)
{
    // Driver holds the library's path although the data source stores the driver's name. The value
    // with a semicolon is put in braces, and the blank is gone from the key "Trailing " but kept
    // in its value.
    const std::map<std::string, std::string> expected = {{"Driver", UTF8(s_driverPath)},
                                                          {"Server", "127.0.0.1"},
                                                          {"Port", "27017"},
                                                          {"Database", "{x;Server=evil}"},
                                                          {"Trailing", "kept "}};
    const std::string text = ConnectionString(UTF8(TEST_DSN));
    EXPECT_EQ(expected, Pairs(text)) << text;
    // No semicolon may follow the last pair. An empty text is replaced by one, so that it fails
    // here too.
    EXPECT_NE(';', text.empty() ? ';' : text.back()) << text;
    // An unknown data source gives an empty text and no exception.
    EXPECT_EQ("", ConnectionString("NoSuchDataSource"));
}

TEST_F(ProfileBridgeDll, DriversResolveToTheirPaths)
{
    JNIEnv* env = m_jni.Env();
    PathNative toPath = Native<PathNative>("nativeConvertDriverNameToPath");
    TestNative test = Native<TestNative>("nativeTestLoadingDriver");
    // A driver name, in any letter case, gives its path.
    std::string upper = UTF8(TEST_DRIVER);
    // The driver's name is plain ASCII, so changing it byte by byte cannot break a UTF-8 sequence.
    std::transform(upper.begin(), upper.end(), upper.begin(), ::toupper);
    for (const std::string& name : {UTF8(TEST_DRIVER), upper})
    {
        EXPECT_EQ(UTF8(s_driverPath), FakeJNIEnv::Text(toPath(env, nullptr, m_jni.NewString(name)))) << name;
        EXPECT_EQ(JNI_TRUE, test(env, nullptr, m_jni.NewString(name))) << name;
    }
    // A readable file comes back as the very string passed in.
    jstring path = m_jni.NewString(UTF8(s_driverPath));
    // The handles are compared, not the texts: a new string with the same characters would fail.
    EXPECT_EQ(path, toPath(env, nullptr, path));
    EXPECT_EQ(JNI_TRUE, test(env, nullptr, path));
    // A driver whose library is missing, an unknown name, a folder, null.
    EXPECT_EQ(JNI_FALSE, test(env, nullptr, m_jni.NewString(UTF8(GONE_DRIVER))));
    EXPECT_EQ(nullptr, toPath(env, nullptr, m_jni.NewString("No Such Driver")));
    EXPECT_EQ(JNI_FALSE, test(env, nullptr, m_jni.NewString(UTF8(ProgramFolder()))));
    // A null argument must come back as a plain failure value from both natives, without a crash.
    EXPECT_EQ(nullptr, toPath(env, nullptr, nullptr));
    EXPECT_EQ(JNI_FALSE, test(env, nullptr, nullptr));
}

} // namespace
