// The data-source definition file: what an export writes, what an import
// reads back, and the lines that would not survive the trip.
#include "setup_test_support.h"

#include "DataStore/Setup/DSDataSourceDefinitionFile.h"
#include "Support/Variant.h"

#include <windows.h>

#include <fstream>
#include <iterator>

using namespace SetupTest;
using Tolva::DriverSupport::DSDataSourceDefinitionFile;
using Tolva::DriverSupport::DSSettingsMap;
using Tolva::Support::tolva_wstring;
using Tolva::Support::Variant;

namespace {

// Gives each test a path in the temp folder at which no file exists yet. The tests that expect a
// missing file rely on that, and TearDown removes whatever a test left there.
class DefinitionFile : public ::testing::Test
{
protected:
    void SetUp() override
    {
        wchar_t temp[MAX_PATH] = {};
        GetTempPathW(MAX_PATH, temp);
        // GetTempPathW returns a path that ends in a backslash, so the name is appended directly.
        // The process id keeps test programs running at the same time from sharing a file.
        m_path = std::wstring(temp) + L"docodbc_definition_" + std::to_wstring(GetCurrentProcessId()) + L".sdc";
        DeleteFileW(m_path.c_str());
    }
    void TearDown() override { DeleteFileW(m_path.c_str()); }

    tolva_wstring Path() const { return tolva_wstring(m_path.c_str()); }

    // Binary mode keeps "\r\n" as two characters, which the line-ending checks need. A missing
    // file reads as an empty string.
    std::string Bytes() const
    {
        std::ifstream file(m_path.c_str(), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    }

    void WriteBytes(const std::string& in_bytes) const
    {
        std::ofstream file(m_path.c_str(), std::ios::binary);
        file << in_bytes;
    }

    std::wstring m_path;
};

DSSettingsMap MapOf(const Settings& in_settings)
{
    DSSettingsMap map;
    for (const auto& setting : in_settings)
    {
        map[tolva_wstring(setting.first)] = Variant(setting.second);
    }
    return map;
}

// The pairs come out in the order of the map, not of the file, so the expected lists in the tests
// are written in key order.
Settings PairsOf(const DSSettingsMap& in_map)
{
    Settings pairs;
    for (const auto& entry : in_map)
    {
        pairs.emplace_back(entry.first.GetAsUTF8(), entry.second.GetWStringValue().GetAsUTF8());
    }
    return pairs;
}

} // namespace

// The settings go in as Server, Filter, Empty and come out sorted by key. Reading splits a line at
// its first '=', so "Filter=a=b=c" gives back the value "a=b=c", and an empty value is kept as a
// setting.
TEST_F(DefinitionFile, LinesAreKeyEqualsValueEndedByCrLf)
{
    DSDataSourceDefinitionFile::Write(Path(), MapOf({{"Server", "db"}, {"Filter", "a=b=c"}, {"Empty", ""}}));
    EXPECT_EQ("Empty=\r\nFilter=a=b=c\r\nServer=db\r\n", Bytes());
    EXPECT_EQ((Settings{{"Empty", ""}, {"Filter", "a=b=c"}, {"Server", "db"}}),
              PairsOf(DSDataSourceDefinitionFile::Read(Path())));
}

TEST_F(DefinitionFile, OddLinesAreSkippedAndTheFirstOfAKeyWins)
{
    // The line without '=' and the blank one are dropped. "server=second" counts as the key
    // "Server" again and loses to "first". A bare "\n" ends a line as well, "=nameless" is kept
    // under an empty key, and the last line needs no line end.
    WriteBytes("no equals sign\r\nServer=first\r\n\r\nserver=second\nPort=27017\n=nameless\r\nLast=x");
    EXPECT_EQ((Settings{{"", "nameless"}, {"Last", "x"}, {"Port", "27017"}, {"Server", "first"}}),
              PairsOf(DSDataSourceDefinitionFile::Read(Path())));
}

TEST_F(DefinitionFile, SettingsThatWouldNotReadBackAreRefusedBeforeWriting)
{
    // A line break in a value would end its line early, and the rest would be read as a line of
    // its own. The key "a=b" would come back as key "a" with the value "b=c".
    const Settings refused[] = {{{"Description", "two\r\nlines"}},
                                {{"Description", "PWD=injected\nlater"}},
                                {{"a=b", "c"}}};
    for (const Settings& settings : refused)
    {
        EXPECT_EQ("DSDefinitionSettingNotExportable",
                  ErrorKeyOf([&]() { DSDataSourceDefinitionFile::Write(Path(), MapOf(settings)); }))
            << settings[0].first;
        // SetUp left no file at this path, so one found here would mean that Write had opened it
        // before checking the settings.
        EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesW(m_path.c_str())) << "a refused export made a file";
    }
}

TEST_F(DefinitionFile, AnExportLeavesOutTheNameDriverLoggingAndClearPasswords)
{
    auto configuration = MakeConfiguration({{"DSN", "exported"}, {"Server", "db.example"}, {"PWD", "clear"},
                                            {"sslPEMKeyPwd", "key clear"}, {"LogNamespace", "x"},
                                            {"Description", "a=b"}});
    configuration->SetPassword(tolva_wstring("s3cret"), tolva_wstring("0"));
    DSDataSourceDefinitionFile::Export(*configuration, Path());
    const std::string bytes = Bytes();
    // "\nPWD=" carries the line break because a plain "PWD=" would also match inside
    // "ENCRYPTED_PWD=", which has to be there. "clear" covers the values of both PWD and
    // sslPEMKeyPwd.
    for (const char* absent : {"DSN=", "Driver=", "LogLevel=", "LogPath=", "LogFileCount=", "LogFileSize=",
                               "LogNamespace=", "\nPWD=", "sslPEMKeyPwd=", "clear", "s3cret"})
    {
        EXPECT_EQ(std::string::npos, bytes.find(absent)) << absent;
    }
    EXPECT_NE(std::string::npos, bytes.find("Server=db.example\r\n"));
    EXPECT_NE(std::string::npos, bytes.find("Description=a=b\r\n"));
    EXPECT_NE(std::string::npos, bytes.find("ENCRYPTED_PWD="));

    // Imported into another configuration on this machine, the settings
    // and the protected password come back.
    auto imported = MakeConfiguration({{"Server", "other"}});
    DSDataSourceDefinitionFile::Import(*imported, Path());
    EXPECT_EQ("db.example", Stored(*imported, "Server"));
    EXPECT_EQ("a=b", Stored(*imported, "Description"));
    EXPECT_EQ("s3cret", imported->GetPassword().GetAsUTF8());
    // The export left the name out, so the import has none to set and the target stays unnamed.
    EXPECT_EQ("", imported->GetDSN().GetAsUTF8());
}

TEST_F(DefinitionFile, AFailedImportChangesNothing)
{
    auto configuration = MakeConfiguration({{"Server", "kept"}});
    // No file exists at the path, so the import has to throw before it touches the configuration.
    EXPECT_NE("", ErrorKeyOf([&]() { DSDataSourceDefinitionFile::Import(*configuration, Path()); }));
    EXPECT_EQ("kept", Stored(*configuration, "Server"));
}

TEST(DefinitionFileDefaultTest, TheDefaultFitsAFileNameOrIsEmpty)
{
    EXPECT_EQ("C:\\Docs\\backup.sdc",
              DSDataSourceDefinitionFile::GetDefaultPath(tolva_wstring("C:\\Docs")).GetAsUTF8());
    // An empty folder gives an empty path, not a bare "\backup.sdc".
    EXPECT_EQ("", DSDataSourceDefinitionFile::GetDefaultPath(tolva_wstring("")).GetAsUTF8());
    // 248 + 11 characters and the terminator fill 260 exactly; one more does not fit.
    const std::string fits(248, 'd');
    EXPECT_EQ(fits + "\\backup.sdc", DSDataSourceDefinitionFile::GetDefaultPath(tolva_wstring(fits)).GetAsUTF8());
    // With 249 characters the path would need 261 places, and the result is empty, not a shortened
    // path.
    EXPECT_EQ("", DSDataSourceDefinitionFile::GetDefaultPath(tolva_wstring(fits + "d")).GetAsUTF8());
}
