// Tests of stream converter: WideStreamConverter, WideStreamConverterFactory.
#include "helpers.h"

#include "Support/Exceptions/ErrorException.h"
#include "Support/PlatformAbstraction/ICU/EncodingInfo.h"
#include "Support/PlatformAbstraction/ICU/ICUUtils.h"
#include "Support/PlatformAbstraction/ICU/TlconvDirectConverters.h"
#include "Support/PlatformAbstraction/ICU/TlconvStreamConverter.h"
#include "Support/PlatformAbstraction/ICU/WideStreamBlitter.h"
#include "Support/PlatformAbstraction/ICU/WideStreamConverter.h"
#include "Support/PlatformAbstraction/ICU/WideStreamConverterFactory.h"

#include <gtest/gtest.h>
#include <string>
#include <typeinfo>
#include <unicode/ucnv.h>
#include <vector>

using namespace Tolva;
using namespace Tolva::Support;

namespace {

using SupportTest::Bytes;

// Checks that text converted in pieces gives the same bytes as the whole text converted at once.
// CheckEveryCut encodes a UTF-8 sample into the source encoding, takes the expected bytes from
// Reference, and has Stream feed the converter each cut of the source and collect its targets. The
// same check runs over the ICU converter, the copying one and the one built on direct converters,
// with and without terminators. Other tests pin the contract of Convert, the choice made by the
// factory, and bad input. A converter is reused for many runs, so Stream must reinitialize it
// first.
Bytes ToBytes(const std::string& in_text)
{
    return Bytes(in_text.begin(), in_text.end());
}

// The whole text converted at once by ICU.
Bytes Reference(const Bytes& in_source, EncodingType in_from, EncodingType in_to)
{
    // The widest growth is one byte to a four-byte UTF-32 unit, so four times the source is
    // enough, with some room over for empty text.
    std::vector<char> out(in_source.size() * 4 + 16);
    UErrorCode status = U_ZERO_ERROR;
    const int32_t length = ucnv_convert(ICUUtils::GetEncoding(in_to), ICUUtils::GetEncoding(in_from), out.data(),
                                        static_cast<int32_t>(out.size()),
                                        reinterpret_cast<const char*>(in_source.data()),
                                        static_cast<int32_t>(in_source.size()), &status);
    // A warning status counts as success here, so a result without a terminator passes; the
    // returned length marks its end.
    EXPECT_TRUE(U_SUCCESS(status)) << u_errorName(status);
    // ucnv_convert writes a BOM for some Unicode targets; these tests use the
    // byte-order-specific names, which do not.
    return Bytes(out.begin(), out.begin() + length);
}

Bytes EncodeText(const std::string& in_utf8, EncodingType in_to)
{
    // Samples are written in UTF-8 whatever encoding a test reads from, so one literal can serve
    // several pairs.
    return Reference(ToBytes(in_utf8), ENC_UTF8, in_to);
}

// Feeds the source in the given pieces and reads the output in targets of
// in_targetSize bytes, the way a caller fetching long data in parts does.
// In nul-terminated mode every piece must end in a zero code unit and
// decode without a replacement character (whole characters only).
Bytes Stream(IWStreamConverter& io_converter, const Bytes& in_source, const std::vector<size_t>& in_cuts,
             size_t in_targetSize, EncodingType in_targetEnc, bool in_nulTerminate)
{
    const tolva_uint8 unit = EncodingInfo::GetNumBytesInCodeUnit(in_targetEnc);
    // Drops what an earlier run left behind, such as part of a character or output not yet
    // fetched.
    io_converter.ReInitialize();
    Bytes out;
    // The bytes past the stated size are guards; the first of them is checked after each filled
    // target.
    Bytes target(in_targetSize + 8, 0xEE);
    // The target is set once before the first piece and stays in place while more source is asked
    // for.
    io_converter.SetTarget(target.data(), static_cast<tolva_signed_native>(in_targetSize));
    size_t from = 0;
    // One round more than there are cuts: n cuts make n + 1 pieces, and the last runs to the end
    // of the source. A cut at 0 or at the end makes an empty piece, which the converter must
    // accept.
    for (size_t piece = 0; piece <= in_cuts.size(); ++piece)
    {
        const size_t to = (piece < in_cuts.size()) ? in_cuts[piece] : in_source.size();
        const bool last = (piece == in_cuts.size());
        io_converter.SetSource(in_source.data() + from, static_cast<tolva_signed_native>(to - from));
        from = to;
        // One piece can fill many targets. The limit turns a converter that stops advancing into a
        // failure instead of an endless loop.
        for (int rounds = 0;; ++rounds)
        {
            if (rounds > 100000)
            {
                ADD_FAILURE() << "no progress";
                return out;
            }
            const tolva_int32 written = io_converter.Convert(last);
            // -1 asks for more source. The target is kept, and bytes already in it are counted in
            // a later result. After the final piece there is nothing more to give, so -1 is a
            // failure there.
            if (-1 == written)
            {
                EXPECT_FALSE(last);
                break;
            }
            EXPECT_LE(static_cast<size_t>(written), in_targetSize);
            if (in_nulTerminate)
            {
                // The terminator lies behind the counted bytes and is as wide as a code unit of
                // the target encoding, but must still fit within the target.
                EXPECT_EQ(Bytes(unit, 0), Bytes(target.begin() + written, target.begin() + written + unit));
                if (0 != written)
                {
                    // Each part is decoded by itself. A character split between two targets would
                    // turn into U+FFFD, which the samples do not contain.
                    const tolva_wstring text(target.data(), written, in_targetEnc);
                    for (tolva_int32 i = 0; i < text.GetLength(); ++i)
                    {
                        EXPECT_NE(0xFFFD, text.CodeUnitAt(i)) << "a piece ends inside a character";
                    }
                }
            }
            EXPECT_EQ(0xEE, target[in_targetSize]) << "written past the target";
            out.insert(out.end(), target.begin(), target.begin() + written);
            // Being on the last piece is not enough: output may still wait inside the converter
            // for another target.
            if (last && !io_converter.HasTargetDataLeft())
            {
                return out;
            }
            // The buffer can be used again because its bytes have been copied to out. The source
            // is not set again, as the converter goes on from where it stopped.
            io_converter.SetTarget(target.data(), static_cast<tolva_signed_native>(in_targetSize));
        }
    }
    // Reached when the final piece ended with -1, which has already been recorded as a failure.
    return out;
}

// A stand-in for the C utility library's direct converters, written
// plainly: UTF-8 to UTF-16LE and back, whole characters only, -2 for a
// character cut at the end of a source that is not final.
int Utf8ToUtf16(BUF* io_source, BUF* io_target, int in_options)
{
    while (0 != buf_len(io_source))
    {
        const unsigned char* p = buf_head(io_source);
        const size_t left = buf_len(io_source);
        const unsigned char lead = p[0];
        // The lead byte gives the length: 0xE2 >> 4 is 14, so 3 bytes. A byte that cannot start a
        // character gives 0 and is replaced by U+FFFD, one byte at a time.
        const size_t need = (lead < 0x80) ? 1 : ((lead >> 5) == 6) ? 2 : ((lead >> 4) == 14) ? 3 : ((lead >> 3) == 30) ? 4 : 0;
        char32_t cp = 0xFFFD;
        size_t consumed = 1;
        if (need > left)
        {
            // Bit 0 of the options marks the final source. Without it the cut character stays
            // unread in the source for the next call; with it the remaining bytes become a single
            // U+FFFD.
            if (0 == (in_options & 1))
            {
                return -2;
            }
            consumed = left;
        }
        else if (need > 1)
        {
            // The mask keeps the payload of the lead byte. For E2 82 AC it is 0x7F >> 3 = 0x0F,
            // which leaves 2; the next bytes add 6 bits each, giving 0x82 and then 0x20AC.
            cp = lead & (0x7F >> need);
            for (size_t i = 1; i < need; ++i)
            {
                cp = (cp << 6) | (p[i] & 0x3F);
            }
            consumed = need;
        }
        else if (1 == need)
        {
            cp = lead;
        }
        const size_t bytes = (cp < 0x10000) ? 2 : 4;
        // Checked before anything is written or consumed, so after -3 the same character can be
        // converted again into a new target.
        if (buf_left(io_target) < bytes)
        {
            return -3;
        }
        unsigned char* out = buf_tail(io_target);
        if (cp < 0x10000)
        {
            out[0] = cp & 0xFF;
            out[1] = cp >> 8;
        }
        else
        {
            // U+1F600 less 0x10000 is 0xF600. Its upper bits give 0xD83D and its lower ten 0xDE00,
            // written as 3D D8 00 DE.
            const char32_t lead16 = 0xD800 + ((cp - 0x10000) >> 10);
            const char32_t trail16 = 0xDC00 + ((cp - 0x10000) & 0x3FF);
            out[0] = lead16 & 0xFF;
            out[1] = lead16 >> 8;
            out[2] = trail16 & 0xFF;
            out[3] = trail16 >> 8;
        }
        // Both buffers move together after a whole character, so at each return they agree on how
        // far the text has come.
        buf_gain(io_target, bytes);
        buf_lose(io_source, consumed);
    }
    return 0;
}

// The way back keeps the same rules: -2 for a character cut before the final source, -3 for a full
// target, 0 when the source is used up.
int Utf16ToUtf8(BUF* io_source, BUF* io_target, int in_options)
{
    while (0 != buf_len(io_source))
    {
        const unsigned char* p = buf_head(io_source);
        const size_t left = buf_len(io_source);
        char32_t cp = 0xFFFD;
        size_t consumed = 2;
        // A single byte is half a code unit. It waits for its other half, or is replaced if the
        // source is final.
        if (left < 2)
        {
            if (0 == (in_options & 1))
            {
                return -2;
            }
            consumed = left;
        }
        else
        {
            const char32_t unit = p[0] | (p[1] << 8);
            cp = unit;
            if ((unit >= 0xD800) && (unit < 0xDC00))
            {
                // A lead surrogate needs the two bytes of its trail as well, so a cut between the
                // two halves counts as a cut character.
                if (left < 4)
                {
                    if (0 == (in_options & 1))
                    {
                        return -2;
                    }
                    cp = 0xFFFD;
                    consumed = left;
                }
                else
                {
                    // D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600.
                    cp = 0x10000 + ((unit - 0xD800) << 10) + ((p[2] | (p[3] << 8)) - 0xDC00);
                    consumed = 4;
                }
            }
        }
        // Built aside first, because the room needed is known once the character is encoded and
        // the target must stay untouched if it does not fit.
        unsigned char bytes[4];
        size_t count = 0;
        if (cp < 0x80)
        {
            bytes[count++] = static_cast<unsigned char>(cp);
        }
        else if (cp < 0x800)
        {
            bytes[count++] = 0xC0 | (cp >> 6);
            bytes[count++] = 0x80 | (cp & 0x3F);
        }
        else if (cp < 0x10000)
        {
            // U+20AC takes this branch: 2, 2 and 0x2C are the three groups of bits, giving E2 82
            // AC.
            bytes[count++] = 0xE0 | (cp >> 12);
            bytes[count++] = 0x80 | ((cp >> 6) & 0x3F);
            bytes[count++] = 0x80 | (cp & 0x3F);
        }
        else
        {
            bytes[count++] = 0xF0 | (cp >> 18);
            bytes[count++] = 0x80 | ((cp >> 12) & 0x3F);
            bytes[count++] = 0x80 | ((cp >> 6) & 0x3F);
            bytes[count++] = 0x80 | (cp & 0x3F);
        }
        if (buf_left(io_target) < count)
        {
            return -3;
        }
        memcpy(buf_tail(io_target), bytes, count);
        buf_gain(io_target, count);
        buf_lose(io_source, consumed);
    }
    return 0;
}

// The numbers must match the values of ENC_UTF8 and ENC_UTF16_LE, which callers cast to int. A
// null result means that there is no direct converter for the pair.
WideStringConverter::DirectConvertProc StandInProc(int in_source, int in_target)
{
    if ((0 == in_source) && (1 == in_target))
    {
        return Utf8ToUtf16;
    }
    if ((1 == in_source) && (0 == in_target))
    {
        return Utf16ToUtf8;
    }
    return nullptr;
}

// Mixes characters of 1, 2, 3 and 4 bytes, so cuts fall at each place inside them and UTF-16 gets
// surrogate pairs. The literal is split before b because the hex escape would take that letter as
// another digit.
const char s_mixedText[] = "a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80z \xC3\x9F\xE2\x82\xAC" "b\xF0\x9F\x8E\x89\xC3\xA9";

struct Pair
{
    EncodingType m_from;
    EncodingType m_to;
    // UTF-8 text, not text in m_from; it must consist of characters that both encodings can hold.
    const char* m_utf8;
};

// Text cut into two pieces between every pair of bytes, read back in
// targets of many sizes, gives the bytes of the whole text converted at once.
void CheckEveryCut(IWStreamConverter& io_converter, const Pair& in_pair, bool in_nulTerminate)
{
    const Bytes source = EncodeText(in_pair.m_utf8, in_pair.m_from);
    const Bytes expected = Reference(source, in_pair.m_from, in_pair.m_to);
    const size_t unit = EncodingInfo::GetNumBytesInCodeUnit(in_pair.m_to);
    std::vector<size_t> sizes;
    if (in_nulTerminate)
    {
        // Room for the widest character and the terminator at least.
        for (size_t size = 4 + unit; size < 4 + unit + 6; ++size)
        {
            // For UTF-16 this gives the sizes 6 to 11, so odd sizes with a byte to spare are
            // covered too.
            sizes.push_back(size);
        }
    }
    else
    {
        // Without terminators a target may end inside a character or even a code unit, so sizes
        // down to one byte must work.
        sizes = {1, 2, 3, 5, 7};
    }
    sizes.push_back(64);
    sizes.push_back(4096);
    // Both ends are included, so an empty first piece and an empty last piece are tried as well.
    for (size_t cut = 0; cut <= source.size(); ++cut)
    {
        for (const size_t size : sizes)
        {
            SCOPED_TRACE(testing::Message() << in_pair.m_from << "->" << in_pair.m_to << " cut " << cut << " target "
                                            << size << (in_nulTerminate ? " nul" : ""));
            EXPECT_EQ(expected, Stream(io_converter, source, {cut}, size, in_pair.m_to, in_nulTerminate));
        }
    }    // And one byte at a time: a character is completed over several pieces.
    std::vector<size_t> everyByte;
    // Starting at 1 and stopping before the end makes each piece exactly one byte, with no empty
    // piece.
    for (size_t cut = 1; cut < source.size(); ++cut)
    {
        everyByte.push_back(cut);
    }
    for (const size_t size : sizes)
    {
        SCOPED_TRACE(testing::Message() << in_pair.m_from << "->" << in_pair.m_to << " bytewise, target " << size
                                        << (in_nulTerminate ? " nul" : ""));
        EXPECT_EQ(expected, Stream(io_converter, source, everyByte, size, in_pair.m_to, in_nulTerminate));
    }
}

// The code page pairs have their own samples, since their characters must exist in the code page
// for the bytes to match. The Japanese text brings characters of two bytes in Shift-JIS.
const Pair s_pairs[] = {
    {ENC_UTF8, ENC_UTF16_LE, s_mixedText},
    {ENC_UTF16_LE, ENC_UTF8, s_mixedText},
    {ENC_UTF8, ENC_UTF32_LE, s_mixedText},
    {ENC_UTF16_LE, ENC_UTF32_BE, s_mixedText},
    {ENC_UTF32_LE, ENC_UTF16_BE, s_mixedText},
    {ENC_CP1252, ENC_UTF8, "caf\xC3\xA9 \xE2\x82\xAC 5 \xC3\x9F"},
    {ENC_UTF8, ENC_CP1252, "caf\xC3\xA9 \xE2\x82\xAC 5 \xC3\x9F"},
    {ENC_SHIFT_JIS, ENC_UTF16_LE, "a\xE3\x81\x82\xE3\x83\x86x\xE6\xBC\xA2"},
    {ENC_UTF16_LE, ENC_SHIFT_JIS, "a\xE3\x81\x82\xE3\x83\x86x\xE6\xBC\xA2"},
};

} // namespace

TEST(WideStreamConverter, EveryCutGivesTheSameBytes)
{
    for (const Pair& pair : s_pairs)
    {
        for (const bool nul : {false, true})
        {
            WideStreamConverter converter(pair.m_from, pair.m_to, nul);
            CheckEveryCut(converter, pair, nul);
        }
    }
}

TEST(WideStreamConverter, DirectConvertersGiveTheSameBytes)
{
    const Pair pairs[] = {{ENC_UTF8, ENC_UTF16_LE, s_mixedText}, {ENC_UTF16_LE, ENC_UTF8, s_mixedText}};
    for (const Pair& pair : pairs)
    {
        for (const bool nul : {false, true})
        {
            TlconvStreamConverter converter(pair.m_from, pair.m_to, nul,
                                            StandInProc(static_cast<int>(pair.m_from), static_cast<int>(pair.m_to)));
            CheckEveryCut(converter, pair, nul);
        }
    }
}

TEST(WideStreamConverter, CopiesForEquivalentEncodings)
{
    const Pair pairs[] = {{ENC_UTF8, ENC_UTF8, s_mixedText}, {ENC_UTF16_LE, ENC_UTF16_LE, s_mixedText}};
    for (const Pair& pair : pairs)
    {
        for (const bool nul : {false, true})
        {
            // The bytes do not change, but with terminators the copy must still end each target on
            // a whole character.
            WideStreamBlitter converter(pair.m_from, pair.m_to, nul);
            CheckEveryCut(converter, pair, nul);
        }
    }
}

// Long text: the intermediate of the ICU converter is refilled many times.
TEST(WideStreamConverter, LongTextThroughManyPieces)
{
    std::string text;
    while (text.size() < 40000)
    {
        text += s_mixedText;
    }
    for (const bool nul : {false, true})
    {
        WideStreamConverter converter(ENC_UTF8, ENC_UTF16_LE, nul);
        const Bytes source = ToBytes(text);
        std::vector<size_t> cuts;
        // The sample is 24 bytes long and 997 leaves 13 when divided by 24, so successive cuts
        // wander over all offsets of the repeated text, inside characters too.
        for (size_t at = 7; at < source.size(); at += 997)
        {
            cuts.push_back(at);
        }
        // The odd sizes 11 and 4097 cannot be filled with whole UTF-16 units; 100000 holds the
        // whole result at once.
        for (const size_t size : {size_t(11), size_t(4097), size_t(100000)})
        {
            EXPECT_EQ(Reference(source, ENC_UTF8, ENC_UTF16_LE), Stream(converter, source, cuts, size, ENC_UTF16_LE, nul));
        }
    }
}

TEST(WideStreamConverter, PiecesOfTheTargetAreWholeCharacters)
{
    // a and é into 4 bytes of UTF-16 with a terminator: a first, é next.
    WideStreamConverter converter(ENC_UTF8, ENC_UTF16_LE, true);
    const std::string source("a\xC3\xA9");
    unsigned char target[4];
    converter.SetSource(source.data(), 3);
    converter.SetTarget(target, 4);
    // The terminator takes 2 of the 4 bytes, which leaves room for one code unit. The result does
    // not count the terminator.
    EXPECT_EQ(2, converter.Convert(true));
    EXPECT_EQ(Bytes({'a', 0, 0, 0}), Bytes(target, target + 4));
    EXPECT_TRUE(converter.HasTargetDataLeft());
    converter.SetTarget(target, 4);
    EXPECT_EQ(2, converter.Convert(true));
    EXPECT_EQ(Bytes({0xE9, 0, 0, 0}), Bytes(target, target + 4));
    EXPECT_FALSE(converter.HasTargetDataLeft());

    // Without terminators every target is filled to its last byte.
    WideStreamConverter split(ENC_UTF8, ENC_UTF16_LE, false);
    split.SetSource(source.data(), 3);
    split.SetTarget(target, 3);
    // The text is 4 bytes in UTF-16, 61 00 E9 00, so a target of 3 ends in the middle of é and the
    // next one gets its last byte.
    EXPECT_EQ(3, split.Convert(true));
    EXPECT_EQ(Bytes({'a', 0, 0xE9}), Bytes(target, target + 3));
    split.SetTarget(target, 3);
    EXPECT_EQ(1, split.Convert(true));
    EXPECT_EQ(0, target[0]);

    // Too small for anything: finished with data left, nothing written.
    WideStreamConverter tiny(ENC_UTF8, ENC_UTF16_LE, true);
    unsigned char one = 0xEE;
    tiny.SetSource(source.data(), 3);
    tiny.SetTarget(&one, 1);
    // 0 says that the target is finished and a larger one is needed, while -1 would ask for
    // source. One byte cannot even hold the terminator, so it is left as it was.
    EXPECT_EQ(0, tiny.Convert(true));
    EXPECT_TRUE(tiny.HasTargetDataLeft());
    EXPECT_EQ(0xEE, one);
}

TEST(WideStreamConverter, AsksForMoreSourceUntilFlushed)
{
    WideStreamConverter converter(ENC_UTF8, ENC_UTF16_LE, false);
    unsigned char target[16];
    converter.SetTarget(target, sizeof(target));
    converter.SetSource("ab\xE2\x82", 4);
    // The letters a and b could be converted already, but the target is not full and the source is
    // not final, so no count is given yet. E2 82 is kept as the start of a character.
    EXPECT_EQ(-1, converter.Convert(false));
    converter.SetSource("\xAC", 1);
    EXPECT_EQ(-1, converter.Convert(false));
    converter.SetSource("", 0);
    // An empty source with the flush ends the text. The 6 counts everything put into the target
    // since it was set, over all three calls.
    EXPECT_EQ(6, converter.Convert(true));
    EXPECT_EQ(Bytes({'a', 0, 'b', 0, 0xAC, 0x20}), Bytes(target, target + 6));
}

TEST(WideStreamConverterFactory, PicksTheConverter)
{
    struct Case
    {
        EncodingType m_from;
        EncodingType m_to;
        bool m_useDirect;
        const std::type_info& m_type;
    } const cases[] = {
        {ENC_CP1252, ENC_CP1252, true, typeid(WideStreamBlitter)},
        {ENC_CP1252, ENC_IBM_5348_LATIN1_V2, true, typeid(WideStreamBlitter)},
        {ENC_US_ASCII, ENC_UTF8, true, typeid(WideStreamBlitter)},
        {ENC_US_ASCII, ENC_UTF16_LE, true, typeid(WideStreamConverter)},
        {ENC_UTF8, ENC_UTF16_LE, true, typeid(TlconvStreamConverter)},
        {ENC_UTF8, ENC_UTF16_LE, false, typeid(WideStreamConverter)},
        {ENC_UTF8, ENC_UTF32_LE, true, typeid(WideStreamConverter)},
        {ENC_SHIFT_JIS, ENC_UTF8, true, typeid(WideStreamConverter)},
    };
    for (const Case& c : cases)
    {
        WideStreamConverterFactory factory(true, StandInProc);
        // Set after construction with true, so the case with false shows that this later setting
        // counts.
        factory.SetUseTlconv(c.m_useDirect);
        AutoPtr<IWStreamConverter> converter = factory.MakeNewWStreamConverter(c.m_from, c.m_to, false);
        EXPECT_TRUE(converter->CanConvert(c.m_from, c.m_to));
        // typeid on a reference gives the class of the object made, not that of the interface.
        const IWStreamConverter& made = *converter;
        EXPECT_EQ(c.m_type, typeid(made)) << c.m_from << "->" << c.m_to;
    }
    // With no function given, even a pair that could be direct goes to ICU.
    WideStreamConverterFactory icuOnly(true);
    AutoPtr<IWStreamConverter> made = icuOnly.MakeNewWStreamConverter(ENC_UTF8, ENC_UTF16_LE, true);
    const IWStreamConverter& icu = *made;
    EXPECT_EQ(typeid(WideStreamConverter), typeid(icu));
}

TEST(WideStreamConverter, InvalidInputOfTheDirectConverter)
{
    // This converter reports -1, invalid input, at once, so the test depends on the error path and
    // not on how the bytes are decoded.
    TlconvStreamConverter converter(ENC_UTF8, ENC_UTF16_LE, false,
                                    [](BUF*, BUF*, int) -> int { return -1; });
    unsigned char target[8];
    converter.SetTarget(target, sizeof(target));
    converter.SetSource("\xFF\xFEz", 3);
    try
    {
        converter.Convert(true);
        // Reached when Convert returns normally, so a missing exception cannot pass unseen.
        FAIL() << "no exception";
    }
    catch (const ErrorException& e)
    {
        EXPECT_EQ("ICUBadInputErr", SupportTest::U8(e.GetMessageKeyOrText()));
        // Must stop the test if it fails, because the next line reads the second parameter.
        ASSERT_EQ(2u, e.GetMessageParams()->size());
        // The message shows the first two source bytes in hexadecimal; the z after them is not
        // part of it.
        EXPECT_EQ("FFFE", SupportTest::U8((*e.GetMessageParams())[1]));
    }
}

// The C utility library's converters, on and off, against the whole text
// converted by ICU, for text cut between every pair of bytes.
TEST(WideStreamConverter, TlconvAndICUGiveTheSameBytes)
{
    const WideStringConverter::DirectConverters tlconv = GetTlconvDirectConverters();
    WideStreamConverterFactory direct(true, tlconv.m_getProc);
    WideStreamConverterFactory icu(false, tlconv.m_getProc);
    int directPairs = 0;
    // Walks the encodings by number, which relies on their values having no gaps from ENC_UTF8 to
    // ENC_CP1252.
    for (int from = ENC_UTF8; from <= ENC_CP1252; ++from)
    {
        for (int to = ENC_UTF8; to <= ENC_CP1252; ++to)
        {
            if ((from == to) || (nullptr == tlconv.m_getProc(from, to)))
            {
                continue;
            }
            ++directPairs;
            // Relies on the Unicode encodings coming first, up to ENC_UTF32_BE. Other pairs get a
            // sample with no character above U+00FF, which leaves out the euro sign and the emoji.
            const bool unicodeOnly = (from <= ENC_UTF32_BE) && (to <= ENC_UTF32_BE);
            const Pair pair = {static_cast<EncodingType>(from), static_cast<EncodingType>(to),
                               unicodeOnly ? s_mixedText : "caf\xC3\xA9 \xC3\x9F\xC3\xBF x\xC2\xA0y"};
            for (const bool nul : {false, true})
            {
                AutoPtr<IWStreamConverter> fast = direct.MakeNewWStreamConverter(pair.m_from, pair.m_to, nul);
                const IWStreamConverter& made = *fast;
                // Without this check a silent fall back to ICU would pass, as the bytes would be
                // the same.
                EXPECT_EQ(typeid(TlconvStreamConverter), typeid(made));
                CheckEveryCut(*fast, pair, nul);
                AutoPtr<IWStreamConverter> slow = icu.MakeNewWStreamConverter(pair.m_from, pair.m_to, nul);
                CheckEveryCut(*slow, pair, nul);
            }
        }
    }
    // Pins the number of direct pairs, so a pair that disappears is noticed instead of being
    // skipped by the loop. Adding a pair means changing this number.
    EXPECT_EQ(22, directPairs);
}

// Malformed UTF-8 is replaced the same way with the fast converters on and
// off, wherever the text is cut.
TEST(WideStreamConverter, MalformedInputAlikeWithAndWithoutTlconv)
{
    const WideStringConverter::DirectConverters tlconv = GetTlconvDirectConverters();
    WideStreamConverterFactory direct(true, tlconv.m_getProc);
    WideStreamConverterFactory icu(false, tlconv.m_getProc);
    // Holds leads without their continuation, a byte that is never valid, the overlong C0 AF, an
    // encoded surrogate, a value above U+10FFFF, and a character cut off by the end of the text.
    const std::string text("a\xC3(\xE2\x82z\xF0\x9F\x98\xFF\xC0\xAF" "b\xED\xA0\x80\xF4\x90\x80\x80q\xE2\x82");
    const Bytes source = ToBytes(text);
    for (const bool nul : {false, true})
    {
        AutoPtr<IWStreamConverter> fast = direct.MakeNewWStreamConverter(ENC_UTF8, ENC_UTF16_LE, nul);
        AutoPtr<IWStreamConverter> slow = icu.MakeNewWStreamConverter(ENC_UTF8, ENC_UTF16_LE, nul);
        for (size_t cut = 0; cut <= source.size(); ++cut)
        {
            SCOPED_TRACE(testing::Message() << "cut " << cut << (nul ? " nul" : ""));
            // Replacement characters are expected here, so the pieces are not checked for them.
            const size_t size = nul ? 64 : 5;
            // The output of ICU for the same cut and target size is the expected value here, in
            // place of a conversion of the whole text.
            EXPECT_EQ(Stream(*slow, source, {cut}, size, ENC_UTF16_LE, false),
                      Stream(*fast, source, {cut}, size, ENC_UTF16_LE, false));
        }
    }
}
