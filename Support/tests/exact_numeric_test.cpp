// Exact numerics: text in and out, order, sort keys, hashes, arithmetic and
// conversions.
#include "Support/Exceptions/SupportException.h"
#include "Support/TypedDataWrapper/TDWExactNumericType.h"
#include "Support/tests/type_support.h"

#include <cmath>
#include <cstring>
#include <gmp.h>
#include <gtest/gtest.h>
#include <random>
#include <string>
#include <vector>

using namespace Tolva;
using namespace Tolva::Support;
using SupportTest::ShapeOf;

namespace {

// Exercises an exact decimal type that holds digits, a sign and a scale, so that 1200 may be 12
// with scale -2 or 1200000 with scale 3. Small helpers parse text, take sort keys and compare them
// as bytes, and the tests use them to require that different forms of one value compare, sort and
// hash alike. Random tests run from fixed seeds and check against an independent reference such as
// GMP rationals. Many operations come in two forms, one that reports trouble through a flag or
// validity mark and one that throws SupportException, and the tests cover both.
typedef std::vector<tolva_byte> NumericKey;

// Passing true makes bad text throw, so a test using this helper does not go on with a number that
// failed to parse.
TDWExactNumericType N(const std::string& in_text)
{
    return TDWExactNumericType(in_text, true);
}

// Keys vary in length, so just the n bytes written are kept; unused buffer bytes would otherwise
// take part in comparisons.
NumericKey SortKey(const TDWExactNumericType& in_value)
{
    tolva_byte buffer[TDWExactNumericType::SORTKEY_LENGTH];
    const size_t n = in_value.GetSortKey(buffer, sizeof(buffer));
    return NumericKey(buffer, buffer + n);
}

// Compares the common length first and lets the shorter key sort lower when that part is equal, so
// {1, 2} comes before {1, 2, 0}. The result is reduced to -1, 0 or 1 because memcmp promises no
// more than a sign, and the tests match it against Compare.
int KeyCompare(const NumericKey& a, const NumericKey& b)
{
    const int c = std::memcmp(a.data(), b.data(), std::min(a.size(), b.size()));
    if (0 != c)
    {
        return c < 0 ? -1 : 1;
    }
    return (a.size() == b.size()) ? 0 : (a.size() < b.size() ? -1 : 1);
}

// The returned length marks the end of the text, so the helper does not rely on a terminator.
std::string Scientific(const TDWExactNumericType& in_value)
{
    char buffer[TDWExactNumericType::MAX_SIZE_SCIENTIFIC_NOTATION_CHARS];
    const size_t n = in_value.ToCharArrayInScientific(buffer);
    return std::string(buffer, n);
}

// Turns the outcome of a parse into one string, so accepted and refused texts can be checked with
// the same kind of comparison.
std::string ErrorKey(const std::string& in_text)
{
    try
    {
        N(in_text);
    }
    catch (const SupportException& e)
    {
        return ShapeOf(e).m_key;
    }
    return "accepted";
}

} // namespace

TEST(ExactNumericText, ParseAndPrint)
{
    struct Case { const char* m_in; const char* m_plain; const char* m_withZero; tolva_int32 m_scale; };
    // Zeros at the end of a whole number move into the scale: "1200" is 12 with scale -2. A
    // written point stops this, so "100." keeps scale 0 and "1.500" keeps scale 3. An exponent is
    // subtracted from the scale, which gives -5 for "0e5" although the value is zero. A lone "-"
    // reads as 0.
    const Case cases[] = {
        {"1200", "1200", "1200", -2}, {"1.2e3", "1200", "1200", -2}, {"-0", "0", "0", 0},
        {"0.00", "0.00", "0.00", 2}, {"000", "0", "0", 0}, {"0.05", ".05", "0.05", 2},
        {"-0.5", "-.5", "-0.5", 1}, {"12.5", "12.5", "12.5", 1}, {"1.500", "1.500", "1.500", 3},
        {"100.", "100", "100", 0}, {"0.005", ".005", "0.005", 3}, {"+7", "7", "7", 0}, {"0e5", "0", "0", -5},
        {"1E5", "100000", "100000", -5}, {"10", "10", "10", -1}, {"-", "0", "0", 0}, {"0.", "0", "0", 0},
        {"12e-3", ".012", "0.012", 3},
    };
    for (const Case& c : cases)
    {
        const TDWExactNumericType v = N(c.m_in);
        EXPECT_EQ(c.m_plain, v.ToString(false)) << c.m_in;
        EXPECT_EQ(c.m_withZero, v.ToString(true)) << c.m_in;
        EXPECT_EQ(c.m_scale, v.GetScale()) << c.m_in;
        EXPECT_TRUE(v.IsValid());
    }
    EXPECT_TRUE(N("-0").IsPositive());
    // The size to reserve is one more than the length written: 2 for "0", while ToCharArray
    // returns 1.
    EXPECT_EQ(2u, N("0").GetCharArraySize(false));
    char exact[2];
    EXPECT_EQ(1u, N("0").ToCharArray(exact, sizeof(exact), false));
}

TEST(ExactNumericText, RefusedTexts)
{
    // Surrounding spaces, a second point or sign, a point with no digit on either side and an
    // unfinished exponent are refused. "0." and "100." pass above because they have digits before
    // the point.
    for (const char* bad : {"", " 1", "1 ", "1..2", "1.2.3", "e5", "1x", ".", "-.", "1e", "1e+", "1e99999", "--1", "0x10"})
    {
        EXPECT_EQ("TDWNumericStringError", ErrorKey(bad)) << "'" << bad << "'";
    }
    // With false the same bad text throws nothing and marks the object invalid, so the caller has
    // to ask IsValid.
    TDWExactNumericType quiet("1x", false);
    EXPECT_FALSE(quiet.IsValid());
    const TDWExactNumericType copy(quiet);
    EXPECT_TRUE(copy.IsValid()) << "a copy is valid";
    TDWExactNumericType assigned;
    assigned = quiet;
    EXPECT_FALSE(assigned.IsValid()) << "assignment keeps the mark";
    try
    {
        N("1x");
        FAIL();
    }
    catch (const SupportException& e)
    {
        EXPECT_EQ((std::vector<std::string>{"1x", "ToString"}), ShapeOf(e).m_params);
    }
}

TEST(ExactNumericText, AtMost134SignificantDigits)
{
    // The limit counts significant digits, not length. A 135th digit is refused on either side of
    // the point, but 500 trailing zeros move into the scale, giving -500, and zeros after "0."
    // before the first real digit cost nothing.
    const std::string digits134(134, '7');
    EXPECT_EQ("accepted", ErrorKey(digits134));
    EXPECT_EQ(digits134, N(digits134).ToString(false));
    EXPECT_EQ("TDWNumericOutOfRangeError", ErrorKey(digits134 + "7"));
    EXPECT_EQ("TDWNumericOutOfRangeError", ErrorKey("1." + digits134));
    EXPECT_EQ("accepted", ErrorKey(digits134 + std::string(500, '0')));
    EXPECT_EQ("accepted", ErrorKey("0.000" + digits134));
    EXPECT_EQ(-500, N(digits134 + std::string(500, '0')).GetScale());
    TDWExactNumericType quiet(digits134 + "1", false);
    EXPECT_FALSE(quiet.IsValid());
}

TEST(ExactNumericOrder, EqualValuesShareKeyAndHash)
{
    // The same value in two forms: a and b are 12 with scale -2, while c keeps its written zeros
    // and has scale 3. Key and hash must ignore that difference, or equal values would land in
    // different places in a sorted or hashed container.
    const TDWExactNumericType a = N("1200"), b = N("1.2e3"), c = N("1200.000");
    EXPECT_TRUE(a == b);
    EXPECT_TRUE(a == c);
    EXPECT_EQ(SortKey(a), SortKey(b));
    EXPECT_EQ(SortKey(a), SortKey(c));
    EXPECT_EQ(a.Hash(3), b.Hash(3));
    EXPECT_EQ(a.Hash(3), c.Hash(3));
    EXPECT_EQ(N("1.5").Hash(9), N("1.50").Hash(9));
    EXPECT_EQ(N("1.5").Hash(9), TDWExactNumericType(static_cast<tolva_int32>(15), 1).Hash(9));
    EXPECT_NE(N("1.5").Hash(9), N("-1.5").Hash(9));
    // 1.5 held with 130 more zero digits still hashes like 1.5.
    TDWExactNumericType wide = N("1.5");
    // The digits become 15 followed by 130 zeros, 132 in all, which still fits the limit of 134.
    wide.SetScale(131);
    EXPECT_TRUE(wide == N("1.5"));
    EXPECT_EQ(N("1.5").Hash(9), wide.Hash(9));
    EXPECT_EQ(SortKey(N("1.5")), SortKey(wide));
    // Values too long for the canonical text hash alike.
    const TDWExactNumericType tiny = N("1e-200"), other = N("3e-150");
    EXPECT_EQ(tiny.Hash(4), other.Hash(4));
    EXPECT_EQ((NumericKey{1, 0, 0, 0, 0, 0}), SortKey(N("-0")));
    EXPECT_EQ((NumericKey{1, 0, 0, 0, 0, 0}), SortKey(N("0.00")));
}

TEST(ExactNumericOrder, KnownKeysAndRebuiltValues)
{
    EXPECT_EQ((NumericKey{0x01, 0x80, 0, 0, 0x01, 0x21, 0x00}), SortKey(N("1")));
    EXPECT_EQ((NumericKey{0x01, 0x80, 0, 0, 0x02, 0x23, 0x00}), SortKey(N("12")));
    EXPECT_EQ((NumericKey{0x01, 0x80, 0, 0, 0x00, 0x61, 0x00}), SortKey(N("0.5")));
    // After the first byte, the bytes are the complement of those for 1, such as 0xDE for 0x21, so
    // larger magnitudes sort lower among negatives. The first byte, 0 here and 1 for zero and
    // positive values, puts negatives in front.
    EXPECT_EQ((NumericKey{0x00, 0x7F, 0xFF, 0xFF, 0xFE, 0xDE, 0xFF}), SortKey(N("-1")));
    for (const char* text : {"12.50", "-0.001", "0", "123456789012345678901234567890.5", "-7e40", "5"})
    {
        const NumericKey key = SortKey(N(text));
        const TDWExactNumericType back(key.data(), key.size(), true);
        EXPECT_TRUE(back == N(text)) << text;
        EXPECT_EQ(key, SortKey(back)) << text;
    }
    // A key keeps the value but not the written scale, so "12.50" comes back as "12.5".
    const NumericKey k = SortKey(N("12.50"));
    EXPECT_EQ("12.5", TDWExactNumericType(k.data(), k.size(), true).ToString(false));
    // Must stay in ascending order, because the loop checks each entry against its neighbour: nine
    // entries give eight pairs.
    const char* ordered[] = {"-10", "-1", "-0.5", "0", "0.001", "0.5", "1", "1.01", "10"};
    for (size_t i = 0; i + 1 < sizeof(ordered) / sizeof(ordered[0]); ++i)
    {
        EXPECT_LT(KeyCompare(SortKey(N(ordered[i])), SortKey(N(ordered[i + 1]))), 0) << ordered[i];
        EXPECT_TRUE(N(ordered[i]) < N(ordered[i + 1]));
    }
    // The longer digit string has the larger magnitude, so among negatives it must sort lower, the
    // reverse of 1 before 1.01 in the list above.
    EXPECT_GT(KeyCompare(SortKey(N("-0.1")), SortKey(N("-0.12"))), 0);
}

TEST(ExactNumericOrder, RandomPairsFromMinusTenToTen)
{
    std::mt19937 rng(2026);
    auto pick = [&]() {
        // Hundredths from -10 to 10, written at a random scale.
        const int hundredths = static_cast<int>(rng() % 2001) - 1000;
        TDWExactNumericType v(static_cast<tolva_int32>(hundredths), 2);
        bool range = false;
        // The new scale is 2 to 6, never below the starting 2, so digits are added but not lost:
        // 150 hundredths at scale 4 is 1.5000.
        v.SetScale(static_cast<tolva_int16>(2 + rng() % 5), range);
        return std::make_pair(hundredths, v);
    };
    for (int i = 0; i < 3000; ++i)
    {
        const auto a = pick(), b = pick();
        const int expected = (a.first < b.first) ? -1 : (a.first > b.first ? 1 : 0);
        EXPECT_EQ(expected, KeyCompare(SortKey(a.second), SortKey(b.second))) << a.first << " " << b.first;
        EXPECT_EQ(expected, a.second.Compare(b.second));
        // The two values may have different scales here, and equal numbers must still hash alike.
        if (0 == expected)
        {
            EXPECT_EQ(a.second.Hash(1), b.second.Hash(1));
        }
    }
}

namespace {

// A random decimal text and the same number as a GMP rational.
std::string RandomDecimal(std::mt19937& io_rng, mpq_t out_value)
{
    // Gives 1 to 60 digits, and leading zeros may occur. The exponent drawn below lies between -40
    // and 40.
    const int digits = 1 + static_cast<int>(io_rng() % 60);
    std::string d;
    for (int i = 0; i < digits; ++i)
    {
        d += static_cast<char>('0' + io_rng() % 10);
    }
    const int exponent = static_cast<int>(io_rng() % 81) - 40;
    const bool negative = io_rng() % 2;
    mpz_t num, den;
    mpz_init_set_str(num, d.c_str(), 10);
    mpz_init(den);
    mpz_ui_pow_ui(den, 10, static_cast<unsigned long>(exponent < 0 ? -exponent : exponent));
    // The power of ten belongs in the numerator for a positive exponent and in the denominator for
    // a negative one: 12e3 becomes 12000/1, and 12e-3 becomes 12/1000.
    if (exponent >= 0)
    {
        mpz_mul(num, num, den);
        mpz_set_ui(den, 1);
    }
    if (negative)
    {
        mpz_neg(num, num);
    }
    mpq_set_num(out_value, num);
    mpq_set_den(out_value, den);
    // Setting the two parts does not reduce the fraction, and GMP's rational functions expect
    // lowest terms, so 12/1000 has to become 3/250 before it is compared or added.
    mpq_canonicalize(out_value);
    mpz_clear(num);
    mpz_clear(den);
    // The text always carries an exponent: digits 120 with exponent -2 and a minus sign give
    // "-120e-2".
    return (negative ? "-" : "") + d + "e" + std::to_string(exponent);
}

} // namespace

TEST(ExactNumericOrder, CompareAndKeysAgainstGmp)
{
    std::mt19937 rng(77);
    mpq_t a, b, sum;
    mpq_init(a);
    mpq_init(b);
    mpq_init(sum);
    for (int i = 0; i < 2000; ++i)
    {
        const std::string ta = RandomDecimal(rng, a), tb = RandomDecimal(rng, b);
        const TDWExactNumericType x = N(ta), y = N(tb);
        const int cmp = mpq_cmp(a, b);
        const int expected = (cmp < 0) ? -1 : (cmp > 0 ? 1 : 0);
        EXPECT_EQ(expected, x.Compare(y)) << ta << " " << tb;
        EXPECT_EQ(expected, KeyCompare(SortKey(x), SortKey(y))) << ta << " " << tb;
        // Sums are exact while the digits fit.
        mpq_add(sum, a, b);
        // Operands have at most 60 digits, but their positions can lie far apart: one may start at
        // 10^99 while the other ends at 10^-40, a span of 140 places. Such a sum can throw, and
        // that is an allowed outcome.
        try
        {
            const TDWExactNumericType s = x + y;
            mpq_t got;
            mpq_init(got);
            const std::string text = s.ToString(true);
            mpz_t num, den;
            mpz_init(num);
            mpz_init(den);
            // Reads the printed sum back as a fraction without using the type under test. For
            // "3.75" two digits follow the point, so it becomes 375/100, which reduces to 15/4.
            // Without a point the denominator is 10^0, or 1.
            std::string digits = text;
            const size_t point = digits.find('.');
            size_t fraction = 0;
            if (std::string::npos != point)
            {
                fraction = digits.size() - point - 1;
                digits.erase(point, 1);
            }
            mpz_set_str(num, digits.c_str(), 10);
            mpz_ui_pow_ui(den, 10, fraction);
            mpq_set_num(got, num);
            mpq_set_den(got, den);
            mpq_canonicalize(got);
            EXPECT_TRUE(mpq_equal(got, sum)) << ta << " + " << tb << " = " << text;
            mpq_clear(got);
            mpz_clear(num);
            mpz_clear(den);
        }
        catch (const SupportException&)
        {
            // Only when the aligned digits would pass 134.
        }
    }
    mpq_clear(a);
    mpq_clear(b);
    mpq_clear(sum);
}

TEST(ExactNumericText, ScientificText)
{
    // The digits are written as a whole number and the exponent makes up the rest, so 123.45 is
    // 12345e-2. With scale 0 no exponent is printed. The padding zeros in "1e-09" and "5e064" are
    // part of the expected text.
    struct Case { const char* m_in; const char* m_out; };
    for (const Case& c : {Case{"1e-9", "1e-09"}, Case{"5e64", "5e064"}, Case{"5", "5"}, Case{"123.45", "12345e-2"},
                          Case{"-0.000000001", "-1e-09"}, Case{"0", "0"}, Case{"1e10", "1e10"}, Case{"1e100", "1e100"},
                          Case{"1e2", "1e2"}})
    {
        EXPECT_EQ(c.m_out, Scientific(N(c.m_in))) << c.m_in;
    }
}

TEST(ExactNumericText, ExponentLimitsReadBack)
{
    // Each accepted text prints, plain and scientific, as texts that read
    // back to an equal value; a text whose total exponent passes 32767 either
    // way is refused like any exponent out of range.
    const std::string zeros32767(32767, '0');
    // The limit applies after the digits are made whole and trailing zeros are folded in:
    // "10e32766" is 1e32767 and "0.01e-32765" is 1e-32767, both just inside. The long "0." text
    // has 32766 zeros and a 7, which makes 7e-32767.
    const std::vector<std::string> accepted = {"1e32767",
                                               "10e32766",
                                               "1e-32767",
                                               "0.01e-32765",
                                               "123.45e32765",
                                               "-9.9e-32766",
                                               "1e0",
                                               "0.5e1",
                                               "1" + zeros32767,
                                               "0." + zeros32767.substr(1) + "7",
                                               std::string(134, '9') + "e32767",
                                               "70.e32766",
                                               "7.0e32767"};
    for (const std::string& text : accepted)
    {
        const TDWExactNumericType value = N(text);
        const std::string plain = value.ToString(true);
        const std::string scientific = Scientific(value);
        EXPECT_EQ(0, N(plain).Compare(value)) << text;
        EXPECT_EQ(0, N(scientific).Compare(value)) << text << " as " << scientific;
        EXPECT_EQ(0, N(value.ToString(false)).Compare(value)) << text;
    }
    // These are the neighbours just past the limit: "10e32767" amounts to 1e32768, and
    // "0.1e-32767" to 1e-32768. The text with 32768 zeros and "e-1" is refused as well, although
    // its value equals the accepted 1e32767.
    const std::vector<std::string> refused = {"10e32767",
                                              "0.01e-32767",
                                              "1e32768",
                                              "0.1e-32767",
                                              "100e32766",
                                              "1" + zeros32767 + "0",
                                              "1" + zeros32767 + "0e-1",
                                              "1" + zeros32767 + "e1",
                                              // Zeros before the point become exponent when printed.
                                              "70.e32767",
                                              "700.e32766",
                                              "1.0e32768"};
    for (const std::string& text : refused)
    {
        // The message shows 20 characters and the length, since some of these texts run to more
        // than 32000 characters.
        EXPECT_EQ("TDWNumericStringError", ErrorKey(text)) << text.substr(0, 20) << "... (" << text.size() << ")";
    }
    // Bytes with a scale whose negation passes the limit.
    tolva_byte one[1] = {1};
    TDWExactNumericType quiet;
    // With false the bad scale leaves an invalid object, while the constructor below throws for
    // the same bytes. Scale -32767 is the last one accepted and prints as 1 with 32767 zeros.
    quiet.Set(one, 1, true, -32768, false);
    EXPECT_FALSE(quiet.IsValid());
    try
    {
        TDWExactNumericType loud(one, 1, true, -32768);
        FAIL();
    }
    catch (const SupportException& e)
    {
        EXPECT_EQ("Scale out-of-range", ShapeOf(e).m_params.at(0));
    }
    EXPECT_EQ("1" + zeros32767, TDWExactNumericType(one, 1, true, -32767).ToString(true));
}

TEST(ExactNumericArithmetic, Operations)
{
    struct Case { const char* m_a; char m_op; const char* m_b; const char* m_result; };
    // The remainder takes the sign of the left operand: -7 % 3 is -1 and 7 % -3 is 1. Results are
    // compared by value, so the scale of the expected text, as in "-3.0", does not matter.
    const Case cases[] = {
        {"1.5", '+', "2.25", "3.75"}, {"1", '+', "-0.5", "0.5"}, {"5", '-', "5", "0"}, {"1.5", '*', "-2", "-3.0"},
        {"7", '%', "3", "1"}, {"-7", '%', "3", "-1"}, {"7", '%', "-3", "1"}, {"0.5", '%', "5", "0.5"},
        {"1e1", '%', "5", "0"}, {"2", '/', "2", "1"}, {"0", '/', "7", "0"}, {"-6", '/', "4", "-1.5"},
    };
    for (const Case& c : cases)
    {
        TDWExactNumericType r;
        switch (c.m_op)
        {
        case '+': r = N(c.m_a) + N(c.m_b); break;
        case '-': r = N(c.m_a) - N(c.m_b); break;
        case '*': r = N(c.m_a) * N(c.m_b); break;
        case '/': r = N(c.m_a) / N(c.m_b); break;
        default: r = N(c.m_a) % N(c.m_b); break;
        }
        EXPECT_TRUE(r == N(c.m_result)) << c.m_a << c.m_op << c.m_b << " gave " << r.ToString(true);
    }
    EXPECT_EQ(2, (N("1.5") + N("2.25")).GetScale());
    // A quotient that does not end is cut after 133 decimals, while 2 / 2 comes out exact with
    // scale 0.
    TDWExactNumericType third = N("1") / N("3");
    EXPECT_EQ(133, third.GetScale());
    EXPECT_EQ("0." + std::string(133, '3'), third.ToString(true));
    third.Round(2);
    EXPECT_EQ("0.33", third.ToString(true));
    EXPECT_EQ(0, (N("2") / N("2")).GetScale());
    // Lining up 134 nines with one decimal would need 135 digits. Zero brings no digits to line
    // up, so adding it to 1e-200 works despite the distance.
    EXPECT_THROW(N(std::string(134, '9')) + N("0.1"), SupportException);
    EXPECT_NO_THROW(N("0") + N("1e-200"));
    // The unary minus changes its operand in place, so the bare statement is enough to turn 3 into
    // -3.
    TDWExactNumericType neg = N("3");
    -neg;
    EXPECT_EQ("-3", neg.ToString(true));
}

TEST(ExactNumericArithmetic, ScaleChanges)
{
    struct Case { const char* m_in; tolva_int16 m_scale; const char* m_out; bool m_truncated; bool m_outOfRange; };
    // The first flag tells that nonzero digits were cut, so 1.20 to one decimal leaves it false.
    // The second tells that a whole-number digit would be lost: 1234 at scale -1 would drop the 4,
    // but 10.34 can become 10 because its units digit is zero.
    const Case cases[] = {
        {"1.25", 1, "1.2", true, false}, {"1.20", 1, "1.2", false, false}, {"1234", -1, "1234", true, true},
        {"10.34", -1, "10", true, false}, {"-1.25", 1, "-1.2", true, false}, {"12", 3, "12.000", false, false},
    };
    for (const Case& c : cases)
    {
        TDWExactNumericType v = N(c.m_in);
        bool outOfRange = false;
        EXPECT_EQ(c.m_truncated, v.SetScale(c.m_scale, outOfRange)) << c.m_in;
        EXPECT_EQ(c.m_outOfRange, outOfRange) << c.m_in;
        if (!outOfRange)
        {
            EXPECT_EQ(c.m_out, v.ToString(true)) << c.m_in;
        }
    }
    EXPECT_THROW(N("1234").SetScale(-1), SupportException);
    // Round takes a half away from zero for both signs, giving 1.3 and -1.3, whereas Truncate and
    // SetScale cut toward zero and give -1.2.
    TDWExactNumericType r = N("1.25");
    r.Round(1);
    EXPECT_EQ("1.3", r.ToString(true));
    r = N("-1.25");
    r.Round(1);
    EXPECT_EQ("-1.3", r.ToString(true));
    r = N("-1.25");
    r.Truncate(1);
    EXPECT_EQ("-1.2", r.ToString(true));
    bool truncation = false;
    TDWExactNumericType a = N("1.234");
    // The arguments are precision 3 and scale 2. 1.234 fits after losing a decimal, which sets the
    // flag, but 12.5 would become 12.50 with four digits, so the next call throws.
    a.Adjust(3, 2, &truncation);
    EXPECT_EQ("1.23", a.ToString(true));
    EXPECT_TRUE(truncation);
    EXPECT_THROW(N("12.5").Adjust(3, 2, nullptr), SupportException);
    // Precision follows the scale as well as the digits: 0.005 counts three places for its single
    // 5, and 1200 counts four although it is held as 12.
    EXPECT_EQ(3, N("12.5").GetPrecision());
    EXPECT_EQ(3, N("0.005").GetPrecision());
    EXPECT_EQ(4, N("1200").GetPrecision());
    bool frac = false, range = false;
    // Returns the decimals as an integer of the requested width. Two digits give 34 and set the
    // flag because 56 is dropped; six digits pad to 345600 and clear it again.
    EXPECT_EQ(34u, N("12.3456").GetFraction(frac, range, 2));
    EXPECT_TRUE(frac);
    EXPECT_EQ(345600u, N("12.3456").GetFraction(frac, range, 6));
    EXPECT_FALSE(frac);
    EXPECT_TRUE(N("1.05").HasFraction());
    EXPECT_FALSE(N("1.00").HasFraction());
    // Pairs a precision with the bytes its largest value needs: 99 fits in one byte and 999 needs
    // two. A precision of 135 takes 449 bits and so 57 bytes, while 136 and negative values yield
    // -1.
    struct Bytes { tolva_int16 p; tolva_int16 n; };
    for (const Bytes& b : {Bytes{2, 1}, Bytes{3, 2}, Bytes{38, 16}, Bytes{135, 57}, Bytes{136, -1}, Bytes{-1, -1}})
    {
        EXPECT_EQ(b.n, TDWExactNumericType::ComputeMaximumNumberBytesForPrecision(b.p)) << b.p;
    }
}

TEST(ExactNumericConversions, Integers)
{
    bool over = false;
    // The fraction is cut before the range is checked, so 127.9 and -128.5 fit in 8 bits while 128
    // does not. For the same reason -0.5 becomes an unsigned 0, but -1 overflows. Each call sets
    // the flag anew.
    EXPECT_EQ(127, N("127.9").GetInt8(over));
    EXPECT_FALSE(over);
    EXPECT_EQ(-128, N("-128.5").GetInt8(over));
    EXPECT_FALSE(over);
    N("128").GetInt8(over);
    EXPECT_TRUE(over);
    EXPECT_EQ(0, N("-0.5").GetUInt8(over));
    EXPECT_FALSE(over);
    N("-1").GetUInt8(over);
    EXPECT_TRUE(over);
    EXPECT_EQ(INT64_MIN, N("-9223372036854775808").GetInt64(over));
    EXPECT_FALSE(over);
    EXPECT_EQ(1200, N("1.2e3").GetInt32());
    // Without a flag argument, overflow throws, and the second parameter of the error names the
    // target type.
    try
    {
        N("1e400").GetInt64();
        FAIL();
    }
    catch (const SupportException& e)
    {
        EXPECT_EQ("int64", ShapeOf(e).m_params.at(1));
    }
    EXPECT_TRUE(N("0.99").IsMagnitudeLessthan1());
    EXPECT_FALSE(N("-1").IsMagnitudeLessthan1());
}

TEST(ExactNumericConversions, FloatingPoint)
{
    // A double is taken at 17 significant digits, so the binary approximation of 0.1 shows up as a
    // final 1 in the 17th decimal.
    TDWExactNumericType d(0.1);
    EXPECT_EQ("0.10000000000000001", d.ToString(true));
    EXPECT_EQ(17, d.GetScale());
    EXPECT_EQ("0.100000001", TDWExactNumericType(0.1f).ToString(true));
    // Rounded to 9 and 17 significant digits, not normalised.
    EXPECT_EQ("0.500000000", TDWExactNumericType(0.5f).ToString(true));
    EXPECT_TRUE(TDWExactNumericType(0.5f) == N("0.5"));
    EXPECT_TRUE(TDWExactNumericType(-2.5) == N("-2.5"));
    EXPECT_TRUE(TDWExactNumericType(-0.0).IsPositive());
    bool over = false;
    N("1e400").GetDouble(over);
    EXPECT_TRUE(over);
    try
    {
        N("1e400").GetDouble();
        FAIL();
    }
    catch (const SupportException& e)
    {
        EXPECT_EQ("double", ShapeOf(e).m_params.at(1));
    }
    EXPECT_EQ(0.0, N("1e-400").GetDouble(over)) << "underflow gives zero";
    EXPECT_FALSE(over);
    // Underflow differs by target: 1e-400 becomes a double zero with the flag clear, but 1e-50
    // raises the flag for a single.
    N("1e-50").GetSingle(over);
    EXPECT_TRUE(over);
    const float negativeZero = N("-0").GetSingle(over);
    EXPECT_FALSE(over);
    EXPECT_EQ(0.0f, negativeZero);
    // Doubles and singles come back from their exact values, across the range.
    std::mt19937_64 rng(3);
    // Random bit patterns reach exponents across the whole range, which random values in a fixed
    // interval would not. Infinities and NaNs are skipped.
    for (int i = 0; i < 2000; ++i)
    {
        tolva_uint64 bits = rng();
        double x;
        std::memcpy(&x, &bits, sizeof(x));
        if (!std::isfinite(x))
        {
            continue;
        }
        // Seventeen significant digits identify a double and nine identify a single, so converting
        // back must give exactly the same number.
        TDWExactNumericType v(x);
        EXPECT_EQ(x, v.GetDouble(over)) << v.ToString(true);
        EXPECT_FALSE(over);
        const float f = static_cast<float>(x);
        // Many random doubles lie outside the range of a single and turn into infinity or zero;
        // those are left out.
        if (std::isfinite(f) && 0.0f != f)
        {
            TDWExactNumericType vf(f);
            EXPECT_EQ(f, vf.GetSingle(over)) << vf.ToString(true);
            EXPECT_FALSE(over);
        }
    }
}

TEST(ExactNumericConversions, NotFiniteIsAnErrorTheCallerCanReport)
{
    for (double bad : {std::nan(""), HUGE_VAL, -HUGE_VAL})
    {
        try
        {
            TDWExactNumericType v(bad);
            FAIL();
        }
        catch (const SupportException& e)
        {
            EXPECT_EQ(DIAG_NUM_VAL_OUT_OF_RANGE, e.GetStateKey());
        }
        // A failed assignment does not keep the old value 1 as usable: the target is marked
        // invalid before the exception reaches the caller.
        TDWExactNumericType target = N("1");
        EXPECT_THROW(target = bad, SupportException);
        EXPECT_FALSE(target.IsValid());
        EXPECT_THROW(target.FromSingle(static_cast<float>(bad)), SupportException);
    }
}

TEST(ExactNumericConversions, NumericStruct)
{
    SQL_NUMERIC_STRUCT s;
    bool range = false, frac = false;
    // The digits 12345 are 0x3039, stored lowest byte first as 0x39 and 0x30. Sign is 1 for
    // positive and 0 for negative, the ODBC convention.
    N("12.345").ToSqlNumericStruct(s, range, frac);
    EXPECT_EQ(5, s.precision);
    EXPECT_EQ(3, s.scale);
    EXPECT_EQ(1, s.sign);
    EXPECT_EQ(0x39, s.val[0]);
    EXPECT_EQ(0x30, s.val[1]);
    EXPECT_EQ(0, s.val[2]);
    EXPECT_FALSE(range);
    EXPECT_FALSE(frac);
    EXPECT_TRUE(TDWExactNumericType(s) == N("12.345"));

    N("-0.05").ToSqlNumericStruct(s, range, frac);
    EXPECT_EQ(2, s.precision);
    EXPECT_EQ(2, s.scale);
    EXPECT_EQ(0, s.sign);

    // The structure holds at most 38 digits. Here the 38 nines fit and the decimals are dropped,
    // which sets just the fraction flag; 40 whole digits cannot be cut, so the range flag is set
    // instead.
    N(std::string(38, '9') + ".12").ToSqlNumericStruct(s, range, frac);
    EXPECT_FALSE(range);
    EXPECT_TRUE(frac);
    EXPECT_EQ(0, s.scale);
    EXPECT_EQ(38, s.precision);
    N(std::string(40, '9')).ToSqlNumericStruct(s, range, frac);
    EXPECT_TRUE(range);

    // With precision 5 and scale 2, three digits remain for the whole part, so 123.456 becomes
    // 123.45. Precision 4 leaves room for two, and 123 is out of range.
    N("123.456").ToSqlNumericStruct(s, 5, 2, range, frac);
    EXPECT_FALSE(range);
    EXPECT_TRUE(frac);
    EXPECT_EQ(5, s.precision);
    EXPECT_EQ(2, s.scale);
    EXPECT_TRUE(TDWExactNumericType(s) == N("123.45"));
    N("123.456").ToSqlNumericStruct(s, 4, 2, range, frac);
    EXPECT_TRUE(range);
}

TEST(ExactNumericBytes, SetFromBytesAndValidate)
{
    tolva_byte bytes[57] = {};
    bytes[0] = 5;
    // Bytes are read lowest first, so a 5 followed by zeros is 5. The longest accepted input is 56
    // bytes, enough for 134 digits; 57 is refused even though the extra byte is zero.
    TDWExactNumericType v(bytes, 56, true, 0);
    EXPECT_EQ("5", v.ToString(true));
    try
    {
        TDWExactNumericType w(bytes, 57, true, 0);
        FAIL();
    }
    catch (const SupportException& e)
    {
        EXPECT_EQ("Value length out-of-range", ShapeOf(e).m_params.at(0));
    }
    TDWExactNumericType q;
    // A negative length is refused as well, and with false it marks the object invalid without
    // throwing.
    q.Set(bytes, -1, true, 0, false);
    EXPECT_FALSE(q.IsValid());
    EXPECT_NO_THROW(TDWExactNumericType::Validate(nullptr, &v, sizeof(v)));
}
