// Operands and arguments of a type their operation does not take: a sign
// over a value that is no number and no interval, a difference of text and
// a datetime, and the date and time functions given numbers, binary values,
// GUIDs, BIT or intervals where they take none. Each statement builds, or is
// refused when it is built with its SQL error (never a typing failure such
// as a precision beyond a timestamp's, and never a value no client reads).
#include "builder_test_support.h"

#include "Support/PlatformAbstraction/Threading/SingletonWrapperT.h"
#include "Support/TypedDataWrapper/SqlTypeMetadataFactory.h"
#include "VAZAziruz/AETree/Value/AEParameter.h"

#include <sqlext.h>

namespace BuilderTest {
namespace {

struct OperandCase
{
    std::string m_sql;
    // Empty for a statement that builds.
    std::string m_state;
    std::string m_key;
    std::vector<std::string> m_parameters;
};

class OperandTypes : public TreeBuilder
{
protected:
    OperandTypes()
    {
        m_engine->m_tColumns = {{"a", SQL_INTEGER},
                                {"b", SQL_VARCHAR},
                                {"dec", SQL_DECIMAL},
                                {"dbl", SQL_DOUBLE},
                                {"d", SQL_TYPE_DATE},
                                {"tm", SQL_TYPE_TIME},
                                {"ts", SQL_TYPE_TIMESTAMP},
                                {"bt", SQL_BIT},
                                {"bin", SQL_VARBINARY},
                                {"g", SQL_GUID},
                                {"dy", SQL_INTERVAL_DAY},
                                {"ym", SQL_INTERVAL_YEAR_TO_MONTH},
                                {"ds", SQL_INTERVAL_DAY_TO_SECOND}};
    }

    void Expect(const std::vector<OperandCase>& in_cases)
    {
        for (const OperandCase& c : in_cases)
        {
            if (c.m_key.empty())
            {
                EXPECT_FALSE(Build(c.m_sql).IsNull()) << c.m_sql;
                continue;
            }
            const BuildError error = ErrorOf(c.m_sql);
            EXPECT_EQ(c.m_key, error.m_key) << c.m_sql;
            EXPECT_EQ(c.m_parameters, error.m_parameters) << c.m_sql;
            EXPECT_EQ(c.m_state, error.m_state) << c.m_sql;
        }
    }
};

const char NEGATION[] = "InvalidArithmeticOperandType";
const char ARGUMENT[] = "IncompatibleArgTypeForScalarFn";

TEST_F(OperandTypes, OnlyNumbersAndIntervalsAreNegated)
{
    Expect({
        {"SELECT -a, -dec, -dbl, -dy, -ym, -ds, -(-a), -(d - d), -NULL FROM t", "", "", {}},
        // A marker beside a number is a number.
        {"SELECT a FROM t WHERE a = -?", "", "", {}},
        {"SELECT -d FROM t", "42000", NEGATION, {"SQL_TYPE_DATE", "negation"}},
        {"SELECT -{d '2020-01-01'} FROM t", "42000", NEGATION, {"SQL_TYPE_DATE", "negation"}},
        {"SELECT -ts FROM t", "42000", NEGATION, {"SQL_TYPE_TIMESTAMP", "negation"}},
        {"SELECT a FROM t WHERE - {ts '2020-01-01 10:11:12'} < ts", "42000", NEGATION,
         {"SQL_TYPE_TIMESTAMP", "negation"}},
        {"SELECT -tm FROM t", "42000", NEGATION, {"SQL_TYPE_TIME", "negation"}},
        {"SELECT -CAST(NULL AS DATE) FROM t", "42000", NEGATION, {"SQL_TYPE_DATE", "negation"}},
        {"SELECT -b FROM t", "42000", NEGATION, {"SQL_VARCHAR", "negation"}},
        {"SELECT -'5' FROM t", "42000", NEGATION, {"SQL_WCHAR", "negation"}},
        {"SELECT -bt FROM t", "42000", NEGATION, {"SQL_BIT", "negation"}},
        {"SELECT -bin FROM t", "42000", NEGATION, {"SQL_VARBINARY", "negation"}},
        {"SELECT -g FROM t", "42000", NEGATION, {"SQL_GUID", "negation"}},
        {"SELECT -{guid '00000000-0000-0000-0000-000000000001'} FROM t", "42000", NEGATION,
         {"SQL_GUID", "negation"}},
        // Under a function, and a marker that takes its neighbour's type.
        {"SELECT HOUR(-ts) FROM t", "42000", NEGATION, {"SQL_TYPE_TIMESTAMP", "negation"}},
        {"SELECT a FROM t WHERE ts = -?", "42000", NEGATION, {"SQL_TYPE_TIMESTAMP", "negation"}},
    });
}

// A marker typed by its binding only at execution is checked then.
TEST_F(OperandTypes, ANegatedMarkerIsCheckedWhenItsBindingTypesIt)
{
    for (const tolva_int16 bound : {SQL_TYPE_DATE, SQL_TYPE_TIMESTAMP, SQL_WVARCHAR, SQL_INTEGER, SQL_DOUBLE})
    {
        AutoPtr<AEStatement> statement(Build("SELECT -? FROM t"));
        AEValueList* list = statement.IsNull() ? nullptr : ProjectionOf(statement.Get());
        ASSERT_NE(nullptr, list);
        AEValueExpr* negation = list->GetNode(0);
        if (AE_NT_VX_RENAME == negation->GetNodeType())
        {
            negation = negation->GetChild(0)->GetAsValueExpr();
        }
        ASSERT_EQ(AE_NT_VX_NEGATE, negation->GetNodeType());
        negation->GetChild(0)->GetAsValueExpr()->GetAsParameter()->SetMetadata(
            SingletonWrapperT<SqlTypeMetadataFactory>::GetInstance()->CreateNewSqlTypeMetadata(bound));
        std::string key;
        try
        {
            negation->UpdateMetadata(*m_engine->GetContext());
        }
        catch (const ErrorException& e)
        {
            key = e.GetMessageKeyOrText().GetAsUTF8();
        }
        const bool isNumber = (SQL_INTEGER == bound) || (SQL_DOUBLE == bound);
        EXPECT_EQ(isNumber ? "" : NEGATION, key) << bound;
    }
}

TEST_F(OperandTypes, TextAndDatetimesAreNotSubtracted)
{
    const char* incompatible = "IncompatibleBinaryOperandTypes";
    Expect({
        {"SELECT ts - ts, d - d, ts - d, d - 1, ts - a, ts + dy, d + ym, tm - INTERVAL '1' HOUR FROM t", "", "", {}},
        // The pairs the type table gives a type to, which nothing computes.
        {"SELECT CAST(b AS VARCHAR(10)) - ts FROM t", "42000", incompatible,
         {"SQL_VARCHAR", "SQL_TYPE_TIMESTAMP", "binary minus"}},
        {"SELECT ts - CAST(b AS CHAR(10)) FROM t", "42000", incompatible,
         {"SQL_TYPE_TIMESTAMP", "SQL_CHAR", "binary minus"}},
        {"SELECT {ts '2020-01-01 00:00:00'} - CAST('2020-01-01' AS CHAR(10)) FROM t", "42000", incompatible,
         {"SQL_TYPE_TIMESTAMP", "SQL_CHAR", "binary minus"}},
        // As the table refuses the others.
        {"SELECT b - d FROM t", "42000", incompatible, {"SQL_VARCHAR", "SQL_TYPE_DATE", "binary minus"}},
    });
}

TEST_F(OperandTypes, DateAndTimeFunctionsRefuseArgumentsOfOtherKinds)
{
    const char* tsadd = "TIMESTAMPADD";
    Expect({
        {"SELECT {fn TIMESTAMPADD(SQL_TSI_DAY, a, d)}, {fn TIMESTAMPADD(SQL_TSI_HOUR, a, tm)}, "
         "{fn TIMESTAMPADD(SQL_TSI_FRAC_SECOND, 5, ts)}, {fn TIMESTAMPADD(SQL_TSI_DAY, dy, ts)} FROM t",
         "", "", {}},
        // A number's precision counts digits, not a second's: the type is
        // refused before the typing reads it.
        {"SELECT {fn TIMESTAMPADD(SQL_TSI_DAY, a, a)} FROM t", "22018", ARGUMENT, {"SQL_INTEGER", "3", tsadd}},
        {"SELECT {fn TIMESTAMPADD(SQL_TSI_FRAC_SECOND, 1, dbl)} FROM t", "22018", ARGUMENT,
         {"SQL_DOUBLE", "3", tsadd}},
        {"SELECT {fn TIMESTAMPADD(SQL_TSI_DAY, 1, dec)} FROM t", "22018", ARGUMENT, {"SQL_DECIMAL", "3", tsadd}},
        {"SELECT {fn TIMESTAMPADD(SQL_TSI_DAY, 1, {guid '00000000-0000-0000-0000-000000000001'})} FROM t",
         "22018", ARGUMENT, {"SQL_GUID", "3", tsadd}},
        {"SELECT {fn TIMESTAMPADD(SQL_TSI_DAY, 1, bin)} FROM t", "22018", ARGUMENT, {"SQL_VARBINARY", "3", tsadd}},
        {"SELECT {fn TIMESTAMPADD(SQL_TSI_DAY, 1, bt)} FROM t", "22018", ARGUMENT, {"SQL_BIT", "3", tsadd}},
        {"SELECT {fn TIMESTAMPADD(SQL_TSI_DAY, 1, dy)} FROM t", "22018", ARGUMENT,
         {"SQL_INTERVAL_DAY", "3", tsadd}},
        // With a marker the checks follow the typing, which no longer trips.
        {"SELECT {fn TIMESTAMPADD(SQL_TSI_DAY, ?, a)} FROM t", "22018", ARGUMENT, {"SQL_INTEGER", "3", tsadd}},
        // A count of a multi-field interval is no number.
        {"SELECT {fn TIMESTAMPADD(SQL_TSI_DAY, ym, ts)} FROM t", "22018", ARGUMENT,
         {"SQL_INTERVAL_YEAR_TO_MONTH", "2", tsadd}},
        {"SELECT {fn TIMESTAMPADD(SQL_TSI_DAY, ds, ts)} FROM t", "22018", ARGUMENT,
         {"SQL_INTERVAL_DAY_TO_SECOND", "2", tsadd}},
        {"SELECT {fn TIMESTAMPADD(SQL_TSI_DAY, d, ts)} FROM t", "22018", ARGUMENT, {"SQL_TYPE_DATE", "2", tsadd}},
        {"SELECT {fn TIMESTAMPDIFF(SQL_TSI_DAY, dbl, ts)} FROM t", "22018", ARGUMENT,
         {"SQL_DOUBLE", "2", "TIMESTAMPDIFF"}},
        {"SELECT HOUR(g), YEAR(bin) FROM t", "22018", ARGUMENT, {"SQL_GUID", "1", "HOUR"}},
        {"SELECT DAYNAME(bt) FROM t", "22018", ARGUMENT, {"SQL_BIT", "1", "DAYNAME"}},
    });
}

TEST_F(OperandTypes, ExtractTakesOnlyTheFieldsOfItsInterval)
{
    Expect({
        {"SELECT EXTRACT(DAY FROM ds), EXTRACT(SECOND FROM ds), EXTRACT(MONTH FROM ym), EXTRACT(DAY FROM dy), "
         "EXTRACT(HOUR FROM INTERVAL '3:04' HOUR TO MINUTE) FROM t",
         "", "", {}},
        {"SELECT EXTRACT(YEAR FROM dy) FROM t", "42000", "InvalidExtractType", {"SQL_INTERVAL_DAY", "YEAR"}},
        {"SELECT EXTRACT(SECOND FROM ym) FROM t", "42000", "InvalidExtractType",
         {"SQL_INTERVAL_YEAR_TO_MONTH", "SECOND"}},
        {"SELECT EXTRACT(YEAR FROM ds) FROM t", "42000", "InvalidExtractType",
         {"SQL_INTERVAL_DAY_TO_SECOND", "YEAR"}},
        {"SELECT EXTRACT(MINUTE FROM INTERVAL '3' HOUR) FROM t", "42000", "InvalidExtractType",
         {"SQL_INTERVAL_HOUR", "MINUTE"}},
    });
}

TEST_F(OperandTypes, CurrentTimesTakeAPrecisionOfAtMostNine)
{
    const char* range = "TimePrecisionRangeError";
    Expect({
        {"SELECT CURRENT_TIMESTAMP(0), CURRENT_TIMESTAMP(9), CURRENT_TIME(3), CURRENT_TIMESTAMP(a) FROM t", "", "",
         {}},
        {"SELECT CURRENT_TIMESTAMP(10) FROM t", "42000", range, {"10", "CURRENT_TIMESTAMP"}},
        {"SELECT CURRENT_TIME(12) FROM t", "42000", range, {"12", "CURRENT_TIME"}},
        {"SELECT CURRENT_TIMESTAMP(-1) FROM t", "42000", range, {"-1", "CURRENT_TIMESTAMP"}},
        {"SELECT CURRENT_TIME(100000) FROM t", "42000", range, {"100000", "CURRENT_TIME"}},
    });
}

// The numeric functions compute over doubles and exact numbers: an interval,
// which converts to no double, is refused when the statement is built (it
// once failed at the first fetch), while the functions that take a count
// still take a single-field interval.
TEST_F(OperandTypes, NumericFunctionsRefuseIntervals)
{
    Expect({
        {"SELECT LEFT(b, dy), POWER(2, dy), {fn TIMESTAMPADD(SQL_TSI_DAY, dy, ts)}, ABS(a), MOD(dec, 2) FROM t", "",
         "", {}},
        {"SELECT ABS(dy) FROM t", "22018", ARGUMENT, {"SQL_INTERVAL_DAY", "1", "ABS"}},
        {"SELECT ABS(- INTERVAL '3' DAY) FROM t", "22018", ARGUMENT, {"SQL_INTERVAL_DAY", "1", "ABS"}},
        {"SELECT FLOOR(INTERVAL '3.5' SECOND) FROM t", "22018", ARGUMENT, {"SQL_INTERVAL_SECOND", "1", "FLOOR"}},
        {"SELECT CEILING(INTERVAL '4' MONTH) FROM t", "22018", ARGUMENT, {"SQL_INTERVAL_MONTH", "1", "CEILING"}},
        {"SELECT SIGN(dy) FROM t", "22018", ARGUMENT, {"SQL_INTERVAL_DAY", "1", "SIGN"}},
        {"SELECT ROUND(dy, 0) FROM t", "22018", ARGUMENT, {"SQL_INTERVAL_DAY", "1", "ROUND"}},
        {"SELECT TRUNCATE(ds, 1) FROM t", "22018", ARGUMENT, {"SQL_INTERVAL_DAY_TO_SECOND", "1", "TRUNCATE"}},
        {"SELECT MOD(a, dy) FROM t", "22018", ARGUMENT, {"SQL_INTERVAL_DAY", "2", "MOD"}},
        {"SELECT DEGREES(dy) FROM t", "22018", ARGUMENT, {"SQL_INTERVAL_DAY", "1", "DEGREES"}},
        {"SELECT POWER(dy, 2) FROM t", "22018", ARGUMENT, {"SQL_INTERVAL_DAY", "1", "POWER"}},
    });
}

// BIT counts as a number, but no numeric function computes over it: the
// functions typed after their argument take the smallest signed integer.
TEST_F(OperandTypes, NumericFunctionsOverBitAreIntegers)
{
    const std::vector<std::pair<std::string, tolva_int16>> cases = {
        {"SELECT ABS(bt) FROM t", SQL_TINYINT},         {"SELECT SIGN(bt) FROM t", SQL_TINYINT},
        {"SELECT FLOOR(bt) FROM t", SQL_TINYINT},       {"SELECT CEILING(bt) FROM t", SQL_TINYINT},
        {"SELECT ROUND(bt, 0) FROM t", SQL_TINYINT},    {"SELECT TRUNCATE(bt, 0) FROM t", SQL_TINYINT},
        {"SELECT MOD(bt, bt) FROM t", SQL_TINYINT},     {"SELECT ABS(CAST(1 AS BIT)) FROM t", SQL_TINYINT},
        {"SELECT ABS(a) FROM t", SQL_INTEGER},
    };
    for (const auto& c : cases)
    {
        AutoPtr<AEStatement> statement(Build(c.first));
        AEValueList* list = statement.IsNull() ? nullptr : ProjectionOf(statement.Get());
        ASSERT_NE(nullptr, list) << c.first;
        const SqlTypeMetadata* type = list->GetNode(0)->GetMetadata();
        ASSERT_NE(nullptr, type) << c.first;
        EXPECT_EQ(c.second, type->GetSqlType()) << c.first;
        EXPECT_FALSE(type->IsUnsigned()) << c.first;
    }
}

// SQL converts a single-field interval to a number, never a multi-field one:
// refused when the statement is built, not when its value is read.
TEST_F(OperandTypes, MultiFieldIntervalsAreNoNumbers)
{
    Expect({
        {"SELECT CAST(dy AS INTEGER), CAST(INTERVAL '1.5' SECOND AS DECIMAL(5,1)), CAST(ym AS VARCHAR(20)) FROM t",
         "", "", {}},
        {"SELECT CAST(ym AS INTEGER) FROM t", "07006", "CastConversionNotSupported",
         {"INTERVAL_YEAR_TO_MONTH", "INTEGER"}},
        {"SELECT CAST(ds AS DECIMAL(10,2)) FROM t", "07006", "CastConversionNotSupported",
         {"INTERVAL_DAY_TO_SECOND", "DECIMAL"}},
    });
}

} // namespace
} // namespace BuilderTest
