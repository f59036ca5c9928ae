// The scalar functions as their factory builds them, one table of cases per
// family: numbers, strings, dates and times, and the system functions,
// with their errors and the factory's refusals.
#include "etree_test_support.h"

#include "DSI/DSIConnPropertyKey.h"
#include "Support/AttributeData.h"
#include "Support/TypedDataWrapper/TDWDayMinuteInterval.h"
#include "Support/TypedDataWrapper/TDWExactNumericType.h"
#include "Support/TypedDataWrapper/TDWHourSecondInterval.h"
#include "Support/TypedDataWrapper/TDWSecondInterval.h"
#include "Support/TypedDataWrapper/TDWSingleFieldInterval.h"
#include "Support/TypedDataWrapper/TDWTimestamp.h"
#include "Support/TypedDataWrapper/TDWYearMonthInterval.h"
#include "VAZAziruz/DSIExt/DSIExtDataEngineContext.h"
#include "VAZAziruz/DSIExt/DSIExtExecutorContext.h"
#include "VAZAziruz/DSIExt/DSIExtSqlDataEngine.h"
#include "VAZAziruz/ETree/Value/ETIntegerDivision.h"
#include "VAZAziruz/ETree/Value/ScalarFunctions/ETScalarFnFactory.h"
#include "VAZAziruz/ETree/Value/ScalarFunctions/ETScalarUtils.h"

#include <cmath>
#include <limits>

using namespace ETreeTest;

namespace {

// A data engine with nothing of its own, for the executor context.
class NoTablesEngine : public DSIExtSqlDataEngine
{
public:
    // The statement goes straight to the base class. The fixture builds this engine so that it can
    // ask it for a context, and the functions that report the catalog or the user find their
    // connection properties through that context.
    explicit NoTablesEngine(IStatement* in_statement) : DSIExtSqlDataEngine(in_statement, true) {}

    // Returns an empty pointer for whatever table is asked for. The scalar calls below take their
    // arguments from test cells, so no case here depends on a table.
    SharedPtr<DSIExtResultSet> OpenTable(const tolva_wstring&, const tolva_wstring&, const tolva_wstring&,
                                         DSIExtTableOpenType) override
    {
        return SharedPtr<DSIExtResultSet>();
    }
    // Returns a null pointer for whatever metadata table is asked for. Overriding this one
    // overload would hide the base class's others of the same name, so the using declaration after
    // it brings them back into scope.
    DSIMetadataSource* MakeNewMetadataTable(DSIMetadataTableID, const DSIMetadataRestrictions&, const tolva_wstring&,
                                            const tolva_wstring&, bool) override
    {
        return nullptr;
    }
    using DSIExtSqlDataEngine::MakeNewMetadataTable;
};

// A type with a precision and scale where they matter.
SqlTypeMetadata* TypeOf(tolva_int16 in_sqlType, bool in_isUnsigned = false, tolva_int16 in_precision = -1,
                        tolva_int16 in_scale = -1)
{
    // The result is a raw pointer that the caller must put under an owner. Make does this for the
    // types passed to it, and the tests that call this function for themselves wrap the result in
    // an AutoPtr.
    SqlTypeMetadata* type = NewType(in_sqlType, in_isUnsigned);
    // Minus one means that NewType's own setting stays. Zero is a real value and must be set, as
    // for the timestamp with precision 0 from which EXTRACT expects 9 and no fraction.
    if (in_precision >= 0)
    {
        type->SetPrecision(in_precision);
    }
    if (in_scale >= 0)
    {
        type->SetScale(in_scale);
    }
    return type;
}

// One argument as a row of a table writes it: an SQL type and the cell holding its value. It stays
// an aggregate so that a braced list can stop early, as {SQL_TINYINT, cell} does, or add true for
// an unsigned type. The helpers below fill it by position, so the order of the members must not
// change.
struct Arg
{
    tolva_int16 m_sqlType;
    TestCell m_cell;
    // Must agree with the C++ type in the cell: a tolva_uint32 of 4000000000 goes with true here,
    // or the metadata would describe the same bits as a signed INTEGER.
    bool m_isUnsigned = false;
    // The count of digits for exact numbers, and of fractional second digits for timestamps and
    // intervals. Minus one leaves the type as NewType made it.
    tolva_int16 m_precision = -1;
    tolva_int16 m_scale = -1;
};

Arg I32(tolva_int32 in_value)
{
    return {SQL_INTEGER, TestCell::Of(in_value)};
}
// A NULL still carries its SQL type, because the factory picks a node by type before any value is
// read.
Arg NullOf(tolva_int16 in_sqlType)
{
    return {in_sqlType, TestCell::Null()};
}
// Also used for -0.0 and NaN, which reach the function as they are and have rows of their own in
// the numeric tables.
Arg Dbl(double in_value)
{
    return {SQL_DOUBLE, TestCell::Of(in_value)};
}
// The text is given as UTF-8 bytes and becomes a narrow value, so a two-byte character such as
// "\xC3\xA9" counts as two in the functions that count bytes.
Arg Nar(const std::string& in_text)
{
    return {SQL_VARCHAR, TestCell::Narrow(in_text)};
}
// Takes UTF-8 like Nar but makes a wide value of it, so that the same literal can be tried in both
// kinds: "\xC3\xA9" has LENGTH 2 through Nar and 1 through Wid.
Arg Wid(const std::string& in_text)
{
    return {SQL_WVARCHAR, TestCell::Wide(in_text)};
}
// The text sets the value, while precision and scale describe its type. The two need not show the
// same digits: Exa("2", 5, 1) is the value 2 in a DECIMAL(5,1).
Arg Exa(const char* in_text, tolva_int16 in_precision, tolva_int16 in_scale, tolva_int16 in_sqlType = SQL_DECIMAL)
{
    return {in_sqlType, TestCell::Of(TDWExactNumericType(in_text, true)), false, in_precision, in_scale};
}
// The fraction is in nanoseconds, so 999000000 is 0.999 seconds, and in_precision goes to the type
// without cutting the fraction. Nothing is checked here. Years before year 1 are negative, and
// year -1 is followed by year 1, so no case passes a year 0.
Arg Stamp(tolva_int16 in_year, tolva_uint16 in_month, tolva_uint16 in_day, tolva_uint16 in_hour = 0,
          tolva_uint16 in_minute = 0, tolva_uint16 in_second = 0, tolva_uint32 in_fraction = 0,
          tolva_int16 in_precision = -1)
{
    TDWTimestamp stamp;
    stamp.Year = in_year;
    stamp.Month = in_month;
    stamp.Day = in_day;
    stamp.Hour = in_hour;
    stamp.Minute = in_minute;
    stamp.Second = in_second;
    stamp.Fraction = in_fraction;
    return {SQL_TYPE_TIMESTAMP, TestCell::Of(stamp), false, in_precision};
}

std::string TextOf(const TDWTimestamp& in_value)
{
    // The year is printed without padding and with its sign, so year 1 gives "1-01-01" and year -1
    // gives "-1-06-01". The fraction is padded to nine digits, which makes one nanosecond short of
    // a second show as .999999999.
    char text[64];
    std::snprintf(text, sizeof(text), "%d-%02u-%02u %02u:%02u:%02u.%09u", in_value.Year, in_value.Month,
                  in_value.Day, in_value.Hour, in_value.Minute, in_value.Second, in_value.Fraction);
    return text;
}

// The path that nearly every case takes: Make builds a node from a function id, a result type and
// arguments, Bytes opens, reads and closes it, and Number, ExactOf, Text or Stamped turns the
// bytes into text that a table can compare. NULL comes through all of them as "<NULL>".
class ETScalarFnTest : public ::testing::Test
{
protected:
    ETScalarFnTest()
        : m_engine(m_objects.m_objects.m_statement.Get()),
          m_context(SharedPtr<DSIExtDataEngineContext>(m_engine.GetContext()),
                    reinterpret_cast<DSIExtQueryExecutor*>(&m_engine))
    {
    }

    // The node for a call; the types are kept for its life.
    SharedPtr<ETScalarFn> Make(SEScalarFnID in_id, SqlTypeMetadata* in_result, const std::vector<Arg>& in_args,
                               const std::string& in_field = "")
    {
        // Takes ownership of in_result before anything that can throw, so a refusal by the factory
        // still leaves the type with an owner. The call holds plain pointers to the types, which
        // is why they must outlive the node.
        m_types.push_back(AutoPtr<SqlTypeMetadata>(in_result));
        ETScalarFnCall call;
        call.m_id = in_id;
        call.m_resultMetadata = in_result;
        call.m_extractField = tolva_wstring::CreateFromUTF8(in_field);
        AutoPtr<ETValueList> arguments(new ETValueList());
        for (const Arg& arg : in_args)
        {
            SqlTypeMetadata* type = TypeOf(arg.m_sqlType, arg.m_isUnsigned, arg.m_precision, arg.m_scale);
            m_types.push_back(AutoPtr<SqlTypeMetadata>(type));
            // Types and values are added in the same pass, so entry i of the metadata describes
            // child i of the list. Adding to one without the other would pair values with the
            // wrong types.
            call.m_argMetadata.push_back(type);
            arguments->AddNode(Value(arg.m_cell));
        }
        // A refusal by the factory is thrown from here, before any Open. The cases that expect one
        // for an id or a type therefore call Make alone.
        return SharedPtr<ETScalarFn>(ETScalarFnFactory::MakeNewScalarFn(call, &m_context, arguments));
    }

    // The value's bytes, "<NULL>" for NULL.
    std::string Bytes(SEScalarFnID in_id, SqlTypeMetadata* in_result, const std::vector<Arg>& in_args,
                      const std::string& in_field = "")
    {
        // An error from building, opening or reading passes through to the caller, which is how
        // the tables of errors see it. The node is new for each call, so nothing carries over from
        // one row to the next.
        SharedPtr<ETScalarFn> fn = Make(in_id, in_result, in_args, in_field);
        fn->Open();
        // in_result is used here after Make has taken it over. That works because m_types holds it
        // until the fixture is destroyed.
        const std::string bytes = ReadValue(*fn, *in_result);
        fn->Close();
        return bytes;
    }

    // T must be the C++ type that the result is stored as, for example tolva_int8 for SQL_TINYINT,
    // since the bytes are read back as T. in_isUnsigned describes the result alone; each argument
    // carries its own flag.
    template <typename T>
    std::string Number(SEScalarFnID in_id, tolva_int16 in_resultType, const std::vector<Arg>& in_args,
                       bool in_isUnsigned = false)
    {
        const std::string bytes = Bytes(in_id, TypeOf(in_resultType, in_isUnsigned), in_args);
        if ("<NULL>" == bytes)
        {
            return bytes;
        }
        std::ostringstream text;
        // Seventeen digits tell any two doubles apart, so a result one step away from the expected
        // double shows as different text. This is why 3.4 is expected as 3.3999999999999999, and
        // as 3.4000000953674316 when the result is a float.
        text.precision(17);
        // The unary plus promotes small integers to int. Without it a tolva_int8 of 65 would be
        // written as the character A instead of the number.
        text << +ValueOf<T>(bytes);
        return text.str();
    }

    // Precision and scale here belong to the result type. The text shows the digits that the value
    // itself carries: CEILING of 2.50 is expected as "3" even in a DECIMAL(5,2), while ROUND of
    // 12.345 to two places is expected as "12.350".
    std::string ExactOf(SEScalarFnID in_id, tolva_int16 in_resultType, tolva_int16 in_precision, tolva_int16 in_scale,
                        const std::vector<Arg>& in_args, const std::string& in_field = "")
    {
        const std::string bytes = Bytes(in_id, TypeOf(in_resultType, false, in_precision, in_scale), in_args, in_field);
        return ("<NULL>" == bytes) ? bytes : ValueOf<TDWExactNumericType>(bytes).ToString(false);
    }

    // Narrow results read as UTF-8, wide ones converted.
    std::string Text(SEScalarFnID in_id, tolva_int16 in_resultType, const std::vector<Arg>& in_args)
    {
        const std::string bytes = Bytes(in_id, TypeOf(in_resultType), in_args);
        if ("<NULL>" == bytes)
        {
            return bytes;
        }
        // The kind of the result decides the conversion, not that of the arguments: SOUNDEX of a
        // wide "Ashcraft" gives a narrow CHAR, whose bytes are returned as they are.
        const bool isWide = (SQL_WVARCHAR == in_resultType) || (SQL_WCHAR == in_resultType) ||
                            (SQL_WLONGVARCHAR == in_resultType);
        return isWide ? FromWide(bytes) : bytes;
    }

    std::string Stamped(SEScalarFnID in_id, const std::vector<Arg>& in_args)
    {
        // The result type is given no precision, and TextOf prints all nine fractional digits, so
        // a TIMESTAMPADD of a single nanosecond can be seen.
        const std::string bytes = Bytes(in_id, TypeOf(SQL_TYPE_TIMESTAMP), in_args);
        return ("<NULL>" == bytes) ? bytes : TextOf(ValueOf<TDWTimestamp>(bytes));
    }

    // The order of these members matters, since they are built from top to bottom: m_engine needs
    // the statement in m_objects, and m_context needs the context that m_engine provides.
    ETreeObjects m_objects;
    NoTablesEngine m_engine;
    DSIExtExecutorContext m_context;
    // Owns each type passed to Make or created by it. The list grows for the whole test and is
    // released with the fixture, after the nodes held by the test body are gone.
    std::vector<AutoPtr<SqlTypeMetadata>> m_types;
};

// One call that must fail. The call is kept as a function so that it runs inside CheckErrors,
// where its error can be caught, and not while the table is being built.
struct ErrorCase
{
    const char* m_name;
    std::function<void()> m_call;
    // The key of the expected message, compared exactly.
    const char* m_key;
    // The first parameter of the message, such as the function name "POWER" or the precision "4".
    // A null pointer means that the case does not check it.
    const char* m_firstParameter;
};

void CheckErrors(const std::vector<ErrorCase>& in_cases)
{
    for (const ErrorCase& c : in_cases)
    {
        // Adds the name of the case to a failure report, since the checks below are the same lines
        // for every row.
        SCOPED_TRACE(c.m_name);
        const ErrorException error = ErrorOf(c.m_call);
        EXPECT_EQ(c.m_key, KeyOf(error));
        if (nullptr != c.m_firstParameter)
        {
            EXPECT_EQ(c.m_firstParameter, FirstParameterOf(error));
        }
    }
}

} // namespace

// Three rules stand out. A half rounds toward positive infinity, so ROUND to tens takes 125 to 130
// but -125 to -120. MOD of integers takes the sign of the dividend, 7 and -3 giving 1, while MOD
// of doubles takes that of the divisor, 7 and -3 giving -2. ROUND and TRUNCATE accept any count of
// places: 400 leaves 1.5 alone, and -400 gives 0.
TEST_F(ETScalarFnTest, NumericFunctionsComputeInTheirResultType)
{
    // SIGN of NaN is expected as -1, SQRT passes NaN on, and POWER of NaN to the integer 0 is 1.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case
    {
        std::string m_actual;
        std::string m_expected;
    };
    // Each call runs while this table is being built, so an error thrown by any row ends the test
    // before a single row is compared. NULL wins over a zero divisor: MOD of a NULL INTEGER by 0
    // is expected as NULL, not as an error. MOD of the least integer by -1 is 0, although the
    // matching quotient would not fit.
    const Case cases[] = {
        {Number<tolva_int8>(SE_FN_ABS, SQL_TINYINT, {{SQL_TINYINT, TestCell::Of<tolva_int8>(-127)}}), "127"},
        {Number<tolva_uint32>(SE_FN_ABS, SQL_INTEGER, {{SQL_INTEGER, TestCell::Of<tolva_uint32>(4000000000u), true}},
                              true),
         "4000000000"},
        {Number<double>(SE_FN_ABS, SQL_DOUBLE, {Dbl(-0.0)}), "-0"},
        {Number<double>(SE_FN_ABS, SQL_DOUBLE, {Dbl(-2.5)}), "2.5"},
        {Number<double>(SE_FN_ABS, SQL_DOUBLE, {NullOf(SQL_DOUBLE)}), "<NULL>"},
        {ExactOf(SE_FN_ABS, SQL_DECIMAL, 5, 2, {Exa("-2.50", 5, 2)}), "2.50"},
        {Number<double>(SE_FN_CEILING, SQL_DOUBLE, {Dbl(-0.5)}), "-0"},
        {Number<double>(SE_FN_FLOOR, SQL_DOUBLE, {Dbl(-0.5)}), "-1"},
        {Number<tolva_int64>(SE_FN_CEILING, SQL_BIGINT,
                             {{SQL_BIGINT, TestCell::Of(std::numeric_limits<tolva_int64>::max())}}),
         "9223372036854775807"},
        {ExactOf(SE_FN_CEILING, SQL_DECIMAL, 5, 2, {Exa("2.50", 5, 2)}), "3"},
        {ExactOf(SE_FN_CEILING, SQL_DECIMAL, 5, 2, {Exa("-2.50", 5, 2)}), "-2"},
        {ExactOf(SE_FN_FLOOR, SQL_DECIMAL, 5, 2, {Exa("-2.50", 5, 2)}), "-3"},
        {Number<double>(SE_FN_SIGN, SQL_DOUBLE, {Dbl(nan)}), "-1"},
        {Number<double>(SE_FN_SIGN, SQL_DOUBLE, {Dbl(-0.0)}), "0"},
        {Number<tolva_int32>(SE_FN_SIGN, SQL_INTEGER, {{SQL_INTEGER, TestCell::Of<tolva_uint32>(0x80000000u), true}},
                             true),
         "1"},
        {Number<tolva_int32>(SE_FN_SIGN, SQL_INTEGER, {I32(-7)}), "-1"},
        {ExactOf(SE_FN_SIGN, SQL_DECIMAL, 5, 2, {Exa("-0.01", 5, 2)}), "-1"},
        {Number<tolva_int32>(SE_FN_ROUND, SQL_INTEGER, {I32(125), I32(-1)}), "130"},
        {Number<tolva_int32>(SE_FN_ROUND, SQL_INTEGER, {I32(-125), I32(-1)}), "-120"},
        {Number<tolva_int32>(SE_FN_ROUND, SQL_INTEGER, {I32(124), I32(-1)}), "120"},
        {Number<tolva_int32>(SE_FN_ROUND, SQL_INTEGER, {I32(124), I32(5)}), "124"},
        {Number<tolva_int32>(SE_FN_TRUNCATE, SQL_INTEGER, {I32(-129), I32(-1)}), "-120"},
        {Number<tolva_int32>(SE_FN_TRUNCATE, SQL_INTEGER, {I32(2147483647), I32(-100)}), "0"},
        {Number<tolva_int64>(SE_FN_ROUND, SQL_BIGINT, {{SQL_BIGINT, TestCell::Of<tolva_int64>(9007199254740993)}, I32(-1)}),
         "9007199254740990"},
        {Number<double>(SE_FN_ROUND, SQL_DOUBLE, {Dbl(2.5), I32(0)}), "3"},
        {Number<double>(SE_FN_ROUND, SQL_DOUBLE, {Dbl(-2.5), I32(0)}), "-2"},
        {Number<double>(SE_FN_ROUND, SQL_DOUBLE, {Dbl(1.5), I32(400)}), "1.5"},
        {Number<double>(SE_FN_ROUND, SQL_DOUBLE, {Dbl(123.0), I32(-400)}), "0"},
        {Number<double>(SE_FN_TRUNCATE, SQL_DOUBLE, {Dbl(-1.99), I32(0)}), "-1"},
        // The nearest double (float) to 3.4, to 17 digits, not a product near it.
        {Number<double>(SE_FN_ROUND, SQL_DOUBLE, {Dbl(3.44), I32(1)}), "3.3999999999999999"},
        {Number<double>(SE_FN_TRUNCATE, SQL_DOUBLE, {Dbl(3.44), I32(1)}), "3.3999999999999999"},
        {Number<float>(SE_FN_ROUND, SQL_REAL, {{SQL_REAL, TestCell::Of(3.44f)}, I32(1)}), "3.4000000953674316"},
        {Number<double>(SE_FN_ROUND, SQL_DOUBLE, {NullOf(SQL_DOUBLE), I32(0)}), "<NULL>"},
        {ExactOf(SE_FN_ROUND, SQL_DECIMAL, 10, 3, {Exa("12.345", 10, 3), I32(2)}), "12.350"},
        {ExactOf(SE_FN_ROUND, SQL_DECIMAL, 10, 3, {Exa("12.345", 10, 3), I32(7)}), "12.345"},
        {ExactOf(SE_FN_ROUND, SQL_DECIMAL, 4, 2, {Exa("99.99", 4, 2), I32(1)}), "100.00"},
        {ExactOf(SE_FN_TRUNCATE, SQL_DECIMAL, 10, 3, {Exa("12.345", 10, 3), I32(1)}), "12.3"},
        {ExactOf(SE_FN_TRUNCATE, SQL_DECIMAL, 10, 3, {Exa("-12.345", 10, 3), I32(0)}), "-12"},
        {ExactOf(SE_FN_TRUNCATE, SQL_DECIMAL, 10, 1, {Exa("123.4", 10, 1), I32(-1)}), "120"},
        {Number<tolva_int32>(SE_FN_MOD, SQL_INTEGER, {I32(7), I32(-3)}), "1"},
        {Number<tolva_int32>(SE_FN_MOD, SQL_INTEGER, {I32(-7), I32(3)}), "-1"},
        {Number<tolva_int32>(SE_FN_MOD, SQL_INTEGER, {I32(std::numeric_limits<tolva_int32>::min()), I32(-1)}), "0"},
        {Number<tolva_int8>(SE_FN_MOD, SQL_TINYINT,
                            {{SQL_TINYINT, TestCell::Of<tolva_int8>(-128)}, {SQL_TINYINT, TestCell::Of<tolva_int8>(-1)}}),
         "0"},
        {Number<tolva_int32>(SE_FN_MOD, SQL_INTEGER, {NullOf(SQL_INTEGER), I32(0)}), "<NULL>"},
        {Number<double>(SE_FN_MOD, SQL_DOUBLE, {Dbl(-7), Dbl(3)}), "2"},
        {Number<double>(SE_FN_MOD, SQL_DOUBLE, {Dbl(7), Dbl(-3)}), "-2"},
        {ExactOf(SE_FN_MOD, SQL_DECIMAL, 5, 1, {Exa("5.5", 5, 1), Exa("2", 5, 1)}), "1.5"},
        {Number<double>(SE_FN_POWER, SQL_DOUBLE, {Dbl(-8), I32(3)}), "-512"},
        {Number<double>(SE_FN_POWER, SQL_DOUBLE, {Dbl(0), I32(0)}), "1"},
        {Number<double>(SE_FN_POWER, SQL_DOUBLE, {Dbl(-8), Dbl(2.0)}), "64"},
        {Number<double>(SE_FN_POWER, SQL_DOUBLE, {Dbl(nan), I32(0)}), "1"},
        {Number<double>(SE_FN_SQRT, SQL_DOUBLE, {Dbl(0)}), "0"},
        {Number<double>(SE_FN_LOG10, SQL_DOUBLE, {Dbl(100)}), "2"},
        {Number<double>(SE_FN_ACOS, SQL_DOUBLE, {Dbl(1)}), "0"},
        {Number<double>(SE_FN_ATAN2, SQL_DOUBLE, {Dbl(0), Dbl(-1)}), "3.1415926535897931"},
        {Number<double>(SE_FN_ATAN2, SQL_DOUBLE, {Dbl(0), NullOf(SQL_DOUBLE)}), "<NULL>"},
        {Number<double>(SE_FN_EXP, SQL_DOUBLE, {Dbl(1000)}), "inf"},
        {Number<double>(SE_FN_DEGREES, SQL_DOUBLE, {Dbl(3.141592653589793)}), "180"},
        {Number<double>(SE_FN_RADIANS, SQL_DOUBLE, {Dbl(180)}), "3.1415926535897931"},
        {Number<double>(SE_FN_PI, SQL_DOUBLE, {}), "3.1415926535897931"},
        {Number<double>(SE_FN_SQRT, SQL_DOUBLE, {Dbl(nan)}), "nan"},
    };
    for (size_t i = 0; i < sizeof(cases) / sizeof(cases[0]); ++i)
    {
        // The index, counted from zero, is what tells a reader which row of the table failed.
        EXPECT_EQ(cases[i].m_expected, cases[i].m_actual) << "case " << i;
    }
}

TEST_F(ETScalarFnTest, NumericFunctionsRaiseTheirErrors)
{
    // The least INTEGER has no positive counterpart, so dividing it by -1 would need 2147483648,
    // one more than the type can hold.
    const tolva_int32 intMin = std::numeric_limits<tolva_int32>::min();
    // The rounding cases sit just past an edge. REAL's greatest value, about 3.40282347e38, rounds
    // at 31 places left of the point to 3.4028235e38, and 1.7e308 rounds to 2e308, above the
    // greatest double. Zero is caught in both signs: MOD by -0.0 and LOG of -0.0 raise as they
    // would for 0.
    CheckErrors({
        {"ABS of the least TINYINT",
         [&] { Number<tolva_int8>(SE_FN_ABS, SQL_TINYINT, {{SQL_TINYINT, TestCell::Of<tolva_int8>(-128)}}); },
         "NegateMinSignedIntegerError", nullptr},
        {"MOD by zero", [&] { Number<tolva_int32>(SE_FN_MOD, SQL_INTEGER, {I32(5), I32(0)}); }, "DivisionByZero",
         nullptr},
        {"MOD by -0.0", [&] { Number<double>(SE_FN_MOD, SQL_DOUBLE, {Dbl(5), Dbl(-0.0)}); }, "DivisionByZero", nullptr},
        {"MOD of exact by zero",
         [&] { ExactOf(SE_FN_MOD, SQL_DECIMAL, 5, 1, {Exa("5.5", 5, 1), Exa("0", 5, 1)}); }, "DivisionByZero",
         nullptr},
        {"ROUND out of NUMERIC(4,2)",
         [&] { ExactOf(SE_FN_ROUND, SQL_NUMERIC, 4, 2, {Exa("99.99", 4, 2, SQL_NUMERIC), I32(1)}); },
         "ArithmeticOverflowError", "4"},
        {"ROUND out of TINYINT",
         [&] {
             // 127 rounds up to 130, which is more than the 127 a signed TINYINT can hold.
             Number<tolva_int8>(SE_FN_ROUND, SQL_TINYINT, {{SQL_TINYINT, TestCell::Of<tolva_int8>(127)}, I32(-1)});
         },
         "ArithmeticOverflowError", nullptr},
        {"ROUND out of INTEGER", [&] { Number<tolva_int32>(SE_FN_ROUND, SQL_INTEGER, {I32(2147483647), I32(-1)}); },
         "ArithmeticOverflowError", nullptr},
        {"ROUND of REAL out of its range",
         [&] { Number<float>(SE_FN_ROUND, SQL_REAL, {{SQL_REAL, TestCell::Of(std::numeric_limits<float>::max())}, I32(-31)}); },
         "ArithmeticOverflowError", nullptr},
        {"ROUND of DOUBLE out of its range", [&] { Number<double>(SE_FN_ROUND, SQL_DOUBLE, {Dbl(1.7e308), I32(-308)}); },
         "ArithmeticOverflowError", nullptr},
        {"POWER(0, -1)", [&] { Number<double>(SE_FN_POWER, SQL_DOUBLE, {Dbl(0), I32(-1)}); }, "ScalarFnDomainError",
         "POWER"},
        {"POWER(-8, 0.5)", [&] { Number<double>(SE_FN_POWER, SQL_DOUBLE, {Dbl(-8), Dbl(0.5)}); },
         "ScalarFnDomainError", "POWER"},
        {"POWER(10, 400)", [&] { Number<double>(SE_FN_POWER, SQL_DOUBLE, {Dbl(10), I32(400)}); }, "ScalarFnRangeError",
         "POWER"},
        {"SQRT(-1)", [&] { Number<double>(SE_FN_SQRT, SQL_DOUBLE, {Dbl(-1)}); }, "ScalarFnDomainError", "SQRT"},
        {"LOG(-0.0)", [&] { Number<double>(SE_FN_LOG, SQL_DOUBLE, {Dbl(-0.0)}); }, "ScalarFnDomainError", "LOG"},
        {"ACOS(1.0000001)", [&] { Number<double>(SE_FN_ACOS, SQL_DOUBLE, {Dbl(1.0000001)}); }, "ScalarFnDomainError",
         "ACOS"},
        {"ATAN2(0, 0)", [&] { Number<double>(SE_FN_ATAN2, SQL_DOUBLE, {Dbl(0), Dbl(0)}); }, "ScalarFnDomainError",
         "ATAN2"},
        {"COT(0)", [&] { Number<double>(SE_FN_COT, SQL_DOUBLE, {Dbl(0)}); }, "ScalarFnDomainError", "COT"},
    });
    // The shared integer division: MIN / -1 and a zero divisor are errors, never a trap.
    CheckErrors({
        {"INT_MIN / -1", [&] { ETDivideIntegers<tolva_int32>(intMin, -1); }, "ArithmeticOverflowError", nullptr},
        {"BIGINT MIN / -1", [] { ETDivideIntegers<tolva_int64>(std::numeric_limits<tolva_int64>::min(), -1); },
         "ArithmeticOverflowError", nullptr},
        {"1 / 0", [] { ETDivideIntegers<tolva_uint8>(1, 0); }, "DivisionByZero", nullptr},
    });
    // Unlike the division, the remainder is well defined: the least integer is a multiple of -1,
    // so 0 comes back where the quotient raised an error.
    EXPECT_EQ(0, ETModuloIntegers<tolva_int32>(intMin, -1));
    // The least integer by itself is no error: divided by 2 it gives -1073741824. The overflow
    // depends on the pair of operands.
    EXPECT_EQ(intMin / 2, ETDivideIntegers<tolva_int32>(intMin, 2));
}

TEST_F(ETScalarFnTest, RandDrawsOncePerOpeningAndSeedsReproducibly)
{
    // Built with Make and opened by hand, because Bytes makes a new node for each call and could
    // not show two reads within one opening.
    SharedPtr<ETScalarFn> rand0 = Make(SE_FN_RAND0, TypeOf(SQL_DOUBLE), {});
    // A second type object, equal to the one that Make took over, so that the reads have a type to
    // refer to.
    AutoPtr<SqlTypeMetadata> type(TypeOf(SQL_DOUBLE));
    rand0->Open();
    const double first = ValueOf<double>(ReadValue(*rand0, *type));
    // The second read must repeat the first exactly, since the number is drawn at Open and not at
    // each read. Comparing doubles for equality is meant here.
    EXPECT_EQ(first, ValueOf<double>(ReadValue(*rand0, *type)));
    // Together with the next line this checks the half-open range: 0 may be drawn, 1 may not.
    EXPECT_LE(0.0, first);
    EXPECT_GT(1.0, first);

    // Every call builds and opens a new node, so equal results must come from the seed and not
    // from a number kept in a node.
    auto seeded = [&](tolva_int32 in_seed) {
        return ValueOf<double>(Bytes(SE_FN_RAND1, TypeOf(SQL_DOUBLE), {I32(in_seed)}));
    };
    EXPECT_EQ(seeded(7), seeded(7));
    EXPECT_NE(seeded(7), seeded(8));
    // A negative seed is accepted and repeats like any other, while a NULL seed gives NULL.
    EXPECT_EQ(seeded(-1), seeded(-1));
    EXPECT_EQ("<NULL>", Bytes(SE_FN_RAND1, TypeOf(SQL_DOUBLE), {NullOf(SQL_INTEGER)}));
}

// Narrow strings are measured in bytes and wide ones in code units: LOCATE finds the b after
// "\xC3\xA9" at 3 in a narrow string and at 2 in a wide one. What counts as a blank differs as
// well. LENGTH drops a trailing tab from wide text but not from narrow, and RTRIM takes "\r\n" off
// narrow text but leaves wide text ending in it unchanged.
TEST_F(ETScalarFnTest, StringFunctionsCountBytesOrCodeUnitsByKind)
{
    struct Case
    {
        std::string m_actual;
        std::string m_expected;
    };
    // Positions start at 1 and are clamped: SUBSTRING from 0 for 2 gives "ab", as if it started at
    // 1, and INSERT at 10 appends. Negative counts depend on the function: LEFT and SPACE give an
    // empty string, REPEAT gives NULL. An empty search string is found by narrow LOCATE at the
    // start position if that lies within the text, and by wide LOCATE not at all. SPACE stops at
    // 255.
    const Case cases[] = {
        {Number<tolva_int32>(SE_FN_ASCII, SQL_INTEGER, {Nar("A")}), "65"},
        {Number<tolva_int32>(SE_FN_ASCII, SQL_INTEGER, {Nar("")}), "<NULL>"},
        {Number<tolva_int32>(SE_FN_ASCII, SQL_INTEGER, {Nar("\xC3\xA9")}), "195"},
        {Number<tolva_int32>(SE_FN_ASCII, SQL_INTEGER, {Wid("\xC3\xA9")}), "233"},
        {Number<tolva_int32>(SE_FN_ASCII, SQL_INTEGER, {Wid("\xE2\x82\xAC")}), "63"},
        {Text(SE_FN_CHAR, SQL_VARCHAR, {I32(65)}), "A"},
        {Text(SE_FN_CHAR, SQL_VARCHAR, {I32(233)}), "\xC3\xA9"},
        {Text(SE_FN_CHAR, SQL_WVARCHAR, {I32(255)}), "\xC3\xBF"},
        {Text(SE_FN_CHAR, SQL_VARCHAR, {I32(256)}), "<NULL>"},
        {Text(SE_FN_CHAR, SQL_VARCHAR, {I32(-1)}), "<NULL>"},
        {Text(SE_FN_UCASE, SQL_WVARCHAR, {Wid("stra\xC3\x9F" "e")}), "STRASSE"},
        {Text(SE_FN_UPPER, SQL_VARCHAR, {Nar("abc")}), "ABC"},
        {Text(SE_FN_LCASE, SQL_VARCHAR, {Nar("")}), ""},
        {Text(SE_FN_LOWER, SQL_VARCHAR, {NullOf(SQL_VARCHAR)}), "<NULL>"},
        {Number<tolva_int32>(SE_FN_LENGTH, SQL_INTEGER, {Nar("abc   ")}), "3"},
        {Number<tolva_int32>(SE_FN_LENGTH, SQL_INTEGER, {Nar("abc\t")}), "4"},
        {Number<tolva_int32>(SE_FN_LENGTH, SQL_INTEGER, {Wid("abc\t")}), "3"},
        {Number<tolva_int32>(SE_FN_LENGTH, SQL_INTEGER, {Nar("\xC3\xA9")}), "2"},
        {Number<tolva_int32>(SE_FN_LENGTH, SQL_INTEGER, {Wid("\xC3\xA9")}), "1"},
        // Characters and bytes, trailing blanks counted.
        {Number<tolva_int32>(SE_FN_CHAR_LENGTH, SQL_INTEGER, {Nar("\xC3\xA9 ")}), "2"},
        {Number<tolva_int32>(SE_FN_CHAR_LENGTH, SQL_INTEGER, {Wid("a\xF0\x9F\x98\x80 ")}), "3"},
        {Number<tolva_int32>(SE_FN_OCTET_LENGTH, SQL_INTEGER, {Nar("\xC3\xA9 ")}), "3"},
        {Number<tolva_int32>(SE_FN_DIFFERENCE, SQL_INTEGER, {Nar("Robert"), Wid("Rupert")}), "4"},
        {Number<tolva_int32>(SE_FN_DIFFERENCE, SQL_INTEGER, {Nar("Rubin"), Nar("Robert")}), "2"},
        {Number<tolva_int32>(SE_FN_DIFFERENCE, SQL_INTEGER, {Nar(""), Nar("")}), "0"},
        {Text(SE_FN_LEFT, SQL_VARCHAR, {Nar("abc"), I32(5)}), "abc"},
        {Text(SE_FN_LEFT, SQL_VARCHAR, {Nar("abc"), I32(-2)}), ""},
        {Text(SE_FN_LEFT, SQL_VARCHAR, {NullOf(SQL_VARCHAR), I32(0)}), "<NULL>"},
        {Text(SE_FN_RIGHT, SQL_WVARCHAR, {Wid("abc"), I32(2)}), "bc"},
        {Text(SE_FN_SUBSTRING2, SQL_VARCHAR, {Nar("abcdef"), I32(3)}), "cdef"},
        {Text(SE_FN_SUBSTRING2, SQL_VARCHAR, {Nar("abcdef"), I32(-5)}), "abcdef"},
        {Text(SE_FN_SUBSTRING2, SQL_VARCHAR, {Nar("abc"), I32(9)}), ""},
        {Text(SE_FN_SUBSTRING3, SQL_VARCHAR, {Nar("abcdef"), I32(2), I32(3)}), "bcd"},
        {Text(SE_FN_SUBSTRING3, SQL_VARCHAR, {Nar("abcdef"), I32(0), I32(2)}), "ab"},
        {Text(SE_FN_SUBSTRING3, SQL_WVARCHAR, {Wid("abcdef"), I32(5), I32(10)}), "ef"},
        {Text(SE_FN_SUBSTRING3, SQL_VARCHAR, {Nar("abc"), I32(2), I32(-1)}), ""},
        {Number<tolva_int32>(SE_FN_LOCATE2, SQL_INTEGER, {Nar("b"), Nar("abcb")}), "2"},
        {Number<tolva_int32>(SE_FN_LOCATE2, SQL_INTEGER, {Nar("x"), Nar("abc")}), "0"},
        {Number<tolva_int32>(SE_FN_LOCATE2, SQL_INTEGER, {Nar(""), Nar("abc")}), "1"},
        {Number<tolva_int32>(SE_FN_LOCATE2, SQL_INTEGER, {Wid(""), Wid("abc")}), "0"},
        {Number<tolva_int32>(SE_FN_LOCATE2, SQL_INTEGER, {Nar(""), Nar("")}), "0"},
        {Number<tolva_int32>(SE_FN_LOCATE2, SQL_INTEGER, {Nar("b"), Nar("\xC3\xA9" "b")}), "3"},
        {Number<tolva_int32>(SE_FN_LOCATE2, SQL_INTEGER, {Wid("b"), Wid("\xC3\xA9" "b")}), "2"},
        {Number<tolva_int32>(SE_FN_LOCATE3, SQL_INTEGER, {Nar("b"), Nar("abcb"), I32(3)}), "4"},
        {Number<tolva_int32>(SE_FN_LOCATE3, SQL_INTEGER, {Nar("b"), Nar("abcb"), I32(0)}), "2"},
        {Number<tolva_int32>(SE_FN_LOCATE3, SQL_INTEGER, {Wid("b"), Wid("abcb"), I32(9)}), "0"},
        {Number<tolva_int32>(SE_FN_LOCATE3, SQL_INTEGER, {Nar(""), Nar("abc"), I32(2)}), "2"},
        {Number<tolva_int32>(SE_FN_LOCATE3, SQL_INTEGER, {Nar(""), Nar("abc"), I32(4)}), "0"},
        {Text(SE_FN_INSERT, SQL_VARCHAR, {Nar("abcdef"), I32(3), I32(2), Nar("XY")}), "abXYef"},
        {Text(SE_FN_INSERT, SQL_VARCHAR, {Nar("abc"), I32(0), I32(1), Nar("X")}), "Xbc"},
        {Text(SE_FN_INSERT, SQL_WVARCHAR, {Wid("abc"), I32(10), I32(1), Wid("X")}), "abcX"},
        {Text(SE_FN_INSERT, SQL_VARCHAR, {Nar("abc"), I32(2), I32(-1), Nar("X")}), "aXbc"},
        {Text(SE_FN_INSERT, SQL_VARCHAR, {Nar("abc"), I32(2), I32(100), Nar("")}), "a"},
        {Text(SE_FN_INSERT, SQL_VARCHAR, {Nar("abc"), I32(1), I32(0), NullOf(SQL_VARCHAR)}), "<NULL>"},
        {Text(SE_FN_REPLACE, SQL_VARCHAR, {Nar("aaaa"), Nar("aa"), Nar("b")}), "bb"},
        {Text(SE_FN_REPLACE, SQL_VARCHAR, {Nar("abc"), Nar(""), Nar("x")}), "abc"},
        {Text(SE_FN_REPLACE, SQL_WVARCHAR, {Wid("aba"), Wid("a"), Wid("aa")}), "aabaa"},
        {Text(SE_FN_LTRIM, SQL_VARCHAR, {Nar(" \t\nabc ")}), "abc "},
        {Text(SE_FN_LTRIM, SQL_WVARCHAR, {Wid(" \t\nabc ")}), "\nabc "},
        {Text(SE_FN_RTRIM, SQL_VARCHAR, {Nar("abc \r\n")}), "abc"},
        {Text(SE_FN_RTRIM, SQL_WVARCHAR, {Wid("abc \r\n")}), "abc \r\n"},
        {Text(SE_FN_RTRIM, SQL_VARCHAR, {Nar("   ")}), ""},
        {Text(SE_FN_CONCAT, SQL_VARCHAR, {Nar("ab"), Nar("cd")}), "abcd"},
        {Text(SE_FN_CONCAT, SQL_VARCHAR, {Nar(""), Nar("")}), ""},
        {Text(SE_FN_CONCAT, SQL_VARCHAR, {Nar("ab"), NullOf(SQL_VARCHAR)}), "<NULL>"},
        {Text(SE_FN_CONCAT, SQL_WVARCHAR, {Wid("\xC3\xA9"), Wid("b")}), "\xC3\xA9" "b"},
        {Text(SE_FN_REPEAT, SQL_VARCHAR, {Nar("ab"), I32(3)}), "ababab"},
        {Text(SE_FN_REPEAT, SQL_VARCHAR, {Nar("ab"), I32(0)}), ""},
        {Text(SE_FN_REPEAT, SQL_VARCHAR, {Nar(""), I32(5)}), ""},
        {Text(SE_FN_REPEAT, SQL_VARCHAR, {Nar("ab"), I32(-1)}), "<NULL>"},
        {Text(SE_FN_SPACE, SQL_VARCHAR, {I32(3)}), "   "},
        {Text(SE_FN_SPACE, SQL_VARCHAR, {I32(-4)}), ""},
        {Text(SE_FN_SPACE, SQL_VARCHAR, {I32(300)}), std::string(255, ' ')},
        {Text(SE_FN_SPACE, SQL_WVARCHAR, {I32(2)}), "  "},
        {Text(SE_FN_SOUNDEX, SQL_CHAR, {Nar("Robert")}), "R163"},
        {Text(SE_FN_SOUNDEX, SQL_CHAR, {Nar("Rupert")}), "R163"},
        {Text(SE_FN_SOUNDEX, SQL_CHAR, {Nar("Rubin")}), "R150"},
        {Text(SE_FN_SOUNDEX, SQL_CHAR, {Wid("Ashcraft")}), "A261"},
        {Text(SE_FN_SOUNDEX, SQL_CHAR, {Nar("Tymczak")}), "T522"},
        {Text(SE_FN_SOUNDEX, SQL_CHAR, {Nar("Pfister")}), "P236"},
        {Text(SE_FN_SOUNDEX, SQL_CHAR, {Nar("Honeyman")}), "H555"},
        {Text(SE_FN_SOUNDEX, SQL_CHAR, {Nar("lee")}), "L000"},
        {Text(SE_FN_SOUNDEX, SQL_CHAR, {Nar("1abc")}), "1120"},
        {Text(SE_FN_SOUNDEX, SQL_CHAR, {Nar("-")}), "-000"},
        {Text(SE_FN_SOUNDEX, SQL_CHAR, {Nar("Lloyd")}), "L300"},
        {Text(SE_FN_SOUNDEX, SQL_CHAR, {Nar("Jackson")}), "J250"},
        {Text(SE_FN_SOUNDEX, SQL_CHAR, {Nar("B-B")}), "B100"},
        {Text(SE_FN_SOUNDEX, SQL_CHAR, {Nar("")}), ""},
    };
    for (size_t i = 0; i < sizeof(cases) / sizeof(cases[0]); ++i)
    {
        EXPECT_EQ(cases[i].m_expected, cases[i].m_actual) << "case " << i;
    }
    // Checks the raw size, which the converted text above cannot show: two wide spaces take four
    // bytes, two for each code unit.
    EXPECT_EQ(4u, Bytes(SE_FN_SPACE, TypeOf(SQL_WVARCHAR), {I32(2)}).size());
    // SOUNDEX keeps the first character and codes the rest, dropping neighbours of equal code, so
    // Lloyd gives L300. The h in Ashcraft does not part s from c, hence A261, but the hyphen in
    // B-B does part its letters, hence B100. DIFFERENCE counts the positions where two codes
    // agree: R150 and R163 share the first two, which gives 2. Letters outside ASCII are refused
    // in both kinds.
    CheckErrors({
        {"SOUNDEX of a narrow non-ASCII byte", [&] { Text(SE_FN_SOUNDEX, SQL_CHAR, {Nar("M\xC3\xBCller")}); },
         "InvalidArgForSoundExFn", nullptr},
        {"SOUNDEX of a wide non-ASCII character", [&] { Text(SE_FN_SOUNDEX, SQL_CHAR, {Wid("M\xC3\xBCller")}); },
         "InvalidArgForSoundExFn", nullptr},
        // 2^31 - 1 copies of three bytes leave what a value's 32-bit length
        // can say; refused before anything is allocated.
        {"REPEAT past 4 GiB", [&] { Text(SE_FN_REPEAT, SQL_VARCHAR, {Nar("abc"), I32(2147483647)}); },
         "RightDataTruncation", nullptr},
    });
}

// A long value is read in several calls with a limited buffer. These cases check where the cuts
// fall as well as the text, since a function that composes its result must carry its position from
// one piece to the next.
TEST_F(ETScalarFnTest, LongStringResultsArriveInPieces)
{
    struct Case
    {
        SEScalarFnID m_id;
        std::vector<Arg> m_args;
        // The most bytes that one read may return.
        tolva_signed_native m_piece;
        // The size that each read must return, in order. Their sum is the length of m_whole.
        std::vector<size_t> m_pieces;
        std::string m_whole;
    };
    // Several cuts fall inside a part on purpose. CONCAT of "ab" and "cd" in pieces of 3 must fill
    // the first with "abc" across the join, and REPEAT of "abc" in pieces of 4 must give "abca"
    // and then "bc". IFNULL appears twice, so that both the replacement and the value itself are
    // read in pieces.
    const Case cases[] = {
        {SE_FN_CONCAT, {Nar("ab"), Nar("cd")}, 3, {3, 1}, "abcd"},
        {SE_FN_REPEAT, {Nar("ab"), I32(3)}, 2, {2, 2, 2}, "ababab"},
        {SE_FN_REPEAT, {Nar("abc"), I32(2)}, 4, {4, 2}, "abcabc"},
        {SE_FN_UCASE, {Nar("abcde")}, 2, {2, 2, 1}, "ABCDE"},
        {SE_FN_IFNULL, {NullOf(SQL_VARCHAR), Nar("xyz")}, 2, {2, 1}, "xyz"},
        {SE_FN_IFNULL, {Nar("abc"), Nar("x")}, 2, {2, 1}, "abc"},
    };
    for (const Case& c : cases)
    {
        // Used for the reading only. Make takes over the other type object, so the two must not be
        // the same pointer.
        AutoPtr<SqlTypeMetadata> type(TypeOf(SQL_VARCHAR));
        SharedPtr<ETScalarFn> fn = Make(c.m_id, TypeOf(SQL_VARCHAR), c.m_args);
        fn->Open();
        std::vector<size_t> pieces;
        // The joined text could be right while the cuts are wrong, so the sizes are collected and
        // compared on their own.
        EXPECT_EQ(c.m_whole, ReadValueInPieces(*fn, *type, c.m_piece, &pieces));
        EXPECT_EQ(c.m_pieces, pieces);
        fn->Close();
    }
}

TEST_F(ETScalarFnTest, LengthMeasuresItsArgumentInItsOwnType)
{
    // A parameter whose own type is wide, longer than the VARCHAR(255) that
    // LENGTH otherwise expects, with characters of several UTF-8 bytes.
    std::string text;
    // Gives 300 code units, or 600 bytes in UTF-8. Both are above 255, so measuring the argument
    // as the expected VARCHAR(255) could not give the right answer.
    for (int i = 0; i < 300; ++i)
    {
        text += "\xC3\xA9";
    }
    // What the argument really is. It differs from the type expected for the parameter both in
    // kind and in length, so a result of 300 shows which of the two was used.
    AutoPtr<SqlTypeMetadata> own(TypeOf(SQL_WVARCHAR));
    AutoPtr<SqlTypeMetadata> expected(TypeOf(SQL_VARCHAR));
    expected->SetLengthOrIntervalPrecision(255);
    AutoPtr<SqlTypeMetadata> result(TypeOf(SQL_INTEGER));
    // The call is filled in by hand because Make does not set m_ownArgMetadata. The types are
    // declared before the node and are therefore destroyed after it, as its plain pointers need.
    ETScalarFnCall call;
    call.m_id = SE_FN_LENGTH;
    call.m_resultMetadata = result.Get();
    call.m_argMetadata = {expected.Get()};
    // The type that the argument has by itself, next to the one the function expects. LENGTH must
    // measure by this one.
    call.m_ownArgMetadata = own.Get();
    AutoPtr<ETValueList> arguments(new ETValueList());
    // The two trailing blanks make 302 code units, and LENGTH is expected to leave them out and
    // return 300.
    arguments->AddNode(Value(TestCell::Wide(text + "  ")));
    SharedPtr<ETScalarFn> length(ETScalarFnFactory::MakeNewScalarFn(call, &m_context, arguments));
    length->Open();
    EXPECT_EQ(300, ValueOf<tolva_int32>(ReadValue(*length, *result)));
    EXPECT_EQ("ETLengthFn", length->GetLogString().GetAsUTF8());
}

// IFNULL is tried with the value NULL, with the value present and with both NULL. NULL as a
// function takes no arguments and is read like any other node.
TEST_F(ETScalarFnTest, SystemFunctionsChooseAndReadTheConnection)
{
    EXPECT_EQ("x", Text(SE_FN_IFNULL, SQL_VARCHAR, {NullOf(SQL_VARCHAR), Nar("x")}));
    EXPECT_EQ("a", Text(SE_FN_IFNULL, SQL_VARCHAR, {Nar("a"), Nar("x")}));
    EXPECT_EQ("<NULL>", Text(SE_FN_IFNULL, SQL_VARCHAR, {NullOf(SQL_VARCHAR), NullOf(SQL_VARCHAR)}));
    EXPECT_EQ("<NULL>", Text(SE_FN_NULL, SQL_VARCHAR, {}));

    // IFNULL does not read the replacement of a value that is not NULL.
    ETTestValueExpr* replacement = new ETTestValueExpr(TestCell::Narrow("x"));
    AutoPtr<SqlTypeMetadata> type(TypeOf(SQL_VARCHAR));
    ETScalarFnCall call;
    call.m_id = SE_FN_IFNULL;
    call.m_resultMetadata = type.Get();
    // One type object serves the result and both arguments. It is declared before the node, so it
    // outlives it.
    call.m_argMetadata = {type.Get(), type.Get()};
    AutoPtr<ETValueList> arguments(new ETValueList());
    arguments->AddNode(Value(TestCell::Narrow("a")));
    // The list takes ownership through the SharedPtr, while the plain pointer stays behind to look
    // at the count of reads. It may be used as long as ifNull keeps its arguments alive.
    arguments->AddNode(SharedPtr<ETValueExpr>(replacement));
    SharedPtr<ETScalarFn> ifNull(ETScalarFnFactory::MakeNewScalarFn(call, &m_context, arguments));
    ifNull->Open();
    EXPECT_EQ("a", ReadValue(*ifNull, *type));
    // A count of zero shows that the second argument was skipped. Comparing the result alone could
    // not show this, because a replacement that was read and thrown away would give the same "a".
    EXPECT_EQ(0, replacement->m_reads);

    // DATABASE must report the current catalog and USER the user name. The expected text is taken
    // from the connection itself, so the test does not depend on how the support code sets these
    // properties.
    for (const auto& [id, key] : {std::make_pair(SE_FN_DATABASE, DSI_CONN_CURRENT_CATALOG),
                                  std::make_pair(SE_FN_USER, DSI_CONN_USER_NAME)})
    {
        const AttributeData* property = m_engine.GetContext()->GetProperty(key);
        // The property may be absent, or may hold no wide string. Both cases leave this pointer
        // null, and the function is then expected to return NULL.
        const tolva_wstring* text = (nullptr == property) ? nullptr : property->GetWStringValue();
        EXPECT_EQ((nullptr == text) ? std::string("<NULL>") : text->GetAsUTF8(), Text(id, SQL_WVARCHAR, {}));
    }
}

// DAYOFWEEK runs from 1 for Sunday, so Monday 1 January 2024 is 2. WEEK starts anew on each Sunday
// and counts the days before the first one as week 1: 2000 began on a Saturday, so its last day, a
// Sunday, opens week 54. WEEK_ISO starts on Monday and can belong to a neighbouring year: 1
// January 2021 is in week 53, and 30 December 2024 in week 1.
TEST_F(ETScalarFnTest, DateFunctionsReadTheCalendar)
{
    struct Case
    {
        std::string m_actual;
        std::string m_expected;
    };
    // The functions that return one number share this form: a single timestamp in, an INTEGER out.
    auto field = [&](SEScalarFnID in_id, const Arg& in_stamp) {
        return Number<tolva_int32>(in_id, SQL_INTEGER, {in_stamp});
    };
    // Leap years follow the Gregorian rule, so 1 March is day 61 in 2000 but day 60 in 1900. With
    // no year 0, year -1 takes its place in the cycle and has 366 days, while year -2 has 365.
    const Case cases[] = {
        {field(SE_FN_DAYOFWEEK, Stamp(2024, 1, 1)), "2"},
        {field(SE_FN_DAYOFWEEK, Stamp(2024, 1, 7)), "1"},
        {field(SE_FN_DAYOFWEEK, Stamp(1, 1, 1)), "2"},
        // Before year 1: 31 December of year -1 is the day before 1 January of year 1.
        {field(SE_FN_DAYOFWEEK, Stamp(-1, 12, 31)), "1"},
        {field(SE_FN_DAYOFYEAR, Stamp(-1, 12, 31)), "366"},
        {field(SE_FN_DAYOFYEAR, Stamp(-2, 12, 31)), "365"},
        {field(SE_FN_DAYOFYEAR, Stamp(2024, 12, 31)), "366"},
        {field(SE_FN_DAYOFYEAR, Stamp(2023, 12, 31)), "365"},
        {field(SE_FN_DAYOFYEAR, Stamp(2000, 3, 1)), "61"},
        {field(SE_FN_DAYOFYEAR, Stamp(1900, 3, 1)), "60"},
        {field(SE_FN_WEEK, Stamp(2023, 1, 1)), "1"},
        {field(SE_FN_WEEK, Stamp(2023, 1, 8)), "2"},
        {field(SE_FN_WEEK, Stamp(2024, 1, 6)), "1"},
        {field(SE_FN_WEEK, Stamp(2024, 1, 7)), "2"},
        {field(SE_FN_WEEK, Stamp(2000, 12, 31)), "54"},
        {field(SE_FN_WEEK_ISO, Stamp(2021, 1, 1)), "53"},
        {field(SE_FN_WEEK_ISO, Stamp(2023, 1, 1)), "52"},
        {field(SE_FN_WEEK_ISO, Stamp(2024, 1, 1)), "1"},
        {field(SE_FN_WEEK_ISO, Stamp(2024, 12, 30)), "1"},
        {field(SE_FN_WEEK_ISO, Stamp(2020, 12, 31)), "53"},
        {field(SE_FN_QUARTER, Stamp(2024, 3, 31)), "1"},
        {field(SE_FN_QUARTER, Stamp(2024, 10, 1)), "4"},
        {field(SE_FN_SECOND, Stamp(2024, 1, 1, 10, 15, 59, 999000000)), "59"},
        {field(SE_FN_YEAR, Stamp(-44, 3, 15)), "-44"},
        {field(SE_FN_MONTH, Stamp(2024, 5, 6)), "5"},
        {field(SE_FN_DAYOFMONTH, Stamp(2024, 5, 6)), "6"},
        {field(SE_FN_HOUR, Stamp(2024, 5, 6, 7)), "7"},
        {field(SE_FN_MINUTE, Stamp(2024, 5, 6, 7, 8)), "8"},
        {field(SE_FN_YEAR, NullOf(SQL_TYPE_TIMESTAMP)), "<NULL>"},
        {Text(SE_FN_DAYNAME, SQL_VARCHAR, {Stamp(2024, 1, 1)}), "Monday"},
        {Text(SE_FN_MONTHNAME, SQL_WVARCHAR, {Stamp(2024, 2, 10)}), "February"},
    };
    for (size_t i = 0; i < sizeof(cases) / sizeof(cases[0]); ++i)
    {
        EXPECT_EQ(cases[i].m_expected, cases[i].m_actual) << "case " << i;
    }
    // Every day of a long span: the day numbers walk on by one, the weekday with them.
    for (tolva_int64 day = ETScalarUtils::DayNumber(-400, 1, 1); day < ETScalarUtils::DayNumber(401, 1, 1); ++day)
    {
        // The span covers 400 years on each side of the change from year -1 to year 1, two full
        // Gregorian cycles of 146097 days. The checks are assertions, so the first wrong day ends
        // the test instead of filling the log with all that follow.
        tolva_int64 year = 0;
        tolva_uint16 month = 0;
        tolva_uint16 dayOfMonth = 0;
        ETScalarUtils::CivilFromDayNumber(day, year, month, dayOfMonth);
        // Year 0 does not exist here: the day after 31 December of year -1 is in year 1.
        ASSERT_NE(0, year);
        // The conversion must be its own inverse: the date made from a day number has to give the
        // same number back.
        ASSERT_EQ(day, ETScalarUtils::DayNumber(year, month, dayOfMonth));
        // In C++ the remainder of a negative number is negative, so 7 is added before the second
        // remainder: for day -5, (-1 + 7) % 7 gives 6. The helper's weekday runs from 0 to 6, one
        // less than what DAYOFWEEK returns.
        ASSERT_EQ(((day + 4) % 7 + 7) % 7, ETScalarUtils::CalculateDayOfWeek(year, month, dayOfMonth));
    }
}

TEST_F(ETScalarFnTest, TimestampArithmeticMovesAndCountsWholeUnits)
{
    // The count goes in as a BIGINT, so that counts at the ends of the 64-bit range can be tried.
    auto add = [&](const char* in_unit, tolva_int64 in_count, const Arg& in_stamp) {
        return Stamped(SE_FN_TIMESTAMPADD, {Nar(in_unit), {SQL_BIGINT, TestCell::Of(in_count)}, in_stamp});
    };
    // Counts from the first timestamp to the second, so the result is negative when the second is
    // the earlier.
    auto diff = [&](const char* in_unit, const Arg& in_first, const Arg& in_second) {
        return Number<tolva_int64>(SE_FN_TIMESTAMPDIFF, SQL_BIGINT, {Nar(in_unit), in_first, in_second});
    };
    struct Case
    {
        std::string m_actual;
        std::string m_expected;
    };
    // Adding months, quarters or years keeps the day of the month and cuts it to the last one
    // there is: 31 January 2024 plus 13 months is 28 February 2025. Differences count completed
    // units, so 31 January to 29 February is 0 months, and to 31 March it is 2. Seconds leave the
    // fraction out: from 0.9 to 1.1 seconds counts as 1, though just 200000000 nanoseconds have
    // passed.
    const Case cases[] = {
        {add("SQL_TSI_MONTH", 1, Stamp(2024, 1, 31, 10)), "2024-02-29 10:00:00.000000000"},
        {add("SQL_TSI_MONTH", 13, Stamp(2024, 1, 31, 10)), "2025-02-28 10:00:00.000000000"},
        {add("SQL_TSI_MONTH", 12, Stamp(2024, 12, 15)), "2025-12-15 00:00:00.000000000"},
        {add("SQL_TSI_QUARTER", 1, Stamp(2024, 11, 30)), "2025-02-28 00:00:00.000000000"},
        {add("SQL_TSI_YEAR", 1, Stamp(2024, 2, 29)), "2025-02-28 00:00:00.000000000"},
        {add("SQL_TSI_DAY", -1, Stamp(2024, 1, 1, 8)), "2023-12-31 08:00:00.000000000"},
        {add("SQL_TSI_HOUR", -25, Stamp(2024, 3, 1, 0, 30)), "2024-02-28 23:30:00.000000000"},
        {add("SQL_TSI_FRAC_SECOND", -1, Stamp(2024, 1, 1)), "2023-12-31 23:59:59.999999999"},
        {add("SQL_TSI_WEEK", 2, Stamp(2024, 2, 20)), "2024-03-05 00:00:00.000000000"},
        {add("SQL_TSI_YEAR", -1, Stamp(1, 6, 1)), "-1-06-01 00:00:00.000000000"},
        {add("SQL_TSI_DAY", 1, Stamp(-1, 12, 31)), "1-01-01 00:00:00.000000000"},
        {add("SQL_TSI_DAY", -1, Stamp(-9000, 1, 1)), "-9001-12-31 00:00:00.000000000"},
        {add("SQL_TSI_HOUR", 1, Stamp(9999, 12, 31, 22)), "9999-12-31 23:00:00.000000000"},
        {add("sql_tsi_day", 1, Stamp(2024, 2, 28)), "2024-02-29 00:00:00.000000000"},
        {add("SQL_TSI_DAY", 1, NullOf(SQL_TYPE_TIMESTAMP)), "<NULL>"},
        {diff("SQL_TSI_MONTH", Stamp(2024, 1, 31), Stamp(2024, 2, 29)), "0"},
        {diff("SQL_TSI_MONTH", Stamp(2024, 1, 31), Stamp(2024, 3, 31)), "2"},
        {diff("SQL_TSI_MONTH", Stamp(2024, 1, 31), Stamp(2024, 3, 30, 23, 59, 59)), "1"},
        {diff("SQL_TSI_DAY", Stamp(2024, 1, 1, 12), Stamp(2024, 1, 2, 11, 59, 59)), "0"},
        {diff("SQL_TSI_DAY", Stamp(2024, 1, 1, 12), Stamp(2024, 1, 2, 12)), "1"},
        {diff("SQL_TSI_DAY", Stamp(2024, 1, 2, 11, 59, 59), Stamp(2024, 1, 1, 12)), "0"},
        {diff("SQL_TSI_DAY", Stamp(2024, 1, 2, 12), Stamp(2024, 1, 1, 12)), "-1"},
        {diff("SQL_TSI_HOUR", Stamp(2024, 1, 1, 10, 59, 59), Stamp(2024, 1, 1, 11)), "0"},
        {diff("SQL_TSI_SECOND", Stamp(2024, 1, 1, 10, 0, 0, 900000000), Stamp(2024, 1, 1, 10, 0, 1, 100000000)), "1"},
        {diff("SQL_TSI_FRAC_SECOND", Stamp(2024, 1, 1, 10, 0, 0, 900000000), Stamp(2024, 1, 1, 10, 0, 1, 100000000)),
         "200000000"},
        {diff("SQL_TSI_YEAR", Stamp(2020, 2, 29), Stamp(2024, 2, 28)), "3"},
        {diff("SQL_TSI_YEAR", Stamp(2020, 2, 29), Stamp(2024, 2, 29)), "4"},
        {diff("SQL_TSI_YEAR", Stamp(-1, 7, 1), Stamp(1, 7, 1)), "1"},
        {diff("SQL_TSI_WEEK", Stamp(2024, 1, 1), Stamp(2024, 1, 15)), "2"},
        {diff("SQL_TSI_QUARTER", Stamp(2024, 1, 1), Stamp(2024, 12, 31)), "3"},
    };
    for (size_t i = 0; i < sizeof(cases) / sizeof(cases[0]); ++i)
    {
        EXPECT_EQ(cases[i].m_expected, cases[i].m_actual) << "case " << i;
    }
    // Counts at the ends of the range must be refused, not wrapped: the least BIGINT as weeks,
    // times 7, no longer fits 64 bits. The same limit holds for results, since 64 bits carry about
    // 292 years of nanoseconds and the last case spans nearly 20000. Units need their full
    // SQL_TSI_ name, though its case does not matter, as a row above shows with "sql_tsi_day".
    CheckErrors({
        {"past year 9999", [&] { add("SQL_TSI_YEAR", 1, Stamp(9999, 1, 1)); }, "ScalarFnYearRangeError", "10000"},
        {"a count beyond every year", [&] { add("SQL_TSI_DAY", std::numeric_limits<tolva_int64>::max(),
                                                Stamp(2024, 1, 1)); },
         "ScalarFnYearRangeError", nullptr},
        {"the largest count of weeks",
         [&] { add("SQL_TSI_WEEK", std::numeric_limits<tolva_int64>::min(), Stamp(2024, 1, 1)); },
         "ScalarFnYearRangeError", nullptr},
        {"no such unit for TIMESTAMPADD", [&] { add("DAY", 1, Stamp(2024, 1, 1)); }, "InvalidFirstArgForTSAddFn",
         nullptr},
        {"no such unit for TIMESTAMPDIFF", [&] { diff("SQL_TSI_DECADE", Stamp(2024, 1, 1), Stamp(2024, 1, 1)); },
         "InvalidFirstArgForTSDiffFn", nullptr},
        {"nanoseconds beyond BIGINT", [&] { diff("SQL_TSI_FRAC_SECOND", Stamp(-9999, 1, 1), Stamp(9999, 1, 1)); },
         "ArithmeticOverflowError", nullptr},
    });
}

TEST_F(ETScalarFnTest, ExtractTakesTheFieldsItsValueCarries)
{
    TDWYearMonthInterval yearMonth;
    yearMonth.Year = 2;
    yearMonth.Month = 3;
    // One sign covers the whole interval, while its fields stay positive. EXTRACT applies it to
    // whichever field it takes, so this value gives -2 for YEAR and -3 for MONTH.
    yearMonth.IsNegative = true;
    TDWHourSecondInterval hourSecond;
    hourSecond.Hour = 1;
    hourSecond.Minute = 2;
    hourSecond.Second = 3;
    // An interval's fraction counts units of its declared precision, unlike the nanoseconds of a
    // timestamp. With precision 2, 50 means 0.50, and the expected result is -3.50.
    hourSecond.Fraction = 50;
    hourSecond.IsNegative = true;
    TDWSecondInterval seconds;
    // More than 59 is allowed because seconds are the only field of this interval. EXTRACT returns
    // 125.5 in full and does not split off minutes.
    seconds.Second = 125;
    seconds.Fraction = 5;
    TDWDayMinuteInterval dayMinute;
    dayMinute.Day = 4;
    dayMinute.Hour = 5;
    dayMinute.Minute = 6;
    // The type has precision 3 while the value carries nine fractional digits, so SECOND is
    // expected as 9.123.
    const Arg stamp = Stamp(2024, 5, 6, 7, 8, 9, 123456789, 3);
    auto extract = [&](const char* in_field, const Arg& in_value) {
        return Number<tolva_int32>(SE_FN_EXTRACT, SQL_INTEGER, {Nar(in_field), in_value});
    };
    // SECOND is the field that has a fraction, so its result is an exact number whose scale
    // matches the precision of the value: 3 for the timestamp above, 2 and 1 for the intervals.
    auto exactSecond = [&](const Arg& in_value, tolva_int16 in_precision, tolva_int16 in_scale) {
        return ExactOf(SE_FN_EXTRACT, SQL_DECIMAL, in_precision, in_scale, {Nar("SECOND"), in_value}, "SECOND");
    };
    // The field comes from the call's text, not from the argument.
    auto field = [&](const char* in_field, const Arg& in_value) {
        // The name is passed twice, as the first argument and as the call's own field text. The
        // second is the one that selects the field, and it is accepted in any case, as "month" and
        // "Day" show.
        const std::string bytes = Bytes(SE_FN_EXTRACT, TypeOf(SQL_INTEGER), {Nar(in_field), in_value}, in_field);
        return ("<NULL>" == bytes) ? bytes : std::to_string(ValueOf<tolva_int32>(bytes));
    };
    (void)extract;
    struct Case
    {
        std::string m_actual;
        std::string m_expected;
    };
    const Case cases[] = {
        {field("YEAR", stamp), "2024"},
        {field("month", stamp), "5"},
        {field("Day", stamp), "6"},
        {field("HOUR", stamp), "7"},
        {field("MINUTE", stamp), "8"},
        {exactSecond(stamp, 5, 3), "9.123"},
        {exactSecond(Stamp(2024, 5, 6, 7, 8, 9, 123456789, 0), 2, 0), "9"},
        {field("MONTH", {SQL_INTERVAL_YEAR_TO_MONTH, TestCell::Of(yearMonth)}), "-3"},
        {field("YEAR", {SQL_INTERVAL_YEAR_TO_MONTH, TestCell::Of(yearMonth)}), "-2"},
        {field("hour", {SQL_INTERVAL_DAY_TO_MINUTE, TestCell::Of(dayMinute)}), "5"},
        {exactSecond({SQL_INTERVAL_HOUR_TO_SECOND, TestCell::Of(hourSecond), false, 2}, 4, 2), "-3.50"},
        {exactSecond({SQL_INTERVAL_SECOND, TestCell::Of(seconds), false, 1}, 4, 1), "125.5"},
        {field("YEAR", NullOf(SQL_TYPE_TIMESTAMP)), "<NULL>"},
    };
    for (size_t i = 0; i < sizeof(cases) / sizeof(cases[0]); ++i)
    {
        EXPECT_EQ(cases[i].m_expected, cases[i].m_actual) << "case " << i;
    }
    // A field that the type does not carry is refused with the name of the type as the first
    // parameter. These calls build the node and read it in one step, so either of the two may
    // raise the error.
    CheckErrors({
        {"WEEK of a timestamp", [&] { field("WEEK", stamp); }, "InvalidExtractType", "SQL_TIMESTAMP"},
        {"SECOND of a year-month interval",
         [&] { field("SECOND", {SQL_INTERVAL_YEAR_TO_MONTH, TestCell::Of(yearMonth)}); }, "InvalidExtractType",
         "SQL_INTERVAL_YEAR_TO_MONTH"},
        {"DAY of an hour interval", [&] { field("DAY", {SQL_INTERVAL_HOUR, TestCell::Of(TDWSingleFieldInterval())}); },
         "InvalidExtractType", "SQL_INTERVAL_HOUR"},
        {"no field name, when a row is read", [&] { field("EPOCH", stamp); }, "InvalidExtractType", "SQL_TIMESTAMP"},
    });
}

TEST_F(ETScalarFnTest, TheFactoryPicksByIdAndTypeAndRefusesTheRest)
{
    struct Case
    {
        SEScalarFnID m_id;
        // Make takes over this pointer when its row is reached, so each row needs a type of its
        // own. Sharing one between two rows would release it twice.
        SqlTypeMetadata* m_result;
        std::vector<Arg> m_args;
        // The name that the built node reports, which shows the class that the factory picked.
        const char* m_logString;
    };
    // Synonyms must lead to the same class, as LOWER and LCASE do, and a class must serve narrow
    // and wide results alike. The three ways to ask for the current date or time without a
    // precision take no arguments, while CURRENT_TIME1 takes one.
    const Case cases[] = {
        {SE_FN_LOWER, TypeOf(SQL_VARCHAR), {Nar("a")}, "ETLCaseFn"},
        {SE_FN_LCASE, TypeOf(SQL_WVARCHAR), {Wid("a")}, "ETLCaseFn"},
        {SE_FN_UPPER, TypeOf(SQL_VARCHAR), {Nar("a")}, "ETUCaseFn"},
        {SE_FN_CURRENT_DATE, TypeOf(SQL_TYPE_DATE), {}, "ETCurDateFn"},
        {SE_FN_CURDATE, TypeOf(SQL_TYPE_DATE), {}, "ETCurDateFn"},
        {SE_FN_CURRENT_TIME, TypeOf(SQL_TYPE_TIME), {}, "ETCurTimeFn"},
        {SE_FN_CURRENT_TIME1, TypeOf(SQL_TYPE_TIME), {I32(3)}, "ETCurrentTime1Fn"},
        {SE_FN_NOW, TypeOf(SQL_TYPE_TIMESTAMP), {}, "ETNowFn"},
        {SE_FN_ABS, TypeOf(SQL_REAL), {{SQL_REAL, TestCell::Of(1.0f)}}, "ETAbsFn"},
        {SE_FN_TRUNCATE, TypeOf(SQL_INTEGER), {I32(1), I32(1)}, "ETTruncateFn"},
        {SE_FN_SPACE, TypeOf(SQL_WVARCHAR), {I32(1)}, "ETSpaceFn"},
    };
    for (const Case& c : cases)
    {
        SharedPtr<ETScalarFn> fn = Make(c.m_id, c.m_result, c.m_args);
        EXPECT_EQ(c.m_logString, fn->GetLogString().GetAsUTF8());
        EXPECT_EQ(ET_NODE_SCALAR_FN, fn->GetNodeType());
        // Each argument must appear as a child of the node, and nothing else may be added.
        EXPECT_EQ(c.m_args.size(), fn->GetChildCount());
    }
    SharedPtr<ETScalarFn> pi = Make(SE_FN_PI, TypeOf(SQL_DOUBLE), {});
    // PI counts as open without any call to Open. Having no arguments, it must also refuse index 0
    // when asked for a child.
    EXPECT_TRUE(pi->IsOpen());
    EXPECT_EQ("InvalidOperation", KeyOf(ErrorOf([&] { pi->GetChild(0); })));

    // CURRENT_TIMESTAMP(p) cuts the fraction to p digits; the same instant on every row.
    SharedPtr<ETScalarFn> now = Make(SE_FN_CURRENT_TIMESTAMP1, TypeOf(SQL_TYPE_TIMESTAMP), {I32(3)});
    AutoPtr<SqlTypeMetadata> stampType(TypeOf(SQL_TYPE_TIMESTAMP));
    now->Open();
    const TDWTimestamp first = ValueOf<TDWTimestamp>(ReadValue(*now, *stampType));
    // The fraction is in nanoseconds, so keeping three digits leaves a multiple of 1000000:
    // 123456789 would become 123000000.
    EXPECT_EQ(0u, first.Fraction % 1000000);
    // The node is still in the same opening, so the second read must give the same instant,
    // however much time has passed between the two.
    EXPECT_EQ(TextOf(first), TextOf(ValueOf<TDWTimestamp>(ReadValue(*now, *stampType))));
    // Without an argument the fraction is expected to be cut off entirely.
    EXPECT_EQ(0u, ValueOf<TDWTimestamp>(Bytes(SE_FN_CURRENT_TIMESTAMP, TypeOf(SQL_TYPE_TIMESTAMP), {})).Fraction);

    // These calls stop at Make, so the error has to come from the factory and not from opening or
    // reading a node. For POWER the first parameter is the number of the refused SQL type, -5 for
    // BIGINT, where the cases above it that check a parameter expect the type's name.
    CheckErrors({
        {"an id past the last", [&] { Make(static_cast<SEScalarFnID>(SE_FN_NONE), TypeOf(SQL_INTEGER), {}); },
         "InvalidArgument", nullptr},
        {"CAST", [&] { Make(SE_FN_CAST, TypeOf(SQL_INTEGER), {I32(1)}); }, "LogicError", nullptr},
        {"SIGN of BIT", [&] { Make(SE_FN_SIGN, TypeOf(SQL_BIT), {{SQL_BIT, TestCell::Of<tolva_uint8>(1)}}); },
         "InvalidSqlDataType", "SQL_BIT"},
        {"ABS of a date", [&] { Make(SE_FN_ABS, TypeOf(SQL_TYPE_DATE), {Stamp(2024, 1, 1)}); }, "InvalidSqlDataType",
         nullptr},
        {"LEFT with a binary result",
         [&] { Make(SE_FN_LEFT, TypeOf(SQL_BINARY), {{SQL_BINARY, TestCell::Bytes("ab")}, I32(1)}); },
         "InvalidSqlDataType", "SQL_BINARY"},
        {"POWER with a BIGINT exponent",
         [&] { Make(SE_FN_POWER, TypeOf(SQL_DOUBLE), {Dbl(2), {SQL_BIGINT, TestCell::Of<tolva_int64>(2)}}); },
         "IncompatibleArgTypeForScalarFn", "-5"},
    });
}
