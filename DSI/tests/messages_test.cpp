// Tests of messages: Messages, MessagePaths, MessageReader, ParameterMarkers.
#include "test_data_store.h"

#include "DSI/DSIDriverSingleton.h"
#include "DSI/DSIMessageSource.h"
#include "DSI/DSIXmlMessageReader.h"
#include "DSI/SharedSingletonManager.h"
#include "Support/PlatformAbstraction/TolvaSettingReader.h"
#include "Support/tests/helpers.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

using namespace DSITest;

namespace {

// The strings go into the XML as they are, with no escaping, so a caller can pass markup on
// purpose. The DefaultComponent is the name shown in the message prefix when an error carries no
// Component attribute of its own.
std::string Package(int in_id, const std::string& in_component, const std::string& in_errors)
{
    return "<Package ID=\"" + std::to_string(in_id) + "\" DefaultComponent=\"" + in_component + "\">" + in_errors +
           "</Package>";
}

// in_extra lands inside the start tag straight after the closing quote of NativeErrorCode, so it
// has to begin with a space, as in " Component=\"Special\"". in_text is not escaped either; the
// nested-element case further down depends on that.
std::string Error(const std::string& in_key, int in_code, const std::string& in_text,
                  const std::string& in_extra = "")
{
    return "<Error Key=\"" + in_key + "\" NativeErrorCode=\"" + std::to_string(in_code) + "\"" + in_extra + ">" +
           in_text + "</Error>";
}

std::string Document(const std::string& in_packages)
{
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<Messages>" + in_packages + "</Messages>\n";
}

// Gives each test its own message folder and its own message source, so nothing cached by one test
// can answer a lookup in another.
class Messages : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The path is set through a static function, so it belongs to the process and not to
        // m_source; that is why TearDown has to finish with Finalize.
        TolvaSettingReader::SetErrorMessagesPath(m_directory.Path());
        m_source = SharedPtr<DSIMessageSource>(new DSIMessageSource(true));
    }

    void TearDown() override
    {
        // The source is released while the settings and the folder it reads from are still there.
        // m_directory is removed later, when the fixture object itself is destroyed.
        m_source.Reset();
        TolvaSettingReader::Finalize();
    }

    void WriteFile(const std::string& in_name, const std::string& in_text)
    {
        ToolsTest::WriteWholeFile(m_directory.File(in_name), in_text);
    }

    // Goes through the LoadMessage overload that fills in parameters, and returns the whole text
    // with its prefixes. A failed lookup comes back the same way, as fallback text with code -1,
    // so tests compare the returned string instead of catching an exception.
    std::string Load(const std::string& in_key, tolva_int32 in_component, const std::vector<std::string>& in_params = {},
                     tolva_int32* out_code = nullptr, const char* in_locale = "en-US")
    {
        std::vector<tolva_wstring> params;
        for (const std::string& param : in_params)
        {
            params.emplace_back(param);
        }
        tolva_wstring text;
        tolva_int32 code = 0;
        m_source->LoadMessage(in_locale, tolva_wstring(in_key), in_component, params, text, code);
        if (nullptr != out_code)
        {
            *out_code = code;
        }
        return text.GetAsUTF8();
    }

    ToolsTest::TempDir m_directory;
    SharedPtr<DSIMessageSource> m_source;
};

TEST_F(Messages, AMessageComesBackWithItsPrefixesAndParameters)
{
    // Component 1 is found in ODBCMessages without a RegisterMessages call; the tests that use
    // other file names have to register them first.
    WriteFile("ODBCMessages_en-US.xml", Document(Package(1, "ODBC", Error("Pair", 42, "%1% and %2%"))));
    tolva_int32 code = 0;
    EXPECT_EQ("[Tolva][ODBC] (42) A and B", Load("Pair", 1, {"A", "B"}, &code));
    EXPECT_EQ(42, code);
    EXPECT_EQ(42, m_source->GetNativeErrorCode(tolva_wstring("Pair"), 1));
    tolva_wstring raw;
    // This overload takes no parameters and returns no code. It adds the same prefixes but leaves
    // the markers in place for a later substitution.
    m_source->LoadMessage("en-US", tolva_wstring("Pair"), 1, raw);
    EXPECT_EQ("[Tolva][ODBC] (42) %1% and %2%", raw.GetAsUTF8());
    // The message has already been read under the old vendor name, so the new name must show up
    // even for a text that was loaded before the change. Turning the vendor prefix off below drops
    // the whole bracket and keeps the component and the code.
    m_source->SetVendorName(tolva_wstring("Acme"));
    EXPECT_EQ("[Acme][ODBC] (42) A and B", Load("Pair", 1, {"A", "B"}));
    m_source->SetVendorStringPrefixed(false);
    EXPECT_EQ("[ODBC] (42) A and B", Load("Pair", 1, {"A", "B"}));
}

TEST_F(Messages, AnUnknownComponentGivesTheFallbackText)
{
    // No file is written here and component 9 is not registered, so the lookup fails on the
    // component id before any file matters. The code starts at 0 in Load, so -1 shows that the
    // failure really set it.
    tolva_int32 code = 0;
    EXPECT_EQ("[Tolva][DSI] An error occurred while attempting to retrieve the error message for key 'Pair' and "
              "component ID 9: Invalid source component ID: 9",
              Load("Pair", 9, {}, &code));
    EXPECT_EQ(-1, code);
    // The parameters are listed, quoted, and never substituted.
    EXPECT_EQ("[Tolva][DSI] An error occurred while attempting to retrieve the error message for key 'Pair' with "
              "message parameters ['%1%', 'it''s'] and component ID 9: Invalid source component ID: 9",
              Load("Pair", 9, {"%1%", "it's"}, &code));
    EXPECT_EQ(-1, m_source->GetNativeErrorCode(tolva_wstring("Pair"), 9));
}

TEST_F(Messages, MissingFilesAndMissingKeysSayWhich)
{
    // Both candidate paths are named in the order they are tried: the locale folder first, then
    // the file with the locale suffix.
    const std::string directory = m_directory.Path() + "/";
    EXPECT_EQ("[Tolva][DSI] An error occurred while attempting to retrieve the error message for key 'Pair' and "
              "component ID 1: Could not open error message files - Check that \"" +
                  directory + "en-US/ODBCMessages.xml\" or \"" + directory +
                  "ODBCMessages_en-US.xml\" exists and are accessible.",
              Load("Pair", 1));

    WriteFile("DSMessages_en-US.xml", Document(Package(110, "DriverSupport", Error("Known", 7, "known"))));
    m_source->RegisterMessages("DSMessages", 110);
    EXPECT_EQ("[Tolva][DriverSupport] (7) known", Load("Known", 110));
    // Once a file could be opened, the failure names just that file and no longer lists both
    // candidates.
    const std::string notFound = "Message not found in file \"" + directory + "DSMessages_en-US.xml\"";
    // Read to its end once, the file still names the key as missing.
    for (int i = 0; i < 2; ++i)
    {
        EXPECT_EQ("[Tolva][DSI] An error occurred while attempting to retrieve the error message for key 'Nope' and "
                  "component ID 110: " +
                      notFound,
                  Load("Nope", 110));
    }
    // The failed lookups in between must not discard what was already read from the same file.
    EXPECT_EQ("[Tolva][DriverSupport] (7) known", Load("Known", 110));
}

TEST_F(Messages, ThePerLocaleFolderComesBeforeTheSuffixedFile)
{
    // The subfolder has to exist before WriteFile can put a file in it. The two files hold the
    // same key with codes 1 and 2, so the result tells which one was read.
    mkdir(m_directory.File("en-US").c_str(), 0755);
    WriteFile("en-US/ODBCMessages.xml", Document(Package(1, "ODBC", Error("Which", 1, "folder"))));
    WriteFile("ODBCMessages_en-US.xml", Document(Package(1, "ODBC", Error("Which", 2, "suffix"))));
    EXPECT_EQ("[Tolva][ODBC] (1) folder", Load("Which", 1));
}

// Only en-US texts ship: another locale, the empty one too, reads them where
// its own file is missing or lacks the key, and its own text where it has one.
TEST_F(Messages, ALocaleWithoutItsTextsReadsTheDefaultOnes)
{
    WriteFile("ODBCMessages_en-US.xml", Document(Package(1, "ODBC", Error("Pair", 42, "%1% and %2%"))));
    WriteFile("DSMessages_en-US.xml",
              Document(Package(110, "DriverSupport", Error("Known", 7, "known %1%") + Error("Only", 8, "only %1%"))));
    // This file holds Known but not Only. A de-DE lookup of Only therefore opens its own file,
    // misses the key there, and goes on to the en-US file for "only A" with code 8.
    WriteFile("DSMessages_de-DE.xml", Document(Package(110, "DriverSupport", Error("Known", 7, "bekannt %1%"))));
    m_source->RegisterMessages("DSMessages", 110);
    const struct
    {
        const char* m_locale;
        const char* m_key;
        tolva_int32 m_component;
        std::vector<std::string> m_params;
        const char* m_text;
        tolva_int32 m_code;
    } cases[] = {
        {"fr-FR", "Known", 110, {"A"}, "[Tolva][DriverSupport] (7) known A", 7},
        {"", "Known", 110, {"A"}, "[Tolva][DriverSupport] (7) known A", 7},
        {"de-DE", "Known", 110, {"A"}, "[Tolva][DriverSupport] (7) bekannt A", 7},
        {"de-DE", "Only", 110, {"A"}, "[Tolva][DriverSupport] (8) only A", 8},
        {"fr-FR", "Pair", 1, {"A", "B"}, "[Tolva][ODBC] (42) A and B", 42},
    };
    for (const auto& c : cases)
    {
        tolva_int32 code = 0;
        // The locale and key are added to the failure output because one loop covers all the
        // cases.
        EXPECT_EQ(c.m_text, Load(c.m_key, c.m_component, c.m_params, &code, c.m_locale)) << c.m_locale << " " << c.m_key;
        EXPECT_EQ(c.m_code, code) << c.m_locale << " " << c.m_key;
    }
    // A key no file holds is still told as missing, from the default locale's file.
    EXPECT_NE(std::string::npos, Load("Nope", 110, {}, nullptr, "fr-FR").find("Message not found in file \"" +
                                                                              m_directory.Path() + "/DSMessages_en-US"));
}

TEST_F(Messages, FilesOfExactlyOneAndTwoBuffersParse)
{
    // The larger size is twice the smaller, so the end of the file falls exactly on the end of the
    // first or the second buffer, and the read after it finds nothing more.
    for (size_t size : {size_t(8192), size_t(16384)})
    {
        const std::string name = "Size" + std::to_string(size);
        // Each size needs a component of its own, 9192 and 17384, because registering one
        // component twice is refused.
        const tolva_int32 component = static_cast<tolva_int32>(1000 + size);
        // The empty XML comment between the two errors is the place for the padding; it lengthens
        // the file without changing any message.
        std::string text = Document(Package(component, "SQLEngine", Error("First", 1, "first") + "<!---->" +
                                                                Error("Last", 2, "last")));
        // Pad inside the comment to the exact size.
        text.insert(text.find("<!--") + 4, std::string(size - text.size(), ' '));
        // The insertion point is four characters past the start of "<!--", just inside the
        // comment. The count is unsigned, so the unpadded document must be shorter than the wanted
        // size, which these short texts are.
        ASSERT_EQ(size, text.size());
        WriteFile(name + "_en-US.xml", text);
        m_source->RegisterMessages(name, component);
        // Last is asked for first, so the reader has to get past the padding to find it. First
        // then has to be available although the file was already read beyond it.
        EXPECT_EQ("[Tolva][SQLEngine] (2) last", Load("Last", component)) << size;
        EXPECT_EQ("[Tolva][SQLEngine] (1) first", Load("First", component)) << size;
        // Read to its end without a fault.
        EXPECT_NE(std::string::npos, Load("Absent", component).find("Message not found in file ")) << size;
    }
}

TEST_F(Messages, NamesOfComponentsAndPackages)
{
    // Own names its component itself, which overrides the package's default. The second package
    // sits in the same file but belongs to component 2.
    WriteFile("ODBCMessages_en-US.xml",
              Document(Package(1, "ODBC", Error("Own", 1, "own name", " Component=\"Special\"") + Error("Plain", 2, "x")) +
                       Package(2, "DSI", Error("Other", 3, "line one\nline two\n"))));
    EXPECT_EQ("[Tolva][Special] (1) own name", Load("Own", 1));
    // The first lookup cached the second package too.
    ::unlink(m_directory.File("ODBCMessages_en-US.xml").c_str());
    // With the file gone, this text can come from nowhere but the cache. The line breaks inside
    // the message, the last one too, are kept.
    EXPECT_EQ("[Tolva][DSI] (3) line one\nline two\n", Load("Other", 2));
    // A renamed component is read again under its new name.
    WriteFile("ODBCMessages_en-US.xml", Document(Package(1, "ODBC", Error("Own", 1, "own name", " Component=\"Special\""))));
    // The name set here wins over the Component attribute in the file, which still says Special.
    // The new file has no second package, so the lookup of Other below also shows that renaming
    // component 1 leaves the cached messages of component 2 alone.
    m_source->SetComponentName(1, tolva_wstring("Renamed"));
    EXPECT_EQ("[Tolva][Renamed] (1) own name", Load("Own", 1));
    EXPECT_EQ("[Tolva][DSI] (3) line one\nline two\n", Load("Other", 2));
}

TEST_F(Messages, TheFirstOfTwoKeysWins)
{
    // Both errors are in one package under one key; the later one must not overwrite the text or
    // the code of the earlier one.
    WriteFile("ODBCMessages_en-US.xml",
              Document(Package(3, "Support", Error("Twice", 1, "first") + Error("Twice", 2, "second"))));
    EXPECT_EQ("[Tolva][Support] (1) first", Load("Twice", 3));
}

TEST_F(Messages, ABrokenFileKeepsWhatWasReadBeforeTheFault)
{
    struct Case
    {
        const char* m_name;
        std::string m_text;
        const char* m_reason;
    };
    // Every case puts a good error, Before, ahead of one fault: a bad attribute value, a package
    // without an ID, an element inside the text, an unknown element, or a tag that is not closed.
    const Case cases[] = {
        {"BadParams", Document(Package(1, "ODBC", Error("Before", 1, "b") + Error("Bad", 2, "x", " Params=\"x\""))),
         "XML_Parse() failed while parsing error message file."},
        {"NoId", Document(Package(1, "ODBC", Error("Before", 1, "b")) + "<Package DefaultComponent=\"X\"></Package>"),
         "XML_Parse() failed while parsing error message file."},
        {"Nested", Document(Package(1, "ODBC", Error("Before", 1, "b") + Error("Bad", 2, "<b>x</b>"))),
         "XML_Parse() failed while parsing error message file."},
        {"Foreign", Document(Package(1, "ODBC", Error("Before", 1, "b") + "<Note/>")),
         "XML_Parse() failed while parsing error message file."},
        {"Malformed", Document(Package(1, "ODBC", Error("Before", 1, "b") + "<Error Key=\"Bad\"")),
         "XML_Parse() failed while parsing error message file."},
    };
    // Counts up to 501 for the first case and 505 for the last, since a component can be
    // registered just once in the same source.
    tolva_int32 component = 500;
    for (const Case& c : cases)
    {
        ++component;
        const std::string file = std::string(c.m_name) + "_en-US.xml";
        std::string text = c.m_text;
        const std::string from = "ID=\"1\"";
        // Replaces the first ID="1", which is that of the good package, so the first case reads
        // ID="501". The package id has to match the registered component for Before to be found.
        text.replace(text.find(from), from.size(), "ID=\"" + std::to_string(component) + "\"");
        WriteFile(file, text);
        m_source->RegisterMessages(c.m_name, component);
        // Bad is looked up before Before, so the reader is driven into the fault first. The lookup
        // of Before then shows that the error did not throw away the messages read ahead of it.
        const std::string failed = Load("Bad", component);
        EXPECT_NE(std::string::npos, failed.find(c.m_reason)) << c.m_name << ": " << failed;
        EXPECT_EQ("[Tolva][ODBC] (1) b", Load("Before", component)) << c.m_name;
    }
}

TEST_F(Messages, EmptyFilesAndFilesWithoutPackagesFail)
{
    WriteFile("Empty_en-US.xml", "");
    // This file is well-formed XML, so it fails for having no package and not for a parse error.
    // The zero-byte file above gets a reason of its own.
    WriteFile("Bare_en-US.xml", "<?xml version=\"1.0\"?><!-- nothing --><Messages></Messages>");
    m_source->RegisterMessages("Empty", 601);
    m_source->RegisterMessages("Bare", 602);
    EXPECT_NE(std::string::npos, Load("Any", 601).find("Error message file was empty."));
    EXPECT_NE(std::string::npos, Load("Any", 602).find("Error message file contained no package tag."));
}

TEST_F(Messages, RegisteringAComponentTwiceIsRefused)
{
    m_source->RegisterMessages("MDMessages", 19780);
    // The refusal also holds across the two overloads: the first registration passes a single
    // component, this one a list.
    const ErrorException error = ErrorOf([&]() { m_source->RegisterMessages("Other", std::vector<tolva_int32>{19780}); });
    EXPECT_EQ("DuplicateComponentErr", error.GetMessageKeyOrText().GetAsUTF8());
    // An assertion that stops the test, because the lines below index the parameters: the
    // component, the file name being refused, and the file name already registered.
    ASSERT_EQ(3u, error.GetMessageParams()->size());
    EXPECT_EQ("19780", (*error.GetMessageParams())[0].GetAsUTF8());
    EXPECT_EQ("Other", (*error.GetMessageParams())[1].GetAsUTF8());
    EXPECT_EQ("MDMessages", (*error.GetMessageParams())[2].GetAsUTF8());
}

TEST_F(Messages, ChangingTheMessagesPathReadsTheNewFiles)
{
    WriteFile("ODBCMessages_en-US.xml", Document(Package(1, "ODBC", Error("Where", 1, "first folder"))));
    // This first lookup matters: it fills the cache, so the second one shows that a changed path
    // makes the old text stale. Without it the test would pass even if cached texts outlived the
    // change.
    EXPECT_EQ("[Tolva][ODBC] (1) first folder", Load("Where", 1));
    ToolsTest::TempDir other;
    // WriteFile writes into the fixture's own folder, so the second folder is filled through the
    // helper directly.
    ToolsTest::WriteWholeFile(other.File("ODBCMessages_en-US.xml"),
                              Document(Package(1, "ODBC", Error("Where", 2, "second folder"))));
    TolvaSettingReader::SetErrorMessagesPath(other.Path());
    EXPECT_EQ("[Tolva][ODBC] (2) second folder", Load("Where", 1));
}

// There is no fixture here, so the test sets the static path itself and has to call Finalize
// before it ends.
TEST(MessagePaths, ARelativeSettingIsUnderTheDriversFolder)
{
    TolvaSettingReader::SetErrorMessagesPath("msgs");
    const DSIXmlMessageReader reader(tolva_wstring("DSMessages"), "de-DE", true, nullptr);
    // With true the paths come back quoted for use in a message; with false they are plain.
    const std::vector<tolva_wstring> paths = reader.GetCandidatePaths(true);
    ASSERT_EQ(2u, paths.size());
    EXPECT_EQ("\"msgs/de-DE/DSMessages.xml\"", paths[0].GetAsUTF8());
    EXPECT_EQ("\"msgs/DSMessages_de-DE.xml\"", paths[1].GetAsUTF8());
    TolvaSettingReader::SetErrorMessagesPath("/opt/m");
    // The reader was made while the path was still "msgs", so this shows that the candidates are
    // worked out at each call and not stored in the constructor.
    EXPECT_EQ("/opt/m/DSMessages_de-DE.xml", reader.GetCandidatePaths(false)[1].GetAsUTF8());
    TolvaSettingReader::Finalize();
    // A quote inside the path is doubled and the whole is put in quotes, so a"b becomes "a""b".
    EXPECT_EQ("\"a\"\"b\"", DSIXmlMessageReader::QuotePath(tolva_wstring("a\"b")).GetAsUTF8());
}

TEST(MessageReader, ADirectLookupTakesOneMessage)
{
    ToolsTest::TempDir directory;
    ToolsTest::WriteWholeFile(directory.File("ODBCMessages_en-US.xml"),
                              Document(Package(2, "DSI", Error("A", 5, "a") + Error("B", 6, "b"))));
    TolvaSettingReader::SetErrorMessagesPath(directory.Path());
    // Used without a message source, the reader gives the component and code prefixes but no
    // vendor prefix.
    DSIXmlMessageReader reader(tolva_wstring("ODBCMessages"), "en-US", true, nullptr);
    tolva_wstring text;
    tolva_int32 code = 0;
    EXPECT_TRUE(reader.GetErrorMessage("en-US", tolva_wstring("B"), 2, text, code));
    EXPECT_EQ("[DSI] (6) b", text.GetAsUTF8());
    EXPECT_EQ(6, code);
    // The result is true although the key is missing: it says that the file could be read, not
    // that the message was found. A caller has to look at the code, here -1, to tell the
    // difference.
    EXPECT_TRUE(reader.GetErrorMessage("en-US", tolva_wstring("Z"), 2, text, code));
    EXPECT_EQ("[DSI]: Error message not found: Z", text.GetAsUTF8());
    EXPECT_EQ(-1, code);
    DSIXmlMessageReader nowhere(tolva_wstring("Nowhere"), "en-US", true, nullptr);
    // With no file at all the result is false, yet the text is still filled in with an
    // explanation.
    EXPECT_FALSE(nowhere.GetErrorMessage("en-US", tolva_wstring("Z"), 2, text, code));
    // Compares just the beginning, because the rest of the text depends on the temporary folder.
    EXPECT_EQ(0u, text.GetAsUTF8().find("[DSI] The error message Z could not be found in the en-US locale. Check that "));
    TolvaSettingReader::Finalize();
}

TEST(ParameterMarkers, AreFilledFromTheParameters)
{
    struct Case
    {
        const char* m_text;
        std::vector<std::string> m_params;
        const char* m_expected;
    };
    // Markers count from 1. One without a matching parameter stays as it is, and surplus
    // parameters are ignored. A doubled percent sign is not an escape: "100%% done" keeps both
    // signs, while in "%1%%2%" they close one marker and open the next. An unusable marker such as
    // %x% does not stop a later one from being filled.
    const Case cases[] = {
        {"%1% and %2%", {"A", "B"}, "A and B"},
        {"%1% and %2%", {"A"}, "A and %2%"},
        {"%2% %1% %2%", {"A", "B"}, "B A B"},
        {"%1%", {"A", "B", "C"}, "A"},
        {"100%% done", {"A"}, "100%% done"},
        {"%0%", {"A"}, "%0%"},
        {"50% off", {"A"}, "50% off"},
        {"%1%%2%", {"A", "B"}, "AB"},
        {"no markers", {}, "no markers"},
        {"%x% then %1%", {"A"}, "%x% then A"},
    };
    for (const Case& c : cases)
    {
        std::vector<tolva_wstring> params;
        for (const std::string& param : c.m_params)
        {
            params.emplace_back(param);
        }
        EXPECT_EQ(c.m_expected, DSIMessageSource::GetParameterizedMessage(tolva_wstring(c.m_text), params).GetAsUTF8())
            << c.m_text;
    }
}

TEST(ParameterMarkers, MisuseIsLoggedToTheDriverLog)
{
    // The level is static and outlasts the test, so it is set before initialization and put back
    // to LOG_OFF at the end.
    TestFactoryControl::s_driverLogLevel = LOG_WARNING;
    SharedSingletonManager::Initialize(Platform::ODBC);
    const auto substitute = [](const char* in_text, std::vector<tolva_wstring> in_params) {
        return DSIMessageSource::GetParameterizedMessage(tolva_wstring(in_text), in_params).GetAsUTF8();
    };
    // Causes one warning: there is a single parameter, so %2% is out of range. The log counts from
    // 0 and therefore calls it index 1.
    EXPECT_EQ("[V][C] (1) A and %2%", substitute("[V][C] (1) %1% and %2%", {tolva_wstring("A")}));
    // Causes two warnings: B, index 1, is used twice, and A, index 0, is not used at all.
    EXPECT_EQ("B B", substitute("%2% %2%", {tolva_wstring("A"), tolva_wstring("B")}));
    // The log belongs to the current driver, so it is read before Uninitialize.
    const std::vector<std::string> warnings = TestDriver::s_current->m_log.Messages("LogWarning");
    // One warning from the first call and two from the second. The test stops here on another
    // count, since the entries are indexed below. The order matters too: repeated use is reported
    // before the unused parameter.
    ASSERT_EQ(3u, warnings.size());
    EXPECT_EQ("The parameter with index = 1 is out of range in error message [V][C] (1)\n.", warnings[0]);
    // The long run of spaces is part of the logged text and has to match exactly.
    EXPECT_EQ("The parameter with index = 1 has been used multiple times in error                             "
              "message \n.",
              warnings[1]);
    EXPECT_EQ("The parameter with index = 0 has not been used in error message \n.", warnings[2]);
    SharedSingletonManager::Uninitialize();
    TestFactoryControl::s_driverLogLevel = LOG_OFF;
}

} // namespace
