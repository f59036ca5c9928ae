// Tests of the comparison nodes: negation, mirroring, equivalence and the compared type.
#include "AETreeTestPredicates.h"

#include "VAZAziruz/AETree/AEMetadataUtils.h"
#include "VAZAziruz/AETree/Boolean/AEComparison.h"
#include "VAZAziruz/AETree/Boolean/AENot.h"
#include "VAZAziruz/AETree/Boolean/AEQuantifiedComparison.h"
#include "VAZAziruz/AETree/Value/AELiteral.h"

#include <functional>

using namespace AETreeTest;
using TypeRulesTest::ANY_SIZE;
using TypeRulesTest::ExpectedType;
using TypeRulesTest::ExpectType;

namespace {

// Builds the nodes under test from the fixture's Context(). Typing happens inside the
// constructors, so whatever a test sets on Handler() or on an operand has to be set before Compare
// or Quantified is called.
class Comparisons : public PredicateTest
{
protected:
    AutoPtr<AEComparison> Compare(SEComparisonType in_op, AutoPtr<AEValueList> in_left, AutoPtr<AEValueList> in_right)
    {
        return AutoPtr<AEComparison>(new AEComparison(Context(), in_op, in_left, in_right));
    }
    // Wraps each value in a row of one, so single values and row values go through the same
    // constructor.
    AutoPtr<AEComparison> Compare(SEComparisonType in_op, SharedPtr<AEValueExpr> in_left,
                                  SharedPtr<AEValueExpr> in_right)
    {
        return Compare(in_op, RowOf({in_left}), RowOf({in_right}));
    }
    // The columns become the select list of a sub-query made by SubQueryOf, which is the right
    // operand. An empty vector gives a sub-query without columns, a case one of the tests relies
    // on.
    AutoPtr<AEQuantifiedComparison> Quantified(SEComparisonType in_op, SEQuantifierType in_quantifier,
                                               AutoPtr<AEValueList> in_left,
                                               std::vector<SharedPtr<AEValueExpr> > in_columns)
    {
        return AutoPtr<AEQuantifiedComparison>(
            new AEQuantifiedComparison(Context(), in_op, in_quantifier, in_left, SubQueryOf(std::move(in_columns))));
    }
};

const SEComparisonType ALL_OPS[] = {SE_COMP_EQ, SE_COMP_NE, SE_COMP_GT, SE_COMP_GE, SE_COMP_LT, SE_COMP_LE};

// An operand of a test row: SQL type, length, precision, scale, sign.
struct Operand
{
    tolva_int16 m_type;
    tolva_int64 m_length;
    int m_precision;
    int m_scale;
    bool m_unsigned;
};

SharedPtr<AEValueExpr> OperandValue(const Operand& in_operand, const std::string& in_label = "v")
{
    return ValueOf(in_operand.m_type, in_operand.m_length, in_operand.m_precision, in_operand.m_scale,
                               in_operand.m_unsigned, in_label);
}

// SQL's three-valued comparison of two numbers, either possibly unknown
// (NULL, written -1): 1 true, 0 false, -1 unknown.
int Holds(SEComparisonType in_op, int in_left, int in_right)
{
    // Comes before the operator is looked at, so NULL = NULL and NULL <> NULL are both unknown
    // rather than true or false.
    if ((in_left < 0) || (in_right < 0))
    {
        return -1;
    }
    switch (in_op)
    {
    case SE_COMP_EQ: return in_left == in_right;
    case SE_COMP_NE: return in_left != in_right;
    case SE_COMP_GT: return in_left > in_right;
    case SE_COMP_GE: return in_left >= in_right;
    case SE_COMP_LT: return in_left < in_right;
    // LE is the default case, so any value outside the six operators would be judged as LE; the
    // tests pass only the operators of ALL_OPS and what the negation and mirror functions return
    // for them.
    default: return in_left <= in_right;
    }
}

int NotOf(int in_truth)
{
    // Unknown has to be picked out first: !(-1) is 0 in C++, which would turn an unknown into a
    // false.
    return (in_truth < 0) ? -1 : !in_truth;
}

} // namespace

TEST_F(Comparisons, NegationAndMirrorOfEveryOperator)
{
    struct Case
    {
        SEComparisonType m_op;
        const char* m_name;
        SEComparisonType m_negation;
        SEComparisonType m_mirror;
    };
    // The negation is true exactly where the operator is false, so GT gives LE. The mirror keeps
    // the meaning when the sides are swapped, so GT gives LT: 3 > 2 is 2 < 3. EQ and NE are their
    // own mirrors but each other's negation.
    const Case cases[] = {
        {SE_COMP_EQ, "EQ", SE_COMP_NE, SE_COMP_EQ}, {SE_COMP_NE, "NE", SE_COMP_EQ, SE_COMP_NE},
        {SE_COMP_GT, "GT", SE_COMP_LE, SE_COMP_LT}, {SE_COMP_GE, "GE", SE_COMP_LT, SE_COMP_LE},
        {SE_COMP_LT, "LT", SE_COMP_GE, SE_COMP_GT}, {SE_COMP_LE, "LE", SE_COMP_GT, SE_COMP_GE},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.m_name);
        EXPECT_EQ(c.m_negation, AEComparison::GetNegatedOp(c.m_op));
        EXPECT_EQ(c.m_mirror, AEComparison::GetMirroredOp(c.m_op));
        AutoPtr<AEComparison> node = Compare(c.m_op, ValueOf(SQL_INTEGER), ValueOf(SQL_INTEGER));
        EXPECT_EQ(std::string("AEComparison: ") + c.m_name, Text(node->GetLogString()));
        // Taken before the negation, so that the later check compares the very same object and
        // would notice a type that was made anew.
        const SqlTypeMetadata* type = node->GetMetadata();
        // Negate changes the node in place and returns the operator it now has. The second call
        // further down therefore starts from the negation, and must come back to c.m_op.
        EXPECT_EQ(c.m_negation, node->Negate());
        EXPECT_EQ(c.m_negation, node->GetComparisonOp());
        EXPECT_EQ(type, node->GetMetadata()) << "negation leaves the type";
        EXPECT_EQ(c.m_op, node->Negate()) << "negating twice gives the operator back";
    }
    // A value that is none of the six operators. The two static functions differ on it: negation
    // throws, while mirroring hands it back unchanged. The constructor takes it too, which is why
    // the refusal can also be tested on a node.
    const SEComparisonType outside = static_cast<SEComparisonType>(6);
    EXPECT_TRUE(ThrowsInvalidArgument([&] { AEComparison::GetNegatedOp(outside); }));
    EXPECT_EQ(outside, AEComparison::GetMirroredOp(outside));
    AutoPtr<AEComparison> node = Compare(outside, ValueOf(SQL_INTEGER), ValueOf(SQL_INTEGER));
    EXPECT_TRUE(ThrowsInvalidArgument([&] { node->Negate(); }));
    EXPECT_EQ(outside, node->GetComparisonOp()) << "a refused negation leaves the operator";
}

// NOT over a comparison and the negated comparison agree in SQL's
// three-valued logic (an unknown stays unknown), which is what lets the
// optimiser remove a NOT; the NOT node itself is no predicate.
TEST_F(Comparisons, TheNegatedOperatorIsNotInThreeValuedLogic)
{
    // -1 is NULL; 1, 2 and 3 give pairs that are less, equal and greater. That makes 16 pairs for
    // each operator, 7 of them with an unknown side.
    const int values[] = {-1, 1, 2, 3};
    for (SEComparisonType op : ALL_OPS)
    {
        for (int left : values)
        {
            for (int right : values)
            {
                // For LT with 1 and 2, Holds gives 1 and NotOf gives 0; the negation GE gives 0
                // for the same pair. With -1 on either side both expressions are -1.
                EXPECT_EQ(NotOf(Holds(op, left, right)), Holds(AEComparison::GetNegatedOp(op), left, right))
                    << op << " " << left << " " << right;
                // The operands are swapped along with the operator: LT on 1 and 2 is 1, and so is
                // its mirror GT on 2 and 1.
                EXPECT_EQ(Holds(op, left, right), Holds(AEComparison::GetMirroredOp(op), right, left))
                    << op << " " << left << " " << right;
            }
        }
    }
    // Detach gives up the comparison as a raw pointer, so that an AutoPtr of the base type can
    // take it over and pass it to the NOT node.
    AENot negated(AutoPtr<AEBooleanExpr>(Compare(SE_COMP_LT, ValueOf(SQL_INTEGER), ValueOf(SQL_INTEGER)).Detach()));
    EXPECT_FALSE(negated.IsPredicate());
    EXPECT_EQ(nullptr, negated.GetMetadata());
    AEComparison& inner = *negated.GetOperand()->GetAsComparison();
    EXPECT_TRUE(inner.IsPredicate());
    EXPECT_EQ(SE_COMP_LT, inner.GetComparisonOp()) << "NOT leaves its comparison as it is";
    EXPECT_EQ(&negated, inner.GetParent());
}

TEST_F(Comparisons, EquivalenceSeesThroughSwappedSidesWithTheMirroredOperator)
{
    // The labels tell the two values apart; their types are the same, so a difference found below
    // comes from the operator or from the order of the sides.
    SharedPtr<AEValueExpr> a = ValueOf(SQL_INTEGER, -1, -1, -1, false, "a");
    SharedPtr<AEValueExpr> b = ValueOf(SQL_INTEGER, -1, -1, -1, false, "b");
    struct Case
    {
        SEComparisonType m_op;
        bool m_swapped;
        SEComparisonType m_otherOp;
        bool m_equivalent;
    };
    // a op b against (b otherOp a) when swapped, else (a otherOp b).
    const Case cases[] = {
        {SE_COMP_LE, true, SE_COMP_GE, true},  {SE_COMP_LE, true, SE_COMP_LE, false},
        {SE_COMP_NE, true, SE_COMP_NE, true},  {SE_COMP_EQ, true, SE_COMP_EQ, true},
        {SE_COMP_LT, true, SE_COMP_GT, true},  {SE_COMP_LT, true, SE_COMP_LT, false},
        {SE_COMP_LT, false, SE_COMP_LT, true}, {SE_COMP_LT, false, SE_COMP_GT, false},
        {SE_COMP_GE, false, SE_COMP_LE, false}, {SE_COMP_EQ, false, SE_COMP_NE, false},
    };
    // Swapped sides match only under the mirrored operator: a <= b is b >= a, but not b <= a.
    // Unswapped sides need the same operator, so a < b does not match a > b. EQ and NE match under
    // themselves when swapped, being their own mirrors.
    for (const Case& c : cases)
    {
        AutoPtr<AEComparison> mine = Compare(c.m_op, a, b);
        AutoPtr<AEComparison> other = c.m_swapped ? Compare(c.m_otherOp, b, a) : Compare(c.m_otherOp, a, b);
        EXPECT_EQ(c.m_equivalent, mine->IsEquivalent(other.Get())) << c.m_op << " " << c.m_otherOp << " " << c.m_swapped;
    }
    // A quantified comparison with the same operator and like-named values is still another kind
    // of condition than a plain one.
    AutoPtr<AEComparison> ab = Compare(SE_COMP_EQ, a, b);
    AutoPtr<AEQuantifiedComparison> any =
        Quantified(SE_COMP_EQ, SE_QUANT_ANY, RowOf({a}), {ValueOf(SQL_INTEGER, -1, -1, -1, false, "b")});
    EXPECT_FALSE(ab->IsEquivalent(any.Get()));
    // One side in common is not enough: a = b shares its left value with a = a, yet matches it
    // neither straight nor swapped.
    AutoPtr<AEComparison> aa = Compare(SE_COMP_EQ, a, a);
    EXPECT_FALSE(ab->IsEquivalent(aa.Get()));
}

// With the engine's default handler the compared type is the comparison
// rule's, over the first value of each side.
TEST_F(Comparisons, OperandsAreComparedInTheirCommonType)
{
    struct Case
    {
        const char* m_what;
        Operand m_left;
        Operand m_right;
        ExpectedType m_expected;
    };
    // The expected fields are type, sign, precision, scale and length, with ANY_SIZE where a row
    // makes no demand. DECIMAL(10,2) and DECIMAL(12,4) both have 8 digits before the point; with
    // the larger scale of 4 that gives precision 12. Texts take the longer length, and the wide
    // type wins even when it is the shorter one: 5 wide and 8 narrow give 8 wide. Intervals with
    // the same leading field take the larger precision, 5 over 2; with different leading fields
    // the expected precision is 9, though both sides have 2.
    const Case cases[] = {
        {"integer and double", {SQL_INTEGER, -1, -1, -1, false}, {SQL_DOUBLE, -1, -1, -1, false},
         {SQL_DOUBLE, false, ANY_SIZE, ANY_SIZE, ANY_SIZE}},
        {"small and big integers", {SQL_SMALLINT, -1, -1, -1, false}, {SQL_BIGINT, -1, -1, -1, false},
         {SQL_BIGINT, false, ANY_SIZE, ANY_SIZE, ANY_SIZE}},
        {"two unsigned integers", {SQL_INTEGER, -1, -1, -1, true}, {SQL_INTEGER, -1, -1, -1, true},
         {SQL_INTEGER, true, ANY_SIZE, ANY_SIZE, ANY_SIZE}},
        {"exact numbers", {SQL_DECIMAL, -1, 10, 2, false}, {SQL_DECIMAL, -1, 12, 4, false},
         {SQL_DECIMAL, false, 12, 4, ANY_SIZE}},
        {"varying texts", {SQL_VARCHAR, 10, -1, -1, false}, {SQL_VARCHAR, 20, -1, -1, false},
         {SQL_VARCHAR, false, ANY_SIZE, 0, 20}},
        {"wide and narrow texts", {SQL_WVARCHAR, 5, -1, -1, false}, {SQL_VARCHAR, 8, -1, -1, false},
         {SQL_WVARCHAR, false, ANY_SIZE, 0, 8}},
        {"date and timestamp", {SQL_TYPE_DATE, -1, -1, -1, false}, {SQL_TYPE_TIMESTAMP, -1, -1, -1, false},
         {SQL_TYPE_TIMESTAMP, false, ANY_SIZE, ANY_SIZE, ANY_SIZE}},
        {"intervals of one leading field", {SQL_INTERVAL_DAY, 2, -1, -1, false},
         {SQL_INTERVAL_DAY_TO_HOUR, 5, -1, -1, false}, {ANY_SIZE, false, ANY_SIZE, ANY_SIZE, 5}},
        {"intervals of two leading fields", {SQL_INTERVAL_DAY, 2, -1, -1, false},
         {SQL_INTERVAL_HOUR, 2, -1, -1, false}, {ANY_SIZE, false, ANY_SIZE, ANY_SIZE, 9}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.m_what);
        SharedPtr<AEValueExpr> left = OperandValue(c.m_left);
        SharedPtr<AEValueExpr> right = OperandValue(c.m_right);
        AutoPtr<AEComparison> node = Compare(SE_COMP_LT, left, right);
        ExpectedType expected = c.m_expected;
        // The rule is asked directly with the same two values, to be held against the type the
        // node worked out by itself in its constructor.
        AEMetadataUtils::TypeHolder rule = AEMetadataUtils::CoerceComparisonType(left.Get(), right.Get());
        // The interval rows leave the type open. It is filled in from the rule here, so for them
        // the first ExpectType really tests only the sign and the interval precision.
        if (ANY_SIZE == expected.m_type)
        {
            expected.m_type = rule->GetSqlType();
        }
        ExpectType(expected, node->GetMetadata(), c.m_what);
        // The second check takes every field from the rule, and so also covers the ones the table
        // leaves open.
        ExpectType({rule->GetSqlType(), rule->IsUnsigned(), rule->GetPrecision(), rule->GetScale(),
                    static_cast<tolva_int64>(rule->GetLengthOrIntervalPrecision())},
                   node->GetMetadata(), "the rule's type");
        ASSERT_NE(nullptr, node->GetColumnMetadata());
    }
}

// A character-string literal takes the type of what it is compared with;
// two literals, or a character column, meet by the comparison table.
TEST_F(Comparisons, ACharacterLiteralTakesTheOtherSidesType)
{
    // The literal's text includes its single quotes, as it would stand in a statement. Each call
    // makes a new literal.
    const auto text = [](const char* in_text) {
        return SharedPtr<AEValueExpr>(new AELiteral(PS_LITERAL_CHARSTR, tolva_wstring(in_text), false, true));
    };
    struct Case
    {
        const char* m_what;
        SharedPtr<AEValueExpr> m_left;
        SharedPtr<AEValueExpr> m_right;
        tolva_int16 m_type;
    };
    // The literal stands on the right in the first and third rows and on the left in the second,
    // so the type has to be taken over in both directions.
    const Case cases[] = {
        {"a date column and a text", ValueOf(SQL_TYPE_DATE), text("'2020-01-02'"), SQL_TYPE_DATE},
        {"a text and a double column", text("'2.5'"), ValueOf(SQL_DOUBLE), SQL_DOUBLE},
        {"a timestamp column and a text", ValueOf(SQL_TYPE_TIMESTAMP), text("'2020-01-02 03:04:05'"), SQL_TYPE_TIMESTAMP},
    };
    for (const Case& c : cases)
    {
        AutoPtr<AEComparison> node = Compare(SE_COMP_EQ, c.m_left, c.m_right);
        EXPECT_EQ(c.m_type, node->GetMetadata()->GetSqlType()) << c.m_what;
    }
    // With a literal on both sides there is no other type to take over. The result is a character
    // type as long as the longer text: 'abc' counts 3, without its quotes.
    AutoPtr<AEComparison> texts = Compare(SE_COMP_EQ, text("'ab'"), text("'abc'"));
    EXPECT_TRUE(texts->GetMetadata()->IsAnyCharacterType());
    EXPECT_EQ(3u, texts->GetMetadata()->GetLengthOrIntervalPrecision());
    // An interval before a text meets nothing in the table.
    EXPECT_EQ(SQL_INTERVAL_DAY,
              Compare(SE_COMP_EQ, ValueOf(SQL_INTERVAL_DAY, 2), text("'5'"))->GetMetadata()->GetSqlType());
    // The same interval as in the check above, now against a character column. This pair throws,
    // which shows that it was being a literal that let the text take the interval's type.
    const ErrorException column =
        EngineTest::ErrorOf([&] { Compare(SE_COMP_EQ, ValueOf(SQL_INTERVAL_DAY, 2), ValueOf(SQL_CHAR, 1)); });
    EXPECT_EQ("IncompatibleBinaryOperandTypes", EngineTest::EngineKeyOf(column)) << "a character column is no literal";
}

TEST_F(Comparisons, ARowValueIsTypedFromItsFirstValues)
{
    // b is text and y a number: only a and x are typed.
    AutoPtr<AEComparison> row = Compare(SE_COMP_EQ, RowOf({ValueOf(SQL_INTEGER), ValueOf(SQL_VARCHAR, 4)}),
                                        RowOf({ValueOf(SQL_DOUBLE), ValueOf(SQL_INTEGER)}));
    // The first pair, INTEGER and DOUBLE, gives DOUBLE. The second pair, VARCHAR and INTEGER,
    // leaves no trace in the type.
    EXPECT_EQ(SQL_DOUBLE, row->GetMetadata()->GetSqlType());
    // Each operand is logged as SQL type code and size: 4/10 is the INTEGER and 8/15 the DOUBLE.
    // There is a single Comparison entry although the row has two pairs.
    EXPECT_EQ((std::vector<std::string>{"Comparison 4/10 8/15", "OtherColumns v v"}), Handler().m_calls)
        << "the handler sees the first values and their sizes";
}

// Two rows of different degrees would be compared past the end of the
// shorter one: refused as a syntax error before any typing.
TEST_F(Comparisons, RowValuesOfDifferentDegreesAreRefused)
{
    // Counts the destruction of the one value that every refused row below contains, to show that
    // a throwing constructor releases the rows it was given.
    int destroyed = 0;
    SharedPtr<AEValueExpr> counted(new CountedValue("a", destroyed));
    static_cast<TestValue&>(*counted).Typed(SQL_INTEGER);
    // The longer row stands first on the left, then on the right. The sub-query cases have two
    // values against one column and two against three, so both too few and too many columns are
    // covered.
    const std::function<void()> calls[] = {
        [&] { Compare(SE_COMP_EQ, RowOf({counted, ValueOf(SQL_INTEGER)}), RowOf({ValueOf(SQL_INTEGER)})); },
        [&] { Compare(SE_COMP_NE, RowOf({ValueOf(SQL_INTEGER)}), RowOf({counted, ValueOf(SQL_INTEGER)})); },
        [&] {
            Quantified(SE_COMP_EQ, SE_QUANT_ANY, RowOf({counted, ValueOf(SQL_INTEGER)}), {ValueOf(SQL_INTEGER)});
        },
        [&] {
            Quantified(SE_COMP_EQ, SE_QUANT_ALL, RowOf({counted, ValueOf(SQL_INTEGER)}),
                       {ValueOf(SQL_INTEGER), ValueOf(SQL_INTEGER), ValueOf(SQL_INTEGER)});
        },
    };
    for (const std::function<void()>& call : calls)
    {
        const ErrorException error = EngineTest::ErrorOf(call);
        EXPECT_EQ("InvalidValueInValueList", EngineTest::EngineKeyOf(error));
        EXPECT_EQ("42000", EngineTest::EngineStateOf(error));
    }
    EXPECT_TRUE(Handler().m_calls.empty());
    // Gives up the test's own reference. The lambdas capture counted by reference and hold no
    // share in it, so the value dies here only if none of the four failed constructions kept one.
    counted.Reset();
    EXPECT_EQ(1, destroyed) << "the refused nodes let go of their operands";
    // Two values against two pass, so it is the difference in degree that is refused above and not
    // the row value itself.
    EXPECT_NO_THROW(Compare(SE_COMP_EQ, RowOf({ValueOf(SQL_INTEGER), ValueOf(SQL_INTEGER)}),
                            RowOf({ValueOf(SQL_INTEGER), ValueOf(SQL_INTEGER)})));
}

TEST_F(Comparisons, MissingOrEmptyOperandsAndBinaryTypesAreRefused)
{
    // A null list and a list without values are refused alike, on either side: typing needs a
    // first value from each.
    EXPECT_TRUE(ThrowsInvalidArgument([&] { Compare(SE_COMP_EQ, AutoPtr<AEValueList>(), RowOf({ValueOf(SQL_INTEGER)})); }));
    EXPECT_TRUE(ThrowsInvalidArgument([&] { Compare(SE_COMP_EQ, RowOf({ValueOf(SQL_INTEGER)}), AutoPtr<AEValueList>()); }));
    EXPECT_TRUE(ThrowsInvalidArgument([&] { Compare(SE_COMP_EQ, RowOf({}), RowOf({ValueOf(SQL_INTEGER)})); }));
    EXPECT_TRUE(ThrowsInvalidArgument([&] { Compare(SE_COMP_EQ, RowOf({ValueOf(SQL_INTEGER)}), RowOf({})); }));
    // A binary type on both sides, only on the right and only on the left: one is enough for the
    // refusal, whatever the other side is.
    const std::pair<tolva_int16, tolva_int16> binaries[] = {
        {SQL_VARBINARY, SQL_VARBINARY}, {SQL_CHAR, SQL_BINARY}, {SQL_LONGVARBINARY, SQL_INTEGER}};
    for (const auto& pair : binaries)
    {
        const ErrorException error =
            EngineTest::ErrorOf([&] { Compare(SE_COMP_EQ, ValueOf(pair.first, 4), ValueOf(pair.second, 4)); });
        EXPECT_EQ("CompareBinaryTypesNotSupported", EngineTest::EngineKeyOf(error));
        EXPECT_EQ("22018", EngineTest::EngineStateOf(error));
        // The same pair through a sub-query column has to fail with the same key, so the
        // quantified node may not skip the check for binary types.
        const ErrorException quantified = EngineTest::ErrorOf(
            [&] { Quantified(SE_COMP_EQ, SE_QUANT_ANY, RowOf({ValueOf(pair.first, 4)}), {ValueOf(pair.second, 4)}); });
        EXPECT_EQ("CompareBinaryTypesNotSupported", EngineTest::EngineKeyOf(quantified));
    }
}

TEST_F(Comparisons, TheDataStoresTypeAndColumnMetadataTakePrecedence)
{
    // INTEGER and BIGINT would compare as a number by the rule, so a WVARCHAR in the result can
    // only have come from the handler. Both answers are set before Compare, because the node asks
    // while it is being constructed.
    Handler().m_answer = SQL_WVARCHAR;
    Handler().m_label = "by the store";
    SharedPtr<AEValueExpr> left = ValueOf(SQL_INTEGER, -1, -1, -1, false, "a");
    SharedPtr<AEValueExpr> right = ValueOf(SQL_BIGINT, -1, -1, -1, false, "b");
    // The stricter promise is on the left, from which the column metadata is copied. A node that
    // merely copied would report DSI_NO_NULLS, and the check for DSI_NULLABLE would fail.
    AsTyped(left.Get()).Description().m_nullable = DSI_NO_NULLS;
    AsTyped(right.Get()).Description().m_nullable = DSI_NULLABLE;
    AutoPtr<AEComparison> node = Compare(SE_COMP_GT, left, right);
    EXPECT_EQ(SQL_WVARCHAR, node->GetMetadata()->GetSqlType());
    // The handler is given the operands' own types, INTEGER as 4/10 and BIGINT as -5/19, and then
    // the two columns by label.
    EXPECT_EQ((std::vector<std::string>{"Comparison 4/10 -5/19", "OtherColumns a b"}), Handler().m_calls);
    const DSIColumnMetadata& column = *node->GetColumnMetadata();
    EXPECT_EQ("by the store", Text(column.m_label));
    EXPECT_EQ("a", Text(column.m_name)) << "the column metadata starts from the left value's";
    EXPECT_EQ(DSI_NULLABLE, column.m_nullable) << "then takes the weaker guarantee of both";
    // The node has column metadata of its own, so the label set by the store does not show up on
    // the left operand.
    EXPECT_NE(&left->GetColumnMetadata(), &column);
}

TEST_F(Comparisons, ACloneKeepsTheTypeOfItsSource)
{
    AutoPtr<AEComparison> source = Compare(SE_COMP_GE, ValueOf(SQL_INTEGER), ValueOf(SQL_DOUBLE));
    // Set on the source only, so that the check on the copy shows the mark being carried over.
    source->SetHasBeenOptimized(true);
    // Taken after the source is built, whose typing has already added entries. Any further entry
    // would mean the clone had asked the handler again.
    const size_t calls = Handler().m_calls.size();
    AutoPtr<AEComparison> copy(source->Clone());
    EXPECT_EQ(calls, Handler().m_calls.size()) << "the type is copied, not worked out again";
    EXPECT_EQ(SE_COMP_GE, copy->GetComparisonOp());
    EXPECT_EQ(Context(), copy->GetContext());
    EXPECT_TRUE(copy->HasBeenOptimized());
    EXPECT_TRUE(copy->IsEquivalent(source.Get()));
    ASSERT_NE(nullptr, copy->GetMetadata());
    // The type, the column metadata and the operands are separate objects in the copy, and its
    // operands name the copy as their parent. Sharing any of them would tie the copy to the life
    // of the source.
    EXPECT_NE(source->GetMetadata(), copy->GetMetadata());
    EXPECT_NE(source->GetColumnMetadata(), copy->GetColumnMetadata());
    EXPECT_NE(source->GetLeftOperand(), copy->GetLeftOperand());
    EXPECT_EQ(copy.Get(), copy->GetLeftOperand()->GetParent());
    // The source goes first, so that the last check reads a type the copy must own itself.
    source.Clear();
    EXPECT_EQ(SQL_DOUBLE, copy->GetMetadata()->GetSqlType());
}

// Over one column, the compared type meets the left value and the column
// with the comparison's precision and scale; over several, the columns'
// winning type by precedence, the longest length and the winner's column
// metadata.
TEST_F(Comparisons, AQuantifiedComparisonFoldsTheSubQuerysColumns)
{
    // One column only: 8 digits before the point on both sides and the larger scale of 4 make
    // DECIMAL(12,4), as in a plain comparison.
    AutoPtr<AEQuantifiedComparison> decimals = Quantified(
        SE_COMP_GT, SE_QUANT_ALL, RowOf({ValueOf(SQL_DECIMAL, -1, 10, 2)}), {ValueOf(SQL_DECIMAL, -1, 12, 4)});
    ExpectType({SQL_DECIMAL, false, 12, 4, ANY_SIZE}, decimals->GetMetadata(), "decimals");
    EXPECT_EQ("AEQuantifiedComparison: GT", Text(decimals->GetLogString()));
    EXPECT_EQ(SE_QUANT_ALL, decimals->GetQuantifierType());
    EXPECT_TRUE(decimals->IsPredicate());
    EXPECT_EQ(decimals.Get(), decimals->GetAsQuantifiedComparison());
    // A quantified comparison is not a kind of plain comparison: the cast refuses, so callers have
    // to tell the two apart before casting.
    EXPECT_TRUE(ThrowsInvalidOperation([&] { decimals->GetAsComparison(); }, "GetAsComparison"));

    // The decimals above have been through the handler as well; without this the log compared
    // below would begin with their entries.
    Handler().m_calls.clear();
    // The columns are VARCHAR(10) and WVARCHAR(30), the left value VARCHAR(5). The wide type wins
    // and the longest length is 30, so the result is WVARCHAR(30). Column y wins, and its metadata
    // is the one handed on with a, although the handler's Comparison entry is about x, the first
    // column.
    AutoPtr<AEQuantifiedComparison> texts =
        Quantified(SE_COMP_EQ, SE_QUANT_ANY, RowOf({ValueOf(SQL_VARCHAR, 5, -1, -1, false, "a")}),
                   {ValueOf(SQL_VARCHAR, 10, -1, -1, false, "x"), ValueOf(SQL_WVARCHAR, 30, -1, -1, false, "y")});
    ExpectType({SQL_WVARCHAR, false, ANY_SIZE, ANY_SIZE, 30}, texts->GetMetadata(), "texts");
    EXPECT_EQ(30u, texts->GetColumnMetadata()->m_charOrBinarySize);
    EXPECT_EQ((std::vector<std::string>{"Comparison 12/5 12/10", "OtherColumns a y"}), Handler().m_calls)
        << "the handler is asked of the first column; the winner's metadata goes with the type";
}

TEST_F(Comparisons, AQuantifiedComparisonNeedsASubQueryWithColumns)
{
    // The first sub-query has no columns. The second operand does have one, but is a table and not
    // a sub-query. Both make an invalid tree and not an invalid argument.
    const std::function<void()> calls[] = {
        [&] { Quantified(SE_COMP_EQ, SE_QUANT_ANY, RowOf({ValueOf(SQL_INTEGER)}), {}); },
        [&] {
            AEQuantifiedComparison(Context(), SE_COMP_EQ, SE_QUANT_ANY, RowOf({ValueOf(SQL_INTEGER)}),
                                   AutoPtr<AERelationalExpr>(new TypedTable({ValueOf(SQL_INTEGER)})));
        },
    };
    for (const std::function<void()>& call : calls)
    {
        const ThrownError thrown = ThrownBy(call);
        EXPECT_EQ("InvalidAET", thrown.m_key);
    }
    // An empty row on the left is reported differently from a faulty right side: InvalidArgument,
    // as for a plain comparison.
    EXPECT_TRUE(ThrowsInvalidArgument([&] { Quantified(SE_COMP_EQ, SE_QUANT_ANY, RowOf({}), {ValueOf(SQL_INTEGER)}); }));
}

TEST_F(Comparisons, TheDataStoresTypeTakesPrecedenceInAQuantifiedComparison)
{
    // An answer from the handler ends the typing: the DATE column y takes no part, and the column
    // metadata is drawn from a and the first column x. In the fold without an answer it is the
    // winning column that appears there.
    Handler().m_answer = SQL_VARCHAR;
    AutoPtr<AEQuantifiedComparison> node =
        Quantified(SE_COMP_LE, SE_QUANT_ALL, RowOf({ValueOf(SQL_INTEGER, -1, -1, -1, false, "a")}),
                   {ValueOf(SQL_DOUBLE, -1, -1, -1, false, "x"), ValueOf(SQL_TYPE_DATE, -1, -1, -1, false, "y")});
    EXPECT_EQ(SQL_VARCHAR, node->GetMetadata()->GetSqlType());
    EXPECT_EQ((std::vector<std::string>{"Comparison 4/10 8/15", "OtherColumns a x"}), Handler().m_calls);
}

// The operator and the quantifier decide what a quantified comparison
// means: two that differ in either are not the same condition.
TEST_F(Comparisons, QuantifiedComparisonsAreEquivalentOnlyUnderTheSameOperatorAndQuantifier)
{
    // Makes new operands on each call, so two nodes can only be equivalent by their structure and
    // not by sharing a value. The temporaries below live until the end of the full expression,
    // which is long enough for the pointer from Get().
    const auto make = [&](SEComparisonType in_op, SEQuantifierType in_quantifier) {
        return Quantified(in_op, in_quantifier, RowOf({ValueOf(SQL_INTEGER, -1, -1, -1, false, "a")}),
                          {ValueOf(SQL_INTEGER, -1, -1, -1, false, "x")});
    };
    AutoPtr<AEQuantifiedComparison> gtAll = make(SE_COMP_GT, SE_QUANT_ALL);
    EXPECT_TRUE(gtAll->IsEquivalent(make(SE_COMP_GT, SE_QUANT_ALL).Get()));
    EXPECT_FALSE(gtAll->IsEquivalent(make(SE_COMP_GT, SE_QUANT_ANY).Get()));
    // LE is the negation of GT, and a negated condition is not an equivalent one.
    EXPECT_FALSE(gtAll->IsEquivalent(make(SE_COMP_LE, SE_QUANT_ALL).Get()));
    AutoPtr<AEQuantifiedComparison> copy(gtAll->Clone());
    EXPECT_TRUE(copy->IsEquivalent(gtAll.Get()));
    EXPECT_EQ(SE_QUANT_ALL, copy->GetQuantifierType());
    // The copy has its own type and its own sub-query, and the sub-query's parent is the copy and
    // no longer the source.
    EXPECT_NE(gtAll->GetMetadata(), copy->GetMetadata());
    EXPECT_NE(gtAll->GetRightOperand(), copy->GetRightOperand());
    EXPECT_EQ(copy.Get(), copy->GetRightOperand()->GetParent());
}
