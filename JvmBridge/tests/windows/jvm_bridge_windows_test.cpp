// JvmBridge.dll under Wine, driven through a JNI environment of the test's
// own: the driver's loading and its failures with the system's texts, the
// driver's folder searched first for its dependencies, and one session of
// the built driver against the java server (DOCODBC_TEST_URI_JAVA).
#include "support/FakeJNIEnv.h"
#include "support/TestText.h"
#include "testing/support/TestServers.h"

#include <bson/bson.h>
#include <mongoc/mongoc.h>

#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

using BridgeTests::FakeJNIEnv;
using BridgeTests::UTF8;

namespace {

// Calls the natives exported by JvmBridge.dll as a JVM would, but with a FakeJNIEnv, finding each
// one by its JNI name. The DLL is loaded once for the suite, so the driver and the last error it
// holds carry over from test to test: TearDown clears the error, and a test that loads a driver
// unloads it itself. The first two tests need no server. The last one fills a database directly
// through the MongoDB C driver and reads it back through the bridge.
const char* const BRIDGE_DATABASE = "docodbc_winbridge";

// Each type names the result and then the arguments after the environment and the class. It must
// match the native exactly, because GetProcAddress gives a bare address and nothing checks the
// cast.
typedef jlong(JNICALL* LongOfString)(JNIEnv*, jclass, jstring);
typedef jlong(JNICALL* LongOfNothing)(JNIEnv*, jclass);
typedef void(JNICALL* VoidOfLong)(JNIEnv*, jclass, jlong);
typedef void(JNICALL* VoidOfNothing)(JNIEnv*, jclass);
typedef jstring(JNICALL* StringOfNothing)(JNIEnv*, jclass);
typedef jstring(JNICALL* StringOfLong)(JNIEnv*, jclass, jlong);
typedef void(JNICALL* VoidOfLongString)(JNIEnv*, jclass, jlong, jstring);
typedef jlong(JNICALL* LongOfLongString)(JNIEnv*, jclass, jlong, jstring);
typedef jboolean(JNICALL* BoolOfLong)(JNIEnv*, jclass, jlong);
typedef jlongArray(JNICALL* LongsOfLong)(JNIEnv*, jclass, jlong);
typedef jobjectArray(JNICALL* StringsOfLong)(JNIEnv*, jclass, jlong);
typedef jlong(JNICALL* SampleTables)(JNIEnv*, jclass, jlong, jobjectArray, jobjectArray, jobjectArray, jint, jint,
                                     jint);

// The folder of this program, with a trailing backslash.
std::wstring ProgramFolder()
{
    wchar_t path[MAX_PATH];
    const DWORD length = GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::wstring folder(path, length);
    // The + 1 keeps the separator: "C:\t\a.exe" gives "C:\t\". Without a separator, npos + 1 wraps
    // to 0 and the folder is empty.
    return folder.substr(0, folder.find_last_of(L"\\/") + 1);
}

// The system's text of a Win32 error, without its line ends.
std::string SystemText(DWORD in_error)
{
    wchar_t* message = nullptr;
    // With ALLOCATE_BUFFER the system allocates the text and stores its address in message, hence
    // the cast and the size 0; LocalFree must release it. IGNORE_INSERTS leaves placeholders such
    // as %1 alone, as no arguments are passed for them.
    FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS | FORMAT_MESSAGE_ALLOCATE_BUFFER,
                   nullptr, in_error, LANG_USER_DEFAULT, reinterpret_cast<wchar_t*>(&message), 0, nullptr);
    // message is still null if the system has no text for the code, and the result is then empty.
    std::string text = (nullptr == message) ? std::string() : UTF8(message);
    LocalFree(message);
    // System messages usually end in a line break. The tests compare for equality, so the bridge's
    // own text has to come without one too.
    text.erase(std::remove(text.begin(), text.end(), '\r'), text.end());
    text.erase(std::remove(text.begin(), text.end(), '\n'), text.end());
    return text;
}

std::string EnvironmentPath()
{
    // Windows limits a variable to 32767 characters, so with the terminator this buffer holds any
    // PATH. The length returned does not count the terminator.
    std::vector<wchar_t> buffer(32768, L'\0');
    const DWORD length = GetEnvironmentVariableW(L"PATH", buffer.data(), static_cast<DWORD>(buffer.size()));
    return UTF8(std::wstring(buffer.data(), length));
}

class JvmBridgeDll : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        // The full path makes sure that the DLL beside the test program is loaded and not another
        // of that name. A failed load leaves null here, which SetUp reports for each test.
        s_bridge = LoadLibraryW((ProgramFolder() + L"JvmBridge.dll").c_str());
    }

    void SetUp() override
    {
        ASSERT_NE(nullptr, s_bridge) << "JvmBridge.dll does not load: " << SystemText(GetLastError());
    }

    void TearDown() override
    {
        // Characters obtained from a Java string must be given back to the JVM, or they leak; a
        // count other than 0 means that some native missed a release.
        EXPECT_EQ(0, m_jni.HeldStrings()) << "a native kept a string's characters";
        Clear();
    }

    template <typename T>
    T Native(const char* in_class, const char* in_name)
    {
        // JNI joins package, class and method with underscores: "plugin_NativeSEConnection" and
        // "connect" end in "_plugin_NativeSEConnection_connect".
        const std::string symbol = std::string("Java_com_tolva_nativeliveconnection_") + in_class + "_" + in_name;
        // The step through void* avoids the warning some compilers give for a direct cast between
        // unrelated function types.
        T native = reinterpret_cast<T>(reinterpret_cast<void*>(GetProcAddress(s_bridge, symbol.c_str())));
        EXPECT_NE(nullptr, native) << symbol << " is not exported";
        return native;
    }

    template <typename T>
    T Connection(const char* in_name)
    {
        return Native<T>("plugin_NativeSEConnection", in_name);
    }

    // Gives the address of the driver's table as a number, or 0 if loading failed; the tests only
    // compare it with 0.
    jlong Initialize(const std::string& in_path)
    {
        return Connection<LongOfString>("initializeLibrary")(m_jni.Env(), nullptr, m_jni.NewString(in_path));
    }

    void Uninitialize() { Connection<VoidOfLong>("uninitializeLibrary")(m_jni.Env(), nullptr, 0); }

    // A null string from the native shows as "<null>", which the tests read as no failure.
    std::string LastError()
    {
        return FakeJNIEnv::Text(Connection<StringOfNothing>("getLastErrorString")(m_jni.Env(), nullptr));
    }

    void Clear() { Connection<VoidOfNothing>("clearLastErrorString")(m_jni.Env(), nullptr); }

    FakeJNIEnv m_jni;
    static HMODULE s_bridge;
};

HMODULE JvmBridgeDll::s_bridge = nullptr;

// Loading failures: the system loader's text, or the bridge's own when the
// library has no table; nothing stays loaded.
TEST_F(JvmBridgeDll, LoadingFailuresCarryTheirTexts)
{
    // Holds only because the last error starts out empty and TearDown clears it after each test.
    EXPECT_EQ("<null>", LastError()) << "no failure yet";
    const std::string missing = UTF8(ProgramFolder()) + "no such folder\\DocODBC_missing.dll";
    EXPECT_EQ(0, Initialize(missing));
    EXPECT_EQ(SystemText(ERROR_MOD_NOT_FOUND), LastError()) << "the system's text for a missing module";

    // A library without LCPopulateAPI, by bare name: found on the standard
    // search path, then closed again.
    const bool loadedBefore = (nullptr != GetModuleHandleW(L"version.dll"));
    EXPECT_EQ(0, Initialize("version.dll"));
    EXPECT_EQ("Unable to open LCPopulateAPI function.", LastError());
    // Compares with the state before the call, because something else in the process may already
    // have loaded version.dll.
    EXPECT_EQ(loadedBefore, nullptr != GetModuleHandleW(L"version.dll")) << "the library stayed loaded";

    // Clearing first proves that the text checked at the end comes from the failed creation of a
    // connection and not from the load above.
    Clear();
    EXPECT_EQ("<null>", LastError());
    // A native that needs the table before one is loaded fails cleanly.
    EXPECT_EQ(0, Connection<LongOfNothing>("nativeSEConnection")(m_jni.Env(), nullptr));
    EXPECT_NE("<null>", LastError());
}

// The driver's dependencies are found in its own folder, which is on no
// search path, and PATH is the same after the load.
TEST_F(JvmBridgeDll, DriverFolderIsSearchedFirst)
{
    const std::wstring folder = ProgramFolder() + L"..\\probe\\";
    const std::wstring driver = folder + L"probe_driver.dll";
    // Without this check a missing file would make the plain load fail too, and the case would
    // pass for the wrong reason.
    ASSERT_NE(INVALID_FILE_ATTRIBUTES, GetFileAttributesW(driver.c_str()));
    // The plain load misses the dependency: the case shows the difference.
    HMODULE plain = LoadLibraryW(driver.c_str());
    // Should the plain load succeed, its reference is dropped at once. Otherwise the driver would
    // stay in memory and spoil the check after Uninitialize.
    if (nullptr != plain)
    {
        FreeLibrary(plain);
    }
    EXPECT_EQ(nullptr, plain) << "the dependency is on the search path: the case shows nothing";

    const std::string pathBefore = EnvironmentPath();
    // Both separators; the later one ends the folder.
    const std::string mixed = UTF8(ProgramFolder()) + "../probe\\probe_driver.dll";
    // The path ends in "../probe\probe_driver.dll". Cutting at the last forward slash would give
    // the folder "..", where the dependency is not to be found.
    const jlong api = Initialize(mixed);
    EXPECT_NE(0, api) << LastError();
    EXPECT_NE(nullptr, GetModuleHandleW(L"probe_dependency.dll"));
    EXPECT_EQ(pathBefore, EnvironmentPath());
    Uninitialize();
    // The module is gone only if the bridge dropped every reference it took to the driver.
    EXPECT_EQ(nullptr, GetModuleHandleW(L"probe_driver.dll")) << "the driver stays loaded after uninitializing";
    EXPECT_EQ("<null>", LastError());
}

// host:port of the first host of a mongodb:// URI.
bool HostAndPort(const std::string& in_uri, std::string& out_host, std::string& out_port)
{
    const std::string scheme = "mongodb://";
    if (0 != in_uri.compare(0, scheme.size(), scheme))
    {
        return false;
    }
    std::string rest = in_uri.substr(scheme.size());
    rest = rest.substr(0, rest.find_first_of("/,?"));
    // The last colon is the one that counts, so "[::1]:27017" gives the host "[::1]". A URI
    // without a port is refused, as no default is filled in.
    const size_t colon = rest.rfind(':');
    if (std::string::npos == colon)
    {
        return false;
    }
    out_host = rest.substr(0, colon);
    out_port = rest.substr(colon + 1);
    return true;
}

// Three documents in a fresh collection "items".
void FillCollection(const char* in_uri)
{
    mongoc_init();
    bson_error_t error;
    mongoc_client_t* client = mongoc_client_new(in_uri);
    ASSERT_NE(nullptr, client);
    mongoc_database_t* database = mongoc_client_get_database(client, BRIDGE_DATABASE);
    // Removes what an earlier run left, whose _id values 1 to 3 would collide with the new
    // documents.
    mongoc_database_drop(database, &error);
    mongoc_collection_t* collection = mongoc_client_get_collection(client, BRIDGE_DATABASE, "items");
    bool ok = true;
    const char* names[] = {"alpha", "beta", "gamma"};
    for (int i = 0; i < 3; ++i)
    {
        bson_t* document =
            BCON_NEW("_id", BCON_INT32(i + 1), "name", BCON_UTF8(names[i]), "qty", BCON_INT32(10 * (i + 1)));
        // After a failure ok stays false and the && skips the later inserts, so error still holds
        // the message of the first one.
        ok = ok && mongoc_collection_insert_one(collection, document, nullptr, nullptr, &error);
        bson_destroy(document);
    }
    mongoc_collection_destroy(collection);
    mongoc_database_destroy(database);
    mongoc_client_destroy(client);
    // Stands after the clean-up because ASSERT_TRUE returns from the function on failure and would
    // leave the handles open.
    ASSERT_TRUE(ok) << error.message;
}

// The built driver, loaded by path: connect, list the tables, read a query.
TEST_F(JvmBridgeDll, DriverSessionAgainstTheServer)
{
    const char* uri = getenv("DOCODBC_TEST_URI_JAVA");
    std::string host;
    std::string port;
    // The null test must come first, since HostAndPort builds a std::string from the pointer.
    DOCODBC_REQUIRE_SERVER((nullptr != uri) && HostAndPort(uri, host, port), "no test server (DOCODBC_TEST_URI_JAVA)");
    // An ASSERT inside a helper leaves only the helper; this wrapper ends the test as well.
    ASSERT_NO_FATAL_FAILURE(FillCollection(uri));
    ASSERT_NE(0, Initialize(UTF8(ProgramFolder()) + "DocODBC_tv64.dll")) << LastError();

    JNIEnv* env = m_jni.Env();
    const jlong connection = Connection<LongOfNothing>("nativeSEConnection")(env, nullptr);
    ASSERT_NE(0, connection) << LastError();
    Connection<VoidOfLongString>("connect")(env, nullptr, connection,
        m_jni.NewString("DRIVER={DocODBC};Server=" + host + ";Port=" + port + ";Database=" + BRIDGE_DATABASE));
    // connect returns nothing, so the last error is the only sign of a failure.
    EXPECT_EQ("<null>", LastError()) << "connect";
    EXPECT_EQ(JNI_TRUE, Connection<BoolOfLong>("isCurrentlyConnected")(env, nullptr, connection));

    jlongArray nodes = Connection<LongsOfLong>("getTableInfo")(env, nullptr, connection);
    ASSERT_NE(nullptr, nodes) << LastError();
    std::vector<std::string> tables;
    // Each number is the address of a table node, whose fields are read one at a time through the
    // converter's natives. They belong to the driver, so they are read while it is still loaded.
    for (jlong node : FakeJNIEnv::Longs(nodes))
    {
        const std::string catalog = FakeJNIEnv::Text(
            Native<StringOfLong>("util_NativeObjectConverter", "getCatalogName")(env, nullptr, node));
        // The server may hold other databases as well, so only the tables of the test's own are
        // kept.
        if (BRIDGE_DATABASE == catalog)
        {
            tables.push_back(FakeJNIEnv::Text(
                Native<StringOfLong>("util_NativeObjectConverter", "getTableName")(env, nullptr, node)));
        }
    }
    EXPECT_EQ(std::vector<std::string>{"items"}, tables);

    // Sampling makes the schema map that queries read; a null schema stays null.
    const jlong sample = Connection<SampleTables>(
        "sample__J_3Ljava_lang_String_2_3Ljava_lang_String_2_3Ljava_lang_String_2III")(
        env, nullptr, connection, m_jni.NewStringArray({BRIDGE_DATABASE}), m_jni.NewStringArray({nullptr}),
        m_jni.NewStringArray({"items"}), 0, 1, 100);
    ASSERT_NE(0, sample) << LastError();
    const std::string map =
        FakeJNIEnv::Text(Native<StringOfLong>("util_NativeObjectConverter", "getSchemaMap")(env, nullptr, sample));
    EXPECT_NE(std::string::npos, map.find("Table-items\"")) << map;
    // The map is already copied into a std::string, so the sample can go; its handle must not be
    // used after this.
    Native<VoidOfLong>("util_NativeObjectConverter", "releaseSampleResult")(env, nullptr, sample);

    const jlong result = Connection<LongOfLongString>("query")(
        env, nullptr, connection, m_jni.NewString("SELECT name, qty FROM items WHERE qty > 10 ORDER BY qty DESC"));
    ASSERT_NE(0, result) << LastError();
    std::vector<std::vector<std::string>> rows;
    // The limit is tested before the fetch and stops the loop at 10 rows should null never come.
    // Here two rows arrive and the third fetch gives null.
    for (jobjectArray row; (rows.size() < 10) &&
                           (nullptr != (row = Native<StringsOfLong>("plugin_NativeSEQueryResult", "fetchRow")(
                                            env, nullptr, result)));)
    {
        rows.push_back(FakeJNIEnv::Texts(row));
    }
    // qty > 10 leaves out alpha with its 10, and the descending order puts gamma's 30 before
    // beta's 20. Numbers arrive as text like any other cell.
    const std::vector<std::vector<std::string>> expected = {{"gamma", "30"}, {"beta", "20"}};
    EXPECT_EQ(expected, rows);
    // close still needs the handle that release gives up, so it must come first.
    Native<VoidOfLong>("plugin_NativeSEQueryResult", "close")(env, nullptr, result);
    Native<VoidOfLong>("plugin_NativeSEQueryResult", "release")(env, nullptr, result);

    // A driver failure's text is the last error.
    EXPECT_EQ(0, Connection<LongOfLongString>("query")(env, nullptr, connection, m_jni.NewString("SELECT * FROM nowhere")));
    // Only the presence of a text is checked, as its wording is the driver's own.
    EXPECT_NE("<null>", LastError());
    // The connection is closed and released while the driver is loaded, because its functions do
    // the work; unloading comes last.
    Connection<VoidOfLong>("disconnect")(env, nullptr, connection);
    Connection<VoidOfLong>("release")(env, nullptr, connection);
    Uninitialize();
}

} // namespace
