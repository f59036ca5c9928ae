// The text and GraphViz dumps of a tree: indentation, the exact file
// contents, shared nodes, and files readable by their owner only.
#include "value_test_support.h"

#include "Support/PlatformAbstraction/TolvaSettingReader.h"
#include "VAZAziruz/AETree/AEGraphVizLog.h"
#include "VAZAziruz/AETree/AETreeLog.h"

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

using namespace ValueTest;

namespace {

// (a AND b) OR c, of nodes without children at the leaves.
AutoPtr<AENode> OrOfAndTree()
{
    // The inner node becomes the root's left child, which puts leaves a and b on level two and
    // leaf c on level one. The dump tests below rely on this uneven depth to see the indentation
    // grow and shrink again.
    AutoPtr<AENode> conjunction(new TestBinary(Leaf("a"), Leaf("b"), "and"));
    return AutoPtr<AENode>(new TestBinary(conjunction, Leaf("c"), "or", AE_NT_BX_OR));
}

// A directory of its own as the LogPath setting while the test runs.
class TreeLogs : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // mkdtemp replaces the six X characters in place, so m_directory holds the real name only
        // from here on. The calls below that build a path depend on it.
        ASSERT_NE(nullptr, mkdtemp(m_directory));
        // A umask that leaves files readable by others unless their
        // creator asks for owner-only.
        m_umask = umask(022);
        // The old path has to be read before the next line replaces it, since TearDown puts it
        // back for the tests that follow.
        m_previous = TolvaSettingReader::GetLogPath().GetAsUTF8();
        TolvaSettingReader::SetLogPath(m_directory);
    }
    void TearDown() override
    {
        TolvaSettingReader::SetLogPath(m_previous);
        umask(m_umask);
        // rmdir removes only an empty directory, so the files go first. Only names passed to Read
        // are in the list: a test that writes a log must also read it, or the directory stays
        // behind.
        for (const std::string& file : m_files)
        {
            std::remove(Path(file).c_str());
        }
        rmdir(m_directory);
    }

    std::string Path(const std::string& in_file) const { return std::string(m_directory) + "/" + in_file; }

    // The file's text; records it for removal.
    std::string Read(const std::string& in_file)
    {
        m_files.push_back(in_file);
        // A file that cannot be opened yields an empty string here, so the caller's comparison
        // fails and shows the missing text.
        std::ifstream file(Path(in_file));
        std::stringstream content;
        content << file.rdbuf();
        return content.str();
    }

    unsigned int OthersPermissions(const std::string& in_file) const
    {
        struct stat info = {};
        EXPECT_EQ(0, stat(Path(in_file).c_str(), &info)) << in_file;
        // The mask keeps the group and other bits: mode 0600 gives 0, while 0644 gives 044.
        return info.st_mode & 077u;
    }

    char m_directory[32] = "/tmp/aetreelogXXXXXX";
    std::string m_previous;
    std::vector<std::string> m_files;
    mode_t m_umask = 022;
};

TEST_F(TreeLogs, TheStringDumpIndentsFourBlanksPerLevel)
{
    AutoPtr<AENode> tree = OrOfAndTree();
    EXPECT_EQ("TestBinary: or\n"
              "    TestBinary: and\n"
              "        TestLeaf: a\n"
              "        TestLeaf: b\n"
              "    TestLeaf: c",
              Text(AETreeLog::DumpToString(tree.Get())));
    // A lone root stands at level zero and gets no indentation. The string dump also ends without
    // a line break, unlike the lines of the log file.
    TestLeaf alone("alone");
    EXPECT_EQ("TestLeaf: alone", Text(AETreeLog::DumpToString(&alone)));
}

TEST_F(TreeLogs, TheLogFileHoldsExactlyTheIndentedLinesAndIsOwnerOnly)
{
    AutoPtr<AENode> tree = OrOfAndTree();
    {
        // The inner scope destroys the log before its file is read. Both dumps go through one log,
        // so the second must follow the first and start again at level zero.
        AETreeLog log(tolva_wstring("AETree.log"));
        log.DumpToLog(tree.Get());
        // The percent signs would be altered or misread if the node's text were ever used as a
        // format string; they must reach the file unchanged.
        TestLeaf percent("100% %s");
        log.DumpToLog(&percent);
    }
    EXPECT_EQ("TestBinary: or\n"
              "    TestBinary: and\n"
              "        TestLeaf: a\n"
              "        TestLeaf: b\n"
              "    TestLeaf: c\n"
              "TestLeaf: 100% %s\n",
              Read("AETree.log"));
    EXPECT_EQ(0u, OthersPermissions("AETree.log"));
}

TEST_F(TreeLogs, OtherLevelsKeepTheLogsPrefix)
{
    {
        AETreeLog log(tolva_wstring("Other.log"));
        log.LogTrace("Tolva::VAZAziruz", "Optimizer", "Run", "%s", "after the rewrites");
        // Same call with another namespace as first argument: this line must not reach the file,
        // while the one above must.
        log.LogTrace("Someone::Else", "C", "F", "%s", "filtered out");
    }
    const std::string text = Read("Other.log");
    EXPECT_NE(std::string::npos, text.find("Optimizer::Run: after the rewrites")) << text;
    EXPECT_NE(std::string::npos, text.find("TRACE")) << text;
    EXPECT_EQ(std::string::npos, text.find("filtered out"));
}

std::string GraphIdentifierOf(const AENode& in_node)
{
    // The address keeps two nodes with equal text apart, and gives a shared node the same
    // identifier wherever it is met. A node at address 4096 is named by its log text followed
    // directly by 4096.
    return Text(in_node.GetLogString()) + std::to_string(reinterpret_cast<std::uintptr_t>(&in_node));
}

TEST_F(TreeLogs, TheGraphHasAnEdgeAndALabelPerChildAndOneVertexPerNode)
{
    SharedPtr<AEValueExpr> shared = NamedValue("x");
    // One node serves as both children, so the edge and label lines are expected twice, yet with
    // the same identifier, which GraphViz draws as a single vertex with two edges.
    TestBinaryValue twice(shared, shared);
    {
        AEGraphVizLog graph(tolva_wstring("AETreePreOptimize.dot"));
        graph.DumpToLog(&twice);
    }
    const std::string root = GraphIdentifierOf(twice);
    const std::string leaf = GraphIdentifierOf(*shared);
    const std::string edge = "\"" + root + "\" -> \"" + leaf + "\"\n";
    const std::string label = "\"" + leaf + "\"[label = \"TestValue: x\"]\n";
    EXPECT_EQ("digraph query {\n" + edge + label + edge + label + "}\n", Read("AETreePreOptimize.dot"));
    EXPECT_EQ(0u, OthersPermissions("AETreePreOptimize.dot"));

    // Lines are written per child, so a root without children leaves the graph's body empty.
    TestLeaf alone("alone");
    {
        AEGraphVizLog graph(tolva_wstring("Alone.dot"));
        graph.DumpToLog(&alone);
    }
    EXPECT_EQ("digraph query {\n}\n", Read("Alone.dot"));
}

} // namespace
