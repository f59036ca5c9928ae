// Tests of sqltoc exact: SqlToCExactTest.
#include "sqltoc_helpers.h"

#include "Support/TypedDataWrapper/TDWExactNumericType.h"

using namespace SupportTest;

namespace {

// Checks how exact numeric values, given as decimal text, convert to C text, integers, bits,
// floats, numeric structures and single-field intervals. Decimal hands the value to RunValue,
// which builds the metadata, the converter and a buffer filled with 0xEE, and returns a
// SqlToCOutcome; Text does the same for C CHAR after setting the two zero flags. The tests walk
// tables of cases and compare result text, reported length and stored bytes. Target metadata has
// to be complete before Decimal is called, because the converter is created and run inside that
// call.
class SqlToCExactTest : public SqlToCTest
{
protected:
    SqlToCOutcome Decimal(const char* in_value, SqlCTypeMetadata& in_target, bool in_withBuffer = true)
    {
        return RunValue(TDW_SQL_DECIMAL, TDWExactNumericType(in_value, true), in_target, in_withBuffer);
    }

    // Decimal text with the two flags from the factory's flags source.
    SqlToCOutcome Text(const char* in_value, tolva_signed_native in_capacity, bool in_keepLeadingZero = false,
                 bool in_truncateZero = false)
    {
        // Set ahead of Decimal, which both creates the converter and converts, so the flags hold
        // whichever of the two steps reads them. Setting both on each call also keeps one case
        // from inheriting the flags of the case before.
        m_flags.m_keepLeadingZero = in_keepLeadingZero;
        m_flags.m_truncateZero = in_truncateZero;
        m_factory.AssociateConversionFlagsSource(m_flags);
        return Decimal(in_value, C(TDW_C_CHAR, in_capacity));
    }

    FixedFlagsSource m_flags;
};

} // namespace

// The sign, the integer digits and the terminator must fit, or the conversion is refused with
// 22003; digits of the fraction may be cut with 01004.
TEST_F(SqlToCExactTest, DecimalTextKeepsTheIntegerPartWhole)
{
    struct Case
    {
        const char* m_value;
        // In bytes, terminator included: "123.45" has 6 characters and needs 7.
        tolva_signed_native m_capacity;
        bool m_keepLeadingZero;
        bool m_truncateZero;
        const char* m_text;
        const char* m_result;
        // The length of the uncut text without its terminator, so it stays 6 for "123.45" at
        // capacities 6, 5 and 4.
        tolva_signed_native m_length;
    };
    // At capacity 5 "123.45" would end in a bare point, so the point goes too and "123" is left.
    // Without the leading zero 0.05 is ".05"; when the cut leaves no nonzero digit of it, as at
    // capacity 3, a plain "0" is written while the length still counts ".05".
    const Case cases[] = {
        {"123.45", 7, false, false, "123.45", "ok", 6},
        {"123.45", 6, false, false, "123.4", "01004", 6},
        {"123.45", 5, false, false, "123", "01004", 6},
        {"123.45", 4, false, false, "123", "01004", 6},
        {"-123.45", 8, false, false, "-123.45", "ok", 7},
        {"-123.45", 6, false, false, "-123", "01004", 7},
        {"0.05", 4, false, false, ".05", "ok", 3},
        {"0.05", 5, true, false, "0.05", "ok", 4},
        {"0.05", 4, true, false, "0.0", "01004", 4},
        {"0.05", 3, false, false, "0", "01004", 3},
        {"0.05", 2, true, false, "0", "01004", 4},
        {"-0.05", 5, false, false, "-.05", "ok", 4},
        {"-0.05", 5, true, false, "-0.0", "01004", 5},
        {"-0.05", 4, false, false, "0", "01004", 4},
        {"0.00", 8, false, false, ".00", "ok", 3},
        {"0.00", 8, true, false, "0.00", "ok", 4},
        {"0.00", 8, false, true, "0", "ok", 1},
        {"0.00", 2, false, false, "0", "01004", 3},
        {"0", 8, false, false, "0", "ok", 1},
        {"123.00", 8, false, false, "123.00", "ok", 6},
        {"1.23E4", 6, false, false, "12300", "ok", 5},
    };
    for (const Case& c : cases)
    {
        const SqlToCOutcome outcome = Text(c.m_value, c.m_capacity, c.m_keepLeadingZero, c.m_truncateZero);
        EXPECT_EQ(c.m_text, outcome.Text()) << c.m_value << " " << c.m_capacity;
        EXPECT_EQ(c.m_result, outcome.m_result) << c.m_value << " " << c.m_capacity;
        EXPECT_EQ(c.m_length, outcome.m_length) << c.m_value << " " << c.m_capacity;
        // The guard is the 8 bytes behind the capacity; a terminator written one byte too far
        // would show up here.
        EXPECT_TRUE(outcome.m_guardIntact);
    }
    // Too small for the integer part: nothing written, the length kept.
    SqlToCOutcome refused = Text("123.45", 3);
    // "123" and its terminator take 4 bytes, one more than there are. The reported 3 is neither
    // the 6 of the whole text nor the -12345 that RunData puts in before converting.
    EXPECT_EQ("22003 invalid", refused.m_result);
    EXPECT_EQ("\xEE\xEE\xEE", refused.m_bytes);
    EXPECT_EQ(3, refused.m_length);
    EXPECT_EQ("22003 invalid", Text("-123.45", 4).m_result);
    // The exponent is expanded first: 12300 is all integer part and needs 6 bytes.
    EXPECT_EQ("22003 invalid", Text("1.23E4", 5).m_result);
    // A length probe reports the whole text.
    const SqlToCOutcome probe = Decimal("123.45", C(TDW_C_CHAR, 16), false);
    EXPECT_EQ(6, probe.m_length);
    EXPECT_EQ("ok", probe.m_result);
}

TEST_F(SqlToCExactTest, WideDecimalText)
{
    // Capacity and length count bytes, not characters: three UTF-16 units and a two-byte
    // terminator fill the 8 exactly.
    SqlToCOutcome outcome = Decimal("1.5", C(TDW_C_WCHAR, 8, ENC_UTF16_LE));
    EXPECT_EQ(ByteString({'1', 0, '.', 0, '5', 0, 0, 0}), outcome.m_bytes);
    EXPECT_EQ(6, outcome.m_length);
    outcome = Decimal("1.5", C(TDW_C_WCHAR, 6, ENC_UTF16_LE));
    // Six bytes hold two units and the terminator, which would leave "1.", so the point is
    // dropped. The last two bytes are not pinned by the test.
    EXPECT_EQ(ByteString({'1', 0, 0, 0}), outcome.m_bytes.substr(0, 4));
    EXPECT_EQ("01004", outcome.m_result);
    EXPECT_EQ(6, outcome.m_length);
    outcome = Decimal("1.5", C(TDW_C_WCHAR, 14, ENC_UTF16_LE), false);
    EXPECT_EQ(6, outcome.m_length);
    outcome = Decimal("-12", C(TDW_C_WCHAR, 16, ENC_UTF32_LE));
    EXPECT_EQ(ByteString({'-', 0, 0, 0, '1', 0, 0, 0, '2', 0, 0, 0, 0, 0, 0, 0}), outcome.m_bytes);
    // Twelve bytes hold the three UTF-32 characters but no terminator, and -12 has no fraction to
    // cut, so it is refused.
    EXPECT_EQ("22003 invalid", Decimal("-12", C(TDW_C_WCHAR, 12, ENC_UTF32_LE)).m_result);
}

// Integer targets are range-checked after the fraction is dropped: 2147483647.9 still fits and
// -128.9 becomes -128. A bit is stricter below zero, since -0.1 is refused instead of becoming 0.
TEST_F(SqlToCExactTest, NumbersDropDigitsTowardZero)
{
    struct Case
    {
        const char* m_value;
        TDWType m_target;
        const char* m_result;
        // -1 marks a buffer that must keep its fill, which works because no row stores -1. Refused
        // integers expect 0 instead, as a zero is written for them.
        long long m_stored;
    };
    const Case cases[] = {
        {"2.7", TDW_C_SLONG, "01S07 down", 2}, {"-2.7", TDW_C_SLONG, "01S07 up", -2},
        {"2147483647.9", TDW_C_SLONG, "01S07 down", 2147483647}, {"2147483648", TDW_C_SLONG, "22003 large", 0},
        {"-2147483648.5", TDW_C_LONG, "01S07 up", -2147483648LL}, {"-0.5", TDW_C_ULONG, "01S07 up", 0},
        {"-1", TDW_C_ULONG, "22003 small", 0}, {"-0.5", TDW_C_UTINYINT, "01S07 up", 0},
        {"128", TDW_C_STINYINT, "22003 large", 0}, {"-128.9", TDW_C_STINYINT, "01S07 up", -128},
        {"0.000", TDW_C_BIT, "ok", 0}, {"1.000", TDW_C_BIT, "ok", 1}, {"0.5", TDW_C_BIT, "01S07 up", 0},
        {"1.5", TDW_C_BIT, "01S07 down", 1}, {"2", TDW_C_BIT, "22003 large", -1}, {"-0.1", TDW_C_BIT, "22003 small", -1},
    };
    for (const Case& c : cases)
    {
        const SqlToCOutcome outcome = Decimal(c.m_value, C(c.m_target));
        EXPECT_EQ(c.m_result, outcome.m_result) << c.m_value << " " << c.m_target;
        if (-1 == c.m_stored)
        {
            EXPECT_EQ("\xEE", outcome.m_bytes);
            continue;
        }
        // Unsigned byte is the default reading, for bits and C UTINYINT. The branches below pick
        // width and sign by target; read as unsigned, a stored -2 would come out as 4294967294.
        long long stored = ValueFromBytes<tolva_uint8>(outcome.m_bytes);
        if ((TDW_C_SLONG == c.m_target) || (TDW_C_LONG == c.m_target))
        {
            stored = ValueFromBytes<tolva_int32>(outcome.m_bytes);
        }
        else if (TDW_C_ULONG == c.m_target)
        {
            stored = ValueFromBytes<tolva_uint32>(outcome.m_bytes);
        }
        else if (TDW_C_STINYINT == c.m_target)
        {
            stored = ValueFromBytes<tolva_int8>(outcome.m_bytes);
        }
        EXPECT_EQ(c.m_stored, stored) << c.m_value << " " << c.m_target;
    }
    // 1E309 lies above the largest double, about 1.8E308, and 1E39 above the largest float, about
    // 3.4E38.
    SqlToCOutcome dbl = Decimal("1E309", C(TDW_C_DOUBLE));
    EXPECT_EQ("22003 large", dbl.m_result);
    EXPECT_EQ(0.0, ValueFromBytes<double>(dbl.m_bytes));
    EXPECT_EQ("22003 large", Decimal("1E39", C(TDW_C_FLOAT)).m_result);
    EXPECT_EQ(2.5, ValueFromBytes<double>(Decimal("2.5", C(TDW_C_DOUBLE)).m_bytes));

    struct NumericCase
    {
        const char* m_value;
        tolva_int16 m_precision;
        tolva_int16 m_scale;
        const char* m_numeric;
        const char* m_result;
    };
    // The magnitude is the value without its point, cut and not rounded: 123.456 at scale 2 gives
    // 12345, whose five digits are too many for precision 4. Sign 0 means negative. An empty text
    // stands for a refusal.
    const NumericCase numerics[] = {
        {"123.456", 5, 2, "5/2/1/12345", "01S07 down"}, {"123.456", 4, 2, "", "22003 large"},
        {"-1.5", 5, 0, "5/0/0/1", "01S07 up"}, {"0.05", 1, 2, "", "22003 large"},
    };
    for (const NumericCase& c : numerics)
    {
        SqlCTypeMetadata& numeric = C(TDW_C_NUMERIC);
        numeric.SetPrecision(c.m_precision);
        numeric.SetScale(c.m_scale);
        const SqlToCOutcome outcome = Decimal(c.m_value, numeric);
        EXPECT_EQ(c.m_result, outcome.m_result) << c.m_value;
        // A refused structure must still hold its 19 bytes of fill, so the raw bytes are compared
        // there instead of being decoded.
        EXPECT_EQ(('\0' == c.m_numeric[0]) ? std::string(19, '\xEE') : c.m_numeric,
                  ('\0' == c.m_numeric[0]) ? outcome.m_bytes : NumericStructText(outcome.m_bytes));
    }
}

TEST_F(SqlToCExactTest, SingleFieldIntervals)
{
    struct Case
    {
        const char* m_value;
        TDWType m_target;
        tolva_unsigned_native m_leading;
        tolva_int16 m_precision;
        const char* m_interval;
        const char* m_result;
    };
    // The leading precision limits the digits, so 123 is too large for 2. Ten digits are refused
    // even where 12 are allowed. A seconds fraction counts units of the precision: .345 is 345000
    // at 6 and 34 at 2.
    const Case cases[] = {
        {"12.5", TDW_C_INTERVAL_DAY, 2, 0, "3 0 12 0 0 0 0", "01S07 down"},
        {"-12.5", TDW_C_INTERVAL_DAY, 2, 0, "3 1 12 0 0 0 0", "01S07 up"},
        {"123", TDW_C_INTERVAL_DAY, 2, 0, "0 0 0 0 0 0 0", "22015 large"},
        {"1000000000", TDW_C_INTERVAL_YEAR, 12, 0, "0 0 0 0 0 0 0", "22015 large"},
        {"-5000000000", TDW_C_INTERVAL_MONTH, 12, 0, "0 1 0 0 0 0 0", "22015 small"},
        {"12.345", TDW_C_INTERVAL_SECOND, 2, 6, "6 0 0 0 0 12 345000", "ok"},
        {"12.345", TDW_C_INTERVAL_SECOND, 2, 2, "6 0 0 0 0 12 34", "01S07 down"},
        {"-12.345", TDW_C_INTERVAL_SECOND, 2, 2, "6 1 0 0 0 12 34", "01S07 down"},
        {"12", TDW_C_INTERVAL_SECOND, 2, 6, "6 0 0 0 0 12 0", "ok"},
        // A seconds precision above 9 counts as 9.
        {"1.123456789", TDW_C_INTERVAL_SECOND, 2, 12, "6 0 0 0 0 1 123456789", "ok"},
    };
    for (const Case& c : cases)
    {
        SqlCTypeMetadata& target = C(c.m_target);
        target.SetLengthOrIntervalPrecision(c.m_leading);
        target.SetPrecision(c.m_precision);
        const SqlToCOutcome outcome = Decimal(c.m_value, target);
        EXPECT_EQ(c.m_interval, IntervalStructText(outcome.m_bytes)) << c.m_value;
        EXPECT_EQ(c.m_result, outcome.m_result) << c.m_value;
        // The size of the interval structure, reported for refused rows as well.
        EXPECT_EQ(28, outcome.m_length);
    }
}
