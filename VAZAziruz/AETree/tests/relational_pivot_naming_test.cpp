// The engine's names of PIVOT measure columns.
#include "relational_test_support.h"

#include "VAZAziruz/AETree/AEPivotColumn.h"
#include "VAZAziruz/DSIExt/DSIExtPivotColumnGenerator.h"
#include "VAZAziruz/Parser/PSLiteralParseNode.h"

#include <memory>

using namespace RelationalTest;

namespace {

// Runs a PIVOT column name generator over a table of cases and compares what it returns with the
// expected text. A case turns its literals into parse nodes and its optional item alias into the
// name of a pivot column, then hands both to the generator with the aggregate alias. The expected
// names follow one pattern: the item's alias, or else its value texts joined by underscores, and
// then the aggregate alias, if there is one, after another underscore.
struct Literal
{
    const char* m_text;
    PSLiteralType m_type;
};

TEST(PivotColumnNaming, ItemAliasOrValueTextsThenTheAggregateAlias)
{
    struct Case
    {
        std::vector<Literal> m_values;
        const char* m_itemAlias;
        const char* m_aggregateAlias;
        const char* m_expected;
    };
    const Case cases[] = {
        {{{"1", PS_LITERAL_USINT}}, nullptr, nullptr, "1"},
        {{{"'abc'", PS_LITERAL_CHARSTR}}, nullptr, nullptr, "abc"},
        {{{"'abc'", PS_LITERAL_CHARSTR}}, nullptr, "s", "abc_s"},
        {{{"1", PS_LITERAL_USINT}, {"'x'", PS_LITERAL_CHARSTR}}, nullptr, nullptr, "1_x"},
        {{{"2", PS_LITERAL_USINT}}, "two", "s", "two_s"},
        {{{"''", PS_LITERAL_CHARSTR}}, nullptr, nullptr, ""},
        // One quote alone is no quoted text.
        {{{"'", PS_LITERAL_CHARSTR}}, nullptr, nullptr, "'"},
    };
    DSIExtPivotColumnGenerator generator;
    for (const Case& c : cases)
    {
        // The generator takes plain pointers, so owned has to keep the nodes alive until the name
        // has been made.
        std::vector<std::unique_ptr<PSParseNode> > owned;
        std::vector<PSParseNode*> nodes;
        for (const Literal& value : c.m_values)
        {
            owned.emplace_back(new PSLiteralParseNode(tolva_wstring(value.m_text), value.m_type));
            nodes.push_back(owned.back().get());
        }
        AEPivotColumn item(SharedPtr<AEValueList>(new AEValueList()));
        if (nullptr != c.m_itemAlias)
        {
            item.SetName(tolva_wstring(c.m_itemAlias));
        }
        // A null alias is passed as an empty string, which must add no trailing underscore: 'abc'
        // gives abc, and with s it gives abc_s.
        const tolva_wstring alias = (nullptr == c.m_aggregateAlias) ? tolva_wstring() : tolva_wstring(c.m_aggregateAlias);
        EXPECT_EQ(c.m_expected, Text(generator.GenerateColumnName(alias, item, nodes))) << c.m_expected;
    }
}

} // namespace
