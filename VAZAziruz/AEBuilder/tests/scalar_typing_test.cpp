// The result types of built-in scalar function calls, CAST and CONVERT:
// one call a row, with the type code, length, precision and scale its
// result declares (-1: any). The driver of the tests is a Unicode one, so
// character literals are wide.
#include "builder_test_support.h"

#include "Support/PlatformAbstraction/Threading/SingletonWrapperT.h"
#include "Support/TypedDataWrapper/SqlTypeMetadataFactory.h"
#include "VAZAziruz/AETree/Value/AEParameter.h"
#include "VAZAziruz/AETree/Value/AEScalarFn.h"

#include <sqlext.h>

namespace BuilderTest {
namespace {

const long long ANY = -1;

struct TypeCase
{
    std::string m_expression;
    tolva_int16 m_type;
    long long m_length;
    long long m_precision;
    long long m_scale;
};

std::string Text(size_t in_length, char in_char)
{
    return "'" + std::string(in_length, in_char) + "'";
}

// A narrow string of in_length characters.
std::string Narrow(size_t in_length)
{
    return "CAST(b AS VARCHAR(" + std::to_string(in_length) + "))";
}

class ScalarTyping : public TreeBuilder
{
protected:
    void Expect(const std::vector<TypeCase>& in_cases)
    {
        for (const TypeCase& c : in_cases)
        {
            const std::string sql = "SELECT " + c.m_expression + " FROM t";
            AutoPtr<AEStatement> statement(Build(sql));
            AEValueList* list = statement.IsNull() ? nullptr : ProjectionOf(statement.Get());
            if (nullptr == list)
            {
                ADD_FAILURE() << sql;
                continue;
            }
            const SqlTypeMetadata& type = *list->GetNode(0)->GetMetadata();
            EXPECT_EQ(c.m_type, type.GetSqlType()) << c.m_expression;
            const auto expect = [&](long long in_expected, long long in_actual, const char* in_what) {
                if (ANY != in_expected)
                {
                    EXPECT_EQ(in_expected, in_actual) << in_what << " of " << c.m_expression;
                }
            };
            expect(c.m_length, static_cast<long long>(type.GetLengthOrIntervalPrecision()), "length");
            expect(c.m_precision, type.GetPrecision(), "precision");
            expect(c.m_scale, type.GetScale(), "scale");
        }
    }
};

TEST_F(ScalarTyping, ConcatenationCountsBothLengths)
{
    Expect({
        // Up to 4097 characters a string is no long one.
        {"CONCAT(" + Narrow(2000) + ", " + Narrow(2000) + ")", SQL_VARCHAR, 4000, ANY, ANY},
        {"CONCAT(" + Narrow(2048) + ", " + Narrow(2049) + ")", SQL_VARCHAR, 4097, ANY, ANY},
        {"CONCAT(" + Narrow(2048) + ", " + Narrow(2050) + ")", SQL_LONGVARCHAR, 4098, ANY, ANY},
        {"CONCAT(" + Narrow(3000) + ", " + Narrow(3000) + ")", SQL_LONGVARCHAR, 6000, ANY, ANY},
        // A wide operand makes the result wide.
        {"CONCAT(" + Text(2048, 'x') + ", " + Narrow(2049) + ")", SQL_WVARCHAR, 4097, ANY, ANY},
        // A parameter counts as 255 characters, an integer with its display size.
        {"CONCAT(?, ?)", SQL_VARCHAR, 510, ANY, ANY},
        {"CONCAT(a, " + Narrow(10) + ")", SQL_VARCHAR, 21, ANY, ANY},
    });
}

TEST_F(ScalarTyping, NumericAndDateFunctions)
{
    Expect({
        {"ABS(?)", SQL_DOUBLE, ANY, ANY, ANY},
        {"ABS(a)", SQL_INTEGER, ANY, ANY, ANY},
        {"ABS('1')", SQL_DOUBLE, ANY, ANY, ANY},
        {"FLOOR(CAST(a AS SMALLINT))", SQL_SMALLINT, ANY, ANY, ANY},
        {"SIGN(?)", SQL_INTEGER, ANY, ANY, ANY},
        {"MOD(?, ?)", SQL_BIGINT, ANY, ANY, ANY},
        {"MOD(CAST(a AS DECIMAL(10, 2)), CAST(a AS DECIMAL(8, 4)))", SQL_DECIMAL, ANY, 12, 4},
        {"ROUND(1.25, 1)", SQL_DECIMAL, ANY, ANY, 2},
        {"ACOS(a)", SQL_DOUBLE, ANY, ANY, ANY},
        {"RAND()", SQL_DOUBLE, ANY, ANY, ANY},
        {"LENGTH(b)", SQL_INTEGER, ANY, ANY, ANY},
        {"LOCATE('x', b, 2)", SQL_INTEGER, ANY, ANY, ANY},
        {"TIMESTAMPDIFF(SQL_TSI_HOUR, '2020-01-01', '2020-01-02')", SQL_BIGINT, ANY, ANY, ANY},
        {"EXTRACT(SECOND FROM '10:20:30.125')", SQL_NUMERIC, ANY, 5, 3},
        {"EXTRACT(SECOND FROM TIMESTAMP '2020-01-01 10:00:00.123456')", SQL_NUMERIC, ANY, 8, 6},
        {"EXTRACT(SECOND FROM b)", SQL_NUMERIC, ANY, 11, 9},
        {"EXTRACT(SECOND FROM INTERVAL '7.25' SECOND(2, 3))", SQL_NUMERIC, ANY, 5, 3},
        {"EXTRACT(MINUTE FROM '10:20:30')", SQL_INTEGER, ANY, ANY, ANY},
        {"CURRENT_TIMESTAMP(3)", SQL_TYPE_TIMESTAMP, ANY, 3, ANY},
        {"CURRENT_TIMESTAMP(?)", SQL_TYPE_TIMESTAMP, ANY, 9, ANY},
        {"CURRENT_TIME", SQL_TYPE_TIME, ANY, ANY, ANY},
        {"TIMESTAMPADD(SQL_TSI_DAY, 1, '2020-01-01 10:00:00.12')", SQL_TYPE_TIMESTAMP, ANY, 2, ANY},
        {"TIMESTAMPADD(SQL_TSI_FRAC_SECOND, 1, '2020-01-01 10:00:00')", SQL_TYPE_TIMESTAMP, ANY, 9, ANY},
        {"DAYNAME(b)", SQL_WVARCHAR, 64, ANY, ANY},
        {"DATABASE()", SQL_WVARCHAR, 128, ANY, ANY},
        {"USER", SQL_WVARCHAR, 128, ANY, ANY},
        {"IFNULL(b, 'abcdef')", SQL_VARCHAR, 6, ANY, ANY},
    });
}

TEST_F(ScalarTyping, StringFunctionsKeepTheirOperandsShape)
{
    Expect({
        {"LEFT(" + Narrow(100) + ", 5)", SQL_VARCHAR, 100, ANY, ANY},
        {"SUBSTRING(" + Narrow(100) + ", 2, 3)", SQL_VARCHAR, 100, ANY, ANY},
        {"UCASE(" + Text(7, 'x') + ")", SQL_WVARCHAR, 7, ANY, ANY},
        {"LCASE(?)", SQL_VARCHAR, 255, ANY, ANY},
        {"SOUNDEX(b)", SQL_VARCHAR, 4, ANY, ANY},
        {"INSERT(" + Narrow(100) + ", 1, 2, " + Narrow(20) + ")", SQL_VARCHAR, 120, ANY, ANY},
    });
}

// REPEAT, REPLACE and SPACE declare at least the longest text they can
// return: a short string only where the arguments bound the result.
TEST_F(ScalarTyping, GrowingStringFunctionsDeclareTheirLongestResult)
{
    Expect({
        {"REPEAT(" + Narrow(10) + ", 3)", SQL_VARCHAR, 4096, ANY, ANY},
        {"REPEAT(" + Narrow(10) + ", 409)", SQL_VARCHAR, 4096, ANY, ANY},
        {"REPEAT(" + Narrow(10) + ", 410)", SQL_LONGVARCHAR, 2147483647, ANY, ANY},
        {"REPEAT(" + Narrow(10) + ", a)", SQL_LONGVARCHAR, 2147483647, ANY, ANY},
        {"REPEAT(" + Narrow(5000) + ", 1)", SQL_LONGVARCHAR, 2147483647, ANY, ANY},
        {"REPEAT(" + Text(3, 'x') + ", 2000000000)", SQL_WLONGVARCHAR, 2147483647, ANY, ANY},
        {"REPLACE('abc', 'b', 'xyz')", SQL_WVARCHAR, 4096, ANY, ANY},
        // A search of two characters matches at most every second one.
        {"REPLACE(" + Narrow(2000) + ", 'ab', 'xyz')", SQL_WVARCHAR, 4096, ANY, ANY},
        {"REPLACE(" + Narrow(2000) + ", 'a', 'xyz')", SQL_WLONGVARCHAR, 2147483647, ANY, ANY},
        {"REPLACE(" + Narrow(100) + ", b, " + Narrow(100) + ")", SQL_LONGVARCHAR, 2147483647, ANY, ANY},
        {"REPLACE(" + Narrow(4097) + ", " + Narrow(1) + ", " + Narrow(1) + ")", SQL_LONGVARCHAR, 2147483647, ANY,
         ANY},
        {"SPACE(3)", SQL_WVARCHAR, 256, ANY, ANY},
        {"SPACE(5000)", SQL_WLONGVARCHAR, 5000, ANY, ANY},
        {"SPACE(a)", SQL_WLONGVARCHAR, 2147483647, ANY, ANY},
    });
}

TEST_F(ScalarTyping, CastAndConvertTargets)
{
    Expect({
        {"CAST(a AS VARCHAR(20))", SQL_VARCHAR, 20, ANY, ANY},
        {"CAST(" + Narrow(30) + " AS CHAR)", SQL_CHAR, 30, ANY, ANY},
        {"CAST(12 AS CHAR)", SQL_CHAR, 256, ANY, ANY},
        {"CAST('12.345' AS DECIMAL)", SQL_DECIMAL, ANY, ANY, 3},
        {"CAST(a AS DECIMAL(10, 2))", SQL_DECIMAL, ANY, 10, 2},
        {"CAST(a AS DECIMAL(10))", SQL_DECIMAL, ANY, 10, 0},
        {"CAST(1.25 AS DECIMAL(5, 1))", SQL_DECIMAL, ANY, 5, 1},
        // Only an exact number has a scale: a fractional source's digits
        // after the point are dropped by a cast to an integer or text.
        {"CAST(2.25 AS INTEGER)", SQL_INTEGER, ANY, ANY, 0},
        {"CAST(-1.5 AS SMALLINT)", SQL_SMALLINT, ANY, ANY, 0},
        {"CAST('12.345' AS BIGINT)", SQL_BIGINT, ANY, ANY, 0},
        {"CAST(CAST(a AS DECIMAL(10, 2)) AS INTEGER)", SQL_INTEGER, ANY, ANY, 0},
        {"CAST(2.25 AS VARCHAR(10))", SQL_VARCHAR, 10, ANY, 0},
        {"CAST(CAST(a AS DECIMAL(10, 2)) AS NUMERIC(12))", SQL_NUMERIC, ANY, 12, 2},
        {"CAST('2020-01-02 10:11:12.123' AS TIMESTAMP)", SQL_TYPE_TIMESTAMP, ANY, 3, ANY},
        {"CAST('2020-01-02' AS TIMESTAMP)", SQL_TYPE_TIMESTAMP, ANY, 0, ANY},
        {"CAST(CAST(b AS TIMESTAMP) AS TIMESTAMP)", SQL_TYPE_TIMESTAMP, ANY, 9, ANY},
        {"CAST(a AS INTERVAL DAY(3) TO SECOND(2))", SQL_INTERVAL_DAY_TO_SECOND, 9, 9, ANY},
        {"CAST(a AS INTERVAL YEAR TO MONTH)", SQL_INTERVAL_YEAR_TO_MONTH, 9, ANY, ANY},
        {"CAST(a AS DOUBLE PRECISION)", SQL_DOUBLE, ANY, ANY, ANY},
        {"CAST(a AS float)", SQL_FLOAT, ANY, ANY, ANY},
        // SQL-92 names, then the ODBC names.
        {"CAST(a AS CHARACTER VARYING(20))", SQL_VARCHAR, 20, ANY, ANY},
        {"CAST(a AS NATIONAL CHARACTER(5))", SQL_WCHAR, 5, ANY, ANY},
        {"CAST(a AS INT)", SQL_INTEGER, ANY, ANY, ANY},
        {"CAST(a AS SQL_BIGINT)", SQL_BIGINT, ANY, ANY, ANY},
        {"CAST(a AS NUMERIC(7))", SQL_NUMERIC, ANY, 7, ANY},
        {"CONVERT(a, SQL_BIGINT)", SQL_BIGINT, ANY, ANY, ANY},
        {"CONVERT(a, sql_varchar)", SQL_VARCHAR, 256, ANY, ANY},
        {"CONVERT(b, SQL_TYPE_DATE)", SQL_TYPE_DATE, ANY, ANY, ANY},
        {"CONVERT(b, SQL_TIMESTAMP)", SQL_TYPE_TIMESTAMP, ANY, ANY, ANY},
        {"{fn CONVERT(a, SQL_WVARCHAR)}", SQL_WVARCHAR, 256, ANY, ANY},
    });
}

// Once the types of markers are known, the nodes over them are typed again
// in the order the execution layer uses, each after its arguments: a call
// over an expression of a marker takes the result type of the new argument
// type, its column description following it.
TEST_F(ScalarTyping, ACallIsTypedAgainAfterItsArguments)
{
    struct RetypeCase
    {
        const char* m_expression;
        tolva_int16 m_markerType;
        tolva_int16 m_typeBefore;
        tolva_int16 m_typeAfter;
    };
    for (const RetypeCase& c : std::vector<RetypeCase>{
             {"FLOOR(? - a)", SQL_DOUBLE, SQL_BIGINT, SQL_DOUBLE},
             {"ABS(? + a)", SQL_DOUBLE, SQL_BIGINT, SQL_DOUBLE},
             {"SIGN(? + a)", SQL_DOUBLE, SQL_BIGINT, SQL_DOUBLE},
             // A difference of two big integers is exact.
             {"FLOOR(? - a)", SQL_BIGINT, SQL_BIGINT, SQL_NUMERIC},
             // Nothing changes when the argument keeps its type.
             {"FLOOR(? - a)", SQL_INTEGER, SQL_BIGINT, SQL_BIGINT},
         })
    {
        AutoPtr<AEStatement> statement(Build(std::string("SELECT ") + c.m_expression + " FROM t"));
        AEValueList* list = statement.IsNull() ? nullptr : ProjectionOf(statement.Get());
        ASSERT_NE(nullptr, list) << c.m_expression;
        AEValueExpr* call = list->GetNode(0);
        if (AE_NT_VX_RENAME == call->GetNodeType())
        {
            call = call->GetChild(0)->GetAsValueExpr();
        }
        ASSERT_EQ(AE_NT_VX_SCALAR_FN, call->GetNodeType()) << c.m_expression;
        EXPECT_EQ(c.m_typeBefore, call->GetMetadata()->GetSqlType()) << c.m_expression;
        const SqlTypeMetadata* typeBefore = call->GetMetadata();

        AEValueExpr* argument = call->GetAsScalarFn()->GetArguments()->GetNode(0);
        AEParameter* marker = argument->GetChild(0)->GetAsValueExpr()->GetAsParameter();
        marker->SetMetadata(
            SingletonWrapperT<SqlTypeMetadataFactory>::GetInstance()->CreateNewSqlTypeMetadata(c.m_markerType));
        argument->UpdateMetadata(*m_engine->GetContext());
        call->UpdateMetadata(*m_engine->GetContext());

        const SqlTypeMetadata& after = *call->GetMetadata();
        EXPECT_EQ(c.m_typeAfter, after.GetSqlType()) << c.m_expression;
        if (c.m_typeAfter == c.m_typeBefore)
        {
            EXPECT_EQ(typeBefore, &after) << c.m_expression << ": kept";
        }
        EXPECT_EQ(after.GetLengthOrIntervalPrecision(), call->GetColumnMetadata().m_charOrBinarySize)
            << c.m_expression;
        // The argument is expected as the new type.
        ASSERT_FALSE(call->GetAsScalarFn()->GetExpectedArgMetadata().empty());
        EXPECT_EQ(c.m_typeAfter, call->GetAsScalarFn()->GetExpectedArgMetadata()[0]->GetSqlType())
            << c.m_expression;
    }
}

} // namespace
} // namespace BuilderTest
