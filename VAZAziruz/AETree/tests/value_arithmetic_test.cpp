// Arithmetic nodes: result types of each operator and type pair, literal
// retyping, NULL operands, the convert flag, the coercion handler, the
// commutative equivalence, copies and re-typing after a parameter is bound.
#include "value_test_support.h"

#include "VAZAziruz/AETree/Value/AEAdd.h"
#include "VAZAziruz/AETree/Value/AEDivide.h"
#include "VAZAziruz/AETree/Value/AEIntervalLiteral.h"
#include "VAZAziruz/AETree/Value/AELiteral.h"
#include "VAZAziruz/AETree/Value/AEMultiply.h"
#include "VAZAziruz/AETree/Value/AENegate.h"
#include "VAZAziruz/AETree/Value/AENull.h"
#include "VAZAziruz/AETree/Value/AEParameter.h"
#include "VAZAziruz/AETree/Value/AESubtract.h"
#include "VAZAziruz/DSIExt/DSIExtCoercionHandler.h"

using namespace ValueTest;

namespace {

// A typed operand: type, length, precision and scale (-1 keeps the type's).
SharedPtr<AEValueExpr> Number(const char* in_text)
{
    // The literal picks its integer type from the value: "5" becomes SMALLINT and
    // "9007199254740993" becomes BIGINT. Each call returns a new node, which matters because an
    // arithmetic node may retype a literal operand in place.
    return SharedPtr<AEValueExpr>(new AELiteral(PS_LITERAL_USINT, tolva_wstring(in_text), false, true));
}

// Failure messages stream the bare enumerator, so PLUS, MINUS, TIMES and DIVIDED show up there as
// 0, 1, 2 and 3.
enum Operator
{
    PLUS,
    MINUS,
    TIMES,
    DIVIDED
};

// Builds the node class for an operator. The constructors work out the result type, so
// incompatible operands raise their error from this call, and literals passed in may come back
// retyped.
SharedPtr<AEBinaryValueExpr> Make(ICoercionHandler* in_handler, Operator in_operator, SharedPtr<AEValueExpr> in_left,
                                  SharedPtr<AEValueExpr> in_right)
{
    switch (in_operator)
    {
    case PLUS: return SharedPtr<AEBinaryValueExpr>(new AEAdd(in_handler, in_left, in_right));
    case MINUS: return SharedPtr<AEBinaryValueExpr>(new AESubtract(in_handler, in_left, in_right));
    case TIMES: return SharedPtr<AEBinaryValueExpr>(new AEMultiply(in_handler, in_left, in_right));
    // DIVIDED arrives here through default; a new enumerator needs its own case above, or it would
    // build a division.
    default: return SharedPtr<AEBinaryValueExpr>(new AEDivide(in_handler, in_left, in_right));
    }
}

class Arithmetic : public ValueNodes
{
protected:
    // Nodes keep this handler's address. Being a fixture member, it outlives the nodes a test body
    // creates.
    DSIExtCoercionHandler m_handler;
};

TEST_F(Arithmetic, ResultTypesOfEachOperatorAndPair)
{
    struct Case
    {
        const char* m_name;
        Operator m_operator;
        SharedPtr<AEValueExpr> m_left;
        SharedPtr<AEValueExpr> m_right;
        ExpectedType m_type;
        // The expected convert flag. It is false in the rows that move a datetime or scale an
        // interval by a number, where the two operands have different roles, and true in the rest,
        // including INTERVAL DAY + INTERVAL DAY.
        bool m_convert;
    };
    // A decimal sum keeps the larger scale and the larger count of integer digits and adds one for
    // the carry: (38,10) twice gives 28 + 10 + 1 = 39. The quotient (10,2) / (5,3) has scale 2 + 5
    // + 1 = 8 and precision 8 + 3 + 8 = 19. The product of two (100,30) would need over 200
    // digits, so it stops at 134 and its scale drops from 60 to 37. Text lengths add up: 4000
    // still fits VARCHAR, 6000 turns into LONGVARCHAR.
    const Case cases[] = {
        // Integers add up exactly: BIGINT, or NUMERIC beside a BIGINT.
        {"INTEGER + INTEGER", PLUS, Operand(SQL_INTEGER), Operand(SQL_INTEGER),
         {SQL_BIGINT, false, ANY_SIZE, ANY_SIZE, 20}, true},
        {"SMALLINT - INTEGER", MINUS, Operand(SQL_SMALLINT), Operand(SQL_INTEGER),
         {SQL_BIGINT, false, ANY_SIZE, ANY_SIZE, 20}, true},
        {"BIGINT + BIGINT", PLUS, Operand(SQL_BIGINT), Operand(SQL_BIGINT), {SQL_NUMERIC, false, 20, 0, 20}, true},
        {"DECIMAL(38,10) + DECIMAL(38,10)", PLUS, Operand(SQL_DECIMAL, 0, 38, 10), Operand(SQL_DECIMAL, 0, 38, 10),
         {SQL_DECIMAL, false, 39, 10, 39}, true},
        {"DECIMAL(100,30) * DECIMAL(100,30)", TIMES, Operand(SQL_DECIMAL, 0, 100, 30),
         Operand(SQL_DECIMAL, 0, 100, 30), {SQL_DECIMAL, false, 134, 37, 134}, true},
        {"DECIMAL(10,2) / DECIMAL(5,3)", DIVIDED, Operand(SQL_DECIMAL, 0, 10, 2), Operand(SQL_DECIMAL, 0, 5, 3),
         {SQL_DECIMAL, false, 19, 8, 19}, true},
        {"DOUBLE * INTEGER", TIMES, Operand(SQL_DOUBLE), Operand(SQL_INTEGER),
         {SQL_DOUBLE, false, ANY_SIZE, ANY_SIZE, ANY_SIZE}, true},
        {"DATE + 3", PLUS, Operand(SQL_TYPE_DATE), Number("3"),
         {SQL_TYPE_DATE, false, ANY_SIZE, ANY_SIZE, ANY_SIZE}, false},
        {"TIMESTAMP(6) - INTEGER", MINUS, Operand(SQL_TYPE_TIMESTAMP, 26, 6), Operand(SQL_INTEGER),
         {SQL_TYPE_TIMESTAMP, false, 6, ANY_SIZE, ANY_SIZE}, false},
        {"DATE - INTERVAL DAY", MINUS, Operand(SQL_TYPE_DATE), Operand(SQL_INTERVAL_DAY, 2),
         {SQL_TYPE_DATE, false, ANY_SIZE, ANY_SIZE, ANY_SIZE}, false},
        {"DATE + INTERVAL YEAR TO MONTH", PLUS, Operand(SQL_TYPE_DATE), Operand(SQL_INTERVAL_YEAR_TO_MONTH, 2),
         {SQL_TYPE_DATE, false, ANY_SIZE, ANY_SIZE, ANY_SIZE}, false},
        {"INTERVAL HOUR + TIMESTAMP(3)", PLUS, Operand(SQL_INTERVAL_HOUR, 2), Operand(SQL_TYPE_TIMESTAMP, 23, 3),
         {SQL_TYPE_TIMESTAMP, false, 3, ANY_SIZE, ANY_SIZE}, false},
        {"TIMESTAMP(6) - INTERVAL DAY TO SECOND", MINUS, Operand(SQL_TYPE_TIMESTAMP, 26, 6),
         Operand(SQL_INTERVAL_DAY_TO_SECOND, 2, 6), {SQL_TYPE_TIMESTAMP, false, 6, ANY_SIZE, ANY_SIZE}, false},
        {"TIME + INTERVAL MINUTE TO SECOND", PLUS, Operand(SQL_TYPE_TIME), Operand(SQL_INTERVAL_MINUTE_TO_SECOND, 2),
         {SQL_TYPE_TIME, false, ANY_SIZE, ANY_SIZE, ANY_SIZE}, false},
        {"INTERVAL DAY * 2", TIMES, Operand(SQL_INTERVAL_DAY, 2), Number("2"),
         {SQL_INTERVAL_DAY, false, ANY_SIZE, ANY_SIZE, 9}, false},
        {"INTERVAL DAY + INTERVAL DAY", PLUS, Operand(SQL_INTERVAL_DAY, 2), Operand(SQL_INTERVAL_DAY, 3),
         {SQL_INTERVAL_DAY, false, ANY_SIZE, ANY_SIZE, 9}, true},
        {"INTERVAL SECOND(3) * 2", TIMES, Operand(SQL_INTERVAL_SECOND, 2, 3), Number("2"),
         {SQL_INTERVAL_SECOND, false, 3, ANY_SIZE, 9}, false},
        {"VARCHAR(2000) + VARCHAR(2000)", PLUS, Operand(SQL_VARCHAR, 2000), Operand(SQL_VARCHAR, 2000),
         {SQL_VARCHAR, false, ANY_SIZE, ANY_SIZE, 4000}, true},
        {"VARCHAR(3000) + VARCHAR(3000)", PLUS, Operand(SQL_VARCHAR, 3000), Operand(SQL_VARCHAR, 3000),
         {SQL_LONGVARCHAR, false, ANY_SIZE, ANY_SIZE, 6000}, true},
        {"WVARCHAR(3000) + WVARCHAR(3000)", PLUS, Operand(SQL_WVARCHAR, 3000), Operand(SQL_WVARCHAR, 3000),
         {SQL_WLONGVARCHAR, false, ANY_SIZE, ANY_SIZE, 6000}, true},
    };
    for (const Case& c : cases)
    {
        SharedPtr<AEBinaryValueExpr> node = Make(&m_handler, c.m_operator, c.m_left, c.m_right);
        ExpectType(c.m_type, node->GetMetadata(), c.m_name);
        EXPECT_EQ(c.m_convert, node->GetConvertOperands()) << c.m_name;
        // Operands that merely have types, without a NULL literal among them, must not mark the
        // result as an untyped NULL.
        EXPECT_FALSE(node->IsUntypedNull()) << c.m_name;
        // Where a row pins a length, the column description has to carry the same number as the
        // metadata, since the two are stored separately. Rows with ANY_SIZE have nothing to
        // compare.
        if (ANY_SIZE != c.m_type.m_length)
        {
            EXPECT_EQ(static_cast<tolva_uint32>(c.m_type.m_length), node->GetColumnMetadata().m_charOrBinarySize)
                << c.m_name;
        }
        EXPECT_TRUE(node->GetColumnMetadata().m_unnamed) << c.m_name;
    }
}

// A TIME or TIMESTAMP moved by an interval, on either side, keeps the finer
// of the two fractions of a second, and its column is as wide as that
// fraction; an interval without seconds and a count of days add no digits.
TEST_F(Arithmetic, ADatetimeMovedByAnIntervalKeepsTheFinerFraction)
{
    struct Case
    {
        const char* m_name;
        Operator m_operator;
        SharedPtr<AEValueExpr> m_left;
        SharedPtr<AEValueExpr> m_right;
        tolva_int16 m_type;
        // The expected number of fractional second digits, the larger of the two operands' where
        // the interval has seconds.
        tolva_int16 m_precision;
        // The width of the value as text. A TIMESTAMP takes 19 characters, plus a point and the
        // digits if there is a fraction, so precision 2 gives 19 + 1 + 2 = 22. A TIME starts from
        // 8, so precision 3 gives 12.
        tolva_uint32 m_columnSize;
    };
    // The INTERVAL DAY(6) row carries a precision of 6 on a type without seconds. It must be
    // ignored: the result stays TIMESTAMP(0) and 19 wide, where taking the plain maximum of both
    // precisions would give 6 and 26. The first two rows swap the operands to show that the side
    // does not matter.
    const Case cases[] = {
        {"TIMESTAMP(1) + INTERVAL SECOND(2)", PLUS, Operand(SQL_TYPE_TIMESTAMP, 21, 1),
         Operand(SQL_INTERVAL_SECOND, 2, 2), SQL_TYPE_TIMESTAMP, 2, 22},
        {"INTERVAL SECOND(2) + TIMESTAMP(1)", PLUS, Operand(SQL_INTERVAL_SECOND, 2, 2),
         Operand(SQL_TYPE_TIMESTAMP, 21, 1), SQL_TYPE_TIMESTAMP, 2, 22},
        {"TIMESTAMP(3) - INTERVAL MINUTE TO SECOND(9)", MINUS, Operand(SQL_TYPE_TIMESTAMP, 23, 3),
         Operand(SQL_INTERVAL_MINUTE_TO_SECOND, 2, 9), SQL_TYPE_TIMESTAMP, 9, 29},
        {"TIMESTAMP(6) - INTERVAL DAY TO SECOND(3)", MINUS, Operand(SQL_TYPE_TIMESTAMP, 26, 6),
         Operand(SQL_INTERVAL_DAY_TO_SECOND, 2, 3), SQL_TYPE_TIMESTAMP, 6, 26},
        {"TIMESTAMP(0) + INTERVAL HOUR TO SECOND(4)", PLUS, Operand(SQL_TYPE_TIMESTAMP, 19, 0),
         Operand(SQL_INTERVAL_HOUR_TO_SECOND, 2, 4), SQL_TYPE_TIMESTAMP, 4, 24},
        {"TIMESTAMP(0) + INTERVAL DAY(6)", PLUS, Operand(SQL_TYPE_TIMESTAMP, 19, 0), Operand(SQL_INTERVAL_DAY, 2, 6),
         SQL_TYPE_TIMESTAMP, 0, 19},
        {"TIMESTAMP(3) - INTERVAL YEAR TO MONTH", MINUS, Operand(SQL_TYPE_TIMESTAMP, 23, 3),
         Operand(SQL_INTERVAL_YEAR_TO_MONTH, 2), SQL_TYPE_TIMESTAMP, 3, 23},
        {"TIMESTAMP(2) + INTEGER", PLUS, Operand(SQL_TYPE_TIMESTAMP, 22, 2), Operand(SQL_INTEGER),
         SQL_TYPE_TIMESTAMP, 2, 22},
        {"TIME(0) + INTERVAL SECOND(3)", PLUS, Operand(SQL_TYPE_TIME, 8, 0), Operand(SQL_INTERVAL_SECOND, 2, 3),
         SQL_TYPE_TIME, 3, 12},
        {"TIME(3) - INTERVAL HOUR", MINUS, Operand(SQL_TYPE_TIME, 12, 3), Operand(SQL_INTERVAL_HOUR, 2),
         SQL_TYPE_TIME, 3, 12},
        {"TIME(5) + INTERVAL MINUTE TO SECOND(1)", PLUS, Operand(SQL_TYPE_TIME, 14, 5),
         Operand(SQL_INTERVAL_MINUTE_TO_SECOND, 2, 1), SQL_TYPE_TIME, 5, 14},
    };
    for (const Case& c : cases)
    {
        SharedPtr<AEBinaryValueExpr> node = Make(&m_handler, c.m_operator, c.m_left, c.m_right);
        const SqlTypeMetadata* type = node->GetMetadata();
        // Fatal, because the checks below dereference the pointer.
        ASSERT_NE(nullptr, type) << c.m_name;
        EXPECT_EQ(c.m_type, type->GetSqlType()) << c.m_name;
        EXPECT_EQ(c.m_precision, type->GetPrecision()) << c.m_name;
        // The size goes through both metadata and description, so a precision raised in one and
        // not in the other shows up as a wrong width.
        EXPECT_EQ(c.m_columnSize, type->GetColumnSize(node->GetColumnMetadata().m_charOrBinarySize)) << c.m_name;
        EXPECT_FALSE(node->GetConvertOperands()) << c.m_name;
    }
}

// BIGINT values above 2^53 keep every digit through + and -: the result
// is no DOUBLE.
TEST_F(Arithmetic, LargeIntegersStayExactThroughAdditionAndSubtraction)
{
    // This is 2^53 + 1, the smallest positive integer a DOUBLE cannot represent; it would round to
    // 9007199254740992.
    AELiteral beyondDouble(PS_LITERAL_USINT, tolva_wstring("9007199254740993"), false, true);
    // The premise of the test: were the literal typed as something other than BIGINT, the loop
    // below would prove nothing about BIGINT operands.
    ASSERT_EQ(SQL_BIGINT, beyondDouble.GetMetadata()->GetSqlType());
    for (const Operator op : {PLUS, MINUS})
    {
        // beyondDouble lives on the stack, so a SharedPtr must not own it. Each round hands the
        // node a heap clone, which also keeps any retyping away from the original.
        SharedPtr<AEBinaryValueExpr> node =
            Make(&m_handler, op, Operand(SQL_INTEGER), SharedPtr<AEValueExpr>(beyondDouble.Clone()));
        EXPECT_FALSE(node->GetMetadata()->IsApproximateNumericType()) << op;
        EXPECT_TRUE(node->GetMetadata()->IsExactNumericType() || node->GetMetadata()->IsIntegerType()) << op;
    }
}

TEST_F(Arithmetic, ALiteralTakesTheExactTypeOfTheOtherSide)
{
    SharedPtr<AEValueExpr> one = Number("1");
    // The literal is retyped to DECIMAL(38,0) first and the sum is typed from that. Scale is
    // max(2,0) = 2, integer digits are max(8,38) = 38, and one more for the carry gives 38 + 2 + 1
    // = 41.
    SharedPtr<AEBinaryValueExpr> sum = Make(&m_handler, PLUS, Operand(SQL_DECIMAL, 0, 10, 2), one);
    ExpectType({SQL_DECIMAL, false, 38, 0, ANY_SIZE}, one->GetMetadata(), "1 retyped");
    ExpectType({SQL_DECIMAL, false, 41, 2, 41}, sum->GetMetadata(), "col + 1");

    // Against an approximate side the literal takes the common type.
    SharedPtr<AEValueExpr> two = Number("2");
    // The literal is on the left this time, so the retyping is checked for either side.
    SharedPtr<AEBinaryValueExpr> product = Make(&m_handler, TIMES, two, Operand(SQL_DOUBLE));
    EXPECT_EQ(SQL_DOUBLE, two->GetMetadata()->GetSqlType());
    EXPECT_EQ(SQL_DOUBLE, product->GetMetadata()->GetSqlType());

    // Of two literals only the left one is retyped.
    SharedPtr<AEValueExpr> left = Number("7");
    SharedPtr<AEValueExpr> right(new AELiteral(PS_LITERAL_DECIMAL, tolva_wstring("1.5"), false, true));
    // The returned node is dropped at once. Retyping happens while it is built and acts on the
    // shared operands, so left and right still show the outcome afterwards.
    Make(&m_handler, PLUS, left, right);
    EXPECT_EQ(SQL_DECIMAL, left->GetMetadata()->GetSqlType());
    ExpectType({SQL_DECIMAL, false, 38, 1, ANY_SIZE}, right->GetMetadata(), "1.5 kept");
}

TEST_F(Arithmetic, ANullOperandMakesAnUntypedNullOfTheOtherType)
{
    SharedPtr<AEValueExpr> five = Number("5");
    // The result takes its type from the operand that is not NULL: "5" is a SMALLINT, so the sum
    // is one too, yet it is flagged as an untyped NULL.
    SharedPtr<AEBinaryValueExpr> nullPlusFive = Make(&m_handler, PLUS, SharedPtr<AEValueExpr>(new AENull()), five);
    EXPECT_TRUE(nullPlusFive->IsUntypedNull());
    EXPECT_EQ(SQL_SMALLINT, nullPlusFive->GetMetadata()->GetSqlType());
    EXPECT_NE(five->GetMetadata(), nullPlusFive->GetMetadata()) << "a copy";

    SharedPtr<AEValueExpr> named = Operand(SQL_INTEGER);
    // The cast relies on Operand returning a TestValue. The name is set before the node is built,
    // so that there is a name the copied description could wrongly keep.
    static_cast<TestValue&>(*named).Named("c");
    SharedPtr<AEBinaryValueExpr> columnMinusNull =
        Make(&m_handler, MINUS, named, SharedPtr<AEValueExpr>(new AENull()));
    EXPECT_TRUE(columnMinusNull->IsUntypedNull());
    EXPECT_TRUE(columnMinusNull->IsUnnamed()) << "the copied description loses its name";
    tolva_wstring name;
    columnMinusNull->GetName(name);
    EXPECT_TRUE(name.IsEmpty());

    SharedPtr<AEValueExpr> rightNull(new AENull());
    SharedPtr<AEBinaryValueExpr> nullPlusNull = Make(&m_handler, PLUS, SharedPtr<AEValueExpr>(new AENull()), rightNull);
    // With NULL on both sides there is no type to borrow, and the result falls back to WCHAR.
    EXPECT_EQ(SQL_WCHAR, nullPlusNull->GetMetadata()->GetSqlType());
    EXPECT_TRUE(nullPlusNull->IsUntypedNull());
}

TEST_F(Arithmetic, IncompatibleOperandsAreRefusedNamingTheOperation)
{
    // A DATE accepts a number of days or an interval, but two dates have no sum.
    const SupportTest::ErrorShape error =
        RaisedBy([&] { Make(&m_handler, PLUS, Operand(SQL_TYPE_DATE), Operand(SQL_TYPE_DATE)); });
    EXPECT_EQ("IncompatibleBinaryOperandTypes", error.m_key);
    // Fatal, since the next line reads the third parameter, the one that names the operation.
    ASSERT_EQ(3u, error.m_params.size());
    EXPECT_EQ("binary plus", error.m_params[2]);
    EXPECT_EQ("IncompatibleBinaryOperandTypes",
              RaisedBy([&] { Make(&m_handler, TIMES, Operand(SQL_VARCHAR, 4), Operand(SQL_INTEGER)); }).m_key);
    // A null pointer is an invalid argument, unlike an AENull node, which is a proper operand.
    EXPECT_TRUE(ThrowsInvalidArgument([&] { AEAdd add(&m_handler, Operand(SQL_INTEGER), SharedPtr<AEValueExpr>()); }));
}

// The data store's handler may decide the type and adjust the description.
class TenCharacters : public DSIExtCoercionHandler
{
public:
    // Answers for plus alone and ignores the operand types, so a VARCHAR(10) result can only have
    // come from here. The sizes it receives are recorded for the test to inspect.
    CoercedType CoercePlusType(const SqlTypeMetadata&, const SqlTypeMetadata&, unsigned int in_leftSize,
                               unsigned int in_rightSize) override
    {
        m_sizes = {in_leftSize, in_rightSize};
        return MakeType(SQL_VARCHAR, 10);
    }
    void CoercePlusColumnMetadata(const DSIColumnMetadata&, const DSIColumnMetadata&,
                                  DSIColumnMetadata& io_result) override
    {
        // Changes a property that leaves the type alone, so the test can tell the description hook
        // from the type hook.
        io_result.m_caseSensitive = true;
    }
    // Overwritten by each call, so it holds the sizes of the latest addition.
    std::vector<unsigned int> m_sizes;
};

TEST_F(Arithmetic, TheCoercionHandlerTypesTheResultItAnswersFor)
{
    // Declared before the nodes, so it is destroyed after them.
    TenCharacters handler;
    SharedPtr<AEBinaryValueExpr> sum = Make(&handler, PLUS, Operand(SQL_INTEGER), Operand(SQL_DOUBLE));
    ExpectType({SQL_VARCHAR, false, ANY_SIZE, ANY_SIZE, 10}, sum->GetMetadata(), "the handler's type");
    EXPECT_TRUE(sum->IsCaseSensitive());
    // INTEGER has a column size of 10 and DOUBLE one of 15; the order shows that left is passed
    // before right.
    EXPECT_EQ((std::vector<unsigned int>{10, 15}), handler.m_sizes) << "the operands' column sizes";
    // The other operators keep the engine's rule.
    SharedPtr<AEBinaryValueExpr> product = Make(&handler, TIMES, Operand(SQL_INTEGER), Operand(SQL_DOUBLE));
    EXPECT_EQ(SQL_DOUBLE, product->GetMetadata()->GetSqlType());
    EXPECT_FALSE(product->IsCaseSensitive());
}

TEST_F(Arithmetic, SumsAndProductsAreEquivalentSwappedDifferencesAreNot)
{
    // The nodes below share these two literals, so any difference found comes from the operator or
    // the order, not from the values.
    SharedPtr<AEValueExpr> a = Number("1");
    SharedPtr<AEValueExpr> b = Number("2");
    for (const Operator op : {PLUS, TIMES, MINUS, DIVIDED})
    {
        SharedPtr<AEBinaryValueExpr> ab = Make(&m_handler, op, a, b);
        SharedPtr<AEBinaryValueExpr> ba = Make(&m_handler, op, b, a);
        // Guards the swapped comparison: it has to pair each operand with a partner of its own. In
        // a + b against a + a, b has no match, so the answer is false even though a occurs on both
        // sides.
        SharedPtr<AEBinaryValueExpr> aa = Make(&m_handler, op, a, a);
        const bool commutes = (PLUS == op) || (TIMES == op);
        EXPECT_EQ(commutes, ab->IsEquivalent(ba.Get())) << op;
        EXPECT_TRUE(ab->IsEquivalent(ab.Get())) << op;
        EXPECT_FALSE(ab->IsEquivalent(aa.Get())) << op;
    }
    SharedPtr<AEBinaryValueExpr> sum = Make(&m_handler, PLUS, a, b);
    SharedPtr<AEBinaryValueExpr> difference = Make(&m_handler, MINUS, a, b);
    // Equal operands in equal order are not enough; the operator has to be the same.
    EXPECT_FALSE(sum->IsEquivalent(difference.Get()));
}

// + concatenates text and bytes, where the order is the value: 'x' || c is
// not c || 'x'. Numbers, datetimes and intervals add either way round.
TEST_F(Arithmetic, AdditionMatchesSwappedOnlyWhereItCommutes)
{
    // in_unicode selects a wide character literal, so the same helper makes both the CHAR and the
    // WCHAR rows.
    const auto literal = [](PSLiteralType in_kind, const char* in_text, bool in_unicode = false) {
        return SharedPtr<AEValueExpr>(new AELiteral(in_kind, tolva_wstring(in_text), in_unicode, true));
    };
    const auto interval = [](PSLiteralType in_kind, const char* in_text) {
        return SharedPtr<AEValueExpr>(new AEIntervalLiteral(in_kind, tolva_wstring(in_text), 2, 6));
    };
    // What decides is the type, not the syntax, since + and || build the same node here. CHAR ||
    // NULL also counts as concatenation, so the order matters although the result is NULL.
    const struct
    {
        const char* m_name;
        SharedPtr<AEValueExpr> m_left;
        SharedPtr<AEValueExpr> m_right;
        bool m_swappedMatches;
    } cases[] = {
        {"INTEGER + INTEGER", Number("1"), Number("2"), true},
        {"DECIMAL + INTEGER", literal(PS_LITERAL_DECIMAL, "1.5"), Number("2"), true},
        {"DOUBLE + DOUBLE", literal(PS_LITERAL_APPROXNUM, "1E1"), literal(PS_LITERAL_APPROXNUM, "2E1"), true},
        {"DATE + INTEGER", literal(PS_LITERAL_DATE, "'2020-02-29'"), Number("3"), true},
        {"INTERVAL DAY + INTERVAL DAY", interval(PS_LITERAL_INTERVAL_DAY, "'1'"),
         interval(PS_LITERAL_INTERVAL_DAY, "'2'"), true},
        {"CHAR || CHAR", literal(PS_LITERAL_CHARSTR, "'x'"), literal(PS_LITERAL_CHARSTR, "'b%'"), false},
        {"WCHAR || WCHAR", literal(PS_LITERAL_CHARSTR, "'x'", true), literal(PS_LITERAL_CHARSTR, "'b%'", true), false},
        {"VARCHAR column || CHAR", Operand(SQL_VARCHAR, 10), literal(PS_LITERAL_CHARSTR, "'x'"), false},
        {"CHAR || NULL", literal(PS_LITERAL_CHARSTR, "'x'"), SharedPtr<AEValueExpr>(new AENull()), false},
    };
    for (const auto& c : cases)
    {
        SharedPtr<AEBinaryValueExpr> forward = Make(&m_handler, PLUS, c.m_left, c.m_right);
        // A control built in the same order: without it, a comparison that failed for some operand
        // type would look like a correct refusal of the swapped node.
        SharedPtr<AEBinaryValueExpr> again = Make(&m_handler, PLUS, c.m_left, c.m_right);
        SharedPtr<AEBinaryValueExpr> swapped = Make(&m_handler, PLUS, c.m_right, c.m_left);
        EXPECT_TRUE(forward->IsEquivalent(again.Get())) << c.m_name;
        EXPECT_EQ(c.m_swappedMatches, forward->IsEquivalent(swapped.Get())) << c.m_name;
        // Asked from the other side as well, because equivalence has to be symmetric.
        EXPECT_EQ(c.m_swappedMatches, swapped->IsEquivalent(forward.Get())) << c.m_name;
    }
}

TEST_F(Arithmetic, NodesLogVisitAndCopyWithTheirHandler)
{
    const struct
    {
        Operator m_operator;
        const char* m_log;
        const char* m_visit;
        AENodeType m_kind;
    } cases[] = {{PLUS, "AEAdd", "Add", AE_NT_VX_ADD},
                 {MINUS, "AESubtract", "Subtract", AE_NT_VX_SUBTRACT},
                 {TIMES, "AEMultiply", "Multiply", AE_NT_VX_MULTIPLY},
                 {DIVIDED, "AEDivide", "Divide", AE_NT_VX_DIVIDE}};
    for (const auto& c : cases)
    {
        // Datetime arithmetic and scaled intervals clear the convert flag.
        const bool scales = (TIMES == c.m_operator) || (DIVIDED == c.m_operator);
        // DATE + 2 and DATE - 2 are valid but a DATE cannot be scaled, so multiplication and
        // division get an interval instead. Either choice leaves the convert flag false, which the
        // copy is checked for below.
        SharedPtr<AEBinaryValueExpr> node =
            Make(&m_handler, c.m_operator, scales ? Operand(SQL_INTERVAL_DAY, 2) : Operand(SQL_TYPE_DATE), Number("2"));
        EXPECT_EQ(c.m_log, Text(node->GetLogString()));
        EXPECT_EQ(c.m_visit, VisitedBy(*node));
        EXPECT_EQ(c.m_kind, node->GetNodeType());
        EXPECT_TRUE(node->IsBinaryValueExpr());
        EXPECT_EQ(node.Get(), node->GetAsBinaryValueExpr());
        SharedPtr<AEBinaryValueExpr> copy(static_cast<AEBinaryValueExpr*>(node->Clone()));
        // The handler is shared with the copy by address, while the operands are cloned and have
        // the copy as their parent.
        EXPECT_EQ(&m_handler, copy->GetCoercionHandler());
        // The flag has to survive cloning; a copy with it set would have its operands treated as a
        // pair to convert to a common type.
        EXPECT_FALSE(copy->GetConvertOperands());
        EXPECT_EQ(copy.Get(), copy->GetLeftOperand()->GetParent());
        EXPECT_NE(node->GetLeftOperand(), copy->GetLeftOperand());
        EXPECT_EQ(node->GetMetadata()->GetSqlType(), copy->GetMetadata()->GetSqlType());
        std::vector<AENode*> dependencies;
        node->GetDirectDependencies(dependencies);
        // Dependencies come left operand first, then right.
        EXPECT_EQ((std::vector<AENode*>{node->GetLeftOperand(), node->GetRightOperand()}), dependencies);
    }
}

TEST_F(Arithmetic, NegationReportsItsOperandsType)
{
    SharedPtr<AEValueExpr> operand = Operand(SQL_DECIMAL, 0, 12, 4);
    AENegate negation(operand);
    // For a signed operand the negation hands out the operand's own metadata pointer, unlike the
    // binary nodes, which hold a copy.
    EXPECT_EQ(operand->GetMetadata(), negation.GetMetadata());
    EXPECT_EQ("AENegate", Text(negation.GetLogString()));
    EXPECT_EQ("Negate", VisitedBy(negation));
    EXPECT_TRUE(negation.IsUnaryValueExpr());
    AutoPtr<AENegate> copy(negation.Clone());
    EXPECT_EQ(SQL_DECIMAL, copy->GetMetadata()->GetSqlType());
    // The clone has a cloned operand and reports that one's metadata, hence a different pointer
    // with the same type.
    EXPECT_NE(operand->GetMetadata(), copy->GetMetadata());
    // The braces are needed: with parentheses the compiler would read this as the declaration of a
    // function named empty.
    EXPECT_TRUE(ThrowsInvalidArgument([] { AENegate empty{SharedPtr<AEValueExpr>()}; }));
}

// No input may reach a negation of an unsigned value: the negation of an
// unsigned integer is signed, one size up, and follows its operand's type
// when that changes.
TEST_F(Arithmetic, NegationOfAnUnsignedIntegerIsSignedOneSizeUp)
{
    // The next size up holds the whole negated range: an unsigned TINYINT reaches 255, and -255
    // fits SMALLINT but not a signed TINYINT. BIGINT has no larger integer type, so it keeps its
    // size and just becomes signed.
    const std::pair<tolva_int16, tolva_int16> cases[] = {
        {SQL_TINYINT, SQL_SMALLINT},
        {SQL_SMALLINT, SQL_INTEGER},
        {SQL_INTEGER, SQL_BIGINT},
        {SQL_BIGINT, SQL_BIGINT},
    };
    for (const auto& c : cases)
    {
        SharedPtr<AEValueExpr> operand = Operand(c.first, 0, -1, -1, true);
        AENegate negation(operand);
        EXPECT_EQ(c.second, negation.GetMetadata()->GetSqlType()) << c.first;
        EXPECT_FALSE(negation.GetMetadata()->IsUnsigned()) << c.first;
        // The column size must come from the widened type's precision; taking the operand's would
        // leave the column too narrow for the result.
        EXPECT_EQ(static_cast<tolva_uint32>(negation.GetMetadata()->GetPrecision()), negation.GetColumnSize());
        AutoPtr<AENegate> copy(negation.Clone());
        EXPECT_EQ(c.second, copy->GetMetadata()->GetSqlType()) << c.first;
        // The operand typed again (signed now): the negation reports it.
        operand->GetMetadata()->SetIsUnsigned(false);
        // No update call is made in between. The negation looks at its operand when asked, and
        // since the operand is signed now, it returns the operand's own metadata again instead of
        // a widened one.
        EXPECT_EQ(operand->GetMetadata(), negation.GetMetadata()) << c.first;
    }
}

// The same handler arrangement as in Arithmetic, on the base that supplies the context for
// parameter nodes.
class ArithmeticOverParameters : public ValueEngineNodes
{
protected:
    DSIExtCoercionHandler m_handler;
};

// c + ? is typed from c; once the application binds a DOUBLE the sum is
// typed again, and a binding of the same result type keeps the type.
TEST_F(ArithmeticOverParameters, UpdateMetadataRetypesOnceAParameterIsBound)
{
    SharedPtr<AEParameter> marker(new AEParameter(1, false, Context()));
    // Building the sum gives the untyped marker the type of the other operand, INTEGER, and
    // INTEGER + INTEGER gives BIGINT.
    AEAdd sum(&m_handler, Operand(SQL_INTEGER), marker);
    EXPECT_TRUE(sum.HasDynamicParameterExpr());
    EXPECT_EQ(SQL_INTEGER, marker->GetMetadata()->GetSqlType());
    EXPECT_EQ(SQL_BIGINT, sum.GetMetadata()->GetSqlType());

    // Kept to compare addresses. SMALLINT + INTEGER is BIGINT as well, so the update must leave
    // this object in place, and callers that hold the pointer stay valid.
    SqlTypeMetadata* before = sum.GetMetadata();
    marker->SetMetadata(MakeType(SQL_SMALLINT).Detach());
    sum.UpdateMetadata(*Context());
    EXPECT_EQ(before, sum.GetMetadata()) << "the same result type keeps the metadata";

    marker->SetMetadata(MakeType(SQL_DOUBLE).Detach());
    // This overload takes Context() itself, not a reference to what it points to, and returns true
    // here, where the type has changed from BIGINT to DOUBLE.
    EXPECT_TRUE(sum.UpdateMetadata(Context()));
    EXPECT_EQ(SQL_DOUBLE, sum.GetMetadata()->GetSqlType());

    // NULL + ?: the NULL leaves the bound type to the result.
    SharedPtr<AEParameter> second(new AEParameter(2, false, Context()));
    AEAdd nullSum(&m_handler, SharedPtr<AEValueExpr>(new AENull()), second);
    second->SetMetadata(MakeType(SQL_DOUBLE).Detach());
    nullSum.UpdateMetadata(*Context());
    EXPECT_EQ(SQL_DOUBLE, nullSum.GetMetadata()->GetSqlType());
    // Binding the marker changes the type but not the value: the NULL literal is still an operand.
    EXPECT_TRUE(nullSum.IsUntypedNull());
}

// ? op c over a NUMERIC(13,2) column: binding NUMERIC(30,8) keeps the type
// code but changes the digits, and the result must follow them, or the
// values lose their scale. A second binding of the same type keeps it.
TEST_F(ArithmeticOverParameters, UpdateMetadataFollowsABoundPrecisionAndScale)
{
    struct Case
    {
        const char* m_name;
        Operator m_operator;
        // Decides which side the marker takes, so that reading the bound type is checked for both
        // operand positions.
        bool m_markerOnLeft;
        ExpectedType m_type;
    };
    // Bound to (30,8) beside (13,2), a sum or difference needs max(22,11) = 22 integer digits,
    // scale 8 and one carry digit: 22 + 8 + 1 = 31. The product has precision 13 + 30 + 1 = 44 and
    // scale 2 + 8 = 10.
    const Case cases[] = {
        {"? - c", MINUS, true, {SQL_NUMERIC, false, 31, 8, 31}},
        {"c - ?", MINUS, false, {SQL_NUMERIC, false, 31, 8, 31}},
        {"? + c", PLUS, true, {SQL_NUMERIC, false, 31, 8, 31}},
        {"c * ?", TIMES, false, {SQL_NUMERIC, false, 44, 10, 44}},
    };
    for (const Case& c : cases)
    {
        SharedPtr<AEParameter> marker(new AEParameter(1, false, Context()));
        SharedPtr<AEValueExpr> column = Operand(SQL_NUMERIC, 0, 13, 2);
        // The node has to exist before the binding below, as its first type then comes from the
        // column alone and the update has something to correct.
        SharedPtr<AEBinaryValueExpr> node = c.m_markerOnLeft ? Make(&m_handler, c.m_operator, marker, column)
                                                             : Make(&m_handler, c.m_operator, column, marker);
        marker->SetMetadata(MakeType(SQL_NUMERIC, -1, 30, 8).Detach());
        node->UpdateMetadata(*Context());
        ExpectType(c.m_type, node->GetMetadata(), c.m_name);
        // The column size must follow the new digits too, or the description would still have the
        // width worked out before the binding.
        EXPECT_EQ(static_cast<tolva_uint32>(c.m_type.m_length), node->GetColumnSize()) << c.m_name;

        SqlTypeMetadata* bound = node->GetMetadata();
        // A separate metadata object with equal contents. The comparison has to go by type,
        // precision and scale, not by address, for the result's metadata to stay in place.
        marker->SetMetadata(MakeType(SQL_NUMERIC, -1, 30, 8).Detach());
        node->UpdateMetadata(*Context());
        EXPECT_EQ(bound, node->GetMetadata()) << c.m_name << ": the same binding keeps the metadata";
    }
}

} // namespace
