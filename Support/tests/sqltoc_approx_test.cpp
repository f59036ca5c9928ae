// Tests of sqltoc approx: SqlToCApproxTest.
#include "sqltoc_helpers.h"

#include <cfloat>
#include <cmath>
#include <limits>

using namespace SupportTest;

namespace {

// These tests convert approximate SQL numbers to C targets: text, integers, floats, numerics and
// intervals. A target description goes into the conversion together with the value, and the
// outcome brings back the stored bytes, the reported length and the diagnostic as text. In that
// text "down" and "up" tell which way a cut moved the value, while "large" and "small" tell which
// end of the range was passed. Output buffers start out filled with EE, which is how the tests
// recognise a target that was not written.
class SqlToCApproxTest : public SqlToCTest
{
protected:
    SqlToCOutcome Double(double in_value, TDWType in_target, tolva_signed_native in_capacity = -1,
                   EncodingType in_encoding = ENC_INVALID)
    {
        return RunValue(TDW_SQL_DOUBLE, in_value, C(in_target, in_capacity, in_encoding));
    }
    // Takes a float so that the value has binary32 precision before the conversion starts; REAL
    // text is shorter than DOUBLE text.
    SqlToCOutcome Real(float in_value, TDWType in_target, tolva_signed_native in_capacity = -1)
    {
        return RunValue(TDW_SQL_REAL, in_value, C(in_target, in_capacity));
    }
};

const double ApproxNaN = std::numeric_limits<double>::quiet_NaN();
const double ApproxInf = std::numeric_limits<double>::infinity();

} // namespace

TEST_F(SqlToCApproxTest, DecimalText)
{
    struct Case
    {
        double m_value;
        const char* m_text;
    };
    // Text has at most 15 significant digits and no trailing zeros, so 99999.99999999999 with its
    // 16 digits rounds to 100000. The exponent form starts at 1e15 and below 1e-15, with at least
    // three exponent digits. Negative zero loses its sign.
    const Case doubles[] = {
        {0.0, "0"}, {-0.0, "0"}, {1.5, "1.5"}, {-2.5, "-2.5"}, {100, "100"}, {0.1, "0.1"},
        {1.0 / 3, "0.333333333333333"}, {2.0 / 3, "0.666666666666667"}, {3.141592653589793, "3.14159265358979"},
        {123456789.123456789, "123456789.123457"}, {2147483647, "2147483647"}, {2147483648.0, "2147483648"},
        {1e15, "1e+015"}, {1.5e20, "1.5e+020"}, {-1.5e20, "-1.5e+020"}, {1e100, "1e+100"},
        {1e-10, "0.0000000001"}, {1e-15, "0.000000000000001"}, {1e-16, "1e-016"},
        {99999.99999999999, "100000"}, {std::numeric_limits<double>::denorm_min(), "4.94065645841247e-324"},
        {ApproxNaN, "NaN"}, {ApproxInf, "INFINITY"}, {-ApproxInf, "-INFINITY"},
    };
    for (const Case& c : doubles)
    {
        const SqlToCOutcome outcome = Double(c.m_value, TDW_C_CHAR, 32);
        EXPECT_EQ(c.m_text, outcome.Text()) << c.m_value;
        EXPECT_EQ(static_cast<tolva_signed_native>(strlen(c.m_text)), outcome.m_length);
        EXPECT_EQ("ok", outcome.m_result);
        // FLOAT holds the same binary64 values.
        EXPECT_EQ(c.m_text, RunValue(TDW_SQL_FLOAT, c.m_value, C(TDW_C_CHAR, 32)).Text());
    }
    struct RealCase
    {
        float m_value;
        const char* m_text;
    };
    // REAL rounds to seven digits, yet the whole numbers 16777216 and 12345679 keep all eight.
    // 2147483648 already takes the exponent form, and so does 1e-8, where a DOUBLE of 1e-10 is
    // still written out.
    const RealCase reals[] = {
        {0.1f, "0.1"}, {3.14159f, "3.14159"}, {16777216.0f, "16777216"}, {12345678.9f, "12345679"},
        {1e10f, "1e+010"}, {1e-8f, "1e-008"}, {2147483648.0f, "2.147484e+009"}, {FLT_MAX, "3.402823e+038"},
    };
    for (const RealCase& c : reals)
    {
        EXPECT_EQ(c.m_text, Real(c.m_value, TDW_C_CHAR, 32).Text()) << c.m_value;
    }
}

TEST_F(SqlToCApproxTest, TextIntoSmallBuffers)
{
    struct Case
    {
        double m_value;
        tolva_signed_native m_capacity;
        const char* m_text;
        const char* m_result;
        tolva_signed_native m_length;
    };
    // The capacity includes the terminator, and the reported length is that of the whole text.
    // 123.456 has 7 characters, so 8 bytes hold it and 7 lose the last digit. Fraction digits may
    // be cut, but 3 bytes cannot hold "123" and its terminator, so nothing is written. INFINITY is
    // never shortened.
    const Case cases[] = {
        {123.456, 8, "123.456", "ok", 7}, {123.456, 7, "123.45", "01S07 down", 7},
        {123.456, 5, "123.", "01S07 down", 7}, {123.456, 4, "123", "01S07 down", 7},
        {123.456, 3, "\xEE\xEE\xEE", "22003 invalid", 7}, {-2.5, 3, "-2", "01S07 up", 4},
        {1.5e20, 4, "1.5", "01S07 down", 8}, {1.5e20, 1, "", "01S07 down", 8},
        {1.5e20, 0, "", "22003 invalid", 8}, {ApproxInf, 9, "INFINITY", "ok", 8}, {ApproxInf, 8, "\xEE\xEE\xEE\xEE\xEE\xEE\xEE\xEE", "22003 invalid", 8},
    };
    for (const Case& c : cases)
    {
        const SqlToCOutcome outcome = Double(c.m_value, TDW_C_CHAR, c.m_capacity);
        // Compares just as many characters as expected. An empty expected text therefore checks
        // nothing here, and the diagnostic and length carry the case.
        EXPECT_EQ(c.m_text, outcome.Text().substr(0, strlen(c.m_text))) << c.m_value << " " << c.m_capacity;
        EXPECT_EQ(c.m_result, outcome.m_result) << c.m_value << " " << c.m_capacity;
        EXPECT_EQ(c.m_length, outcome.m_length) << c.m_value << " " << c.m_capacity;
        EXPECT_TRUE(outcome.m_guardIntact);
    }
    // A length probe posts nothing.
    SqlCTypeMetadata& small = C(TDW_C_CHAR, 3);
    const SqlToCOutcome probe = RunValue(TDW_SQL_DOUBLE, 123.456, small, false);
    EXPECT_EQ(7, probe.m_length);
    EXPECT_EQ("ok", probe.m_result);
}

TEST_F(SqlToCApproxTest, WideTextReportsTheWholeLength)
{
    SqlToCOutcome outcome = Double(1.5, TDW_C_WCHAR, 8, ENC_UTF16_LE);
    EXPECT_EQ(ByteString({'1', 0, '.', 0, '5', 0, 0, 0}), outcome.m_bytes);
    EXPECT_EQ(6, outcome.m_length);
    // Capacity and length count bytes, not characters. Six bytes hold two UTF-16 units and the
    // terminator, so the digit after the point is lost.
    outcome = Double(1.5, TDW_C_WCHAR, 6, ENC_UTF16_LE);
    EXPECT_EQ(ByteString({'1', 0, '.', 0, 0, 0}), outcome.m_bytes);
    EXPECT_EQ("01S07 down", outcome.m_result);
    EXPECT_EQ(6, outcome.m_length);
    // The whole part "1" and its terminator need four bytes, so three are refused and left
    // untouched.
    outcome = Double(1.5, TDW_C_WCHAR, 3, ENC_UTF16_LE);
    EXPECT_EQ(ByteString({0xEE, 0xEE, 0xEE}), outcome.m_bytes);
    EXPECT_EQ("22003 invalid", outcome.m_result);
    EXPECT_EQ(6, outcome.m_length);
    outcome = Double(1.5, TDW_C_WCHAR, 16, ENC_UTF32_BE);
    EXPECT_EQ(ByteString({0, 0, 0, '1', 0, 0, 0, '.', 0, 0, 0, '5', 0, 0, 0, 0}), outcome.m_bytes);
    outcome = Double(ApproxNaN, TDW_C_WCHAR, 8, ENC_UTF16_LE);
    EXPECT_EQ(ByteString({'N', 0, 'a', 0, 'N', 0, 0, 0}), outcome.m_bytes);
    // NaN cannot be cut like a fraction: it needs all eight bytes including the terminator.
    EXPECT_EQ("22003 invalid", Double(ApproxNaN, TDW_C_WCHAR, 7, ENC_UTF16_LE).m_result);
}

TEST_F(SqlToCApproxTest, BitIntegersAndFloats)
{
    struct Case
    {
        double m_value;
        TDWType m_target;
        const char* m_result;
        long long m_stored; // -999: not written
    };
    const long long NOT_WRITTEN = -999;
    // The range is checked before the fraction is cut. 2147483647.5 is too large although cutting
    // it would fit, and -0.5 is too small for an unsigned target or a bit although it would become
    // 0. Within the range the cut goes toward zero, so 3.7 moves down and -3.7 moves up.
    // 9223372036854774784 is the largest double below 2^63.
    const Case cases[] = {
        {0.0, TDW_C_BIT, "ok", 0}, {-0.0, TDW_C_BIT, "ok", 0}, {1.0, TDW_C_BIT, "ok", 1},
        {0.5, TDW_C_BIT, "01S07 down", 0}, {1.9999, TDW_C_BIT, "01S07 down", 1},
        {2.0, TDW_C_BIT, "22003 large", NOT_WRITTEN}, {-0.5, TDW_C_BIT, "22003 small", NOT_WRITTEN},
        {ApproxInf, TDW_C_BIT, "22003 large", NOT_WRITTEN}, {-ApproxInf, TDW_C_BIT, "22003 small", NOT_WRITTEN},
        {ApproxNaN, TDW_C_BIT, "22003 invalid", NOT_WRITTEN},
        {2147483647.0, TDW_C_SLONG, "ok", 2147483647}, {2147483647.5, TDW_C_SLONG, "22003 large", NOT_WRITTEN},
        {-2147483648.0, TDW_C_SLONG, "ok", -2147483648LL}, {-2147483648.5, TDW_C_SLONG, "22003 small", NOT_WRITTEN},
        {3.7, TDW_C_SLONG, "01S07 down", 3}, {-3.7, TDW_C_SLONG, "01S07 up", -3},
        {-0.5, TDW_C_ULONG, "22003 small", NOT_WRITTEN}, {-0.0, TDW_C_ULONG, "ok", 0},
        {9223372036854775808.0, TDW_C_SBIGINT, "22003 large", NOT_WRITTEN},
        {9223372036854774784.0, TDW_C_SBIGINT, "ok", 9223372036854774784LL},
        {ApproxNaN, TDW_C_SLONG, "22003 invalid", NOT_WRITTEN}, {ApproxInf, TDW_C_UTINYINT, "22003 large", NOT_WRITTEN},
        {-128.9, TDW_C_TINYINT, "22003 small", NOT_WRITTEN}, {-127.9, TDW_C_TINYINT, "01S07 up", -127},
    };
    for (const Case& c : cases)
    {
        const SqlToCOutcome outcome = Double(c.m_value, c.m_target);
        EXPECT_EQ(c.m_result, outcome.m_result) << c.m_value << " " << c.m_target;
        const size_t width = outcome.m_bytes.size();
        // The length is the width of the target even when the value was refused.
        EXPECT_EQ(static_cast<tolva_signed_native>(width), outcome.m_length);
        if (NOT_WRITTEN == c.m_stored)
        {
            EXPECT_EQ(std::string(width, '\xEE'), outcome.m_bytes) << c.m_value << " " << c.m_target;
        }
        else
        {
            // The bytes have to be read at the width of the target. ULONG is read as signed, which
            // suits its one stored case, 0; a value above 2147483647 would come out negative.
            // TDW_C_UTINYINT has no branch of its own, so a case that stores one needs a new
            // branch here.
            long long stored = (TDW_C_BIT == c.m_target) ? ValueFromBytes<tolva_uint8>(outcome.m_bytes)
                               : (TDW_C_SLONG == c.m_target || TDW_C_ULONG == c.m_target)
                                   ? static_cast<long long>(ValueFromBytes<tolva_int32>(outcome.m_bytes))
                               : (TDW_C_TINYINT == c.m_target) ? ValueFromBytes<tolva_int8>(outcome.m_bytes)
                                                               : ValueFromBytes<tolva_int64>(outcome.m_bytes);
            EXPECT_EQ(c.m_stored, stored) << c.m_value << " " << c.m_target;
        }
    }
    // The exact bounds of REAL and of the 64-bit unsigned type.
    EXPECT_EQ("22003 large", Real(2147483648.0f, TDW_C_SLONG).m_result);
    EXPECT_EQ("22003 large", Real(2147483648.0f, TDW_C_LONG).m_result);
    EXPECT_EQ(2147483520, ValueFromBytes<tolva_int32>(Real(2147483520.0f, TDW_C_SLONG).m_bytes));
    EXPECT_EQ("22003 large", Real(4294967296.0f, TDW_C_ULONG).m_result);
    EXPECT_EQ(4294967040u, ValueFromBytes<tolva_uint32>(Real(4294967040.0f, TDW_C_ULONG).m_bytes));
    EXPECT_EQ("22003 large", Double(18446744073709551616.0, TDW_C_UBIGINT).m_result);
    EXPECT_EQ(18446744073709549568ull, ValueFromBytes<tolva_uint64>(Double(18446744073709549568.0, TDW_C_UBIGINT).m_bytes));

    // Binary64 into binary32: rounded, an infinity beyond the range.
    SqlToCOutcome single = Double(1e39, TDW_C_FLOAT);
    EXPECT_EQ("22003 large", single.m_result);
    EXPECT_TRUE(std::isinf(ValueFromBytes<float>(single.m_bytes)));
    single = Double(-1e39, TDW_C_FLOAT);
    EXPECT_EQ("22003 small", single.m_result);
    EXPECT_EQ(-std::numeric_limits<float>::infinity(), ValueFromBytes<float>(single.m_bytes));
    // This double lies just above FLT_MAX and rounds down to it. The error is posted all the same,
    // so the range test looks at the value before rounding. The longer literal below is FLT_MAX
    // exactly and passes.
    single = Double(3.4028235e38, TDW_C_FLOAT);
    EXPECT_EQ("22003 large", single.m_result);
    EXPECT_EQ(FLT_MAX, ValueFromBytes<float>(single.m_bytes));
    EXPECT_EQ("ok", Double(3.4028234663852886e+38, TDW_C_FLOAT).m_result);
    // Too small for a float, the value becomes zero rather than a range error.
    EXPECT_EQ(0.0f, ValueFromBytes<float>(Double(1e-50, TDW_C_FLOAT).m_bytes));
    single = Double(ApproxNaN, TDW_C_FLOAT);
    EXPECT_EQ("ok", single.m_result);
    EXPECT_TRUE(std::isnan(ValueFromBytes<float>(single.m_bytes)));
    // Widening is exact, so the double shows the binary value of 0.1f and not 0.1.
    EXPECT_EQ(0.100000001490116119384765625, ValueFromBytes<double>(Real(0.1f, TDW_C_DOUBLE).m_bytes));
}

TEST_F(SqlToCApproxTest, NumericAndIntervals)
{
    struct Case
    {
        double m_value;
        tolva_int16 m_precision;
        tolva_int16 m_scale;
        const char* m_numeric;
        const char* m_result;
    };
    // The expected text is precision, scale, sign and unscaled digits, with sign 1 for positive
    // and 0 for negative. 123.456 at scale 2 is cut to 12345; precision 4 leaves two whole digits
    // for the three it has, so it is too large. The double 0.1 lies slightly above 0.1, yet at
    // scale 17 it gives a clean 10000000000000000 with no cut reported.
    const Case cases[] = {
        {0.1, 18, 17, "18/17/1/10000000000000000", "ok"}, {0.1, 5, 2, "5/2/1/10", "ok"},
        {123.456, 5, 2, "5/2/1/12345", "01S07 down"}, {123.456, 4, 2, "", "22003 large"},
        {-123.456, 5, 2, "5/2/0/12345", "01S07 up"}, {ApproxNaN, 5, 2, "", "22003 invalid"},
        {ApproxInf, 5, 2, "", "22003 large"}, {-ApproxInf, 5, 2, "", "22003 small"},
    };
    for (const Case& c : cases)
    {
        SqlCTypeMetadata& numeric = C(TDW_C_NUMERIC);
        numeric.SetPrecision(c.m_precision);
        numeric.SetScale(c.m_scale);
        const SqlToCOutcome outcome = RunValue(TDW_SQL_DOUBLE, c.m_value, numeric);
        EXPECT_EQ(c.m_result, outcome.m_result) << c.m_value;
        EXPECT_EQ(19, outcome.m_length);
        // An empty expected text stands for a refused value, whose 19 bytes must all still be the
        // fill.
        EXPECT_EQ(('\0' == c.m_numeric[0]) ? std::string(19, '\xEE') : c.m_numeric,
                  ('\0' == c.m_numeric[0]) ? outcome.m_bytes : NumericStructText(outcome.m_bytes))
            << c.m_value;
    }
    SqlCTypeMetadata& realNumeric = C(TDW_C_NUMERIC);
    realNumeric.SetPrecision(10);
    realNumeric.SetScale(9);
    // 0.1f is about 0.10000000149, which would end in 1 at scale 9. The expected zeros show that
    // the decimal digits of the REAL are used, not its full binary value.
    EXPECT_EQ("10/9/1/100000000", NumericStructText(RunValue(TDW_SQL_REAL, 0.1f, realNumeric).m_bytes));

    struct IntervalCase
    {
        double m_value;
        TDWType m_target;
        tolva_unsigned_native m_leading;
        tolva_int16 m_precision;
        const char* m_interval;
        const char* m_result;
    };
    // The text is the interval type, the sign, then day, hour, minute, second and fraction. The
    // leading precision limits the digits of the first field: 12345 does not fit 4, 1e9 has ten
    // digits and does not fit 9, and even 0 does not fit 0. The fraction follows the other
    // precision, so .25 at precision 1 is stored as 2. A dropped fraction posts nothing here, as
    // 5.75 days becoming 5 shows.
    const IntervalCase intervals[] = {
        {5.75, TDW_C_INTERVAL_DAY, 2, 6, "3 0 5 0 0 0 0", "ok"},
        {-5.75, TDW_C_INTERVAL_DAY, 2, 6, "3 1 5 0 0 0 0", "ok"},
        {12345, TDW_C_INTERVAL_DAY, 4, 6, "3 0 0 0 0 0 0", "22015 large"},
        {0, TDW_C_INTERVAL_DAY, 0, 6, "3 0 0 0 0 0 0", "22015 large"},
        {1e9, TDW_C_INTERVAL_HOUR, 9, 6, "4 0 0 0 0 0 0", "22015 large"},
        {1.5, TDW_C_INTERVAL_SECOND, 2, 6, "6 0 0 0 0 1 500000", "ok"},
        {1.25, TDW_C_INTERVAL_SECOND, 2, 1, "6 0 0 0 0 1 2", "ok"},
        {ApproxNaN, TDW_C_INTERVAL_MINUTE, 2, 6, "5 0 0 0 0 0 0", "22003 invalid"},
    };
    for (const IntervalCase& c : intervals)
    {
        SqlCTypeMetadata& target = C(c.m_target);
        target.SetLengthOrIntervalPrecision(c.m_leading);
        target.SetPrecision(c.m_precision);
        const SqlToCOutcome outcome = RunValue(TDW_SQL_DOUBLE, c.m_value, target);
        // A refused interval is still written, with its type set and the other fields zero, where
        // a refused numeric keeps the fill.
        EXPECT_EQ(c.m_interval, IntervalStructText(outcome.m_bytes)) << c.m_value;
        EXPECT_EQ(c.m_result, outcome.m_result) << c.m_value;
        EXPECT_EQ(28, outcome.m_length);
    }
    SqlCTypeMetadata& day = C(TDW_C_INTERVAL_DAY);
    day.SetLengthOrIntervalPrecision(9);
    // A REAL meets the same limit: 1e9 has ten digits and the leading field allows nine.
    EXPECT_EQ("22015 large", RunValue(TDW_SQL_REAL, 1e9f, day).m_result);
}
