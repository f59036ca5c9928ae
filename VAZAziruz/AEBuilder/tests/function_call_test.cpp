// Function calls written by name: which built-in function a name and an
// argument count select, the checks of their arguments (count, type class,
// literal texts and domains), and the data store's own functions, which
// shadow the built-in ones.
#include "builder_test_support.h"

#include "Support/TypedDataWrapper/TDWExactNumericType.h"
#include "VAZAziruz/AEBuilder/Value/AEScalarFnMetadataFactory.h"
#include "VAZAziruz/AEBuilder/Value/AEScalarOrAggrFnBuilder.h"
#include "VAZAziruz/AETree/Value/AECastFn.h"
#include "VAZAziruz/AETree/Value/AECustomAggregateFn.h"
#include "VAZAziruz/AETree/Value/AECustomScalarFn.h"
#include "VAZAziruz/AETree/Value/AEParameter.h"
#include "VAZAziruz/AETree/Value/AEUnaryValueExpr.h"
#include "VAZAziruz/DSIExt/DSIExtAggregateFunction.h"
#include "VAZAziruz/DSIExt/DSIExtScalarFunction.h"

#include <sqlext.h>

#include <cmath>
#include <limits>

namespace BuilderTest {
namespace {

// A statement that must fail to build, with the message key and the full ordered list of message
// parameters. An empty list means that the error must carry no parameters, not that they are
// ignored.
struct CallErrorCase
{
    const char* m_sql;
    const char* m_key;
    std::vector<std::string> m_parameters;
};

// The fixture adds two helpers to the tree builder: one runs tables of failing statements, the
// other digs a single select-list expression out of a built tree.
class FunctionCalls : public TreeBuilder
{
protected:
    // Uses EXPECT rather than ASSERT, so a wrong case is reported with its SQL text and the
    // remaining cases still run.
    void ExpectErrors(const std::vector<CallErrorCase>& in_cases)
    {
        for (const CallErrorCase& c : in_cases)
        {
            const BuildError error = ErrorOf(c.m_sql);
            EXPECT_EQ(c.m_key, error.m_key) << c.m_sql;
            EXPECT_EQ(c.m_parameters, error.m_parameters) << c.m_sql;
        }
    }

    // The node of the only select-list item (under its generated name).
    const AEValueExpr* ItemOf(AEStatement* in_statement)
    {
        AEValueList* list = ProjectionOf(in_statement);
        // The count is checked before the first node is read. On a mismatch the test is marked as
        // failed and null comes back, so a caller must not pass in a statement with several items.
        if ((nullptr == list) || (1 != list->GetChildCount()))
        {
            ADD_FAILURE() << "one select-list item";
            return nullptr;
        }
        const AEValueExpr* item = list->GetNode(0);
        // Unwrapping the rename lets callers assert on the expression's own node type. The result
        // points into the tree, so the caller has to keep its statement alive while using it.
        return (AE_NT_VX_RENAME == item->GetNodeType()) ? item->GetAsUnaryValueExpr()->GetOperand() : item;
    }
};

// Folds both outcomes into one string, so that a single table can hold ids and errors: "7" for
// LOCATE of 2, "InvalidScalarFnArgCount LOCATE" for LOCATE of 1. The first message parameter is
// read without a check, so this suits errors that have at least one.
std::string IdOrError(const char* in_name, size_t in_count)
{
    try
    {
        return std::to_string(AEScalarOrAggrFnBuilder::GetScalarFnID(tolva_wstring(in_name), in_count));
    }
    catch (const ErrorException& e)
    {
        return e.GetMessageKeyOrText().GetAsUTF8() + " " + (*e.GetMessageParams())[0].GetAsUTF8();
    }
}

// Asks the builder for the id directly, with no SQL text and no engine, which is why this is a
// plain TEST without the fixture.
TEST(FunctionNames, NameAndArgumentCountSelectTheFunction)
{
    struct IdCase
    {
        const char* m_name;
        size_t m_count;
        const char* m_result;
    };
    // LCASE and LOWER map to different ids, 4 and 74, so the spelling used in the query can still
    // be told apart later. LOCATE, SUBSTRING, CURRENT_TIME and RAND split by count and refuse the
    // counts outside their forms, naming the function in upper case even for "Locate". ABSX and
    // the empty name give 79 instead of an exception.
    const std::vector<IdCase> cases = {
        {"lcase", 1, "4"},
        {"LCase", 1, "4"},
        {"LOWER", 1, "74"},
        {"LOCATE", 2, "7"},
        {"locate", 3, "8"},
        {"LOCATE", 1, "InvalidScalarFnArgCount LOCATE"},
        {"Locate", 4, "InvalidScalarFnArgCount LOCATE"},
        {"SUBSTRING", 3, "16"},
        {"SUBSTRING", 2, "17"},
        {"substring", 1, "InvalidScalarFnArgCount SUBSTRING"},
        {"CURRENT_TIME", 0, "22"},
        {"CURRENT_TIME", 1, "23"},
        {"CURRENT_TIME", 2, "InvalidScalarFnArgCount CURRENT_TIME"},
        {"current_timestamp", 0, "24"},
        {"CURRENT_TIMESTAMP", 1, "25"},
        {"RAND", 0, "60"},
        {"rand", 1, "61"},
        {"RAND", 2, "InvalidScalarFnArgCount RAND"},
        // The count of the other functions is checked by their typing.
        {"ABS", 2, "43"},
        {"CHAR", 0, "1"},
        {"INSERT", 4, "3"},
        {"UPPER", 1, "75"},
        {"NOW", 3, "35"},
        {"CAST", 2, "73"},
        {"CONVERT", 2, "72"},
        {"CHAR_LENGTH", 1, "76"},
        {"character_length", 1, "76"},
        {"OCTET_LENGTH", 1, "77"},
        {"Difference", 2, "78"},
        {"ABSX", 1, "79"},
        {"", 0, "79"},
    };
    for (const IdCase& c : cases)
    {
        EXPECT_EQ(c.m_result, IdOrError(c.m_name, c.m_count)) << c.m_name << " of " << c.m_count;
    }
}

TEST_F(FunctionCalls, CountsNamesAndClassesOfArguments)
{
    // The parameters of a type error are the SQL type of the argument, its position counted from
    // 1, and the function's name. The three-argument LOCATE goes by LOCATE3 there, while its count
    // error says LOCATE. With the default engine, MEDIAN with DISTINCT fails as a set function,
    // not as an unknown scalar name.
    ExpectErrors({
        {"SELECT ABS() FROM t", "InvalidScalarFnArgCount", {"ABS"}},
        {"SELECT ABS(1, 2) FROM t", "InvalidScalarFnArgCount", {"ABS"}},
        // The name as written for the two spellings of a case mapping.
        {"SELECT LOWER() FROM t", "InvalidScalarFnArgCount", {"LOWER"}},
        {"SELECT ucase(b, b) FROM t", "InvalidScalarFnArgCount", {"ucase"}},
        {"SELECT LOCATE(b) FROM t", "InvalidScalarFnArgCount", {"LOCATE"}},
        {"SELECT ACOS() FROM t", "InvalidScalarFnArgCount", {"ACOS"}},
        {"SELECT misspelt(a) FROM t", "InvalidScalarFnName", {"misspelt"}},
        {"SELECT \"my func\"(a) FROM t", "InvalidScalarFnName", {"my func"}},
        // A date converts to no numeric type; the position and the id's name.
        {"SELECT ABS({d '2020-01-02'}) FROM t", "IncompatibleArgTypeForScalarFn", {"SQL_TYPE_DATE", "1", "ABS"}},
        {"SELECT LEFT(b, {d '2020-01-02'}) FROM t", "IncompatibleArgTypeForScalarFn", {"SQL_TYPE_DATE", "2", "LEFT"}},
        {"SELECT LOCATE('x', b, {d '2020-01-02'}) FROM t", "IncompatibleArgTypeForScalarFn",
         {"SQL_TYPE_DATE", "3", "LOCATE3"}},
        // A source of EXTRACT that is no date, time or interval is refused by
        // the typing, which counts the field.
        {"SELECT EXTRACT(YEAR FROM 1.5) FROM t", "IncompatibleArgTypeForScalarFn", {"SQL_DECIMAL", "2", "EXTRACT"}},
        {"SELECT IFNULL(a, {d '2020-01-02'}) FROM t", "IncompatibleArgTypeForScalarFn", {"SQL_TYPE_DATE", "2", "IFNULL"}},
        {"SELECT MEDIAN(DISTINCT a) FROM t", "InvalidSetFn", {"MEDIAN"}},
        // A number converts to text, but no text of it is a date or time:
        // the date and time classes take text only as text.
        {"SELECT HOUR(a) FROM t", "IncompatibleArgTypeForScalarFn", {"SQL_INTEGER", "1", "HOUR"}},
        {"SELECT YEAR(1.5) FROM t", "IncompatibleArgTypeForScalarFn", {"SQL_DECIMAL", "1", "YEAR"}},
        {"SELECT TIMESTAMPDIFF(SQL_TSI_DAY, a, {d '2020-01-02'}) FROM t", "IncompatibleArgTypeForScalarFn",
         {"SQL_INTEGER", "2", "TIMESTAMPDIFF"}},
    });
    // The counterpart of the refusals above: an interval and the text column b are both accepted
    // as sources of EXTRACT.
    EXPECT_FALSE(Build("SELECT EXTRACT(YEAR FROM INTERVAL '3' YEAR), EXTRACT(MONTH FROM b), ucase(b) FROM t").IsNull());
    // Text from a column cannot be checked while building, so b passes for HOUR and YEAR. A marker
    // and a NULL have no type of their own that could conflict with the date and time classes.
    EXPECT_FALSE(Build("SELECT HOUR(b), YEAR(b), DAYNAME({d '2020-01-02'}), HOUR(?), MONTH(NULL) FROM t").IsNull());
}

TEST_F(FunctionCalls, LiteralArgumentsAndDomains)
{
    // These errors arise while the tree is built, from literal values. A sign is applied before
    // the check, also through parentheses, so ACOS(-(2)) is tested as -2; before a string it
    // becomes part of the text, giving "-10:11:99". Text for an integer argument has its own
    // message key, as CHAR('abc') and ABS('x') show.
    ExpectErrors({
        {"SELECT ACOS(2) FROM t", "ScalarFnDomainError", {"ACOS"}},
        {"SELECT ACOS(-2) FROM t", "ScalarFnDomainError", {"ACOS"}},
        {"SELECT ACOS(-(2)) FROM t", "ScalarFnDomainError", {"ACOS"}},
        {"SELECT ASIN(1.5) FROM t", "ScalarFnDomainError", {"ASIN"}},
        {"SELECT LOG(0) FROM t", "ScalarFnDomainError", {"LOG"}},
        {"SELECT LOG10(-1) FROM t", "ScalarFnDomainError", {"LOG10"}},
        {"SELECT SQRT(-0.5) FROM t", "ScalarFnDomainError", {"SQRT"}},
        {"SELECT COT(0) FROM t", "ScalarFnDomainError", {"COT"}},
        {"SELECT ATAN2(0, 0) FROM t", "ScalarFnDomainError", {"ATAN2"}},
        {"SELECT MOD(5, 0) FROM t", "DivisionByZero", {}},
        // The divisor alone decides.
        {"SELECT MOD(a, 0) FROM t", "DivisionByZero", {}},
        {"SELECT POWER(0, -1) FROM t", "ScalarFnDomainError", {"POWER"}},
        // A fractional exponent is a DOUBLE even without property 17: its
        // domain is checked as a double's.
        {"SELECT POWER(-8, 0.5) FROM t", "ScalarFnDomainError", {"POWER"}},
        {"SELECT CHAR('abc') FROM t", "ScalarFnIntegerLiteralConvError", {"abc"}},
        {"SELECT DAYNAME('2020-13-45') FROM t", "ScalarFnLiteralConvError", {"2020-13-45"}},
        {"SELECT HOUR(-'10:11:99') FROM t", "ScalarFnLiteralConvError", {"-10:11:99"}},
        {"SELECT ABS('x') FROM t", "ScalarFnLiteralConvError", {"x"}},
        {"SELECT TIMESTAMPADD(SQL_TSI_DAY, 'x', {ts '2020-01-02 00:00:00'}) FROM t",
         "ScalarFnIntegerLiteralConvError", {"x"}},
    });
    // The same calls inside their domains, and over columns.
    EXPECT_FALSE(Build("SELECT ACOS(1), ACOS(-1), ATAN2(0, 1), ATAN2(a, 0), MOD(0, 5), LOG(a), POWER(-8, 3), "
                       "POWER(2, -1), POWER(2, 0.5), TIMESTAMPADD(sql_tsi_day, 1, '2020-01-02 10:11:12') FROM t")
                     .IsNull());

    RenewEngine();
    // Set before the statements below are built, because the argument checks of POWER already run
    // during the build.
    m_engine->SetProperty(DSIEXT_DATAENGINE_PROP_POWER_TYPING,
                          AttributeData::MakeNewWStringAttributeData(tolva_wstring("y")));
    // A negative base with a fractional exponent has no real result, and zero with a negative
    // exponent would divide by zero. Both stay refused under this setting.
    ExpectErrors({
        {"SELECT POWER(-8, 0.5) FROM t", "ScalarFnDomainError", {"POWER"}},
        {"SELECT POWER(0, -1.5) FROM t", "ScalarFnDomainError", {"POWER"}},
    });
    // The exponent 3.0 is written as a decimal but its value is whole, so -8 is a legal base: the
    // value decides, not the way it is written.
    EXPECT_FALSE(Build("SELECT POWER(2, 0.5), POWER(-8, 3.0) FROM t").IsNull());
}

// The checks the functions run again on every value: a NaN passes every
// one but the fractional exponent of POWER.
TEST(ScalarFunctionDomains, ValuesAtTheEdges)
{
    typedef AEScalarFnMetadataFactory F;
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Runs one check and returns the key of its error, or "pass" if it returned normally. Other
    // exception types are not caught here and fail the test.
    const auto key = [](auto in_check) {
        try
        {
            in_check();
        }
        catch (const ErrorException& e)
        {
            return e.GetMessageKeyOrText().GetAsUTF8();
        }
        // The lambda's return type is deduced, so this has to be a std::string like the return in
        // the handler; a bare literal would not compile.
        return std::string("pass");
    };
    // Negative zero compares equal to zero, so it counts as a zero divisor.
    EXPECT_EQ("DivisionByZero", key([] { F::ValidateModArgs(-0.0); }));
    // A NaN is unequal to zero, so it is not taken for a zero divisor.
    EXPECT_EQ("pass", key([nan] { F::ValidateModArgs(nan); }));
    EXPECT_EQ("DivisionByZero", key([] { F::ValidateModArgs(TDWExactNumericType(0)); }));
    EXPECT_EQ("pass", key([] { F::ValidateModArgs(TDWExactNumericType(3)); }));
    // The bounds -1 and 1 belong to the domain; the next case lies just outside.
    EXPECT_EQ("pass", key([] { F::ValidateACosArgs(-1.0); }));
    EXPECT_EQ("ScalarFnDomainError", key([] { F::ValidateASinArgs(1.0000001); }));
    // Comparisons of a NaN with the bounds are false, so a check that looks for values outside
    // them lets it through. Rewriting the check as "not inside the bounds" would change this
    // result.
    EXPECT_EQ("pass", key([nan] { F::ValidateACosArgs(nan); }));
    EXPECT_EQ("pass", key([nan] { F::ValidateLogArgs(nan); }));
    EXPECT_EQ("ScalarFnDomainError", key([] { F::ValidateLog10Args(0.0); }));
    // Negative zero is not less than zero, so the square root accepts it.
    EXPECT_EQ("pass", key([] { F::ValidateSqrtArgs(-0.0); }));
    // ATAN2 refuses the pair of two zeros; one zero with a nonzero partner is fine.
    EXPECT_EQ("pass", key([] { F::ValidateATan2Args(0.0, -1.0); }));
    // One third is not a whole number, so the pair is refused, although -8 has the real cube root
    // -2.
    EXPECT_EQ("ScalarFnDomainError", key([] { F::ValidatePowerArgs<double>(-8.0, 1.0 / 3.0); }));
    // A NaN exponent counts as fractional, which matters for a negative base; the next case has a
    // positive base and passes.
    EXPECT_EQ("ScalarFnDomainError", key([nan] { F::ValidatePowerArgs<double>(-8.0, nan); }));
    EXPECT_EQ("pass", key([nan] { F::ValidatePowerArgs<double>(2.0, nan); }));
    // The integer form has no fractional exponents, but zero to the power of -2 still divides by
    // zero.
    EXPECT_EQ("ScalarFnDomainError", key([] { F::ValidatePowerArgs<int>(0.0, -2); }));
    EXPECT_EQ("pass", key([] { F::ValidatePowerArgs<int>(-8.0, 3); }));
}

TEST_F(FunctionCalls, CastAndConvertArguments)
{
    // A failed conversion names the target in the words of the function used: INTEGER for CAST,
    // SQL_INTEGER for CONVERT. The source type appears as TYPE_DATE in both.
    ExpectErrors({
        // A written size must be an unsigned integer; a signed one or a word is
        // shown as written.
        {"SELECT CAST(a AS VARCHAR(-1)) FROM t", "InvalidTypeParamForCastOrConvert", {"-1", "CAST"}},
        {"SELECT CAST(a AS VARCHAR(max)) FROM t", "InvalidTypeParamForCastOrConvert", {"max", "CAST"}},
        {"SELECT CAST(a AS DECIMAL(10, 1.5)) FROM t", "InvalidTypeParamForCastOrConvert", {"1.5", "CAST"}},
        {"SELECT CONVERT(a, INTEGER) FROM t", "InvalidSecondArgForConvertFn", {}},
        {"SELECT CONVERT(a, SQL_NOSUCH) FROM t", "InvalidSecondArgForConvertFn", {}},
        // CONVERT knows the ODBC names only.
        {"SELECT CONVERT(a, INTERVAL HOUR(2) TO MINUTE) FROM t", "InvalidSecondArgForConvertFn", {}},
        {"SELECT CAST(a AS \"BIT VARYING\") FROM t", "InvalidSqlDataTypeSpecified", {"BIT VARYING"}},
        {"SELECT CAST({d '2020-01-02'} AS INTEGER) FROM t", "CastConversionNotSupported", {"TYPE_DATE", "INTEGER"}},
        {"SELECT CONVERT({d '2020-01-02'}, SQL_INTEGER) FROM t", "ConvertConversionNotSupported",
         {"TYPE_DATE", "SQL_INTEGER"}},
    });
    // CAST knows the ODBC names too, CONVERT them in any letter case.
    EXPECT_FALSE(Build("SELECT CAST(b AS SQL_INTERVAL_DAY), CONVERT(a, sql_bigint) FROM t").IsNull());
}

TEST_F(FunctionCalls, TheFormatOfACastIsNoArgument)
{
    AutoPtr<AEStatement> statement(Build("SELECT CAST(b AS VARCHAR(10) FORMAT 'yyyy''mm') FROM t"));
    ASSERT_FALSE(statement.IsNull());
    const AEValueExpr* cast = ItemOf(statement.Get());
    // An ASSERT, because the lines below treat the node as a cast and would be meaningless on
    // another type.
    ASSERT_EQ(AE_NT_VX_CAST_FN, cast->GetNodeType());
    // The doubled quote of the SQL literal stands for one quote in the stored format.
    EXPECT_EQ("yyyy'mm", cast->GetAsScalarFn()->GetAsCastFn()->GetFormatString().GetAsUTF8());
    // The three arguments are the operand, the type name and the length 10; a format kept among
    // them would make four.
    EXPECT_EQ(3u, cast->GetAsScalarFn()->GetArguments()->GetChildCount());
    EXPECT_EQ(10u, cast->GetMetadata()->GetLengthOrIntervalPrecision());
}

// A marker argument takes the type the function expects of it, not one of
// its neighbours in the argument list (a type name, a keyword).
TEST_F(FunctionCalls, MarkersTakeTheTypeTheFunctionExpects)
{
    struct MarkerTypeCase
    {
        const char* m_expression;
        std::vector<tolva_int16> m_types;
    };
    // The expected types follow the order of the markers in the text. TIMESTAMPADD thus lists the
    // count's BIGINT before the timestamp, and IFNULL gives its marker the INTEGER of its other
    // operand, a.
    const std::vector<MarkerTypeCase> cases = {
        {"CAST(? AS INTEGER)", {SQL_INTEGER}},
        {"CAST(? AS VARCHAR(10))", {SQL_VARCHAR}},
        {"CONVERT(?, SQL_DOUBLE)", {SQL_DOUBLE}},
        {"EXTRACT(SECOND FROM ?)", {SQL_TYPE_TIMESTAMP}},
        {"TIMESTAMPADD(SQL_TSI_DAY, ?, ?)", {SQL_BIGINT, SQL_TYPE_TIMESTAMP}},
        {"LOCATE(?, b, ?)", {SQL_VARCHAR, SQL_INTEGER}},
        {"ABS(?)", {SQL_DOUBLE}},
        {"IFNULL(?, a)", {SQL_INTEGER}},
    };
    for (const MarkerTypeCase& c : cases)
    {
        const std::string sql = std::string("SELECT ") + c.m_expression + " FROM t";
        AutoPtr<AEStatement> statement(Build(sql));
        std::vector<tolva_int16> types;
        // The markers are read from the engine's context, and one engine serves all the cases. The
        // comparison therefore also relies on a build not leaving its markers behind for the next
        // one.
        for (AEParameter* parameter : m_engine->GetContext()->GetParameters())
        {
            types.push_back(parameter->GetMetadata()->GetSqlType());
        }
        EXPECT_EQ(c.m_types, types) << sql;
    }
    AutoPtr<AEStatement> statement(Build("SELECT CAST(? AS VARCHAR(10)) FROM t"));
    // The length 10 of the target type reaches the marker too, not just its type code.
    EXPECT_EQ(10u, m_engine->GetContext()->GetParameters().at(0)->GetMetadata()->GetLengthOrIntervalPrecision());
}

// A data store's scalar function of a name and argument count, and its
// aggregate functions of one argument.
class StoreFunctions : public SchemaEngine
{
public:
    explicit StoreFunctions(IStatement* in_statement) : SchemaEngine(in_statement) {}

    // Both functions are defined further down, after the two classes they create.
    SharedPtr<DSIExtScalarFunction> OpenScalarFunction(const tolva_wstring& in_name,
                                                       unsigned long in_argumentCount) override;
    SharedPtr<DSIExtAggregateFunction> OpenAggregateFunction(const tolva_wstring& in_name,
                                                             SESetQuantifier in_quantifier,
                                                             unsigned long in_argumentCount) override;
};

// Stands in for a store's function during typing: execution does nothing and data retrieval
// returns false, so it suits tests that build trees but do not run them.
class StoreScalar : public DSIExtScalarFunction
{
public:
    void Execute(std::vector<DSIExtInputParameterValue>&) override {}
    void GetFunctionName(tolva_wstring& out_name) const override { out_name = tolva_wstring("ABS"); }
    const std::vector<SqlTypeMetadata*>& GetInputMetadata() const override { return m_inputs; }
    // Null until RetypeForArguments has run. The object stays owned by this function, and a later
    // retyping replaces it.
    SqlTypeMetadata* GetResultMetadata() override { return m_result.Get(); }
    bool RetrieveData(SqlData*, tolva_int64, tolva_int64) override { return false; }
    bool RetypeForArguments(const std::vector<SqlTypeMetadata*>& in_types, bool in_isFirstTyping) override
    {
        m_firstTypings += in_isFirstTyping ? 1 : 0;
        // The result takes the type of the first argument. Cloning gives this object its own copy,
        // so the result does not depend on the lifetime of the argument's metadata.
        m_result = AutoPtr<SqlTypeMetadata>(in_types.at(0)->Clone());
        return true;
    }

    std::vector<SqlTypeMetadata*> m_inputs;
    AutoPtr<SqlTypeMetadata> m_result;
    int m_firstTypings = 0;
};

class StoreAggregate : public DSIExtAggregateFunction
{
public:
    // The quantifier is fixed when the function is opened, so MEDIAN(DISTINCT a) and MEDIAN(a)
    // need separate objects.
    explicit StoreAggregate(SESetQuantifier in_quantifier) : m_quantifier(in_quantifier) {}
    void GetFunctionName(tolva_wstring& out_name) const override { out_name = tolva_wstring("MEDIAN"); }
    SqlTypeMetadata* GetResultMetadata() override { return m_result.Get(); }
    SESetQuantifier GetSetQuantifier() const override { return m_quantifier; }
    bool RetypeForArguments(const std::vector<SqlTypeMetadata*>& in_types, bool) override
    {
        m_result = AutoPtr<SqlTypeMetadata>(in_types.at(0)->Clone());
        return true;
    }

    SESetQuantifier m_quantifier;
    AutoPtr<SqlTypeMetadata> m_result;
};

SharedPtr<DSIExtScalarFunction> StoreFunctions::OpenScalarFunction(const tolva_wstring& in_name,
                                                                   unsigned long in_argumentCount)
{
    if (in_name.IsEqual(tolva_wstring("ABS"), false) && (1 == in_argumentCount))
    {
        return SharedPtr<DSIExtScalarFunction>(new StoreScalar());
    }
    // An empty pointer means that the store has no such function, and the builder goes on to the
    // built-in ones. ABS with two arguments takes this path and ends in the built-in count error.
    return SharedPtr<DSIExtScalarFunction>();
}

SharedPtr<DSIExtAggregateFunction> StoreFunctions::OpenAggregateFunction(const tolva_wstring& in_name,
                                                                         SESetQuantifier in_quantifier,
                                                                         unsigned long in_argumentCount)
{
    // The quantifier is not tested, so DISTINCT and ALL are both served; it is handed on to the
    // new object instead.
    if (in_name.IsEqual(tolva_wstring("MEDIAN"), false) && (1 == in_argumentCount))
    {
        return SharedPtr<DSIExtAggregateFunction>(new StoreAggregate(in_quantifier));
    }
    return SharedPtr<DSIExtAggregateFunction>();
}

TEST_F(FunctionCalls, TheDataStoresFunctionsComeFirst)
{
    // Lets go of the old engine first. The new one is constructed before the assignment takes
    // place, so without this both would exist on the same statement for a while.
    m_engine.Clear();
    m_engine = new StoreFunctions(m_objects.m_statement.Get());
    const std::string abs = TreeOf("SELECT ABS(a) FROM t");
    EXPECT_NE(std::string::npos, abs.find("AECustomScalarFn: ABS")) << abs;
    // Only the store's form of one argument shadows the built-in function.
    EXPECT_EQ("InvalidScalarFnArgCount", ErrorOf("SELECT ABS(a, a) FROM t").m_key);

    // The statement with DISTINCT that the default engine refuses builds here. A call without a
    // quantifier is opened as ALL.
    const std::string median = TreeOf("SELECT MEDIAN(DISTINCT a), MEDIAN(a) FROM t");
    EXPECT_NE(std::string::npos, median.find("AECustomAggregateFn: MEDIAN DISTINCT")) << median;
    EXPECT_NE(std::string::npos, median.find("AECustomAggregateFn: MEDIAN ALL")) << median;

    // The store's aggregate is bound by the general rules for aggregates: it may not be nested in
    // itself or stand in a WHERE clause.
    ExpectErrors({
        {"SELECT MEDIAN(MEDIAN(a)) FROM t", "NestedAggrFunctionNotAllowed", {}},
        {"SELECT a FROM t WHERE MEDIAN(a) > 1", "AggrFunctionInWhere", {}},
    });
}

} // namespace
} // namespace BuilderTest
