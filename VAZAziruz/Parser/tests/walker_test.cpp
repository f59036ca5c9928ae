// The parse-tree walker, the Transact-SQL generator, and the filter
// decoration with its fragment factory.
#include "ParserTestHelpers.h"

#include "VAZAziruz/DSIExt/SEInvalidArgumentException.h"
#include "VAZAziruz/DSIExt/SEInvalidOperationException.h"
#include "VAZAziruz/DSIExt/SESqlErrorException.h"
#include "VAZAziruz/Parser/PSIdentifierParseNode.h"
#include "VAZAziruz/Parser/PSNonTerminalParseNode.h"
#include "VAZAziruz/Parser/PSParseTreeDecorator.h"
#include "VAZAziruz/Parser/PSParseTreeFactory.h"
#include "VAZAziruz/Parser/PSSql92Generator.h"
#include "VAZAziruz/Parser/PSTransactSqlGenerator.h"
#include "VAZAziruz/Parser/PSTreeWalker.h"

#include <gtest/gtest.h>

using namespace Tolva;
using namespace Tolva::Support;
using namespace Tolva::VAZAziruz;
using namespace ParserTest;

namespace {

// The generator is only lent the tree, which is destroyed on return. A generator can serve several
// calls because each sets a new root before generating; it must not generate again without one.
std::string RenderWith(PSSql92Generator& io_generator, const std::string& in_sql)
{
    std::unique_ptr<PSRootParseNode> root = Parse(in_sql);
    io_generator.SetRootNode(root.get());
    return Utf8(io_generator.GenerateSqlStatement());
}

// Detach hands the filter over to the decorator, so a fragment serves one call only. The decorator
// changes the parsed tree in place, and the generator then renders that same tree.
std::string Decorated(const std::string& in_sql, PSFragmentPtr in_filter)
{
    std::unique_ptr<PSRootParseNode> root = Parse(in_sql);
    PSParseTreeDecorator decorator(root.get());
    decorator.InsertFilterOnAllTables(in_filter.Detach());
    PSSql92Generator generator(true, false);
    generator.SetRootNode(root.get());
    return Utf8(generator.GenerateSqlStatement());
}

tolva_wstring WalkerText(const char* in_text)
{
    return tolva_wstring::CreateFromUTF8(in_text, TOLVA_NTS);
}

} // namespace

TEST(TreeWalker, PreOrderWithLevelsAndSkips)
{
    // The tree is r with the children a and b, and a with the single child a1.
    PSIdentifierParseNode a1(WalkerText("a1"), false);
    PSIdentifierParseNode b(WalkerText("b"), false);
    PSNonTerminalParseNode a(PS_NT_VALUE_LIST);
    a.AddChild(&a1);
    PSNonTerminalParseNode r(PS_NT_VALUE_LIST);
    r.AddChild(&a);
    r.AddChild(&b);

    PSTreeWalker walker(&r);
    std::vector<std::pair<tolva_size_t, PSParseNode*>> seen;
    while (walker.HasMore())
    {
        // GetNextLevel tells the level of the node that GetNext is about to return, so it has to
        // be asked first. The local variable fixes that order, since two calls in one argument
        // list could run in either order.
        const tolva_size_t level = walker.GetNextLevel();
        seen.emplace_back(level, walker.GetNext());
    }
    const std::vector<std::pair<tolva_size_t, PSParseNode*>> expected{{0, &r}, {1, &a}, {2, &a1}, {1, &b}};
    EXPECT_EQ(expected, seen);
    // Once the walk is over, reading on is an error, but skipping is not and gives null.
    EXPECT_THROW(walker.GetNext(), SEInvalidOperationException);
    EXPECT_THROW(walker.GetNextLevel(), SEInvalidOperationException);
    EXPECT_EQ(nullptr, walker.SkipSubTree());

    PSTreeWalker skipping(&r);
    skipping.GetNext();
    EXPECT_EQ(&a, skipping.GetNext());
    // The last node returned was a, so its subtree is passed over and a1 is never seen.
    // SkipSubTree shows b without consuming it, which is why GetNext returns b again.
    EXPECT_EQ(&b, skipping.SkipSubTree());
    EXPECT_EQ(&b, skipping.GetNext());
    EXPECT_FALSE(skipping.HasMore());

    // Levels count from the node the walk starts at, not from the top of the tree: b is at level 1
    // under r but at 0 here. The walk does not climb to r.
    PSTreeWalker leafOnly(&b);
    EXPECT_EQ(0u, leafOnly.GetNextLevel());
    EXPECT_EQ(&b, leafOnly.GetNext());
    EXPECT_FALSE(leafOnly.HasMore());
    EXPECT_THROW(PSTreeWalker(nullptr), SEInvalidArgumentException);
}

TEST(TransactSqlGenerator, EscapesAndConvert)
{
    PSTransactSqlGenerator generator;
    // LCASE and now are wrapped in the {FN } escape, with now keeping its case, while ABS stays a
    // plain call and CURRENT_TIMESTAMP loses its empty parentheses.
    EXPECT_EQ("SELECT {FN LCASE(\"x\") } , ABS(\"x\") , CURRENT_TIMESTAMP, {FN now() }  FROM \"t\"",
              RenderWith(generator, "SELECT LCASE(x), ABS(x), CURRENT_TIMESTAMP(), now() FROM t"));
    // The type moves in front of the value and takes its Transact-SQL name. A length is kept, as
    // in varchar(10), and the ODBC type name may be in either case.
    EXPECT_EQ("SELECT CONVERT (varchar(10), \"x\"), CONVERT (int, \"x\"), CONVERT (numeric, \"x\") FROM \"t\"",
              RenderWith(generator, "SELECT CONVERT(x, SQL_VARCHAR(10)), CONVERT(x, sql_integer), CONVERT(x, SQL_NUMERIC) FROM t"));
    // The exception is caught by hand because its key and parameter are checked, not just its
    // type.
    try
    {
        RenderWith(generator, "SELECT CONVERT(x, SQL_DOUBLE) FROM t");
        FAIL() << "SQL_DOUBLE has no Transact-SQL name here";
    }
    catch (const SESqlErrorException& e)
    {
        const Failure failure = Describe(e);
        EXPECT_EQ("InvalidSqlDataTypeSpecified", failure.m_key);
        EXPECT_EQ("SQL_DOUBLE", failure.m_parameters.at(0));
    }
    // A lower-case name is found as well. CURRENT_TIMESTAMP, rendered without the escape above,
    // gives false.
    EXPECT_TRUE(IsUnRecognizedTransactFn(WalkerText("ucase")));
    EXPECT_FALSE(IsUnRecognizedTransactFn(WalkerText("CURRENT_TIMESTAMP")));
}

TEST(FilterDecoration, FactoryFragments)
{
    // Here the table name comes second, while BuildIsNullFilter below takes it last. All are
    // strings, so the compiler does not notice a swap. Empty names become null children.
    PSFragmentPtr reference = PSParseTreeFactory::BuildColumnReference(WalkerText("c"), WalkerText("t"), WalkerText(""), WalkerText(""));
    EXPECT_EQ("COLUMN_REFERENCE(null, null, qid:t, qid:c)", Shape(reference.Get()));
    // Passing false asks for IS NOT NULL, which the tree holds as the NOT flag.
    PSFragmentPtr isNotNull = PSParseTreeFactory::BuildIsNullFilter(false, WalkerText("c"), WalkerText(""), WalkerText(""), WalkerText("t"));
    EXPECT_EQ("NULL(ROW_VALUE_LIST(COLUMN_REFERENCE(null, null, qid:t, qid:c)), flag:NOT)", Shape(isNotNull.Get()));
    // Of the names, the column's may not be empty.
    EXPECT_THROW(PSParseTreeFactory::BuildColumnReference(WalkerText(""), WalkerText("t"), WalkerText(""), WalkerText("")), SEInvalidArgumentException);
    EXPECT_THROW(PSParseTreeFactory::BuildBinaryComparisonFilter(static_cast<PSComparisonType>(6), WalkerText("1"),
                                                                 PS_LITERAL_USINT, WalkerText("c"), WalkerText(""), WalkerText(""), WalkerText("")),
                 SEInvalidArgumentException);
    PSFragmentPtr compare =
        PSParseTreeFactory::BuildBinaryComparisonFilter(PS_COMPARISON_GE, WalkerText("1"), PS_LITERAL_USINT, WalkerText("c"), WalkerText(""), WalkerText(""), WalkerText(""));
    EXPECT_EQ("GREATER_THAN_OR_EQUALS_OP(ROW_VALUE_LIST(COLUMN_REFERENCE(null, null, null, qid:c)), ROW_VALUE_LIST(lit:1))",
              Shape(compare.Get()));
    // The compound takes over both operands, so compare and isNotNull hold nothing after this
    // line.
    PSFragmentPtr both = PSParseTreeFactory::BuildCompoundFilter(compare.Detach(), isNotNull.Detach(), PS_NT_OR);
    EXPECT_EQ(PS_NT_OR, both->GetNonTerminalType());
    // Get and not Detach: the call throws, so the fragment must stay with both, which still frees
    // it.
    EXPECT_THROW(PSParseTreeFactory::BuildCompoundFilter(nullptr, both.Get(), PS_NT_AND), SEInvalidArgumentException);
}

TEST(FilterDecoration, EveryBaseTableOfEveryQuery)
{
    // Builds a fresh filter for each statement because Decorated uses its filter up. The column k
    // has no qualifier here; the decorator adds one for each table.
    auto filter = [] {
        return PSParseTreeFactory::BuildBinaryComparisonFilter(PS_COMPARISON_EQ, WalkerText("1"), PS_LITERAL_USINT, WalkerText("k"), WalkerText(""),
                                                               WalkerText(""), WalkerText(""));
    };
    // Tables are taken in order and each new condition goes in front: a's filter is joined to c =
    // 2, then b's to the result. The query's own column c stays unqualified.
    EXPECT_EQ("SELECT 1 FROM \"a\" CROSS JOIN \"b\" WHERE (\"b\".\"k\" = 1 AND (\"a\".\"k\" = 1 AND \"c\" = 2))",
              Decorated("SELECT 1 FROM a, b WHERE c = 2", filter()));
    // Without a WHERE clause the first table's filter becomes the whole condition, and only the
    // second brings in an AND.
    EXPECT_EQ("SELECT 1 FROM \"a\" CROSS JOIN \"b\" WHERE (\"b\".\"k\" = 1 AND \"a\".\"k\" = 1)",
              Decorated("SELECT 1 FROM a, b", filter()));
    // A correlation name replaces the table and leaves catalog and schema alone.
    EXPECT_EQ("SELECT 1 FROM \"c\".\"s\".\"t\" AS \"x\" WHERE \"x\".\"k\" = 1", Decorated("SELECT 1 FROM c.s.t x", filter()));
    EXPECT_EQ("SELECT 1 FROM \"c\".\"s\".\"t\" WHERE \"c\".\"s\".\"t\".\"k\" = 1", Decorated("SELECT 1 FROM c.s.t", filter()));
    // The derived table's own query is filtered, not the derived table.
    EXPECT_EQ("SELECT 1 FROM (SELECT 2 FROM \"t\" WHERE \"t\".\"k\" = 1) AS \"d\"",
              Decorated("SELECT 1 FROM (SELECT 2 FROM t) d", filter()));
    // A table joined after a condition that holds a subquery is filtered as well.
    EXPECT_EQ("SELECT 1 FROM ((\"a\" INNER JOIN \"b\" ON \"x\" IN (SELECT 1 FROM \"u\" WHERE \"u\".\"k\" = 1) ) "
              "INNER JOIN \"c\" ON \"y\" = 1 ) WHERE (\"c\".\"k\" = 1 AND (\"b\".\"k\" = 1 AND \"a\".\"k\" = 1))",
              Decorated("SELECT 1 FROM a JOIN b ON x IN (SELECT 1 FROM u) JOIN c ON y = 1", filter()));

    std::unique_ptr<PSRootParseNode> root = Parse("SELECT 1 FROM t");
    PSParseTreeDecorator decorator(root.get());
    // A null filter raises a different exception type in each method: an invalid operation for one
    // table, an invalid argument for all tables.
    EXPECT_THROW(decorator.InsertFilterOnOneTable(nullptr, WalkerText(""), WalkerText(""), WalkerText("t")), SEInvalidOperationException);
    EXPECT_THROW(decorator.InsertFilterOnAllTables(nullptr), SEInvalidArgumentException);
    EXPECT_THROW(PSParseTreeDecorator(nullptr), SEInvalidArgumentException);
}
