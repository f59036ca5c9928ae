// The parse-tree log: indentation by depth, string and file forms, and the
// file's owner-only permissions.
#include "ParserTestHelpers.h"

#include "Support/PlatformAbstraction/TolvaSettingReader.h"
#include "VAZAziruz/Parser/PSIdentifierParseNode.h"
#include "VAZAziruz/Parser/PSNonTerminalParseNode.h"
#include "VAZAziruz/Parser/PSParseTreeLog.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

using namespace Tolva;
using namespace Tolva::Support;
using namespace Tolva::VAZAziruz;
using namespace ParserTest;

// Each line of a dump is a node's type name, followed for an identifier by a colon and its text,
// and it ends in a newline even when the tree is a single leaf.
TEST(ParseTreeLog, IndentsFourBlanksPerLevel)
{
    PSIdentifierParseNode a(tolva_wstring(L"a"), false);
    EXPECT_EQ("PS_DT_IDENTIFIER: a\n", Utf8(PSParseTreeLog::DumpToString(a)));

    PSIdentifierParseNode b(tolva_wstring(L"b"), false);
    PSIdentifierParseNode c(tolva_wstring(L"c"), false);
    PSIdentifierParseNode d(tolva_wstring(L"d"), false);
    PSNonTerminalParseNode inner(PS_NT_COLUMN_NAME_LIST);
    PSNonTerminalParseNode empty(PS_NT_SELECT_LIST);
    // c joins inner before inner joins top, and d only afterwards. Both must show up in the dump,
    // so a subtree may still grow once it is attached.
    inner.AddChild(&c);
    PSNonTerminalParseNode top(PS_NT_VALUE_LIST);
    top.AddChild(&a);
    top.AddChild(&inner);
    top.AddChild(&empty);
    top.AddChild(&b);
    inner.AddChild(&d);
    EXPECT_EQ("PS_NT_VALUE_LIST\n"
              "    PS_DT_IDENTIFIER: a\n"
              "    PS_NT_COLUMN_NAME_LIST\n"
              "        PS_DT_IDENTIFIER: c\n"
              "        PS_DT_IDENTIFIER: d\n"
              "    PS_NT_SELECT_LIST\n"
              "    PS_DT_IDENTIFIER: b\n",
              Utf8(PSParseTreeLog::DumpToString(top)));
}

TEST(ParseTreeLog, FileHoldsBareNodeLinesAndIsOwnerOnly)
{
    // mkdtemp writes the finished name over the X's, so this has to be a writable array and not a
    // pointer to a literal.
    char directory[] = "/tmp/psparsetreelogXXXXXX";
    ASSERT_NE(nullptr, mkdtemp(directory));
    // The log path is a process-wide setting, so it is saved here and put back below for the tests
    // that run later.
    const std::string previous = TolvaSettingReader::GetLogPath().GetAsUTF8();
    TolvaSettingReader::SetLogPath(directory);
    {
        // The inner scope destroys the log before the file is examined and read.
        PSParseTreeLog log(tolva_wstring(L"ParseTree.log"));
        log.LogTrace("Tolva::VAZAziruz", "DSIExtSqlDataEngine", "OnSqlParsed", "%s",
                     "ParseTree ==========================================================");
        std::unique_ptr<PSRootParseNode> root = Parse("SELECT a");
        log.DumpParseTreeToLog(root->GetRootNode());
        log.LogTrace("Other::Namespace", "C", "F", "%s", "filtered out");
    }
    TolvaSettingReader::SetLogPath(previous);
    const std::string path = std::string(directory) + "/ParseTree.log";
    struct stat info = {};
    ASSERT_EQ(0, stat(path.c_str(), &info));
    // The mask keeps the group and other bits: mode 0600 gives 0, while 0644 would give 044 and
    // fail.
    EXPECT_EQ(0u, info.st_mode & 077u);

    std::ifstream file(path);
    std::stringstream content;
    content << file.rdbuf();
    const std::string text = content.str();
    const std::string header = "Tolva::VAZAziruz::DSIExtSqlDataEngine::OnSqlParsed: ParseTree ====";
    EXPECT_NE(std::string::npos, text.find(header));
    EXPECT_NE(std::string::npos, text.find("TRACE"));
    // The leading newline proves that the node line starts at the margin, without the prefix a
    // trace line carries. The child is one level down, hence four blanks.
    EXPECT_NE(std::string::npos, text.find("\nPS_NT_SELECT_STATEMENT\n    PS_DT_NULL\n"));
    EXPECT_EQ(std::string::npos, text.find("filtered out"));
    // rmdir removes only an empty directory, so the file goes first.
    std::remove(path.c_str());
    rmdir(directory);
}

TEST(ParseTreeLog, FlagsWithoutKeywordsAreNamed)
{
    std::unique_ptr<PSRootParseNode> root = Parse("DROP VIEW v CASCADE");
    const std::string text = Utf8(PSParseTreeLog::DumpToString(*root->GetRootNode()));
    // The search also matches the end of a deeper indentation, so this fixes the flag's name and
    // not its depth.
    EXPECT_NE(std::string::npos, text.find("    PS_DT_FLAG: PS_FLAG_CASCADE\n")) << text;
}
