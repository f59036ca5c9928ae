// Cartograph.exe under Wine in a scratch installation whose runtime is a
// fake java.exe recording what it got: the quoting of odd arguments, the
// connection string in the environment and on no command line, the exit
// status, the configured Java home, PATH and JAVA_HOME, and a missing
// Editor.config. The quoting itself is checked against the system's parser.
#include "JvmBridge/tests/windows/support/TestText.h"
#include "Launcher/CommandLine/WindowsCommandLine.h"

#include <gtest/gtest.h>
#include <shellapi.h>
#include <windows.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

using Tolva::Launcher::MakeWindowsCommandLine;
using Tolva::Launcher::QuoteWindowsArgument;

using BridgeTests::UTF8;

namespace {

// Arguments that a careless quoting splits, merges or changes.
const std::vector<std::wstring> ODD_ARGUMENTS = {
    L"",
    L"a b  \"c\" 'd'",
    L"trailing\\",
    L"two trailing\\\\",
    L"q\\\"x",
    L"\\\\\"\\\\",
    L"\"",
    L"tab\there",
    L"%PATH% & | < > ^ ; $HOME `x`",
    L"--connString",
    L"non-ASCII \u00fc \u20ac \U0001F600",
};

// The system's parser gives each quoted argument back whole.
TEST(WindowsCommandLine, SystemParserGivesEachArgumentBack)
{
    // The odd arguments start at index 1 because the system's parser reads the first word, the
    // program name, by simpler rules in which a backslash never escapes a quote. The path has a
    // space, so it needs quoting as well.
    std::vector<std::wstring> arguments = {L"C:\\Program Files\\jre\\bin\\java.exe"};
    arguments.insert(arguments.end(), ODD_ARGUMENTS.begin(), ODD_ARGUMENTS.end());
    const std::wstring line = MakeWindowsCommandLine(arguments);
    int count = 0;
    // The parser returns one block holding both the pointers and the texts, so the strings are
    // copied out before the single LocalFree.
    wchar_t** parsed = CommandLineToArgvW(line.c_str(), &count);
    ASSERT_NE(nullptr, parsed);
    std::vector<std::wstring> back(parsed, parsed + count);
    LocalFree(parsed);
    EXPECT_EQ(arguments, back) << UTF8(line);
    // Plain text stays as it is.
    EXPECT_EQ(L"-jar", QuoteWindowsArgument(L"-jar"));
    // A backslash is special to the parser only in front of a double quote, so a path without
    // spaces needs neither quotes nor doubled backslashes.
    EXPECT_EQ(L"a\\b", QuoteWindowsArgument(L"a\\b"));
}

// Builds a scratch installation for each test, with the fake runtime copied in as java.exe. A test
// writes the configuration if it needs another one, calls Run, then reads what the runtime saw
// through Record. The environment is set in the test process itself and inherited by the launcher,
// so a test that changes a variable has to put it back.
class LauncherRun : public ::testing::Test
{
protected:
    void SetUp() override
    {
        wchar_t self[MAX_PATH];
        // Both executables to copy are expected next to the test program. The length returned by
        // the call bounds the string, and the cut after the last separator keeps that separator.
        std::wstring bin(self, GetModuleFileNameW(nullptr, self, MAX_PATH));
        bin = bin.substr(0, bin.find_last_of(L"\\/") + 1);
        wchar_t temp[MAX_PATH];
        std::wstring root(temp, GetTempPathW(MAX_PATH, temp));
        // The process id keeps test programs running at the same time apart. The spaces and the
        // accented letter are deliberate: they put the launcher's own paths through quoting and
        // through the conversion to UTF-8.
        m_dir = root + L"docodbc launcher " + std::to_wstring(GetCurrentProcessId());
        m_inst = m_dir + L"\\inst dir \u00e9";
        m_jdk = m_dir + L"\\jdk home";
        // Parents come before children because CreateDirectoryW makes only the last level of a
        // path. Its result is ignored, so a folder left by an earlier run is no obstacle.
        for (const std::wstring& folder : {m_dir, m_inst, m_inst + L"\\app", m_jdk, m_jdk + L"\\bin"})
        {
            CreateDirectoryW(folder.c_str(), nullptr);
        }
        // A fatal failure here skips the test body, while TearDown still runs and removes what was
        // made.
        ASSERT_TRUE(CopyFileW((bin + L"Cartograph.exe").c_str(), (m_inst + L"\\Cartograph.exe").c_str(), FALSE));
        ASSERT_TRUE(CopyFileW((bin + L"fake_java.exe").c_str(), (m_jdk + L"\\bin\\java.exe").c_str(), FALSE));
        m_record = m_dir + L"\\record";
        SetEnvironmentVariableW(L"FAKE_JAVA_RECORD", m_record.c_str());
        // A null value removes the variable, so neither an exit status from another test nor a
        // connection string from the surrounding environment can reach the runtime.
        SetEnvironmentVariableW(L"FAKE_JAVA_EXIT", nullptr);
        SetEnvironmentVariableW(L"CARTOGRAPH_CONNECTION_STRING", nullptr);
        // The default configuration also checks the reading of it: a line with another key is
        // passed over, and the first javaHome wins over the second.
        WriteConfig("comment=1\njavaHome=" + UTF8(m_jdk) + "\njavaHome=C:\\ignored\n");
    }

    void TearDown() override
    {
        // Files go first, since RemoveDirectoryW removes only empty folders. A file that a test
        // never produced, such as the record, just fails to delete and is ignored.
        for (const std::wstring& file : {m_record, m_inst + L"\\Cartograph.exe", m_inst + L"\\app\\Editor.config",
                                         m_jdk + L"\\bin\\java.exe"})
        {
            DeleteFileW(file.c_str());
        }
        // The innermost folders come first, the reverse of the order in SetUp.
        for (const std::wstring& folder : {m_jdk + L"\\bin", m_jdk, m_inst + L"\\app", m_inst, m_dir})
        {
            RemoveDirectoryW(folder.c_str());
        }
    }

    void WriteConfig(const std::string& in_text)
    {
        // Binary mode writes the line ends exactly as given, which the CR LF case depends on;
        // truncation replaces the configuration from SetUp.
        std::ofstream file(std::filesystem::path(m_inst + L"\\app\\Editor.config"), std::ios::binary | std::ios::trunc);
        file << in_text;
    }

    // Runs the launcher with the arguments; its exit status.
    int Run(const std::vector<std::wstring>& in_arguments)
    {
        // Removing the old record first means that a record found afterwards comes from this run,
        // and that a missing one shows no runtime was started.
        DeleteFileW(m_record.c_str());
        std::vector<std::wstring> arguments = {m_inst + L"\\Cartograph.exe"};
        arguments.insert(arguments.end(), in_arguments.begin(), in_arguments.end());
        std::wstring line = MakeWindowsCommandLine(arguments);
        STARTUPINFOW startup;
        ZeroMemory(&startup, sizeof(startup));
        startup.cb = sizeof(startup);
        PROCESS_INFORMATION process;
        // CreateProcessW may write into the command line, so it gets the string's own buffer and
        // not a constant one. The null environment argument makes the launcher inherit the
        // variables set by the test.
        if (!CreateProcessW(arguments[0].c_str(), &line[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                            &process))
        {
            ADD_FAILURE() << "the launcher does not start: " << GetLastError();
            return -1;
        }
        // The wait has no time limit: a launcher that never ends holds up the test program. The
        // exit status is read only after it, when it is final.
        WaitForSingleObject(process.hProcess, INFINITE);
        DWORD status = 0;
        GetExitCodeProcess(process.hProcess, &status);
        CloseHandle(process.hThread);
        CloseHandle(process.hProcess);
        return static_cast<int>(status);
    }

    // The recorded fields; "args" holds every argument.
    std::multimap<std::string, std::string> Record()
    {
        // The record is a run of name=value fields, each ended by a NUL, the last one included. A
        // NUL cannot occur inside an argument or a variable, so tabs, quotes and line ends in the
        // values need no escaping.
        std::ifstream file(std::filesystem::path(m_record), std::ios::binary);
        const std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        std::multimap<std::string, std::string> fields;
        for (size_t start = 0, end; start < text.size(); start = end + 1)
        {
            end = text.find('\0', start);
            const std::string field = text.substr(start, end - start);
            // Only the first equals sign separates, so "arg=--a=b" becomes the name "arg" with the
            // value "--a=b".
            const size_t equals = field.find('=');
            fields.emplace(field.substr(0, equals), field.substr(equals + 1));
        }
        return fields;
    }

    // A multimap keeps entries of equal key in the order of insertion, so the arguments come back
    // in the order in which the runtime recorded them.
    static std::vector<std::string> Arguments(const std::multimap<std::string, std::string>& in_record)
    {
        std::vector<std::string> arguments;
        const auto range = in_record.equal_range("arg");
        for (auto it = range.first; it != range.second; ++it)
        {
            arguments.push_back(it->second);
        }
        return arguments;
    }

    // A field that is absent gives "<missing>", which differs from "<unset>", the text the record
    // itself holds for a variable that was not set.
    static std::string One(const std::multimap<std::string, std::string>& in_record, const std::string& in_name)
    {
        const auto found = in_record.find(in_name);
        return (in_record.end() == found) ? "<missing>" : found->second;
    }

    std::wstring m_dir;
    std::wstring m_inst;
    std::wstring m_jdk;
    std::wstring m_record;
};

TEST_F(LauncherRun, NoArgumentStartsTheConfiguredRuntime)
{
    // The launcher's own DLLs are found on PATH, which is kept behind.
    wchar_t original[32768];
    // A variable holds at most 32767 characters, so the buffer takes any PATH with its terminator.
    // The made-up first entry shows that the old value is kept whole.
    const std::wstring oldPath =
        L"C:\\old\\path;" + std::wstring(original, GetEnvironmentVariableW(L"PATH", original, 32768));
    SetEnvironmentVariableW(L"PATH", oldPath.c_str());
    EXPECT_EQ(0, Run({}));
    // Cutting up to the first semicolon takes the made-up entry off again and restores PATH for
    // the tests that follow.
    SetEnvironmentVariableW(L"PATH", oldPath.substr(oldPath.find(L';') + 1).c_str());
    const auto record = Record();
    EXPECT_EQ(UTF8(m_jdk + L"\\bin\\java.exe"), One(record, "exe"));
    EXPECT_EQ((std::vector<std::string>{"-jar", "Cartograph.jar"}), Arguments(record));
    EXPECT_EQ(UTF8(m_jdk), One(record, "JAVA_HOME"));
    // The order matters: the installation's lib folder is searched before the runtime's bin
    // folder, and both before anything inherited.
    EXPECT_EQ(UTF8(m_inst + L"\\lib;" + m_jdk + L"\\bin;" + oldPath), One(record, "PATH"));
    // The jar is named without a folder, so it is found only if the runtime starts in the app
    // folder.
    EXPECT_EQ(UTF8(m_inst + L"\\app"), One(record, "pwd"));
    EXPECT_EQ("<unset>", One(record, "CONN"));
}

// Each odd argument reaches the runtime as one argument, unchanged.
TEST_F(LauncherRun, OneOddArgumentPassesWhole)
{
    // The list includes a bare --connString. Without an equals sign it is an ordinary argument and
    // is passed on like the others.
    for (const std::wstring& odd : ODD_ARGUMENTS)
    {
        EXPECT_EQ(0, Run({odd}));
        EXPECT_EQ((std::vector<std::string>{"-jar", "Cartograph.jar", UTF8(odd)}), Arguments(Record()))
            << "argument [" << UTF8(odd) << "]";
    }
    // Two arguments: none is passed on.
    EXPECT_EQ(0, Run({L"one", L"two"}));
    EXPECT_EQ((std::vector<std::string>{"-jar", "Cartograph.jar"}), Arguments(Record()));
}

// The value after --connString= moves into a variable, and the runtime gets only a flag telling it
// to look there. The sample has a space, quotes, semicolons and further equals signs, so a cut at
// the wrong place would show.
TEST_F(LauncherRun, ConnectionStringGoesToTheEnvironmentOnly)
{
    const std::wstring secret = L"DSN=x;PWD={s3cret \"pw\"};UID=me";
    EXPECT_EQ(0, Run({L"--connString=" + secret}));
    const auto record = Record();
    EXPECT_EQ((std::vector<std::string>{"-jar", "Cartograph.jar", "--connStringFromEnvironment"}), Arguments(record));
    EXPECT_EQ(UTF8(secret), One(record, "CONN"));
    // The search uses a piece without quotes or spaces, because quoting could change the rest and
    // hide a leak from a search for the whole text.
    EXPECT_EQ(std::string::npos, One(record, "line").find("s3cret")) << One(record, "line");
}

TEST_F(LauncherRun, ExitStatusAndJavaHomeForms)
{
    SetEnvironmentVariableW(L"FAKE_JAVA_EXIT", L"3");
    // A status other than 0 and 1 shows that the runtime's own status is handed through and not
    // merely turned into success or failure.
    EXPECT_EQ(3, Run({}));
    SetEnvironmentVariableW(L"FAKE_JAVA_EXIT", nullptr);

    // A home ending in a separator: no doubled one.
    WriteConfig("javaHome=" + UTF8(m_jdk) + "\\\n");
    EXPECT_EQ(0, Run({}));
    EXPECT_EQ(UTF8(m_jdk + L"\\bin\\java.exe"), One(Record(), "exe"));
    // JAVA_HOME keeps the separator as it was configured; only the path of java.exe is joined
    // without a second one.
    EXPECT_EQ(UTF8(m_jdk) + "\\", One(Record(), "JAVA_HOME"));

    // Lines ended by CR LF, as Windows editors write them.
    WriteConfig("comment=1\r\njavaHome=" + UTF8(m_jdk) + "\r\n");
    EXPECT_EQ(0, Run({}));
    // A carriage return left on the line would show up here as the last character of JAVA_HOME.
    EXPECT_EQ(UTF8(m_jdk), One(Record(), "JAVA_HOME"));

    // A runtime that is not there: a non-zero status.
    WriteConfig("javaHome=" + UTF8(m_dir) + "\\none\n");
    EXPECT_EQ(1, Run({}));
    // Run deleted the record beforehand, so its absence proves that the status came from the
    // launcher and not from the runtime.
    EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesW(m_record.c_str()));

    // No Editor.config: status 1 and no runtime started.
    DeleteFileW((m_inst + L"\\app\\Editor.config").c_str());
    EXPECT_EQ(1, Run({}));
    EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesW(m_record.c_str()));
}

} // namespace
