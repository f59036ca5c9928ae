// Tests of interval: TDWInterval.
#include "value_helpers.h"

#include "Support/TypedDataWrapper/CIntervalCharSize.h"
#include "Support/TypedDataWrapper/TDWDayHourInterval.h"
#include "Support/TypedDataWrapper/TDWDayMinuteInterval.h"
#include "Support/TypedDataWrapper/TDWDaySecondInterval.h"
#include "Support/TypedDataWrapper/TDWHourMinuteInterval.h"
#include "Support/TypedDataWrapper/TDWHourSecondInterval.h"
#include "Support/TypedDataWrapper/TDWMinuteSecondInterval.h"
#include "Support/TypedDataWrapper/TDWSecondInterval.h"
#include "Support/TypedDataWrapper/TDWSingleFieldInterval.h"
#include "Support/TypedDataWrapper/TDWYearMonthInterval.h"

#include <cstring>
#include <gtest/gtest.h>
#include <random>
#include <string>
#include <vector>

using namespace Tolva;
using namespace Tolva::Support;
using SupportTest::Catch;

namespace {

// Returns the sort key as a std::string, because std::string compares char data as unsigned bytes.
// The tests can therefore use < and == on keys and get plain byte order.
template <class I> std::string IntervalKey(const I& in_value)
{
    // GetSortKey writes straight into the string's storage, so the string must already have its
    // full length. The returned length is checked against SORTKEY_LENGTH.
    std::string key(I::SORTKEY_LENGTH, '\0');
    EXPECT_EQ(I::SORTKEY_LENGTH, in_value.GetSortKey(reinterpret_cast<tolva_byte*>(&key[0]), key.size()));
    return key;
}

// Passes the value's own address, because Hash takes its data from the pointer and not from the
// object it is called on. The Hash test relies on this when it hashes a stored copy through a
// default-constructed interval.
template <class I>
tolva_uint64 HashOf(const I& in_value, tolva_uint32 in_seed = 1)
{
    return in_value.Hash(reinterpret_cast<const tolva_byte*>(&in_value), in_seed);
}

std::string Hex(const std::string& in_bytes)
{
    std::string text;
    for (const char c : in_bytes)
    {
        // The cast through unsigned char matters where char is signed: a byte of FF would
        // otherwise widen to FFFFFFFF and print eight digits instead of two.
        text += format_string("%s%.2X", text.empty() ? "" : " ", static_cast<unsigned>(static_cast<unsigned char>(c)));
    }
    return text;
}

} // namespace

TEST(TDWInterval, ConstructionAndValidity)
{
    // A zero built with the negative flag set must drop the flag, otherwise two zeros could differ
    // by sign alone.
    const TDWDaySecondInterval zero(0, 0, 0, 0, 0, true);
    EXPECT_FALSE(zero.IsNegative);
    EXPECT_EQ(TDWDaySecondInterval(), zero);

    // The leading field may go up to 999999999, while the fields after it keep their clock or
    // calendar range: hours stop at 23 and months at 11. The constructor throws on a bad field and
    // puts the fields in the message, with the hour padded to two digits.
    EXPECT_EQ("InvalidDayHourIntervalValue(1 24)", Catch([] { TDWDayHourInterval(1, 24, false); }).Text());
    EXPECT_EQ("InvalidDayHourIntervalValue(1000000000 00)", Catch([] { TDWDayHourInterval(1000000000, 0, false); }).Text());
    EXPECT_TRUE(TDWDayHourInterval(999999999, 23, true).IsValid());
    EXPECT_EQ("InvalidYearMonthIntervalValue(1-12)", Catch([] { TDWYearMonthInterval(1, 12, false); }).Text());
    EXPECT_EQ("InvalidSingleFieldIntervalValue(1000000000)", Catch([] { TDWSingleFieldInterval(1000000000u, false); }).Text());

    TDWDaySecondInterval wide(1, 2, 3, 4, 0, false);
    // Writing the field directly bypasses the constructor's check. IsValid accepts this oversized
    // fraction, while the static Validate refuses the same number and takes 999999999, so the two
    // are not interchangeable.
    wide.Fraction = 4000000000u;
    EXPECT_TRUE(wide.IsValid());
    EXPECT_FALSE(TDWDaySecondInterval::Validate(1, 2, 3, 4, 4000000000u));
    EXPECT_TRUE(TDWDaySecondInterval::Validate(1, 23, 59, 59, 999999999u));
    EXPECT_FALSE(TDWHourSecondInterval::Validate(1, 60, 0, 0));

    TDWDayHourInterval invalid(3, 4, true);
    // The invalid marker is 4294967295 in the numeric fields. The sign is left as it was, so
    // IsNegative must not be read as a hint of validity.
    invalid.SetToInvalidValue();
    EXPECT_EQ(4294967295u, invalid.Day);
    EXPECT_EQ(4294967295u, invalid.Hour);
    EXPECT_TRUE(invalid.IsNegative);
    EXPECT_FALSE(invalid.IsValid());
}

TEST(TDWInterval, OrderAndSortKeys)
{
    // Ascending, negatives with larger magnitudes first.
    const TDWDayHourInterval ordered[] = {
        TDWDayHourInterval(999999999, 23, true), TDWDayHourInterval(3, 0, true), TDWDayHourInterval(2, 23, true),
        TDWDayHourInterval(1, 2, true),          TDWDayHourInterval(0, 1, true), TDWDayHourInterval(0, 0, false),
        TDWDayHourInterval(0, 1, false),         TDWDayHourInterval(1, 2, false), TDWDayHourInterval(999999999, 23, false)};
    // The nine values stand in ascending order, so comparing two indexes gives the right answer
    // for comparing the two values. The double loop runs through all 81 pairs, including each
    // value with itself, for the operators and for the keys.
    const size_t count = sizeof(ordered) / sizeof(ordered[0]);
    for (size_t i = 0; i < count; ++i)
    {
        for (size_t j = 0; j < count; ++j)
        {
            EXPECT_EQ(i < j, ordered[i] < ordered[j]) << i << " " << j;
            EXPECT_EQ(i > j, ordered[i] > ordered[j]) << i << " " << j;
            EXPECT_EQ(i <= j, ordered[i] <= ordered[j]) << i << " " << j;
            EXPECT_EQ(i == j, ordered[i] == ordered[j]) << i << " " << j;
            EXPECT_EQ(i < j, IntervalKey(ordered[i]) < IntervalKey(ordered[j])) << i << " " << j;
        }
        // Reads the key back into a value. The length 9 is one sign byte plus two fields of four
        // bytes.
        EXPECT_EQ(ordered[i],
                  TDWDayHourInterval(reinterpret_cast<const tolva_byte*>(IntervalKey(ordered[i]).data()), 9, true));
    }
    // A positive key starts with 01 and holds each field with its highest byte first, so that byte
    // order equals numeric order.
    EXPECT_EQ("01 00 00 00 01 00 00 00 02", Hex(IntervalKey(TDWDayHourInterval(1, 2, false))));
    // A negative key starts with 00, which puts it below the positive ones, and its fields are
    // inverted bit by bit: day 1 becomes FFFFFFFE and hour 2 becomes FFFFFFFD. A larger magnitude
    // thus gives a smaller key.
    EXPECT_EQ("00 FF FF FF FE FF FF FF FD", Hex(IntervalKey(TDWDayHourInterval(1, 2, true))));

    // Random day-second values: key order is value order, keys round-trip.
    std::mt19937 random(20261219);
    std::vector<TDWDaySecondInterval> values;
    for (int i = 0; i < 300; ++i)
    {
        // The remainders keep the fields in their valid ranges, and the last draw picks the sign.
        // With only three possible days, many neighbours share the day and are told apart by a
        // later field.
        values.emplace_back(random() % 3, random() % 24, random() % 60, random() % 60, random() % 1000, 0 != random() % 2);
    }
    // Compares each value with the next one. Writing the bound as i + 1 < size() keeps values[i +
    // 1] inside the vector.
    for (size_t i = 0; i + 1 < values.size(); ++i)
    {
        const TDWDaySecondInterval& a = values[i];
        const TDWDaySecondInterval& b = values[i + 1];
        EXPECT_EQ(a < b, IntervalKey(a) < IntervalKey(b));
        EXPECT_EQ(a == b, IntervalKey(a) == IntervalKey(b));
        // Here the key has 21 bytes: the sign byte and five fields of four bytes, the fraction
        // being the last.
        EXPECT_EQ(a, TDWDaySecondInterval(reinterpret_cast<const tolva_byte*>(IntervalKey(a).data()), 21, true));
    }

    std::string bad = IntervalKey(TDWDayHourInterval(1, 2, false));
    // Byte 8 is the lowest byte of the hour, so this turns hour 2 into hour 24. A key of the right
    // length can still hold a field out of range, and with the last argument true the constructor
    // throws for it.
    bad[8] = 24;
    EXPECT_EQ("InvalidSingleFieldIntervalValue(1 24)",
              Catch([&] { TDWDayHourInterval(reinterpret_cast<const tolva_byte*>(bad.data()), 9, true); }).Text());
    tolva_byte buffer[9];
    // The writer accepts a buffer longer than the key, while the reader demands the exact length.
    // Both are assertions, so a wrong length ends the process instead of throwing; EXPECT_DEATH
    // runs the call in a child process and matches the message.
    EXPECT_DEATH(TDWDayHourInterval().GetSortKey(buffer, 8), "in_length >= TDWDayHourInterval::SORTKEY_LENGTH");
    EXPECT_DEATH(TDWDayHourInterval(buffer, 8, true), "in_length == TDWDayHourInterval::SORTKEY_LENGTH");
}

// Negating, multiplying or dividing to zero never leaves a negative zero:
// equal values must compare, sort and hash as one.
TEST(TDWInterval, NoNegativeZero)
{
    TDWDayHourInterval zero;
    -zero;
    // The result of the negation was discarded, so this looks at the operand itself, which must
    // not have picked up a sign.
    EXPECT_FALSE(zero.IsNegative);
    EXPECT_EQ(TDWDayHourInterval(), zero);

    // The list reaches zero by separate routes: integer and floating factors, negative divisors, a
    // negative value divided by a positive number, and a difference of equals. In the divisions
    // one hour is cut to zero hours, as in 1 / -2, and the sign must go with it.
    const std::vector<TDWDayHourInterval> zeros = {
        -TDWDayHourInterval(0, 0, false) /* copy of a negated temporary */,
        TDWDayHourInterval(0, 0, false) * -3,
        TDWDayHourInterval(0, 0, false) * -2.5,
        TDWDayHourInterval(0, 1, false) / -2,
        TDWDayHourInterval(0, 1, false) / -2.0,
        TDWDayHourInterval(0, 1, true) / 5,
        TDWDayHourInterval(1, 2, false) - TDWDayHourInterval(1, 2, false),
    };
    const TDWDayHourInterval positiveZero;
    for (size_t i = 0; i < zeros.size(); ++i)
    {
        EXPECT_FALSE(zeros[i].IsNegative) << i;
        EXPECT_EQ(positiveZero, zeros[i]) << i;
        EXPECT_EQ(IntervalKey(positiveZero), IntervalKey(zeros[i])) << i;
        EXPECT_EQ(HashOf(positiveZero), HashOf(zeros[i])) << i;
    }
    // The calls that take a fraction precision must drop the sign too. With two digits, 0.03
    // seconds divided by -7 is less than one hundredth and is cut to zero.
    EXPECT_FALSE((TDWSecondInterval(0, 0, false).Multiply(-4, 2)).IsNegative);
    EXPECT_FALSE((TDWSecondInterval(0, 3, false).Divide(-7, 2)).IsNegative);
    EXPECT_FALSE((TDWSecondInterval(0, 0, true).Divide(-7.5, 2)).IsNegative);
    TDWDayHourInterval sum(1, 2, false);
    // The in-place operator is checked apart from the binary ones, since it changes an existing
    // value instead of building a new one.
    sum += TDWDayHourInterval(1, 2, true);
    EXPECT_EQ(positiveZero, sum);
    EXPECT_FALSE(sum.IsNegative);
    TDWDayHourInterval nonZero(0, 5, false);
    // The counterpart to the zeros: a value other than zero must still turn negative.
    EXPECT_TRUE((-nonZero).IsNegative);
}

TEST(TDWInterval, Hash)
{
    const TDWDaySecondInterval value(1, 2, 3, 4, 5, true);
    // With no data the hash is the seed itself, unchanged.
    EXPECT_EQ(7u, value.Hash(nullptr, 7));
    // Adding 3 to an address aligned to 8 gives one that is certain to be misaligned. Hash must
    // read the interval from such a place and give the same result as for the aligned object.
    alignas(8) tolva_byte storage[64] = {};
    memcpy(storage + 3, &value, sizeof(value));
    EXPECT_EQ(HashOf(value), TDWDaySecondInterval().Hash(storage + 3, 1));
    // Sign and seed both take part in the hash.
    EXPECT_NE(HashOf(value), HashOf(TDWDaySecondInterval(1, 2, 3, 4, 5, false)));
    EXPECT_NE(HashOf(value), HashOf(value, 2));
    // Padding after the sign byte takes no part.
    TDWDaySecondInterval padded = value;
    // Fills just the PADDING_LENGTH bytes that follow the sign byte. Their content is not part of
    // the value, so hashing them would give equal intervals different hashes.
    memset(reinterpret_cast<tolva_byte*>(&padded.IsNegative) + 1, 0xAB, TDWDaySecondInterval::PADDING_LENGTH);
    EXPECT_EQ(HashOf(value), HashOf(padded));
}

TEST(TDWInterval, AdditionWithoutSeconds)
{
    struct Case
    {
        TDWDayHourInterval m_left;
        TDWDayHourInterval m_right;
        bool m_subtract;
        // Holds either the text of the result or the text of the exception, depending on whether
        // the row is meant to throw.
        const char* m_result;
    };
    // Worked in hours: 1 20 plus 0 5 is 49 hours, or 2 01; -24 plus 5 is -19, written -0 19
    // because the sign is kept even when the day is 0. The last row carries from the hour into the
    // day and leaves the range, which makes the binary operator throw.
    const Case cases[] = {
        {TDWDayHourInterval(1, 20, false), TDWDayHourInterval(0, 5, false), false, "2 01"},
        {TDWDayHourInterval(1, 2, false), TDWDayHourInterval(1, 2, false), true, "0 00"},
        {TDWDayHourInterval(1, 0, true), TDWDayHourInterval(0, 5, false), false, "-0 19"},
        {TDWDayHourInterval(0, 5, false), TDWDayHourInterval(1, 0, true), false, "-0 19"},
        {TDWDayHourInterval(0, 5, false), TDWDayHourInterval(1, 0, false), true, "-0 19"},
        {TDWDayHourInterval(999999999, 23, false), TDWDayHourInterval(0, 1, false), false,
         "InvalidDayHourIntervalValue(1000000000 00)"},
    };
    for (const Case& c : cases)
    {
        std::string result;
        const SupportTest::Thrown thrown =
            Catch([&] { result = (c.m_subtract ? c.m_left - c.m_right : c.m_left + c.m_right).ToString(); });
        EXPECT_EQ(c.m_result, thrown.m_threw ? thrown.Text() : result) << c.m_left.FieldsText() << " " << c.m_right.FieldsText();
    }
    TDWDayHourInterval big(999999999, 23, false);
    // Unlike the binary +, += does not throw when the result leaves the range. It stores the day
    // 1000000000, and the caller has to ask IsValid.
    big += TDWDayHourInterval(0, 1, false);
    EXPECT_FALSE(big.IsValid());
    EXPECT_EQ(1000000000u, big.Day);
    EXPECT_EQ("-7", (TDWSingleFieldInterval(3u, false) - TDWSingleFieldInterval(10u, false)).ToString());
}

TEST(TDWInterval, AdditionWithSeconds)
{
    // The fraction is a count of units set by the precision argument, here thousandths: 900 means
    // 0.900 seconds. Hence 900 + 200 = 1100 carries one second, and 1.200 - 0.900 has to borrow
    // one.
    const TDWDaySecondInterval a(0, 0, 0, 1, 900, false);
    const TDWDaySecondInterval b(0, 0, 0, 0, 200, false);
    EXPECT_EQ("0 00:00:02.100", a.Add(b, 3).ToString(3, false));
    EXPECT_EQ("0 00:00:01.700", a.Subtract(b, 3).ToString(3, false));
    EXPECT_EQ("0 00:00:00.300", TDWDaySecondInterval(0, 0, 0, 1, 200, false).Subtract(TDWDaySecondInterval(0, 0, 0, 0, 900, false), 3).ToString(3, false));
    EXPECT_EQ("-0 00:00:00.700", b.Subtract(TDWDaySecondInterval(0, 0, 0, 0, 900, false), 3).ToString(3, false));
    const TDWDaySecondInterval half(0, 0, 0, 0, 500, false);
    const TDWDaySecondInterval sum = half.Add(TDWDaySecondInterval(0, 0, 0, 0, 500, true), 3);
    EXPECT_EQ(TDWDaySecondInterval(), sum);
    EXPECT_FALSE(sum.IsNegative);
    // At precision 1 the fraction 5 is half a second. Adding it to minus two days moves the value
    // towards zero, so the borrow runs through seconds, minutes, hours and days.
    EXPECT_EQ("-1 23:59:59.5", TDWDaySecondInterval(2, 0, 0, 0, 0, true).Add(TDWDaySecondInterval(0, 0, 0, 0, 5, false), 1).ToString());
    EXPECT_DEATH(a.Add(b, 10), "TDW_INTERVAL_MAX_FRACTION_PRECISION >= in_precision");
}

TEST(TDWInterval, MultiplicationAndDivision)
{
    // Twice 500000000 is 1000000000, one more than the leading field may hold. Multiplication
    // reports this as an arithmetic overflow, not as an invalid value.
    EXPECT_EQ("IntervalArithOverflow(*)", Catch([] { TDWDayHourInterval(500000000, 0, false) * 2; }).Text());
    // The magnitude of TOLVA_INT64_MIN is 2^63, which a signed 64-bit integer cannot hold, so
    // dropping the sign by plain negation would overflow.
    EXPECT_EQ("IntervalArithOverflow(*)", Catch([] { TDWDayHourInterval(5, 0, false) * TOLVA_INT64_MIN; }).Text());
    EXPECT_EQ(TDWDayHourInterval(500000000, 0, false), TDWDayHourInterval(500000000, 0, false) * 1);
    EXPECT_EQ("999999999", (TDWSingleFieldInterval(999999999u, false) * 1).ToString());
    EXPECT_EQ("IntervalArithOverflow(*)", Catch([] { TDWSingleFieldInterval(999999999u, false) * 2; }).Text());
    EXPECT_EQ("-10", (TDWSingleFieldInterval(5u, false) * static_cast<tolva_int8>(-2)).ToString());
    EXPECT_EQ("10", (TDWSingleFieldInterval(5u, true) * static_cast<tolva_int16>(-2)).ToString());
    EXPECT_EQ("10", (TDWSingleFieldInterval(5u, false) * static_cast<tolva_uint64>(2)).ToString());

    // Minutes and seconds carry upwards: 90.5 seconds times 3 is 271.5 seconds, or 4:31.5.
    EXPECT_EQ("4:31.5", TDWMinuteSecondInterval(1, 30, 5, false).Multiply(3, 1).ToString());
    // Without a fraction the remainder is cut, not rounded: 25 hours divided by 2 is 12.5 and
    // gives 12. Year-month values count in months, so 1-06 is 18 and half of it is 0-09.
    EXPECT_EQ("-0 12", (TDWDayHourInterval(1, 1, false) / -2).ToString());
    EXPECT_EQ("3.50", TDWSecondInterval(7, 0, false).Divide(2, 2).ToString(2, false));
    EXPECT_EQ("0-09", (TDWYearMonthInterval(1, 6, false) * 0.5).ToString());
    EXPECT_EQ("-0-09", (TDWYearMonthInterval(1, 6, false) * -0.5f).ToString());
    EXPECT_EQ("3-00", (TDWYearMonthInterval(1, 6, false) / 0.5).ToString());
    EXPECT_EQ("1 12:00", (TDWDayMinuteInterval(3, 0, 0, false) / 2.0).ToString());

    // Seconds divided by a number below 1 carry the fraction into the seconds.
    EXPECT_EQ("3.2", TDWSecondInterval(1, 6, false).Divide(0.5, 1).ToString());
    // One second divided by 1.5 is 0.666..., which one digit shows as 0.6: floating divisors cut
    // the last digit as well.
    EXPECT_EQ("0:00:00.6", TDWHourSecondInterval(0, 0, 1, 0, false).Divide(1.5, 1).ToString(1, false));
    EXPECT_EQ("1:02.5", TDWMinuteSecondInterval(0, 25, 0, false).Multiply(2.5, 1).ToString());

    // No value beyond the range, and no undefined conversion of NaN or infinity.
    EXPECT_EQ("IntervalArithOverflow(*)", Catch([] { TDWDayHourInterval(1, 0, false) * 1e300; }).Text());
    // NaN compares false with everything, so a check that merely asks whether the result is too
    // large would let it pass. It has to end in the same overflow error as a huge factor.
    EXPECT_EQ("IntervalArithOverflow(*)", Catch([] { TDWDayHourInterval(1, 0, false) * std::nan(""); }).Text());
    EXPECT_EQ("IntervalArithOverflow(/)", Catch([] { TDWDayHourInterval(1, 0, false) / 0.0; }).Text());
    EXPECT_EQ("IntervalArithOverflow(/)", Catch([] { TDWSecondInterval(1, 0, false).Divide(1e-300, 3); }).Text());
}

TEST(TDWInterval, Reading)
{
    struct Case
    {
        std::string m_parsed; // ToString() of the value read, or what was thrown
        std::string m_expected;
    };
    // Builds the value and writes it back, turning an exception into its text. Reading and
    // throwing can then share one table, whose rows are evaluated while the array is being
    // initialised.
    const auto read = [](auto in_make) {
        std::string text;
        const SupportTest::Thrown thrown = Catch([&] { text = in_make().ToString(); });
        return thrown.m_threw ? thrown.Text() : text;
    };
    // The wide-string forms take explicit precisions; the narrow ones do not. A narrow day-second
    // text needs a fraction, while hour-second and minute-second do without. One leading sign is
    // removed before the fields are read, which is why --5 is reported as -5 and the message for
    // -1 4294967296 shows no minus. That hour is 2^32 and must not wrap round to 0. Spaces in
    // front, trailing characters and empty text are refused, and a fraction shorter than its
    // precision is scaled: 7.5 at three digits becomes 7.500.
    const Case cases[] = {
        {read([] { return TDWDaySecondInterval(tolva_wstring("-3 04:05:06.789"), 9, 6, true); }), "-3 04:05:06.789000"},
        {read([] { return TDWDaySecondInterval(tolva_wstring("3 04:05:06"), 9, 6, true); }), "3 04:05:06"},
        {read([] { return TDWDaySecondInterval("3 04:05:06", true); }), "InvalidDaySecondIntervalValue(3 04:05:06)"},
        {read([] { return TDWDaySecondInterval("1 02:03:04.5", true); }), "1 02:03:04.5"},
        {read([] { return TDWDaySecondInterval(tolva_wstring("1 02:03:04.1234"), 9, 3, true); }), "FractionalPrecisionExceeded(3)"},
        {read([] { return TDWDayHourInterval(tolva_wstring("123 04"), 2, true); }), "LeadingPrecisionExceeded(2)"},
        {read([] { return TDWDayHourInterval(tolva_wstring("123 04"), 3, true); }), "123 04"},
        {read([] { return TDWDayHourInterval("1 24", true); }), "InvalidDayHourIntervalValue(1 24)"},
        {read([] { return TDWDayHourInterval("-0 00", true); }), "0 00"},
        {read([] { return TDWDayHourInterval("1", true); }), "InvalidDayHourIntervalValue(1)"},
        {read([] { return TDWDayHourInterval("1 x", true); }), "InvalidDayHourIntervalValue(1 x)"},
        {read([] { return TDWDayHourInterval("-1 4294967296", true); }), "InvalidDayHourIntervalValue(1 4294967296)"},
        {read([] { return TDWSingleFieldInterval("+5", true); }), "5"},
        {read([] { return TDWSingleFieldInterval("-15", true); }), "-15"},
        {read([] { return TDWSingleFieldInterval("--5", true); }), "InvalidSingleFieldIntervalValue(-5)"},
        {read([] { return TDWSingleFieldInterval("5x", true); }), "InvalidSingleFieldIntervalValue(5x)"},
        {read([] { return TDWSingleFieldInterval(" 5", true); }), "InvalidSingleFieldIntervalValue( 5)"},
        {read([] { return TDWSingleFieldInterval("", true); }), "InvalidSingleFieldIntervalValue()"},
        {read([] { return TDWSingleFieldInterval("1000000000", true); }), "LeadingPrecisionExceeded(9)"},
        {read([] { return TDWYearMonthInterval("1-06", true); }), "1-06"},
        {read([] { return TDWYearMonthInterval("-1-06", true); }), "-1-06"},
        {read([] { return TDWHourMinuteInterval("27:05", true); }), "27:05"},
        {read([] { return TDWDayMinuteInterval("3 04:05", true); }), "3 04:05"},
        {read([] { return TDWHourSecondInterval("27:05:06.5", true); }), "27:05:06.5"},
        {read([] { return TDWHourSecondInterval("27:05:06", true); }), "27:05:06"},
        {read([] { return TDWMinuteSecondInterval("125:06", true); }), "125:06"},
        {read([] { return TDWSecondInterval("-7.25", true); }), "-7.25"},
        {read([] { return TDWSecondInterval(tolva_wstring("7.5"), 9, 3, true); }), "7.500"},
        {read([] { return TDWSecondInterval("-0", true); }), "0"},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(c.m_expected, c.m_parsed);
    }

    // With the last argument false nothing is thrown. Fields that could be read but are out of
    // range stay as they were read, so the hour is 24 and IsValid tells the caller.
    const TDWDayHourInterval lenient("1 24", false);
    EXPECT_EQ(24u, lenient.Hour);
    EXPECT_FALSE(lenient.IsValid());
    // When a precision is exceeded or the text cannot be read, the fields get the invalid marker
    // instead.
    const TDWDaySecondInterval precision(tolva_wstring("1 02:03:04.1234"), 9, 3, false);
    EXPECT_EQ(4294967295u, precision.Day);
    const TDWDayHourInterval unreadable("1 x", false);
    EXPECT_EQ(4294967295u, unreadable.Hour);
    // The single digit 5 is scaled to the three digits asked for, giving 500 units of a
    // thousandth.
    const TDWDaySecondInterval scaled(tolva_wstring("1 02:03:04.5"), 9, 3, true);
    EXPECT_EQ(500u, scaled.Fraction);
}

TEST(TDWInterval, Writing)
{
    const TDWDaySecondInterval value(tolva_wstring("-3 04:05:06.789"), 9, 6, true);
    EXPECT_EQ("-3 04:05:06.789000", value.ToString(6, false));
    // The stored fraction is 789000, which does not fit into three digits. Writing throws instead
    // of cutting digits off, even though they are zeros.
    EXPECT_EQ("InvalidArgument", Catch([&] { value.ToString(3, false); }).m_key);
    // The second argument decides about a zero fraction: true writes it out to the full precision,
    // false leaves it out together with the point.
    EXPECT_EQ("7.00", TDWSecondInterval(7, 0, false).ToString(2, true));
    EXPECT_EQ("7", TDWSecondInterval(7, 0, false).ToString(2, false));
    EXPECT_EQ("InvalidArgument", Catch([] { TDWSecondInterval(7, 25, false).ToString(1, false); }).m_key);
    // A fraction shorter than the precision is padded on the left, since 5 thousandths are .005
    // and not .5.
    EXPECT_EQ("125:06.005", TDWMinuteSecondInterval(125, 6, 5, false).ToString(3, false));
    // The lenient constructor lets hour 24 through, so ToString is where an invalid value is
    // finally refused.
    EXPECT_EQ("InvalidOperation", Catch([] { TDWDayHourInterval("1 24", false).ToString(); }).m_key);
    EXPECT_EQ("-12-03", TDWYearMonthInterval(12, 3, true).ToString());
}

TEST(TDWInterval, ExactNumericFactors)
{
    // Exact numeric factors must follow the same rules as the built-in types: 18 months divided by
    // -2 is -9, 7 divided by -2.5 is -2.80, and a day and half a second times 2.5 is two and a
    // half days and 1.250 seconds.
    EXPECT_EQ("-0-09", (TDWYearMonthInterval(1, 6, false) / TDWExactNumericType(-2)).ToString());
    EXPECT_EQ("0-09", (TDWYearMonthInterval(1, 6, false) * TDWExactNumericType("0.5", true)).ToString());
    EXPECT_EQ("-4:31.5", TDWMinuteSecondInterval(1, 30, 5, false).Multiply(TDWExactNumericType(-3), 1).ToString());
    EXPECT_EQ("3.50", TDWSecondInterval(7, 0, false).Divide(TDWExactNumericType(2), 2).ToString(2, false));
    EXPECT_EQ("-2.80", TDWSecondInterval(7, 0, false).Divide(TDWExactNumericType("-2.5", true), 2).ToString(2, false));
    EXPECT_EQ("2 12:00:01.250", TDWDaySecondInterval(1, 0, 0, 0, 500, false).Multiply(TDWExactNumericType("2.5", true), 3).ToString(3, false));
    EXPECT_EQ("IntervalArithOverflow(*)", Catch([] { TDWDayHourInterval(500000000, 0, false) * TDWExactNumericType(2); }).Text());
    // One hour divided by -2 is cut to zero here too, and the minus must not survive.
    const TDWDayHourInterval zero = TDWDayHourInterval(0, 1, false) / TDWExactNumericType(-2);
    EXPECT_EQ(TDWDayHourInterval(), zero);
    EXPECT_FALSE(zero.IsNegative);
}

TEST(TDWInterval, CIntervalCharSizes)
{
    // The size counts a sign, the leading digits, the fixed part and a terminator. For two-digit
    // days this is 1 + 2 + 9 + 1 = 13; six fraction digits add themselves and the point, giving
    // 20. Types without seconds ignore the fraction precision: a nine-digit year needs 1 + 9 + 1 =
    // 11.
    EXPECT_EQ(13u, ComputeCIntervalToSqlCharSize<TDW_C_INTERVAL_DAY_TO_SECOND>(2, 0));
    EXPECT_EQ(20u, ComputeCIntervalToSqlCharSize<TDW_C_INTERVAL_DAY_TO_SECOND>(2, 6));
    EXPECT_EQ(11u, ComputeCIntervalToSqlCharSize<TDW_C_INTERVAL_YEAR>(9, 6));
    EXPECT_EQ(7u, ComputeCIntervalToSqlCharSize<TDW_C_INTERVAL_HOUR_TO_MINUTE>(2, 3));
    EXPECT_EQ(10u, ComputeCIntervalToSqlCharSize<TDW_C_INTERVAL_DAY_TO_MINUTE>(2, 0));
    EXPECT_EQ(13u, ComputeCIntervalToSqlCharSize<TDW_C_INTERVAL_HOUR_TO_SECOND>(2, 2));
    EXPECT_EQ(7u, ComputeCIntervalToSqlCharSize<TDW_C_INTERVAL_MINUTE_TO_SECOND>(2, 0));
    EXPECT_EQ(8u, ComputeCIntervalToSqlCharSize<TDW_C_INTERVAL_SECOND>(2, 3));
    // The text of the widest value fits the reserved size.
    const std::string widest = TDWDaySecondInterval(99, 23, 59, 59, 999999, true).ToString(6, false);
    // The text has 19 characters including the minus, and the added 1 is the terminator.
    EXPECT_EQ(ComputeCIntervalToSqlCharSize<TDW_C_INTERVAL_DAY_TO_SECOND>(2, 6), widest.size() + 1) << widest;
}
