// Tests of ctosql number: CToSqlNumberTest.
#include "ctosql_helpers.h"

#include "Support/TypedDataWrapper/TDWExactNumericType.h"
#include "Support/TypedDataWrapper/TDWSecondInterval.h"
#include "Support/TypedDataWrapper/TDWSingleFieldInterval.h"

#include <cmath>
#include <limits>

using namespace SupportTest;

namespace {

// Converts C bits, integers, NUMERIC structures and floating-point values into SQL numbers, text
// and single-field intervals, and checks the status, the value and the reported length. Fixture
// helpers build the source, run one conversion and join status and value into one string, while
// cases that need the raw bytes or the length work on the outcome directly. The scale and
// precision of a source live in its C metadata, so they have to be set on that object before the
// conversion runs. Tables of cases cover the bounds where a result turns from a value into a
// warning or an error.
class CToSqlNumberTest : public CToSqlTest
{
protected:
    // "result value" of a C value into an integer SQL type.
    template <typename Target, typename T>
    std::string IntegerOf(TDWType in_cType, T in_value, TDWType in_sqlType)
    {
        // Target is named by the caller and must have the width of in_sqlType, while T is deduced.
        // That is why callers cast their literals: the argument's type has to match in_cType.
        const CToSqlOutcome outcome = RunValue(in_cType, in_value, Sql(in_sqlType));
        // The full width of the target is expected for refused values as well, so this check runs
        // before the result is looked at.
        EXPECT_EQ(static_cast<tolva_signed_native>(sizeof(Target)), outcome.m_converted);
        // to_string promotes the one-byte types to int, so they print as numbers and not as
        // characters.
        return outcome.m_result + ("ok" == outcome.m_result ? " " + std::to_string(outcome.Value<Target>()) : "");
    }

    // "result text" of a C value into VARCHAR of a length.
    template <typename T>
    std::string TextOf(TDWType in_cType, T in_value, tolva_unsigned_native in_length, SqlCTypeMetadata* in_c = nullptr)
    {
        // When in_c is given it replaces the plain metadata and in_cType is not used; this is how
        // a scale reaches the conversion.
        const CToSqlOutcome outcome =
            Run((nullptr != in_c) ? *in_c : C(in_cType), &in_value, sizeof(T), Text(TDW_SQL_VARCHAR, in_length));
        // The text is appended after errors too, so a refused value gives at least a trailing
        // space.
        return outcome.m_result + " " + outcome.m_bytes;
    }

    // A C NUMERIC of a magnitude and sign.
    static SQL_NUMERIC_STRUCT NumericOf(tolva_uint64 in_magnitude, tolva_uint8 in_sign)
    {
        SQL_NUMERIC_STRUCT numeric;
        // Clears the magnitude bytes above the eight that the loop fills; leftovers there would
        // make the number larger.
        memset(&numeric, 0, sizeof(numeric));
        numeric.sign = in_sign;
        // The structure's own precision and scale are not read.
        numeric.precision = 1;
        // Were this scale used, 12345 would read as 0.000012345 and not as the 123.45 that
        // metadata of scale 2 gives.
        numeric.scale = 9;
        for (int i = 0; i < 8; ++i)
        {
            // The magnitude is stored lowest byte first: 12345 is 0x3039, so val[0] is 0x39 and
            // val[1] is 0x30. The cast keeps only the low byte of each shift.
            numeric.val[i] = static_cast<SQLCHAR>(in_magnitude >> (8 * i));
        }
        return numeric;
    }

    SqlCTypeMetadata& CNumeric(tolva_int16 in_scale, tolva_int16 in_precision = 38)
    {
        // Returns the metadata by reference, so a call can be passed straight to Run or have its
        // address taken for TextOf.
        SqlCTypeMetadata& meta = C(TDW_C_NUMERIC);
        meta.SetScale(in_scale);
        meta.SetPrecision(in_precision);
        return meta;
    }

    // "result value" of a C NUMERIC into NUMERIC or DECIMAL.
    std::string ExactOf(const SQL_NUMERIC_STRUCT& in_value, SqlCTypeMetadata& in_c, TDWType in_type,
                        tolva_int16 in_precision, tolva_int16 in_scale)
    {
        // Precision and scale here are the target's; those of the source come with in_c.
        const CToSqlOutcome outcome = Run(in_c, &in_value, sizeof(in_value), Sql(in_type, OWN_LENGTH, in_precision, in_scale));
        return outcome.m_result + ("ok" == outcome.m_result ? " " + outcome.Value<TDWExactNumericType>().ToString(true) : "");
    }
};

} // namespace

TEST_F(CToSqlNumberTest, BitIsZeroOrOne)
{
    for (tolva_uint8 bit : {0, 1})
    {
        // Adding the bit to '0' gives the expected character, and the count of 1 makes a
        // one-character string from it.
        EXPECT_EQ(std::string(1, static_cast<char>('0' + bit)), RunValue(TDW_C_BIT, bit, Text(TDW_SQL_VARCHAR, 5)).m_bytes);
        EXPECT_EQ(bit, RunValue(TDW_C_BIT, bit, Sql(TDW_SQL_BIT)).Value<tolva_uint8>());
        EXPECT_EQ(bit, RunValue(TDW_C_BIT, bit, Sql(TDW_SQL_SINTEGER)).Value<tolva_int32>());
        EXPECT_EQ(bit, RunValue(TDW_C_BIT, bit, Sql(TDW_SQL_DOUBLE)).Value<tolva_double64>());
        EXPECT_EQ(std::to_string(bit),
                  RunValue(TDW_C_BIT, bit, Sql(TDW_SQL_DECIMAL, OWN_LENGTH, 5, 0)).Value<TDWExactNumericType>().ToString(true));
    }
    const CToSqlOutcome seconds = RunValue(TDW_C_BIT, tolva_uint8(1), Sql(TDW_SQL_INTERVAL_SECOND, 2, 6));
    EXPECT_EQ("1.0", SqlIntervalText(TDW_SQL_INTERVAL_SECOND, seconds.m_bytes));
    // The length is that of the binary interval, not of its text.
    EXPECT_EQ(12, seconds.m_converted);
    // Wide text: one code unit of the target's encoding.
    const CToSqlOutcome utf16be = RunValue(TDW_C_BIT, tolva_uint8(1), Text(TDW_SQL_WCHAR, 5, ENC_UTF16_BE));
    EXPECT_EQ(ByteString({0, '1'}), utf16be.m_bytes);
    EXPECT_EQ(ByteString({'1', 0, 0, 0}), RunValue(TDW_C_BIT, tolva_uint8(1), Text(TDW_SQL_WCHAR, 5, ENC_UTF32_LE)).m_bytes);
    // Any other byte is no bit, into any target.
    for (TDWType target : {TDW_SQL_VARCHAR, TDW_SQL_WCHAR, TDW_SQL_BIT, TDW_SQL_SINTEGER, TDW_SQL_INTERVAL_DAY})
    {
        // The 2 serves as text length or as leading precision, depending on the target, and is
        // large enough for one digit. The refusal therefore comes from the byte's value.
        EXPECT_EQ("22018", RunValue(TDW_C_BIT, tolva_uint8(2), Sql(target, 2)).m_result) << target;
    }
}

TEST_F(CToSqlNumberTest, IntegersIntoIntegers)
{
    // Most pairs here lie on a bound of the target or just past it. The error names the side that
    // was missed, so a wrapped or clamped value would not pass.
    EXPECT_EQ("22003 small", (IntegerOf<tolva_int8>(TDW_C_SSHORT, tolva_int16(-32768), TDW_SQL_STINYINT)));
    EXPECT_EQ("ok 127", (IntegerOf<tolva_int8>(TDW_C_SSHORT, tolva_int16(127), TDW_SQL_STINYINT)));
    // 9223372036854775808 is 2^63, one more than the signed maximum; the next line takes the
    // maximum itself.
    EXPECT_EQ("22003 large", (IntegerOf<tolva_int64>(TDW_C_UBIGINT, tolva_uint64(9223372036854775808ull), TDW_SQL_SBIGINT)));
    EXPECT_EQ("ok 9223372036854775807", (IntegerOf<tolva_int64>(TDW_C_UBIGINT, tolva_uint64(9223372036854775807ull), TDW_SQL_SBIGINT)));
    // Kept as a bit pattern, -1 would become 4294967295; it has to be refused instead.
    EXPECT_EQ("22003 small", (IntegerOf<tolva_uint32>(TDW_C_SLONG, tolva_int32(-1), TDW_SQL_UINTEGER)));
    EXPECT_EQ("ok 4294967295", (IntegerOf<tolva_int64>(TDW_C_ULONG, tolva_uint32(4294967295u), TDW_SQL_SBIGINT)));
    EXPECT_EQ("22003 large", (IntegerOf<tolva_int8>(TDW_C_UTINYINT, tolva_uint8(128), TDW_SQL_STINYINT)));
    EXPECT_EQ("22003 small", (IntegerOf<tolva_uint64>(TDW_C_STINYINT, tolva_int8(-1), TDW_SQL_UBIGINT)));
    EXPECT_EQ("22003 large", (IntegerOf<tolva_int16>(TDW_C_LONG, tolva_int32(70000), TDW_SQL_SSMALLINT)));
    EXPECT_EQ("22003 small", (IntegerOf<tolva_int16>(TDW_C_LONG, tolva_int32(-40000), TDW_SQL_SSMALLINT)));
    // The same-type pairs copy.
    EXPECT_EQ("ok -1", (IntegerOf<tolva_int16>(TDW_C_SSHORT, tolva_int16(-1), TDW_SQL_SSMALLINT)));
    EXPECT_EQ("ok -5", (IntegerOf<tolva_int32>(TDW_C_LONG, tolva_int32(-5), TDW_SQL_SINTEGER)));
    // C TINYINT is signed, so a negative one is no unsigned value, the
    // byte-wide one no more than the wider ones.
    for (TDWType target : {TDW_SQL_UTINYINT, TDW_SQL_USMALLINT, TDW_SQL_UINTEGER, TDW_SQL_UBIGINT})
    {
        EXPECT_EQ("22003 small", RunValue(TDW_C_TINYINT, tolva_int8(-1), Sql(target)).m_result) << target;
    }
    // A TINYINT that is not negative is valid for an unsigned target, up to its own maximum of
    // 127.
    EXPECT_EQ("ok 127", (IntegerOf<tolva_uint8>(TDW_C_TINYINT, tolva_int8(127), TDW_SQL_UTINYINT)));
    EXPECT_EQ("ok -128", (IntegerOf<tolva_int8>(TDW_C_TINYINT, tolva_int8(-128), TDW_SQL_STINYINT)));
}

TEST_F(CToSqlNumberTest, IntegersIntoBitFloatingAndExact)
{
    // BIT takes only 0 and 1, so 2 is too large and -1 too small, although both are nonzero.
    EXPECT_EQ("22003 large", RunValue(TDW_C_SLONG, tolva_int32(2), Sql(TDW_SQL_BIT)).m_result);
    EXPECT_EQ("22003 small", RunValue(TDW_C_SLONG, tolva_int32(-1), Sql(TDW_SQL_BIT)).m_result);
    EXPECT_EQ(1, RunValue(TDW_C_SLONG, tolva_int32(1), Sql(TDW_SQL_BIT)).Value<tolva_uint8>());
    // 16777217 is 2^24 + 1, which a 32-bit float cannot hold; it rounds to 16777216 and the
    // conversion does not refuse it.
    EXPECT_EQ(16777216.0f, RunValue(TDW_C_SLONG, tolva_int32(16777217), Sql(TDW_SQL_REAL)).Value<tolva_double32>());
    // The literal rounds to 2^64 as a double, just as the converted maximum does, so the two
    // compare equal.
    EXPECT_EQ(18446744073709551615.0,
              RunValue(TDW_C_UBIGINT, std::numeric_limits<tolva_uint64>::max(), Sql(TDW_SQL_DOUBLE)).Value<tolva_double64>());
    // Exact targets keep the value and report a precision too small.
    const CToSqlOutcome tight = RunValue(TDW_C_SBIGINT, tolva_int64(12345), Sql(TDW_SQL_NUMERIC, OWN_LENGTH, 4, 0));
    EXPECT_EQ("22003 invalid", tight.m_result);
    // All five digits are still in the target despite the error; nothing is cut to the precision
    // of 4.
    EXPECT_EQ("12345", tight.Value<TDWExactNumericType>().ToString(true));
    EXPECT_EQ(static_cast<tolva_signed_native>(sizeof(TDWExactNumericType)), tight.m_converted);
    EXPECT_EQ("ok", RunValue(TDW_C_SBIGINT, tolva_int64(12345), Sql(TDW_SQL_NUMERIC, OWN_LENGTH, 5, 0)).m_result);
}

TEST_F(CToSqlNumberTest, ExactNumbersAsText)
{
    // The lowest value has no positive counterpart in 32 bits, so it catches code that negates
    // before printing.
    EXPECT_EQ("ok -2147483648", TextOf(TDW_C_SLONG, std::numeric_limits<tolva_int32>::min(), 20));
    // The text has 11 characters, and with room for 10 a whole digit would be lost, which is an
    // error and not a truncation. "22003 invalid " is 14 characters long, so substr leaves
    // whatever bytes follow unchecked.
    EXPECT_EQ("22003 invalid ", TextOf(TDW_C_SLONG, std::numeric_limits<tolva_int32>::min(), 10).substr(0, 14));
    EXPECT_EQ("ok 18446744073709551615", TextOf(TDW_C_UBIGINT, std::numeric_limits<tolva_uint64>::max(), 20));
    EXPECT_EQ("ok 0", TextOf(TDW_C_SSHORT, tolva_int16(0), 6));
    EXPECT_EQ("ok 42", TextOf(TDW_C_SLONG, tolva_int32(42), 255));
    const tolva_int32 value = 42;
    const CToSqlOutcome wide = Run(C(TDW_C_SLONG), &value, 4, Text(TDW_SQL_WVARCHAR, 12, ENC_UTF16_LE));
    EXPECT_EQ(ByteString({'4', 0, '2', 0}), wide.m_bytes);
    // Two characters of two bytes each: the length counts bytes, not characters.
    EXPECT_EQ(4, wide.m_converted);
    // A scaled short: digits after the point may be cut with a warning, and
    // the value's length is what was written.
    SqlCTypeMetadata& scaled = C(TDW_C_SSHORT);
    scaled.SetScale(2);
    EXPECT_EQ("ok 12.34", TextOf(TDW_C_SSHORT, tolva_int16(1234), 10, &scaled));
    const tolva_int16 scaledValue = 1234;
    // 12.34 needs five characters; with four only the last decimal goes, which is a warning.
    const CToSqlOutcome cut = Run(scaled, &scaledValue, 2, Text(TDW_SQL_VARCHAR, 4));
    EXPECT_EQ("01004", cut.m_result);
    EXPECT_EQ("12.3", cut.m_bytes);

    // C NUMERIC at the C metadata's scale, whatever its own scale byte says.
    const SQL_NUMERIC_STRUCT positive = NumericOf(12345, 1);
    EXPECT_EQ("ok 123.45", TextOf(TDW_C_NUMERIC, positive, 20, &CNumeric(2)));
    // Sign 0 means negative, and the next line shows the same for 2: only 1 makes the value
    // positive.
    EXPECT_EQ("ok -123.45", TextOf(TDW_C_NUMERIC, NumericOf(12345, 0), 20, &CNumeric(2)));
    EXPECT_EQ("ok -123.45", TextOf(TDW_C_NUMERIC, NumericOf(12345, 2), 20, &CNumeric(2)));
    // Cut at a digit, never at the point.
    const CToSqlOutcome prefix = Run(CNumeric(2), &positive, sizeof(positive), Text(TDW_SQL_CHAR, 4));
    EXPECT_EQ("01004", prefix.m_result);
    // Four characters of 123.45 would end in a bare point, so the point goes as well and three
    // characters remain.
    EXPECT_EQ("123", prefix.m_bytes);
    EXPECT_EQ(3u, prefix.m_length);
    // Two characters would cut the whole digits 123, which changes the magnitude, so the value is
    // refused.
    EXPECT_EQ("22003 invalid", Run(CNumeric(2), &positive, sizeof(positive), Text(TDW_SQL_CHAR, 2)).m_result);
}

TEST_F(CToSqlNumberTest, NumericIntoNumbers)
{
    const SQL_NUMERIC_STRUCT value = NumericOf(12345, 1);
    // Scale 1 would lose the 5 of 123.45. From C NUMERIC this is an error, whereas 123.40 in the
    // next line loses only a zero.
    EXPECT_EQ("22003 large", ExactOf(value, CNumeric(2), TDW_SQL_DECIMAL, 10, 1));
    EXPECT_EQ("ok 123.4", ExactOf(NumericOf(12340, 1), CNumeric(2), TDW_SQL_DECIMAL, 10, 1));
    // A larger scale appends zeros: 12340 at scale 2 becomes 1234000 at scale 4.
    EXPECT_EQ("ok 123.4000", ExactOf(NumericOf(12340, 1), CNumeric(2), TDW_SQL_DECIMAL, 10, 4));
    // NUMERIC holds no more digits than its precision.
    EXPECT_EQ("22003 large", ExactOf(value, CNumeric(2, 5), TDW_SQL_NUMERIC, 4, 2));
    // A source precision of 4 does not excuse the five digits actually present, so the result is
    // the same as with 5.
    EXPECT_EQ("22003 large", ExactOf(value, CNumeric(2, 4), TDW_SQL_NUMERIC, 4, 2));
    EXPECT_EQ("22003 small", ExactOf(NumericOf(12345, 0), CNumeric(2, 4), TDW_SQL_NUMERIC, 4, 2));
    // The same five digits pass for DECIMAL, whose precision of 4 is not enforced here as it is
    // for NUMERIC.
    EXPECT_EQ("ok 123.45", ExactOf(value, CNumeric(2, 4), TDW_SQL_DECIMAL, 4, 2));
    // 0.05 at scale 5 is stored as 5000, four digits against a precision of 2, so even a small
    // value can be too large.
    EXPECT_EQ("22003 large", ExactOf(NumericOf(5, 1), CNumeric(2), TDW_SQL_NUMERIC, 2, 5));

    // Integers and floating point drop the fraction silently.
    const CToSqlOutcome integer = Run(CNumeric(1), &value, sizeof(value), Sql(TDW_SQL_SINTEGER));
    EXPECT_EQ("ok", integer.m_result);
    // 12345 at scale 1 is 1234.5, and the .5 is dropped with the result still "ok".
    EXPECT_EQ(1234, integer.Value<tolva_int32>());
    EXPECT_EQ("22003 large", Run(CNumeric(0), &value, sizeof(value), Sql(TDW_SQL_STINYINT)).m_result);
    const SQL_NUMERIC_STRUCT minusFive = NumericOf(5, 0);
    EXPECT_EQ("22003 small", Run(CNumeric(0), &minusFive, sizeof(minusFive), Sql(TDW_SQL_UTINYINT)).m_result);
    // Compared without tolerance, so the conversion has to arrive at the very double that the
    // literal 123.45 denotes.
    EXPECT_EQ(123.45, Run(CNumeric(2), &value, sizeof(value), Sql(TDW_SQL_DOUBLE)).Value<tolva_double64>());

    // BIT: 0 and 1 exactly, a fraction with a warning.
    struct BitCase
    {
        tolva_uint64 m_magnitude;
        tolva_uint8 m_sign;
        std::string m_result;
    };
    // At scale 1 the magnitudes mean 0.4, 1.0, 2.0, -0.1 and 1.5. Even -0.1 is refused and not cut
    // to zero. Only the result is compared, not the bit stored.
    const BitCase bits[] = {{4, 1, "01S07 up"}, {10, 1, "ok"}, {20, 1, "22003 large"}, {1, 0, "22003 small"}, {15, 1, "01S07 down"}};
    for (const BitCase& c : bits)
    {
        const SQL_NUMERIC_STRUCT bit = NumericOf(c.m_magnitude, c.m_sign);
        EXPECT_EQ(c.m_result, Run(CNumeric(1), &bit, sizeof(bit), Sql(TDW_SQL_BIT)).m_result) << c.m_magnitude;
    }
}

TEST_F(CToSqlNumberTest, ExactNumbersIntoSingleFieldIntervals)
{
    // Every digit counts against the leading precision, fraction digits too.
    const SQL_NUMERIC_STRUCT twelveAndAHalf = NumericOf(125, 1);
    // 12.5 has the digits 1, 2 and 5, so a leading precision of 2 is too small although 12 alone
    // would fit; with 3 it is cut to 12 with a warning.
    EXPECT_EQ("22015 large", Run(CNumeric(1), &twelveAndAHalf, sizeof(twelveAndAHalf), Sql(TDW_SQL_INTERVAL_DAY, 2)).m_result);
    const CToSqlOutcome day = Run(CNumeric(1), &twelveAndAHalf, sizeof(twelveAndAHalf), Sql(TDW_SQL_INTERVAL_DAY, 3));
    EXPECT_EQ("01S07 down", day.m_result);
    EXPECT_EQ("12", SqlIntervalText(TDW_SQL_INTERVAL_DAY, day.m_bytes));
    // Seconds take the fraction at the seconds precision.
    const CToSqlOutcome second = Run(CNumeric(1), &twelveAndAHalf, sizeof(twelveAndAHalf), Sql(TDW_SQL_INTERVAL_SECOND, 2, 3));
    // For seconds the .5 has a field of its own, so two leading digits are enough for 12.5 and
    // nothing is lost.
    EXPECT_EQ("ok", second.m_result);
    EXPECT_EQ("12.500", SqlIntervalText(TDW_SQL_INTERVAL_SECOND, second.m_bytes));
    const SQL_NUMERIC_STRUCT precise = NumericOf(123456, 0);
    // 123456 at scale 4 and sign 0 is -12.3456; three fraction digits keep 345 and drop the 6.
    const CToSqlOutcome cut = Run(CNumeric(4), &precise, sizeof(precise), Sql(TDW_SQL_INTERVAL_SECOND, 2, 3));
    // The warning says "down" though the value is negative: for intervals the cut is judged by the
    // magnitude.
    EXPECT_EQ("01S07 down", cut.m_result);
    EXPECT_EQ(345u, cut.Value<TDWSecondInterval>().Fraction);
    // The sign is a flag beside unsigned fields, so it has to be checked apart from the fraction.
    EXPECT_TRUE(cut.Value<TDWSecondInterval>().IsNegative);
    const SQL_NUMERIC_STRUCT billion = NumericOf(1000000000, 1);
    // 1000000000 has ten digits, one more than the nine allowed.
    EXPECT_EQ("22015 large", Run(CNumeric(0), &billion, sizeof(billion), Sql(TDW_SQL_INTERVAL_SECOND, 9, 0)).m_result);

    // Integers: the value's digits against the leading precision.
    EXPECT_EQ("ok 99", "ok " + SqlIntervalText(TDW_SQL_INTERVAL_DAY, RunValue(TDW_C_SLONG, tolva_int32(99), Sql(TDW_SQL_INTERVAL_DAY, 2)).m_bytes));
    EXPECT_EQ("22015 large", RunValue(TDW_C_SLONG, tolva_int32(100), Sql(TDW_SQL_INTERVAL_DAY, 2)).m_result);
    EXPECT_EQ("-5", SqlIntervalText(TDW_SQL_INTERVAL_HOUR, RunValue(TDW_C_SBIGINT, tolva_int64(-5), Sql(TDW_SQL_INTERVAL_HOUR, 2)).m_bytes));
    EXPECT_EQ("22015 large", RunValue(TDW_C_SBIGINT, tolva_int64(1000000000), Sql(TDW_SQL_INTERVAL_YEAR, 9)).m_result);
    // For integers the sign decides the side, so the negative ten-digit value is "small" where the
    // positive one is "large".
    EXPECT_EQ("22015 small", RunValue(TDW_C_SBIGINT, tolva_int64(-1000000000), Sql(TDW_SQL_INTERVAL_SECOND, 9)).m_result);
    EXPECT_EQ("-7.0", SqlIntervalText(TDW_SQL_INTERVAL_SECOND, RunValue(TDW_C_SLONG, tolva_int32(-7), Sql(TDW_SQL_INTERVAL_SECOND, 2, 6)).m_bytes));
    // A scaled short counts its fraction; a scaled long has no scale.
    SqlCTypeMetadata& scaledShort = C(TDW_C_SSHORT);
    scaledShort.SetScale(2);
    const tolva_int16 shortValue = 1234;
    // 1234 at scale 2 is 12.34. All four digits count, so precision 4 passes and stores 12, while
    // 3 is refused below.
    const CToSqlOutcome scaled = Run(scaledShort, &shortValue, 2, Sql(TDW_SQL_INTERVAL_DAY, 4));
    EXPECT_EQ("01S07 down", scaled.m_result);
    EXPECT_EQ("12", SqlIntervalText(TDW_SQL_INTERVAL_DAY, scaled.m_bytes));
    EXPECT_EQ("22015 large", Run(scaledShort, &shortValue, 2, Sql(TDW_SQL_INTERVAL_DAY, 3)).m_result);
    SqlCTypeMetadata& scaledLong = C(TDW_C_SLONG);
    scaledLong.SetScale(2);
    const tolva_int32 longValue = 1234;
    // The scale of 2 set on the long has no effect: the day is 1234, not 12.
    EXPECT_EQ("1234", SqlIntervalText(TDW_SQL_INTERVAL_DAY, Run(scaledLong, &longValue, 4, Sql(TDW_SQL_INTERVAL_DAY, 4)).m_bytes));
}

TEST_F(CToSqlNumberTest, FloatingPointAsText)
{
    // An empty m_text means that the bytes are not compared. m_converted is the expected length,
    // which can exceed what was written.
    struct Case
    {
        tolva_double64 m_value;
        bool m_isFloat;
        tolva_unsigned_native m_length;
        std::string m_result;
        std::string m_text;
        tolva_signed_native m_converted;
    };
    // A cut text still reports its full length: 123.456 in five characters gives "123.4" and 7.
    // The cut may end on the point, as in "-123.", and it is "up" for a negative value because the
    // result is greater. Losing a whole digit is an error with length 0. Exponents have three
    // digits, and a negative zero prints without its sign.
    const Case cases[] = {
        {123.456, false, 10, "ok", "123.456", 7},
        {123.456, false, 5, "01S07 down", "123.4", 7},
        {-123.456, false, 5, "01S07 up", "-123.", 8},
        {123.456, false, 2, "22003 invalid", "", 0},
        {1e20, false, 24, "ok", "1e+020", 6},
        {1.5e-8, true, 14, "ok", "1.5e-008", 8},
        {0.1, true, 14, "ok", "0.1", 3},
        {-0.0, false, 24, "ok", "0", 1},
        // A text in exponent form is never cut: that would change its magnitude.
        {1.5e100, false, 5, "22003 invalid", "", 0},
        {std::numeric_limits<tolva_double64>::quiet_NaN(), false, 3, "ok", "NaN", 3},
        {std::numeric_limits<tolva_double64>::quiet_NaN(), false, 2, "22003 invalid", "", 0},
        {-std::numeric_limits<tolva_double64>::infinity(), false, 9, "ok", "-INFINITY", 9},
    };
    for (const Case& c : cases)
    {
        // The narrowing matters for 0.1 and 1.5e-8: the text must show the digits of a FLOAT, not
        // those of the double in the table.
        const CToSqlOutcome outcome =
            c.m_isFloat ? RunValue(TDW_C_FLOAT, static_cast<tolva_double32>(c.m_value), Text(TDW_SQL_VARCHAR, c.m_length))
                        : RunValue(TDW_C_DOUBLE, c.m_value, Text(TDW_SQL_VARCHAR, c.m_length));
        EXPECT_EQ(c.m_result, outcome.m_result) << c.m_value;
        if (!c.m_text.empty())
        {
            EXPECT_EQ(c.m_text, outcome.m_bytes) << c.m_value;
        }
        EXPECT_EQ(c.m_converted, outcome.m_converted) << c.m_value;
    }
    // Wide text reports the bytes written.
    const CToSqlOutcome wide = RunValue(TDW_C_FLOAT, 2.5f, Text(TDW_SQL_WCHAR, 2, ENC_UTF16_LE));
    EXPECT_EQ("01S07 down", wide.m_result);
    // The length of 2 counts characters, so "2." fills it with four bytes.
    EXPECT_EQ(ByteString({'2', 0, '.', 0}), wide.m_bytes);
    // For the narrow texts above, a cut value reports its full length; here 2.5 would need six
    // bytes and the length is 4.
    EXPECT_EQ(4, wide.m_converted);
    // The text "1e+020" has six characters, one too many, and exponent form is not cut for wide
    // text either.
    EXPECT_EQ("22003 invalid", RunValue(TDW_C_DOUBLE, 1e20, Text(TDW_SQL_WCHAR, 5, ENC_UTF16_LE)).m_result);
}

TEST_F(CToSqlNumberTest, FloatingPointIntoNumbers)
{
    // BIT.
    EXPECT_EQ("01S07 down", RunValue(TDW_C_DOUBLE, 1.5, Sql(TDW_SQL_BIT)).m_result);
    // Cut toward zero, not rounded, so 0.5 becomes 0.
    EXPECT_EQ(0, RunValue(TDW_C_DOUBLE, 0.5, Sql(TDW_SQL_BIT)).Value<tolva_uint8>());
    EXPECT_EQ("22003 large", RunValue(TDW_C_DOUBLE, 2.0, Sql(TDW_SQL_BIT)).m_result);
    // Negative zero equals zero, so it is not refused as too small.
    EXPECT_EQ("ok", RunValue(TDW_C_DOUBLE, -0.0, Sql(TDW_SQL_BIT)).m_result);
    // Integers: the bounds hold for the unrounded value; the fraction goes silently.
    EXPECT_EQ("22003 large", RunValue(TDW_C_DOUBLE, 2147483647.5, Sql(TDW_SQL_SINTEGER)).m_result);
    // The lower bound itself belongs to the range; the 2147483647.5 above fails although cutting
    // it would give a value that fits.
    EXPECT_EQ(std::numeric_limits<tolva_int32>::min(), RunValue(TDW_C_DOUBLE, -2147483648.0, Sql(TDW_SQL_SINTEGER)).Value<tolva_int32>());
    const CToSqlOutcome truncated = RunValue(TDW_C_DOUBLE, 254.9, Sql(TDW_SQL_UTINYINT));
    EXPECT_EQ("ok", truncated.m_result);
    EXPECT_EQ(254, truncated.Value<tolva_uint8>());
    // The whole part 255 would fit, but the value before cutting is above 255, unlike the 254.9
    // before.
    EXPECT_EQ("22003 large", RunValue(TDW_C_DOUBLE, 255.5, Sql(TDW_SQL_UTINYINT)).m_result);
    // This is 2^64, to which the 64-bit maximum rounds when turned into a double. A check that
    // only asks for "not greater than" that double would let it through and overflow the cast.
    EXPECT_EQ("22003 large", RunValue(TDW_C_DOUBLE, 18446744073709551616.0, Sql(TDW_SQL_UBIGINT)).m_result);
    // 2^64 - 2048 is the largest double below 2^64, so it is the last value that must still
    // convert exactly.
    EXPECT_EQ(18446744073709549568ull, RunValue(TDW_C_DOUBLE, 18446744073709549568.0, Sql(TDW_SQL_UBIGINT)).Value<tolva_uint64>());
    // NaN is no number of these targets.
    const tolva_double64 nan = std::numeric_limits<tolva_double64>::quiet_NaN();
    EXPECT_EQ("22003 invalid", RunValue(TDW_C_DOUBLE, nan, Sql(TDW_SQL_BIT)).m_result);
    EXPECT_EQ("22003 invalid", RunValue(TDW_C_DOUBLE, nan, Sql(TDW_SQL_SINTEGER)).m_result);
    // An interval target reports NaN with the interval state 22015, where the numeric ones use
    // 22003.
    EXPECT_EQ("22015 invalid", RunValue(TDW_C_DOUBLE, nan, Sql(TDW_SQL_INTERVAL_DAY, 2)).m_result);
    EXPECT_EQ("22003 invalid", RunValue(TDW_C_DOUBLE, nan, Sql(TDW_SQL_DECIMAL, OWN_LENGTH, 5, 1)).m_result);
    // The floating types keep NaN, and REAL rounds.
    EXPECT_TRUE(std::isnan(RunValue(TDW_C_DOUBLE, nan, Sql(TDW_SQL_DOUBLE)).Value<tolva_double64>()));
    // NaN is not equal to itself, so isnan is needed where EXPECT_EQ would fail.
    EXPECT_TRUE(std::isnan(RunValue(TDW_C_DOUBLE, nan, Sql(TDW_SQL_REAL)).Value<tolva_double32>()));
    // The largest finite 32-bit float is about 3.4e38, so 3.5e38 does not fit. The length is still
    // the target's 4 bytes.
    const CToSqlOutcome huge = RunValue(TDW_C_DOUBLE, 3.5e38, Sql(TDW_SQL_REAL));
    EXPECT_EQ("22003 large", huge.m_result);
    EXPECT_EQ(4, huge.m_converted);
    // 1e-50 lies below the smallest 32-bit float and becomes 0.
    EXPECT_EQ(0.0f, RunValue(TDW_C_DOUBLE, 1e-50, Sql(TDW_SQL_REAL)).Value<tolva_double32>());
    // The length is that of the DOUBLE written, not of the 4-byte source.
    EXPECT_EQ(8, RunValue(TDW_C_FLOAT, 1.5f, Sql(TDW_SQL_DOUBLE)).m_converted);

    // NUMERIC and DECIMAL cut the decimal value that the type's digits show.
    struct Case
    {
        tolva_double64 m_value;
        TDWType m_type;
        tolva_int16 m_precision;
        tolva_int16 m_scale;
        std::string m_result;
        std::string m_text;
    };
    // 0.3 is stored as slightly less than 0.3, so cutting the binary value at one digit would give
    // 0.2 with a warning; working from its shown digits gives 0.3 and "ok". 1.25 really loses a
    // digit, and the sign decides between "down" and "up". 12345.6 has six digits for a precision
    // of 5.
    const Case exact[] = {
        {1.25, TDW_SQL_DECIMAL, 5, 1, "01S07 down", "1.2"},
        {-1.25, TDW_SQL_DECIMAL, 5, 1, "01S07 up", "-1.2"},
        {1.5, TDW_SQL_NUMERIC, 5, 1, "ok", "1.5"},
        {0.3, TDW_SQL_NUMERIC, 5, 1, "ok", "0.3"},
        {12345.6, TDW_SQL_NUMERIC, 5, 1, "22003 large", ""},
        {std::numeric_limits<tolva_double64>::infinity(), TDW_SQL_NUMERIC, 5, 1, "22003 large", ""},
    };
    for (const Case& c : exact)
    {
        const CToSqlOutcome outcome = RunValue(TDW_C_DOUBLE, c.m_value, Sql(c.m_type, OWN_LENGTH, c.m_precision, c.m_scale));
        EXPECT_EQ(c.m_result, outcome.m_result) << c.m_value;
        if (!c.m_text.empty())
        {
            EXPECT_EQ(c.m_text, outcome.Value<TDWExactNumericType>().ToString(true)) << c.m_value;
        }
    }
    EXPECT_EQ("0.3", RunValue(TDW_C_FLOAT, 0.3f, Sql(TDW_SQL_DECIMAL, OWN_LENGTH, 5, 1)).Value<TDWExactNumericType>().ToString(true));
}

TEST_F(CToSqlNumberTest, FloatingPointIntoIntervals)
{
    const CToSqlOutcome day = RunValue(TDW_C_DOUBLE, -12.75, Sql(TDW_SQL_INTERVAL_DAY, 2));
    // As with NUMERIC sources, a cut interval says "down" even for a negative value.
    EXPECT_EQ("01S07 down", day.m_result);
    EXPECT_EQ("-12", SqlIntervalText(TDW_SQL_INTERVAL_DAY, day.m_bytes));
    const CToSqlOutcome narrow = RunValue(TDW_C_DOUBLE, -12.75, Sql(TDW_SQL_INTERVAL_DAY, 1));
    // 12 needs two digits. A floating-point source reports "large" whatever the sign, where a
    // negative integer reports "small"; the sign still reaches the target.
    EXPECT_EQ("22015 large", narrow.m_result);
    EXPECT_TRUE(narrow.Value<TDWSingleFieldInterval>().IsNegative);
    // The first value of ten digits, one more than the largest leading precision used here.
    EXPECT_EQ("22015 large", RunValue(TDW_C_DOUBLE, 1000000000.0, Sql(TDW_SQL_INTERVAL_MONTH, 9)).m_result);
    // A FLOAT of 1e9 is no nine-digit field either.
    EXPECT_EQ("22015 large", RunValue(TDW_C_FLOAT, 1e9f, Sql(TDW_SQL_INTERVAL_YEAR, 9)).m_result);
    // Seconds keep the fraction digits the value shows.
    EXPECT_EQ("5.123", SqlIntervalText(TDW_SQL_INTERVAL_SECOND, RunValue(TDW_C_DOUBLE, 5.123456789, Sql(TDW_SQL_INTERVAL_SECOND, 2, 3)).m_bytes));
    // As a double 5.1 lies just below 5.1, so cutting the binary value would give 5.0.
    EXPECT_EQ("5.1", SqlIntervalText(TDW_SQL_INTERVAL_SECOND, RunValue(TDW_C_DOUBLE, 5.1, Sql(TDW_SQL_INTERVAL_SECOND, 2, 1)).m_bytes));
    // A FLOAT of 5.1 is about 5.0999999 once widened to double, so its digits have to be taken at
    // its own precision.
    EXPECT_EQ("5.1", SqlIntervalText(TDW_SQL_INTERVAL_SECOND, RunValue(TDW_C_FLOAT, 5.1f, Sql(TDW_SQL_INTERVAL_SECOND, 2, 1)).m_bytes));
    // Cutting the literal's digits would give 59.9. The expected 60.0 needs the digits rounded
    // first, with the carry going into the seconds, which as a leading field may exceed 59.
    EXPECT_EQ("60.0", SqlIntervalText(TDW_SQL_INTERVAL_SECOND, RunValue(TDW_C_DOUBLE, 59.99999999999999, Sql(TDW_SQL_INTERVAL_SECOND, 2, 1)).m_bytes));
}
