// The scalar functions and predicates run from statement text: one table of
// cases per function family (numbers, strings, dates and times, system) with
// results and errors, and the predicates' three-valued truth tables.
#include "sql_test_support.h"

#include <limits>

using namespace MaterializerTest;

namespace {

// t as always, and n (k INTEGER, i INTEGER) holding the least INTEGER and -1.
struct FunctionObjects : SqlObjects
{
    FunctionObjects()
    {
        AddTable("n", {{"k", SQL_INTEGER}, {"i", SQL_INTEGER}},
                 {{TestCell::Int(1), TestCell::Int(std::numeric_limits<tolva_int32>::min())},
                  {TestCell::Int(2), TestCell::Int(-1)},
                  {TestCell::Int(3), TestCell::Null()}});
    }

    // The rows as "c1, c2; c1, c2", or the refusal as "SQLSTATE key".
    std::string Outcome(const std::string& in_sql, const IParamSourceVector& in_sources = IParamSourceVector())
    {
        Rows rows;
        try
        {
            m_objects.m_warnings.m_posts.clear();
            Prepare(in_sql);
            rows = Run(1, in_sources);
        }
        catch (const ErrorException& e)
        {
            return EngineStateOf(e) + " " + EngineKeyOf(e);
        }
        if ((nullptr != m_statuses) && (DSI_PARAMSET_ERROR == m_statuses->m_statuses[0]))
        {
            for (auto post = m_objects.m_warnings.m_posts.rbegin(); post != m_objects.m_warnings.m_posts.rend(); ++post)
            {
                if (post->m_isError)
                {
                    return post->m_sqlState + " " + post->m_keyOrText;
                }
            }
        }
        std::string text;
        for (const std::vector<std::string>& row : rows)
        {
            text += text.empty() ? "" : "; ";
            for (size_t i = 0; i < row.size(); ++i)
            {
                text += (0 == i) ? row[i] : ", " + row[i];
            }
        }
        return text;
    }
};

struct Case
{
    const char* m_sql;
    const char* m_expected;
};

void CheckCases(const std::vector<Case>& in_cases)
{
    for (const Case& c : in_cases)
    {
        SCOPED_TRACE(c.m_sql);
        FunctionObjects sql;
        EXPECT_EQ(c.m_expected, sql.Outcome(c.m_sql));
    }
}

TEST(SqlFunctionsTest, NumericFunctionsComputeAndRaiseTheirErrors)
{
    CheckCases({
        {"SELECT ABS(-3), ABS(2.50), ABS(-1.5E0), ABS(NULL)", "3, 2.50, 1.5, <NULL>"},
        {"SELECT {fn ABS(a - 3)} FROM t WHERE a IN (1, 4)", "2; 1"},
        {"SELECT CEILING(2.5), FLOOR(-2.5), CEILING(-0.5E0), SIGN(-7), SIGN(0), SIGN(0.01)", "3, -3, 0, -1, 0, 1"},
        {"SELECT MOD(7, -3), MOD(-7, 3), MOD(a, 3) FROM t WHERE a = 4", "1, -1, 1"},
        {"SELECT MOD(i, -1) FROM n WHERE k = 1", "0"},
        {"SELECT MOD(a, 0) FROM t WHERE a = 1", "22012 DivisionByZero"},
        {"SELECT ROUND(125, -1), ROUND(-125, -1), ROUND(12.345, 2), TRUNCATE(12.345, 1), TRUNCATE(-129, -1)",
         "130, -120, 12.350, 12.3, -120"},
        {"SELECT TRUNCATE(-1.99E0, 0)", "-1"},
        // Rounding that leaves the operand's type.
        {"SELECT ROUND(i, -1) FROM n WHERE k = 1", "22003 ArithmeticOverflowError"},
        // A literal's rounding widens its type by the digit it may gain.
        {"SELECT ROUND(99.99, 1)", "100.00"},
        {"SELECT ROUND(1.7E308, -308)", "22003 ArithmeticOverflowError"},
        {"SELECT TRUNCATE(i, -100) FROM n WHERE k = 1", "0"},
        {"SELECT POWER(-8, 3), POWER(0, 0), SQRT(0E0), LOG10(100), ACOS(1)", "-512, 1, 0, 2, 0"},
        // A fractional exponent is a DOUBLE: nothing of it is cut.
        {"SELECT POWER(1.5, 1.5), POWER(2, 0.5), POWER(a, 0.5), POWER(a, 1.5E0) FROM t WHERE a = 4",
         "1.83712, 1.41421, 2, 8"},
        {"SELECT PI(), DEGREES(PI()), RADIANS(180)", "3.14159, 180, 3.14159"},
        {"SELECT POWER(0, -1)", "22003 ScalarFnDomainError"},
        {"SELECT SQRT(-1)", "22003 ScalarFnDomainError"},
        {"SELECT LOG(0)", "22003 ScalarFnDomainError"},
        {"SELECT ATAN2(0, 0)", "22003 ScalarFnDomainError"},
        {"SELECT POWER(10, 400)", "22003 ScalarFnRangeError"},
        // The least INTEGER: dividing integers keeps the fraction, so its
        // quotient by -1 is representable; negating it is not.
        {"SELECT i / -1, i / 2 FROM n WHERE k = 1", "2.14748e+09, -1.07374e+09"},
        {"SELECT -2147483648 / -1", "2.14748e+09"},
        {"SELECT -i FROM n WHERE k = 1", "22003 NegateMinSignedIntegerError"},
        {"SELECT ABS(i) FROM n WHERE k = 1", "22003 NegateMinSignedIntegerError"},
        {"SELECT ABS(i), MOD(i, 2), ROUND(i, 0) FROM n WHERE k = 3", "<NULL>, <NULL>, <NULL>"},
    });
}

// Functions and aggregates of unsigned result types negated: the negation
// is signed. A bare NULL negated is that NULL.
TEST(SqlFunctionsTest, NegatingAnUnsignedResultGivesItsSignedValue)
{
    CheckCases({
        {"SELECT - ABS(6), - COALESCE(6, 4), - {fn MOD(7, 2)}", "-6, -6, -1"},
        {"SELECT - MIN(65), - SUM(27), - COUNT(a), - COUNT(*), -(- COUNT(*)) FROM t", "-65, -135, -4, -5, 5"},
        {"SELECT NULLIF(- COUNT(65), 5), - COUNT(a) + 1 FROM t", "-5, -3"},
        {"SELECT - NULL, + NULL, - NULL + 1", "<NULL>, <NULL>, <NULL>"},
        // A function over the negation takes the negation's signed type.
        {"SELECT ABS(- COUNT(DISTINCT a)), ROUND(- COUNT(a), 0) FROM t", "4, -4"},
    });
}

// A cast to fewer fractional digits drops them as asked, typed with the
// target's scale, and posts no fractional truncation: one posted at the
// fetch would tell the application its own buffer was cut.
TEST(SqlFunctionsTest, ACastDropsFractionalDigitsWithoutAWarning)
{
    const Case cases[] = {
        {"SELECT CAST(2.25 AS INTEGER), 2.25 - CAST(-1.5 AS INTEGER), CAST(2.25 AS DECIMAL(5, 1))", "2, 3.25, 2.2"},
        {"SELECT CASE CAST(0.5 AS INTEGER) WHEN 2 THEN 'no' ELSE 'yes!' END", "yes!"},
        {"SELECT CAST(a * 1.5 AS INTEGER), {fn CONVERT(a / 4.0, SQL_INTEGER)} FROM t WHERE a IN (1, 3) OR a IS NULL",
         "1, 0; 4, 0; <NULL>, <NULL>"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.m_sql);
        FunctionObjects sql;
        EXPECT_EQ(c.m_expected, sql.Outcome(c.m_sql));
        EXPECT_TRUE(sql.m_objects.m_warnings.m_posts.empty());
    }
}

// A cast to a binary type of a written length keeps that many bytes (an
// integer's four are cut), as a cast to VARCHAR(n) keeps n characters: the
// sort and DISTINCT store the values in columns of that length.
TEST(SqlFunctionsTest, ACastToASizedBinaryTypeKeepsThatManyBytes)
{
    // Binary values read as their hexadecimal text.
    CheckCases({
        {"SELECT CAST(CAST(a AS VARBINARY(3)) AS VARCHAR(20)), CAST(CAST(a AS BINARY(2)) AS VARCHAR(20)), "
         "CAST(CAST(a AS BINARY(8)) AS VARCHAR(20)), CAST(CAST(a AS VARBINARY) AS VARCHAR(20)) FROM t WHERE a = 1",
         "010000, 0100, 01000000, 01000000"},
        {"SELECT CAST(CAST(CAST(a AS VARBINARY(3)) AS BINARY(2)) AS VARCHAR(20)), "
         "CAST(CAST('abcdef' AS VARBINARY(2)) AS VARCHAR(20)) FROM t WHERE a = 1",
         "0100, ABCD"},
        {"SELECT CAST(v AS VARCHAR(20)) FROM (SELECT CAST(a AS BINARY(2)) AS v FROM t WHERE a < 4) AS d ORDER BY v",
         "0100; 0200; 0300"},
        {"SELECT COUNT(*) FROM (SELECT DISTINCT CAST(a AS VARBINARY(3)) AS v FROM t) AS d", "5"},
        {"SELECT CAST(v AS VARCHAR(20)) FROM (SELECT CAST(a AS VARBINARY(1)) AS v FROM t WHERE a = 2 UNION "
         "SELECT CAST(a AS VARBINARY(1)) FROM t WHERE a = 2) AS d",
         "02"},
    });
}

// A cast of a value of any other type to CHAR(n), VARCHAR(n), NCHAR(n) or
// NCHAR VARYING(n) keeps the first n characters of its text, as a cast of
// that text does: silently, and never more, so that DISTINCT and GROUP BY
// store it in a column of n characters. Its column is n long.
TEST(SqlFunctionsTest, ACastOfAnyValueToAShortTextKeepsItsFirstCharacters)
{
    struct Case
    {
        const char* m_sql;
        const char* m_expected;
        tolva_unsigned_native m_length;
    };
    const Case cases[] = {
        {"SELECT CAST({ts '2024-01-31 22:00:00'} AS VARCHAR(1))", "2", 1},
        {"SELECT CAST({d '2024-01-31'} AS CHAR(4))", "2024", 4},
        {"SELECT CAST({t '22:10:05'} AS NCHAR VARYING(5))", "22:10", 5},
        {"SELECT CAST(a * 1000 AS VARCHAR(2)) FROM t WHERE a = 3", "30", 2},
        {"SELECT CAST(-a * 1000 AS NCHAR(3)) FROM t WHERE a = 3", "-30", 3},
        {"SELECT CAST(CAST(a AS BIGINT) + 123456789012 AS VARCHAR(4)) FROM t WHERE a = 1", "1234", 4},
        {"SELECT CAST(12.50 AS VARCHAR(3))", "12.", 3},
        {"SELECT CAST(CAST(a AS DOUBLE PRECISION) / 4 AS VARCHAR(3)) FROM t WHERE a = 3", "0.7", 3},
        {"SELECT CAST(INTERVAL '1 02:03:04.5' DAY TO SECOND(1) AS VARCHAR(4))", "1 02", 4},
        {"SELECT CAST({guid '12345678-0000-0000-0000-000000000001'} AS VARCHAR(8))", "12345678", 8},
        {"SELECT CAST(CAST(a AS BIT) AS VARCHAR(1)) FROM t WHERE a = 1", "1", 1},
        {"SELECT CAST(0x0A0B AS VARCHAR(3))", "0A0", 3},
        {"SELECT CAST(CAST(NULL AS DATE) AS VARCHAR(2))", "<NULL>", 2},
        // A length the text does not reach keeps the text whole.
        {"SELECT CAST({d '2024-01-31'} AS VARCHAR(40))", "2024-01-31", 40},
        // The engine's tables hold the cut values.
        {"SELECT DISTINCT CAST({ts '2024-01-31 22:00:00'} + a AS VARCHAR(7)) FROM t WHERE a < 3 ORDER BY 1",
         "2024-02", 7},
        {"SELECT CAST({d '2024-01-01'} + a AS CHAR(4)), COUNT(*) FROM t GROUP BY CAST({d '2024-01-01'} + a AS CHAR(4))",
         "2024, 4; <NULL>, 1", 4},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.m_sql);
        FunctionObjects sql;
        EXPECT_EQ(c.m_expected, sql.Outcome(c.m_sql));
        EXPECT_TRUE(sql.m_objects.m_warnings.m_posts.empty());
        sql.m_executor->GetResults()->Reset();
        IResult* result = sql.m_executor->GetResults()->GetCurrentResult();
        ASSERT_NE(nullptr, result);
        EXPECT_EQ(c.m_length, result->GetSelectColumns()->GetColumn(0)->GetMetadata()->GetLengthOrIntervalPrecision());
    }
}

// A datetime moved by an interval keeps the finer of the two fractions of a
// second: its value, its text and its column's precision and size agree.
TEST(SqlFunctionsTest, ADatetimeMovedByAnIntervalKeepsTheFinerFraction)
{
    struct Case
    {
        const char* m_expression;
        const char* m_text;
        tolva_int16 m_precision;
        tolva_uint32 m_columnSize;
    };
    const Case cases[] = {
        {"{ts '2020-01-01 00:00:59.5'} + INTERVAL '0.75' SECOND(2,2)", "2020-01-01 00:01:00.25", 2, 22},
        {"INTERVAL '0.75' SECOND(2,2) + {ts '2020-01-01 00:00:59.5'}", "2020-01-01 00:01:00.25", 2, 22},
        {"{ts '2020-01-01 00:00:59.5'} - INTERVAL '0.75' SECOND(2,2)", "2020-01-01 00:00:58.75", 2, 22},
        {"{ts '2020-01-01 00:00:59.5'} + INTERVAL '0.75' SECOND", "2020-01-01 00:01:00.250000000", 9, 29},
        {"{ts '2020-01-01 00:00:59.125'} + INTERVAL '1.5' SECOND(2,1)", "2020-01-01 00:01:00.625", 3, 23},
        {"{ts '2024-02-28 23:59:59.9999'} + INTERVAL '1 00:00:00.001' DAY TO SECOND(3)", "2024-03-01 00:00:00.0009",
         4, 24},
        {"{ts '2024-01-31 08:00:00.5'} + INTERVAL '1' MONTH", "2024-02-29 08:00:00.5", 1, 21},
        {"{ts '2024-01-31 08:00:00.5'} - INTERVAL '1' DAY", "2024-01-30 08:00:00.5", 1, 21},
        {"{ts '2024-01-31 08:00:00'} + INTERVAL '1:30' HOUR TO MINUTE", "2024-01-31 09:30:00", 0, 19},
        {"{ts '2024-01-31 08:00:00.25'} + 1", "2024-02-01 08:00:00.25", 2, 22},
        {"{t '23:59:59.9'} + INTERVAL '0.15' SECOND(2,2)", "00:00:00.05", 2, 11},
        {"{t '10:00:00'} - INTERVAL '0.5' SECOND(2,1)", "09:59:59.5", 1, 10},
        {"{t '10:00:00.123'} + INTERVAL '1' HOUR", "11:00:00.123", 3, 12},
        {"{d '2024-01-31'} + INTERVAL '1' MONTH", "2024-02-29", 0, 10},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.m_expression);
        FunctionObjects sql;
        const std::string expression(c.m_expression);
        // The text, then the value itself, whose column is checked below (the
        // rows show no datetime but as "?").
        EXPECT_EQ(std::string(c.m_text) + ", ?",
                  sql.Outcome("SELECT CAST(" + expression + " AS VARCHAR(40)), " + expression));
        EXPECT_TRUE(sql.m_objects.m_warnings.m_posts.empty());
        sql.m_executor->GetResults()->Reset();
        IResult* result = sql.m_executor->GetResults()->GetCurrentResult();
        ASSERT_NE(nullptr, result);
        IColumn& column = *result->GetSelectColumns()->GetColumn(1);
        EXPECT_EQ(c.m_precision, column.GetMetadata()->GetPrecision());
        EXPECT_EQ(c.m_columnSize, column.GetMetadata()->GetColumnSize(column.GetColumnMetadata().m_charOrBinarySize));
    }
}

// A WHEN value that is NULL in a type other than the operand's (a cast
// NULL) is tested, like WHEN NULL, with IS NULL over the operand in the
// operand's own type.
TEST(SqlFunctionsTest, ASimpleCaseTestsACastNullWithIsNull)
{
    CheckCases({
        {"SELECT CASE 20 WHEN CAST(NULL AS INTEGER) THEN COUNT(*) END FROM t", "<NULL>"},
        {"SELECT CASE 20 WHEN CAST(NULL AS INTEGER) THEN COUNT(*) WHEN 3 THEN 4 END", "<NULL>"},
        {"SELECT CASE 20 WHEN CAST(NULL AS BIGINT) THEN 1 WHEN 20 THEN 4 END", "4"},
        {"SELECT CASE a WHEN CAST(NULL AS DOUBLE) THEN 'n' WHEN 2 THEN 't' ELSE 'o' END FROM t",
         "o; t; o; o; n"},
        {"SELECT CASE b WHEN CAST(NULL AS VARCHAR(3)) THEN 'n' WHEN 'y' THEN 't' END FROM t WHERE a < 4",
         "<NULL>; <NULL>; t"},
    });
}

TEST(SqlFunctionsTest, StringFunctionsComputeAndRefuseResultsOverTheirLimit)
{
    CheckCases({
        {"SELECT UCASE(b), {fn LCASE('AbC')}, UPPER('x'), LOWER(NULL) FROM t WHERE a = 3", "Y, abc, X, <NULL>"},
        {"SELECT LENGTH('abc   '), LENGTH('')", "3, 0"},
        {"SELECT LOCATE('b', 'abcb'), LOCATE('b', 'abcb', 3), LOCATE('z', 'abc'), POSITION('c' IN 'abc')",
         "2, 4, 0, 3"},
        {"SELECT LEFT('abc', 5), LEFT('abc', 2), RIGHT('abc', 2), SUBSTRING('abcdef', 2, 3), SUBSTRING('abc', 9)",
         "abc, ab, bc, bcd, "},
        {"SELECT LTRIM('  a '), RTRIM(' a  '), CONCAT('a', 'b'), CONCAT(b, NULL) FROM t WHERE a = 1",
         "a ,  a, ab, <NULL>"},
        {"SELECT REPLACE('banana', 'a', 'o'), REPEAT('ab', 3), REPEAT('ab', 0), SPACE(2) || '|'",
         "bonono, ababab, ,   |"},
        {"SELECT INSERT('abcdef', 2, 3, 'XY'), ASCII('A'), CHAR(66)", "aXYef, 65, B"},
        {"SELECT SOUNDEX('Robert')", "R163"},
        // Characters with trailing blanks, and bytes.
        {"SELECT CHAR_LENGTH('ab  '), {fn CHARACTER_LENGTH('Z\xC3\xBCrich')}, OCTET_LENGTH('Z\xC3\xBCrich'), "
         "{fn OCTET_LENGTH('')}",
         "4, 6, 7, 0"},
        {"SELECT CHAR_LENGTH(b), {fn OCTET_LENGTH(b)}, CHAR_LENGTH(NULL) FROM t WHERE a = 1", "1, 1, <NULL>"},
        // The places of the two SOUNDEX codes that agree.
        {"SELECT DIFFERENCE('Robert', 'Rupert'), {fn DIFFERENCE('Smith', 'Smythe')}, DIFFERENCE('x', 'y'), "
         "DIFFERENCE('Ashcraft', 'Tymczak')",
         "4, 4, 3, 0"},
        {"SELECT DIFFERENCE('', 'a'), DIFFERENCE(b, NULL) FROM t WHERE a = 1", "0, <NULL>"},
        {"SELECT DIFFERENCE('Z\xC3\xBCrich', 'a')", "42000 InvalidArgForSoundExFn"},
        {"SELECT DIFFERENCE('a')", "42000 InvalidScalarFnArgCount"},
        {"SELECT REPEAT('ab', -1), LEFT('abc', -2), CHAR(256)", "<NULL>, , <NULL>"},
        // Results beyond what a character value can hold.
        {"SELECT REPEAT('abcdefgh', 2147483647)", "22001 RightDataTruncation"},
        {"SELECT REPEAT('abcdefgh', 300000000)", "22001 RightDataTruncation"},
        {"SELECT INSERT('abc', 1, 0, REPEAT('abcdefgh', 300000000))", "22001 RightDataTruncation"},
        {"SELECT CONCAT(REPEAT('x', 1073741824), REPEAT('y', 1073741824))", "22001 RightDataTruncation"},
    });
}

TEST(SqlFunctionsTest, LengthsMeasureAParameterInItsOwnEncoding)
{
    struct ParamCase
    {
        tolva_int16 m_sqlType;
        std::string m_bytes;
        const char* m_expected;
        // CHAR_LENGTH and OCTET_LENGTH, which count trailing blanks.
        const char* m_characters;
        const char* m_octets;
    };
    const ParamCase cases[] = {
        {SQL_VARCHAR, "abc  ", "3", "5", "5"},
        {SQL_WVARCHAR, "\xC3\xA9\xC3\xA9\xC3\xA9", "3", "3", "6"},
        {SQL_WVARCHAR, std::string(600, 'a'), "600", "600", "600"},
        {SQL_VARCHAR, std::string(600, 'a') + "  ", "600", "602", "602"},
    };
    for (const ParamCase& c : cases)
    {
        SCOPED_TRACE(c.m_expected);
        FunctionObjects sql;
        TestSource source(1, c.m_sqlType, c.m_bytes);
        EXPECT_EQ(c.m_expected, sql.Outcome("SELECT LENGTH(?)", IParamSourceVector{&source}));
        FunctionObjects characters;
        EXPECT_EQ(c.m_characters, characters.Outcome("SELECT CHAR_LENGTH(?)", IParamSourceVector{&source}));
        FunctionObjects bytes;
        EXPECT_EQ(c.m_octets, bytes.Outcome("SELECT OCTET_LENGTH(?)", IParamSourceVector{&source}));
    }
}

TEST(SqlFunctionsTest, DateAndTimeFunctionsReadTheCalendar)
{
    CheckCases({
        {"SELECT YEAR({d '2024-05-06'}), MONTH({d '2024-05-06'}), DAYOFMONTH({d '2024-05-06'}), "
         "QUARTER({d '2024-10-01'})",
         "2024, 5, 6, 4"},
        {"SELECT DAYOFWEEK({d '2024-01-01'}), DAYOFWEEK({d '2024-01-07'}), DAYOFYEAR({d '2024-12-31'}), "
         "DAYOFYEAR({d '1900-03-01'})",
         "2, 1, 366, 60"},
        {"SELECT WEEK({d '2024-01-07'}), DAYNAME({d '2024-01-01'}), MONTHNAME({d '2024-02-10'})", "2, Monday, February"},
        {"SELECT HOUR({ts '2024-05-06 07:08:09'}), MINUTE({ts '2024-05-06 07:08:09'}), "
         "SECOND({ts '2024-05-06 07:08:09'})",
         "7, 8, 9"},
        {"SELECT CAST({fn TIMESTAMPADD(SQL_TSI_DAY, 1, {d '2024-02-28'})} AS VARCHAR(30)), "
         "CAST({fn TIMESTAMPADD(SQL_TSI_MONTH, 1, {ts '2024-01-31 10:00:00'})} AS VARCHAR(30))",
         "2024-02-29 00:00:00, 2024-02-29 10:00:00"},
        {"SELECT {fn TIMESTAMPDIFF(SQL_TSI_DAY, {d '2024-01-01'}, {d '2024-03-01'})}, "
         "{fn TIMESTAMPDIFF(SQL_TSI_MONTH, {d '2024-01-31'}, {d '2024-02-29'})}",
         "60, 0"},
        {"SELECT EXTRACT(YEAR FROM {d '2024-05-06'}), EXTRACT(MINUTE FROM {ts '2024-05-06 07:08:09'})", "2024, 8"},
        {"SELECT YEAR(NULL), DAYOFWEEK(CAST(NULL AS DATE))", "<NULL>, <NULL>"},
        // The days before year 1 keep the weekday walking back and count
        // the leap year that precedes year 1.
        {"SELECT DAYOFWEEK(TIMESTAMPADD(SQL_TSI_DAY, -1, {d '0001-01-01'})), "
         "DAYOFYEAR(TIMESTAMPADD(SQL_TSI_DAY, -1, {d '0001-01-01'})), "
         "DAYOFYEAR(TIMESTAMPADD(SQL_TSI_DAY, -367, {d '0001-01-01'}))",
         "1, 366, 365"},
        {"SELECT CASE WHEN YEAR(CURRENT_DATE) > 2000 AND HOUR(CURRENT_TIME) BETWEEN 0 AND 23 THEN 'now' END", "now"},
    });
}

TEST(SqlFunctionsTest, SystemFunctionsChooseTheirValue)
{
    CheckCases({
        {"SELECT IFNULL(a, -1), {fn IFNULL(b, 'none')} FROM t WHERE a = 4 OR a IS NULL", "4, x; -1, x"},
        {"SELECT IFNULL(NULL, NULL), COALESCE(NULL, a, 9), NULLIF(a, 3) FROM t WHERE a = 3", "<NULL>, 3, <NULL>"},
        {"SELECT {fn CONVERT(a, SQL_VARCHAR)} || '!' FROM t WHERE a = 2", "2!"},
        // A name the library does not know is refused when prepared.
        {"SELECT NOSUCHFN(a) FROM t", "42000 InvalidScalarFnName"},
        {"SELECT {fn NOSUCHFN(1)}", "42000 InvalidScalarFnName"},
    });
}

// Each predicate as T, F or U (unknown) where it is true, false or neither.
TEST(SqlFunctionsTest, PredicatesFollowThreeValuedLogic)
{
    const Case cases[] = {
        {"1 = 1", "T"},
        {"1 <> 1", "F"},
        {"1 < NULL", "U"},
        {"NULL = NULL", "U"},
        {"'a' < 'b'", "T"},
        {"'a' = 'a  '", "T"},
        {"1E-8 = 2E-8", "F"},
        {"1E-8 <> 2E-8", "T"},
        {"1E-8 < 2E-8", "T"},
        // Doubles compare within the engine's relative tolerance; = and <>
        // never agree.
        {"0.1E0 + 0.2E0 = 0.3E0", "T"},
        {"0.1E0 + 0.2E0 <> 0.3E0", "F"},
        {"1E-8 <> 1.0000001E-8", "T"},
        {"1 = 1.0", "T"},
        {"1 IN (NULL, 1)", "T"},
        {"1 IN (1, NULL)", "T"},
        {"2 IN (NULL, 1)", "U"},
        {"2 IN (3, 1)", "F"},
        {"2 NOT IN (NULL, 1)", "U"},
        {"1 NOT IN (NULL, 1)", "F"},
        {"NULL IN (1, 2)", "U"},
        {"2 NOT IN (3, 1)", "T"},
        {"'abc' LIKE 'a%'", "T"},
        {"'abc' LIKE 'A%'", "F"},
        {"'abc' LIKE '_b_'", "T"},
        {"'abc' LIKE NULL", "U"},
        {"NULL LIKE 'a%'", "U"},
        {"'abc' NOT LIKE 'a%'", "F"},
        {"'a%c' LIKE 'a!%c' ESCAPE '!'", "T"},
        {"'abc' LIKE 'a!%c' ESCAPE '!'", "F"},
        {"NULL IS NULL", "T"},
        {"1 IS NULL", "F"},
        {"NULL IS NOT NULL", "F"},
        {"NULL = 1 AND 1 = 0", "F"},
        {"NULL = 1 AND 1 = 1", "U"},
        {"NULL = 1 OR 1 = 1", "T"},
        {"NULL = 1 OR 1 = 0", "U"},
        {"NOT (NULL = 1)", "U"},
        {"2 BETWEEN 1 AND NULL", "U"},
        {"0 BETWEEN 1 AND NULL", "F"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.m_sql);
        FunctionObjects sql;
        const std::string predicate(c.m_sql);
        EXPECT_EQ(c.m_expected, sql.Outcome("SELECT CASE WHEN " + predicate + " THEN 'T' WHEN NOT (" + predicate +
                                            ") THEN 'F' ELSE 'U' END"));
    }
}

// A predicate over a column filters its rows by the same logic.
TEST(SqlFunctionsTest, WhereKeepsOnlyTheRowsWhosePredicateIsTrue)
{
    CheckCases({
        {"SELECT a FROM t WHERE a IN (NULL, 1, 3)", "1; 3"},
        {"SELECT a FROM t WHERE a NOT IN (NULL, 1)", ""},
        {"SELECT a FROM t WHERE NOT (a = 2)", "1; 3; 4"},
        {"SELECT a FROM t WHERE b LIKE 'y%' OR a IS NULL", "3; <NULL>"},
        {"SELECT a FROM t WHERE NOT (b LIKE 'x' AND a > 1)", "1; 3"},
    });
}

} // namespace
