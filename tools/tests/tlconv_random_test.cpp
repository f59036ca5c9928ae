// The converters, block paths included, against the one-character-at-a-time
// reference over random text (fixed seeds) fed in random chunks into random
// amounts of room; and round trips.
#include "tlconv_reference.h"

#include "tools/tlconv.h"

#include <algorithm>
#include <cstdint>
#include <gtest/gtest.h>
#include <ostream>
#include <random>
#include <string>
#include <vector>

using namespace Tolva;
using TlconvRef::Bytes;

namespace {

// Checks the text converters against a simple reference on seeded random input. RandomText builds
// the input, Stream cuts it into chunks, and CallConverter runs one call inside guarded buffers,
// after which result, bytes consumed and output must equal those of the reference. The
// parameterized tests do this for each entry of kPairs, streamed and in one final call; the others
// compare round trips and the two byte orders of UTF-16. All choices come from one Rng per seed,
// so adding or removing a draw changes everything that follows it.
typedef int (*FinalProc)(BUF*, BUF*);

// A conversion to test. m_final is used only when CallConverter is asked for the final converter,
// and may be null otherwise.
struct Pair
{
    TLCONV_TYPE m_src;
    TLCONV_TYPE m_dst;
    FinalProc m_final;
};

// Found by GoogleTest through the argument's namespace; without it, a failing parameter would be
// printed as raw bytes.
void PrintTo(const Pair& in_pair, std::ostream* out_stream)
{
    *out_stream << tlconv_name[in_pair.m_src] << " to " << tlconv_name[in_pair.m_dst];
}

// Each row names its types twice, and both must agree: the enum values choose the reference and
// tlconv_proc, the template arguments choose the final converter. UTF-32 appears only as a target.
const Pair kPairs[] = {
    {UTF8, UTF16LE, tlconv_proc_icu69_final<UTF8, UTF16LE>},
    {UTF8, UTF16BE, tlconv_proc_icu69_final<UTF8, UTF16BE>},
    {UTF8, UTF32LE, tlconv_proc_icu69_final<UTF8, UTF32LE>},
    {UTF8, UTF32BE, tlconv_proc_icu69_final<UTF8, UTF32BE>},
    {UTF8, LATIN1, tlconv_proc_icu69_final<UTF8, LATIN1>},
    {UTF8, CP1252, tlconv_proc_icu69_final<UTF8, CP1252>},
    {UTF16LE, UTF8, tlconv_proc_icu69_final<UTF16LE, UTF8>},
    {UTF16LE, LATIN1, tlconv_proc_icu69_final<UTF16LE, LATIN1>},
    {UTF16LE, CP1252, tlconv_proc_icu69_final<UTF16LE, CP1252>},
    {UTF16BE, UTF8, tlconv_proc_icu69_final<UTF16BE, UTF8>},
    {UTF16BE, LATIN1, tlconv_proc_icu69_final<UTF16BE, LATIN1>},
    {UTF16BE, CP1252, tlconv_proc_icu69_final<UTF16BE, CP1252>},
    {LATIN1, UTF8, tlconv_proc_icu69_final<LATIN1, UTF8>},
    {LATIN1, UTF16LE, tlconv_proc_icu69_final<LATIN1, UTF16LE>},
    {LATIN1, UTF16BE, tlconv_proc_icu69_final<LATIN1, UTF16BE>},
    {LATIN1, UTF32LE, tlconv_proc_icu69_final<LATIN1, UTF32LE>},
    {LATIN1, UTF32BE, tlconv_proc_icu69_final<LATIN1, UTF32BE>},
    {LATIN1, CP1252, tlconv_proc_icu69_final<LATIN1, CP1252>},
    {CP1252, UTF8, tlconv_proc_icu69_final<CP1252, UTF8>},
    {CP1252, UTF16LE, tlconv_proc_icu69_final<CP1252, UTF16LE>},
    {CP1252, UTF16BE, tlconv_proc_icu69_final<CP1252, UTF16BE>},
    {CP1252, LATIN1, tlconv_proc_icu69_final<CP1252, LATIN1>},
};

// The output of mt19937 is fixed by the standard, and the plain modulo keeps it so; the standard
// distributions may differ between libraries. A seed in a failure message is therefore enough to
// repeat a run.
class Rng
{
public:
    explicit Rng(uint32_t in_seed) : m_engine(in_seed) {}
    // 0 .. n-1 (n > 0).
    size_t Below(size_t n) { return static_cast<size_t>(m_engine() % n); }
    bool Chance(unsigned in_percent) { return Below(100) < in_percent; }
    // Both ends are included: Between(0xD800, 0xDBFF) picks among 0x400 values. The span plus one
    // must not wrap to 0, because Below divides by it.
    uint32_t Between(uint32_t in_lo, uint32_t in_hi) { return in_lo + static_cast<uint32_t>(Below(in_hi - in_lo + 1)); }

private:
    std::mt19937 m_engine;
};

// A code point of a kind that some block path handles, or of none.
uint32_t RandomCodePoint(Rng& io_rng, unsigned in_kind)
{
    switch (in_kind)
    {
    case 0: return io_rng.Between(0, 0x7F);
    case 1: return io_rng.Between(0x80, 0xFF);
    case 2: return io_rng.Between(0x80, 0x7FF);
    case 3: return io_rng.Between(0x80, 0x9F);
    case 4: return TlconvRef::kCp1252High[io_rng.Below(32)];
    case 5:
    {
        const uint32_t cp = io_rng.Between(0x800, 0xFFFF);
        // Surrogates are not characters, so a draw such as 0xD912 becomes 0xE000; ill-formed input
        // comes from Junk alone.
        return ((cp >= 0xD800) && (cp <= 0xDFFF)) ? 0xE000 : cp;
    }
    default: return io_rng.Between(0x10000, 0x10FFFF);
    }
}

// Ill-formed UTF-8 and UTF-16 snippets.
Bytes Junk(Rng& io_rng, TLCONV_TYPE in_type)
{
    // A snippet becomes Bytes from a bare char pointer, so one with a zero byte in it would be cut
    // short there.
    static const char* const kUtf8Junk[] = {"\x80",         "\xBF\x80",     "\xC0\x80",         "\xC1\xBF",
                                            "\xE0\x80\x80", "\xED\xA0\x80", "\xF0\x80\x80\x80", "\xF4\x90\x80\x80",
                                            "\xF8\x88\x80\x80\x80", "\xFC\x84\x80\x80\x80\x80", "\xFE",
                                            "\xFF",         "\xE2\x82",     "\xF0\x9F\x98",     "\xC3",
                                            "\xF5\x80\x80\x80"};
    if (UTF8 == in_type)
    {
        if (io_rng.Chance(30))
        {
            return Bytes(1, static_cast<char>(io_rng.Between(0x80, 0xFF)));
        }
        return kUtf8Junk[io_rng.Below(sizeof kUtf8Junk / sizeof kUtf8Junk[0])];
    }
    Bytes junk;
    // A high surrogate alone, a low one alone, a single byte or any 16-bit unit. The single byte
    // shifts all later units by one byte, and a lone surrogate may still form a pair with what
    // happens to follow.
    switch (io_rng.Below(4))
    {
    case 0: junk = TlconvRef::Encode(UTF16LE, io_rng.Between(0xD800, 0xDBFF)); break;
    case 1: junk = TlconvRef::Encode(UTF16LE, io_rng.Between(0xDC00, 0xDFFF)); break;
    case 2: junk = Bytes(1, static_cast<char>(io_rng.Below(256))); break;
    default: junk = TlconvRef::Encode(UTF16LE, io_rng.Between(0, 0xFFFF)); break;
    }
    if (UTF16BE == in_type)
    {
        // Works on whole units, so a single byte of junk stays as it is.
        for (size_t i = 0; i + 1 < junk.size(); i += 2)
        {
            std::swap(junk[i], junk[i + 1]);
        }
    }
    return junk;
}

// Random text of runs in the source type: code points for the Unicode
// sources, bytes for latin1 and cp1252, with junk when asked. in_kinds has a
// bit per allowed kind of run (code point kinds, or byte ranges).
Bytes RandomText(Rng& io_rng, TLCONV_TYPE in_type, size_t in_length, bool in_junk, unsigned in_kinds = 0x7F)
{
    Bytes text;
    const bool bytewise = (LATIN1 == in_type) || (CP1252 == in_type);
    // The length is a minimum, since the last run is always completed; a length of 0 gives empty
    // text.
    while (text.size() < in_length)
    {
        if (in_junk && !bytewise && io_rng.Chance(8))
        {
            text += Junk(io_rng, in_type);
            continue;
        }
        unsigned kind = static_cast<unsigned>(io_rng.Below(bytewise ? 4 : 7));
        // Draws again until the kind is allowed, so in_kinds needs at least one bit in range: the
        // lowest four for byte sources, the lowest seven otherwise. With 0x11, a Unicode source
        // gets only kinds 0 and 4.
        while (0 == (in_kinds & (1u << kind)))
        {
            kind = static_cast<unsigned>(io_rng.Below(bytewise ? 4 : 7));
        }
        // Half of the runs have 1 to 6 characters and half have 1 to 70, so both short switches
        // between kinds and long stretches of one kind occur.
        const size_t run = 1 + io_rng.Below(io_rng.Chance(50) ? 6 : 70);
        for (size_t i = 0; i < run; ++i)
        {
            if (bytewise)
            {
                static const uint32_t kRanges[4][2] = {{0, 0x7F}, {0x80, 0x9F}, {0xA0, 0xFF}, {0, 0xFF}};
                const uint32_t* range = kRanges[kind];
                text.push_back(static_cast<char>(io_rng.Between(range[0], range[1])));
            }
            else
            {
                text += TlconvRef::Encode(in_type, RandomCodePoint(io_rng, kind));
            }
        }
    }
    return text;
}

// The smallest choice, 0 to 4 bytes, often cannot hold even one character, and the last always
// reaches the bound of tlconv_size. The two between can stop a converter in the middle of the
// text.
size_t PickRoom(Rng& io_rng, TLCONV_TYPE in_src, TLCONV_TYPE in_dst, size_t in_unread)
{
    switch (io_rng.Below(4))
    {
    case 0: return io_rng.Below(5);
    case 1: return io_rng.Below(70);
    case 2: return io_rng.Below(400);
    default: return static_cast<size_t>(tlconv_size(in_src, in_dst, in_unread)) + io_rng.Below(40);
    }
}

const unsigned char kGuard = 0x5A;
// Bytes behind the room given to the converter; a write beyond the end is noticed within this
// distance.
const size_t kGuardSize = 80;

// One converter call on both sides over the same unread bytes; the
// converter sees them behind a few bytes already read, and writes behind a
// few bytes already in the target.
struct CallResult
{
    int m_result;
    size_t m_consumed;
    Bytes m_output;
};

// Runs one conversion and checks the rules that hold for any input: the buffers stay where they
// are, and nothing outside the given room changes. The counts returned are relative to the
// starting positions, so they compare directly with the reference, which knows nothing of the
// bytes in front.
CallResult CallConverter(Rng& io_rng, const Pair& in_pair, const Bytes& in_unread, size_t in_room, int in_flags,
                         bool in_final)
{
    const size_t readBefore = io_rng.Below(5);
    std::vector<unsigned char> source(readBefore + in_unread.size());
    std::copy(in_unread.begin(), in_unread.end(), source.begin() + readBefore);
    const size_t written = io_rng.Below(7);
    std::vector<unsigned char> target(written + in_room + kGuardSize, kGuard);
    for (size_t i = 0; i < written; ++i)
    {
        // A pattern that differs from the guard value for the at most six bytes used, so it also
        // shows a prefix that was overwritten.
        target[i] = static_cast<unsigned char>(i * 37 + 1);
    }
    BUF src = BUF_INIT;
    BUF dst = BUF_INIT;
    buf_map(&src, source.data(), source.size());
    src.get = readBefore;
    // The size covers the prefix and the room but not the guard. With 3 bytes written and a room
    // of 10 the size is 13, the vector holds 93 bytes, and bytes 13 to 92 must keep the guard
    // value.
    buf_map_write(&dst, target.data(), written + in_room);
    dst.put = written;
    // The final converter takes no flags, so in_flags has no effect on that path.
    const int result = in_final ? in_pair.m_final(&src, &dst)
                                : tlconv_proc(in_pair.m_src, in_pair.m_dst)(&src, &dst, in_flags);
    EXPECT_EQ(source.size(), src.put);
    EXPECT_EQ(source.data(), src.data);
    EXPECT_EQ(target.data(), dst.data);
    EXPECT_EQ(written + in_room, dst.size);
    EXPECT_LE(dst.put, dst.size);
    for (size_t i = 0; i < written; ++i)
    {
        EXPECT_EQ(static_cast<unsigned char>(i * 37 + 1), target[i]) << "written before put " << i;
    }
    for (size_t i = written + in_room; i < target.size(); ++i)
    {
        EXPECT_EQ(kGuard, target[i]) << "written past size " << i - written - in_room;
    }
    const size_t consumed = src.get - readBefore;
    const size_t produced = dst.put - written;
    // The bound is taken for the bytes consumed, not for all those offered, so it must hold for
    // partial conversions too.
    EXPECT_LE(static_cast<long>(produced), tlconv_size(in_pair.m_src, in_pair.m_dst, consumed));
    return {result, consumed, Bytes(target.begin() + written, target.begin() + dst.put)};
}

// Feeds in_input in random chunks, calling with random room until the
// converter is done; every call must match the reference exactly.
void Stream(Rng& io_rng, const Pair& in_pair, const Bytes& in_input, int in_icu69)
{
    Bytes unread;
    size_t fed = 0;
    int last = 0;
    for (int calls = 0;; ++calls)
    {
        // Ends a loop in which neither side moves forward. A failed assertion leaves only this
        // function, which is why the caller asks HasFatalFailure.
        ASSERT_LT(calls, 100000) << "no progress";
        // More input comes when none is left, when the last call returned -2 because the rest was
        // incomplete, or by chance. Without the -2 case, the same incomplete bytes could be
        // offered again and again.
        if ((fed < in_input.size()) && (unread.empty() || (-2 == last) || io_rng.Chance(35)))
        {
            const size_t most = io_rng.Chance(50) ? 9 : 700;
            const size_t chunk = 1 + io_rng.Below(std::min(most, in_input.size() - fed));
            unread.append(in_input, fed, chunk);
            fed += chunk;
        }
        // True only once the whole input has been handed over, since an incomplete end may still
        // be continued by the next chunk.
        const bool final = fed == in_input.size();
        const int flags = in_icu69 | (final ? TLCONV_FINAL : 0) | (io_rng.Chance(10) ? 0x1C : 0);
        const size_t room = PickRoom(io_rng, in_pair.m_src, in_pair.m_dst, unread.size());
        const TlconvRef::Step expected = TlconvRef::Convert(in_pair.m_src, in_pair.m_dst, unread, room, flags);
        const CallResult got = CallConverter(io_rng, in_pair, unread, room, flags, false);
        ASSERT_EQ(expected.m_result, got.m_result) << "call " << calls << " unread " << unread.size();
        ASSERT_EQ(expected.m_consumed, got.m_consumed) << "call " << calls;
        ASSERT_EQ(expected.m_output, got.m_output) << "call " << calls;
        // What was not consumed stays at the front and is offered again, with any new chunk behind
        // it.
        unread.erase(0, got.m_consumed);
        last = got.m_result;
        // Running out of room keeps the loop going even after the last chunk. A -2 with one byte
        // left also ends it, because the odd last byte of UTF-16 is never consumed.
        if (final && ((0 == last) || ((-2 == last) && (1 == unread.size()))))
        {
            EXPECT_TRUE(unread.empty() || (UTF16LE == in_pair.m_src) || (UTF16BE == in_pair.m_src));
            return;
        }
    }
}

class TlconvRandom : public ::testing::TestWithParam<Pair>
{
};

TEST_P(TlconvRandom, StreamedChunksMatchTheReference)
{
    const Pair pair = GetParam();
    for (uint32_t seed = 1; seed <= 24; ++seed)
    {
        // The pair is part of the seed, so different pairs get different texts for the same seed
        // number.
        Rng rng(seed * 7919 + static_cast<uint32_t>(pair.m_src * 7 + pair.m_dst));
        const size_t length = rng.Chance(30) ? rng.Below(40) : rng.Below(5000);
        const Bytes input = RandomText(rng, pair.m_src, length, rng.Chance(70));
        // Both modes get the same text, but the generator runs on, so chunks and rooms differ
        // between them.
        for (const int icu69 : {0, int(TLCONV_ICU69)})
        {
            SCOPED_TRACE(testing::Message() << "seed " << seed << " icu69 " << icu69 << " length " << input.size());
            Stream(rng, pair, input, icu69);
            if (HasFatalFailure())
            {
                return;
            }
        }
    }
}

TEST_P(TlconvRandom, FinalConverterMatchesTheReference)
{
    const Pair pair = GetParam();
    for (uint32_t seed = 1; seed <= 24; ++seed)
    {
        Rng rng(seed * 104729 + static_cast<uint32_t>(pair.m_src * 7 + pair.m_dst));
        const Bytes input = RandomText(rng, pair.m_src, rng.Below(3000), rng.Chance(70));
        const size_t bound = static_cast<size_t>(tlconv_size(pair.m_src, pair.m_dst, input.size()));
        // The second room lies anywhere from 0 to the bound; the added 1 includes the bound and
        // keeps the argument of Below above 0.
        for (const size_t room : {bound, rng.Below(bound + 1)})
        {
            const int flags = TLCONV_FINAL | TLCONV_ICU69;
            const TlconvRef::Step expected = TlconvRef::Convert(pair.m_src, pair.m_dst, input, room, flags);
            const CallResult got = CallConverter(rng, pair, input, room, flags, true);
            ASSERT_EQ(expected.m_result, got.m_result) << "seed " << seed << " room " << room;
            ASSERT_EQ(expected.m_consumed, got.m_consumed) << "seed " << seed;
            ASSERT_EQ(expected.m_output, got.m_output) << "seed " << seed;
            if (room == bound)
            {
                // With room to the bound only an odd byte of UTF-16 is left.
                EXPECT_EQ(((input.size() % 2) && (UTF16LE == pair.m_src || UTF16BE == pair.m_src)) ? -2 : 0,
                          got.m_result);
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(AllPairs, TlconvRandom, ::testing::ValuesIn(kPairs),
                         [](const ::testing::TestParamInfo<Pair>& in_info) {
                             std::string name = std::string(tlconv_name[in_info.param.m_src]) + "_to_" +
                                                tlconv_name[in_info.param.m_dst];
                             // GoogleTest accepts only letters, digits and underscores in these
                             // names, so the hyphens are dropped.
                             name.erase(std::remove(name.begin(), name.end(), '-'), name.end());
                             return name;
                         });

// Converts the whole text with room to the bound.
Bytes Whole(TLCONV_TYPE in_src, TLCONV_TYPE in_dst, const Bytes& in_text, int in_flags)
{
    Bytes source = in_text;
    // The extra byte keeps the vector from being empty when the bound is 0, and it is left out of
    // the size given to the buffer.
    std::vector<unsigned char> target(static_cast<size_t>(tlconv_size(in_src, in_dst, in_text.size())) + 1);
    BUF src = BUF_INIT;
    BUF dst = BUF_INIT;
    buf_map(&src, source.data(), source.size());
    buf_map_write(&dst, target.data(), target.size() - 1);
    // The result 0 and the empty source together show that the bound was enough for the whole
    // text.
    EXPECT_EQ(0, tlconv_proc(in_src, in_dst)(&src, &dst, in_flags));
    EXPECT_EQ(0u, buf_len(&src));
    return Bytes(target.begin(), target.begin() + dst.put);
}

TEST(Tlconv, RoundTrips)
{
    struct RoundTrip
    {
        TLCONV_TYPE m_from;
        TLCONV_TYPE m_via;
        unsigned m_kinds;  // RandomText's kinds of runs
    };
    // Unicode text only within the repertoire of an 8-bit target: up to U+00FF
    // for latin1 (kinds 0 and 1), ASCII and the cp1252 letters (0 and 4).
    const RoundTrip trips[] = {
        {UTF8, UTF16LE, 0x7F},  {UTF8, UTF16BE, 0x7F},   {UTF16LE, UTF8, 0x7F},   {UTF16BE, UTF8, 0x7F},
        {UTF8, LATIN1, 0x03},   {LATIN1, UTF8, 0x0F},    {LATIN1, UTF16LE, 0x0F}, {LATIN1, UTF16BE, 0x0F},
        {CP1252, UTF8, 0x0F},   {CP1252, UTF16LE, 0x0F}, {CP1252, UTF16BE, 0x0F}, {UTF16LE, LATIN1, 0x03},
        {UTF8, CP1252, 0x11},   {UTF16BE, CP1252, 0x11}};
    for (const RoundTrip& trip : trips)
    {
        for (uint32_t seed = 1; seed <= 20; ++seed)
        {
            Rng rng(seed);
            // No junk here, because ill-formed input would not come back as the same bytes.
            const Bytes text = RandomText(rng, trip.m_from, rng.Below(4000), false, trip.m_kinds);
            for (const int flags : {int(TLCONV_FINAL), TLCONV_FINAL | TLCONV_ICU69})
            {
                const Bytes there = Whole(trip.m_from, trip.m_via, text, flags);
                EXPECT_EQ(text, Whole(trip.m_via, trip.m_from, there, flags))
                    << tlconv_name[trip.m_from] << " via " << tlconv_name[trip.m_via] << " seed " << seed;
            }
        }
    }
    // latin1 and cp1252 without 80..9F, both ways.
    for (uint32_t seed = 1; seed <= 20; ++seed)
    {
        Rng rng(seed);
        Bytes text = RandomText(rng, LATIN1, rng.Below(4000), false, 0x0F);
        for (char& c : text)
        {
            // Turns 80..9F into C0..DF, for example 85 into C5, and leaves other bytes alone. The
            // mask gives the same answer whether char is signed or not.
            c = ((c & 0xE0) == 0x80) ? static_cast<char>(c | 0x40) : c;
        }
        EXPECT_EQ(text, Whole(CP1252, LATIN1, Whole(LATIN1, CP1252, text, 0), 0)) << seed;
        EXPECT_EQ(text, Whole(LATIN1, CP1252, Whole(CP1252, LATIN1, text, 0), 0)) << seed;
    }
}

// The big-endian converters give what the little-endian ones give for the
// byte-swapped text, including above the size of the stack scratch block.
TEST(Tlconv, BigEndianMatchesLittleEndian)
{
    const TLCONV_TYPE targets[] = {UTF8, LATIN1, CP1252};
    for (const size_t length : {0, 1, 2, 3, 1006, 1008, 1010, 1024, 1026, 70001})
    {
        Rng rng(static_cast<uint32_t>(length));
        Bytes little = RandomText(rng, UTF16LE, length, true);
        // RandomText may run past the length, so this cuts to the exact size and can split a
        // surrogate pair or leave an odd byte at the end.
        little.resize(length, 'x');
        Bytes big = little;
        for (size_t i = 0; i + 1 < big.size(); i += 2)
        {
            std::swap(big[i], big[i + 1]);
        }
        for (const TLCONV_TYPE target : targets)
        {
            for (const int flags : {0, 1})
            {
                const size_t room = static_cast<size_t>(tlconv_size(UTF16LE, target, length));
                // The little-endian side comes from the reference. Both orders use the same number
                // of bytes per unit, so even the consumed counts must be equal.
                const TlconvRef::Step le = TlconvRef::Convert(UTF16LE, target, little, room, flags);
                // The final converter can be null here because the last argument selects
                // tlconv_proc.
                const CallResult be = CallConverter(rng, Pair{UTF16BE, target, nullptr}, big, room, flags, false);
                EXPECT_EQ(le.m_result, be.m_result) << length;
                EXPECT_EQ(le.m_consumed, be.m_consumed) << length;
                EXPECT_EQ(le.m_output, be.m_output) << length;
            }
        }
    }
}

} // namespace
