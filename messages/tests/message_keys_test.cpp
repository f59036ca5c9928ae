// Every message key the code raises has a text in the message file of its
// component, and every message file reads to its end.
#include "message_key_sites.h"

#include "DSI/DSIMessageManager.h"
#include "Support/PlatformAbstraction/SafeRegex.h"
#include "Support/PlatformAbstraction/TolvaSettingReader.h"

#include <gtest/gtest.h>

#include <dirent.h>
#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <vector>

using namespace Tolva;
using namespace Tolva::DSI;
using namespace MessageKeySites;

namespace {

// A key together with the component it is looked up under. The same key raised under two
// components makes two entries, and each needs its own text.
struct FoundKey
{
    int m_component;
    std::string m_key;
    bool operator<(const FoundKey& in_other) const
    {
        // Orders by component first and key second, as the map in KeyWalk needs; the failures of
        // one component therefore come out together.
        return (m_component != in_other.m_component) ? (m_component < in_other.m_component) : (m_key < in_other.m_key);
    }
};

struct KeyWalk
{
    // Key -> the files that raise it.
    std::map<FoundKey, std::set<std::string>> m_keys;
    // Indexed like KEY_SITE_RULES. Counts the literals a rule was the first to claim, not all its
    // matches.
    std::vector<size_t> m_hitsPerRule;
    std::vector<std::string> m_problems;
};

// A file that can't be opened gives an empty string, the same as an empty file. The key walk then
// finds nothing in it, while ReadMessageEntries reports it.
std::string ReadWhole(const std::string& in_path)
{
    std::ifstream stream(in_path, std::ios::binary);
    std::ostringstream text;
    text << stream.rdbuf();
    return text.str();
}

bool IsDirectory(const std::string& in_path)
{
    struct stat info;
    // A path that stat can't read counts as no directory.
    return (0 == stat(in_path.c_str(), &info)) && S_ISDIR(info.st_mode);
}

bool IsSourceFile(const std::string& in_name)
{
    static const char* const EXTENSIONS[] = {".cpp", ".h", ".c", ".y", ".l"};
    for (const char* extension : EXTENSIONS)
    {
        const size_t length = strlen(extension);
        // The name has to be longer than the extension, so a file called just ".h" is not a
        // source. For "a.cpp" the comparison starts at 5 - 4 = 1. The .y and .l files are included
        // because the grammar raises keys as well.
        if ((in_name.size() > length) && (0 == in_name.compare(in_name.size() - length, length, extension)))
        {
            return true;
        }
    }
    return false;
}

// Walks the tree depth first and appends to io_files. A folder that can't be opened adds nothing
// and reports nothing. The order is that of readdir, which the walk may ignore because it collects
// into sorted containers.
void ListSources(const std::string& in_directory, std::vector<std::string>& io_files)
{
    DIR* directory = opendir(in_directory.c_str());
    if (nullptr == directory)
    {
        return;
    }
    while (const dirent* entry = readdir(directory))
    {
        const std::string name = entry->d_name;
        // Skips "tests" at any depth, and the two dot entries, which would make the recursion
        // endless.
        if (("." == name) || (".." == name) || ("tests" == name))
        {
            continue;
        }
        const std::string path = in_directory + "/" + name;
        if (IsDirectory(path))
        {
            ListSources(path, io_files);
        }
        else if (IsSourceFile(name))
        {
            io_files.push_back(path);
        }
    }
    closedir(directory);
}

// Every run of white space as one blank: throw sites span lines.
std::string FoldBlanks(const std::string& in_text)
{
    // The rules rely on this: MESSAGE_KEY_LITERAL joins adjacent literals only across exactly one
    // blank. Two literals on separate lines, with any indentation between them, come out as "ab"
    // "cd". Offsets found later refer to the folded text, not to the file.
    std::string folded;
    folded.reserve(in_text.size());
    bool inBlanks = false;
    for (const char c : in_text)
    {
        // Compares with fixed characters, so the bytes of multi-byte UTF-8 characters pass through
        // unchanged whatever the locale.
        const bool isBlank = (' ' == c) || ('\t' == c) || ('\n' == c) || ('\r' == c) || ('\f' == c) || ('\v' == c);
        if (!isBlank)
        {
            folded += c;
        }
        else if (!inBlanks)
        {
            folded += ' ';
        }
        inBlanks = isBlank;
    }
    return folded;
}

// The group offsets count units of the wide text, not UTF-8 bytes, so in_text has to be the text
// last given to in_regex, and the last Find must have succeeded.
std::string GroupText(Support::SafeRegex& in_regex, const tolva_wstring& in_text, tolva_int32 in_group)
{
    const tolva_int32 start = in_regex.GetGroupStart(in_group);
    return in_text.Substr(start, in_regex.GetGroupEnd(in_group) - start).GetAsUTF8();
}

// A key written as adjacent literals, joined.
std::string KeyText(Support::SafeRegex& in_regex, const tolva_wstring& in_text, tolva_int32 in_group)
{
    std::string key = GroupText(in_regex, in_text, in_group);
    // Removes the quote, blank and quote between two literals. In Conn" "Key the match is at 4,
    // and erasing three characters leaves ConnKey; the search goes on from the joint.
    for (size_t at = key.find("\" \""); std::string::npos != at; at = key.find("\" \"", at))
    {
        key.erase(at, 3);
    }
    return key;
}

// The rule patterns are built from the same table, so a macro they capture is found here. The -1
// for other names has no entry in COMPONENT_FILES and would fail the key test.
int ComponentOfMacro(const std::string& in_macro)
{
    for (const ComponentMacro& macro : COMPONENT_MACROS)
    {
        if (in_macro == macro.m_name)
        {
            return macro.m_component;
        }
    }
    return -1;
}

// Puts the macro names, joined as ODBC_ERROR|DSI_ERROR|..., in place of the placeholder. The names
// don't contain the placeholder themselves, so searching from the start again comes to an end.
std::string RulePattern(const KeySiteRule& in_rule)
{
    std::string alternation;
    for (const ComponentMacro& macro : COMPONENT_MACROS)
    {
        alternation += (alternation.empty() ? "" : "|") + std::string(macro.m_name);
    }
    std::string pattern = in_rule.m_pattern;
    const std::string placeholder = "@COMPONENTS@";
    for (size_t at = pattern.find(placeholder); std::string::npos != at; at = pattern.find(placeholder))
    {
        pattern.replace(at, placeholder.size(), alternation);
    }
    return pattern;
}

// Reads and matches the sources once, on the first call, and hands the same result to the tests
// that ask for it. Rules run in table order over each file, so their order decides which component
// a literal gets.
const KeyWalk& WalkTheCode()
{
    static const KeyWalk s_walk = []() {
        KeyWalk walk;
        std::vector<std::unique_ptr<Support::SafeRegex>> rules;
        for (const KeySiteRule& rule : KEY_SITE_RULES)
        {
            // Compiled once for the whole walk; the position in this vector is the index into
            // KEY_SITE_RULES and m_hitsPerRule.
            rules.emplace_back(new Support::SafeRegex(RulePattern(rule).c_str(), 0));
        }
        walk.m_hitsPerRule.assign(rules.size(), 0);
        for (const SourceFolder& folder : SOURCE_FOLDERS)
        {
            std::vector<std::string> files;
            ListSources(std::string(DOCODBC_SOURCE_DIR) + "/" + folder.m_folder, files);
            for (const std::string& file : files)
            {
                const std::string folded = FoldBlanks(ReadWhole(file));
                // The hint search uses the UTF-8 string and the regular expressions use this wide
                // copy of it.
                const tolva_wstring text = tolva_wstring::CreateFromUTF8(folded);
                // The path below the source folder; the 1 skips the slash added above, so
                // DOCODBC_SOURCE_DIR has to come without one at its end.
                const std::string shown = file.substr(strlen(DOCODBC_SOURCE_DIR) + 1);
                // Start offsets of the keys already taken in this file. Offsets mean nothing in
                // another text, so the set starts empty for each file.
                std::set<tolva_int32> claimed;
                for (size_t r = 0; r < rules.size(); ++r)
                {
                    const KeySiteRule& rule = KEY_SITE_RULES[r];
                    if (std::string::npos == folded.find(rule.m_hint))
                    {
                        continue;
                    }
                    Support::SafeRegex& regex = *rules[r];
                    regex.SetText(text);
                    // Goes on after the whole match. Each pattern consumes at least a name or a
                    // quoted key, so the position moves forward each time.
                    for (tolva_int32 from = 0; regex.Find(from); from = regex.GetGroupEnd(0))
                    {
                        const tolva_int32 at = regex.GetGroupStart(rule.m_keyGroup);
                        // In FooException("K", ODBC_ERROR) the rule for a key before its component
                        // claims K for component 1. The later exception rule finds K at the same
                        // offset and is turned away; otherwise K would also be demanded of the
                        // folder's component.
                        if (!claimed.insert(at).second)
                        {
                            continue;
                        }
                        std::vector<int> components(1, rule.m_component);
                        if (MACRO_IN_GROUP == rule.m_componentFrom)
                        {
                            // For this kind of rule m_component is the number of a capture group,
                            // not an id, so the initial value is replaced.
                            components[0] = ComponentOfMacro(GroupText(regex, text, rule.m_component));
                        }
                        else if (FOLDER_COMPONENT == rule.m_componentFrom)
                        {
                            components[0] = folder.m_component;
                        }
                        else if (FIXED_AND_FOLDER_COMPONENT == rule.m_componentFrom)
                        {
                            // The key needs a text under both ids. A TL_EK_ key in VAZAziruz is
                            // checked for 3 and 4; in Support both are 3 and fall together in the
                            // map.
                            components.push_back(folder.m_component);
                        }
                        ++walk.m_hitsPerRule[r];
                        const std::string key = KeyText(regex, text, rule.m_keyGroup);
                        for (const int component : components)
                        {
                            walk.m_keys[FoundKey{component, key}].insert(shown);
                        }
                    }
                }
            }
        }
        return walk;
    }();
    return s_walk;
}

// Returns nullptr for a component without an entry; callers have to test that before they print
// the name.
const char* FileOfComponent(int in_component)
{
    for (const ComponentFile& entry : COMPONENT_FILES)
    {
        if (in_component == entry.m_component)
        {
            return entry.m_file;
        }
    }
    return nullptr;
}

// The manager over the installed files, with the data store's files registered.
class InstalledMessages : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        Support::TolvaSettingReader::SetErrorMessagesPath(DOCODBC_MESSAGES_DIR);
        s_manager = new DSIMessageManager(false);
        std::map<std::string, std::vector<tolva_int32>> registered;
        for (const ComponentFile& entry : COMPONENT_FILES)
        {
            // With the present table this picks 110, 19780 and 5067603 and leaves out 1 to 4. Ids
            // that share a file are gathered first, so each file is registered once with all of
            // them.
            if ((entry.m_component > 7) && (11 != entry.m_component))
            {
                registered[entry.m_file].push_back(entry.m_component);
            }
        }
        for (const auto& file : registered)
        {
            s_manager->RegisterMessages(tolva_wstring(file.first), file.second);
        }
    }

    static void TearDownTestSuite()
    {
        delete s_manager;
        s_manager = nullptr;
    }

    static DSIMessageManager* s_manager;
};

DSIMessageManager* InstalledMessages::s_manager = nullptr;

TEST_F(InstalledMessages, EveryKeyTheCodeRaisesHasAText)
{
    const KeyWalk& walk = WalkTheCode();
    // Without this the test would pass when the walk finds no sources at all.
    ASSERT_FALSE(walk.m_keys.empty());
    for (const auto& found : walk.m_keys)
    {
        const FoundKey& key = found.first;
        std::string raisedIn;
        for (const std::string& file : found.second)
        {
            raisedIn += " " + file;
        }
        // Fatal, unlike the check below, because the message there streams the file name, which
        // must not be null.
        ASSERT_NE(nullptr, FileOfComponent(key.m_component))
            << "key \"" << key.m_key << "\" of unknown component " << key.m_component << " in" << raisedIn;
        tolva_wstring text;
        tolva_int32 nativeErrorCode = 0;
        s_manager->GetErrorMessage("en-US", tolva_wstring::CreateFromUTF8(key.m_key), key.m_component, text,
                                   nativeErrorCode, nullptr);
        // A native code of -1 marks a key without a text. EXPECT lets the loop go on, so one run
        // lists all missing texts with the files that raise them.
        EXPECT_NE(-1, nativeErrorCode) << "no text for \"" << key.m_key << "\" (component " << key.m_component
                                       << ", raised in" << raisedIn << ") in " << FileOfComponent(key.m_component)
                                       << "_en-US.xml: " << text.GetAsUTF8();
    }
}

TEST_F(InstalledMessages, EveryMessageFileReadsToItsEnd)
{
    for (const ComponentFile& entry : COMPONENT_FILES)
    {
        tolva_wstring text;
        tolva_int32 nativeErrorCode = 0;
        // No file should hold this key, so the lookup can't end early at a match. The text is
        // checked as well as the code, so the test passes only if the manager reports the key as
        // not found in a file.
        s_manager->GetErrorMessage("en-US", tolva_wstring("~no such key~"), entry.m_component, text,
                                   nativeErrorCode, nullptr);
        EXPECT_EQ(-1, nativeErrorCode);
        EXPECT_NE(std::string::npos, text.GetAsUTF8().find("Message not found in file "))
            << entry.m_file << ": " << text.GetAsUTF8();
    }
}

TEST(MessageKeySiteRules, EveryRuleStillFindsKeys)
{
    const KeyWalk& walk = WalkTheCode();
    for (size_t r = 0; r < walk.m_hitsPerRule.size(); ++r)
    {
        // Also fails for a rule whose literals were all claimed by earlier ones, so a new rule
        // placed after a broader one may need to move up.
        EXPECT_LT(0u, walk.m_hitsPerRule[r]) << "the rule \"" << KEY_SITE_RULES[r].m_name
                                             << "\" no longer finds any key: the throw sites changed shape";
    }
}

// One Error element with the package it stands in. An attribute the element lacks stays an empty
// string, and the code is kept as text, so codes compare by spelling.
struct MessageEntry
{
    std::string m_file;
    std::string m_package;
    std::string m_key;
    std::string m_nativeErrorCode;
    std::string m_text;
};

// Every error element of the installed files, in file order.
std::vector<MessageEntry> ReadMessageEntries()
{
    // A set, because ODBCMessages is listed for three components; reading it three times would
    // make each of its keys look like a duplicate.
    std::set<std::string> files;
    for (const ComponentFile& entry : COMPONENT_FILES)
    {
        files.insert(entry.m_file);
    }
    // One expression finds both package starts and errors, so the matches come in document order
    // and an error belongs to the last package seen. Group 1 is set only for a package, group 2
    // holds an error's attributes, and group 3 its text, which a self-closed element lacks.
    Support::SafeRegex element(R"re(<Package\s+ID="(-?\d+)"|<Error\s([^>]*?)(?:/>|>([^<]*)</Error>))re", 0);
    Support::SafeRegex key(R"re(\bKey="([^"]*)")re", 0);
    Support::SafeRegex code(R"re(\bNativeErrorCode="([^"]*)")re", 0);
    std::vector<MessageEntry> entries;
    for (const std::string& file : files)
    {
        // No separator is added here, so DOCODBC_MESSAGES_DIR has to end with a slash.
        const tolva_wstring text =
            tolva_wstring::CreateFromUTF8(ReadWhole(std::string(DOCODBC_MESSAGES_DIR) + file + "_en-US.xml"));
        EXPECT_FALSE(text.IsEmpty()) << file;
        element.SetText(text);
        std::string package;
        for (tolva_int32 from = 0; element.Find(from); from = element.GetGroupEnd(0))
        {
            if (element.HasGroup(1))
            {
                package = GroupText(element, text, 1);
                continue;
            }
            const tolva_wstring attributes = tolva_wstring::CreateFromUTF8(GroupText(element, text, 2));
            // The attributes are searched with their own expressions, so element keeps its match
            // and the loop can still ask it for the end of group 0.
            MessageEntry entry{file, package, "", "", element.HasGroup(3) ? GroupText(element, text, 3) : ""};
            key.SetText(attributes);
            if (key.Find(0))
            {
                entry.m_key = GroupText(key, attributes, 1);
            }
            code.SetText(attributes);
            if (code.Find(0))
            {
                entry.m_nativeErrorCode = GroupText(code, attributes, 1);
            }
            entries.push_back(entry);
        }
    }
    return entries;
}

TEST(MessageFiles, NoKeyTwiceInOnePackage)
{
    std::map<std::pair<std::string, std::string>, std::set<std::string>> keysOfPackage;
    for (const MessageEntry& entry : ReadMessageEntries())
    {
        std::set<std::string>& keys = keysOfPackage[std::make_pair(entry.m_file, entry.m_package)];
        // Entries without a key share the empty one, so a second such entry in a package fails
        // here too.
        EXPECT_TRUE(keys.insert(entry.m_key).second)
            << "key " << entry.m_key << " twice in package " << entry.m_package << " of " << entry.m_file;
    }
}

// A code names one message; a text uses its parameters from %1% on, so a
// marker past a gap stays unfilled when the throw site passes fewer.
TEST(MessageFiles, EveryCodeOnceAndMarkersWithoutGaps)
{
    std::map<std::pair<std::string, std::string>, std::map<std::string, std::string>> codesOfPackage;
    Support::SafeRegex marker(R"re(%(\d+)%)re", 0);
    for (const MessageEntry& entry : ReadMessageEntries())
    {
        std::map<std::string, std::string>& codes = codesOfPackage[std::make_pair(entry.m_file, entry.m_package)];
        // emplace keeps the first entry and returns it when the code is already there, which lets
        // the message name the key that had the code first.
        const auto added = codes.emplace(entry.m_nativeErrorCode, entry.m_key);
        EXPECT_TRUE(added.second) << "code " << entry.m_nativeErrorCode << " of " << entry.m_key << " is also "
                                  << added.first->second << "'s in package " << entry.m_package << " of "
                                  << entry.m_file;
        const tolva_wstring text = tolva_wstring::CreateFromUTF8(entry.m_text);
        marker.SetText(text);
        std::set<int> numbers;
        for (tolva_int32 from = 0; marker.Find(from); from = marker.GetGroupEnd(0))
        {
            numbers.insert(std::stoi(GroupText(marker, text, 1)));
        }
        // The set drops repeats, so the numbers run from 1 without a gap exactly when the smallest
        // is 1 and the count equals the largest. %1% %2% %2% gives {1, 2} and passes; %1% %3%
        // gives two numbers with a largest of 3 and fails.
        const bool gapless =
            numbers.empty() || ((1 == *numbers.begin()) && (numbers.size() == static_cast<size_t>(*numbers.rbegin())));
        EXPECT_TRUE(gapless) << entry.m_key << " in " << entry.m_file << ": " << entry.m_text;
    }
}

} // namespace
