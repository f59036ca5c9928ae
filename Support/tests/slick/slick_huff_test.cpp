// The canonical Huffman coder of byte-string payloads.
#include "slick_helpers.h"

#include "Support/Slick/huff.h"

#include <gtest/gtest.h>
#include <cmath>
#include <random>

using namespace SlickTest;

namespace {

// The coded stream, or empty when the coder declined.
Bytes Coded(const Bytes& in_input, int in_huffiness = 80)
{
    // Eight bytes beyond the input leave room for the five-byte stream of one repeated byte when
    // the input is shorter than that.
    Bytes out(in_input.size() + 8);
    const unsigned char* end = enhuff(out.data(), in_input.data(), static_cast<unsigned int>(in_input.size()),
                                      in_huffiness);
    // A declined coding ends at the input's length. By the same test, a run of five equal bytes
    // coded in five bytes would count as declined.
    if (end == out.data() + in_input.size())
    {
        return Bytes();
    }
    out.resize(static_cast<size_t>(end - out.data()));
    return out;
}

// Decodes outlen bytes from exactly the stream; empty when it fails.
bool Decodes(const Bytes& in_stream, size_t in_outlen, Bytes* out_output, const unsigned char** out_end = nullptr)
{
    out_output->assign(in_outlen, 0);
    static const unsigned char s_none = 0;
    // data() of an empty vector may be null, so a stream of no bytes gets a real address with
    // length 0.
    const unsigned char* inp = in_stream.empty() ? &s_none : in_stream.data();
    const unsigned char* end = dehuff(out_output->data(), inp, in_stream.size(),
                                      static_cast<unsigned int>(in_outlen));
    if (nullptr != out_end)
    {
        *out_end = end;
    }
    return nullptr != end;
}

// Byte value v appears fib(v + 1) times: the deepest tree 18 values can give.
Bytes Fibonacci(unsigned int in_values)
{
    // With counts 1, 1, 2, 3, 5 and so on, the first k together weigh fib(k + 2) - 1, so they stay
    // among the two lightest and take in just one more value at each merge. That makes a chain: n
    // values give a longest code of n - 1 bits.
    Bytes input;
    uint64_t a = 1;
    uint64_t b = 1;
    for (unsigned int v = 0; v < in_values; ++v)
    {
        input.insert(input.end(), a, static_cast<unsigned char>('A' + v));
        const uint64_t next = a + b;
        a = b;
        b = next;
    }
    return input;
}

} // namespace

TEST(SlickHuff, CodesTheTwoLetterExampleExactly)
{
    Bytes input;
    for (int i = 0; i < 8; ++i)
    {
        input.push_back(0x61);
        input.push_back(0x62);
    }
    const Bytes coded = Coded(input);
    // The first mask 00 10 00 00 has bit 12 set, for the group of eight values from 12 * 8 = 0x60.
    // The second mask 06 has bits 1 and 2 set, for 0x61 and 0x62. Then come their code lengths, 1
    // and 1, and sixteen one-bit codes in two bytes.
    EXPECT_EQ("00 10 00 00 06 01 01 AA AA", ToHex(coded));
    Bytes output;
    const unsigned char* end = nullptr;
    ASSERT_TRUE(Decodes(coded, input.size(), &output, &end));
    EXPECT_EQ(coded.data() + 9, end);
    EXPECT_EQ(input, output);
}

TEST(SlickHuff, OneRepeatedByteIsFiveBytesForAnyLength)
{
    const Bytes input(40, 0x7A);
    const Bytes coded = Coded(input);
    // An empty first mask means a single value, and the byte itself follows. The stream holds no
    // count, so the outlen passed in alone decides how many bytes come back, even 1000 from a run
    // of 40.
    EXPECT_EQ("00 00 00 00 7A", ToHex(coded));
    for (size_t outlen : {size_t(0), size_t(1), size_t(40), size_t(1000)})
    {
        Bytes output;
        const unsigned char* end = nullptr;
        ASSERT_TRUE(Decodes(coded, outlen, &output, &end)) << outlen;
        EXPECT_EQ(coded.data() + 5, end);
        EXPECT_EQ(Bytes(outlen, 0x7A), output);
    }
}

TEST(SlickHuff, DeclinesWhatDoesNotPay)
{
    // Sixteen bytes are 128 bits, and the default huffiness of 80 allows 80 percent of them, cut
    // to 102.
    Bytes distinct;
    for (unsigned char v = 0; v < 16; ++v)
    {
        distinct.push_back(static_cast<unsigned char>(0x30 + v));
    }
    // 64 code bits and 56 more exceed the budget of 102 bits.
    EXPECT_TRUE(Coded(distinct).empty());
    Bytes pairs;
    for (int i = 0; i < 32; ++i)
    {
        pairs.push_back(static_cast<unsigned char>('a' + i % 2));
    }
    EXPECT_FALSE(Coded(pairs).empty());
    EXPECT_TRUE(Coded(pairs, 0).empty());
    EXPECT_TRUE(Coded(pairs, -5).empty());
}

TEST(SlickHuff, SeventeenBitCodesDecodeAndEighteenAreRefused)
{
    // 18 values with Fibonacci counts give codes of 1 to 17 bits.
    const Bytes input = Fibonacci(18);
    const Bytes coded = Coded(input, 100);
    ASSERT_FALSE(coded.empty());
    const size_t lengths = 4 + 3; // the first mask, then the second-level masks of 0x40..0x57
    unsigned int longest = 0;
    for (size_t i = lengths; i < lengths + 18; ++i)
    {
        longest = std::max<unsigned int>(longest, coded[i]);
    }
    EXPECT_EQ(17u, longest);
    Bytes output;
    ASSERT_TRUE(Decodes(coded, input.size(), &output));
    EXPECT_EQ(input, output);
    // Nineteen values would need 18 bits: declined.
    EXPECT_TRUE(Coded(Fibonacci(19), 100).empty());
    Bytes eighteen = coded;
    for (size_t i = lengths; i < lengths + 18; ++i)
    {
        if (17 == eighteen[i])
        {
            eighteen[i] = 18;
        }
    }
    EXPECT_FALSE(Decodes(eighteen, input.size(), &output));
}

TEST(SlickHuff, RefusesDamagedStreams)
{
    // The 64 letters are 37 a, 18 b and 9 c with code lengths 1, 2 and 2, thus 91 bits. The stream
    // is four bytes of first mask, one second mask, three lengths and twelve code bytes, 20 in
    // all, and even the last one is needed.
    Bytes input;
    for (int i = 0; i < 64; ++i)
    {
        input.push_back(static_cast<unsigned char>("aaaabbc"[i % 7]));
    }
    const Bytes coded = Coded(input);
    ASSERT_FALSE(coded.empty());
    Bytes output;
    ASSERT_TRUE(Decodes(coded, input.size(), &output));
    ASSERT_EQ(input, output);
    // Every shorter stream runs out before the output is full.
    for (size_t cut = 0; cut < coded.size(); ++cut)
    {
        EXPECT_FALSE(Decodes(Bytes(coded.begin(), coded.begin() + static_cast<long>(cut)), input.size(), &output))
            << cut;
    }
    // Byte 4 is the second mask, which the first mask says is not empty; bytes 5 and 6 are the
    // lengths of a and b. Length 1 for b gives 1, 1, 2, and 1/2 + 1/2 + 1/4 is more than a prefix
    // code can hold.
    const struct
    {
        size_t at;
        unsigned char value;
        const char* why;
    } damages[] = {{4, 0x00, "a second-level mask of 0"},
                   {5, 0x00, "a code length of 0"},
                   {6, 0x01, "lengths that are no prefix code"}};
    for (const auto& damage : damages)
    {
        Bytes damaged = coded;
        damaged[damage.at] = damage.value;
        EXPECT_FALSE(Decodes(damaged, input.size(), &output)) << damage.why;
    }
    // A non-zero mask with nothing to produce, a repeated byte that is missing.
    EXPECT_FALSE(Decodes(coded, 0, &output));
    EXPECT_FALSE(Decodes(Hex("00 00 00 00"), 3, &output));
}

TEST(SlickHuff, RoundTripsRandomDistributions)
{
    std::mt19937 random(11);
    int coded = 0;
    for (int round = 0; round < 300; ++round)
    {
        const size_t length = 1 + random() % 3000;
        const unsigned int alphabet = 1 + random() % 256;
        const double skew = 1.0 + (random() % 40) / 10.0;
        Bytes input(length);
        for (unsigned char& byte : input)
        {
            // Low values far more often than high ones.
            const double u = std::uniform_real_distribution<double>(0.0, 1.0)(random);
            // The power pulls u towards 0: with 256 letters and a skew of 2, u = 0.5 gives 64, so
            // about half the bytes fall below 64. The remainder guards against a product that
            // reaches the size of the alphabet.
            byte = static_cast<unsigned char>(static_cast<unsigned int>(alphabet * std::pow(u, skew)) % alphabet);
        }
        const Bytes stream = Coded(input, 90);
        if (stream.empty())
        {
            continue;
        }
        ++coded;
        ASSERT_TRUE((stream.size() < input.size()) || (5 == stream.size()));
        Bytes output;
        const unsigned char* end = nullptr;
        Bytes padded = stream;
        padded.insert(padded.end(), {0xFF, 0xEE, 0xDD}); // bytes after the stream stay unread
        output.assign(input.size(), 0);
        end = dehuff(output.data(), padded.data(), padded.size(), static_cast<unsigned int>(input.size()));
        ASSERT_EQ(padded.data() + stream.size(), end) << round;
        ASSERT_EQ(input, output) << round;
    }
    // Declined rounds are skipped, so this makes sure that enough of the 300 reached the decoder.
    EXPECT_GT(coded, 100);
}
