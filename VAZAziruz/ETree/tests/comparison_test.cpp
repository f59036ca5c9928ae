// Comparisons of two values in one common type, as the comparison factory
// builds them: every type family, NULLs, the collations, and the refusals.
#include "etree_test_support.h"

#include "DSI/Client/DSIBinaryCollation.h"
#include "DSI/Client/DSIUnicodeCollation.h"
#include "Support/TypedDataWrapper/TDWDate.h"
#include "Support/TypedDataWrapper/TDWDayHourInterval.h"
#include "Support/TypedDataWrapper/TDWDaySecondInterval.h"
#include "Support/TypedDataWrapper/TDWExactNumericType.h"
#include "Support/TypedDataWrapper/TDWGuid.h"
#include "Support/TypedDataWrapper/TDWSingleFieldInterval.h"
#include "Support/TypedDataWrapper/TDWTime.h"
#include "Support/TypedDataWrapper/TDWTimestamp.h"
#include "Support/TypedDataWrapper/TDWYearMonthInterval.h"
#include "VAZAziruz/DSIExt/DSIExtFunctorFactory.h"
#include "VAZAziruz/ETree/Boolean/ETComparison.h"
#include "VAZAziruz/ETree/Boolean/ETComparisonFactory.h"
#include "VAZAziruz/ETree/ETConvertFactory.h"
#include "VAZAziruz/ETree/Value/ETConvert.h"
#include "VAZAziruz/ETree/Value/ETLiteral.h"
#include "VAZAziruz/ETree/Value/ETLiteralFactory.h"
#include "VAZAziruz/ETree/Value/ETParameter.h"

#include <cmath>
#include <limits>

using namespace ETreeTest;

namespace {

// Turns each comparison into a six-letter string, so that a test states the whole truth table of
// one operand pair at once. CompareAll has the factory build one node per operator, then opens,
// evaluates and closes it. The collation columns and the functor factory live in the fixture and
// are shared by its tests; a test that needs a data store's own functor passes another factory to
// MakeNewComparison directly.
class ETComparisonTest : public ::testing::Test
{
protected:
    // The answers of EQ, NE, GT, GE, LT and LE, one letter each (T, F, U).
    std::string CompareAll(tolva_int16 in_sqlType, bool in_isUnsigned, const TestCell& in_left,
                           const TestCell& in_right, const DSIColumnMetadata& in_columnMetadata,
                           bool in_isEmptyStringNull = false)
    {
        // The type is owned here and stays alive until the other overload has destroyed its six
        // nodes, which are given the bare address of it.
        AutoPtr<SqlTypeMetadata> type(NewType(in_sqlType, in_isUnsigned));
        return CompareAll(*type, Value(in_left), Value(in_right), in_columnMetadata, in_isEmptyStringNull);
    }

    // Takes finished operand nodes, for tests that share one type, convert their operands or count
    // reads. All six comparisons use the same two nodes, so a read counter in an operand adds up
    // over the operators.
    std::string CompareAll(SqlTypeMetadata& in_type, SharedPtr<ETValueExpr> in_left, SharedPtr<ETValueExpr> in_right,
                           const DSIColumnMetadata& in_columnMetadata, bool in_isEmptyStringNull = false)
    {
        std::string answers;
        // Relies on the enumerators from EQ to LE being consecutive and in the order EQ, NE, GT,
        // GE, LT, LE. A changed order would shift the letters in every expected string below.
        for (int op = SE_COMP_EQ; op <= SE_COMP_LE; ++op)
        {
            AutoPtr<ETBooleanExpr> comparison(ETComparisonFactory::MakeNewComparison(
                static_cast<SEComparisonType>(op), &in_type, in_columnMetadata, in_left, in_right, &m_functors,
                in_isEmptyStringNull));
            comparison->Open();
            // The result is used as an index into the text, so true must convert to 0, false to 1
            // and unknown to 2.
            answers += "TFU"[comparison->Evaluate()];
            comparison->Close();
        }
        return answers;
    }

    ETreeObjects m_objects;
    // The factory for the ordinary cases. With it varbinary has no comparison, whereas
    // StoreFunctors further down supplies a functor for any type.
    DSIExtFunctorFactory m_functors;
    // Also handed in for numbers, dates and the other types without characters, because the
    // factory's signature asks for a column in each case.
    DSIColumnMetadata m_binaryColumn{SharedPtr<ICollation>(new DSIBinaryCollation())};
    // Used for the wide character cases, where the expected answers treat case and accents as
    // equal.
    DSIColumnMetadata m_unicodeColumn{SharedPtr<ICollation>(new DSIUnicodeCollation(DSICollatingSequence()))};
};

// A comparison case: two values of one type and the six answers.
struct CompareCase
{
    // Printed when a case fails, since the loop reports the same source position for every row.
    const char* m_name;
    tolva_int16 m_sqlType;
    bool m_isUnsigned;
    TestCell m_left;
    TestCell m_right;
    // EQ NE GT GE LT LE
    const char* m_answers;
};

// The cell takes its type, and with it its width, from the template argument. Integer cases name
// it explicitly: a plain -5 would be deduced as int and not give the tolva_int16 that a smallint
// row needs.
template <typename T>
TestCell Cell(const T& in_value)
{
    return TestCell::Of(in_value);
}

// Builds the number from decimal text, so no binary rounding enters and differently written values
// such as 1.0 and 1.00 can be set against each other.
TestCell Exact(const char* in_text)
{
    return TestCell::Of(TDWExactNumericType(in_text, true));
}

TestCell DateOf(tolva_int16 in_year, tolva_uint16 in_month, tolva_uint16 in_day)
{
    TDWDate date;
    date.Year = in_year;
    date.Month = in_month;
    date.Day = in_day;
    return TestCell::Of(date);
}

// Stores the fields just as given, without carrying hours into days. DayHours(0, 24, false)
// therefore stays 0 days and 24 hours, which the equality with 1 day and 0 hours depends on.
TestCell DayHours(tolva_uint32 in_day, tolva_uint32 in_hour, bool in_isNegative)
{
    TDWDayHourInterval interval;
    interval.Day = in_day;
    interval.Hour = in_hour;
    interval.IsNegative = in_isNegative;
    return TestCell::Of(interval);
}

// Magnitude and sign are separate fields, which makes a negative zero possible: Days(0, true) must
// still equal Days(0, false).
TestCell Days(tolva_uint32 in_value, bool in_isNegative)
{
    TDWSingleFieldInterval interval;
    interval.Value = in_value;
    interval.IsNegative = in_isNegative;
    return TestCell::Of(interval);
}

// Two results can differ only in the first field and the last byte; the rest is fixed. That lets a
// case show which of the two decides the order.
TestCell GuidOf(tolva_uint32 in_data1, tolva_byte in_last)
{
    const tolva_byte data4[8] = {0, 1, 2, 3, 4, 5, 6, in_last};
    return TestCell::Of(TDWGuid(in_data1, 2, 3, data4));
}

} // namespace

TEST_F(ETComparisonTest, EveryTypeFamilyComparesByItsOwnOrder)
{
    const float one = 1.0f;
    // The smallest float above 1. A comparison with a tolerance would call the two equal, but the
    // table expects a strict order.
    const float aboveOne = std::nextafter(one, 2.0f);
    // NaN gets special answers in the table: it equals itself, yet GE and LE are false for that
    // same pair. GE is thus not simply GT or EQ for NaN, and each operator needs its own expected
    // letter.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double infinity = std::numeric_limits<double>::infinity();
    // One year and twelve months are the same total held in different fields. Comparing field by
    // field would put 1 year, 0 months above 0 years, 12 months.
    TDWYearMonthInterval year;
    year.Year = 1;
    TDWYearMonthInterval twelveMonths;
    twelveMonths.Month = 12;
    // The two intervals differ only in the fraction, 500 against 501, so a comparison that stopped
    // at whole seconds would call them equal.
    TDWDaySecondInterval shorter(0, 0, 0, 1, 500, false);
    TDWDaySecondInterval longer(0, 0, 0, 1, 501, false);

    // FTTTFF means the left is greater, FTFFTT that it is less and TFFTFT that both are equal. The
    // byte 200 is above 100 as an unsigned tinyint, but read as signed it is -56 and falls below.
    // For negative intervals the sign applies to the total: -24 hours is below -23, though 24 is
    // the larger magnitude. In the last GUID row the first field, 1 against 2, outweighs the last
    // byte, 200 against 100. The last byte itself must be compared unsigned, as 200 would
    // otherwise be negative.
    const CompareCase cases[] = {
        {"tinyint unsigned", SQL_TINYINT, true, Cell<tolva_uint8>(200), Cell<tolva_uint8>(100), "FTTTFF"},
        {"tinyint signed", SQL_TINYINT, false, Cell<tolva_uint8>(200), Cell<tolva_uint8>(100), "FTFFTT"},
        {"bit ignores the sign flag", SQL_BIT, false, Cell<tolva_uint8>(1), Cell<tolva_uint8>(0), "FTTTFF"},
        {"smallint", SQL_SMALLINT, false, Cell<tolva_int16>(-5), Cell<tolva_int16>(-5), "TFFTFT"},
        {"integer", SQL_INTEGER, false, Cell<tolva_int32>(-1), Cell<tolva_int32>(1), "FTFFTT"},
        {"integer unsigned", SQL_INTEGER, true, Cell<tolva_uint32>(4000000000u), Cell<tolva_uint32>(1), "FTTTFF"},
        {"bigint unsigned", SQL_BIGINT, true, Cell<tolva_uint64>(std::numeric_limits<tolva_uint64>::max()),
         Cell<tolva_uint64>(1), "FTTTFF"},
        {"bigint", SQL_BIGINT, false, Cell<tolva_int64>(std::numeric_limits<tolva_int64>::min()),
         Cell<tolva_int64>(0), "FTFFTT"},
        {"real next above", SQL_REAL, false, Cell(one), Cell(aboveOne), "FTFFTT"},
        {"real next above, swapped", SQL_REAL, false, Cell(aboveOne), Cell(one), "FTTTFF"},
        {"real tiny values", SQL_REAL, false, Cell(1e-8f), Cell(2e-8f), "FTFFTT"},
        {"double zeros", SQL_DOUBLE, false, Cell(0.0), Cell(-0.0), "TFFTFT"},
        {"float is double", SQL_FLOAT, false, Cell(1.0), Cell(1.0 + 2.220446049250313e-16), "FTFFTT"},
        {"double infinities", SQL_DOUBLE, false, Cell(infinity), Cell(infinity), "TFFTFT"},
        {"double infinity and a number", SQL_DOUBLE, false, Cell(infinity), Cell(1e30), "FTTTFF"},
        {"double NaN itself", SQL_DOUBLE, false, Cell(nan), Cell(nan), "TFFFFF"},
        {"double NaN and a number", SQL_DOUBLE, false, Cell(nan), Cell(1.0), "FTFFFF"},
        {"numeric by value", SQL_NUMERIC, false, Exact("1.0"), Exact("1.00"), "TFFTFT"},
        {"decimal", SQL_DECIMAL, false, Exact("-2.5"), Exact("1"), "FTFFTT"},
        {"date year -1 before 1", SQL_TYPE_DATE, false, DateOf(-1, 12, 31), DateOf(1, 1, 1), "FTFFTT"},
        {"odbc 2 date", SQL_DATE, false, DateOf(2024, 3, 1), DateOf(2024, 2, 29), "FTTTFF"},
        {"time fraction", SQL_TYPE_TIME, false, Cell(TDWTime(10, 0, 0, 1)), Cell(TDWTime(10, 0, 0, 0)), "FTTTFF"},
        {"timestamp", SQL_TIMESTAMP, false, Cell(TDWTimestamp(2020, 1, 1, 0, 0, 0, 0)),
         Cell(TDWTimestamp(2020, 1, 1, 0, 0, 0, 0)), "TFFTFT"},
        {"negative days", SQL_INTERVAL_DAY, false, Days(5, true), Days(3, true), "FTFFTT"},
        {"negative zero days", SQL_INTERVAL_DAY, false, Days(0, true), Days(0, false), "TFFTFT"},
        {"24 hours as 1 day", SQL_INTERVAL_DAY_TO_HOUR, false, DayHours(0, 24, false), DayHours(1, 0, false),
         "TFFTFT"},
        {"negative 24 hours", SQL_INTERVAL_DAY_TO_HOUR, false, DayHours(0, 24, true), DayHours(0, 23, true),
         "FTFFTT"},
        {"12 months as 1 year", SQL_INTERVAL_YEAR_TO_MONTH, false, Cell(twelveMonths), Cell(year), "TFFTFT"},
        {"seconds fraction", SQL_INTERVAL_DAY_TO_SECOND, false, Cell(shorter), Cell(longer), "FTFFTT"},
        {"guid equal", SQL_GUID, false, GuidOf(7, 1), GuidOf(7, 1), "TFFTFT"},
        {"guid by its last byte", SQL_GUID, false, GuidOf(7, 200), GuidOf(7, 100), "FTTTFF"},
        {"guid by data1", SQL_GUID, false, GuidOf(1, 200), GuidOf(2, 100), "FTFFTT"},
    };
    for (const CompareCase& c : cases)
    {
        EXPECT_EQ(c.m_answers, CompareAll(c.m_sqlType, c.m_isUnsigned, c.m_left, c.m_right, m_binaryColumn))
            << c.m_name;
    }
}

// Checks rules rather than fixed answers: swapping the sides must not change equality, and NE must
// be the opposite of EQ, for NaN too.
TEST_F(ETComparisonTest, FloatingEqualityIsSymmetricAndNotEqualIsItsNegation)
{
    // Chosen as near misses: both zeros, 1 and its next neighbour, two tiny numbers that an
    // absolute tolerance would merge, and the special values. Each value also meets itself, which
    // gives 100 pairs.
    const double values[] = {0.0,  -0.0, 1.0, 1.0 + 2.220446049250313e-16, 1000.0, 1e-20, 2e-20,
                             1e300, std::numeric_limits<double>::infinity(), std::numeric_limits<double>::quiet_NaN()};
    for (double left : values)
    {
        for (double right : values)
        {
            const std::string forward = CompareAll(SQL_DOUBLE, false, Cell(left), Cell(right), m_binaryColumn);
            const std::string backward = CompareAll(SQL_DOUBLE, false, Cell(right), Cell(left), m_binaryColumn);
            EXPECT_EQ(forward[0], backward[0]) << left << " = " << right;
            // Letter 0 is the answer of EQ and letter 1 that of NE. NaN against 1 gives F and T,
            // NaN against NaN gives T and F.
            EXPECT_NE(forward[0], forward[1]) << left << " <> " << right;
            // Unknown is the answer for NULL; NaN is a value and must yield true or false.
            EXPECT_NE('U', forward[0]);
        }
    }
}

TEST_F(ETComparisonTest, ConvertedIntervalsOfOneTypeCompareByTheirTotals)
{
    // INTERVAL '1' DAY = INTERVAL '24' HOUR, both in INTERVAL DAY TO HOUR.
    AutoPtr<SqlTypeMetadata> day(NewType(SQL_INTERVAL_DAY));
    AutoPtr<SqlTypeMetadata> hour(NewType(SQL_INTERVAL_HOUR));
    AutoPtr<SqlTypeMetadata> common(NewType(SQL_INTERVAL_DAY_TO_HOUR));
    // Collects whatever the conversions post, so the end of the test can check that they ran
    // without a warning.
    IWarningListener& listener = m_objects.Listener();
    // The literal is first made in its own type, INTERVAL DAY, and then wrapped in a conversion to
    // the common type. The comparison is thus given two operands of one type, as it requires.
    SharedPtr<ETValueExpr> oneDay(ETConvertFactory::MakeNewConvertNode(
        *day, SharedPtr<ETValueExpr>(ETLiteralFactory::MakeNewLiteral(tolva_wstring("1"), day.Get())), *common,
        listener, m_objects.Connection()));
    // Whether the conversion leaves 24 hours in the hour field or carries them into one day does
    // not matter here, because the comparison uses totals.
    SharedPtr<ETValueExpr> hours(ETConvertFactory::MakeNewConvertNode(
        *hour, SharedPtr<ETValueExpr>(ETLiteralFactory::MakeNewLiteral(tolva_wstring("24"), hour.Get())), *common,
        listener, m_objects.Connection()));
    EXPECT_EQ("TFFTFT", CompareAll(*common, oneDay, hours, m_binaryColumn));
    // Neither conversion may lose anything: both values fit the common type, so no warning is
    // expected.
    EXPECT_TRUE(m_objects.Listener().m_posts.empty());
}

TEST_F(ETComparisonTest, ANullSideIsUnknownAndTheRightSideIsThenNotRead)
{
    AutoPtr<SqlTypeMetadata> integer(NewType(SQL_INTEGER));
    // The plain pointer is kept to read the counter later; the shared holder on the next line owns
    // the node and keeps it alive through all the calls.
    ETTestValueExpr* right = new ETTestValueExpr(Cell<tolva_int32>(1));
    SharedPtr<ETValueExpr> rightHolder(right);
    EXPECT_EQ("UUUUUU", CompareAll(*integer, Value(TestCell::Null()), rightHolder, m_binaryColumn));
    // Must be checked before the next comparison, which puts the same node on the left, where it
    // is read. After six operators the count is still zero, so a NULL on the left settles the
    // answer alone.
    EXPECT_EQ(0, right->m_reads);
    EXPECT_EQ("UUUUUU", CompareAll(*integer, rightHolder, Value(TestCell::Null()), m_binaryColumn));
    EXPECT_EQ("UUUUUU", CompareAll(*integer, Value(TestCell::Null()), Value(TestCell::Null()), m_binaryColumn));
}

TEST_F(ETComparisonTest, CharactersCompareUnderTheColumnsCollation)
{
    struct CharCase
    {
        const char* m_name;
        tolva_int16 m_sqlType;
        // Selects the column, and so the collation; the width of the characters comes from the SQL
        // type and the cells.
        bool m_unicode;
        // When set, NULL takes part as an empty string and the answer is true or false instead of
        // unknown.
        bool m_isEmptyStringNull;
        TestCell m_left;
        TestCell m_right;
        const char* m_answers;
    };
    // In binary order "abc" is above "ABC" because lower-case letters have the higher codes, and
    // "abc" equals "abc  " because trailing blanks do not count. The escapes are the UTF-8 bytes
    // of an accented e, so that row compares the accented word with plain "ete" and expects
    // equality. In the rows with the flag set, NULL equals "" and another NULL and sorts below
    // "abc"; with NULL on the right the left is greater, FTTTFF.
    const CharCase cases[] = {
        {"binary order", SQL_VARCHAR, false, false, TestCell::Narrow("abc"), TestCell::Narrow("abd"), "FTFFTT"},
        {"binary is case-sensitive", SQL_CHAR, false, false, TestCell::Narrow("abc"), TestCell::Narrow("ABC"), "FTTTFF"},
        {"trailing blanks", SQL_CHAR, false, false, TestCell::Narrow("abc"), TestCell::Narrow("abc  "), "TFFTFT"},
        {"two empty strings", SQL_VARCHAR, false, false, TestCell::Narrow(""), TestCell::Narrow(""), "TFFTFT"},
        {"unicode ignores case", SQL_WVARCHAR, true, false, TestCell::Wide("abc"), TestCell::Wide("ABC"), "TFFTFT"},
        {"unicode order", SQL_WCHAR, true, false, TestCell::Wide("\xC3\xA9t\xC3\xA9"), TestCell::Wide("ete"),
         "TFFTFT"},
        {"unicode longer", SQL_WLONGVARCHAR, true, false, TestCell::Wide("b"), TestCell::Wide("ab"), "FTTTFF"},
        {"null is unknown", SQL_VARCHAR, false, false, TestCell::Null(), TestCell::Narrow(""), "UUUUUU"},
        {"null is unknown on the right", SQL_WVARCHAR, true, false, TestCell::Wide("a"), TestCell::Null(), "UUUUUU"},
        {"null as the empty string", SQL_VARCHAR, false, true, TestCell::Null(), TestCell::Narrow(""), "TFFTFT"},
        {"two nulls as empty strings", SQL_VARCHAR, false, true, TestCell::Null(), TestCell::Null(), "TFFTFT"},
        {"null below text", SQL_VARCHAR, false, true, TestCell::Null(), TestCell::Narrow("abc"), "FTFFTT"},
        {"null below wide text", SQL_WVARCHAR, true, true, TestCell::Wide("abc"), TestCell::Null(), "FTTTFF"},
    };
    for (const CharCase& c : cases)
    {
        EXPECT_EQ(c.m_answers, CompareAll(c.m_sqlType, false, c.m_left, c.m_right,
                                          c.m_unicode ? m_unicodeColumn : m_binaryColumn, c.m_isEmptyStringNull))
            << c.m_name;
    }

    // Both sides are read even when the left is NULL.
    AutoPtr<SqlTypeMetadata> varchar(NewType(SQL_VARCHAR));
    ETTestValueExpr* right = new ETTestValueExpr(TestCell::Narrow("x"));
    SharedPtr<ETValueExpr> rightHolder(right);
    EXPECT_EQ("UUUUUU", CompareAll(*varchar, Value(TestCell::Null()), rightHolder, m_binaryColumn));
    // One read for each of the six operators. This differs from the integer comparison above,
    // which leaves the right side unread when the left is NULL.
    EXPECT_EQ(6, right->m_reads);
}

TEST_F(ETComparisonTest, TheComparisonLogsItsOperator)
{
    AutoPtr<SqlTypeMetadata> integer(NewType(SQL_INTEGER));
    // Indexed by the enumerator's value, so the order must match and EQ must be 0.
    const char* names[] = {"EQ", "NE", "GT", "GE", "LT", "LE"};
    for (int op = SE_COMP_EQ; op <= SE_COMP_LE; ++op)
    {
        // The node is not opened: its log string, node type and child count have to be available
        // right after construction.
        AutoPtr<ETBooleanExpr> comparison(
            ETComparisonFactory::MakeNewComparison(static_cast<SEComparisonType>(op), integer.Get(), m_binaryColumn,
                                                   Value(Cell<tolva_int32>(1)), Value(Cell<tolva_int32>(2)), &m_functors, false));
        EXPECT_EQ(std::string("ETComparison: ") + names[op], comparison->GetLogString().GetAsUTF8());
        EXPECT_EQ(ET_NODE_COMPARISON, comparison->GetNodeType());
        EXPECT_EQ(2u, comparison->GetChildCount());
    }
}

// Separates the kinds of refusal by their keys: a known type that has no comparison, a type code
// that is not known, an operator out of range, and a missing operand or type.
TEST_F(ETComparisonTest, TypesAndOperatorsWithoutAComparisonAreRefused)
{
    AutoPtr<SqlTypeMetadata> varbinary(NewType(SQL_VARBINARY));
    // The factory is expected to throw, so its return value is dropped and ErrorOf hands back the
    // exception for checking.
    const ErrorException binary = ErrorOf([&] {
        ETComparisonFactory::MakeNewComparison(SE_COMP_EQ, varbinary.Get(), m_binaryColumn, Value(TestCell::Bytes("a")),
                                               Value(TestCell::Bytes("a")), &m_functors, false);
    });
    EXPECT_EQ("InvalidOperation", KeyOf(binary));
    EXPECT_EQ("MakeNewComparison", FirstParameterOf(binary));

    AutoPtr<SqlTypeMetadata> unknown(NewType(SQL_INTEGER));
    // Starts from a valid integer type and overwrites the code with one that has no type name; the
    // message then carries UNKNOWN in its place.
    unknown->SetSqlType(0);
    const ErrorException type = ErrorOf([&] {
        ETComparisonFactory::MakeNewComparison(SE_COMP_EQ, unknown.Get(), m_binaryColumn, Value(Cell<tolva_int32>(1)),
                                               Value(Cell<tolva_int32>(1)), &m_functors, false);
    });
    EXPECT_EQ("InvalidSqlDataType", KeyOf(type));
    EXPECT_EQ("HY004", SqlStateOf(type));
    EXPECT_EQ("UNKNOWN", FirstParameterOf(type));

    AutoPtr<SqlTypeMetadata> integer(NewType(SQL_INTEGER));
    SharedPtr<ETValueExpr> one = Value(Cell<tolva_int32>(1));
    // The valid operators run from 0 to 5, so these two values lie just outside either end.
    for (int op : {6, -1})
    {
        EXPECT_EQ("InvalidArgument", KeyOf(ErrorOf([&] {
                      ETComparisonFactory::MakeNewComparison(static_cast<SEComparisonType>(op), integer.Get(),
                                                             m_binaryColumn, one, one, &m_functors, false);
                  })))
            << op;
    }
    // Both operands of both refused calls were this one node. A count of 1 shows that only the
    // local holder is left, so neither attempt kept a reference.
    EXPECT_EQ(1u, one->GetReferenceCount()) << "nothing kept of a refused comparison";

    AutoPtr<SqlTypeMetadata> varchar(NewType(SQL_VARCHAR));
    SharedPtr<ETValueExpr> text = Value(TestCell::Narrow("a"));
    // Character types are tried with both settings of the flag, since each is refused at its own
    // place: the second message parameter differs between them.
    for (bool emptyIsNull : {true, false})
    {
        const ErrorException refused = ErrorOf([&] {
            ETComparisonFactory::MakeNewComparison(static_cast<SEComparisonType>(6), varchar.Get(), m_binaryColumn,
                                                   text, text, &m_functors, emptyIsNull);
        });
        EXPECT_EQ("InvalidArgument", KeyOf(refused));
        EXPECT_EQ("ETree/Boolean/ETComparisonFactory", FirstParameterOf(refused));
        EXPECT_EQ(emptyIsNull ? "71" : "90", SupportTest::ShapeOf(refused).m_params.at(1));
    }
    // A valid operator and type do not help when the right operand is null; it is refused on
    // construction, not at evaluation.
    EXPECT_EQ("InvalidArgument", KeyOf(ErrorOf([&] {
                  ETComparisonFactory::MakeNewComparison(SE_COMP_EQ, integer.Get(), m_binaryColumn, one,
                                                         SharedPtr<ETValueExpr>(), &m_functors, false);
              })));
    EXPECT_EQ("InvalidArgument", KeyOf(ErrorOf([&] {
                  ETComparisonFactory::MakeNewComparison(SE_COMP_EQ, nullptr, m_binaryColumn, one, one, &m_functors,
                                                         false);
              })));
}

namespace {

// A data store's comparison: equal lengths, whatever the type.
class SameLengthFunctor : public DSIExtBinaryBooleanFunctor
{
public:
    // Holds the counter by reference, because it has to be readable after the functor is gone. The
    // counter must therefore outlive the functor.
    explicit SameLengthFunctor(int& io_destroyed) : m_destroyed(io_destroyed) {}
    ~SameLengthFunctor() override { ++m_destroyed; }
    ETBoolean Evaluate() override
    {
        // Looks at the lengths and never at the bytes, so it gives answers that an ordinary
        // comparison would not.
        return (m_leftData->GetSqlData()->GetLength() == m_rightData->GetSqlData()->GetLength()) ? ETBoolean(ET_TRUE)
                                                                                                 : ETBoolean(ET_FALSE);
    }
    int& m_destroyed;
};

// Ignores the operator, type and column and returns a new functor on each request. Its counters
// tell how often it was asked and how many of its functors have been destroyed.
class StoreFunctors : public DSIExtFunctorFactory
{
public:
    AutoPtr<DSIExtBinaryBooleanFunctor> CreateComparisonFunctor(SEComparisonType, SqlTypeMetadata*,
                                                                const DSIColumnMetadata&) override
    {
        ++m_asked;
        return AutoPtr<DSIExtBinaryBooleanFunctor>(new SameLengthFunctor(m_destroyed));
    }
    int m_asked = 0;
    int m_destroyed = 0;
};

} // namespace

TEST_F(ETComparisonTest, ADataStoresFunctorIsAskedFirstForAnyType)
{
    // Declared outside the inner block because the functor's destructor writes to a counter in
    // this object.
    StoreFunctors functors;
    AutoPtr<SqlTypeMetadata> varbinary(NewType(SQL_VARBINARY));
    {
        AutoPtr<ETBooleanExpr> comparison(ETComparisonFactory::MakeNewComparison(
            SE_COMP_EQ, varbinary.Get(), m_binaryColumn, Value(TestCell::Bytes("ab")), Value(TestCell::Bytes("cd")),
            &functors, false));
        comparison->Open();
        // "ab" and "cd" differ but are both two bytes long. A true answer, for a type that is
        // refused without a data store, proves that the store's functor decided.
        EXPECT_EQ(ET_TRUE, comparison->Evaluate());
        EXPECT_EQ(ET_NODE_COMPARISON, comparison->GetNodeType());
    }
    // The functor was freed when the block ended and the comparison with it. One is the exact
    // count: zero would be a leak, two a double deletion.
    EXPECT_EQ(1, functors.m_destroyed) << "the comparison owns the functor";

    // A null operand is refused before the data store is asked.
    EXPECT_EQ("InvalidArgument", KeyOf(ErrorOf([&] {
                  ETComparisonFactory::MakeNewComparison(SE_COMP_EQ, varbinary.Get(), m_binaryColumn,
                                                         SharedPtr<ETValueExpr>(), Value(TestCell::Bytes("a")),
                                                         &functors, false);
              })));
    // Still the single request from the first comparison, so the refused call did not reach the
    // data store.
    EXPECT_EQ(1, functors.m_asked);
    // A comparison refused after the functor came is freed with it.
    int destroyed = 0;
    // Calls the constructor directly with a null left operand and a plain functor pointer. The
    // constructor has to take over the functor before it throws, as nobody else holds the pointer
    // to delete it.
    EXPECT_EQ("InvalidArgument", KeyOf(ErrorOf([&] {
                  ETComparison refused(SE_COMP_EQ, varbinary.Get(), SharedPtr<ETValueExpr>(), Value(TestCell::Null()),
                                       new SameLengthFunctor(destroyed));
              })));
    EXPECT_EQ(1, destroyed);
}

TEST_F(ETComparisonTest, AnOperandOfAnotherTypeIsAClearErrorNotAnAbort)
{
    // The materializer converts every operand to the common type; an operand
    // that was not converted is refused when read.
    AutoPtr<SqlTypeMetadata> integer(NewType(SQL_INTEGER));
    AutoPtr<SqlTypeMetadata> doubleType(NewType(SQL_DOUBLE));
    // A double value that will stand where the comparison expects an integer. Without the check on
    // reading, its bytes would be taken for a number of another type.
    SharedPtr<ETValueExpr> wideLiteral(ETLiteralFactory::MakeNewLiteral(tolva_wstring("2.5"), doubleType.Get()));
    const tolva_int64 eight = 8;
    // Holds a 64-bit integer, a wrong width for the common type even though the kind of number is
    // similar.
    SharedPtr<ETValueExpr> wideParameter(new ETParameter(
        SharedPtr<ETParameterData>(new ETParameterData(&eight, sizeof(eight), false, nullptr))));
    // No data and length 0 make this parameter NULL.
    SharedPtr<ETValueExpr> nullParameter(
        new ETParameter(SharedPtr<ETParameterData>(new ETParameterData(nullptr, 0, false, nullptr))));
    for (SharedPtr<ETValueExpr> operand : {wideLiteral, wideParameter})
    {
        AutoPtr<ETBooleanExpr> comparison(ETComparisonFactory::MakeNewComparison(
            SE_COMP_EQ, integer.Get(), m_binaryColumn, operand, Value(Cell<tolva_int32>(2)), &m_functors, false));
        // Building and opening both succeed with the mismatched operand. The lambda encloses only
        // Evaluate, so the test also fixes the moment of the refusal: the first read.
        comparison->Open();
        const ErrorException refused = ErrorOf([&] { comparison->Evaluate(); });
        EXPECT_EQ("InvalidOperation", KeyOf(refused)) << operand->GetLogString().GetAsUTF8();
        EXPECT_EQ("RetrieveData", FirstParameterOf(refused));
    }
    // The NULL on the left answers unknown before the right side is read, so the mismatched
    // literal raises no error here.
    EXPECT_EQ("UUUUUU", CompareAll(*integer, nullParameter, wideLiteral, m_binaryColumn)) << "NULL first";
}
