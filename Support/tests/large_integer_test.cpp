// Large integers against GMP, which only this test links, with fixed seeds;
// and the boundary cases the differential runs rarely reach.
#include "Support/Exceptions/InvalidArgumentException.h"
#include "Support/Exceptions/SupportException.h"
#include "Support/TypedDataWrapper/LargeInteger.h"
#include "Support/tests/type_support.h"

#include <gmp.h>
#include <gtest/gtest.h>
#include <random>
#include <string>

using namespace Tolva;
using namespace Tolva::Support;
using SupportTest::ShapeOf;

namespace {

// A GMP integer that frees itself.
struct Z
{
    // mpz_t is an array type, so it cannot be assigned, and a plain copy of the struct would share
    // its storage. Each constructor therefore initialises v, and both copy operations go through
    // GMP.
    mpz_t v;
    Z() { mpz_init(v); }
    explicit Z(const char* in_decimal) { mpz_init_set_str(v, in_decimal, 10); }
    // Makes an independent number. Sharing the storage would make two destructors clear the same
    // memory.
    Z(const Z& o) { mpz_init_set(v, o.v); }
    ~Z() { mpz_clear(v); }
    // mpz_set needs a target that is already initialised, which the constructors guarantee, and it
    // copes with assigning a value to itself.
    Z& operator=(const Z& o) { mpz_set(v, o.v); return *this; }
    std::string Str() const
    {
        // Given a null buffer, GMP allocates the string itself. By default it does so with malloc,
        // so the caller has to release it with free.
        char* s = mpz_get_str(nullptr, 10, v);
        std::string r(s);
        free(s);
        return r;
    }
};

Z ToZ(const LargeInteger& in_value)
{
    Z z;
    // Zero has no words, so there is nothing to import and z keeps the 0 it was initialised with.
    if (in_value.GetWordCount() > 0)
    {
        // The order -1 means lowest word first, which is how LargeInteger stores its words; the
        // two zeros stand for native byte order and no unused bits.
        mpz_import(z.v, in_value.GetWordCount(), -1, sizeof(tolva_uint32), 0, 0, in_value.GetWords());
    }
    return z;
}

// The inverse of ToZ. The number must not be negative, because mpz_export writes the magnitude and
// ignores the sign.
LargeInteger FromZ(const Z& in_z)
{
    tolva_uint32 words[WORD_ARRAY_SIZE] = {};
    size_t count = 0;
    // mpz_export takes no limit for its output, so the size matters before it writes: 448 bits are
    // 14 words of 32 bits. For zero it writes nothing and sets the count to 0.
    EXPECT_LE(mpz_sizeinbase(in_z.v, 2), 448u);
    mpz_export(words, &count, -1, sizeof(tolva_uint32), 0, 0, in_z.v);
    return LargeInteger(words, static_cast<tolva_uint16>(count));
}

std::string IntegerText(const LargeInteger& in_value, tolva_int32 in_frac = 0)
{
    // Ample for the callers: 448 bits make at most 135 digits, and the fractions asked for here
    // stay below 150 digits.
    char buffer[300];
    const size_t len = in_value.ToString(buffer, in_frac);
    // The returned length must agree with the terminator, or the string built from it would be cut
    // or run on.
    EXPECT_EQ(len, std::strlen(buffer));
    return std::string(buffer, len);
}

// Values of every width with runs of zero and all-one words.
class Values
{
public:
    explicit Values(unsigned in_seed) : m_rng(in_seed) {}

    // Returns a value of 0 to in_maxWords words, both ends included. The top words may be drawn as
    // zero, so the count handed to the constructor can be larger than the number of words that
    // matter.
    LargeInteger Next(tolva_uint32 in_maxWords = WORD_ARRAY_SIZE)
    {
        tolva_uint32 words[WORD_ARRAY_SIZE] = {};
        const tolva_uint32 count = m_rng() % (in_maxWords + 1);
        for (tolva_uint32 i = 0; i < count; ++i)
        {
            // Half of the words are plain random. The other half is zero, all ones or below 16,
            // because uniform words would hardly ever make a carry or borrow run through several
            // words.
            switch (m_rng() % 6)
            {
            case 0: words[i] = 0; break;
            case 1: words[i] = 0xFFFFFFFFu; break;
            case 2: words[i] = m_rng() % 16; break;
            default: words[i] = static_cast<tolva_uint32>(m_rng()); break;
            }
        }
        return LargeInteger(words, static_cast<tolva_uint16>(count));
    }

    // Gives 0 to in_n - 1, so in_n must not be 0.
    tolva_uint32 Below(tolva_uint32 in_n) { return static_cast<tolva_uint32>(m_rng() % in_n); }

private:
    std::mt19937_64 m_rng;
};

// Tells whether a LargeInteger can hold the result. The sign has to be tested separately, because
// mpz_sizeinbase looks at the magnitude alone: -1 would count as one bit.
bool Fits(const Z& in_z)
{
    return mpz_sgn(in_z.v) >= 0 && mpz_sizeinbase(in_z.v, 2) <= 448;
}

// The normal form has no zero word at the top and zeros in the unused words, and zero itself has a
// count of 0. Comparing numbers through GMP would not notice a breach, since extra zero words do
// not change the value.
void ExpectNormalForm(const LargeInteger& in_value)
{
    const tolva_uint16 n = in_value.GetWordCount();
    // Must stop the helper on failure, as the count is used as an index below.
    ASSERT_LE(n, WORD_ARRAY_SIZE);
    if (n > 0)
    {
        EXPECT_NE(0u, in_value.GetWords()[n - 1]);
    }
    for (tolva_uint32 i = n; i < WORD_ARRAY_SIZE; ++i)
    {
        EXPECT_EQ(0u, in_value.GetWords()[i]);
    }
}

} // namespace

TEST(LargeIntegerAgainstGmp, AddSubtractMultiply)
{
    Values values(20261219);
    for (int i = 0; i < 4000; ++i)
    {
        const LargeInteger a = values.Next();
        // Half of the time b gets at most 7 words. With two operands of full width most products
        // would overflow, and the multiplication itself would be compared less often.
        const LargeInteger b = values.Next(values.Below(2) ? WORD_ARRAY_SIZE : 7);
        const Z za = ToZ(a), zb = ToZ(b);
        SCOPED_TRACE(za.Str() + " , " + zb.Str());
        Z sum, diff, prod;
        mpz_add(sum.v, za.v, zb.v);
        mpz_sub(diff.v, za.v, zb.v);
        mpz_mul(prod.v, za.v, zb.v);
        // GMP has no upper limit, so its result decides which outcome is right: an equal value
        // when it fits, an exception when it does not.
        if (Fits(sum))
        {
            const LargeInteger r = a + b;
            EXPECT_EQ(sum.Str(), ToZ(r).Str());
            ExpectNormalForm(r);
        }
        else
        {
            EXPECT_THROW(a + b, SupportException);
        }
        // A negative difference does not fit either, because LargeInteger has no sign. It is
        // reported as a bad argument, unlike the overflow of a sum or product.
        if (Fits(diff))
        {
            const LargeInteger r = a - b;
            EXPECT_EQ(diff.Str(), ToZ(r).Str());
            ExpectNormalForm(r);
        }
        else
        {
            EXPECT_THROW(a - b, InvalidArgumentException);
        }
        if (Fits(prod))
        {
            const LargeInteger r = a * b;
            EXPECT_EQ(prod.Str(), ToZ(r).Str());
            ExpectNormalForm(r);
        }
        else
        {
            EXPECT_THROW(a * b, SupportException);
        }
        // mpz_cmp promises no more than the sign of its result, so it is reduced to -1, 0 or 1
        // before the comparison.
        EXPECT_EQ(mpz_cmp(za.v, zb.v) < 0 ? -1 : (mpz_cmp(za.v, zb.v) > 0 ? 1 : 0), a.Compare(b));

        // Word operands take their own paths.
        const tolva_uint32 w = (values.Below(4) == 0) ? 0xFFFFFFFFu : values.Below(0xFFFFFFFFu);
        // In about a quarter of the rounds w is 0xFFFFFFFF, the word that makes carries most
        // likely.
        Z wordSum, wordProduct;
        mpz_add_ui(wordSum.v, za.v, w);
        mpz_mul_ui(wordProduct.v, za.v, w);
        if (Fits(wordSum))
        {
            EXPECT_EQ(wordSum.Str(), ToZ(a + w).Str());
        }
        else
        {
            EXPECT_THROW(a + w, SupportException);
        }
        if (Fits(wordProduct))
        {
            EXPECT_EQ(wordProduct.Str(), ToZ(a * w).Str());
        }
        else
        {
            EXPECT_THROW(a * w, SupportException);
        }
    }
}

TEST(LargeIntegerAgainstGmp, DivideAndRemainder)
{
    Values values(7);
    for (int i = 0; i < 4000; ++i)
    {
        const LargeInteger a = values.Next();
        // The divisor's limit is drawn first, from one word up to the full width, so short
        // divisors come up often enough.
        LargeInteger b = values.Next(1 + values.Below(WORD_ARRAY_SIZE));
        if (b.IsZero())
        {
            EXPECT_THROW(a / b, InvalidArgumentException);
            EXPECT_THROW(a % b, InvalidArgumentException);
            // GMP must not be reached with a zero divisor, since it stops the program on division
            // by zero.
            continue;
        }
        const Z za = ToZ(a), zb = ToZ(b);
        SCOPED_TRACE(za.Str() + " / " + zb.Str());
        Z q, r;
        // Division with truncation. With no negative operands this is the same as rounding down,
        // so quotient and remainder are unique.
        mpz_tdiv_qr(q.v, r.v, za.v, zb.v);
        const LargeInteger lq = a / b;
        const LargeInteger lr = a % b;
        EXPECT_EQ(q.Str(), ToZ(lq).Str());
        EXPECT_EQ(r.Str(), ToZ(lr).Str());
        ExpectNormalForm(lq);
        ExpectNormalForm(lr);
        bool over = false;
        // When the divisor fits into 64 bits, the operators that take a plain integer must give
        // the same quotient and remainder as the general ones. It cannot be 0 here, as zero
        // divisors have been skipped.
        const tolva_uint64 small = b.GetUInt64(over);
        if (!over)
        {
            EXPECT_EQ(q.Str(), ToZ(a / small).Str());
            EXPECT_EQ(r.Str(), ToZ(a % small).Str());
        }
    }
}

TEST(LargeIntegerAgainstGmp, TextBothWaysAndDigitCounts)
{
    Values values(99);
    for (int i = 0; i < 3000; ++i)
    {
        const LargeInteger a = values.Next();
        const Z za = ToZ(a);
        const std::string digits = za.Str();
        EXPECT_EQ(digits, IntegerText(a));
        // Zero counts as one digit, as its text "0" does.
        EXPECT_EQ(digits.size(), a.DigitCount());
        // Puts up to three zeros in front, which parsing must ignore.
        const std::string padded = std::string(values.Below(4), '0') + digits;
        EXPECT_EQ(0, LargeInteger(padded).Compare(a)) << padded;
        // With a fraction: exactly F digits after the point, nothing before it when the digits run out.
        const tolva_int32 f = static_cast<tolva_int32>(values.Below(150));
        std::string expected;
        // Zero is written as a bare 0, whatever fraction is asked for.
        if ("0" == digits)
        {
            expected = "0";
        }
        else if (0 == f)
        {
            expected = digits;
        }
        else if (static_cast<tolva_int32>(digits.size()) > f)
        {
            // For example, 12345 with two fraction digits is 123.45.
            expected = digits.substr(0, digits.size() - f) + "." + digits.substr(digits.size() - f);
        }
        else
        {
            // For example, 45 with four fraction digits is .0045. With as many digits as the
            // fraction asks for, no zeros are added and the text is just the point and the digits.
            expected = "." + std::string(f - digits.size(), '0') + digits;
        }
        EXPECT_EQ(expected, IntegerText(a, f));
    }
    Z max;
    mpz_ui_pow_ui(max.v, 2, 448);
    // The text of 2^448 is kept before 1 is subtracted, so max becomes the largest value that fits
    // and tooBig is the first that does not.
    const std::string tooBig = max.Str();
    mpz_sub_ui(max.v, max.v, 1);
    EXPECT_EQ(max.Str(), IntegerText(LargeInteger(max.Str())));
    EXPECT_EQ(135, LargeInteger(max.Str()).DigitCount());
    try
    {
        LargeInteger big(tooBig);
        // FAIL leaves the test by returning, not by throwing, so the handler below does not
        // swallow it.
        FAIL() << "2^448 fits no value";
    }
    catch (const SupportException& e)
    {
        EXPECT_EQ("TDWNumericArithmeticError", ShapeOf(e).m_key);
        EXPECT_EQ(std::vector<std::string>{"RadixTwoConversion"}, ShapeOf(e).m_params);
    }
}

TEST(LargeIntegerAgainstGmp, DecimalScalingWithRemainderAndRounding)
{
    Values values(31337);
    for (int i = 0; i < 3000; ++i)
    {
        const LargeInteger a = values.Next();
        const Z za = ToZ(a);
        // The power goes up to 150, beyond the 135 digits a value can have. Scaling down by that
        // much must give a quotient of 0 and leave the whole value as the remainder.
        const tolva_int32 k = 1 + static_cast<tolva_int32>(values.Below(150));
        SCOPED_TRACE(za.Str() + " by 10^" + std::to_string(k));
        Z pow, q, r, up, rounded;
        mpz_ui_pow_ui(pow.v, 10, static_cast<unsigned long>(k));
        mpz_tdiv_qr(q.v, r.v, za.v, pow.v);
        // Scaling changes the value in place, hence a fresh copy of a for each operation. The
        // result tells whether it overflowed, which cannot happen on the way down.
        LargeInteger down(a), remainder;
        EXPECT_FALSE(down.ScaleByPow10(-k, &remainder));
        EXPECT_EQ(q.Str(), ToZ(down).Str());
        EXPECT_EQ(r.Str(), ToZ(remainder).Str());

        // Half up on the last dropped digit.
        Z half;
        // Half of 10^k is exact, because k is at least 1. Adding it and then cutting rounds half
        // up: 15 with k = 1 becomes 20 / 10 = 2, while 14 becomes 19 / 10 = 1.
        mpz_tdiv_q_ui(half.v, pow.v, 2);
        mpz_add(rounded.v, za.v, half.v);
        mpz_tdiv_q(rounded.v, rounded.v, pow.v);
        LargeInteger round(a);
        EXPECT_FALSE(round.ScaleByPow10AndRound(-k));
        EXPECT_EQ(rounded.Str(), ToZ(round).Str());

        mpz_mul(up.v, za.v, pow.v);
        LargeInteger scaled(a);
        const bool overflow = scaled.ScaleByPow10(k);
        // Scaling reports overflow through its result and not by throwing. The value is compared
        // only when it fits, so nothing is assumed about its content after an overflow.
        EXPECT_EQ(!Fits(up), overflow);
        if (!overflow)
        {
            EXPECT_EQ(up.Str(), ToZ(scaled).Str());
        }
    }
}

namespace {

// The reference significand: X = a * 10^s rounded half up to n bits, with
// the exponent of its leading bit. Normal range only.
void ReferenceTopBits(const Z& in_a, int in_scale, int in_bits, Z& out_m, long& out_e)
{
    // Keeps X as an exact fraction num / den. A negative scale puts the power of ten into the
    // denominator, so nothing is lost before the one division.
    Z num(in_a), den;
    mpz_set_ui(den.v, 1);
    Z pow;
    mpz_ui_pow_ui(pow.v, 10, static_cast<unsigned long>(in_scale < 0 ? -in_scale : in_scale));
    if (in_scale >= 0)
    {
        mpz_mul(num.v, num.v, pow.v);
    }
    else
    {
        mpz_set(den.v, pow.v);
    }
    // q = floor(num * 2^sh / den) with at least n + 2 bits.
    long sh = in_bits + 2 + static_cast<long>(mpz_sizeinbase(den.v, 2)) - static_cast<long>(mpz_sizeinbase(num.v, 2));
    // A long numerator already gives enough quotient bits without a shift.
    if (sh < 0)
    {
        sh = 0;
    }
    Z q;
    mpz_mul_2exp(q.v, num.v, static_cast<mp_bitcnt_t>(sh));
    mpz_tdiv_q(q.v, q.v, den.v);
    const long len = static_cast<long>(mpz_sizeinbase(q.v, 2));
    // q is X * 2^sh cut to an integer, so its top bit stands for 2^(len - 1 - sh) in X. For X = 1
    // and 24 bits, sh is 26 and len is 27, which gives exponent 0.
    out_e = len - 1 - sh;
    const long drop = len - in_bits;
    // The highest dropped bit alone decides when rounding half up, so the bits lost in the
    // division do not matter. At least two bits are dropped, which keeps drop - 1 a valid
    // position.
    const bool roundUp = 0 != mpz_tstbit(q.v, static_cast<mp_bitcnt_t>(drop - 1));
    mpz_tdiv_q_2exp(out_m.v, q.v, static_cast<mp_bitcnt_t>(drop));
    if (roundUp)
    {
        mpz_add_ui(out_m.v, out_m.v, 1);
    }
    // Rounding up a run of ones gives 2^n, one bit too long. Halving it is exact, and the exponent
    // grows by one: 2^25 - 1 at 24 bits becomes 0x800000 with exponent 25.
    if (mpz_sizeinbase(out_m.v, 2) > static_cast<size_t>(in_bits))
    {
        mpz_tdiv_q_2exp(out_m.v, out_m.v, 1);
        ++out_e;
    }
}

} // namespace

TEST(LargeIntegerAgainstGmp, TopBitsForFloatAndDouble)
{
    Values values(4242);
    // Counts the comparisons really made, since zeros and exponents out of range are skipped. The
    // check at the end keeps the test from passing with almost nothing compared.
    int checked = 0;
    for (int i = 0; i < 3000; ++i)
    {
        const LargeInteger a = values.Next();
        if (a.IsZero())
        {
            continue;
        }
        const int scale = static_cast<int>(values.Below(400)) - 250;
        const Z za = ToZ(a);
        SCOPED_TRACE(za.Str() + "e" + std::to_string(scale));
        for (int bits : {24, 53})
        {
            Z m;
            long e = 0;
            ReferenceTopBits(za, scale, bits, m, e);
            // These are the exponents of normal floats and doubles. Below them fewer bits remain,
            // and above them there is no finite value, so the reference does not apply there.
            const long eMin = (24 == bits) ? -126 : -1022;
            const long eMax = (24 == bits) ? 127 : 1023;
            if (e < eMin || e > eMax)
            {
                continue;
            }
            tolva_int16 shift = 0;
            const tolva_uint64 got = (24 == bits) ? a.GetTop24Bits(scale, shift) : a.GetTop53Bits(scale, shift);
            EXPECT_EQ(m.Str(), std::to_string(got)) << bits;
            EXPECT_EQ(e, shift) << bits;
            ++checked;
        }
    }
    EXPECT_GT(checked, 1000);
}

TEST(LargeInteger, OverflowAtTwoToThe448)
{
    Z z;
    mpz_ui_pow_ui(z.v, 2, 448);
    mpz_sub_ui(z.v, z.v, 1);
    const LargeInteger max = FromZ(z);
    // 2^448 - 1 fills 14 words with ones, so adding 1 carries through every word and out at the
    // top.
    EXPECT_EQ(14, max.GetWordCount());
    try
    {
        (void)(max + static_cast<tolva_uint32>(1));
        FAIL();
    }
    catch (const SupportException& e)
    {
        EXPECT_EQ(std::vector<std::string>{"Add"}, ShapeOf(e).m_params);
    }
    // Adding 0 to the largest value must not be mistaken for an overflow.
    EXPECT_EQ(0, (max + static_cast<tolva_uint32>(0)).Compare(max));
    // 2^224 squared needs 449 bits; (2^224 - 1) squared fits.
    Z h;
    mpz_ui_pow_ui(h.v, 2, 224);
    EXPECT_THROW(FromZ(h) * FromZ(h), SupportException);
    mpz_sub_ui(h.v, h.v, 1);
    EXPECT_NO_THROW(FromZ(h) * FromZ(h));
    LargeInteger shifted = max;
    // Here overflow comes back as true, whereas + and * throw.
    EXPECT_TRUE(shifted.ScaleByPow10(1));
}

TEST(LargeInteger, BoundaryCases)
{
    LargeInteger zero;
    try
    {
        (void)(zero - static_cast<tolva_uint32>(1));
        FAIL();
    }
    catch (const InvalidArgumentException& e)
    {
        EXPECT_EQ("InvalidArgumentParam", ShapeOf(e).m_key);
        // The parameters name the operation first and the class second.
        EXPECT_EQ("Subtract", ShapeOf(e).m_params.at(0));
        EXPECT_EQ("TypedDataWrapper/LargeInteger", ShapeOf(e).m_params.at(1));
    }
    const LargeInteger two64 = LargeInteger(static_cast<tolva_uint64>(0xFFFFFFFFFFFFFFFFull)) + static_cast<tolva_uint32>(1);
    // 2^64 has three words. The borrow runs through them and leaves 1, so the count must shrink to
    // one word.
    const LargeInteger one = two64 - static_cast<tolva_uint64>(0xFFFFFFFFFFFFFFFFull);
    EXPECT_EQ(1, one.GetWordCount());
    EXPECT_TRUE(one == static_cast<tolva_uint32>(1));

    bool over = false;
    // The value holds a magnitude and the caller passes the sign: 128 fits a signed byte as -128
    // but not as +128. For a magnitude that does not fit, as with 129, GetInt8 gives 0 and sets
    // the flag.
    EXPECT_EQ(-128, LargeInteger(static_cast<tolva_uint32>(128)).GetInt8(true, over));
    EXPECT_FALSE(over);
    EXPECT_EQ(0, LargeInteger(static_cast<tolva_uint32>(129)).GetInt8(true, over));
    EXPECT_TRUE(over);
    LargeInteger(static_cast<tolva_uint32>(128)).GetInt8(false, over);
    EXPECT_TRUE(over);
    // The unsigned getter keeps the low bits instead, 300 - 256 = 44, and sets the flag as well.
    EXPECT_EQ(44, LargeInteger(static_cast<tolva_uint32>(300)).GetUInt8(over));
    EXPECT_TRUE(over);
    EXPECT_EQ(INT64_MIN, LargeInteger(static_cast<tolva_uint64>(1) << 63).GetInt64(true, over));
    // The flag was true before this call, so the getter must also clear it and not just set it.
    EXPECT_FALSE(over);

    LargeInteger m;
    // Assigning a negative number stores its magnitude. INT32_MIN is the hard case, because its
    // magnitude does not fit into the same signed type.
    m = static_cast<tolva_int32>(INT32_MIN);
    EXPECT_EQ("2147483648", IntegerText(m));
    m = static_cast<tolva_int64>(INT64_MIN);
    EXPECT_EQ("9223372036854775808", IntegerText(m));
    // A negative operand must not be converted to unsigned first: -1 would become the largest word
    // and compare greater than zero.
    EXPECT_TRUE(zero > static_cast<tolva_int32>(-1));
    EXPECT_TRUE(zero != static_cast<tolva_int64>(-1));
    EXPECT_FALSE(zero == static_cast<tolva_int32>(-1));

    tolva_uint8 arr[16];
    tolva_uint8 precision = 0;
    LargeInteger big("100000000000000000000000000000000000000");
    big.GetAsSqlStructArr(arr, precision, over);
    // 10^38 has 39 digits. It is still below 2^128 and would fit the 16 bytes, so the overflow
    // comes from the digit count.
    EXPECT_EQ(39, precision);
    EXPECT_TRUE(over);

    tolva_uint32 buffer[2] = {};
    tolva_uint64 size = 6;
    // 2^64 takes three words and the buffer has two. The call returns true for this and leaves the
    // size as it was passed.
    EXPECT_TRUE(two64.CopyTo(buffer, size));
    EXPECT_EQ(6u, size);

    EXPECT_THROW(LargeInteger("12a4"), InvalidArgumentException);
    EXPECT_THROW(LargeInteger("", 0), InvalidArgumentException);
    // A negative length gives zero, whereas a length of 0 is refused.
    EXPECT_TRUE(LargeInteger("5", -1).IsZero());

    // Knuth's add-back step.
    const tolva_uint32 dividendWords[] = {0, 0, 0x80000000u, 0x7FFFFFFFu};
    // The words stand lowest first. The top words suggest the quotient digit 0xFFFFFFFF, and the
    // divisor's zero middle word gives no hint that this is too large. The lowest word, 1, makes
    // the subtraction go below zero, so the divisor is added back once and the digit becomes
    // 4294967294.
    const tolva_uint32 divisorWords[] = {1, 0, 0x80000000u};
    const LargeInteger dividend(dividendWords, 4), divisor(divisorWords, 3);
    EXPECT_EQ("4294967294", IntegerText(dividend / divisor));
    const LargeInteger rem = dividend % divisor;
    ASSERT_EQ(3, rem.GetWordCount());
    EXPECT_EQ(2u, rem.GetWords()[0]);
    EXPECT_EQ(0xFFFFFFFFu, rem.GetWords()[1]);
    EXPECT_EQ(0x7FFFFFFFu, rem.GetWords()[2]);
}

TEST(LargeInteger, PowersOfTwoToDecimal)
{
    // Each row states m * 2^e = value * 10^pow10, so 5 * 2^-2 = 1.25 is 125 with the power -2.
    struct Case { tolva_uint64 m; tolva_int16 e; const char* value; tolva_int16 pow10; };
    // 2^384 is cut to its first 19 digits and the power 97 makes up for the rest, while 2^84 is
    // kept exactly with its 26 digits.
    const Case cases[] = {
        {3, 0, "3", 0}, {1, -1, "5", -1}, {5, -2, "125", -2}, {1, 32, "4294967296", 0},
        {1, 384, "3940200619639447921", 97}, {0, 12, "0", 0},
        {tolva_uint64(1) << 52, 32, "19342813113834066795298816", 0},
    };
    for (const Case& c : cases)
    {
        LargeInteger v;
        EXPECT_EQ(c.pow10, v.SetValueScaleByPow2(c.m, c.e)) << c.value;
        EXPECT_EQ(c.value, IntegerText(v));
    }
    struct Top { const char* value; int scale; tolva_uint32 m; tolva_int16 e; };
    // 16777217 is 2^24 + 1 and lies halfway between two floats; it goes up to 0x800001, so ties
    // are rounded up and not to even. 33554431 carries into the next exponent. 1e-45 is below the
    // normal range and gives the smallest significand, 1, with exponent -127; 1e-46 is less than
    // half of that and gives 0.
    const Top tops[] = {
        {"1", 0, 0x800000u, 0}, {"16777215", 0, 0xFFFFFFu, 23}, {"16777217", 0, 0x800001u, 24},
        {"33554431", 0, 0x800000u, 25}, {"15", -1, 0xC00000u, 0}, {"1", -45, 1u, -127}, {"1", -46, 0u, -127},
    };
    for (const Top& t : tops)
    {
        tolva_int16 e = 0;
        EXPECT_EQ(t.m, LargeInteger(t.value).GetTop24Bits(t.scale, e)) << t.value << "e" << t.scale;
        EXPECT_EQ(t.e, e) << t.value << "e" << t.scale;
    }
    tolva_int16 e = 0;
    // 10^308 and 3 * 10^38 sit just below the largest double and single.
    EXPECT_EQ(0x11CCF385EBC8A0ull, LargeInteger("1").GetTop53Bits(308, e));
    EXPECT_EQ(1023, e);
    EXPECT_EQ(0xE1B1E6u, LargeInteger("3").GetTop24Bits(38, e));
    EXPECT_EQ(127, e);
    // The same limit for doubles: 5e-324 rounds to the smallest one, while 1e-324 is less than
    // half of it and gives 0. The exponent -1023 marks values below the normal range, and zero as
    // well.
    EXPECT_EQ(1u, LargeInteger("5").GetTop53Bits(-324, e));
    EXPECT_EQ(-1023, e);
    EXPECT_EQ(0u, LargeInteger("1").GetTop53Bits(-324, e));
    EXPECT_EQ(0u, LargeInteger().GetTop53Bits(5, e));
    EXPECT_EQ(-1023, e);
}

TEST(LargeInteger, PowerTablesAndDigitCounts)
{
    struct Row { const LargeInteger* m_value; tolva_uint16 m_words; tolva_uint32 m_low; tolva_uint32 m_top; };
    // The rows sit where the word count changes or ends: 10^9 and 5^13 are the last powers in one
    // word, 10^19 the last in two, and 10^134 the last in 14. Where the low word is read from the
    // table itself, just the count and the top word are really checked.
    const Row rows[] = {
        {&LargeInteger::PowerOfTen(9), 1, 0x3B9ACA00u, 0x3B9ACA00u},
        {&LargeInteger::PowerOfTen(10), 2, 0x540BE400u, 0x00000002u},
        {&LargeInteger::PowerOfTen(19), 2, 0x89E80000u, 0x8AC72304u},
        {&LargeInteger::PowerOfTen(134), 14, LargeInteger::PowerOfTen(134).GetWords()[0], 0x233894A7u},
        {&LargeInteger::PowerOfFive(13), 1, 0x48C27395u, 0x48C27395u},
        {&LargeInteger::PowerOfFive(14), 2, 0x6BCC41E9u, 0x00000001u},
        {&LargeInteger::PowerOfFive(165), 12, LargeInteger::PowerOfFive(165).GetWords()[0], 0x8AEC23D6u},
    };
    for (const Row& r : rows)
    {
        // Has to stop the test on failure, because the count is used as an index two lines on.
        ASSERT_EQ(r.m_words, r.m_value->GetWordCount());
        EXPECT_EQ(r.m_low, r.m_value->GetWords()[0]);
        EXPECT_EQ(r.m_top, r.m_value->GetWords()[r.m_words - 1]);
    }
    struct Digits { const char* m_value; tolva_uint16 m_count; };
    // 4294967295 and 4294967296 have equally many digits but take one and two words, so the count
    // must not depend on the word count alone.
    for (const Digits& d : {Digits{"0", 1}, Digits{"9", 1}, Digits{"10", 2}, Digits{"4294967295", 10},
                            Digits{"4294967296", 10}, Digits{"10000000000000000000", 20}})
    {
        EXPECT_EQ(d.m_count, LargeInteger(d.m_value).DigitCount()) << d.m_value;
    }
    // This constructor takes the word count first and then the words, lowest first: 2 * 2^32 +
    // 0x540BE400 is 10^10.
    const LargeInteger table(2, 0x540BE400u, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
    EXPECT_EQ(0, table.Compare(LargeInteger::PowerOfTen(10)));
}

TEST(LargeIntegerAgainstGmp, AdjustToScaleKeepsNineteenDigits)
{
    Values values(616);
    for (int i = 0; i < 2000; ++i)
    {
        const LargeInteger a = values.Next();
        if (a.IsZero())
        {
            continue;
        }
        const int scale = static_cast<int>(values.Below(700)) - 350;
        if (0 == scale)
        {
            continue;
        }
        LargeInteger v(a);
        tolva_int16 moved = 0;
        LargeInteger::AdjustLargeIntegerToScale(v, scale, moved);
        const Z za = ToZ(a), zv = ToZ(v);
        SCOPED_TRACE(za.Str() + "e" + std::to_string(scale));
        // A value that starts with fewer than 19 digits need not gain any, so the bound is the
        // smaller of the two counts.
        EXPECT_GE(v.DigitCount(), std::min<int>(19, a.DigitCount()));
        // exact = a * 10^scale, approx = v * 2^(32 (W + 2 - c)); |exact - approx| < approx / 10^17.
        mpq_t exact, approx, diff, bound;
        // The variadic GMP calls find the end of their list by the null pointer, so it must stay
        // last.
        mpq_inits(exact, approx, diff, bound, nullptr);
        Z pow;
        mpz_ui_pow_ui(pow.v, 10, static_cast<unsigned long>(std::abs(scale)));
        mpq_set_z(exact, za.v);
        if (scale > 0)
        {
            mpz_mul(mpq_numref(exact), mpq_numref(exact), pow.v);
        }
        else
        {
            mpz_set(mpq_denref(exact), pow.v);
            // GMP's rational functions expect a fraction in lowest terms, and a may share factors
            // of 2 or 5 with the power of ten. The other branch keeps the denominator 1 and needs
            // no such step.
            mpq_canonicalize(exact);
        }
        mpq_set_z(approx, zv.v);
        // The adjustment reports its scaling in whole words, so the power of two is a multiple of
        // 32. With moved = 0 and two words left, the shift is 0.
        const long shift = 32L * (moved + 2 - v.GetWordCount());
        if (shift >= 0)
        {
            mpq_mul_2exp(approx, approx, static_cast<mp_bitcnt_t>(shift));
        }
        else
        {
            // The shift count is unsigned, so a negative shift has to become a division.
            mpq_div_2exp(approx, approx, static_cast<mp_bitcnt_t>(-shift));
        }
        mpq_sub(diff, exact, approx);
        mpq_abs(diff, diff);
        Z e17;
        mpz_ui_pow_ui(e17.v, 10, 17);
        mpq_set_z(bound, e17.v);
        // Multiplying the difference by 10^17 instead of dividing the bound keeps the check in
        // exact fractions, free of rounding of its own.
        mpq_mul(diff, diff, bound);
        EXPECT_LT(mpq_cmp(diff, approx), 0) << v.GetWordCount() << " words, moved " << moved;
        // These numbers have no wrapper that frees them, so each round must get here. The checks
        // above therefore use EXPECT, which carries on after a failure.
        mpq_clears(exact, approx, diff, bound, nullptr);
    }
}
