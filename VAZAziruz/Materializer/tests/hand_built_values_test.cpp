// Values and predicates the tree builder does not make from text yet, built
// by hand over one in-memory table and materialized: LIKE (its listeners
// and its escape), searched and simple CASE, built-in scalar functions and
// the refusal of the data store's aggregates, and the node each engine
// aggregate becomes.
#include "materializer_test_support.h"

#include "Support/TypedDataWrapper/SqlDataFactory.h"
#include "VAZAziruz/AETree/AEValueList.h"
#include "VAZAziruz/AETree/Boolean/AEComparison.h"
#include "VAZAziruz/AETree/Boolean/AELikePredicate.h"
#include "VAZAziruz/AETree/Boolean/AENot.h"
#include "VAZAziruz/AETree/Relational/AETable.h"
#include "VAZAziruz/AETree/Value/AEAggrFunction.h"
#include "VAZAziruz/AETree/Value/AEColumn.h"
#include "VAZAziruz/AETree/Value/AECountStarAggrFunction.h"
#include "VAZAziruz/AETree/Value/AELiteral.h"
#include "VAZAziruz/AETree/Value/AENull.h"
#include "VAZAziruz/AETree/Value/AEScalarFn.h"
#include "VAZAziruz/AETree/Value/AESearchedCase.h"
#include "VAZAziruz/AETree/Value/AESearchedWhenClause.h"
#include "VAZAziruz/AETree/Value/AESimpleCase.h"
#include "VAZAziruz/AETree/Value/AESimpleWhenClause.h"
#include "VAZAziruz/DSIExt/DSIExtCoercionHandler.h"
#include "VAZAziruz/ETree/ETConvertFactory.h"
#include "VAZAziruz/ETree/Value/ETConvert.h"
#include "VAZAziruz/Materializer/ETTolvaMaterializer.h"

using namespace MaterializerTest;

namespace {

typedef SharedPtr<AEValueExpr> Value;

// The LIKE, CASE and function tests build a tree with the small helpers and hand it to Answers or
// Values, which materialize it over m_table and walk the rows, giving one result for each row. The
// aggregate test goes no further than materializing and looks at the kind of node it gets. Trees
// refer to the fixture's members by address, so they must not outlive the fixture.
class HandBuiltValuesTest : public ::testing::Test
{
protected:
    // The rows decide the expected results below, which list one answer per row in this order, so
    // adding or moving a row means changing them. The last row has NULL in a and s but '%' in p:
    // it gives an unknown comparison on a or s, yet still offers a pattern that matches any text.
    HandBuiltValuesTest()
        : m_table(MakeMemoryTable({{"a", SQL_INTEGER}, {"s", SQL_VARCHAR}, {"p", SQL_VARCHAR}},
                                  {{TestCell::Int(1), TestCell::Text("apple"), TestCell::Text("a%")},
                                   {TestCell::Int(2), TestCell::Text("banana"), TestCell::Text("b_nana")},
                                   {TestCell::Int(3), TestCell::Text("cherry"), TestCell::Text("x%")},
                                   {TestCell::Null(), TestCell::Null(), TestCell::Text("%")}})),
          m_materializer(&m_objects.Context())
    {
    }

    // Column numbers count from 0 in the order the constructor gives them: 0 is a, 1 is s, 2 is p.
    Value Column(tolva_uint16 in_column) { return Value(new AEColumn(&m_table, in_column)); }
    // The literal's text carries its own single quotes, as in SQL. in_text goes between them as it
    // stands, so a quote inside it would not be doubled.
    static Value Text(const std::string& in_text)
    {
        return Value(new AELiteral(PS_LITERAL_CHARSTR, tolva_wstring::CreateFromUTF8("'" + in_text + "'"), false, true));
    }
    // The digits stay text in the literal and carry no sign, so a negative number cannot be built
    // this way.
    static Value Int(const char* in_digits)
    {
        return Value(new AELiteral(PS_LITERAL_USINT, tolva_wstring(in_digits), false, true));
    }
    // A comparison takes a list of values on either side, so even a single value has to be wrapped
    // in a list of one.
    static AutoPtr<AEValueList> Row(Value in_value)
    {
        AutoPtr<AEValueList> row(new AEValueList());
        row->AddNode(in_value);
        return row;
    }
    AutoPtr<AEBooleanExpr> Compare(SEComparisonType in_op, Value in_left, Value in_right)
    {
        return AutoPtr<AEBooleanExpr>(
            new AEComparison(&m_objects.EngineContext(), in_op, Row(in_left), Row(in_right)));
    }
    // Leaving out in_escape passes a null value, which stands for a LIKE without an ESCAPE clause.
    AutoPtr<AEBooleanExpr> Like(Value in_value, Value in_pattern, Value in_escape = Value())
    {
        return AutoPtr<AEBooleanExpr>(new AELikePredicate(&m_objects.EngineContext(), in_value, in_pattern, in_escape));
    }
    // name(arguments) of the given result and expected argument types.
    static Value Function(SEScalarFnID in_id, tolva_int16 in_result, const std::vector<tolva_int16>& in_expected,
                          std::vector<Value> in_arguments)
    {
        // With no arguments the list stays a null pointer instead of becoming an empty list; the
        // {fn NULL()} case takes this path.
        AutoPtr<AEValueList> arguments;
        if (!in_arguments.empty())
        {
            arguments = new AEValueList();
            for (Value& argument : in_arguments)
            {
                arguments->AddNode(argument);
            }
        }
        std::vector<SqlTypeMetadata*> expected;
        for (tolva_int16 type : in_expected)
        {
            expected.push_back(Type(type));
        }
        // The functions built here share the name "fn"; in_id is what tells them apart.
        return Value(new AEScalarFn(tolva_wstring("fn"), in_id, AutoPtr<SqlTypeMetadata>(Type(in_result)),
                                    AutoPtr<DSIColumnMetadata>(new DSIColumnMetadata()), arguments, expected));
    }
    // Gives a new object through a raw pointer, so the caller has to pass it on to an owner, as
    // Values does with its AutoPtr.
    static SqlTypeMetadata* Type(tolva_int16 in_sqlType)
    {
        SqlTypeMetadata* type = NewTypeMetadata(in_sqlType);
        // Character types get a length of 100, well above the longest text these tests produce, so
        // that no result is cut short.
        if (type->IsAnyCharacterType())
        {
            type->SetLengthOrIntervalPrecision(100);
        }
        return type;
    }

    // The predicate's answer on every row: T, F or U.
    std::string Answers(AEBooleanExpr& in_predicate)
    {
        // A fresh leaf: what a predicate registers on it dies with it.
        AutoPtr<ETRelationalExpr> leaf = m_materializer.MaterializeRelationalExpr(&m_table, nullptr);
        // Materialized after the leaf, because the columns in the predicate name m_table and are
        // tied to the leaf made for it. Locals die in reverse order, so the predicate also goes
        // before the leaf it reads.
        AutoPtr<ETBooleanExpr> predicate = m_materializer.MaterializeBooleanExpr(&in_predicate);
        std::string answers;
        leaf->Open(ETRelationalExpr::Context());
        predicate->Open();
        while (leaf->Move(ETMoveRequest()))
        {
            // The truth value serves as an index into "TFU": 0 gives T, 1 gives F and 2 gives U.
            // The letters must keep the numeric order of the enumeration.
            answers += "TFU"[predicate->Evaluate().GetValue()];
        }
        predicate->Close();
        leaf->Close();
        leaf->Reset();
        return answers;
    }

    // The value on every row, converted to text.
    std::vector<std::string> Values(AEValueExpr& in_value)
    {
        AutoPtr<ETRelationalExpr> leaf = m_materializer.MaterializeRelationalExpr(&m_table, nullptr);
        SharedPtr<ETValueExpr> value = m_materializer.MaterializeValueExpr(&in_value);
        // Taken from the value's own node before the conversion to text is put on top, otherwise a
        // test would see the type of the conversion.
        m_lastNodeType = value->GetNodeType();
        AutoPtr<SqlTypeMetadata> text(Type(SQL_VARCHAR));
        // The conversion goes from the type the tree declares for the value to text, so the text
        // also shows the declared type: an integer 1 in a decimal CASE reads "1.0", not "1".
        SharedPtr<ETValueExpr> asText(ETConvertFactory::MakeNewConvertNode(
            *in_value.GetMetadata(), value, *text, m_objects.m_warnings, *m_materializer.GetConnection()));
        std::vector<std::string> values;
        leaf->Open(ETRelationalExpr::Context());
        asText->Open();
        while (leaf->Move(ETMoveRequest()))
        {
            // A new buffer for each row, so neither a NULL mark nor a length is carried over from
            // the row before.
            AutoPtr<SqlData> data = SingletonWrapperT<SqlDataFactory>::GetInstance()->CreateNewSqlData(*text);
            ETDataRequest request(data.Get(), 0, RETRIEVE_ALL_DATA);
            asText->RetrieveData(request);
            // NULL is tested first because there is then no text to read. Otherwise the length
            // bounds the copy, with no need for a closing zero in the buffer.
            values.push_back(data->IsNull() ? "<NULL>"
                                            : std::string(static_cast<const char*>(data->GetBuffer()),
                                                          data->GetLength()));
        }
        asText->Close();
        leaf->Close();
        leaf->Reset();
        return values;
    }

    // Members are built in the order of declaration: m_objects must come before m_materializer,
    // whose constructor takes its context. They are destroyed in reverse, so the context outlasts
    // the materializer too.
    ExecutorObjects m_objects;
    AETable m_table;
    ETTolvaMaterializer m_materializer;
    // Handed by address to both kinds of CASE node; as a member it outlives the trees a test
    // builds.
    DSIExtCoercionHandler m_coercion;
    // Of the last value materialized by Values.
    ETNodeType m_lastNodeType = ET_NODE_NULL;
};

TEST_F(HandBuiltValuesTest, LikeMatchesEveryRowAgainstAPatternThatMayChangeWithTheRowAndHonoursItsEscape)
{
    struct Case
    {
        // Shown by SCOPED_TRACE when a case fails; nothing parses it, so it must be kept in step
        // with the lambda by hand.
        const char* m_name;
        std::function<AutoPtr<AEBooleanExpr>()> m_predicate;
        const char* m_answers;
    };
    // For s LIKE p the rows give apple against 'a%' (T), banana against 'b_nana' (T), cherry
    // against 'x%' (F) and NULL against '%' (U), hence "TTFU". With 'banana' as the value the last
    // row becomes T, as p is never NULL. NOT swaps T and F but leaves U as it is.
    const Case cases[] = {
        // A literal pattern compiled once, the value matched row by row.
        {"s LIKE 'a%'", [&] { return Like(Column(1), Text("a%")); }, "TFFU"},
        {"s LIKE 'b%'", [&] { return Like(Column(1), Text("b%")); }, "FTFU"},
        // The pattern is the row's own: compiled again for every row.
        {"s LIKE p", [&] { return Like(Column(1), Column(2)); }, "TTFU"},
        {"'banana' LIKE p", [&] { return Like(Text("banana"), Column(2)); }, "FTFT"},
        // "!_" is a plain "_": without the escape 'b!_%' matches nothing.
        {"p LIKE 'b!_%' ESCAPE '!'", [&] { return Like(Column(2), Text("b!_%"), Text("!")); }, "FTFF"},
        {"p LIKE 'b!_%'", [&] { return Like(Column(2), Text("b!_%")); }, "FFFF"},
        {"NOT (s LIKE 'a%')", [&] { return AutoPtr<AEBooleanExpr>(new AENot(Like(Column(1), Text("a%")))); },
         "FTTU"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.m_name);
        AutoPtr<AEBooleanExpr> predicate = c.m_predicate();
        EXPECT_EQ(c.m_answers, Answers(*predicate));
    }
}

TEST_F(HandBuiltValuesTest, CaseTakesTheFirstMatchingBranchInTheCasesOwnType)
{
    // The clauses come by value because each predicate has a single owner and is moved out of the
    // pair into its WHEN node. A null in_else means a CASE without ELSE.
    const auto searched = [&](std::vector<std::pair<AutoPtr<AEBooleanExpr>, Value>> in_clauses, Value in_else) {
        AutoPtr<AEValueList> list(new AEValueList());
        for (auto& clause : in_clauses)
        {
            list->AddNode(Value(new AESearchedWhenClause(std::move(clause.first), clause.second)));
        }
        return Value(new AESearchedCase(list, in_else, &m_coercion));
    };
    // Here the pairs hold shared values, which can be copied, so callers may write the clauses as
    // a braced list.
    const auto simple = [&](Value in_operand, std::vector<std::pair<Value, Value>> in_clauses, Value in_else) {
        AutoPtr<AEValueList> list(new AEValueList());
        for (auto& clause : in_clauses)
        {
            list->AddNode(Value(new AESimpleWhenClause(clause.first, clause.second)));
        }
        return Value(new AESimpleCase(in_operand, list, in_else, &m_coercion));
    };
    struct Case
    {
        const char* m_name;
        std::function<Value()> m_case;
        std::vector<std::string> m_values;
    };
    // A WHEN that is unknown counts as not matched. In the first case a = 2 fails both tests and
    // gives 'other', and so does a NULL, for which both are unknown. In CASE a the NULL row also
    // falls to ELSE, where s itself is NULL.
    const Case cases[] = {
        {"CASE WHEN a = 1 THEN 'one' WHEN a > 2 THEN 'big' ELSE 'other' END",
         [&] {
             // Filled by emplace_back: the elements of a braced list are const, so the predicate
             // in them could not be moved out.
             std::vector<std::pair<AutoPtr<AEBooleanExpr>, Value>> clauses;
             clauses.emplace_back(Compare(SE_COMP_EQ, Column(0), Int("1")), Text("one"));
             clauses.emplace_back(Compare(SE_COMP_GT, Column(0), Int("2")), Text("big"));
             return searched(std::move(clauses), Text("other"));
         },
         {"one", "other", "big", "other"}},
        // No ELSE: NULL.
        {"CASE WHEN s LIKE '%an%' THEN p END",
         [&] {
             std::vector<std::pair<AutoPtr<AEBooleanExpr>, Value>> clauses;
             clauses.emplace_back(Like(Column(1), Text("%an%")), Column(2));
             return searched(std::move(clauses), Value());
         },
         {"<NULL>", "b_nana", "<NULL>", "<NULL>"}},
        // The integer branch converted to the CASE's decimal type.
        {"CASE WHEN a = 1 THEN 1 ELSE 2.5 END",
         [&] {
             std::vector<std::pair<AutoPtr<AEBooleanExpr>, Value>> clauses;
             clauses.emplace_back(Compare(SE_COMP_EQ, Column(0), Int("1")), Int("1"));
             return searched(std::move(clauses), Value(new AELiteral(PS_LITERAL_DECIMAL, tolva_wstring("2.5"),
                                                                     false, true)));
         },
         {"1.0", "2.5", "2.5", "2.5"}},
        {"CASE a WHEN 1 THEN 'one' WHEN 3 THEN 'three' ELSE s END",
         [&] {
             return simple(Column(0), {{Int("1"), Text("one")}, {Int("3"), Text("three")}}, Column(1));
         },
         {"one", "banana", "three", "<NULL>"}},
        // The WHEN values compared in the type common to them and the operand.
        {"CASE s WHEN 'cherry' THEN a WHEN 'apple' THEN 10 END",
         [&] { return simple(Column(1), {{Text("cherry"), Column(0)}, {Text("apple"), Int("10")}}, Value()); },
         {"10", "<NULL>", "3", "<NULL>"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.m_name);
        Value expression = c.m_case();
        EXPECT_EQ(c.m_values, Values(*expression));
    }
}

TEST_F(HandBuiltValuesTest, BuiltInFunctionsReadTheirArgumentsInTheTypesTheyExpect)
{
    struct Case
    {
        const char* m_name;
        std::function<Value()> m_call;
        std::vector<std::string> m_values;
    };
    // A NULL argument makes UCASE, CONCAT, MOD and LENGTH give NULL, as the last row shows.
    // EXTRACT reads literals alone, so its answer is 2021 on all four rows, the one with NULLs
    // included.
    const Case cases[] = {
        {"UCASE(s)", [&] { return Function(SE_FN_UCASE, SQL_VARCHAR, {SQL_VARCHAR}, {Column(1)}); },
         {"APPLE", "BANANA", "CHERRY", "<NULL>"}},
        // An integer argument of a text function arrives as text.
        {"CONCAT(s, a)",
         [&] { return Function(SE_FN_CONCAT, SQL_VARCHAR, {SQL_VARCHAR, SQL_VARCHAR}, {Column(1), Column(0)}); },
         {"apple1", "banana2", "cherry3", "<NULL>"}},
        {"MOD(a, 2)", [&] { return Function(SE_FN_MOD, SQL_INTEGER, {SQL_INTEGER, SQL_INTEGER}, {Column(0), Int("2")}); },
         {"1", "0", "1", "<NULL>"}},
        {"LENGTH(s)", [&] { return Function(SE_FN_LENGTH, SQL_INTEGER, {SQL_VARCHAR}, {Column(1)}); },
         {"5", "6", "6", "<NULL>"}},
        {"EXTRACT(YEAR FROM {ts '2021-03-04 05:06:07'})",
         [&] {
             // The field to extract is passed as an ordinary first argument, the text 'YEAR',
             // ahead of the timestamp.
             return Function(SE_FN_EXTRACT, SQL_INTEGER, {SQL_VARCHAR, SQL_TYPE_TIMESTAMP},
                             {Value(new AELiteral(PS_LITERAL_CHARSTR, tolva_wstring("'YEAR'"), false, true)),
                              Value(new AELiteral(PS_LITERAL_TIMESTAMP, tolva_wstring("'2021-03-04 05:06:07'"),
                                                  false, true))});
         },
         {"2021", "2021", "2021", "2021"}},
        {"{fn NULL()}", [&] { return Function(SE_FN_NULL, SQL_INTEGER, {}, {}); },
         {"<NULL>", "<NULL>", "<NULL>", "<NULL>"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.m_name);
        Value call = c.m_call();
        EXPECT_EQ(c.m_values, Values(*call));
        // Must follow Values, which sets m_lastNodeType. It shows that conversions of arguments
        // sit below the function's node and do not replace it.
        EXPECT_EQ(ET_NODE_SCALAR_FN, m_lastNodeType);
    }
}

TEST_F(HandBuiltValuesTest, AggregatesKeepingTheValuesTheySawAreStreamFunctionsTheRestHashable)
{
    // DISTINCT changes nothing for MIN and MAX, so they stay hashable.
    struct Case
    {
        SEAggrFunctionID m_function;
        SESetQuantifier m_quantifier;
        ETNodeType m_node;
    };
    // SUM, COUNT and AVG over DISTINCT values must remember what they have seen: 2, 2, 3 sums to
    // 5, not 7. The largest of those values is 3 with or without the repeat.
    const Case cases[] = {
        {SE_FUNCT_SUM, SE_SQ_ALL, ET_NODE_HASH_AGGR_FN_WRAPPER},
        {SE_FUNCT_COUNT, SE_SQ_ALL, ET_NODE_HASH_AGGR_FN_WRAPPER},
        {SE_FUNCT_SUM, SE_SQ_DISTINCT, ET_NODE_DISTINCT_AGGREGATE_FN},
        {SE_FUNCT_COUNT, SE_SQ_DISTINCT, ET_NODE_DISTINCT_AGGREGATE_FN},
        {SE_FUNCT_AVG, SE_SQ_DISTINCT, ET_NODE_DISTINCT_AGGREGATE_FN},
        {SE_FUNCT_MAX, SE_SQ_DISTINCT, ET_NODE_HASH_AGGR_FN_WRAPPER},
        {SE_FUNCT_MIN, SE_SQ_DISTINCT, ET_NODE_HASH_AGGR_FN_WRAPPER},
    };
    // Not read here, but column a in the aggregates belongs to m_table and needs a materialized
    // leaf to refer to.
    AutoPtr<ETRelationalExpr> leaf = m_materializer.MaterializeRelationalExpr(&m_table, nullptr);
    for (const Case& c : cases)
    {
        // Puts both enumeration values into one number, the function in the tens and the
        // quantifier in the units, to tell which case failed.
        SCOPED_TRACE(static_cast<int>(c.m_function) * 10 + static_cast<int>(c.m_quantifier));
        AEAggrFunction aggregate(c.m_function, c.m_quantifier, Column(0), nullptr);
        EXPECT_EQ(c.m_node, m_materializer.MaterializeValueExpr(&aggregate)->GetNodeType());
    }
    // COUNT(*) has no operand and so has a node class of its own in the tree, yet it ends up in
    // the same wrapper as COUNT(a).
    AECountStarAggrFunction countStar;
    EXPECT_EQ(ET_NODE_HASH_AGGR_FN_WRAPPER, m_materializer.MaterializeValueExpr(&countStar)->GetNodeType());
}

} // namespace
