// The parser's round-trip corpus built into trees over the two tables of
// the schema, once as the other tests see them and once widened to the
// columns the corpus names: each statement gives the tree or the error its
// line of data/corpus_outcomes.txt records, and no statement, recorded or
// not, ends in an internal error or an exception of no engine error.
#include "builder_test_support.h"

#include "VAZAziruz/AEBuilder/AEAetBuilder.h"
#include "VAZAziruz/DSIExt/DSIExtParserConnection.h"
#include "VAZAziruz/Parser/PSParser.h"
#include "VAZAziruz/Parser/PSRootParseNode.h"

#include <fstream>
#include <map>
#include <set>

namespace BuilderTest {
namespace {

const char OK[] = "OK";

// The lines of a data file that are neither empty nor comments.
std::vector<std::string> DataLines(const std::string& in_path)
{
    std::ifstream file(std::string(DOCODBC_SOURCE_DIR) + "/" + in_path);
    EXPECT_TRUE(file.is_open()) << in_path;
    std::vector<std::string> lines;
    std::string line;
    while (std::getline(file, line))
    {
        if (!line.empty() && (0 != line.compare(0, 2, "--")))
        {
            lines.push_back(line);
        }
    }
    return lines;
}

class Corpus : public TreeBuilder
{
protected:
    // The outcome of building the text: OK, or the error's key and
    // parameters joined by "|".
    std::string OutcomeOf(const std::string& in_sql)
    {
        try
        {
            DSIExtParserConnection connection(*m_objects.m_connection);
            AutoPtr<PSRootParseNode> root(PSParser().Parse(&connection, tolva_wstring::CreateFromUTF8(in_sql), false));
            if (root.IsNull())
            {
                return "no parse tree";
            }
            m_engine->GetContext()->ClearParameters();
            AutoPtr<AEStatement> statement(AEAetBuilder::Build(root->GetRootNode(), m_engine.Get()));
            return statement.IsNull() ? "no tree" : OK;
        }
        catch (const ErrorException& e)
        {
            std::string outcome = e.GetMessageKeyOrText().GetAsUTF8();
            for (const tolva_wstring& parameter : *e.GetMessageParams())
            {
                outcome += "|" + parameter.GetAsUTF8();
            }
            return outcome;
        }
        catch (const std::exception& e)
        {
            return std::string("exception: ") + e.what();
        }
    }

    void UseNarrowSchema()
    {
        m_engine->m_tColumns = {{"a", SQL_INTEGER}, {"b", SQL_VARCHAR}};
        m_engine->m_uColumns = {{"a", SQL_INTEGER}, {"c", SQL_DOUBLE}};
    }

    // t and u with the columns the corpus reads, keywords among them.
    void UseWideSchema()
    {
        m_engine->m_tColumns = {{"a", SQL_INTEGER},      {"b", SQL_INTEGER},
                                {"c", SQL_INTEGER},      {"d", SQL_TYPE_TIMESTAMP},
                                {"e", SQL_TYPE_TIMESTAMP}, {"k", SQL_INTEGER},
                                {"year", SQL_INTEGER},   {"month", SQL_INTEGER},
                                {"day", SQL_INTEGER},    {"likely_flag", SQL_INTEGER},
                                {"user", SQL_VARCHAR},   {"limit", SQL_INTEGER},
                                {"nulls", SQL_INTEGER},  {"include", SQL_INTEGER},
                                {"exclude", SQL_INTEGER}};
        m_engine->m_uColumns = {{"a", SQL_INTEGER}, {"b", SQL_INTEGER},        {"c", SQL_DOUBLE},
                                {"d", SQL_TYPE_TIMESTAMP}, {"k", SQL_INTEGER}, {"z", SQL_VARCHAR}};
    }
};

bool IsInternalError(const std::string& in_outcome)
{
    const std::string key = in_outcome.substr(0, in_outcome.find('|'));
    static const std::set<std::string> internal{"InvalidParseTree", "InvalidArgument", "LogicError",
                                                "InvalidOperation", "no parse tree", "no tree"};
    return (0 != internal.count(key)) || (0 == key.compare(0, 10, "exception:"));
}

TEST_F(Corpus, EveryStatementBuildsOrGivesItsError)
{
    // The recorded outcomes: narrow, wide, statement.
    std::map<std::string, std::pair<std::string, std::string>> recorded;
    for (const std::string& line : DataLines("VAZAziruz/AEBuilder/tests/data/corpus_outcomes.txt"))
    {
        const size_t first = line.find('\t');
        const size_t second = line.find('\t', first + 1);
        ASSERT_NE(std::string::npos, second) << line;
        recorded[line.substr(second + 1)] = {line.substr(0, first), line.substr(first + 1, second - first - 1)};
    }

    size_t statements = 0;
    size_t trees = 0;
    for (const std::string& sql : DataLines("VAZAziruz/Parser/tests/data/roundtrip_corpus.sql"))
    {
        ++statements;
        UseNarrowSchema();
        const std::string narrow = OutcomeOf(sql);
        UseWideSchema();
        const std::string wide = OutcomeOf(sql);
        EXPECT_FALSE(IsInternalError(narrow)) << sql << ": " << narrow;
        EXPECT_FALSE(IsInternalError(wide)) << sql << ": " << wide;
        trees += (OK == wide) ? 1 : 0;

        const auto found = recorded.find(sql);
        if (recorded.end() != found)
        {
            EXPECT_EQ(found->second.first, narrow) << "narrow schema: " << sql;
            EXPECT_EQ(found->second.second, wide) << "wide schema: " << sql;
        }
    }
    EXPECT_GE(statements, 300u);
    // Most of the corpus is a valid query over the wide schema.
    EXPECT_GE(trees, statements / 2);
}

} // namespace
} // namespace BuilderTest
