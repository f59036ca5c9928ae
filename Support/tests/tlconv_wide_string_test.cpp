// The wide string converter gives the same text with the tlconv converters
// in front of ICU as with ICU alone.
#include "helpers.h"

#include "Support/PlatformAbstraction/ICU/TlconvDirectConverters.h"
#include "Support/PlatformAbstraction/ICU/WideStringConverter.h"
#include "Support/PlatformAbstraction/tolva_wstring.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace Tolva;
using namespace Tolva::Support;
using SupportTest::W;

namespace {

// Counts the conversions that found a tlconv converter, so that a pass is
// not ICU answering both sides.
std::atomic<int> s_directFound(0);

// Converts the same text with two WideStringConverter objects, one using ICU alone and one that is
// given the tlconv functions as well, and requires equal results. The first test encodes wide text
// at several buffer sizes and decodes it again; the second feeds ill-formed and unmapped input to
// compare the replacements. The second converter gets its functions through the s_counting table,
// whose CountingProc adds to s_directFound whenever a direct converter exists for the pair of
// encodings. The first test relies on that count to show that the direct path was available at
// all.
WideStringConverter::DirectConvertProc CountingProc(int in_source, int in_target)
{
    const WideStringConverter::DirectConvertProc proc =
        GetTlconvDirectConverters().m_getProc(in_source, in_target);
    s_directFound += (nullptr != proc) ? 1 : 0;
    return proc;
}

int Size(int in_source, int in_target, unsigned long in_bytes)
{
    return GetTlconvDirectConverters().m_getSize(in_source, in_target, in_bytes);
}

const WideStringConverter::DirectConverters s_counting = {CountingProc, Size};

// Takes the raw bytes by length, so embedded nuls and lone surrogates take part in the comparison,
// which a conversion to UTF-8 might hide.
std::string Utf16Of(const tolva_wstring& in_text)
{
    return std::string(reinterpret_cast<const char*>(in_text.GetConstBuffer()),
                       static_cast<size_t>(in_text.GetLengthInBytes()));
}

struct Encoded
{
    std::string m_bytes;
    bool m_truncated;
    // The length the converter reports, kept uncut even when it exceeds the room given.
    tolva_int32 m_length;
};

Encoded FromWide(WideStringConverter& io_converter, const tolva_wstring& in_text, EncodingType in_encoding,
                 tolva_int32 in_room)
{
    // The extra byte keeps the buffer non-empty when the room is 0.
    std::vector<char> buffer(static_cast<size_t>(in_room) + 1, '\x55');
    bool truncated = false;
    const tolva_int32 length = io_converter.ConvertFromWString(in_text, buffer.data(), in_room, in_encoding, truncated);
    // On truncation the reported length may be more than the room, so the smaller of the two
    // bounds what is read from the buffer.
    const size_t kept = static_cast<size_t>(std::min(length, in_room));
    return {std::string(buffer.data(), kept), truncated, length};
}

// Latin1 and cp1252 lack many characters of the texts, so the encoding side meets replacements as
// well as plain mappings.
const EncodingType kEncodings[] = {ENC_UTF8, ENC_UTF16_BE, ENC_UTF32_LE, ENC_UTF32_BE, ENC_LATIN1, ENC_CP1252};

// The texts run from ASCII through two-, three- and four-byte UTF-8 characters. Some letters are
// written as \x65 because a hex escape takes in every hex digit that follows: a plain e after \xA9
// would become part of the escape.
const char* const kTexts[] = {
    "",
    "a",
    "plain ASCII text that is long enough for the sixteen-byte blocks, and then some more",
    "caf\xC3\xA9 cr\xC3\xA8me br\xC3\xBBl\xC3\xA9\x65",
    "Gr\xC3\xBC\xC3\x9F\x65 aus K\xC3\xB6ln \xC3\xA0 \xC3\xA9t\xC3\xA9 \xC3\xB1\xC3\xB1\xC3\xB1\xC3\xB1\xC3\xB1\xC3\xB1\xC3\xB1\xC3\xB1\xC3\xB1",
    "\xE2\x82\xAC 5, \xE2\x84\xA2, \xE2\x80\x9Cquoted\xE2\x80\x9D \xE2\x80\x93 \xE2\x80\xA6 \xC5\x93\xC5\xB8\xC6\x92",
    "C1 controls \xC2\x80\xC2\x81\xC2\x8D\xC2\x9F and \xC2\xA0\xC2\xFF",
    "\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82 \xD0\xBC\xD0\xB8\xD1\x80 \xCE\xB1\xCE\xB2\xCE\xB3\xCE\xB4\xCE\xB5\xCE\xB6\xCE\xB7\xCE\xB8",
    "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E\xE3\x81\xAE\xE3\x83\x86\xE3\x82\xAD\xE3\x82\xB9\xE3\x83\x88",
    "emoji \xF0\x9F\x98\x80 clef \xF0\x9D\x84\x9E last plane \xF4\x8F\xBF\xBF",
    "embedded\0nul",
};

} // namespace

TEST(TlconvWideString, SameTextAsIcuAlone)
{
    WideStringConverter icu;
    WideStringConverter direct(s_counting);
    // The counter is shared by the tests of this file, so it starts again from zero here.
    s_directFound = 0;
    for (const char* utf8 : kTexts)
    {
        // strcmp stops at the embedded nul and so sees just "embedded"; that text gets its full
        // length by hand, 8 + 1 + 3 = 12 bytes. The others end at their terminator.
        const std::string bytes = (0 == strcmp(utf8, "embedded")) ? std::string(utf8, 12) : std::string(utf8);
        const tolva_wstring text = tolva_wstring::CreateFromUTF8(bytes.data(), static_cast<tolva_int32>(bytes.size()));
        for (const EncodingType encoding : kEncodings)
        {
            SCOPED_TRACE(testing::Message() << "encoding " << encoding << " text \"" << bytes << "\"");
            const tolva_int32 room = icu.GetLengthAsEncoding(text, encoding);
            EXPECT_LE(room, direct.GetUpperBoundLengthAsEncoding(text, encoding));
            // More room than needed, exactly enough, and half, which forces truncation and may
            // fall inside a character. Both sides must cut at the same place.
            for (const tolva_int32 size : {room + 8, room, room / 2})
            {
                const Encoded expected = FromWide(icu, text, encoding, size);
                const Encoded got = FromWide(direct, text, encoding, size);
                EXPECT_EQ(expected.m_bytes, got.m_bytes) << size;
                EXPECT_EQ(expected.m_truncated, got.m_truncated) << size;
                EXPECT_EQ(expected.m_length, got.m_length) << size;
            }
            // Both decoders get the bytes ICU encoded, so a difference below comes from decoding
            // alone.
            const std::string encoded = FromWide(icu, text, encoding, room).m_bytes;
            tolva_wstring viaIcu;
            tolva_wstring viaDirect;
            icu.ConvertToWString(encoded.data(), static_cast<tolva_int32>(encoded.size()), encoding, viaIcu);
            direct.ConvertToWString(encoded.data(), static_cast<tolva_int32>(encoded.size()), encoding, viaDirect);
            EXPECT_EQ(Utf16Of(viaIcu), Utf16Of(viaDirect));
        }
    }
    // Without this the test would also pass if no direct converter were found and ICU did the work
    // on both sides.
    EXPECT_GT(s_directFound.load(), 0);
}

// Ill-formed and unmapped input where the direct converters replace as ICU
// does. (Whole strings are converted with the older UTF-8 rules, which count
// the U+FFFD of overlong, surrogate and out-of-range sequences differently.)
TEST(TlconvWideString, ReplacementsAsIcuAlone)
{
    struct Input
    {
        EncodingType m_encoding;
        std::string m_bytes;
    };
    std::string allBytes;
    for (int b = 1; b < 256; ++b)
    {
        allBytes.push_back(static_cast<char>(b));
    }
    // The UTF-8 rows hold a stray continuation byte, a byte that is never valid, and sequences cut
    // short by the end or by a letter. The UTF-16 rows hold a high surrogate before a letter, a
    // lone low one, and a high one at the end; they contain zero bytes and so need the explicit
    // length of 4. Literals are split before b and A, which would otherwise extend the hex escape.
    const Input inputs[] = {
        {ENC_UTF8, "\x80"},
        {ENC_UTF8, "a\xFF" "b"},
        {ENC_UTF8, "ab\xE2\x82"},
        {ENC_UTF8, "\xE2\x82" "A"},
        {ENC_UTF8, "\xF0\x9F\x98"},
        {ENC_UTF16_BE, std::string("\xD8\x3D\x00\x41", 4)},
        {ENC_UTF16_BE, std::string("\x00\x41\xDC\x00", 4)},
        {ENC_UTF16_BE, std::string("\x00\x41\xD8\x3D", 4)},
        {ENC_LATIN1, allBytes},
        {ENC_CP1252, allBytes},
    };
    WideStringConverter icu;
    WideStringConverter direct(s_counting);
    for (const Input& input : inputs)
    {
        SCOPED_TRACE(testing::Message() << "encoding " << input.m_encoding << " bytes " << input.m_bytes.size());
        tolva_wstring viaIcu;
        tolva_wstring viaDirect;
        const tolva_int32 length = static_cast<tolva_int32>(input.m_bytes.size());
        icu.ConvertToWString(input.m_bytes.data(), length, input.m_encoding, viaIcu);
        direct.ConvertToWString(input.m_bytes.data(), length, input.m_encoding, viaDirect);
        EXPECT_EQ(Utf16Of(viaIcu), Utf16Of(viaDirect));
    }

    // Characters that latin1 and cp1252 lack, and lone surrogates.
    const char16_t unmapped[] = {u'a', 0x0100, 0x20AC, 0xD83D, u'b', 0xDE00, 0x0080, 0x2122, 0xD83D, 0xDE00};
    // Counts UTF-16 units, so the surrogate pair at the end is two of the ten.
    const tolva_uint32 count = sizeof unmapped / sizeof unmapped[0];
    for (const EncodingType encoding : kEncodings)
    {
        // Ten units take at most 40 bytes even in UTF-32, so 64 leaves room and nothing is
        // truncated.
        char expected[64];
        char got[64];
        bool truncatedIcu = false;
        bool truncatedDirect = false;
        const tolva_int32 lengthIcu = icu.ConvertFromWString(unmapped, count, expected, 64, encoding, truncatedIcu);
        const tolva_int32 lengthDirect = direct.ConvertFromWString(unmapped, count, got, 64, encoding, truncatedDirect);
        // Stops the test on a mismatch, since the next line builds its strings from these lengths.
        ASSERT_EQ(lengthIcu, lengthDirect) << encoding;
        EXPECT_EQ(std::string(expected, lengthIcu), std::string(got, lengthDirect)) << encoding;
    }
}
