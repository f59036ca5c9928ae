// Tests of wide string converter: WideStringConverter.
#include "helpers.h"

#include "Support/Exceptions/ErrorException.h"
#include "Support/PlatformAbstraction/ICU/TlconvDirectConverters.h"
#include "Support/PlatformAbstraction/ICU/WideStringConverter.h"
#include "Support/PlatformAbstraction/tolva_wstring.h"

#include <atomic>
#include <csignal>
#include <cstring>
#include <limits>
#include <random>
#include <gtest/gtest.h>
#include <thread>
#include <unicode/ucnv.h>
#include <vector>

using namespace Tolva;
using namespace Tolva::Support;
using SupportTest::U8;
using ::testing::KilledBySignal;

namespace {

// Checks conversions in and out of wide strings against literal bytes, against ICU called
// directly, and between the converter's direct path and its ICU path. The fake direct converters
// handle ASCII only and bump s_directCalls on entry, so a test can tell from that count and from
// the pooled ICU converters which path did the work. The count is shared by the whole process, so
// tests that read it set it to zero first. Other tests run with no direct converters or with the
// real ones from GetTlconvDirectConverters.
std::atomic<int> s_directCalls(0);

// A stand-in for the C utility library's direct converters: UTF-8 and
// UTF-16LE both ways, ASCII only; anything else is refused (-1), so the
// ICU fallback runs.
int AsciiUtf8ToUtf16(BUF* io_source, BUF* io_target, int)
{
    ++s_directCalls;
    while (0 != buf_len(io_source))
    {
        const unsigned char c = *buf_head(io_source);
        if (c >= 0x80)
        {
            // A refusal can come late: for "caf\xC3\xA9" three letters are already taken from the
            // source and written to the target when 0xC3 stops the loop. The caller has to start
            // again from its own input, not from what is left here.
            return -1;
        }
        // The bytes are stored through buf_tail before buf_gain counts them, so the room for a
        // whole unit is checked first. -3 reports a full target, apart from the -1 of a refusal.
        if (buf_left(io_target) < 2)
        {
            return -3;
        }
        // Low byte first: 'a' becomes 61 00.
        buf_tail(io_target)[0] = c;
        buf_tail(io_target)[1] = 0;
        buf_gain(io_target, 2);
        buf_lose(io_source, 1);
    }
    return 0;
}

int AsciiUtf16ToUtf8(BUF* io_source, BUF* io_target, int)
{
    ++s_directCalls;
    // A single byte left at the end is not a unit; it stays in the source and the call still
    // returns 0.
    while (buf_len(io_source) >= 2)
    {
        const unsigned char* unit = buf_head(io_source);
        // Only units up to 0x007F pass: a high byte other than zero or a low byte from 0x80 up
        // means the unit is not ASCII.
        if ((unit[0] >= 0x80) || (0 != unit[1]))
        {
            return -1;
        }
        if (0 == buf_left(io_target))
        {
            return -3;
        }
        *buf_tail(io_target) = unit[0];
        buf_gain(io_target, 1);
        buf_lose(io_source, 2);
    }
    return 0;
}

// Code 0 stands for UTF-8 and 1 for UTF-16LE, as the returned functions show. Pairs without a
// function give nullptr, and GetSize must answer -1 for the same pairs.
WideStringConverter::DirectConvertProc GetProc(int in_source, int in_target)
{
    if ((0 == in_source) && (1 == in_target))
    {
        return AsciiUtf8ToUtf16;
    }
    if ((1 == in_source) && (0 == in_target))
    {
        return AsciiUtf16ToUtf8;
    }
    return nullptr;
}

// Quarter bytes of output per input byte, as the direct converters size them.
int GetSize(int in_source, int in_target, unsigned long in_bytes)
{
    if ((0 == in_source) && (1 == in_target))
    {
        // Two output bytes per input byte, counted in quarters and rounded up: 5 bytes give (40 +
        // 3) / 4 = 10.
        return static_cast<int>((in_bytes * 8 + 3) / 4);
    }
    if ((1 == in_source) && (0 == in_target))
    {
        // One and a half output bytes per input byte: "abc" is 6 bytes of UTF-16, so (36 + 3) / 4
        // = 9. DirectConvertersAreTriedFirst depends on this 9.
        return static_cast<int>((in_bytes * 6 + 3) / 4);
    }
    return -1;
}

const WideStringConverter::DirectConverters s_fakeDirect = {GetProc, GetSize};

// Installs a converter into tolva_wstring for the scope.
class InstalledConverter
{
public:
    explicit InstalledConverter(IWStringConverter* in_converter) { tolva_wstring::SetWStringConverter(in_converter); }
    // Leaves no converter installed instead of restoring an earlier one, so these scopes must not
    // be nested.
    ~InstalledConverter() { tolva_wstring::SetWStringConverter(nullptr); }
};

// Takes the length explicitly so that zero bytes inside the data take part in the comparison.
std::string BytesText(const void* in_data, size_t in_length)
{
    return std::string(static_cast<const char*>(in_data), in_length);
}

} // namespace

TEST(WideStringConverter, IntoWideStrings)
{
    // Each expectation must hold with and without direct converters, since the choice of path may
    // not change the result.
    for (const bool withDirect : {false, true})
    {
        SCOPED_TRACE(withDirect ? "with direct converters" : "ICU only");
        WideStringConverter converter = withDirect ? WideStringConverter(s_fakeDirect) : WideStringConverter();
        tolva_wstring text("old");
        // A null pointer gives a null string even with a length of 3, while a zero length with a
        // real pointer gives an empty string that is not null.
        converter.ConvertToWString(nullptr, 3, ENC_UTF8, text);
        EXPECT_TRUE(text.IsNull());
        converter.ConvertToWString("abc", 0, ENC_UTF8, text);
        EXPECT_FALSE(text.IsNull());
        EXPECT_TRUE(text.IsEmpty());
        // The call above started from a null string; this one starts from text, to show that a
        // zero length also clears old content.
        text = "keep";
        converter.ConvertToWString("abc", 0, ENC_UTF8, text);
        EXPECT_TRUE(text.IsEmpty());

        converter.ConvertToWString("abc", TOLVA_NTS, ENC_UTF8, text);
        EXPECT_EQ("abc", U8(text));
        // The literal is split so that 'b' is not read as another hex digit of \xFF. That byte
        // cannot occur in UTF-8: it becomes U+FFFD (EF BF BD) and the conversion goes on with the
        // rest.
        converter.ConvertToWString("a\xFF" "b\xC3\xA9", 5, ENC_UTF8, text);
        EXPECT_EQ("a\xEF\xBF\xBD" "b\xC3\xA9", U8(text));
        // With TOLVA_NTS the end is the first zero unit of the encoding, four bytes wide here, so
        // "yz" is not converted.
        const wchar_t wide[] = L"wx\0yz";
        converter.ConvertToWString(wide, TOLVA_NTS, ENC_UTF32_LE, text);
        EXPECT_EQ("wx", U8(text));
        const char16_t utf16[] = u"q\u00e9";
        // Lengths are in bytes: 4 covers both UTF-16 units.
        converter.ConvertToWString(utf16, 4, ENC_UTF16_LE, text);
        EXPECT_EQ("q\xC3\xA9", U8(text));
        converter.ConvertToWString("\x82\xA0", 2, ENC_SHIFT_JIS, text);
        EXPECT_EQ("\xE3\x81\x82", U8(text));
        // TOLVA_NTS is the negative length accepted above; -2 aborts. EXPECT_EXIT runs the call in
        // a child process, so the loop here goes on.
        EXPECT_EXIT(converter.ConvertToWString("abc", -2, ENC_UTF8, text), KilledBySignal(SIGABRT),
                    "Assertion Failed: in_lengthInBytes >= 0");

        // A converter ICU does not have: the error, and the string as it was.
        text = "before";
        try
        {
            converter.ConvertToWString("abc", 3, EN_HANGU1949_7R0_TD, text);
            ADD_FAILURE();
        }
        catch (const ErrorException& e)
        {
            EXPECT_EQ("ICUCreateUConverterErr", U8(e.GetMessageKeyOrText()));
        }
        EXPECT_EQ("before", U8(text));
    }
}

// UTF-32LE (wide-character literals, an iODBC application's SQLWCHAR) gives
// the UTF-16 units ICU gives, valid or not: valid code points by the
// converter's own loop, anything else through ICU's substitutions.
TEST(WideStringConverter, Utf32LEGivesWhatIcuGives)
{
    struct Case
    {
        const char* m_name;
        std::vector<tolva_uint32> m_codePoints;
        // Bytes taken off the end of the encoded input. With 'a', 'b' and a cut of 2, 6 of the 8
        // bytes are passed: one whole unit and half of the next.
        int m_cutBytes;
    };
    const std::vector<Case> cases = {
        {"ASCII", {'S', 'E', 'L', 'E', 'C', 'T'}, 0},
        {"BMP", {0xE9, 0x4E2D, 0xFFFD, 0xFFFF, 0xE000, 0xD7FF}, 0},
        {"supplementary", {'a', 0x1F600, 0x10000, 0x10FFFF, 'z'}, 0},
        {"lone high surrogate", {'a', 0xD800, 'b'}, 0},
        {"lone low surrogate", {0xDFFF}, 0},
        {"beyond U+10FFFF", {'x', 0x110000, 0xFFFFFFFF}, 0},
        {"cut inside a unit", {'a', 'b'}, 2},
        {"NUL inside", {'a', 0, 'b'}, 0},
    };
    WideStringConverter converter(GetTlconvDirectConverters());
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.m_name);
        std::vector<unsigned char> bytes;
        for (tolva_uint32 cp : c.m_codePoints)
        {
            // Writes the lowest byte first, whatever the machine's byte order: 0x1F600 becomes 00
            // F6 01 00. Plain numbers are used because a literal cannot hold surrogates or values
            // beyond U+10FFFF.
            for (int shift = 0; shift < 32; shift += 8)
            {
                bytes.push_back(static_cast<unsigned char>(cp >> shift));
            }
        }
        const int32_t length = static_cast<int32_t>(bytes.size()) - c.m_cutBytes;

        UErrorCode status = U_ZERO_ERROR;
        UConverter* icu = ucnv_open("UTF-32LE", &status);
        ASSERT_TRUE(U_SUCCESS(status));
        // A four-byte unit gives at most two UTF-16 units, so this room is more than enough and
        // ICU never reports an overflow.
        std::vector<UChar> expected(2 * bytes.size() + 4);
        const int32_t units = ucnv_toUChars(icu, expected.data(), static_cast<int32_t>(expected.size()),
                                            reinterpret_cast<const char*>(bytes.data()), length, &status);
        // Closed before the assertion, which would return from the test and leave the converter
        // open.
        ucnv_close(icu);
        ASSERT_TRUE(U_SUCCESS(status));
        expected.resize(static_cast<size_t>(units));

        tolva_wstring text;
        converter.ConvertToWString(bytes.data(), length, ENC_UTF32_LE, text);
        const UChar* got = reinterpret_cast<const UChar*>(text.GetConstBuffer());
        // Compared by length, not up to a terminator, so the "NUL inside" case is checked to its
        // last unit.
        EXPECT_EQ(expected, std::vector<UChar>(got, got + text.GetLength()));
    }
}

TEST(WideStringConverter, DirectConvertersAreTriedFirst)
{
    WideStringConverter converter(s_fakeDirect);
    tolva_wstring text;
    s_directCalls = 0;
    converter.ConvertToWString("plain", 5, ENC_UTF8, text);
    EXPECT_EQ("plain", U8(text));
    EXPECT_EQ(1, s_directCalls.load());
    // An ICU converter goes to the pool after use, so an empty pool shows that ICU was not needed
    // for this text.
    EXPECT_EQ(0u, converter.GetPooledConverterCount(ENC_UTF8));

    // Refused by the direct converter: ICU finishes the job.
    converter.ConvertToWString("caf\xC3\xA9", 5, ENC_UTF8, text);
    EXPECT_EQ("caf\xC3\xA9", U8(text));
    // The refused attempt is counted too, which takes the count from 1 to 2.
    EXPECT_EQ(2, s_directCalls.load());
    EXPECT_EQ(1u, converter.GetPooledConverterCount(ENC_UTF8));

    // Out: with room for the worst case the direct converter writes, without a terminator.
    char buffer[16];
    // 0x7E is '~', so a byte the converter did not touch shows up in the comparisons below.
    memset(buffer, 0x7E, sizeof(buffer));
    // Starts as true so that the check below proves the call sets the flag.
    bool truncated = true;
    // 9 is what GetSize gives for the 6 bytes of "abc" and the smallest room with which the direct
    // converter is used.
    EXPECT_EQ(3, converter.ConvertFromWString(tolva_wstring("abc"), buffer, 9, ENC_UTF8, truncated));
    EXPECT_FALSE(truncated);
    EXPECT_EQ("abc~", BytesText(buffer, 4));
    EXPECT_EQ(3, s_directCalls.load());
    // Less room than the worst case: ICU, which terminates when there is room.
    EXPECT_EQ(3, converter.ConvertFromWString(tolva_wstring("abc"), buffer, 8, ENC_UTF8, truncated));
    EXPECT_EQ(std::string("abc\0", 4), BytesText(buffer, 4));
    // Still 3: with 8 bytes of room the direct converter is not even called.
    EXPECT_EQ(3, s_directCalls.load());
    // The upper bound is the direct converter's worst case, not the 3 bytes really needed, so a
    // buffer of this size gets the direct path.
    EXPECT_EQ(9, converter.GetUpperBoundLengthAsEncoding(tolva_wstring("abc"), ENC_UTF8));
}

TEST(WideStringConverter, OutOfWideStrings)
{
    WideStringConverter converter;
    const tolva_wstring abc("abc");
    char buffer[8];
    bool truncated = false;

    memset(buffer, 0x7E, sizeof(buffer));
    // The result is the 3 bytes the whole text needs, not the 2 that were written; the flag tells
    // that it was cut.
    EXPECT_EQ(3, converter.ConvertFromWString(abc, buffer, 2, ENC_UTF8, truncated));
    EXPECT_TRUE(truncated);
    EXPECT_EQ("ab", BytesText(buffer, 2));
    memset(buffer, 0x7E, sizeof(buffer));
    EXPECT_EQ(3, converter.ConvertFromWString(abc, buffer, 4, ENC_UTF8, truncated));
    EXPECT_FALSE(truncated);
    EXPECT_EQ(std::string("abc\0", 4), BytesText(buffer, 4));
    memset(buffer, 0x7E, sizeof(buffer));
    // Exact room is not a truncation: the text fits, the terminator is left out and the fourth
    // byte stays '~'.
    EXPECT_EQ(3, converter.ConvertFromWString(abc, buffer, 3, ENC_UTF8, truncated));
    EXPECT_FALSE(truncated);
    EXPECT_EQ("abc~", BytesText(buffer, 4));

    memset(buffer, 0x7E, sizeof(buffer));
    // Five bytes hold two whole UTF-16 units. The half unit is not written, and the result here is
    // the 4 bytes written, not the 6 needed.
    EXPECT_EQ(4, converter.ConvertFromWString(abc, buffer, 5, ENC_UTF16_LE, truncated));
    EXPECT_TRUE(truncated);
    EXPECT_EQ(std::string("a\0b\0~", 5), BytesText(buffer, 5));
    EXPECT_EQ(6, converter.ConvertFromWString(abc, buffer, 8, ENC_UTF16_LE, truncated));
    EXPECT_FALSE(truncated);

    EXPECT_EQ(0, converter.ConvertFromWString(nullptr, 0, buffer, 8, ENC_UTF8, truncated));
    EXPECT_EQ(0, converter.ConvertFromWString(tolva_wstring(), buffer, 8, ENC_UTF8, truncated));
    // The pattern is matched against what the child process writes to stderr before it aborts.
    EXPECT_EXIT(converter.ConvertFromWString(abc, buffer, -1, ENC_UTF8, truncated), KilledBySignal(SIGABRT),
                "Assertion Failed: in_bufferLength >= 0");
    EXPECT_EXIT(converter.ConvertFromWString(abc, nullptr, 4, ENC_UTF8, truncated), KilledBySignal(SIGABRT),
                "Assertion Failed: in_buffer");

    const tolva_wstring e(L"\u00e9\u4e00");
    // U+00E9 takes two bytes in UTF-8 and U+4E00 three. Without direct converters the upper bound
    // is this exact length as well.
    EXPECT_EQ(5, converter.GetLengthAsEncoding(e, ENC_UTF8));
    EXPECT_EQ(5, converter.GetUpperBoundLengthAsEncoding(e, ENC_UTF8));
    EXPECT_EQ(4, converter.GetLengthAsEncoding(e, ENC_UTF16_BE));
    EXPECT_EQ(4, converter.GetUpperBoundLengthAsEncoding(e, ENC_UTF16_LE));
    EXPECT_EQ(0, converter.GetLengthAsEncoding(tolva_wstring(), ENC_UTF8));
    // Two units of four bytes each; the terminator is not counted.
    EXPECT_EQ(8, converter.GetNulTerminatedStringLength(L"ab", ENC_UTF32_LE));
}

TEST(WideStringConverter, AsciiCopies)
{
    WideStringConverter converter;
    unsigned char target[8];
    memset(target, 0x7E, sizeof(target));
    // Two letters and the terminator take two bytes each, which fills the 6 bytes exactly; the
    // seventh byte must stay untouched.
    EXPECT_TRUE(converter.ConvertFromASCIIString("ab", 2, target, 6, ENC_UTF16_BE, true));
    EXPECT_EQ(std::string("\0a\0b\0\0~", 7), BytesText(target, 7));
    memset(target, 0x7E, sizeof(target));
    // One byte too few for text and terminator: nothing is copied in part, the 5 bytes given are
    // zeroed and the sixth is left alone.
    EXPECT_FALSE(converter.ConvertFromASCIIString("ab", 2, target, 5, ENC_UTF16_BE, true));
    EXPECT_EQ(std::string("\0\0\0\0\0~", 6), BytesText(target, 6));
    memset(target, 0x7E, sizeof(target));
    // No terminator is asked for, so two units of four bytes may fill the whole target.
    EXPECT_TRUE(converter.ConvertFromASCIIString("ab", 2, target, 8, ENC_UTF32_BE, false));
    EXPECT_EQ(std::string("\0\0\0a\0\0\0b", 8), BytesText(target, 8));
    // A negative length succeeds without needing any room, not even for the terminator.
    EXPECT_TRUE(converter.ConvertFromASCIIString("ab", -1, target, 0, ENC_UTF8, true));
    // Four bytes for each character would overflow the length type. The call must fail before it
    // reads, as the source holds only "ab".
    EXPECT_FALSE(converter.ConvertFromASCIIString("ab", std::numeric_limits<tolva_signed_native>::max(), target, 8,
                                                  ENC_UTF32_LE, true));

    char ascii[4];
    memset(ascii, 0x7E, sizeof(ascii));
    const unsigned char utf16le[] = {0x61, 0x00, 0x00, 0x01};
    // The second unit is U+0100, whose low byte is zero, so a look at the low byte alone would
    // take it for a terminator. The call fails, keeps the 'a' and leaves zeros in the rest of the
    // 3 bytes.
    EXPECT_FALSE(converter.ConvertToASCIIString(utf16le, 4, ENC_UTF16_LE, ascii, 3));
    EXPECT_EQ(std::string("a\0\0~", 4), BytesText(ascii, 4));
    const unsigned char utf32be[] = {0, 0, 0, 'h', 0, 0, 0, 'i', 0};
    // The ninth byte is no whole unit and is ignored; two letters and the terminator fill the 3
    // bytes.
    EXPECT_TRUE(converter.ConvertToASCIIString(utf32be, 9, ENC_UTF32_BE, ascii, 3));
    EXPECT_STREQ("hi", ascii);
    // Fails because the terminator needs a third byte.
    EXPECT_FALSE(converter.ConvertToASCIIString(utf32be, 8, ENC_UTF32_BE, ascii, 2));
    EXPECT_TRUE(converter.ConvertToASCIIString(utf32be, -1, ENC_UTF32_BE, ascii, 0));
}

// Concurrent users each get a converter of their own; the pool keeps them.
TEST(WideStringConverter, PoolsConvertersAcrossThreads)
{
    WideStringConverter converter;
    std::atomic<int> wrong(0);
    std::vector<std::thread> threads;
    for (int t = 0; t < 6; ++t)
    {
        // The threads use converter and wrong by reference, so they must be joined before these
        // locals go out of scope.
        threads.emplace_back([&converter, &wrong] {
            for (int i = 0; i < 200; ++i)
            {
                tolva_wstring text;
                converter.ConvertToWString("\xA4\x40", 2, ENC_BIG5, text);
                char back[4];
                bool truncated = false;
                const tolva_int32 written = converter.ConvertFromWString(text, back, 4, ENC_BIG5, truncated);
                // Big5 A4 40 is U+4E00, and the way back must give the same two bytes. A converter
                // shared by two threads at once could mix up their state here.
                if ((L'\u4e00' != text.CharAt(0)) || (2 != written) || (0 != memcmp(back, "\xA4\x40", 2)))
                {
                    ++wrong;
                }
            }
        });
    }
    for (std::thread& thread : threads)
    {
        thread.join();
    }
    EXPECT_EQ(0, wrong.load());
    const size_t pooled = converter.GetPooledConverterCount(ENC_BIG5);
    EXPECT_GE(pooled, 1u);
    // How many are pooled depends on how the threads overlapped, but no more than six calls can
    // run at once. A higher count would mean that converters are opened anew instead of reused.
    EXPECT_LE(pooled, 6u);
    // The pool is kept by encoding, and GBK was not used.
    EXPECT_EQ(0u, converter.GetPooledConverterCount(ENC_GBK));
}

TEST(WideStringConverter, InstalledIntoTheWideString)
{
    // Declared outside the inner block so that it outlives its installation.
    WideStringConverter converter(s_fakeDirect);
    {
        InstalledConverter installed(&converter);
        EXPECT_EQ(&converter, tolva_wstring::GetWStringConverter());
        s_directCalls = 0;
        const tolva_wstring text("through the platform");
        // Building the string from narrow text makes one call to the direct converter; reading it
        // back as UTF-8 makes the second.
        EXPECT_EQ(1, s_directCalls.load());
        EXPECT_EQ("through the platform", text.GetAsUTF8());
        EXPECT_EQ(2, s_directCalls.load());
        const tolva_wstring e(L"h\u00e9");
        EXPECT_EQ("h\xC3\xA9", e.GetAsUTF8());
        EXPECT_EQ("h\xE9", e.GetAsAnsiString(ENC_LATIN1));
        EXPECT_EQ(std::wstring(L"h\u00e9"), e.GetAsPlatformWString());
        // The platform wide string is made as UTF-32LE, for which the fake has no function, so ICU
        // did it and left one converter in the pool.
        EXPECT_EQ(1u, converter.GetPooledConverterCount(ENC_UTF32_LE));
    }
    EXPECT_EQ(nullptr, tolva_wstring::GetWStringConverter());
}

namespace {

// A random UTF-16 text with what a single-byte target cannot hold: marks
// that ICU would drop as default-ignorable, characters outside latin1 and
// cp1252, supplementary pairs and lone surrogates.
std::u16string AgreementText(std::mt19937& io_random, size_t in_length)
{
    static const char16_t s_special[] = {u'\uFEFF', u'\u200B', u'\uFFA0', u'\u00AD',        u'\u034F',
                                         u'\u20AC', u'\u2122', u'\u0152', u'\u0081',        u'\u009D',
                                         u'\u00E9', u'\u0100', u'\u3042', char16_t(0xD800), char16_t(0xDFFF),
                                         u'\uFFFD', u'\u0000', u'\u007F'};
    std::u16string text;
    std::uniform_int_distribution<int> kind(0, 5);
    // An emoji adds two units at once, so the text can be one unit longer than in_length. Callers
    // take the length from the result.
    while (text.size() < in_length)
    {
        switch (kind(io_random))
        {
        case 0: text += static_cast<char16_t>(u'a' + io_random() % 26); break;
        case 1: text += static_cast<char16_t>(0x80 + io_random() % 0x80); break;
        case 2: text += static_cast<char16_t>(io_random() % 0x10000); break;
        case 3: text += u"\U0001F600"; break;
        // Kinds 4 and 5 both land here, so about a third of the steps pick a special character.
        default: text += s_special[io_random() % (sizeof(s_special) / sizeof(s_special[0]))]; break;
        }
    }
    return text;
}

} // namespace

TEST(WideStringConverter, LengthAgreesWithTheBytesWrittenByEitherPath)
{
    // Every encoding with a direct converter: the length measured (through
    // ICU), the bytes written into room for the direct converter's worst
    // case (tlconv) and into exactly the measured room (ICU) agree.
    WideStringConverter converter(GetTlconvDirectConverters());
    // UTF-16LE is not among them: a cut there returns the bytes written, as OutOfWideStrings
    // shows, and the check with one byte less room expects the full length.
    const EncodingType encodings[] = {ENC_UTF8,   ENC_UTF16_BE, ENC_UTF32_LE,          ENC_UTF32_BE,
                                      ENC_LATIN1, ENC_CP1252,   ENC_IBM_5348_LATIN1_V2};
    // A fixed seed, so a failing round comes back on the next run.
    std::mt19937 random(13);
    for (EncodingType encoding : encodings)
    {
        for (int round = 0; round < 300; ++round)
        {
            // Lengths asked for run from 1 to 40 and start over, so short texts come up as often
            // as long ones.
            const std::u16string text = AgreementText(random, 1 + round % 40);
            const tolva_uint32 units = static_cast<tolva_uint32>(text.size());
            const tolva_int32 length = converter.GetLengthAsEncoding(text.data(), units, encoding);
            const tolva_int32 bound = converter.GetUpperBoundLengthAsEncoding(text.data(), units, encoding);
            ASSERT_GE(bound, length);
            // The extra byte is not part of the room passed on; it keeps the vector from being
            // empty.
            std::vector<char> direct(static_cast<size_t>(bound) + 1, '\x55');
            bool truncated = true;
            ASSERT_EQ(length,
                      converter.ConvertFromWString(text.data(), units, direct.data(), bound, encoding, truncated))
                << "encoding " << encoding << " round " << round;
            EXPECT_FALSE(truncated);
            std::vector<char> exact(static_cast<size_t>(length) + 1, '\x55');
            ASSERT_EQ(length,
                      converter.ConvertFromWString(text.data(), units, exact.data(), length, encoding, truncated));
            EXPECT_FALSE(truncated);
            ASSERT_EQ(std::string(direct.data(), length), std::string(exact.data(), length))
                << "encoding " << encoding << " round " << round;
            // With a length of 0 the room below would be -1, which aborts.
            if (length > 0)
            {
                // One byte short: cut, and the length needed is still reported.
                EXPECT_EQ(length, converter.ConvertFromWString(text.data(), units, exact.data(), length - 1, encoding,
                                                               truncated));
                EXPECT_TRUE(truncated);
            }
        }
    }
}

TEST(WideStringConverter, UnmappableIgnorablesAreSubstitutedLikeAnyOther)
{
    // U+FEFF and U+200B have no latin1 or cp1252 byte, U+FFA0 none in
    // ibm-5348: each becomes the substitution byte, whatever the room.
    WideStringConverter converter(GetTlconvDirectConverters());
    const std::u16string text = u"a\uFEFFb\u200Bc\uFFA0";
    for (EncodingType encoding : {ENC_LATIN1, ENC_CP1252, ENC_IBM_5348_LATIN1_V2})
    {
        EXPECT_EQ(6, converter.GetLengthAsEncoding(text.data(), 6, encoding));
        // The exact room and a generous one, because the room decides which path writes the bytes.
        for (tolva_int32 room : {6, 64})
        {
            char buffer[64] = {};
            bool truncated = true;
            EXPECT_EQ(6, converter.ConvertFromWString(text.data(), 6, buffer, room, encoding, truncated));
            // Split literals keep 'b' and 'c' from being read as further hex digits of \x1A.
            EXPECT_EQ("a\x1A"
                      "b\x1A"
                      "c\x1A",
                      std::string(buffer, 6))
                << encoding << " into " << room;
        }
    }
}
