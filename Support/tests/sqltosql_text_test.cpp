// Tests of sqltosql text: SqlToSqlTextTest.
#include "sqltosql_helpers.h"

#include "Support/TypedDataWrapper/Conversions/IdentCvt.h"

#include <cmath>
#include <limits>

using namespace SupportTest;

namespace {

// Checks conversions from numbers into text, from text into numbers, and from text into text of
// another encoding. Tables of inputs go through the base fixture's run helpers, and the value and
// result are joined into one string for the comparison. Lengths are checked as well, because they
// count bytes and so depend on the target's encoding. Two tests build converters themselves: one
// to show when the formatting flags are read, the other to see which converter class the encodings
// select.
class SqlToSqlTextTest : public SqlToSqlTest
{
protected:
    // The text and the result of a conversion into VARCHAR.
    static std::string TextOutcome(const CToSqlOutcome& in_outcome)
    {
        return in_outcome.m_bytes + " " + in_outcome.m_result;
    }
};

} // namespace

TEST_F(SqlToSqlTextTest, FloatingValuesAsText)
{
    struct Case
    {
        double m_value;
        const char* m_expected;
    };
    // A whole number gets no decimal point, and an exponent has a sign and at least three digits,
    // as in 1e+020. Small values may stay in plain notation: 1.5e-7 is written out, while 1.5e-20
    // uses an exponent.
    const Case cases[] = {
        {1.5, "1.5"},
        {2.0, "2"},
        {-0.25, "-0.25"},
        {0.0, "0"},
        {1e20, "1e+020"},
        {1.5e-20, "1.5e-020"},
        {1e100, "1e+100"},
        {1.5e-7, "0.00000015"},
        {3000000000.0, "3000000000"},
        {123456789.125, "123456789.125"},
        {std::nan(""), "NaN"},
        {std::numeric_limits<double>::infinity(), "INFINITY"},
        {-std::numeric_limits<double>::infinity(), "-INFINITY"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.m_expected);
        const CToSqlOutcome out = RunSqlValue(TDW_SQL_DOUBLE, c.m_value, Text(TDW_SQL_VARCHAR, 100, ENC_UTF8));
        EXPECT_EQ(std::string(c.m_expected) + " ok", TextOutcome(out));
        // These texts are ASCII in UTF-8, so the converted length in bytes equals the number of
        // characters.
        EXPECT_EQ(static_cast<tolva_signed_native>(strlen(c.m_expected)), out.m_converted);
    }
    // A REAL is written with about seven significant digits: 1234567.5 rounds to 1234568, and 0.1f
    // gives 0.1 rather than the longer digits it has as a double. The second target is declared
    // with length 2, yet receives three characters: the declared length doesn't cut the text.
    EXPECT_EQ("1234568 ok", TextOutcome(RunSqlValue(TDW_SQL_REAL, 1234567.5f, Text(TDW_SQL_VARCHAR, 100, ENC_UTF8))));
    EXPECT_EQ("0.1 ok", TextOutcome(RunSqlValue(TDW_SQL_REAL, 0.1f, Text(TDW_SQL_CHAR, 2, ENC_UTF8))));
    // Wide targets count bytes.
    for (const EncodingType encoding : {ENC_UTF16_LE, ENC_UTF32_LE})
    {
        const CToSqlOutcome wide =
            RunSqlValue(TDW_SQL_DOUBLE, -std::numeric_limits<double>::infinity(), Text(TDW_SQL_WVARCHAR, 100, encoding));
        const tolva_signed_native unit = (ENC_UTF16_LE == encoding) ? 2 : 4;
        // "-INFINITY" has nine characters, which makes 18 bytes in UTF-16 and 36 in UTF-32.
        EXPECT_EQ(9 * unit, wide.m_converted);
        EXPECT_EQ(static_cast<tolva_uint32>(9 * unit), wide.m_length);
        // In little-endian order the first byte of a unit holds the ASCII character, so the second
        // character starts at offset unit.
        EXPECT_EQ('-', wide.m_bytes[0]);
        EXPECT_EQ('I', wide.m_bytes[unit]);
    }
}

TEST_F(SqlToSqlTextTest, IntegersAsText)
{
    EXPECT_EQ("0 ok", TextOutcome(RunSqlValue(TDW_SQL_SINTEGER, tolva_int32(0), Text(TDW_SQL_VARCHAR, 10))));
    EXPECT_EQ("-1 ok", TextOutcome(RunSqlValue(TDW_SQL_STINYINT, tolva_int8(-1), Text(TDW_SQL_VARCHAR, 10))));
    EXPECT_EQ("127 ok", TextOutcome(RunSqlValue(TDW_SQL_STINYINT, tolva_int8(127), Text(TDW_SQL_VARCHAR, 10))));
    // The smallest 64-bit value has no positive counterpart in its own type, so code that negates
    // it before writing the digits would fail here. Its 20 characters also exceed the declared
    // length of 2 and must arrive whole.
    const CToSqlOutcome smallest = RunSqlValue(TDW_SQL_SBIGINT, std::numeric_limits<tolva_int64>::min(),
                                               Text(TDW_SQL_CHAR, 2));
    EXPECT_EQ("-9223372036854775808 ok", TextOutcome(smallest));
    EXPECT_EQ(20, smallest.m_converted);
    // Needs the full unsigned range: read as signed, these bits would be written as -1.
    EXPECT_EQ("18446744073709551615 ok",
              TextOutcome(RunSqlValue(TDW_SQL_UBIGINT, std::numeric_limits<tolva_uint64>::max(), Text(TDW_SQL_VARCHAR, 5))));
    EXPECT_EQ("-32768 ok",
              TextOutcome(RunSqlValue(TDW_SQL_SSMALLINT, std::numeric_limits<tolva_int16>::min(), Text(TDW_SQL_VARCHAR, 5))));
    const CToSqlOutcome wide = RunSqlValue(TDW_SQL_SINTEGER, tolva_int32(-42), Text(TDW_SQL_WVARCHAR, 10, ENC_UTF16_LE));
    // Three characters of two bytes each; the UTF-32 case below has three of four bytes, hence 12.
    EXPECT_EQ(6, wide.m_converted);
    EXPECT_EQ("-42", NarrowOfUtf16(wide.m_bytes));
    EXPECT_EQ(12, RunSqlValue(TDW_SQL_UINTEGER, tolva_uint32(100), Text(TDW_SQL_WVARCHAR, 10, ENC_UTF32_LE)).m_converted);
}

TEST_F(SqlToSqlTextTest, ExactNumbersAsTextFollowTheFlagsReadWhenBuilt)
{
    FixedFlagsSource flags(false, false);
    m_factory.AssociateConversionFlagsSource(flags);
    SqlTypeMetadata& numeric = Sql(TDW_SQL_NUMERIC, OWN_LENGTH, 10, 3);
    SqlTypeMetadata& varchar = Text(TDW_SQL_VARCHAR, 100, ENC_UTF8);
    // Built while both flags are off. The flags are switched on afterwards and a second converter
    // is built, so the order of these steps is the point of the test: the first must keep the old
    // format although it runs later.
    AutoPtr<ISqlToSqlConverter> plain = SqlConverter(numeric, varchar);
    flags.m_keepLeadingZero = true;
    flags.m_truncateZero = true;
    AutoPtr<ISqlToSqlConverter> flagged = SqlConverter(numeric, varchar);
    struct Case
    {
        const char* m_value;
        const char* m_plain;
        const char* m_flagged;
    };
    // Without the flags the zero before the point is dropped. The flag for truncating zeros
    // affects just a value that is zero as a whole: 0.000 becomes 0, while 123.450 and 0.500 keep
    // their trailing zeros.
    const Case cases[] = {
        {"0.500", ".500", "0.500"},
        {"-0.500", "-.500", "-0.500"},
        {"0.000", ".000", "0"},
        {"123.450", "123.450", "123.450"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.m_value);
        const TDWExactNumericType value(c.m_value, true);
        AutoPtr<SqlData> source = SourceValue(numeric, &value, sizeof(value));
        // One target serves the three runs of a row, so a conversion also has to replace the text
        // left by the one before.
        AutoPtr<SqlData> target = m_dataFactory.CreateNewSqlData(varchar);
        EXPECT_EQ(std::string(c.m_plain) + " ok", TextOutcome(RunSqlInto(*plain, *source, *target)));
        // The exact-number texts leave the converted length alone.
        EXPECT_EQ(-12345, RunSqlInto(*plain, *source, *target).m_converted);
        EXPECT_EQ(std::string(c.m_flagged) + " ok", TextOutcome(RunSqlInto(*flagged, *source, *target)));
    }
    // Wide text in UTF-32 holds the whole text too.
    const CToSqlOutcome wide = RunSqlExact("-123456789.125", Text(TDW_SQL_WVARCHAR, 100, ENC_UTF32_LE));
    EXPECT_EQ("ok", wide.m_result);
    // The text has 14 characters of four bytes each, 56 bytes in total.
    EXPECT_EQ(4u * 14, wide.m_length);
}

TEST_F(SqlToSqlTextTest, TextIntoIntegers)
{
    struct Case
    {
        const char* m_text;
        TDWType m_target;
        const char* m_expected;
    };
    // Spaces around the number are skipped, but a tab or a space inside it isn't. Text that isn't
    // a number, including empty or blank text, gives 22018, while a readable number outside the
    // range gives 22003. A fraction of zero is no loss, so 3.0 is a plain "ok". As with exact
    // numbers, -0.5 into an unsigned type becomes 0 with a warning, although the same DOUBLE is
    // refused.
    const Case cases[] = {
        {"  42  ", TDW_SQL_SINTEGER, "42 ok"},
        {"4 2", TDW_SQL_SINTEGER, "22018"},
        {"3.7", TDW_SQL_SINTEGER, "3 01S07 down"},
        {"-3.7", TDW_SQL_SINTEGER, "-3 01S07 up"},
        {"3.0", TDW_SQL_SINTEGER, "3 ok"},
        {"1e2", TDW_SQL_SINTEGER, "100 ok"},
        {"128", TDW_SQL_STINYINT, "22003 large"},
        {"-129", TDW_SQL_STINYINT, "22003 small"},
        {"-1", TDW_SQL_UTINYINT, "22003 small"},
        {"-0.5", TDW_SQL_UTINYINT, "0 01S07 up"},
        {"inf", TDW_SQL_SINTEGER, "22003 large"},
        {"NaN", TDW_SQL_SINTEGER, "22003 invalid"},
        {"-INF", TDW_SQL_SINTEGER, "22003 small"},
        {"", TDW_SQL_SINTEGER, "22018"},
        {"   ", TDW_SQL_SINTEGER, "22018"},
        {"\t5", TDW_SQL_SINTEGER, "22018"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.m_text);
        const CToSqlOutcome out = RunSqlText(c.m_text, Sql(c.m_target));
        std::string got = out.m_result;
        // The target is read after a success or a truncation; otherwise the result stands alone.
        if (("ok" == got) || ("01S07" == got.substr(0, 5)))
        {
            // The read must match the target's width and sign. Targets other than the two tinyints
            // are taken as 32-bit, so a row with another width needs a branch of its own.
            const tolva_int64 value = (TDW_SQL_STINYINT == c.m_target)   ? out.Value<tolva_int8>()
                                      : (TDW_SQL_UTINYINT == c.m_target) ? out.Value<tolva_uint8>()
                                                                         : out.Value<tolva_int32>();
            got = std::to_string(value) + " " + got;
        }
        EXPECT_EQ(c.m_expected, got);
    }
    // Wide text: a non-ASCII digit is not a number.
    EXPECT_EQ(42, RunSqlWideText(u" 42 ", Sql(TDW_SQL_SINTEGER)).Value<tolva_int32>());
    // U+0662 is the Arabic-Indic digit two: a digit in Unicode, but not one the conversion
    // accepts.
    EXPECT_EQ("22018", RunSqlWideText(u"4\u0662", Sql(TDW_SQL_SINTEGER)).m_result);
}

TEST_F(SqlToSqlTextTest, TextIntoFloatingValues)
{
    struct Case
    {
        const char* m_text;
        double m_expected;
    };
    const double inf = std::numeric_limits<double>::infinity();
    // Infinity may be written short or in full, and in either case. 1e-320 lies below the smallest
    // normal double, about 2.2e-308, and is expected as zero with a plain "ok".
    const Case cases[] = {{"inf", inf}, {"INF", inf}, {"Infinity", inf}, {"-inf", -inf}, {" 2.5 ", 2.5}, {"1e-320", 0}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.m_text);
        const CToSqlOutcome out = RunSqlText(c.m_text, Sql(TDW_SQL_DOUBLE));
        EXPECT_EQ("ok", out.m_result);
        EXPECT_EQ(c.m_expected, out.Value<double>());
    }
    EXPECT_TRUE(std::isnan(RunSqlText("nan", Sql(TDW_SQL_DOUBLE)).Value<double>()));
    const CToSqlOutcome negativeZero = RunSqlText("-0", Sql(TDW_SQL_DOUBLE));
    // Negative zero compares equal to zero, so the sign bit is what shows that the minus was
    // dropped.
    EXPECT_FALSE(std::signbit(negativeZero.Value<double>()));
    // The beginning of a special name isn't enough; "-in" is refused as text that isn't a number.
    EXPECT_EQ("22018", RunSqlText("-in", Sql(TDW_SQL_DOUBLE)).m_result);
    EXPECT_EQ("22018", RunSqlText("", Sql(TDW_SQL_DOUBLE)).m_result);
    // A number beyond the type's range is refused instead of becoming an infinity, even though the
    // word "inf" itself is accepted. For REAL the limit is about 3.4028e38, which lies between the
    // two values below.
    EXPECT_EQ("22003 small", RunSqlText("-1e400", Sql(TDW_SQL_DOUBLE)).m_result);
    EXPECT_EQ("22003 large", RunSqlText("3.5e38", Sql(TDW_SQL_REAL)).m_result);
    EXPECT_EQ(3.4e38f, RunSqlText("3.4e38", Sql(TDW_SQL_REAL)).Value<float>());
    EXPECT_EQ(4, RunSqlText("1", Sql(TDW_SQL_REAL)).m_converted);
    EXPECT_EQ(-7.5, RunSqlWideText(u"-7.5", Sql(TDW_SQL_FLOAT)).Value<double>());
}

TEST_F(SqlToSqlTextTest, TextIntoExactNumbers)
{
    // With a scale of 2 the third decimal is cut, so 123.456 becomes 123.45 and not 123.46.
    const CToSqlOutcome fitted = RunSqlText("123.456", Sql(TDW_SQL_DECIMAL, OWN_LENGTH, 5, 2));
    EXPECT_EQ("01S07 down", fitted.m_result);
    EXPECT_EQ("123.45", fitted.Value<TDWExactNumericType>().ToString(true));
    // Precision 5 and scale 2 leave three digits before the point, too few for 123456. An exact
    // number can't hold an infinity or a NaN either, so the names that a DOUBLE accepts are range
    // errors here.
    EXPECT_EQ("22003 large", RunSqlText("123456", Sql(TDW_SQL_NUMERIC, OWN_LENGTH, 5, 2)).m_result);
    EXPECT_EQ("22003 large", RunSqlText("Infinity", Sql(TDW_SQL_NUMERIC, OWN_LENGTH, 5, 2)).m_result);
    EXPECT_EQ("22003 invalid", RunSqlText("nan", Sql(TDW_SQL_NUMERIC, OWN_LENGTH, 5, 2)).m_result);
    EXPECT_EQ("22018", RunSqlText("12a", Sql(TDW_SQL_NUMERIC, OWN_LENGTH, 5, 2)).m_result);
    EXPECT_EQ("22018", RunSqlText(" ", Sql(TDW_SQL_NUMERIC, OWN_LENGTH, 5, 2)).m_result);
    const CToSqlOutcome wide = RunSqlWideText(u" -1.5 ", Sql(TDW_SQL_NUMERIC, OWN_LENGTH, 5, 1));
    EXPECT_EQ("-1.5", wide.Value<TDWExactNumericType>().ToString(true));
}

TEST_F(SqlToSqlTextTest, TextBetweenEncodings)
{
    // The same encoding: a byte copy, nothing padded.
    const CToSqlOutcome copy = RunSql(Text(TDW_SQL_VARCHAR, 10, ENC_UTF8), "ab  ", 4, Text(TDW_SQL_CHAR, 10, ENC_UTF8));
    // The trailing spaces survive, and the CHAR target isn't filled up to its ten characters.
    EXPECT_EQ("ab  ", copy.m_bytes);
    EXPECT_EQ(4, copy.m_converted);
    const CToSqlOutcome widened =
        RunSql(Text(TDW_SQL_VARCHAR, 10, ENC_UTF8), "abc", 3, Text(TDW_SQL_WVARCHAR, 10, ENC_UTF16_LE));
    EXPECT_EQ("ok", widened.m_result);
    // The explicit length is needed because the literal contains zero bytes; without it the string
    // would end after the "a".
    EXPECT_EQ(std::string("a\0b\0c\0", 6), widened.m_bytes);
    EXPECT_EQ(6, widened.m_converted);
    // Two UTF-16 units are passed as 4 bytes, leaving out the terminator. The array has the host's
    // byte order, so the test assumes a little-endian host.
    const char16_t units[] = u"h\u00e9";
    const CToSqlOutcome narrowed =
        RunSql(Text(TDW_SQL_WVARCHAR, 10, ENC_UTF16_LE), units, 4, Text(TDW_SQL_VARCHAR, 10, ENC_UTF8));
    // U+00E9 takes two bytes in UTF-8, so two characters become three bytes.
    EXPECT_EQ("h\xc3\xa9", narrowed.m_bytes);
    EXPECT_EQ(3u, narrowed.m_length);
    // Empty text and null are kept apart: a pointer with length 0 gives an empty value and a
    // converted length of 0, while the null pointer below gives a null target.
    const CToSqlOutcome empty = RunSql(Text(TDW_SQL_VARCHAR, 10, ENC_UTF8), "", 0, Text(TDW_SQL_WCHAR, 10, ENC_UTF16_LE));
    EXPECT_EQ("ok", empty.m_result);
    EXPECT_EQ(0u, empty.m_length);
    EXPECT_EQ(0, empty.m_converted);
    EXPECT_TRUE(RunSql(Text(TDW_SQL_VARCHAR, 10, ENC_UTF8), nullptr, 0, Text(TDW_SQL_WCHAR, 10, ENC_UTF16_LE)).m_isNull);
}

TEST_F(SqlToSqlTextTest, TheTextCellsChooseByTheEncodings)
{
    struct Case
    {
        TDWType m_source;
        EncodingType m_sourceEncoding;
        TDWType m_target;
        EncodingType m_targetEncoding;
        int m_kind; // 0 copy, 1 narrow re-encoding, 2 wide re-encoding
    };
    // Equal encodings select the byte copy even if the two types differ. Otherwise the source
    // decides: CHAR into WCHAR is a narrow re-encoding, WVARCHAR into CHAR a wide one.
    const Case cases[] = {
        {TDW_SQL_CHAR, ENC_UTF8, TDW_SQL_VARCHAR, ENC_UTF8, 0},
        {TDW_SQL_CHAR, ENC_UTF8, TDW_SQL_VARCHAR, ENC_LATIN1, 1},
        {TDW_SQL_WVARCHAR, ENC_UTF16_LE, TDW_SQL_CHAR, ENC_UTF8, 2},
        {TDW_SQL_CHAR, ENC_UTF8, TDW_SQL_WCHAR, ENC_UTF16_LE, 1},
        {TDW_SQL_WCHAR, ENC_UTF16_LE, TDW_SQL_WLONGVARCHAR, ENC_UTF16_LE, 0},
    };
    for (const Case& c : cases)
    {
        AutoPtr<ISqlToSqlConverter> converter =
            SqlConverter(Text(c.m_source, 10, c.m_sourceEncoding), Text(c.m_target, 10, c.m_targetEncoding));
        ISqlToSqlConverter* raw = converter.Get();
        // Identifies the class that was built, since the three kinds could give the same text for
        // simple input. A class outside the three gives -1, which matches no row and fails the
        // test.
        const int kind = (nullptr != dynamic_cast<IdentVarLenCvt*>(raw))                    ? 0
                         : (nullptr != dynamic_cast<CharToCharCvt<unsigned char*>*>(raw))   ? 1
                         : (nullptr != dynamic_cast<WCharToWCharCvt<wchar_t*>*>(raw)) ? 2
                                                                                            : -1;
        EXPECT_EQ(c.m_kind, kind) << c.m_source << " to " << c.m_target;
    }
}
