// The converters' fixed cases: tables, sizes, names, substitutions and the
// decoding rules on hand-picked inputs.
#include "tlconv_reference.h"

#include "tools/tlconv.h"

#include <cerrno>
#include <climits>
#include <cstdint>
#include <new>
#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace Tolva;
using TlconvRef::Bytes;

namespace {

// Runs the converters returned by tlconv_proc on small inputs and compares the result code, the
// bytes consumed and the bytes written. Table cases are written as hex text: Hex turns it into
// bytes, ConvertOnce maps them into a pair of BUFs and makes one call, and an Outcome carries the
// three results back. Tests that span several calls, grow a buffer or provoke a failed allocation
// set up their own BUFs. For the substitutions and the cp1252 code page the expected bytes come
// from TlconvRef, so a change there shifts these expectations too.
Bytes Hex(const char* in_hex)
{
    Bytes out;
    unsigned value = 0;
    int digits = 0;
    for (const char* p = in_hex; *p; ++p)
    {
        if (' ' == *p)
        {
            continue;
        }
        // Setting bit 0x20 folds upper case to lower, so 'E' and 'e' both give 14; "e2" becomes 14
        // * 16 + 2 = 226.
        value = value * 16 + static_cast<unsigned>((*p <= '9') ? *p - '0' : (*p | 0x20) - 'a' + 10);
        // Blanks do not count as digits and may stand anywhere; a single digit left at the end is
        // dropped.
        if (2 == ++digits)
        {
            out.push_back(static_cast<char>(value));
            value = 0;
            digits = 0;
        }
    }
    return out;
}

struct Outcome
{
    int m_result;
    size_t m_consumed;
    Bytes m_output;
};

// Converts in_input with in_room bytes of room after a few bytes that are
// already in the target; those must stay as they are.
Outcome ConvertOnce(TLCONV_TYPE in_src, TLCONV_TYPE in_dst, const Bytes& in_input, int in_flags, size_t in_room = 64)
{
    const TLCONV_PROC proc = tlconv_proc(in_src, in_dst);
    EXPECT_NE(nullptr, proc);
    // ASSERT_NE cannot be used in a function that returns a value, so the null case leaves by
    // hand. No row of kCases expects 99, so the row fails as well.
    if (nullptr == proc)
    {
        return {99, 0, Bytes()};
    }
    Bytes source = in_input;
    std::vector<unsigned char> target(3 + in_room, 0xEE);
    BUF src = BUF_INIT;
    BUF dst = BUF_INIT;
    buf_map(&src, source.data(), source.size());
    buf_map_write(&dst, target.data(), target.size());
    // Output must start behind the three EE bytes, as if an earlier call had written them.
    dst.put = 3;
    const int result = proc(&src, &dst, in_flags);
    // An unchanged size shows that the converter did not enlarge the target to make room.
    EXPECT_EQ(target.size(), dst.size);
    EXPECT_EQ(Bytes(3, '\xEE'), Bytes(target.begin(), target.begin() + 3));
    return {result, src.get, Bytes(target.begin() + 3, target.begin() + dst.put)};
}

struct Case
{
    const char* m_what;
    TLCONV_TYPE m_src;
    TLCONV_TYPE m_dst;
    // In the table 0 means more input may follow, 1 marks the last piece, and 3 adds the ICU 69
    // rules to that.
    int m_flags;
    const char* m_input;
    int m_result;
    size_t m_consumed;
    const char* m_output;
    // Room in bytes behind the three that ConvertOnce puts in front.
    size_t m_room;
};

// Many malformed inputs appear twice, with flags 1 and 3, to pin down how many replacements each
// rule set writes: e0 80 80 gives one fdff under the plain rules and three under ICU 69. The
// replacement reads fdff in UTF-16LE, efbfbd in UTF-8 and 1a in the single-byte targets. Rows with
// -2 or -3 also fix how far the source advanced before the stop.
const Case kCases[] = {
    {"empty source", UTF8, UTF16LE, 1, "", 0, 0, "", 8},
    {"no room", UTF8, UTF16LE, 1, "41", -3, 0, "", 0},
    {"cut euro sign waits", UTF8, UTF16LE, 0, "e2 82", -2, 0, "", 8},
    {"cut euro sign, final", UTF8, UTF16LE, 1, "e2 82", 0, 2, "fdff", 8},
    {"whole euro sign", UTF8, UTF16LE, 0, "e2 82 ac", 0, 3, "ac20", 8},
    {"overlong 3 bytes, plain", UTF8, UTF16LE, 1, "e0 80 80", 0, 3, "fdff", 8},
    {"overlong 3 bytes, ICU 69", UTF8, UTF16LE, 3, "e0 80 80", 0, 3, "fdff fdff fdff", 8},
    {"surrogate, plain", UTF8, UTF16LE, 1, "ed a0 80", 0, 3, "fdff", 8},
    {"surrogate, ICU 69", UTF8, UTF16LE, 3, "ed a0 80", 0, 3, "fdff fdff fdff", 8},
    {"overlong 2 bytes, plain", UTF8, UTF16LE, 1, "c0 80", 0, 2, "fdff", 8},
    {"overlong 2 bytes, ICU 69", UTF8, UTF16LE, 3, "c0 80", 0, 2, "fdff fdff", 8},
    {"overlong 4 bytes, plain", UTF8, UTF16LE, 1, "f0 80 80 80", 0, 4, "fdff", 16},
    {"overlong 4 bytes, ICU 69", UTF8, UTF16LE, 3, "f0 80 80 80", 0, 4, "fdff fdff fdff fdff", 16},
    {"above 10FFFF, plain", UTF8, UTF16LE, 1, "f4 90 80 80", 0, 4, "fdff", 16},
    {"above 10FFFF, ICU 69", UTF8, UTF16LE, 3, "f4 90 80 80", 0, 4, "fdff fdff fdff fdff", 16},
    {"five bytes, plain", UTF8, UTF16LE, 1, "f8 88 80 80 80", 0, 5, "fdff", 16},
    {"five bytes, ICU 69", UTF8, UTF16LE, 3, "f8 88 80 80 80", 0, 5, "fdff fdff fdff fdff fdff", 16},
    {"broken by ASCII, plain", UTF8, UTF16LE, 1, "e2 82 41", 0, 3, "fdff 4100", 8},
    {"broken by ASCII, ICU 69", UTF8, UTF16LE, 3, "e2 82 41", 0, 3, "fdff 4100", 8},
    {"FF", UTF8, UTF16LE, 3, "ff", 0, 1, "fdff", 8},
    {"four bytes to UTF-16BE", UTF8, UTF16BE, 1, "f0 9f 98 80", 0, 4, "d83d de00", 8},
    {"four bytes to UTF-32BE", UTF8, UTF32BE, 1, "f0 9f 98 80", 0, 4, "0001f600", 8},
    {"high surrogate at the end waits", UTF16LE, UTF8, 0, "3d d8", -2, 0, "", 8},
    {"high surrogate at the end, final", UTF16LE, UTF8, 1, "3d d8", 0, 2, "efbfbd", 8},
    {"high surrogate then ASCII", UTF16LE, UTF8, 0, "3d d8 41 00", 0, 4, "efbfbd 41", 8},
    {"lone low surrogate", UTF16LE, UTF8, 0, "00 dc 41 00", 0, 4, "efbfbd 41", 8},
    {"surrogate pair", UTF16LE, UTF8, 0, "3d d8 00 de", 0, 4, "f09f9880", 8},
    {"odd byte after a unit", UTF16LE, UTF8, 1, "41 00 42", -2, 2, "41", 8},
    {"odd byte after a unit, big-endian", UTF16BE, UTF8, 1, "00 41 00", -2, 2, "41", 8},
    {"big-endian pair", UTF16BE, UTF8, 0, "d8 3d de 00", 0, 4, "f09f9880", 8},
    {"big-endian high surrogate waits", UTF16BE, UTF8, 0, "00 41 d8 3d", -2, 2, "41", 8},
    {"euro sign without room", UTF16LE, UTF8, 1, "ac 20", -3, 0, "", 2},
    {"cp1252 80 to UTF-8", CP1252, UTF8, 0, "80", 0, 1, "e282ac", 8},
    {"cp1252 81 to UTF-8", CP1252, UTF8, 0, "81", 0, 1, "c281", 8},
    {"euro sign to cp1252", UTF16LE, CP1252, 0, "ac 20", 0, 2, "80", 8},
    {"U+0081 to cp1252", UTF16LE, CP1252, 0, "81 00", 0, 2, "81", 8},
    {"U+0080 to cp1252", UTF16LE, CP1252, 0, "80 00", 0, 2, "1a", 8},
    {"latin1 80 to cp1252", LATIN1, CP1252, 0, "80", 0, 1, "1a", 8},
    {"cp1252 80 to latin1", CP1252, LATIN1, 0, "80", 0, 1, "1a", 8},
    {"cp1252 81 to latin1", CP1252, LATIN1, 0, "81", 0, 1, "81", 8},
    {"pair to cp1252 is one byte", UTF16LE, CP1252, 0, "3d d8 00 de", 0, 4, "1a", 8},
    {"U+0178 to cp1252", UTF8, CP1252, 0, "c5 b8", 0, 2, "9f", 8},
    {"trade mark to cp1252", UTF8, CP1252, 0, "e2 84 a2", 0, 3, "99", 8},
    {"U+0100 to latin1", UTF8, LATIN1, 0, "c4 80", 0, 2, "1a", 8},
    {"latin1 to UTF-32LE", LATIN1, UTF32LE, 0, "e9", 0, 1, "e9000000", 8},
    {"replacement to latin1", UTF8, LATIN1, 3, "80", 0, 1, "1a", 8},
};

TEST(Tlconv, FixedCases)
{
    for (const Case& c : kCases)
    {
        // Names the failing row, since the comparisons below are the same for each.
        SCOPED_TRACE(c.m_what);
        const Outcome got = ConvertOnce(c.m_src, c.m_dst, Hex(c.m_input), c.m_flags, c.m_room);
        EXPECT_EQ(c.m_result, got.m_result);
        EXPECT_EQ(c.m_consumed, got.m_consumed);
        EXPECT_EQ(Hex(c.m_output), got.m_output);
    }
}

TEST(Tlconv, CutSequenceCompletesOnTheNextCall)
{
    BUF src = BUF_INIT;
    unsigned char out[16];
    BUF dst = BUF_INIT;
    buf_map_write(&dst, out, sizeof out);
    buf_put(&src, "\xE2\x82", 2);
    const TLCONV_PROC proc = tlconv_proc(UTF8, UTF16LE);
    ASSERT_EQ(-2, proc(&src, &dst, 0));
    // The unread bytes must stay in the source; the AC appended next then completes E2 82 AC,
    // which is U+20AC, or AC 20 in UTF-16LE.
    EXPECT_EQ(2u, buf_len(&src));
    EXPECT_EQ(0u, dst.put);
    buf_put(&src, "\xAC", 1);
    ASSERT_EQ(0, proc(&src, &dst, 0));
    EXPECT_EQ(Bytes("\xAC\x20", 2), Bytes(reinterpret_cast<char*>(out), dst.put));
    // Only the source got its memory through buf_put; the target maps the local array.
    buf_exit(&src);
}

TEST(Tlconv, PairsWithConverters)
{
    // Rows are sources, columns targets, in type order.
    static const char* const kTable[TLCONV_TYPE_COUNT] = {".yyyyyy", "y....yy", "y....yy", ".......",
                                                          ".......", "yyyyy.y", "yyy..y."};
    int count = 0;
    for (int s = 0; s < TLCONV_TYPE_COUNT; ++s)
    {
        for (int d = 0; d < TLCONV_TYPE_COUNT; ++d)
        {
            const bool has = nullptr != tlconv_proc(static_cast<TLCONV_TYPE>(s), static_cast<TLCONV_TYPE>(d));
            EXPECT_EQ('y' == kTable[s][d], has) << s << " to " << d;
            count += has ? 1 : 0;
        }
    }
    // The rows hold 6, 3, 3, 0, 0, 6 and 4 converters.
    EXPECT_EQ(22, count);
    // 7 is the first value past the last row, and -1 checks that a negative value does not index
    // in front of the table.
    const int outside[] = {7, 8, -1, 1000};
    for (const int bad : outside)
    {
        EXPECT_EQ(nullptr, tlconv_proc(static_cast<TLCONV_TYPE>(bad), UTF8)) << bad;
        EXPECT_EQ(nullptr, tlconv_proc(UTF8, static_cast<TLCONV_TYPE>(bad))) << bad;
    }
}

TEST(Tlconv, SizeBounds)
{
    struct SizeCase
    {
        // Plain ints, so that values outside the enumeration such as 7 and -1 can stand in the
        // table.
        int m_src;
        int m_dst;
        unsigned long long m_bytes;
        int m_size;
    };
    // The expected sizes are upper bounds rounded up: 3 bytes of UTF-16LE are one and a half units
    // at 3 bytes each, 4.5, so 5. A bound that does not fit an int gives -1: 1073741824 * 2 is
    // 2147483648, one too many, while 8589934588 / 4 is exactly 2147483647. No converter is needed
    // for a bound; UTF32LE to LATIN1 has none.
    const SizeCase cases[] = {
        {UTF8, UTF16LE, 3, 6},
        {UTF16LE, UTF8, 3, 5},
        {LATIN1, UTF8, 1, 3},
        {UTF32LE, LATIN1, 3, 1},
        {UTF8, UTF8, 0, 0},
        {7, UTF8, 1, -1},
        {UTF8, 7, 1, -1},
        {-1, UTF8, 1, -1},
        {UTF8, UTF16LE, 1073741823, 2147483646},
        {UTF8, UTF16LE, 1073741824, -1},
        {UTF32LE, LATIN1, 8589934588ULL, 2147483647},
        {UTF32LE, LATIN1, 8589934589ULL, -1},
        {LATIN1, UTF32LE, ~0UL, -1},
    };
    for (const SizeCase& c : cases)
    {
        // Counts beyond an unsigned long exist only where it has 64 bits.
        if (c.m_bytes > ULONG_MAX)
        {
            continue;
        }
        EXPECT_EQ(c.m_size, tlconv_size(static_cast<TLCONV_TYPE>(c.m_src), static_cast<TLCONV_TYPE>(c.m_dst), c.m_bytes))
            << c.m_src << " " << c.m_dst << " " << c.m_bytes;
    }
}

TEST(Tlconv, Names)
{
    struct NameCase
    {
        const char* m_name;
        int m_type;
    };
    // Case and the hyphen in the UTF names do not matter, and a name without a byte order means
    // little-endian. Unknown, empty and null names all give -1.
    const NameCase cases[] = {{"UTF-16", UTF16LE}, {"utf8", UTF8},          {"Utf-32BE", UTF32BE},
                              {"ISO-8859-1", LATIN1}, {"MS-ANSI", CP1252}, {"utf32", UTF32LE},
                              {"utf-7", -1},       {"", -1},             {nullptr, -1}};
    for (const NameCase& c : cases)
    {
        // Streaming a null char pointer is undefined, hence the stand-by text.
        EXPECT_EQ(c.m_type, str2tlconv(c.m_name)) << (c.m_name ? c.m_name : "(null)");
    }
    EXPECT_STREQ("UTF-16BE", tlconv_name[UTF16BE]);
    EXPECT_STREQ("CP1252", tlconv_name[CP1252]);
    EXPECT_EQ(4, tlconv_unit[UTF32BE]);
    // The error codes are negative, so the name table is indexed by the negated code.
    EXPECT_STREQ("INCOMPLETE", tlconv_errname[-TLCONV_INCOMPLETE]);
    EXPECT_STREQ("OUTPUT_FULL", tlconv_errname[-TLCONV_OUTPUT_FULL]);
}

TEST(Tlconv, SubstitutionsMatchTheEncodedReplacement)
{
    for (int t = 0; t < TLCONV_TYPE_COUNT; ++t)
    {
        const TLCONV_TYPE type = static_cast<TLCONV_TYPE>(t);
        BUF buf = BUF_INIT;
        // A byte already in the buffer shows that the substitution is appended and does not
        // overwrite.
        buf_put(&buf, "x", 1);
        EXPECT_EQ(0, tlconv_sub(type, &buf));
        EXPECT_EQ("x" + TlconvRef::Encode(type, 0xFFFD), Bytes(reinterpret_cast<char*>(buf_head(&buf)), buf_len(&buf)))
            << t;
        buf_exit(&buf);
    }
    // A full buffer grows first.
    BUF full = BUF_INIT;
    buf_fit(&full, 8);
    // buf_fit may give more than the 8 bytes asked for, so the fill is as long as the real size.
    const std::string fill(full.size, '1');
    buf_put(&full, fill.data(), fill.size());
    ASSERT_EQ(0u, buf_left(&full));
    tlconv_sub(UTF16BE, &full);
    // The tail is fetched after the call because growing may have moved the memory.
    EXPECT_EQ(Bytes("\xFF\xFD"), Bytes(reinterpret_cast<char*>(buf_tail(&full)) - 2, 2));
    buf_exit(&full);
}

TEST(TlconvDeathTest, SubstitutionOfAnUnknownType)
{
    BUF buf = BUF_INIT;
    // The statement runs in a child process, so the abort does not end the test run. The expected
    // text is a regular expression, hence the escaped parentheses.
    EXPECT_DEATH(tlconv_sub(static_cast<TLCONV_TYPE>(7), &buf), "\\(uint\\)dst < TLCONV_TYPE_COUNT");
}

// Every byte and code point of cp1252 both ways, against the reference's
// own copy of the code page.
TEST(Tlconv, Cp1252CodePage)
{
    for (unsigned b = 0; b < 256; ++b)
    {
        const Bytes one(1, static_cast<char>(b));
        const uint32_t cp = TlconvRef::Decode(CP1252, one, 0, 0).m_cp;
        EXPECT_EQ(TlconvRef::Encode(UTF8, cp), ConvertOnce(CP1252, UTF8, one, 0).m_output) << b;
        // The way back must give the same byte for all 256 values, including 81, 8D, 8F, 90 and
        // 9D, which the table maps to themselves.
        EXPECT_EQ(one, ConvertOnce(UTF8, CP1252, TlconvRef::Encode(UTF8, cp), 0).m_output) << b;
    }
    // The highest code point in cp1252 is 2122, so this range covers the whole page and many
    // characters that must become 1A.
    for (uint32_t cp = 0; cp < 0x2200; ++cp)
    {
        if ((cp >= 0xD800) && (cp <= 0xDFFF))
        {
            continue;
        }
        const Bytes expected(1, static_cast<char>(TlconvRef::Cp1252Byte(cp)));
        // Stops at the first mismatch, as a broken table could otherwise report thousands.
        ASSERT_EQ(expected, ConvertOnce(UTF16LE, CP1252, TlconvRef::Encode(UTF16LE, cp), 0).m_output) << cp;
    }
}

} // namespace

namespace {

// A big-endian source whose scratch copy cannot be had leaves both buffers
// as they were. (The source claims more bytes than exist; none are read.)
TEST(Tlconv, BigEndianScratchFailureThrowsAndKeepsTheBuffers)
{
    unsigned char bytes[4] = {0, 0x41, 0, 0x42};
    unsigned char out[8];
    BUF src = BUF_INIT;
    BUF dst = BUF_INIT;
    buf_map(&src, bytes, sizeof bytes);
    // Beyond PTRDIFF_MAX: no allocator grants it, at either width.
    src.put = src.size = SIZE_MAX / 2 + 1;
    buf_map_write(&dst, out, sizeof out);
    EXPECT_THROW(tlconv_proc(UTF16BE, UTF8)(&src, &dst, TLCONV_FINAL), std::bad_alloc);
    // No bytes may count as read or written after the throw, so a caller could repeat the call.
    EXPECT_EQ(0u, src.get);
    EXPECT_EQ(SIZE_MAX / 2 + 1, src.put);
    EXPECT_EQ(0u, dst.put);
}

} // namespace
