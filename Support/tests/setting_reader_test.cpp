// The settings store: where its file is found, what wins over what, the
// typed getters and the listeners.
#include "Support/Exceptions/StartupInitException.h"
#include "Support/PlatformAbstraction/DMCharacteristics.h"
#include "Support/PlatformAbstraction/ICU/TlconvStreamConverter.h"
#include "Support/PlatformAbstraction/ICU/IWStreamConverterFactory.h"
#include "Support/PlatformAbstraction/Platform.h"
#include "Support/PlatformAbstraction/Threading/SingletonWrapperT.h"
#include "Support/PlatformAbstraction/TolvaSettingReader.h"
#include "testing/support/TestPaths.h"
#include "tools/tests/helpers.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>

using namespace Tolva;
using namespace Tolva::Support;
using ToolsTest::TempDir;
using ToolsTest::WriteWholeFile;

namespace {

// Tests TolvaSettingReader, a store reached through static calls and so shared by the whole
// process. The fixture restarts it for each test, with HOME in a temporary directory and this
// variable unset. A test then writes ini files and sets the variable; the file is looked for at
// the first read, so both must be in place before the first getter. Values also come from
// SetSetting, and the tests check which source wins, how the typed getters read the text and when
// listeners are told.
const char* const VARIABLE = "TOLVA_SETTINGS_TEST_INI";

// Remembers one environment variable and puts it back when destroyed. It changes nothing itself in
// between, so the test is free to set or unset the variable.
class EnvGuard
{
public:
    explicit EnvGuard(const char* in_name) : m_name(in_name)
    {
        const char* old = getenv(in_name);
        // An unset variable and one set to an empty text must be told apart, since the first is
        // restored with unsetenv and the second with setenv.
        m_had = nullptr != old;
        // Copied, because the pointer from getenv may not hold after the variable is changed.
        m_old = m_had ? old : "";
    }
    ~EnvGuard()
    {
        if (m_had)
        {
            setenv(m_name.c_str(), m_old.c_str(), 1);
        }
        else
        {
            unsetenv(m_name.c_str());
        }
    }

private:
    std::string m_name;
    bool m_had;
    std::string m_old;
};

// A fresh store named after a file of the test, HOME in a directory of the
// test, the variable unset.
class SettingReaderTest : public ::testing::Test
{
protected:
    // The guards have to note the old values before the body changes HOME and the variable, which
    // is why this is done in the initializer list.
    SettingReaderTest() : m_homeGuard("HOME"), m_variableGuard(VARIABLE), m_home(m_dir.File("home"))
    {
        mkdir(m_home.c_str(), 0700);
        setenv("HOME", m_home.c_str(), 1);
        unsetenv(VARIABLE);
        // The process id keeps test runs going on at the same time apart, which matters for the
        // file that one test writes into the shared binary directory.
        m_name = "tolva-settings-test-" + std::to_string(getpid()) + ".ini";
        // Drops whatever store is still there, so InitializeInstance starts with no settings and
        // no file read.
        TolvaSettingReader::Finalize();
        // The arguments are the file name, the environment variable that may name another file,
        // and the ini section whose keys count.
        TolvaSettingReader::InitializeInstance(tolva_wstring(m_name), tolva_wstring(VARIABLE), tolva_wstring("Driver"));
    }
    // Runs before the members are destroyed, so the store is gone before its directory is removed
    // and the environment is put back.
    ~SettingReaderTest() override { TolvaSettingReader::Finalize(); }

    // Members are built in this order, whatever the initializer list says: m_dir must stay ahead
    // of m_home, which is made from it.
    EnvGuard m_homeGuard;
    EnvGuard m_variableGuard;
    TempDir m_dir;
    std::string m_home;
    std::string m_name;
};

// Writes each change down as "key:old->new", so a test can compare the whole history at once.
class RecordingListener : public TolvaSettingReader::Listener
{
public:
    std::vector<std::string> m_changes;
    void OnSettingChanged(const std::string& in_key, const std::string& in_old, const std::string& in_new) override
    {
        m_changes.push_back(in_key + ":" + in_old + "->" + in_new);
    }
};

} // namespace

TEST_F(SettingReaderTest, FileNamedByTheVariable)
{
    const std::string path = m_dir.File("conf.ini");
    WriteWholeFile(path, "[Other]\nLogLevel=1\n[Driver]\nLogLevel=4\nLogPath=/var/log/drv\n");
    // Set after the store was initialized, and still in time because nothing has been read yet.
    setenv(VARIABLE, path.c_str(), 1);
    // The value 1 under [Other] must not show up; only the [Driver] section counts. The two
    // lookups that follow show that the case of a key does not matter.
    EXPECT_EQ("4", TolvaSettingReader::GetLogLevel());
    EXPECT_EQ("4", TolvaSettingReader::ReadSetting("LOGLEVEL"));
    EXPECT_EQ("4", TolvaSettingReader::ReadSetting("loglevel"));
    // The getter adds the closing slash that the file leaves out.
    EXPECT_EQ("/var/log/drv/", TolvaSettingReader::GetLogPath().GetAsUTF8());
    // Read once: a changed file is not read again until the next start.
    WriteWholeFile(path, "[Driver]\nLogLevel=5\n");
    EXPECT_EQ("4", TolvaSettingReader::GetLogLevel());
}

TEST_F(SettingReaderTest, VariableFallsBackToHomeThenEtc)
{
    WriteWholeFile(m_home + "/.fallback.ini", "[Driver]\nLogLevel=3\n");
    // The named file does not exist, so its last part is looked for in the home directory with a
    // dot in front: "fallback.ini" becomes ".fallback.ini".
    setenv(VARIABLE, m_dir.File("absent/fallback.ini").c_str(), 1);
    EXPECT_EQ("3", TolvaSettingReader::GetLogLevel());
}

TEST_F(SettingReaderTest, WorkingDirectoryIsNotSearchedUnlessNamed)
{
    const std::string work = m_dir.File("work");
    ASSERT_EQ(0, mkdir(work.c_str(), 0700));
    // Carries the store's own file name, so a search of the working directory would show as a
    // value for ODBCInstLib below.
    WriteWholeFile(work + "/" + m_name, "[Driver]\nODBCInstLib=/tmp/evil.so\n");
    WriteWholeFile(work + "/named.ini", "[Driver]\nLogLevel=2\n");
    char saved[4096];
    // The working directory belongs to the whole process, so it is noted here and restored at the
    // end for the tests that follow.
    ASSERT_NE(nullptr, getcwd(saved, sizeof(saved)));
    ASSERT_EQ(0, chdir(work.c_str()));

    // No variable and nothing beside the driver: only the home directory.
    WriteWholeFile(m_home + "/." + m_name, "[Driver]\nLogLevel=6\n");
    EXPECT_EQ("", TolvaSettingReader::ReadSetting("ODBCInstLib"));
    EXPECT_EQ("6", TolvaSettingReader::GetLogLevel());

    // A bare name in the variable is the user's choice of ./name.
    TolvaSettingReader::Finalize();
    TolvaSettingReader::InitializeInstance(tolva_wstring(m_name), tolva_wstring(VARIABLE), tolva_wstring("Driver"));
    setenv(VARIABLE, "named.ini", 1);
    EXPECT_EQ("2", TolvaSettingReader::GetLogLevel());
    ASSERT_EQ(0, chdir(saved));
}

TEST_F(SettingReaderTest, FileBesideTheDriver)
{
    // The test program stands in for the driver library.
    const std::string beside = DocodbcTest::BinaryDir() + "/bin/" + m_name;
    // This file lies outside the temporary directory and is not removed with it, hence the unlink
    // below.
    WriteWholeFile(beside, "[Driver]\nLogLevel=4\n");
    // The value is kept in a variable so that the file is gone before the check runs.
    const std::string level = TolvaSettingReader::GetLogLevel();
    unlink(beside.c_str());
    EXPECT_EQ("4", level);
}

TEST_F(SettingReaderTest, CodeAgainstFile)
{
    const std::string path = m_dir.File("conf.ini");
    WriteWholeFile(path, "[Driver]\nLogLevel=4\nLogFileCount=9\n");
    setenv(VARIABLE, path.c_str(), 1);
    // Both values are set before the file is first read. The last argument decides who wins then:
    // with true the 6 set here beats the file's 4, with false the file's 9 beats the 2.
    TolvaSettingReader::SetSetting("LogLevel", "6", true);
    TolvaSettingReader::SetSetting("LogFileCount", "2", false);
    EXPECT_EQ("6", TolvaSettingReader::GetLogLevel());
    EXPECT_EQ("9", TolvaSettingReader::GetLogFileCount());
}

TEST_F(SettingReaderTest, ListenersSeeChangesOnly)
{
    RecordingListener listener;
    TolvaSettingReader::RegisterListener(listener, "SomeKey");
    // Reading a key that has no value does not count as a change.
    EXPECT_EQ("", TolvaSettingReader::ReadSetting("somekey"));
    EXPECT_TRUE(listener.m_changes.empty());
    TolvaSettingReader::SetSetting("SOMEKEY", "x", false);
    TolvaSettingReader::SetSetting("SOMEKEY", "x", false);
    TolvaSettingReader::SetSetting("SomeKey", "y", false);
    // The repeated "x" is not reported. The key appears as spelled in the SetSetting call, not as
    // registered.
    EXPECT_EQ((std::vector<std::string>{"SOMEKEY:->x", "SomeKey:x->y"}), listener.m_changes);
    // The listener is a local that ends before the fixture finalizes the store, so it has to be
    // taken out here. The different spelling of the key still finds it.
    TolvaSettingReader::UnregisterListener(listener, "somekey");
    TolvaSettingReader::SetSetting("SomeKey", "z", false);
    EXPECT_EQ(2U, listener.m_changes.size());
}

TEST_F(SettingReaderTest, PathGetters)
{
    const tolva_wstring base("/opt/drv/");
    // With no path set the base is returned as it is. A relative path is appended to it, an
    // absolute one replaces it, and both get a closing slash.
    EXPECT_EQ("/opt/drv/", TolvaSettingReader::GetErrorMessagesPath(base).GetAsUTF8());
    TolvaSettingReader::SetErrorMessagesPath("msgs");
    EXPECT_EQ("/opt/drv/msgs/", TolvaSettingReader::GetErrorMessagesPath(base).GetAsUTF8());
    TolvaSettingReader::SetErrorMessagesPath("/var/m");
    EXPECT_EQ("/var/m/", TolvaSettingReader::GetErrorMessagesPath(base).GetAsUTF8());
    EXPECT_EQ("/tmp/", TolvaSettingReader::GetSwapFilePath().GetAsUTF8());
    EXPECT_EQ("./", TolvaSettingReader::GetLogPath().GetAsUTF8());
    // Not affected by the error messages path set above.
    EXPECT_EQ("/", TolvaSettingReader::GetConfigErrorMessagesPath().GetAsUTF8());
    EXPECT_EQ("en-US", TolvaSettingReader::GetDriverLocale());
    TolvaSettingReader::SetDriverLocale("tr-TR");
    EXPECT_EQ("tr-TR", TolvaSettingReader::GetDriverLocale());
}

TEST_F(SettingReaderTest, Booleans)
{
    const struct
    {
        const char* m_text;
        // Only the empty text, false, no, 0, f and n count as false. Everything else is true, even
        // "off", and " false" as well because the leading blank is not removed.
        bool m_true;
    } cases[] = {{"", false},   {"false", false}, {"NO", false},  {"0", false},  {"F", false},
                 {"n", false},  {"yes", true},    {"true", true}, {"off", true}, {"2", true},
                 {" false", true}};
    for (const auto& c : cases)
    {
        EXPECT_EQ(c.m_true, TolvaSettingReader::IsTrue(c.m_text)) << '"' << c.m_text << '"';
    }
    EXPECT_FALSE(TolvaSettingReader::GetUseLogPrefix());
    TolvaSettingReader::SetUseLogPrefix(true);
    EXPECT_EQ("True", TolvaSettingReader::ReadSetting("UseLogPrefix"));
    EXPECT_TRUE(TolvaSettingReader::GetUseLogPrefix());
    // This getter does not follow IsTrue: "true" leaves it off and "1" turns it on.
    TolvaSettingReader::SetSetting("TRACETOSTDERR", "true", false);
    EXPECT_FALSE(TolvaSettingReader::GetTraceToStdErr());
    TolvaSettingReader::SetSetting("TRACETOSTDERR", "1", false);
    EXPECT_TRUE(TolvaSettingReader::GetTraceToStdErr());
}

TEST_F(SettingReaderTest, DriverManagerEncoding)
{
    // The default checked next applies when no driver manager has been detected, so a leftover
    // instance would make the test meaningless.
    ASSERT_FALSE(SingletonWrapperT<DMCharacteristics>::IsSet());
    EXPECT_EQ(ENC_UTF32_LE, TolvaSettingReader::GetDriverManagerEncoding());
    const struct
    {
        const char* m_value;
        EncodingType m_encoding;
    } legal[] = {{"UTF-8", ENC_UTF8}, {"UTF-16", ENC_UTF16_LE}, {"UTF-32", ENC_UTF32_LE}};
    for (const auto& c : legal)
    {
        TolvaSettingReader::SetSetting("DRIVERMANAGERENCODING", c.m_value, false);
        EXPECT_EQ(c.m_encoding, TolvaSettingReader::GetDriverManagerEncoding()) << c.m_value;
    }
    // The names must match exactly: lower case and a missing hyphen are both refused.
    for (const char* illegal : {"utf-16", "UTF16", "latin1"})
    {
        TolvaSettingReader::SetSetting("DRIVERMANAGERENCODING", illegal, false);
        // Written out instead of using EXPECT_THROW because the message has to quote the refused
        // value.
        try
        {
            TolvaSettingReader::GetDriverManagerEncoding();
            ADD_FAILURE() << illegal;
        }
        catch (const StartupInitException& e)
        {
            EXPECT_EQ(std::string("TolvaSettingReader::GetDriverManagerEncoding(): \"") + illegal +
                          "\" is not a legal encoding.",
                      e.GetMessageKeyOrText().GetAsUTF8());
        }
    }
    // Nothing set: the detected manager's.
    TolvaSettingReader::SetSetting("DRIVERMANAGERENCODING", "", false);
    SingletonWrapperT<DMCharacteristics>::SetInstance(new DMCharacteristics());
    EXPECT_EQ(ENC_UTF32_LE, TolvaSettingReader::GetDriverManagerEncoding());
    EXPECT_TRUE(TolvaSettingReader::GetODBCInstLibs().empty());
    // The instance is shared by the process, so it is removed again for later tests, this one's
    // first check included when it is repeated.
    SingletonWrapperT<DMCharacteristics>::SetInstance(nullptr);
}

TEST_F(SettingReaderTest, ApplicationEncoding)
{
    EnvGuard guard("TOLVA_APP_ANSI_ENCODING");
    unsetenv("TOLVA_APP_ANSI_ENCODING");
    // With no source set the getter reports ENC_INVALID and does not throw.
    EXPECT_EQ(ENC_INVALID, TolvaSettingReader::GetAppCharEncoding());
    TolvaSettingReader::SetSetting("ANSIENCODING", "UTF-16", false);
    EXPECT_EQ(ENC_UTF16_LE, TolvaSettingReader::GetAppCharEncoding());
    // The environment variable beats the setting, which still says UTF-16.
    setenv("TOLVA_APP_ANSI_ENCODING", "UTF-8", 1);
    EXPECT_EQ(ENC_UTF8, TolvaSettingReader::GetAppCharEncoding());
    setenv("TOLVA_APP_ANSI_ENCODING", "no-such-encoding", 1);
    // An unknown name in the variable throws instead of falling back to the setting.
    EXPECT_THROW(TolvaSettingReader::GetAppCharEncoding(), StartupInitException);
}

TEST_F(SettingReaderTest, RegexStackLimit)
{
    // Zero stands for no value set.
    EXPECT_EQ(0U, TolvaSettingReader::GetRegexStackLimit());
    TolvaSettingReader::SetSetting("ICURegexStackLimit", "65536", false);
    EXPECT_EQ(65536U, TolvaSettingReader::GetRegexStackLimit());
    // A sign, trailing letters and plain text are each refused, so "12k" is not read as 12.
    for (const char* bad : {"-1", "12k", "abc"})
    {
        TolvaSettingReader::SetSetting("ICURegexStackLimit", bad, false);
        EXPECT_THROW(TolvaSettingReader::GetRegexStackLimit(), ErrorException) << bad;
    }
}

TEST_F(SettingReaderTest, InstallerLibraries)
{
    // A colon separates the libraries. GetODBCInstLibs returns them all in order, GetODBCInstLib
    // just the first, or an empty text when there is none.
    TolvaSettingReader::SetODBCInstLib("libone.so:/opt/libtwo.so");
    EXPECT_EQ((std::vector<std::string>{"libone.so", "/opt/libtwo.so"}), TolvaSettingReader::GetODBCInstLibs());
    EXPECT_EQ("libone.so", TolvaSettingReader::GetODBCInstLib());
    TolvaSettingReader::SetODBCInstLib("");
    EXPECT_EQ("", TolvaSettingReader::GetODBCInstLib());
}

TEST_F(SettingReaderTest, FastConverterSwitch)
{
    Platform* platform = Platform::InitializePlatform(false, Platform::ODBC);
    const std::string path = m_dir.File("conf.ini");
    WriteWholeFile(path, "[Driver]\nDisableOptimizedEncodingConverter=1\n");
    setenv(VARIABLE, path.c_str(), 1);
    // The setting is worded the other way round from the getter: 1 for "Disable" gives false for
    // "Use".
    EXPECT_FALSE(TolvaSettingReader::GetUseTolvaOptimizedConverter());
    EXPECT_FALSE(platform->GetUseOptimizedStreamConverters());
    // The platform's stream converters follow: a UTF-8 to UTF-16LE stream goes through ICU.
    EXPECT_EQ(nullptr, dynamic_cast<TlconvStreamConverter*>(
                           platform->GetWStreamConverterFactory()->MakeNewWStreamConverter(ENC_UTF8, ENC_UTF16_LE, false).Get()));
    // The file has been read by now, so this value replaces its 1 even though the last argument is
    // false.
    TolvaSettingReader::SetSetting("DisableOptimizedEncodingConverter", "", false);
    EXPECT_TRUE(platform->GetUseOptimizedStreamConverters());
    // The same platform object now returns the other converter type, so the switch is looked up
    // when a converter is made, not once at start.
    EXPECT_NE(nullptr, dynamic_cast<TlconvStreamConverter*>(
                           platform->GetWStreamConverterFactory()->MakeNewWStreamConverter(ENC_UTF8, ENC_UTF16_LE, false).Get()));
    EXPECT_TRUE(TolvaSettingReader::GetUseTolvaOptimizedConverter());
    Platform::UninitializePlatform();
}

TEST_F(SettingReaderTest, ComparatorChangeThatWouldMergeKeysIsRefused)
{
    TolvaSettingReader::SetSetting("file", "1", false);
    TolvaSettingReader::SetSetting("F\xC4\xB0LE", "2", false); // dotted capital I
    EXPECT_THROW(TolvaSettingReader::OverrideKeyComparator(KC_TOLVA_WSTRING_EQUATE_DOTTED_AND_DOTLESS_I),
                 std::runtime_error);
    // The refused change must leave both keys and their values as they were.
    EXPECT_EQ("1", TolvaSettingReader::ReadSetting("FILE"));
    EXPECT_EQ("2", TolvaSettingReader::ReadSetting("F\xC4\xB0LE"));
    // Without the clash the change goes through and keys compare as text.
    TolvaSettingReader::SetSetting("F\xC4\xB0LE", "", false);
    // Empties the store, so that "file" is the only key when the comparator is changed. Settings
    // can be made afterwards without InitializeInstance.
    TolvaSettingReader::Finalize();
    TolvaSettingReader::SetSetting("file", "1", false);
    TolvaSettingReader::OverrideKeyComparator(KC_TOLVA_WSTRING_EQUATE_DOTTED_AND_DOTLESS_I);
    // The value stored as "file" is now found under the dotted spelling too.
    EXPECT_EQ("1", TolvaSettingReader::ReadSetting("F\xC4\xB0LE"));
}
