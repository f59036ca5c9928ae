// The ini-file reader: line syntax, sections, quoting and where files are found.
#include "Support/Exceptions/ProductException.h"
#include "Support/PlatformAbstraction/IniFileConfigurationReader.h"
#include "Support/PlatformAbstraction/TextFile.h"
#include "tools/tests/helpers.h"

#include <cstdlib>
#include <gtest/gtest.h>

using namespace Tolva;
using namespace Tolva::Support;
using ToolsTest::TempDir;
using ToolsTest::WriteWholeFile;

namespace {

// Writes small ini files into a temporary directory, reads them back through
// IniFileConfigurationReader and compares the outcome as plain string maps. ReadSection does the
// round trip for one section and turns a parse error into text, so that the tests can list input
// and result side by side. Since the reader also looks in the home directory, HomeGuard redirects
// HOME while a reader is at work and puts it back afterwards.
typedef std::map<std::string, std::string> Flat;

// HOME points at a directory of the test for its lifetime.
class HomeGuard
{
public:
    // A null argument removes HOME for the lifetime of the guard.
    explicit HomeGuard(const char* in_home)
    {
        const char* old = getenv("HOME");
        // Kept apart from the text, because a HOME that is empty and one that is not set must be
        // restored differently.
        m_had = nullptr != old;
        // Copied before HOME changes, as the pointer from getenv may not survive setenv or
        // unsetenv.
        m_old = m_had ? old : "";
        if (nullptr == in_home)
        {
            unsetenv("HOME");
        }
        else
        {
            setenv("HOME", in_home, 1);
        }
    }
    ~HomeGuard()
    {
        if (m_had)
        {
            setenv("HOME", m_old.c_str(), 1);
        }
        else
        {
            unsetenv("HOME");
        }
    }

private:
    bool m_had;
    std::string m_old;
};

// The result is keyed by std::string, so comparisons see the exact letter case of the keys that
// the reader stored.
Flat ToFlat(const SectionConfigMap& in_map)
{
    Flat flat;
    for (const auto& entry : in_map)
    {
        flat[entry.first.GetAsUTF8()] = entry.second.GetWStringValue().GetAsUTF8();
    }
    return flat;
}

struct Section
{
    // False when no file was found and also when parsing failed; m_error tells the two apart.
    bool m_read;
    Flat m_values;
    std::string m_error; // "IniParseError:<line>" when the read failed
};

// A null in_filter hands the reader a null filter, which is not the same as naming a section.
Section ReadSection(const std::string& in_text, const char* in_filter)
{
    TempDir dir;
    // Declared after dir, so HOME is restored before the directory object is destroyed.
    HomeGuard home(dir.Path().c_str());
    WriteWholeFile(dir.File("test.ini"), in_text);
    // With false the reader stores keys in upper case; with true, as used further down, it keeps
    // their spelling.
    IniFileConfigurationReader reader(false);
    SectionConfigMap map;
    const tolva_wstring filter(nullptr == in_filter ? "" : in_filter);
    try
    {
        const bool read = reader.LoadConfiguration(map, tolva_wstring(dir.Path()), tolva_wstring("test.ini"),
                                                   (nullptr == in_filter) ? nullptr : &filter, false);
        return Section{read, ToFlat(map), ""};
    }
    catch (const ProductException& e)
    {
        // The line number is the second of two parameters; "?" marks an error that came without
        // them.
        const std::vector<tolva_wstring>* params = e.GetMessageParams();
        return Section{false, ToFlat(map),
                       e.GetMessageKeyOrText().GetAsUTF8() + ":" +
                           ((nullptr != params && 2 == params->size()) ? (*params)[1].GetAsUTF8() : "?")};
    }
}

} // namespace

TEST(IniFileConfigurationReader, ReadsOneSection)
{
    // Holds two pairs of look-alikes: "other" and "Other" are one key, of which the last value
    // wins, while "[Driver]" and "[ Driver ]" are two sections because blanks inside the brackets
    // count. A lone quote is an ordinary value, and the last line needs no newline.
    const std::string text = "# comment\n"
                             "\n"
                             "top=1\n"
                             "[Driver]\n"
                             "Key1 = 'a b' ; comment\n"
                             "key2=\n"
                             "other=x\n"
                             "quote='\n"
                             "Other=y\n"
                             "[Else]\n"
                             "key1=z\n"
                             "[ Driver ]\n"
                             "spaced=1";
    Section section = ReadSection(text, "Driver");
    EXPECT_TRUE(section.m_read) << section.m_error;
    EXPECT_EQ((Flat{{"KEY1", "a b"}, {"KEY2", ""}, {"OTHER", "y"}, {"QUOTE", "'"}}), section.m_values);

    section = ReadSection(text, " DRIVER ");
    EXPECT_EQ((Flat{{"SPACED", "1"}}), section.m_values);

    // Without a filter, only the lines ahead of the first header are returned.
    section = ReadSection(text, nullptr);
    EXPECT_EQ((Flat{{"TOP", "1"}}), section.m_values);

    section = ReadSection(text, "Missing");
    // The file was found and parsed, so a section that is not in it still counts as a successful
    // read.
    EXPECT_TRUE(section.m_read);
    EXPECT_TRUE(section.m_values.empty());
}

TEST(IniFileConfigurationReader, MalformedLinesFailTheRead)
{
    const struct
    {
        const char* m_text;
        const char* m_error;
    } cases[] = {
        {"[Driver]\nk='abc\n", "IniParseError:1"},
        {"[Driver]\nk='a'b'\n", "IniParseError:1"},
        {"[Driver]\nk=\"abc'\n", "IniParseError:1"},
        {"[Driver]\nk='a;b'\n", "IniParseError:1"},
        {"[Driver]\nok=1\n=value\n", "IniParseError:2"},
        {"[Other]\nnoequals\n[Driver]\nok=1\n", "IniParseError:1"},
    };
    for (const auto& c : cases)
    {
        const Section section = ReadSection(c.m_text, "Driver");
        EXPECT_EQ(c.m_error, section.m_error) << c.m_text;
        // Nothing is stored on failure, not even the valid "ok=1" that precedes the bad line in
        // the fifth row.
        EXPECT_TRUE(section.m_values.empty()) << c.m_text;
    }
}

TEST(IniFileConfigurationReader, SectionsKeepWhatTheFileDoesNotSet)
{
    TempDir dir;
    HomeGuard home(dir.Path().c_str());
    WriteWholeFile(dir.File("all.ini"), "[one]\nA=1\nA=2\n[two]\nb=3\n");
    IniFileConfigurationReader reader(true);
    ConfigMap map;
    // Section names match regardless of case, so "[one]" in the file adds to this entry instead of
    // starting a new one.
    map[tolva_wstring("ONE")][tolva_wstring("kept")] = tolva_wstring("k");
    // For a map of sections a null filter loads all of them.
    ASSERT_TRUE(reader.LoadConfiguration(map, tolva_wstring(dir.Path()), tolva_wstring("all.ini"), nullptr));
    EXPECT_EQ((Flat{{"A", "2"}, {"kept", "k"}}), ToFlat(map[tolva_wstring("one")]));
    EXPECT_EQ((Flat{{"b", "3"}}), ToFlat(map[tolva_wstring("TWO")]));
}

TEST(IniFileConfigurationReader, CandidateFiles)
{
    TempDir dir;
    const std::string home = dir.File("home");
    ASSERT_EQ(0, mkdir(home.c_str(), 0700));
    // The file carries a leading dot, although the reader is asked for "found.ini".
    WriteWholeFile(home + "/.found.ini", "[Driver]\nwhere=home\n");
    {
        HomeGuard guard(home.c_str());
        IniFileConfigurationReader reader(false);
        const tolva_wstring filter("Driver");
        SectionConfigMap map;
        // The first path does not exist and the second is a variable to expand; both must end at
        // the dotted file in HOME.
        for (const char* path : {"/nonexistent/dir", "$HOME"})
        {
            // Otherwise the second round could pass on what the first one left.
            map.clear();
            ASSERT_TRUE(reader.LoadConfiguration(map, tolva_wstring(path), tolva_wstring("found.ini"), &filter, false));
            EXPECT_EQ((Flat{{"WHERE", "home"}}), ToFlat(map)) << path;
        }
        map.clear();
        // A search that finds no file has to leave the caller's map as it was.
        map[tolva_wstring("untouched")] = tolva_wstring("1");
        EXPECT_FALSE(reader.LoadConfiguration(map, tolva_wstring(dir.Path()), tolva_wstring("absent.ini"), &filter,
                                              false));
        EXPECT_EQ(1U, map.size());
    }
    // The inner guard has already put the old HOME back; this one removes it, so the search has no
    // home directory to fall back on.
    HomeGuard noHome(nullptr);
    // The caller owns what OpenIniFile returns; the delete matters only if the expected exception
    // does not come.
    EXPECT_THROW(delete IniFileConfigurationReader::OpenIniFile(tolva_wstring(dir.Path()), tolva_wstring("absent.ini")),
                 std::runtime_error);
}
