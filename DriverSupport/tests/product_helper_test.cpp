// Tests of product helper: DSProductHelperIdentity, DSProductHelperConfigFile, DSProductHelperLocale.
#include "ds_test_support.h"

#include "DriverSupport/Directory/DSDirectoryUtils.h"
#include "DriverSupport/Product/DSProductHelper.h"
#include "Support/PlatformAbstraction/TolvaSettingReader.h"

#include <cstdlib>

using namespace DSTest;

namespace {

TEST(DSProductHelperIdentity, TheRecordedProductAndWhatComesOfIt)
{
    EXPECT_EQ("Tolva", DSProductHelper::GetVendorName().GetAsUTF8());
    EXPECT_EQ("Tolva DocODBC Driver", DSProductHelper::GetDriverName().GetAsUTF8());
    EXPECT_EQ("2.5.1.1001", DSProductHelper::GetVersionNumber().GetAsUTF8());
    EXPECT_EQ("Tolva DocODBC Driver", DSProductHelper::GetProductName());
    EXPECT_EQ(2u, DSProductHelper::GetTolvaMajorVersion());
    EXPECT_EQ(5u, DSProductHelper::GetTolvaMinorVersion());
    EXPECT_EQ("tolva.docodbc.ini", Support::TolvaSettingReader::GetConfigurationIniFile().GetAsUTF8());
    EXPECT_EQ("TOLVA_DOC_ODBC_INI", Support::TolvaSettingReader::GetUnixConfigEnvVariable().GetAsUTF8());
    // The standard log names come from the driver name, put in lower case with its spaces removed:
    // "Tolva DocODBC Driver" gives tolvadocodbcdriver. A connection log adds "_connection_" and
    // its number, and zero is a valid number.
    EXPECT_EQ("tolvadocodbcdriver.log", DSProductHelper::GetStandardizedDriverLogFileName().GetAsUTF8());
    EXPECT_EQ("tolvadocodbcdriver_connection_0.log", DSProductHelper::GetStandardizedConnectionLogFileName(0).GetAsUTF8());
    EXPECT_EQ("tolvadocodbcdriver_connection_12.log",
              DSProductHelper::GetStandardizedConnectionLogFileName(12).GetAsUTF8());
    // Unlike the standard name above, this one keeps the capitals and has no extension.
    EXPECT_EQ("TolvaDocODBCDriver", DSProductHelper::GetDriverLogFilename().GetAsUTF8());
    // The user agent joins the driver name without spaces to the first two version components, so
    // 2.5.1.1001 appears as 2.5. With both arguments empty the parentheses hold just the GPN
    // entry.
    EXPECT_EQ("TolvaDocODBCDriver/2.5 (GPN:Tolva;)",
              DSProductHelper::GetUserAgentString(tolva_wstring(), tolva_wstring()).GetAsUTF8());
    // The first argument goes inside the parentheses after the semicolon. The second is appended
    // as it stands, so the space before "ext" has to come from the caller.
    EXPECT_EQ("TolvaDocODBCDriver/2.5 (GPN:Tolva;app 1) ext",
              DSProductHelper::GetUserAgentString(tolva_wstring("app 1"), tolva_wstring(" ext")).GetAsUTF8());
    EXPECT_FALSE(DSProductHelper::IsDriverReadOnly());
}

TEST(DSProductHelperIdentity, OverridesWinAndIllegalFileNameCharactersGo)
{
    DSProductSettings settings;
    // A name with a space, "#", "%", ":" and a tab, so that the file name and user agent rules
    // below can be told apart.
    settings.m_driverNameOverride = tolva_wstring("My #Odd% Dri:ver\t");
    settings.m_vendorNameOverride = tolva_wstring("Other Co");
    settings.m_versionOverride = tolva_wstring("7");
    settings.m_productNameOverride = "Prod";
    const ScopedProductSettings scoped(settings);
    EXPECT_EQ("Other Co", DSProductHelper::GetVendorName().GetAsUTF8());
    // The spaces, "#", "%", ":" and the tab are dropped and the rest is put in lower case, which
    // leaves "myodddriver".
    EXPECT_EQ("myodddriver.log", DSProductHelper::GetStandardizedDriverLogFileName().GetAsUTF8());
    EXPECT_EQ("myodddriver_connection_3.log", DSProductHelper::GetStandardizedConnectionLogFileName(3).GetAsUTF8());
    EXPECT_EQ("Prod", DSProductHelper::GetProductName());
    // The recorded version, not the override.
    EXPECT_EQ(2u, DSProductHelper::GetTolvaMajorVersion());
    // The user agent drops the spaces but keeps "#", "%", ":" and the tab. The version override
    // "7" has no second component and is used whole, and the GPN entry stays Tolva despite the
    // vendor override.
    EXPECT_EQ("My#Odd%Dri:ver\t/7 (GPN:Tolva;)",
              DSProductHelper::GetUserAgentString(tolva_wstring(), tolva_wstring()).GetAsUTF8());
    // Both branding forms put the vendor name before the suffix. The configuration form puts the
    // result in lower case and keeps the space, giving "other cotest"; the environment form drops
    // the space and uses capitals, giving "OTHERCO_X".
    EXPECT_EQ("other cotest", DSProductHelper::GetConfigBranding(tolva_wstring("TEST")).GetAsUTF8());
    EXPECT_EQ("OTHERCO_X", DSProductHelper::GetUnixEnvBranding(tolva_wstring("_x")).GetAsUTF8());

    DSProductSettings prefixes;
    // A log prefix override replaces the whole stem of the name. For connections it replaces
    // "_connection_" as well, so the number follows directly: "P" and 12 give P12.log.
    prefixes.m_driverLogPrefixOverride = tolva_wstring("D");
    prefixes.m_connectionLogPrefixOverride = tolva_wstring("P");
    const ScopedProductSettings scopedPrefixes(prefixes);
    EXPECT_EQ("D.log", DSProductHelper::GetStandardizedDriverLogFileName().GetAsUTF8());
    EXPECT_EQ("P12.log", DSProductHelper::GetStandardizedConnectionLogFileName(12).GetAsUTF8());
}

TEST(DSProductHelperIdentity, VersionComponentsTable)
{
    EXPECT_EQ(2u, DSProductHelper::GetMajorVersion(tolva_wstring("2.5.1.1001")));
    EXPECT_EQ(5u, DSProductHelper::GetMinorVersion(tolva_wstring("2.5.1.1001")));
    // Components are whole numbers between dots, so "3.10" has minor version 10, not 1.
    EXPECT_EQ(10u, DSProductHelper::GetMinorVersion(tolva_wstring("3.10")));
    // A missing component is an error rather than zero, and so is one that is not a number.
    EXPECT_THROW(DSProductHelper::GetMinorVersion(tolva_wstring("3")), ErrorException);
    EXPECT_THROW(DSProductHelper::GetMajorVersion(tolva_wstring("x.1")), ErrorException);
}

TEST(DSProductHelperConfigFile, TheVariableIsSetOnlyWhenTheFileIsBesideTheLibrary)
{
    ToolsTest::TempDir besideLibrary;
    const std::string directory = besideLibrary.Path() + "/";
    // The directory already ends in "/", so the expected path has two slashes before the file
    // name. The comparison is on text, and the doubled slash has to stay.
    const std::string expected = directory + "/tolva.docodbc.ini";
    {
        // The variable belongs to the whole process, so each case sets up its own starting value
        // in a block of its own.
        const ScopedEnv unset("TOLVA_DOC_ODBC_INI", nullptr);
        // The file has not been written yet, so the call must leave the variable unset, and
        // without it there is no configuration path.
        DSProductHelper::OverrideIniFileLocation(tolva_wstring("_DOC_ODBC_INI"), tolva_wstring(".docodbc.ini"),
                                                 tolva_wstring(directory));
        EXPECT_EQ(nullptr, getenv("TOLVA_DOC_ODBC_INI"));
        EXPECT_TRUE(DSProductHelper::GetDriverConfigPath().IsNull());

        // The same call is repeated with nothing changed but the file's presence, which ties the
        // variable being set to that file.
        ToolsTest::WriteWholeFile(besideLibrary.File("tolva.docodbc.ini"), "[Driver]\n");
        DSProductHelper::OverrideIniFileLocation(tolva_wstring("_DOC_ODBC_INI"), tolva_wstring(".docodbc.ini"),
                                                 tolva_wstring(directory));
        ASSERT_NE(nullptr, getenv("TOLVA_DOC_ODBC_INI"));
        EXPECT_EQ(expected, getenv("TOLVA_DOC_ODBC_INI"));
        // The text before the last "/": the directory with its own "/".
        EXPECT_EQ(directory, DSProductHelper::GetDriverConfigPath().GetAsUTF8());
    }
    {
        const ScopedEnv set("TOLVA_DOC_ODBC_INI", "/etc/tolva.docodbc.ini");
        // The file from the first block is still beside the library here, yet a variable that
        // already has a value is left alone.
        DSProductHelper::OverrideIniFileLocation(tolva_wstring("_DOC_ODBC_INI"), tolva_wstring(".docodbc.ini"),
                                                 tolva_wstring(directory));
        EXPECT_STREQ("/etc/tolva.docodbc.ini", getenv("TOLVA_DOC_ODBC_INI"));
        EXPECT_EQ("/etc", DSProductHelper::GetDriverConfigPath().GetAsUTF8());
    }
    {
        const ScopedEnv bare("TOLVA_DOC_ODBC_INI", "tolva.docodbc.ini");
        // A bare file name has no "/" and so no directory part to return; the result is null
        // rather than an empty text.
        EXPECT_TRUE(DSProductHelper::GetDriverConfigPath().IsNull());
    }
    {
        // The test program's own directory holds no configuration file.
        const ScopedEnv unset("TOLVA_DOC_ODBC_INI", nullptr);
        DSProductHelper::OverrideIniFileLocation(tolva_wstring("_DOC_ODBC_INI"), tolva_wstring(".docodbc.ini"));
        EXPECT_EQ(nullptr, getenv("TOLVA_DOC_ODBC_INI"));
    }
}

TEST(DSProductHelperConfigFile, TheDriverSectionIsTheDriverWideConfiguration)
{
    EXPECT_EQ("found", DSProductHelper::GetDriverConfiguration(tolva_wstring("LowerCaseKey"), tolva_wstring::CIB_DEFAULT)
                           .GetAsUTF8());
    EXPECT_EQ("fromdriver",
              DSProductHelper::GetDriverConfiguration(tolva_wstring("DRIVERWIDEONLY"),
                                                      tolva_wstring::CIB_EQUATE_DOTTED_AND_DOTLESS_I)
                  .GetAsUTF8());
    // An absent key gives null in the form without a default, so callers can tell it from a key
    // that is present. The form with a default returns that default instead.
    EXPECT_TRUE(DSProductHelper::GetDriverConfiguration(tolva_wstring("Absent"), tolva_wstring::CIB_DEFAULT).IsNull());
    EXPECT_EQ("dflt", DSProductHelper::GetDriverConfiguration(tolva_wstring("Absent"), tolva_wstring("dflt"),
                                                              tolva_wstring::CIB_DEFAULT)
                          .GetAsUTF8());
    // Dotted capital I and plain i are one letter only under the Turkish rule.
    const tolva_wstring dotted = tolva_wstring::CreateFromUTF8("DR\xC4\xB0VERW\xC4\xB0" "DEONLY");
    // The name has U+0130, bytes C4 B0, in place of both letters I. Its literal is split before
    // "DEONLY" because D and E are hexadecimal digits and would otherwise be read as part of the
    // \xB0 escape.
    EXPECT_TRUE(DSProductHelper::GetDriverConfiguration(dotted, tolva_wstring::CIB_DEFAULT).IsNull());
    EXPECT_EQ("fromdriver",
              DSProductHelper::GetDriverConfiguration(dotted, tolva_wstring::CIB_EQUATE_DOTTED_AND_DOTLESS_I).GetAsUTF8());
}

TEST(DSProductHelperLocale, TurkishAndAzerbaijaniEquateTheIs)
{
    struct LocaleCase
    {
        const char* m_locale;
        tolva_wstring::CaseInsensitiveBehaviour m_expected;
    };
    // The language decides, with or without a region: "az" alone is enough.
    const LocaleCase cases[] = {
        {"tr_TR", tolva_wstring::CIB_EQUATE_DOTTED_AND_DOTLESS_I},
        {"az", tolva_wstring::CIB_EQUATE_DOTTED_AND_DOTLESS_I},
        {"en_US", tolva_wstring::CIB_DEFAULT},
        {"de_DE", tolva_wstring::CIB_DEFAULT},
    };
    for (const LocaleCase& c : cases)
    {
        const ScopedLocale locale(c.m_locale);
        EXPECT_EQ(c.m_expected, DSProductHelper::GetSettingNameCaseBehaviour()) << c.m_locale;
    }
}

TEST(DSProductHelperLog, FiveProductLinesAtDebug)
{
    SupportTest::RecordingLogger log(LOG_DEBUG);
    DSProductHelper::LogProductInfo(&log);
    const std::vector<std::string> lines = log.Messages("LogDebug");
    // An assertion that ends the test here, because the checks below index into the lines and a
    // shorter list would be read past its end.
    ASSERT_EQ(5u, lines.size());
    EXPECT_EQ("Vendor name: Tolva", lines[0]);
    EXPECT_EQ("Driver name: Tolva DocODBC Driver", lines[1]);
    EXPECT_EQ("Driver version: 2.5.1.1001", lines[2]);
    EXPECT_EQ("Driver is read-write", lines[3]);
    // The start of this line is not compared, just the ending, which follows the pointer size of
    // the build: 8 bytes means 64-bit.
    EXPECT_NE(std::string::npos,
              lines[4].find((8 == sizeof(void*)) ? " loaded this 64-bit driver" : " loaded this 32-bit driver"));
    EXPECT_EQ("DSProductHelper", log.Entries()[0].m_class);

    // At a level below debug nothing at all may be recorded, so the entries of the whole log are
    // checked and not just the debug messages.
    SupportTest::RecordingLogger quiet(LOG_INFO);
    DSProductHelper::LogProductInfo(&quiet);
    EXPECT_TRUE(quiet.Entries().empty());
}

TEST(DSDirectoryUtilsPaths, TheLibraryPathAndPathChecks)
{
    const tolva_wstring directory = DSDirectoryUtils::GetDirectoryPath();
    ASSERT_FALSE(directory.IsNull());
    // The directory keeps its trailing "/", which is what lets the next check form the binary path
    // by joining the library file name without a separator.
    EXPECT_EQ(L'/', directory.CharAt(directory.GetLength() - 1));
    EXPECT_EQ((directory + DSDirectoryUtils::GetDriverLibFileName()).GetAsUTF8(),
              DSDirectoryUtils::GetBinaryPath().GetAsUTF8());
    EXPECT_EQ(directory.GetAsUTF8(), DSDirectoryUtils::GetDirectoryPath(7).GetAsUTF8());
    // A path is refused for a ".." component or for not starting at the root. The empty path is
    // accepted as a case of its own.
    EXPECT_FALSE(DSDirectoryUtils::IsValidPath("/a/../b"));
    EXPECT_TRUE(DSDirectoryUtils::IsValidPath("/a/b"));
    EXPECT_FALSE(DSDirectoryUtils::IsValidPath("a/b"));
    EXPECT_TRUE(DSDirectoryUtils::IsValidPath(""));
}

} // namespace
