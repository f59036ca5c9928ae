// The arithmetic nodes and their factory: every numeric value type under the
// four operators, dates, times and timestamps moved by days and intervals,
// intervals added, multiplied and divided, negation, concatenation, the
// refused operand types and the data store's functors.
#include "typed_value_support.h"

#include "VAZAziruz/AETree/Value/AEAdd.h"
#include "VAZAziruz/AETree/Value/AEDivide.h"
#include "VAZAziruz/AETree/Value/AEMultiply.h"
#include "VAZAziruz/AETree/Value/AESubtract.h"
#include "VAZAziruz/DSIExt/IFunctorFactory.h"
#include "VAZAziruz/ETree/ETConvertFactory.h"
#include "VAZAziruz/ETree/Value/ETConvert.h"
#include "VAZAziruz/ETree/ETNodeVisitor.h"
#include "VAZAziruz/ETree/Value/ETArithmeticExprFactory.h"
#include "VAZAziruz/ETree/Value/ETBinaryArithmeticExpr.h"
#include "VAZAziruz/ETree/Value/ETUnaryArithmeticExpr.h"

#include <cmath>
#include <cstdlib>

using namespace ETreeTest;

namespace {

// Checks arithmetic nodes mostly through tables of text: a row names two operands, their types, an
// operator and a result type, and the expected value is text too. Compute and Negate turn the
// names into type metadata, have the factory build a node and then read it once, so a refusal
// while building stays distinct from an error while evaluating. Tests that need more than text,
// such as SQLSTATEs, message parameters, reads in pieces, data store functors or the order of
// operand calls, use the factory directly. The closing test lets algebraic nodes choose the result
// type and converts the operands before it builds. Googletest makes a new fixture object for each
// test, so no state passes from one test to the next.
class ETArithmeticTest : public ::testing::Test
{
protected:
    // Lives exactly as long as one test: it is constructed before the body runs and destroyed
    // after the body's nodes and types are gone.
    ETreeServices m_services;
};

SEArithmeticExprType OperationNamed(const std::string& in_operator)
{
    if ("+" == in_operator)
    {
        return SE_ARITH_ADDITION;
    }
    if ("-" == in_operator)
    {
        return SE_ARITH_SUBTRACTION;
    }
    if ("*" == in_operator)
    {
        return SE_ARITH_MULTIPLICATION;
    }
    // Division is also the fallback. A mistyped operator in a table row is not reported; the row
    // runs as a division and shows up, if at all, as a wrong value.
    return SE_ARITH_DIVISION;
}

// One operation built through the factory and evaluated once: its value as
// text, "error:<key>" for a row's error, "build error:<key>" for a refusal.
std::string Compute(const std::string& in_left, const std::string& in_leftType, const std::string& in_operator,
                    const std::string& in_right, const std::string& in_rightType, const std::string& in_resultType)
{
    // The type objects are declared before the node, so they are destroyed after it. The factory
    // receives plain pointers from Get(), and this function keeps the ownership.
    AutoPtr<SqlTypeMetadata> leftType(TypeNamed(in_leftType));
    AutoPtr<SqlTypeMetadata> rightType(TypeNamed(in_rightType));
    AutoPtr<SqlTypeMetadata> resultType(TypeNamed(in_resultType));
    SharedPtr<ETValueExpr> node;
    // The lambda returns an empty string on success, so a non-empty result can only be the text of
    // a failure. The literals are made inside it as well, so a failure to make one is also
    // reported as a build error.
    const std::string built = Outcome([&] {
        // This form of the call names a type for each operand, which dates with day counts and
        // intervals with numbers need because their operands differ. The final nullptr means that
        // no data store functors are offered, so the engine's own node is tested.
        node = ETArithmeticExprFactory::MakeNewBinaryExpr(OperationNamed(in_operator), resultType.Get(),
                                                         leftType.Get(), LiteralOf(in_left, leftType.Get()),
                                                         rightType.Get(), LiteralOf(in_right, rightType.Get()),
                                                         nullptr);
        return std::string();
    });
    if (!built.empty())
    {
        return "build " + built;
    }
    // Reading has its own Outcome, without the "build " prefix. A row that expects
    // "error:DivisionByZero" therefore also proves that the factory accepted the operands.
    return Outcome([&] { return TextOfValue(*node, *resultType); });
}

// The negation counterpart of Compute. One type serves as both operand and result, because the
// unary factory call takes a single type.
std::string Negate(const std::string& in_operand, const std::string& in_type)
{
    AutoPtr<SqlTypeMetadata> type(TypeNamed(in_type));
    SharedPtr<ETValueExpr> node;
    const std::string built = Outcome([&] {
        node = ETArithmeticExprFactory::MakeNewUnaryExpr(type.Get(), LiteralOf(in_operand, type.Get()), nullptr);
        return std::string();
    });
    if (!built.empty())
    {
        return "build " + built;
    }
    return Outcome([&] { return TextOfValue(*node, *type); });
}

// The fields stand in the order a row is read aloud: left, its type, operator, right, its type,
// result type, expected text. The pointers refer to string literals, so rows can be copied freely.
// The expected text is compared exactly, which makes "1000.00" and "1000" different results.
struct BinaryCase
{
    const char* m_left;
    const char* m_leftType;
    const char* m_operator;
    const char* m_right;
    const char* m_rightType;
    const char* m_resultType;
    const char* m_expected;
};

// Uses EXPECT_EQ rather than ASSERT_EQ, so one failing row does not hide the rows after it. The
// streamed text rebuilds the expression, since a failure would otherwise point only at this shared
// line.
void RunCases(const std::vector<BinaryCase>& in_cases)
{
    for (const BinaryCase& c : in_cases)
    {
        EXPECT_EQ(c.m_expected, Compute(c.m_left, c.m_leftType, c.m_operator, c.m_right, c.m_rightType, c.m_resultType))
            << c.m_left << " " << c.m_leftType << " " << c.m_operator << " " << c.m_right << " " << c.m_rightType
            << " as " << c.m_resultType;
    }
}

} // namespace

// The limits are probed from both sides: 100 + 27 just fits a TINYINT at 127, while 127 + 1 is an
// error instead of -128. Dividing the smallest signed value by -1 is an overflow of its own,
// because 128 has no TINYINT form.
TEST_F(ETArithmeticTest, IntegersAreExactAndNeverWrap)
{
    // Integer division drops the fraction toward zero, so 7 / -2 and -7 / 2 both give -3, not -4.
    // The BIGINT product 3037000500 * 3037000500 is 9223372037000250000, barely above the largest
    // value 9223372036854775807, so a check made in double precision would be too coarse to rely
    // on.
    RunCases({
        {"100", "TINYINT", "+", "27", "TINYINT", "TINYINT", "127"},
        {"127", "TINYINT", "+", "1", "TINYINT", "TINYINT", "error:IntegerOverflow"},
        {"-128", "TINYINT", "-", "1", "TINYINT", "TINYINT", "error:IntegerOverflow"},
        {"-128", "TINYINT", "/", "-1", "TINYINT", "TINYINT", "error:IntegerOverflow"},
        {"200", "UTINYINT", "+", "55", "UTINYINT", "UTINYINT", "255"},
        {"0", "UTINYINT", "-", "1", "UTINYINT", "UTINYINT", "error:IntegerOverflow"},
        {"300", "SMALLINT", "*", "100", "SMALLINT", "SMALLINT", "30000"},
        {"300", "SMALLINT", "*", "200", "SMALLINT", "SMALLINT", "error:IntegerOverflow"},
        {"-32768", "SMALLINT", "/", "-1", "SMALLINT", "SMALLINT", "error:IntegerOverflow"},
        {"65535", "USMALLINT", "/", "2", "USMALLINT", "USMALLINT", "32767"},
        {"2147483647", "INTEGER", "+", "1", "INTEGER", "INTEGER", "error:IntegerOverflow"},
        {"-2147483648", "INTEGER", "/", "-1", "INTEGER", "INTEGER", "error:IntegerOverflow"},
        {"7", "INTEGER", "/", "-2", "INTEGER", "INTEGER", "-3"},
        {"-7", "INTEGER", "/", "2", "INTEGER", "INTEGER", "-3"},
        {"5", "INTEGER", "/", "0", "INTEGER", "INTEGER", "error:DivisionByZero"},
        {"4294967295", "UINTEGER", "-", "4294967295", "UINTEGER", "UINTEGER", "0"},
        {"0", "UINTEGER", "-", "1", "UINTEGER", "UINTEGER", "error:IntegerOverflow"},
        // Sums of BIGINT values above 2^53 keep every digit.
        {"9007199254740993", "BIGINT", "+", "1", "BIGINT", "BIGINT", "9007199254740994"},
        {"9223372036854775806", "BIGINT", "+", "1", "BIGINT", "BIGINT", "9223372036854775807"},
        {"9223372036854775807", "BIGINT", "+", "1", "BIGINT", "BIGINT", "error:IntegerOverflow"},
        {"-9223372036854775807", "BIGINT", "-", "2", "BIGINT", "BIGINT", "error:IntegerOverflow"},
        {"3037000500", "BIGINT", "*", "3037000500", "BIGINT", "BIGINT", "error:IntegerOverflow"},
        {"-9223372036854775808", "BIGINT", "/", "-1", "BIGINT", "BIGINT", "error:IntegerOverflow"},
        {"-9223372036854775808", "BIGINT", "/", "1", "BIGINT", "BIGINT", "-9223372036854775808"},
        {"18446744073709551615", "UBIGINT", "-", "1", "UBIGINT", "UBIGINT", "18446744073709551614"},
        {"18446744073709551615", "UBIGINT", "+", "1", "UBIGINT", "UBIGINT", "error:IntegerOverflow"},
        // The result's signedness chooses the integer.
        {"4000000000", "UINTEGER", "+", "1", "UINTEGER", "UINTEGER", "4000000001"},
        // NULL comes first: no error for a NULL operand.
        {"NULL", "INTEGER", "/", "0", "INTEGER", "INTEGER", "<NULL>"},
        {"2147483647", "INTEGER", "+", "NULL", "INTEGER", "INTEGER", "<NULL>"},
    });

    // The table compares only error keys, so the overflow and the zero divisor are raised again
    // here to look at the exception itself. This shorter factory call takes no operand types; both
    // literals are already of the result's type.
    AutoPtr<SqlTypeMetadata> bigint(TypeNamed("BIGINT"));
    const ErrorException overflow = ErrorOf([&] {
        SharedPtr<ETValueExpr> sum(ETArithmeticExprFactory::MakeNewBinaryExpr(
            SE_ARITH_ADDITION, bigint.Get(), LiteralOf("9223372036854775807", bigint.Get()),
            LiteralOf("1", bigint.Get()), nullptr));
        // The error comes from reading the node, not from building it: the constant operands are
        // not evaluated by the factory.
        ReadValue(*sum, *bigint);
    });
    EXPECT_EQ("22003", SqlStateOf(overflow));
    // The message parameters are the operation's name and then the type's name. Their order
    // matters to any message text that places them by position.
    EXPECT_EQ((std::vector<std::string>{"addition", "BIGINT"}), SupportTest::ShapeOf(overflow).m_params);
    const ErrorException byZero = ErrorOf([&] {
        SharedPtr<ETValueExpr> quotient(ETArithmeticExprFactory::MakeNewBinaryExpr(
            SE_ARITH_DIVISION, bigint.Get(), LiteralOf("1", bigint.Get()), LiteralOf("0", bigint.Get()), nullptr));
        ReadValue(*quotient, *bigint);
    });
    // A zero divisor has a SQLSTATE of its own, 22012, and is not folded into the 22003 of an
    // overflow.
    EXPECT_EQ("22012", SqlStateOf(byZero));
}

// Overflow is not an error here, unlike for integers: 1e308 * 10 yields infinity. Only the divisor
// is checked, by its magnitude, so -1e-300 is refused just as 1e-17 is.
TEST_F(ETArithmeticTest, FloatingPointFollowsIeeeAndRefusesTinyDivisors)
{
    // The bound depends on the width. For DOUBLE it is 2^-52, about 2.2e-16, so 1e-15 still
    // divides, and dividing by the bound itself gives 2^52 = 4503599627370496. For REAL the bound
    // is far larger, about 1.2e-7, so 1e-8 is refused. A NaN divisor passes, since no comparison
    // with NaN is true, and the quotient is NaN.
    RunCases({
        {"1.5", "DOUBLE", "+", "2.25", "DOUBLE", "DOUBLE", "3.75"},
        {"1.5", "FLOAT", "*", "-2", "FLOAT", "FLOAT", "-3"},
        {"1e308", "DOUBLE", "*", "10", "DOUBLE", "DOUBLE", "inf"},
        {"1", "DOUBLE", "/", "1e-17", "DOUBLE", "DOUBLE", "error:DivisionByZero"},
        {"1", "DOUBLE", "/", "1e-15", "DOUBLE", "DOUBLE", "999999999999999.88"},
        // The bound itself divides: the test is strictly smaller than epsilon.
        {"1", "DOUBLE", "/", "2.220446049250313e-16", "DOUBLE", "DOUBLE", "4503599627370496"},
        {"1", "DOUBLE", "/", "-1e-300", "DOUBLE", "DOUBLE", "error:DivisionByZero"},
        {"1", "DOUBLE", "/", "NaN", "DOUBLE", "DOUBLE", "nan"},
        {"1", "REAL", "/", "1e-8", "REAL", "REAL", "error:DivisionByZero"},
        {"1", "REAL", "/", "0.5", "REAL", "REAL", "2"},
        // Single precision rounds each result to a float.
        {"0.1", "REAL", "+", "0.2", "REAL", "REAL", "0.30000001192092896"},
        {"NULL", "DOUBLE", "/", "0", "DOUBLE", "DOUBLE", "<NULL>"},
    });
}

// Two rounding rules apply to the result's scale. Division cuts digits off, so 2 / 3 at scale 2 is
// 0.66; multiplication rounds halves away from zero, so 0.125 becomes 0.13 and -0.125 becomes
// -0.13.
TEST_F(ETArithmeticTest, ExactNumbersAreRoundedOrTruncatedAndHeldToTheirPrecision)
{
    // Precision is checked after the result is brought to its scale. 99.9 * 99.9 is 9980.01, which
    // becomes 9980.0 at scale 1: five digits, so DECIMAL(5,1) holds it and DECIMAL(4,1) does not.
    // The 21-digit subtraction is beyond what a 64-bit integer or a double could carry exactly.
    RunCases({
        {"999.99", "NUMERIC(5,2)", "+", "0.01", "NUMERIC(5,2)", "NUMERIC(6,2)", "1000.00"},
        {"999.99", "NUMERIC(5,2)", "+", "0.01", "NUMERIC(5,2)", "NUMERIC(5,2)", "error:ArithmeticOverflowError"},
        // DECIMAL results are held to their precision too.
        {"999.99", "DECIMAL(5,2)", "+", "0.01", "DECIMAL(5,2)", "DECIMAL(5,2)", "error:ArithmeticOverflowError"},
        {"999.99", "DECIMAL(5,2)", "-", "-0.01", "DECIMAL(5,2)", "DECIMAL(5,2)", "error:ArithmeticOverflowError"},
        {"99.9", "DECIMAL(3,1)", "*", "99.9", "DECIMAL(3,1)", "DECIMAL(5,1)", "9980.0"},
        {"99.9", "DECIMAL(3,1)", "*", "99.9", "DECIMAL(3,1)", "DECIMAL(4,1)", "error:ArithmeticOverflowError"},
        {"1", "NUMERIC(10,4)", "/", "3", "NUMERIC(10,4)", "NUMERIC(10,4)", "0.3333"},
        {"2", "NUMERIC(10,2)", "/", "3", "NUMERIC(10,2)", "NUMERIC(10,2)", "0.66"},
        {"-2", "NUMERIC(10,2)", "/", "3", "NUMERIC(10,2)", "NUMERIC(10,2)", "-0.66"},
        {"0.125", "NUMERIC(4,3)", "*", "1", "NUMERIC(1,0)", "NUMERIC(10,2)", "0.13"},
        {"-0.125", "NUMERIC(4,3)", "*", "1", "NUMERIC(1,0)", "NUMERIC(10,2)", "-0.13"},
        {"12345678901234567890.5", "DECIMAL(21,1)", "-", "0.5", "DECIMAL(21,1)", "DECIMAL(22,1)",
         "12345678901234567890.0"},
        {"5", "NUMERIC(5,2)", "/", "0.00", "NUMERIC(5,2)", "NUMERIC(5,2)", "error:DivisionByZero"},
        {"NULL", "NUMERIC(5,2)", "/", "0.00", "NUMERIC(5,2)", "NUMERIC(5,2)", "<NULL>"},
    });
    // Repeats the overflowing sum of the table to read its parameters.
    AutoPtr<SqlTypeMetadata> narrow(TypeNamed("NUMERIC(5,2)"));
    const ErrorException overflow = ErrorOf([&] {
        SharedPtr<ETValueExpr> sum(ETArithmeticExprFactory::MakeNewBinaryExpr(
            SE_ARITH_ADDITION, narrow.Get(), LiteralOf("999.99", narrow.Get()), LiteralOf("0.01", narrow.Get()),
            nullptr));
        ReadValue(*sum, *narrow);
    });
    // The parameters are the result type's precision 5 and scale 2, followed by 6, the number of
    // digits that 1000.00 needs.
    EXPECT_EQ((std::vector<std::string>{"5", "2", "6"}), SupportTest::ShapeOf(overflow).m_params);
    EXPECT_EQ("22003", SqlStateOf(overflow));
}

// Subtracting two datetimes gives whole calendar days as a DOUBLE and ignores the time of day. One
// minute across midnight counts as 1, while 22 hours within one date count as 0.
TEST_F(ETArithmeticTest, DatesAndTimestampsMoveByDaysAndDiffer)
{
    // Day counts of extreme size must be range checked before they are narrowed. If the UBIGINT
    // 18446744073709551615 were taken as a signed number it would be -1 and quietly give
    // 2024-02-29; the row expects an error. Going below 0001-01-01 reaches year -0001, as there is
    // no year zero, while going past 9999-12-31 is refused.
    RunCases({
        {"2024-03-01", "DATE", "+", "-128", "TINYINT", "DATE", "2023-10-25"},
        {"2024-02-28", "DATE", "+", "1", "INTEGER", "DATE", "2024-02-29"},
        // A number before the date changes places with it.
        {"1", "BIGINT", "+", "2024-02-28", "DATE", "DATE", "2024-02-29"},
        {"2024-03-01", "DATE", "-", "1", "SMALLINT", "DATE", "2024-02-29"},
        {"0001-01-01", "DATE", "-", "1", "INTEGER", "DATE", "-0001-12-31"},
        {"9999-12-31", "DATE", "+", "1", "INTEGER", "DATE", "error:InvalidDateValue"},
        {"2024-03-01", "DATE", "+", "9223372036854775807", "BIGINT", "DATE", "error:InvalidDateValue"},
        {"2024-03-01", "DATE", "+", "18446744073709551615", "UBIGINT", "DATE", "error:InvalidDateValue"},
        {"2024-01-31 23:59:59.5", "TIMESTAMP", "+", "1", "INTEGER", "TIMESTAMP", "2024-02-01 23:59:59.5"},
        {"2020-03-01", "DATE", "-", "2020-02-01", "DATE", "DOUBLE", "29"},
        {"2020-01-02 00:00:00", "TIMESTAMP", "-", "2020-01-01 23:59:00", "TIMESTAMP", "DOUBLE", "1"},
        {"2020-01-01 23:00:00", "TIMESTAMP", "-", "2020-01-01 01:00:00", "TIMESTAMP", "DOUBLE", "0"},
        {"2020-01-10", "DATE", "-", "2020-01-11 12:00:00", "TIMESTAMP", "DOUBLE", "-1"},
        {"2020-01-10", "DATE", "*", "2", "INTEGER", "DATE", "build error:InvalidBinaryArithmeticOperandType"},
        {"2020-01-10", "DATE", "+", "1.5", "DOUBLE", "DATE", "build error:InvalidBinaryArithmeticOperandType"},
        {"2020-01-10", "DATE", "-", "NULL", "INTEGER", "DATE", "<NULL>"},
    });
}

// Month arithmetic keeps the day where it can and otherwise falls back to the last day of the
// target month: 2024-08-31 plus 1-6 is 18 months, which lands in February 2026 and gives the 28th.
// Day and second intervals move by exact durations instead.
TEST_F(ETArithmeticTest, DatetimesMoveByIntervalsOfTheirKinds)
{
    // 357913942 years are 4294967304 months, which is 2^32 + 8. A 32-bit count would wrap to 8
    // months and return a plausible date instead of an overflow. TIME values wrap around midnight
    // without error, so 10:00:00 plus 25 hours is 11:00:00. A DATE takes no HOUR and a TIME no
    // DAY; both are refused while building.
    RunCases({
        {"2024-01-31", "DATE", "+", "1", "MONTH", "DATE", "2024-02-29"},
        {"2023-01-31", "DATE", "+", "1", "MONTH", "DATE", "2023-02-28"},
        {"2024-03-31", "DATE", "-", "1", "MONTH", "DATE", "2024-02-29"},
        {"2024-02-29", "DATE", "+", "1", "YEAR", "DATE", "2025-02-28"},
        {"2024-08-31", "DATE", "+", "1-6", "YEAR TO MONTH", "DATE", "2026-02-28"},
        {"2024-03-01", "DATE", "-", "-1", "DAY", "DATE", "2024-03-02"},
        {"9999-06-01", "DATE", "+", "1", "YEAR", "DATE", "error:DatetimeFieldOverflow"},
        // The month count of 357,913,942 years is formed without wrapping at 32 bits.
        {"2024-01-01", "DATE", "+", "357913942-0", "YEAR TO MONTH", "DATE", "error:DatetimeFieldOverflow"},
        {"2024-01-01 00:00:00", "TIMESTAMP", "+", "357913942", "YEAR", "TIMESTAMP", "error:DatetimeFieldOverflow"},
        {"2024-01-01", "DATE", "+", "1", "HOUR", "DATE", "build error:InvalidBinaryArithmeticOperandType"},
        {"2024-01-31 08:00:00", "TIMESTAMP", "+", "1", "MONTH", "TIMESTAMP", "2024-02-29 08:00:00"},
        {"2024-12-31 23:59:59.5", "TIMESTAMP", "+", "0.75", "SECOND(2,2)", "TIMESTAMP", "2025-01-01 00:00:00.25"},
        {"2024-03-10 10:00:00", "TIMESTAMP", "-", "0.5", "SECOND(2,1)", "TIMESTAMP", "2024-03-10 09:59:59.5"},
        {"2024-03-01 12:00:00", "TIMESTAMP", "+", "-1", "DAY", "TIMESTAMP", "2024-02-29 12:00:00"},
        {"2024-03-01 12:00:00", "TIMESTAMP", "-", "-1", "DAY", "TIMESTAMP", "2024-03-02 12:00:00"},
        {"2024-03-01 12:00:00", "TIMESTAMP", "+", "1 01:01:01.000000001", "DAY TO SECOND(2,9)", "TIMESTAMP",
         "2024-03-02 13:01:01.000000001"},
        {"5", "HOUR", "+", "2024-03-01 22:00:00", "TIMESTAMP", "TIMESTAMP", "2024-03-02 03:00:00"},
        {"23:30:00", "TIME", "+", "45", "MINUTE", "TIME", "00:15:00"},
        {"00:00:10", "TIME", "-", "1", "HOUR", "TIME", "23:00:10"},
        {"10:00:00", "TIME", "+", "25", "HOUR", "TIME", "11:00:00"},
        {"10:00:00", "TIME", "+", "-0.5", "SECOND(2,1)", "TIME", "09:59:59.5"},
        {"45", "MINUTE", "+", "23:30:00", "TIME", "TIME", "00:15:00"},
        {"10:00:00", "TIME", "-", "1", "DAY", "TIME", "build error:InvalidBinaryArithmeticOperandType"},
        {"10:00:00", "TIME", "*", "2", "INTEGER", "TIME", "build error:InvalidBinaryArithmeticOperandType"},
        {"NULL", "TIME", "+", "1", "HOUR", "TIME", "<NULL>"},
    });
}

// An interval has a single sign for the whole value, so fields cannot be added one by one with
// their own signs. "-1 10" is -34 hours; adding 20 gives -14 hours, written "-0 14" with the sign
// kept on a zero day field. A sum of zero has no sign.
TEST_F(ETArithmeticTest, IntervalsAddAndSubtractExactly)
{
    // 100000 days are 8640000000 seconds, more than 32 bits hold, so that row fails if the total
    // is formed in a narrow integer. A sum that outgrows its leading field, 999999999 days plus 1,
    // reports InvalidSingleFieldIntervalValue, whereas the products and quotients in the next test
    // report LeadingPrecisionExceeded.
    RunCases({
        {"1-11", "YEAR TO MONTH", "+", "0-1", "YEAR TO MONTH", "YEAR TO MONTH", "2-00"},
        {"5", "DAY", "-", "5", "DAY", "DAY", "0"},
        {"-5", "DAY", "+", "5", "DAY", "DAY", "0"},
        {"-1 10", "DAY TO HOUR", "+", "0 20", "DAY TO HOUR", "DAY TO HOUR", "-0 14"},
        {"10:30", "HOUR TO MINUTE", "-", "11:00", "HOUR TO MINUTE", "HOUR TO MINUTE", "-0:30"},
        {"1.75", "SECOND(2,2)", "+", "0.50", "SECOND(2,2)", "SECOND(2,2)", "2.25"},
        {"2.10", "SECOND(2,2)", "-", "0.50", "SECOND(2,2)", "SECOND(2,2)", "1.60"},
        {"3.20", "SECOND(2,2)", "+", "-3.50", "SECOND(2,2)", "SECOND(2,2)", "-0.30"},
        {"3.50", "SECOND(2,2)", "+", "-3.50", "SECOND(2,2)", "SECOND(2,2)", "0.00"},
        {"100000 00:00:00", "DAY TO SECOND(9,0)", "+", "0 00:00:01", "DAY TO SECOND(9,0)", "DAY TO SECOND(9,0)",
         "100000 00:00:01"},
        {"999999999", "DAY", "+", "1", "DAY", "DAY", "error:InvalidSingleFieldIntervalValue"},
        {"5", "DAY", "+", "5", "HOUR", "DAY TO HOUR", "build error:InvalidBinaryArithmeticOperandType"},
        {"5", "DAY", "+", "NULL", "DAY", "DAY", "<NULL>"},
    });
}

// Scaled results are cut toward zero and not rounded: 1-1 is 13 months, times 1.5 is 19.5, which
// gives 19 months or 1-07. In the same way 1.5 seconds times 2.5 is 3.75 and gives 3.7 at one
// fractional digit. Multiplication accepts the number on either side, while division accepts it
// only as the divisor.
TEST_F(ETArithmeticTest, IntervalsScaleByEveryNumberTypeAndFitTheirFields)
{
    // The factor's type can change the answer. In binary floating point 100 * 0.29 falls just
    // under 29 and is cut to 28; the exact DECIMAL factor gives 29. A whole interval is divided as
    // one amount: 86400 seconds by 7 is 12342.857, written 0 03:25:42.857. A NaN factor yields no
    // usable number and is reported as an exceeded leading field. NULL is decided before the zero
    // divisor, but an interval of zero divided by zero is still an error.
    RunCases({
        {"1-07", "YEAR TO MONTH", "*", "2", "INTEGER", "YEAR TO MONTH", "3-02"},
        {"2", "INTEGER", "*", "1-07", "YEAR TO MONTH", "YEAR TO MONTH", "3-02"},
        {"1-1", "YEAR TO MONTH", "*", "1.5", "DOUBLE", "YEAR TO MONTH", "1-07"},
        {"1-1", "YEAR TO MONTH", "*", "1.5", "DECIMAL(2,1)", "YEAR TO MONTH", "1-07"},
        {"100", "DAY", "*", "0.29", "DOUBLE", "DAY", "28"},
        {"100", "DAY", "*", "0.29", "DECIMAL(3,2)", "DAY", "29"},
        {"100", "DAY", "*", "3", "UTINYINT", "DAY", "300"},
        {"3", "DAY", "*", "1", "BIT", "DAY", "3"},
        {"10", "MINUTE", "*", "-3", "SMALLINT", "MINUTE", "-30"},
        {"-2", "DAY", "*", "-1", "BIGINT", "DAY", "2"},
        {"2", "HOUR", "*", "0.5", "REAL", "HOUR", "1"},
        // No result is a negative zero.
        {"-5", "HOUR", "*", "0", "INTEGER", "HOUR", "0"},
        {"0", "HOUR", "*", "-3", "INTEGER", "HOUR", "0"},
        {"1.500000", "SECOND(2,6)", "*", "3", "INTEGER", "SECOND(9,6)", "4.500000"},
        {"1.5", "SECOND(2,1)", "*", "2.5", "DOUBLE", "SECOND(9,1)", "3.7"},
        {"0 23:59:59.9", "DAY TO SECOND(2,1)", "*", "2", "INTEGER", "DAY TO SECOND(9,1)", "1 23:59:59.8"},
        {"400000000-0", "YEAR TO MONTH", "*", "2", "INTEGER", "YEAR TO MONTH", "800000000-00"},
        // Results beyond the fields or the leading precision: 22015.
        {"500000000", "DAY", "*", "2", "INTEGER", "DAY", "error:LeadingPrecisionExceeded"},
        {"999999999", "HOUR", "*", "1.01", "DOUBLE", "HOUR", "error:LeadingPrecisionExceeded"},
        {"500000000 0", "DAY TO HOUR", "*", "2", "INTEGER", "DAY TO HOUR", "error:LeadingPrecisionExceeded"},
        {"75", "DAY(2)", "*", "2", "INTEGER", "DAY(2)", "error:LeadingPrecisionExceeded"},
        {"3", "DAY", "*", "NaN", "DOUBLE", "DAY", "error:LeadingPrecisionExceeded"},
        {"3", "DAY", "*", "NULL", "INTEGER", "DAY", "<NULL>"},
        {"3", "DAY", "*", "ab", "VARBINARY", "DAY", "build error:InvalidBinaryArithmeticOperandType"},
        {"3", "DAY", "*", "1", "DAY", "DAY", "build error:InvalidBinaryArithmeticOperandType"},
        // Division truncates toward zero.
        {"1-6", "YEAR TO MONTH", "/", "4", "INTEGER", "YEAR TO MONTH", "0-04"},
        {"1-6", "YEAR TO MONTH", "/", "-4", "INTEGER", "YEAR TO MONTH", "-0-04"},
        {"0-1", "YEAR TO MONTH", "/", "-2", "INTEGER", "YEAR TO MONTH", "0-00"},
        {"10", "DAY", "/", "3.0", "DOUBLE", "DAY", "3"},
        {"10", "DAY", "/", "3.5", "DOUBLE", "DAY", "2"},
        {"1 00:00:00.000", "DAY TO SECOND(2,3)", "/", "7", "INTEGER", "DAY TO SECOND(2,3)", "0 03:25:42.857"},
        {"1.9", "SECOND(2,1)", "/", "1.5", "DOUBLE", "SECOND(2,1)", "1.2"},
        {"1.9", "SECOND(2,1)", "/", "2", "INTEGER", "SECOND(2,1)", "0.9"},
        {"5", "SECOND(2,9)", "/", "4294967296", "BIGINT", "SECOND(2,9)", "0.000000001"},
        {"2", "HOUR", "/", "9223372036854775808", "UBIGINT", "HOUR", "0"},
        {"100000 00:00:00", "DAY TO SECOND(9,0)", "/", "2", "INTEGER", "DAY TO SECOND(9,0)", "50000 00:00:00"},
        {"999999999", "DAY", "/", "0.5", "DOUBLE", "DAY", "error:LeadingPrecisionExceeded"},
        {"999999999", "DAY", "/", "0.5", "DECIMAL(2,1)", "DAY", "error:LeadingPrecisionExceeded"},
        {"50", "DAY(2)", "/", "0.25", "DOUBLE", "DAY(2)", "error:LeadingPrecisionExceeded"},
        {"7", "DAY", "/", "0", "INTEGER", "DAY", "error:DivisionByZero"},
        {"7", "DAY", "/", "0.0", "DOUBLE", "DAY", "error:DivisionByZero"},
        {"7", "DAY", "/", "-0.0", "DOUBLE", "DAY", "error:DivisionByZero"},
        {"7", "DAY", "/", "0.00", "DECIMAL(3,2)", "DAY", "error:DivisionByZero"},
        {"0", "DAY", "/", "0", "INTEGER", "DAY", "error:DivisionByZero"},
        {"NULL", "DAY", "/", "0", "INTEGER", "DAY", "<NULL>"},
        {"7", "DAY", "/", "1", "DAY", "DAY", "build error:InvalidBinaryArithmeticOperandType"},
        {"7", "INTEGER", "/", "1", "DAY", "INTEGER", "build error:InvalidBinaryArithmeticOperandType"},
        {"7", "INTEGER", "/", "1", "DAY", "DAY", "build error:InvalidBinaryArithmeticOperandType"},
    });

    // DAY(2) allows two digits in the leading field. 75 fits, but twice that is 150 and does not.
    AutoPtr<SqlTypeMetadata> day(TypeNamed("DAY(2)"));
    AutoPtr<SqlTypeMetadata> integer(TypeNamed("INTEGER"));
    // The interval's type is passed twice, first as the result's and then as the left operand's.
    // The operand types have to be named here because the factor is an INTEGER.
    const ErrorException tooLong = ErrorOf([&] {
        SharedPtr<ETValueExpr> product(ETArithmeticExprFactory::MakeNewBinaryExpr(
            SE_ARITH_MULTIPLICATION, day.Get(), day.Get(), LiteralOf("75", day.Get()), integer.Get(),
            LiteralOf("2", integer.Get()), nullptr));
        ReadValue(*product, *day);
    });
    EXPECT_EQ("22015", SqlStateOf(tooLong));
    // The reported value is the product that did not fit, not the operand 75.
    EXPECT_EQ("150", FirstParameterOf(tooLong));
}

// The smallest signed value has no positive counterpart, since 128 does not fit a TINYINT, so it
// fails when it is read. Types without negation fail earlier, when the node is built. An unsigned
// integer gives InvalidArgument, while VARCHAR and TIME give InvalidArithmeticOperandType.
TEST_F(ETArithmeticTest, NegationRefusesTheSmallestIntegersAndTheTypesWithoutIt)
{
    // Each row holds the operand, its type and the expected text. Zero as a DOUBLE becomes "-0",
    // so the sign itself is flipped; computing 0 - x would give a positive zero. For a DATE or
    // TIMESTAMP the sign goes to the year, and the month, day and time stay as they are.
    const std::vector<std::array<const char*, 3>> cases = {
        {"-128", "TINYINT", "error:NegateMinSignedIntegerError"},
        {"-127", "TINYINT", "127"},
        {"0", "SMALLINT", "0"},
        {"-2147483648", "INTEGER", "error:NegateMinSignedIntegerError"},
        {"-2147483647", "INTEGER", "2147483647"},
        {"-9223372036854775808", "BIGINT", "error:NegateMinSignedIntegerError"},
        {"9223372036854775807", "BIGINT", "-9223372036854775807"},
        {"0", "DOUBLE", "-0"},
        {"1.5", "REAL", "-1.5"},
        {"12.50", "NUMERIC(4,2)", "-12.50"},
        {"2020-05-17", "DATE", "-2020-05-17"},
        {"2020-05-17 10:11:12", "TIMESTAMP", "-2020-05-17 10:11:12"},
        {"5", "DAY", "-5"},
        {"-1.25", "SECOND(2,2)", "1.25"},
        {"NULL", "INTEGER", "<NULL>"},
        {"5", "UINTEGER", "build error:InvalidArgument"},
        {"ab", "VARCHAR", "build error:InvalidArithmeticOperandType"},
        {"10:00:00", "TIME", "build error:InvalidArithmeticOperandType"},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(c[2], Negate(c[0], c[1])) << "-(" << c[0] << " " << c[1] << ")";
    }
}

// One trailing terminator of the left operand is removed so that the join has no zero in the
// middle. The right operand's terminator stays and ends the result, and a zero inside the left
// operand is data and is kept.
TEST_F(ETArithmeticTest, ConcatenationDropsOnlyTheLeftTerminatorAndReadsInPieces)
{
    struct Case
    {
        const char* m_type;
        // These are std::string and not const char* because the values contain zero bytes, at
        // which a C string would end.
        std::string m_left;
        std::string m_right;
        std::string m_expected;
    };
    // Built by count: std::string("\0") would be empty, because the constructor stops at the first
    // zero.
    const std::string nul(1, '\0');
    // In the wide rows a terminator is a whole UTF-16 unit, which is why two zero bytes are
    // appended. Testing only the last byte would cut the letter "A" in half.
    const std::vector<Case> cases = {
        {"VARCHAR", "ab", "cd", "abcd"},
        {"VARCHAR", "ab" + nul, "cd" + nul, "abcd" + nul},
        {"VARCHAR", "", "cd", "cd"},
        {"CHAR", "a" + nul + "b", "c", "a" + nul + "bc"},
        {"WVARCHAR", ToWide("ab") + std::string(2, '\0'), ToWide("c"), ToWide("abc")},
        // The last byte is zero but the last UTF-16 unit is not.
        {"WVARCHAR", ToWide("A"), ToWide("b"), ToWide("Ab")},
    };
    for (const Case& c : cases)
    {
        // The operand bytes go straight into test cells instead of through LiteralOf, so embedded
        // zeros and terminators reach the node unchanged.
        AutoPtr<SqlTypeMetadata> type(TypeNamed(c.m_type));
        SharedPtr<ETValueExpr> node(ETArithmeticExprFactory::MakeNewBinaryExpr(
            SE_ARITH_ADDITION, type.Get(), Value(TestCell::Bytes(c.m_left)), Value(TestCell::Bytes(c.m_right)),
            nullptr));
        // ReadValue is compared as raw bytes, length included, so a terminator lost or left over
        // makes the row fail.
        EXPECT_EQ(c.m_expected, ReadValue(*node, *type)) << c.m_type;
        EXPECT_EQ("ETBinaryArithmeticExpr +", node->GetLogString().GetAsUTF8());
    }

    AutoPtr<SqlTypeMetadata> text(TypeNamed("VARCHAR"));
    SharedPtr<ETValueExpr> joined(ETArithmeticExprFactory::MakeNewBinaryExpr(
        SE_ARITH_ADDITION, text.Get(), Value(TestCell::Bytes("hello ")), Value(TestCell::Bytes("world")), nullptr));
    std::vector<size_t> pieces;
    // At 4 bytes a read the pieces are "hell", "o wo" and "rld". The middle one takes bytes from
    // both operands, so the node has to continue from its offset across the join.
    EXPECT_EQ("hello world", ReadValueInPieces(*joined, *text, 4, &pieces));
    EXPECT_EQ((std::vector<size_t>{4, 4, 3}), pieces);
    SharedPtr<ETValueExpr> withNull(ETArithmeticExprFactory::MakeNewBinaryExpr(
        SE_ARITH_ADDITION, text.Get(), Value(TestCell::Bytes("a")), Value(TestCell::Null()), nullptr));
    // One NULL operand makes the whole result NULL; it does not count as an empty string.
    EXPECT_EQ("<NULL>", ReadValue(*withNull, *text));

    // Addition is the one operator that text supports, and there it means concatenation.
    EXPECT_EQ("build error:InvalidBinaryArithmeticOperandType", Compute("a", "VARCHAR", "-", "b", "VARCHAR", "VARCHAR"));
    AutoPtr<SqlTypeMetadata> wide(TypeNamed("WVARCHAR"));
    // Narrow and wide text do not mix, even though both are character types. The left operand
    // would have to be converted to WVARCHAR before the call, because the node joins bytes and
    // does not change their encoding.
    EXPECT_EQ("InvalidArgument", KeyOf(ErrorOf([&] {
                  ETArithmeticExprFactory::MakeNewBinaryExpr(SE_ARITH_ADDITION, wide.Get(), text.Get(),
                                                             Value(TestCell::Bytes("a")), wide.Get(),
                                                             Value(TestCell::Bytes(ToWide("b"))), nullptr);
              })));
}

// The keys separate two kinds of refusal. InvalidBinaryArithmeticOperandType means that the
// operator has no node for these types; InvalidArgument means that the caller left an operand
// unconverted, such as an INTEGER under a BIGINT result.
TEST_F(ETArithmeticTest, TheFactoryRefusesTypesNoNodeServes)
{
    RunCases({
        {"1", "BIT", "+", "1", "BIT", "BIT", "build error:InvalidBinaryArithmeticOperandType"},
        {"ab", "VARBINARY", "+", "cd", "VARBINARY", "VARBINARY", "build error:InvalidBinaryArithmeticOperandType"},
        {"ab", "VARCHAR", "*", "cd", "VARCHAR", "VARCHAR", "build error:InvalidBinaryArithmeticOperandType"},
        // Operands the caller did not bring to the operation's type.
        {"1", "INTEGER", "+", "1", "INTEGER", "BIGINT", "build error:InvalidArgument"},
        {"1", "BIGINT", "+", "1", "INTEGER", "NUMERIC(20,0)", "build error:InvalidArgument"},
        {"1.5", "DOUBLE", "+", "1", "REAL", "DOUBLE", "build error:InvalidArgument"},
    });
    // GUID fails with a third key, InvalidSqlDataType, and not with the operand error that BIT and
    // VARBINARY give.
    EXPECT_EQ("build error:InvalidSqlDataType", Compute("12345678-1234-1234-1234-123456789012", "GUID", "+", "12345678-1234-1234-1234-123456789012", "GUID",
                                                              "GUID"));

    AutoPtr<SqlTypeMetadata> integer(TypeNamed("INTEGER"));
    // An empty operand pointer is refused when the node is built, so it cannot reach evaluation.
    EXPECT_EQ("InvalidArgument", KeyOf(ErrorOf([&] {
                  ETArithmeticExprFactory::MakeNewBinaryExpr(SE_ARITH_ADDITION, integer.Get(), LiteralOf("1", integer.Get()),
                                                             SharedPtr<ETValueExpr>(), nullptr);
              })));
    AutoPtr<SqlTypeMetadata> text(TypeNamed("VARCHAR"));
    // Subtracting text is refused in the factory call itself, so the lambda reads nothing.
    const ErrorException invalid = ErrorOf([&] {
        ETArithmeticExprFactory::MakeNewBinaryExpr(SE_ARITH_SUBTRACTION, text.Get(), text.Get(),
                                                   LiteralOf("a", text.Get()), text.Get(), LiteralOf("b", text.Get()),
                                                   nullptr);
    });
    EXPECT_EQ("42000", SqlStateOf(invalid));
    // The parameters are the left type, the right type and the operation's name, in that order.
    EXPECT_EQ((std::vector<std::string>{"VARCHAR", "VARCHAR", "subtraction"}), SupportTest::ShapeOf(invalid).m_params);
}

namespace {

// A data store's arithmetic: the left operand's length, and a count of calls.
class ArithmeticLengthFunctor : public DSIExtBinaryValueFunctor
{
public:
    // The counter is borrowed. It belongs to the functor factory, which must therefore outlive the
    // nodes that hold this functor.
    explicit ArithmeticLengthFunctor(int* io_calls) : m_calls(io_calls) {}
    bool Compute(ETDataRequest& io_result) override
    {
        ++*m_calls;
        // The length is taken without a check for NULL, so a NULL operand also produces a number.
        // The right operand is never looked at.
        const tolva_int32 length = static_cast<tolva_int32>(m_leftData->GetSqlData()->GetLength());
        // Hands over the raw bytes of a 32-bit integer, so this functor suits only a node whose
        // result type is INTEGER.
        return io_result.SatisfyWith(&length, sizeof(length));
    }

private:
    int* m_calls;
};

// Yields -2 times the operand where the engine would yield -1 times, so a result shows which of
// them computed it: 4 gives -8 and not -4. The operand's buffer is read as a 32-bit integer, so
// the operand must be an INTEGER.
class ArithmeticNegationFunctor : public DSIExtUnaryValueFunctor
{
public:
    bool Compute(ETDataRequest& io_result) override
    {
        const tolva_int32 value = -2 * *static_cast<tolva_int32*>(m_data->GetSqlData()->GetBuffer());
        return io_result.SatisfyWith(&value, sizeof(value));
    }
};

// Offers a functor for addition and for negation only. For the other operators it returns an empty
// pointer, which tells the node factory to use the engine's own node.
class ArithmeticStoreFunctors : public IFunctorFactory
{
public:
    AutoPtr<DSIExtBinaryValueFunctor> CreateBinaryArithmeticFunctor(SEArithmeticExprType in_operation,
                                                                    SqlTypeMetadata*) override
    {
        // Functors made by one factory object share its counter, so m_calls adds up the
        // evaluations of all the nodes built with it.
        return AutoPtr<DSIExtBinaryValueFunctor>(SE_ARITH_ADDITION == in_operation ? new ArithmeticLengthFunctor(&m_calls)
                                                                                   : nullptr);
    }
    AutoPtr<DSIExtBinaryBooleanFunctor> CreateComparisonFunctor(SEComparisonType, SqlTypeMetadata*,
                                                               const DSIColumnMetadata&) override
    {
        return AutoPtr<DSIExtBinaryBooleanFunctor>();
    }
    AutoPtr<DSIExtUnaryValueFunctor> CreateNegationFunctor(SqlTypeMetadata*) override
    {
        return AutoPtr<DSIExtUnaryValueFunctor>(new ArithmeticNegationFunctor());
    }

    int m_calls = 0;
};

// Counts which visit method a node calls back, and so shows that both node classes dispatch to
// their own method.
class ArithmeticVisitCounter : public ETNodeVisitor
{
public:
    void VisitBinaryArithmeticExpr(ETBinaryArithmeticExpr*) override { ++m_binary; }
    void VisitUnaryArithmeticExpr(ETUnaryArithmeticExpr*) override { ++m_unary; }
    int m_binary = 0;
    int m_unary = 0;
};

} // namespace

TEST_F(ETArithmeticTest, TheDataStoresFunctorsComeFirstAndNodesDescribeThemselves)
{
    // Declared ahead of the nodes so that it is destroyed after them: the length functors keep a
    // pointer to its m_calls.
    ArithmeticStoreFunctors functors;
    AutoPtr<SqlTypeMetadata> integer(TypeNamed("INTEGER"));
    AutoPtr<SqlTypeMetadata> text(TypeNamed("VARCHAR"));
    // VARCHAR plus INTEGER with an INTEGER result is a mix that concatenation does not serve. The
    // store's functor takes it and returns the byte length of "abc".
    SharedPtr<ETValueExpr> custom(ETArithmeticExprFactory::MakeNewBinaryExpr(
        SE_ARITH_ADDITION, integer.Get(), text.Get(), Value(TestCell::Bytes("abc")), integer.Get(),
        LiteralOf("1", integer.Get()), &functors));
    EXPECT_EQ("3", TextOfValue(*custom, *integer));
    EXPECT_EQ("3", TextOfValue(*custom, *integer));
    // Two reads make two calls, so the functor runs anew for each evaluation and its result is not
    // kept in the node.
    EXPECT_EQ(2, functors.m_calls);
    // A NULL reaches the data store's functor, which decides.
    SharedPtr<ETValueExpr> withNull(ETArithmeticExprFactory::MakeNewBinaryExpr(
        SE_ARITH_ADDITION, integer.Get(), text.Get(), Value(TestCell::Null()), integer.Get(),
        LiteralOf("1", integer.Get()), &functors));
    // The NULL cell's length is 0, so the outcome is the number 0 and not NULL. An engine node
    // would have returned NULL here.
    EXPECT_EQ("0", TextOfValue(*withNull, *integer));
    // Without a functor for the operation the engine's node computes.
    SharedPtr<ETValueExpr> engine(ETArithmeticExprFactory::MakeNewBinaryExpr(
        SE_ARITH_SUBTRACTION, integer.Get(), LiteralOf("5", integer.Get()), LiteralOf("7", integer.Get()), &functors));
    // The store gave no functor for subtraction. Had the length functor been used the result could
    // not be negative.
    EXPECT_EQ("-2", TextOfValue(*engine, *integer));
    SharedPtr<ETValueExpr> negated(ETArithmeticExprFactory::MakeNewUnaryExpr(integer.Get(), LiteralOf("4", integer.Get()),
                                                                             &functors));
    EXPECT_EQ("-8", TextOfValue(*negated, *integer));
    SharedPtr<ETValueExpr> nullNegated(ETArithmeticExprFactory::MakeNewUnaryExpr(
        integer.Get(), LiteralOf("NULL", integer.Get()), &functors));
    // Negation differs from the binary case: the result is NULL although the functor itself has no
    // check for it.
    EXPECT_EQ("<NULL>", TextOfValue(*nullNegated, *integer));

    struct Kind
    {
        SEArithmeticExprType m_operation;
        ETNodeType m_type;
        const char* m_log;
    };
    // The log text for division ends in a single backslash, written here as an escape, and not in
    // a slash.
    const Kind kinds[] = {
        {SE_ARITH_ADDITION, ET_NODE_ADDITION, "ETBinaryArithmeticExpr +"},
        {SE_ARITH_SUBTRACTION, ET_NODE_SUBTRACTION, "ETBinaryArithmeticExpr -"},
        {SE_ARITH_MULTIPLICATION, ET_NODE_MULTIPLICATION, "ETBinaryArithmeticExpr *"},
        {SE_ARITH_DIVISION, ET_NODE_DIVISION, "ETBinaryArithmeticExpr \\"},
    };
    ArithmeticVisitCounter counter;
    for (const Kind& kind : kinds)
    {
        SharedPtr<ETValueExpr> node(ETArithmeticExprFactory::MakeNewBinaryExpr(
            kind.m_operation, integer.Get(), LiteralOf("6", integer.Get()), LiteralOf("3", integer.Get()), nullptr));
        EXPECT_EQ(kind.m_type, node->GetNodeType());
        EXPECT_EQ(kind.m_log, node->GetLogString().GetAsUTF8());
        EXPECT_EQ(2u, node->GetChildCount());
        // The two operands are children 0 and 1, so 2 is the first index out of range; it raises
        // an error instead of returning null.
        EXPECT_EQ("InvalidArgument", KeyOf(ErrorOf([&] { node->GetChild(2); })));
        node->AcceptVisitor(&counter);
    }
    // This node was built with the store's functor, yet it is visited, typed and logged like any
    // other unary node.
    negated->AcceptVisitor(&counter);
    EXPECT_EQ(4, counter.m_binary);
    EXPECT_EQ(1, counter.m_unary);
    EXPECT_EQ(ET_NODE_UNARY_ARITHMETIC, negated->GetNodeType());
    EXPECT_EQ("ETUnaryArithmeticExpr - (unary)", negated->GetLogString().GetAsUTF8());
    EXPECT_EQ("InvalidArgument", KeyOf(ErrorOf([&] { negated->GetChild(1); })));
}

TEST_F(ETArithmeticTest, OperandsAreOpenedAndReadAfreshForEveryRow)
{
    // Both operands append to this one string, so it records the order of calls across them and
    // not only within each.
    std::string journal;
    AutoPtr<SqlTypeMetadata> integer(TypeNamed("INTEGER"));
    // Kept under the concrete type, since the test later changes m_cell and looks at m_reads.
    SharedPtr<ETTestValueExpr> left(new ETTestValueExpr(TestCell::Of(tolva_int32(5)), &journal, "l"));
    SharedPtr<ETTestValueExpr> right(new ETTestValueExpr(TestCell::Of(tolva_int32(2)), &journal, "r"));
    // The node gets new SharedPtr objects made from the raw pointers, while left and right go on
    // sharing the same operands. This relies on the reference count being kept in the object
    // itself.
    SharedPtr<ETValueExpr> product(ETArithmeticExprFactory::MakeNewBinaryExpr(
        SE_ARITH_MULTIPLICATION, integer.Get(), SharedPtr<ETValueExpr>(left.Get()), SharedPtr<ETValueExpr>(right.Get()),
        nullptr));
    // Opened once for several rows: the three reads that follow happen without reopening.
    product->Open();
    EXPECT_EQ("10", TextOfValue(*product, *integer));
    // Changing the cell between reads stands in for moving to the next row. A node that kept an
    // operand's earlier value, or its NULL state, would return a stale result on one of the next
    // two reads.
    right->m_cell = TestCell::Null();
    EXPECT_EQ("<NULL>", TextOfValue(*product, *integer));
    right->m_cell = TestCell::Of(tolva_int32(3));
    EXPECT_EQ("15", TextOfValue(*product, *integer));
    product->Close();
    EXPECT_EQ(3, left->m_reads);
    EXPECT_EQ(3, right->m_reads);
    // The left operand comes first in each phase: open, read and close. Both are read for the NULL
    // row as well, and neither is read during Open.
    EXPECT_EQ("l.open r.open l.read r.read l.read r.read l.read r.read l.close r.close ", journal);
}

namespace {

// Differs from the first fixture in what it holds: the conversion nodes need the listener and the
// connection that these objects supply.
class ETArithmeticPairTest : public ::testing::Test
{
protected:
    ETreeObjects m_objects;
};

// An algebraic operand of a given type, for the algebraic tree's typing.
class PairAEOperand : public ETTestAEValue
{
public:
    // Stores the pointer without copying the metadata, which is why callers pass a clone and keep
    // their own object.
    explicit PairAEOperand(SqlTypeMetadata* in_type) : ETTestAEValue("v") { m_typeMetadata = in_type; }
    // Clones the metadata too, so that two operands do not end up with the same type object.
    PairAEOperand* Clone() const override { return new PairAEOperand(m_typeMetadata->Clone()); }
    // A column's value: not a literal the typing could retype.
    AENodeType GetNodeType() const override { return AE_NT_VX_SCALAR_FN; }
};

} // namespace

// Every pair of numeric types under each operator, as a statement runs it:
// the algebraic tree types the operation, each operand is converted to the
// result's type where it differs, and the factory builds the node.
TEST_F(ETArithmeticPairTest, EveryNumericTypePairComputesInTheTypeTheTreeChose)
{
    // The order has no meaning, but the number of names does: the total checked at the end is
    // computed from 14 types.
    const std::vector<std::string> types = {"BIT",    "TINYINT", "UTINYINT",     "SMALLINT",     "USMALLINT",
                                            "INTEGER", "UINTEGER", "BIGINT",     "UBIGINT",      "REAL",
                                            "FLOAT",  "DOUBLE",  "NUMERIC(5,2)", "DECIMAL(7,3)"};
    struct Operation
    {
        SEArithmeticExprType m_type;
        double m_expected;
    };
    // Both operands are 1, a value that each listed type can hold, even BIT. The expected results
    // are therefore 1 + 1 = 2, 1 - 1 = 0, 1 * 1 = 1 and 1 / 1 = 1 for every pair.
    const Operation operations[] = {
        {SE_ARITH_ADDITION, 2}, {SE_ARITH_SUBTRACTION, 0}, {SE_ARITH_MULTIPLICATION, 1}, {SE_ARITH_DIVISION, 1}};
    int built = 0;
    for (const std::string& leftName : types)
    {
        for (const std::string& rightName : types)
        {
            for (const Operation& operation : operations)
            {
                AutoPtr<SqlTypeMetadata> leftType(TypeNamed(leftName));
                AutoPtr<SqlTypeMetadata> rightType(TypeNamed(rightName));
                // The algebraic operands only carry types. The values that are computed come
                // later, from the literals made in convert.
                SharedPtr<AEValueExpr> leftAE(new PairAEOperand(leftType->Clone()));
                SharedPtr<AEValueExpr> rightAE(new PairAEOperand(rightType->Clone()));
                SharedPtr<AEValueExpr> typed;
                switch (operation.m_type)
                {
                case SE_ARITH_ADDITION: typed = new AEAdd(nullptr, leftAE, rightAE); break;
                case SE_ARITH_SUBTRACTION: typed = new AESubtract(nullptr, leftAE, rightAE); break;
                case SE_ARITH_MULTIPLICATION: typed = new AEMultiply(nullptr, leftAE, rightAE); break;
                default:
                    // The tree refuses a DOUBLE divided by a BIT.
                    if (("DOUBLE" == leftName) && ("BIT" == rightName))
                    {
                        // Inside a switch, continue applies to the enclosing loop, so this
                        // combination skips the build and the counter. It is the one subtracted
                        // from the final count.
                        continue;
                    }
                    typed = new AEDivide(nullptr, leftAE, rightAE);
                    break;
                }
                // A reference into the algebraic node, so typed must stay alive until the built
                // node has been read. Both live until the end of this pass through the loop.
                SqlTypeMetadata& resultType = *typed->GetMetadata();
                // Returns the literal as it is when type, signedness and scale match the result.
                // Exact numerics are always converted, because the comparison does not look at
                // precision. An INTEGER operand under a BIGINT result is wrapped in a conversion,
                // as the factory would otherwise refuse it.
                auto convert = [&](SqlTypeMetadata& in_type) {
                    SharedPtr<ETValueExpr> operand = LiteralOf("1", &in_type);
                    if ((in_type.GetSqlType() == resultType.GetSqlType()) &&
                        (in_type.IsUnsigned() == resultType.IsUnsigned()) &&
                        (in_type.GetScale() == resultType.GetScale()) && !in_type.IsExactNumericType())
                    {
                        return operand;
                    }
                    return SharedPtr<ETValueExpr>(ETConvertFactory::MakeNewConvertNode(
                        in_type, operand, resultType, m_objects.Listener(), m_objects.Connection()));
                };
                const std::string label = leftName + " " + std::to_string(operation.m_type) + " " + rightName;
                SharedPtr<ETValueExpr> node;
                // Conversion, building and reading share one Outcome here, so a failure at any
                // stage ends up in the same text.
                const std::string outcome = Outcome([&] {
                    node = ETArithmeticExprFactory::MakeNewBinaryExpr(operation.m_type, &resultType, convert(*leftType),
                                                                     convert(*rightType), nullptr);
                    return TextOfValue(*node, resultType);
                });
                // Must come before the numeric comparison: strtod turns an error text into 0,
                // which is exactly what a subtraction expects, so a failure could pass unnoticed.
                ASSERT_EQ(std::string::npos, outcome.find("error")) << label << ": " << outcome;
                // Compared as numbers because the text depends on the result's scale: "2", "2.00"
                // and "2.000" are the same answer.
                EXPECT_EQ(operation.m_expected, std::strtod(outcome.c_str(), nullptr)) << label << ": " << outcome;
                ++built;
            }
        }
    }
    // 14 * 14 pairs under 4 operators are 784 combinations, less the one skipped: 783. The count
    // catches combinations that were left out without a failure.
    EXPECT_EQ(14 * 14 * 4 - 1, built);
}
