// Integer sort keys and the zero-free encoding of variable-length keys.
#include "Support/Exceptions/ErrorException.h"
#include "Support/PlatformAbstraction/IntegerSortKeyGetter.h"
#include "Support/TypedDataWrapper/ISortKeyGetter.h"
#include "Support/tests/helpers.h"
#include "Support/tests/type_support.h"

#include <algorithm>
#include <cstring>
#include <gtest/gtest.h>
#include <random>
#include <vector>

using namespace Tolva;
using namespace Tolva::Support;

namespace {

using SupportTest::Bytes;

// These tests check that sort keys compare bytewise in the order of their values and turn back
// into them. Integers become fixed-width big-endian keys, while variable-length keys are re-coded
// so that zero is left free as a terminator. The helpers wrap the two-step protocol of the
// encoder: ask for the buffer length, then convert, with the terminator added by the caller and
// taken off again before decoding.
Bytes EncodeNullsOf(const Bytes& in_raw)
{
    Bytes out(ISortKeyGetter::GetEncodeNullsBufferLength(in_raw.data(), in_raw.size()) + 1, 0xEE);
    const size_t n = ISortKeyGetter::EncodeNulls(in_raw.data(), in_raw.size(), out.data(), out.size());
    EXPECT_EQ(out.size() - 1, n);
    out[n] = 0; // the terminator
    return out;
}

// Expects the key without its terminator. The buffer is four bytes larger than needed, so the
// result is cut to the returned length rather than to the buffer's.
Bytes Decode(const Bytes& in_key)
{
    Bytes out(ISortKeyGetter::GetDecodeNullsBufferLength(in_key.data(), in_key.size()) + 4, 0xEE);
    const size_t n = ISortKeyGetter::DecodeNulls(in_key.data(), in_key.size(), out.data(), out.size());
    out.resize(n);
    return out;
}

// Bytes compare as unsigned values and a prefix sorts before the longer key.
bool KeyLess(const Bytes& a, const Bytes& b)
{
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end());
}

} // namespace

TEST(IntegerSortKeys, LayoutAndInverse)
{
    struct Case { tolva_int64 m_value; int m_width; Bytes m_key; };
    // Signed keys are the big-endian value with the sign bit flipped, which puts negatives below
    // positives. -2 in two bytes is FFFE, so its key is 7F FE; the smallest 64-bit value becomes
    // eight zero bytes.
    const Case cases[] = {
        {-128, 1, {0x00}}, {-1, 1, {0x7F}}, {0, 1, {0x80}}, {127, 1, {0xFF}},
        {-1, 4, {0x7F, 0xFF, 0xFF, 0xFF}}, {1, 4, {0x80, 0x00, 0x00, 0x01}},
        {INT64_MIN, 8, {0, 0, 0, 0, 0, 0, 0, 0}}, {-2, 2, {0x7F, 0xFE}},
    };
    for (const Case& c : cases)
    {
        tolva_byte key[8] = {};
        switch (c.m_width)
        {
        case 1: IntegerSortKeyGetter::GetSortKeyFromTolvaInt8(static_cast<tolva_int8>(c.m_value), key, 1); break;
        case 2: IntegerSortKeyGetter::GetSortKeyFromTolvaInt16(static_cast<tolva_int16>(c.m_value), key, 2); break;
        case 4: IntegerSortKeyGetter::GetSortKeyFromTolvaInt32(static_cast<tolva_int32>(c.m_value), key, 4); break;
        default: IntegerSortKeyGetter::GetSortKeyFromTolvaInt64(c.m_value, key, 8); break;
        }
        EXPECT_EQ(c.m_key, Bytes(key, key + c.m_width)) << c.m_value;
    }
    tolva_byte key[8];
    // Unsigned keys are plain big-endian with no bit flipped.
    IntegerSortKeyGetter::GetSortKeyFromTolvaUInt16(0x1234, key, 2);
    EXPECT_EQ(0x12, key[0]);
    EXPECT_EQ(0x34, key[1]);
    tolva_uint16 u16 = 0;
    IntegerSortKeyGetter::GetTolvaUInt16FromSortKey(u16, key, 2);
    EXPECT_EQ(0x1234, u16);
}

TEST(IntegerSortKeys, RandomPairsOrderAndRoundTrip)
{
    std::mt19937_64 rng(5);
    for (int i = 0; i < 2000; ++i)
    {
        // The random shift spreads the values over all magnitudes. A shift by 63 leaves just 0 or
        // -1, so equal pairs turn up too.
        const tolva_int64 a = static_cast<tolva_int64>(rng()) >> (rng() % 64);
        const tolva_int64 b = static_cast<tolva_int64>(rng()) >> (rng() % 64);
        tolva_byte ka[8], kb[8];
        IntegerSortKeyGetter::GetSortKeyFromTolvaInt64(a, ka, 8);
        IntegerSortKeyGetter::GetSortKeyFromTolvaInt64(b, kb, 8);
        const int cmp = std::memcmp(ka, kb, 8);
        EXPECT_EQ(a < b, cmp < 0) << a << " " << b;
        EXPECT_EQ(a == b, cmp == 0);
        tolva_int64 back = 0;
        IntegerSortKeyGetter::GetTolvaInt64FromSortKey(back, ka, 8);
        EXPECT_EQ(a, back);
        // The narrowed values may order differently from a and b, so they are compared among
        // themselves.
        const tolva_int32 a32 = static_cast<tolva_int32>(a), b32 = static_cast<tolva_int32>(b);
        tolva_byte k32a[4], k32b[4];
        IntegerSortKeyGetter::GetSortKeyFromTolvaInt32(a32, k32a, 4);
        IntegerSortKeyGetter::GetSortKeyFromTolvaInt32(b32, k32b, 4);
        EXPECT_EQ(a32 < b32, std::memcmp(k32a, k32b, 4) < 0);
        // Reinterpreted as unsigned, negatives become the largest values, so the expected order
        // changes. The key buffers are reused here, so the signed checks have to come first.
        tolva_uint64 ua = static_cast<tolva_uint64>(a), ub = static_cast<tolva_uint64>(b);
        IntegerSortKeyGetter::GetSortKeyFromTolvaUInt64(ua, ka, 8);
        IntegerSortKeyGetter::GetSortKeyFromTolvaUInt64(ub, kb, 8);
        EXPECT_EQ(ua < ub, std::memcmp(ka, kb, 8) < 0);
    }
}

TEST(NullFreeSortKeys, KnownEncodingsAndLengths)
{
    struct Case { Bytes m_raw; Bytes m_encoded; };
    // Seven raw bits go into each byte below a set top bit, and the last byte is padded with zero
    // bits. 41 42 hex splits into 0100000, 1010000 and 10 plus five padding bits, giving A0 D0 C0.
    // Seven raw bytes fill eight encoded ones with no padding.
    const Case cases[] = {
        {{0x00}, {0x80, 0x80}},
        {{0xFF}, {0xFF, 0xC0}},
        {{0x41, 0x42}, {0xA0, 0xD0, 0xC0}},
        {{0, 1, 2, 3, 4, 5, 6}, {0x80, 0x80, 0xA0, 0xA0, 0x98, 0x90, 0x8A, 0x86}},
    };
    for (const Case& c : cases)
    {
        Bytes key = EncodeNullsOf(c.m_raw);
        key.pop_back();
        EXPECT_EQ(c.m_encoded, key);
        EXPECT_EQ(c.m_raw, Decode(key));
    }
    const tolva_byte any = 0;
    struct Len { size_t m_in; size_t m_encoded; };
    // The encoded length is the bit count divided by seven, rounded up: 8 bytes are 64 bits and
    // need 10. The pointer covers a single byte, so the length must follow from the size alone.
    for (const Len& l : {Len{1, 2}, Len{7, 8}, Len{8, 10}, Len{14, 16}, Len{0, 0}})
    {
        EXPECT_EQ(l.m_encoded, ISortKeyGetter::GetEncodeNullsBufferLength(&any, l.m_in));
    }
    // The way back rounds down: 10 bytes carry 70 bits, which hold 8 whole bytes and 6 bits of
    // padding.
    for (const Len& l : {Len{1, 2}, Len{7, 8}, Len{8, 10}})
    {
        EXPECT_EQ(l.m_in, ISortKeyGetter::GetDecodeNullsBufferLength(&any, l.m_encoded));
    }
}

TEST(NullFreeSortKeys, EmptyKeyIsJustTheTerminator)
{
    tolva_byte out[1] = {0xEE};
    EXPECT_EQ(0u, ISortKeyGetter::EncodeNulls(nullptr, 0, out, sizeof(out)));
    EXPECT_EQ(0u, ISortKeyGetter::GetEncodeNullsBufferLength(nullptr, 0));
    // The encoder leaves the terminator to its caller, so the buffer is untouched.
    EXPECT_EQ(0xEE, out[0]);
    const Bytes empty = EncodeNullsOf(Bytes());
    EXPECT_EQ(Bytes{0}, empty);
    // The lone terminator sorts below any encoded byte, since those have the top bit set.
    EXPECT_TRUE(KeyLess(empty, EncodeNullsOf(Bytes{0x00})));
}

TEST(NullFreeSortKeys, RandomKeysKeepTheirOrderAndComeBack)
{
    std::mt19937 rng(11);
    std::vector<Bytes> raws;
    for (int i = 0; i < 400; ++i)
    {
        Bytes raw(rng() % 20);
        for (tolva_byte& b : raw)
        {
            // About a third of the bytes are forced to 0 or FF, the values most likely to upset a
            // zero-free encoding.
            b = (rng() % 3) ? static_cast<tolva_byte>(rng()) : static_cast<tolva_byte>(rng() % 2 ? 0 : 0xFF);
        }
        raws.push_back(raw);
    }
    for (size_t i = 0; i + 1 < raws.size(); ++i)
    {
        const Bytes ka = EncodeNullsOf(raws[i]), kb = EncodeNullsOf(raws[i + 1]);
        // The terminator takes part in the comparison. Raw 00 and 00 00 encode to 80 80 and 80 80
        // 80, and the zero after the shorter one keeps it first.
        EXPECT_EQ(KeyLess(raws[i], raws[i + 1]), KeyLess(ka, kb));
        EXPECT_EQ(raws[i] == raws[i + 1], ka == kb);
        EXPECT_EQ(ka.end() - 1, std::find(ka.begin(), ka.end(), 0)) << "only the terminator is zero";
        EXPECT_EQ(raws[i], Decode(Bytes(ka.begin(), ka.end() - 1)));
    }
}

TEST(NullFreeSortKeys, SetPaddingBitsAreRefused)
{
    // The 14 data bits are 00000001 and then 000001. The six left over are padding and must be
    // zero, or two different keys would decode to the same bytes.
    const Bytes bad = {0x80, 0xC1};
    tolva_byte out[4] = {0xEE, 0xEE, 0xEE, 0xEE};
    try
    {
        ISortKeyGetter::DecodeNulls(bad.data(), bad.size(), out, sizeof(out));
        FAIL();
    }
    catch (const ErrorException& e)
    {
        EXPECT_EQ("InvalidArgument", SupportTest::ShapeOf(e).m_key);
    }
    // The first whole byte is written before the padding is looked at, so a refused key still
    // leaves output behind.
    EXPECT_EQ(0x01, out[0]);
    EXPECT_EQ(0xEE, out[1]);
}
