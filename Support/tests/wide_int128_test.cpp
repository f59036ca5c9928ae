// The portable 128-bit integers against GMP: wrap-around arithmetic,
// truncating division, shifts, order, conversions and the overflow check,
// signed and unsigned, on the edge values and on random ones.
#include "Support/WideInt128.h"

#include <gmp.h>
#include <gtest/gtest.h>
#include <random>
#include <string>
#include <vector>

using namespace Tolva;
using namespace Tolva::Support;

namespace {

typedef WideInt128<true> I128;
typedef WideInt128<false> U128;

// An mpz holder, freed at scope end.
struct Mpz
{
    mpz_t v;
    Mpz() { mpz_init(v); }
    ~Mpz() { mpz_clear(v); }
    Mpz(const Mpz&) = delete;
    Mpz& operator=(const Mpz&) = delete;
};

template <bool S>
void ToMpz(const WideInt128<S>& in_value, mpz_t out_value)
{
    mpz_set_ui(out_value, 0);
    for (int shift = 96; shift >= 0; shift -= 32)
    {
        const tolva_uint64 word = (shift >= 64) ? (in_value.High() >> (shift - 64)) : (in_value.Low() >> shift);
        mpz_mul_2exp(out_value, out_value, 32);
        mpz_add_ui(out_value, out_value, static_cast<unsigned long>(word & 0xFFFFFFFFu));
    }
    if (in_value.IsNegative())
    {
        Mpz modulus;
        mpz_ui_pow_ui(modulus.v, 2, 128);
        mpz_sub(out_value, out_value, modulus.v);
    }
}

// The value modulo 2^128, read as the type reads its bits.
template <bool S>
WideInt128<S> FromMpz(const mpz_t in_value)
{
    Mpz reduced;
    mpz_fdiv_r_2exp(reduced.v, in_value, 128);
    tolva_uint64 words[2] = {0, 0};
    for (int i = 0; i < 4; ++i)
    {
        // 32 bits at a time: an unsigned long may have no more.
        Mpz part;
        mpz_fdiv_q_2exp(part.v, reduced.v, 32 * i);
        mpz_fdiv_r_2exp(part.v, part.v, 32);
        const tolva_uint64 word = mpz_get_ui(part.v);
        words[i / 2] |= word << (32 * (i % 2));
    }
    return WideInt128<S>::FromWords(words[1], words[0]);
}

template <bool S>
std::string Text(const WideInt128<S>& in_value)
{
    Mpz m;
    ToMpz(in_value, m.v);
    char* text = mpz_get_str(nullptr, 10, m.v);
    std::string result(text);
    void (*release)(void*, size_t) = nullptr;
    mp_get_memory_functions(nullptr, nullptr, &release);
    release(text, result.size() + 1);
    return result;
}

// Edge values and random ones of every magnitude.
template <bool S>
std::vector<WideInt128<S>> Operands()
{
    const tolva_uint64 all = ~tolva_uint64(0);
    const tolva_uint64 top = tolva_uint64(1) << 63;
    std::vector<WideInt128<S>> values;
    for (const auto& words : std::vector<std::pair<tolva_uint64, tolva_uint64>>{
             {0, 0}, {0, 1}, {0, 2}, {0, 3}, {0, 10}, {0, 0xFFFFFFFFu}, {0, 0x100000000u}, {0, all - 1}, {0, all},
             {1, 0}, {1, all}, {top - 1, all}, {top, 0}, {top, 1}, {all, all}, {all, all - 1}, {all, 0},
             {all, top}, {0x0123456789ABCDEFu, 0xFEDCBA9876543210u}})
    {
        values.push_back(WideInt128<S>::FromWords(words.first, words.second));
    }
    std::mt19937_64 random(20261220);
    for (int i = 0; i < 60; ++i)
    {
        // Random widths, so that both the one-word and the long division run.
        const int bits = 1 + static_cast<int>(random() % 128);
        const WideInt128<S> value = WideInt128<S>::FromWords(random(), random()) >> (128 - bits);
        values.push_back(value);
        values.push_back(-value);
    }
    return values;
}

template <bool S>
void CheckAgainstGmp()
{
    const std::vector<WideInt128<S>> values = Operands<S>();
    Mpz a, b, exact, remainder;
    for (const WideInt128<S>& x : values)
    {
        ToMpz(x, a.v);
        for (const WideInt128<S>& y : values)
        {
            ToMpz(y, b.v);
            const std::string where = Text(x) + " and " + Text(y);
            mpz_add(exact.v, a.v, b.v);
            ASSERT_EQ(FromMpz<S>(exact.v), x + y) << "+ of " << where;
            // The sum overflows when the wrapped one is not the exact one.
            WideInt128<S> sum;
            Mpz wrapped;
            ToMpz(x + y, wrapped.v);
            ASSERT_EQ(0 != mpz_cmp(wrapped.v, exact.v), AddOverflows(x, y, sum)) << "overflow of + of " << where;
            ASSERT_EQ(x + y, sum);
            mpz_sub(exact.v, a.v, b.v);
            ASSERT_EQ(FromMpz<S>(exact.v), x - y) << "- of " << where;
            mpz_mul(exact.v, a.v, b.v);
            ASSERT_EQ(FromMpz<S>(exact.v), x * y) << "* of " << where;
            ASSERT_EQ(mpz_cmp(a.v, b.v) < 0, x < y) << "< of " << where;
            ASSERT_EQ(mpz_cmp(a.v, b.v) <= 0, x <= y) << "<= of " << where;
            ASSERT_EQ(0 == mpz_cmp(a.v, b.v), x == y) << "== of " << where;
            if (0 != mpz_sgn(b.v))
            {
                // Truncation toward zero; the remainder takes the dividend's sign.
                mpz_tdiv_qr(exact.v, remainder.v, a.v, b.v);
                ASSERT_EQ(FromMpz<S>(exact.v), x / y) << "/ of " << where;
                ASSERT_EQ(FromMpz<S>(remainder.v), x % y) << "% of " << where;
            }
        }
        for (int bits : {0, 1, 31, 32, 63, 64, 65, 100, 127})
        {
            mpz_mul_2exp(exact.v, a.v, bits);
            ASSERT_EQ(FromMpz<S>(exact.v), x << bits) << Text(x) << " << " << bits;
            // An arithmetic shift of a signed value rounds toward minus infinity.
            mpz_fdiv_q_2exp(exact.v, a.v, bits);
            ASSERT_EQ(FromMpz<S>(exact.v), x >> bits) << Text(x) << " >> " << bits;
        }
        mpz_neg(exact.v, a.v);
        ASSERT_EQ(FromMpz<S>(exact.v), -x) << "- " << Text(x);
    }
}

TEST(WideInt128Test, SignedArithmeticMatchesGmp)
{
    CheckAgainstGmp<true>();
}

TEST(WideInt128Test, UnsignedArithmeticMatchesGmp)
{
    CheckAgainstGmp<false>();
}

TEST(WideInt128Test, ConversionsBehaveLikeNativeIntegers)
{
    // Widening sign-extends a signed source and zero-extends an unsigned one.
    EXPECT_EQ(I128::FromWords(~tolva_uint64(0), ~tolva_uint64(0)), I128(-1));
    EXPECT_EQ(I128::FromWords(0, 0xFFFFFFFFu), I128(0xFFFFFFFFu));
    EXPECT_EQ(U128::FromWords(~tolva_uint64(0), ~tolva_uint64(0) - 4), U128(tolva_int64(-5)));
    // Narrowing keeps the low bits.
    const I128 big = I128::FromWords(7, 0x8000000000000001u);
    EXPECT_EQ(tolva_int64(0x8000000000000001u), static_cast<tolva_int64>(big));
    EXPECT_EQ(1u, static_cast<tolva_uint32>(big));
    EXPECT_EQ(-3, static_cast<int>(I128(-3)));
    // A value with only high bits is still true.
    EXPECT_TRUE(static_cast<bool>(U128::FromWords(1, 0)));
    EXPECT_FALSE(static_cast<bool>(U128()));
    // Between signedness the bits stay.
    EXPECT_EQ(U128::FromWords(~tolva_uint64(0), ~tolva_uint64(0)), U128(I128(-1)));
    EXPECT_TRUE(I128(U128::FromWords(tolva_uint64(1) << 63, 0)) < 0);
    // To double: both words count, and the sign.
    EXPECT_DOUBLE_EQ(18446744073709551616.0 * 3 + 5, static_cast<double>(I128::FromWords(3, 5)));
    EXPECT_DOUBLE_EQ(-18446744073709551616.0, static_cast<double>(-I128::FromWords(1, 0)));
    EXPECT_DOUBLE_EQ(-170141183460469231731687303715884105728.0,
                     static_cast<double>(I128::FromWords(tolva_uint64(1) << 63, 0)));
}

TEST(WideInt128Test, TheBuildTypesHaveTheSameWidthAndOrder)
{
    // tolva_int128 is the native type where there is one: both must agree.
    static_assert(sizeof(tolva_int128) == 16, "128 bits");
    static_assert(sizeof(tolva_uint128) == 16, "128 bits");
    const tolva_int128 minimum = -(tolva_int128(1) << 126) * 2;
    EXPECT_TRUE(minimum < 0);
    EXPECT_TRUE(minimum + 1 < minimum + 2);
    EXPECT_EQ(tolva_int128(-7), tolva_int128(-7) / 2 * 2 + tolva_int128(-7) % 2);
    EXPECT_EQ(tolva_int128(-3), tolva_int128(-7) / 2);
    EXPECT_EQ(tolva_int128(-1), tolva_int128(-7) % 2);
    tolva_int128 sum;
    EXPECT_TRUE(AddOverflows(minimum, tolva_int128(-1), sum));
    EXPECT_FALSE(AddOverflows(minimum, tolva_int128(1), sum));
    EXPECT_TRUE(sum == minimum + 1);
}

} // namespace
