// Tests of sqltoc char: SqlToCCharTest.
#include "sqltoc_helpers.h"

#include "Support/TypedDataWrapper/ConversionFunctors/OptimizedConverterPairs.h"
#include "Support/TypedDataWrapper/ConversionFunctors/SqlCharToCFunctor.h"
#include "Support/PlatformAbstraction/ICU/EncodingInfo.h"
#include "Support/TypedDataWrapper/Conversions/VelSqlToCConverter.h"

#include <random>

using namespace SupportTest;

namespace {

// Runs text through conversion from one encoding to another and checks the bytes, the reported
// length and the posted result. The fixture either converts one value or builds a converter and
// tells from its dynamic type which functor was chosen. The tests cover plain copies, direct pair
// converters and the general route through wide characters, first with fixed cases and then with
// random text sent down two routes and compared. The free helpers build that text and find where a
// result ends. The comparison changes a platform setting before any conversion and puts it back at
// the end.
class SqlToCCharTest : public SqlToCTest
{
protected:
    // Text of one encoding into a buffer of another.
    SqlToCOutcome Text(EncodingType in_source, const std::string& in_bytes, EncodingType in_target,
                 tolva_signed_native in_capacity, bool in_withBuffer = true)
    {
        SqlTypeMetadata& sql = Sql(TDW_SQL_VARCHAR, in_source);
        SqlCTypeMetadata& c = C(TDW_C_CHAR, in_capacity, in_target);
        // Both the value's size and the target capacity count bytes, not characters, whatever the
        // encodings.
        return Run(sql, in_bytes.data(), in_bytes.size(), c, in_withBuffer);
    }

    // Which of the three functors the builder chose.
    std::string Path(EncodingType in_source, EncodingType in_target)
    {
        SqlTypeMetadata& sql = Sql(TDW_SQL_VARCHAR, in_source);
        SqlCTypeMetadata& c = C(TDW_C_CHAR, 16, in_target);
        // Nothing is converted here: the converter is built only so that its dynamic type can be
        // inspected.
        AutoPtr<ISqlToCConverter> converter = Converter(sql, c);
        // Each template argument makes an unrelated class, so one cast cannot cover the copy
        // functor; every instantiation needs its own.
        if (dynamic_cast<VelSqlToCConverter<CharToCharIdentEncCvtFunctor<1>>*>(converter.Get()) ||
            dynamic_cast<VelSqlToCConverter<CharToCharIdentEncCvtFunctor<2>>*>(converter.Get()) ||
            dynamic_cast<VelSqlToCConverter<CharToCharIdentEncCvtFunctor<4>>*>(converter.Get()))
        {
            return "copy";
        }
        // "direct" is reached by elimination: whatever is neither a copy nor the general functor
        // gets that name.
        return dynamic_cast<VelSqlToCConverter<CharToFromWCharCvtFunctor>*>(converter.Get()) ? "general" : "direct";
    }
};

// Says which direct converter it was handed.
struct PairProbe
{
    // The body ignores F. Being called at all is the signal: 1 means the pair has a converter,
    // while the fallback value passed by the caller means it has none.
    template <class F>
    int operator()() const
    {
        return 1;
    }
};

// Encodes one code point in one to four bytes, with no check for surrogates or values above
// U+10FFFF, so the caller must pass a valid one. U+20AC takes the three-byte branch and gives E2
// 82 AC.
void AppendUtf8(std::string& io_text, char32_t in_cp)
{
    if (in_cp < 0x80)
    {
        io_text += static_cast<char>(in_cp);
    }
    else if (in_cp < 0x800)
    {
        // The lead byte carries the bits above the low six: U+00E9 gives C0 | 3 = C3, then 80 | 29
        // = A9.
        io_text += static_cast<char>(0xC0 | (in_cp >> 6));
        io_text += static_cast<char>(0x80 | (in_cp & 0x3F));
    }
    else if (in_cp < 0x10000)
    {
        io_text += static_cast<char>(0xE0 | (in_cp >> 12));
        io_text += static_cast<char>(0x80 | ((in_cp >> 6) & 0x3F));
        io_text += static_cast<char>(0x80 | (in_cp & 0x3F));
    }
    else
    {
        // U+1F600 gives F0 9F 98 80; its top three bits are zero, so the lead byte stays F0.
        io_text += static_cast<char>(0xF0 | (in_cp >> 18));
        io_text += static_cast<char>(0x80 | ((in_cp >> 12) & 0x3F));
        io_text += static_cast<char>(0x80 | ((in_cp >> 6) & 0x3F));
        io_text += static_cast<char>(0x80 | (in_cp & 0x3F));
    }
}

// Places the bytes by hand, so the result does not depend on the byte order of the machine.
void AppendUtf16(std::string& io_text, char32_t in_cp, bool in_bigEndian)
{
    auto unit = [&](unsigned in_unit) {
        const char low = static_cast<char>(in_unit & 0xFF);
        const char high = static_cast<char>(in_unit >> 8);
        io_text += in_bigEndian ? high : low;
        io_text += in_bigEndian ? low : high;
    };
    if (in_cp < 0x10000)
    {
        unit(static_cast<unsigned>(in_cp));
        return;
    }
    // Surrogate pair: the offset from 0x10000 is split into its high and low ten bits. U+1F600 has
    // offset F600, giving D83D and DE00. The high surrogate comes first in both byte orders; only
    // the bytes within a unit are swapped.
    unit(0xD800 + ((in_cp - 0x10000) >> 10));
    unit(0xDC00 + ((in_cp - 0x10000) & 0x3FF));
}

// Random valid text of an encoding: ASCII, Latin-1 letters, the euro sign,
// CJK and emoji for the Unicode forms; the defined bytes for the code pages.
std::string RandomText(EncodingType in_encoding, std::mt19937& io_random, size_t in_characters)
{
    std::string text;
    for (size_t i = 0; i < in_characters; ++i)
    {
        // One draw from 0 to 99 sets the kind of character, so the thresholds below read as
        // percentages.
        const unsigned pick = io_random() % 100;
        if ((ENC_LATIN1 == in_encoding) || (ENC_CP1252 == in_encoding) || (ENC_IBM_5348_LATIN1_V2 == in_encoding))
        {
            // Sixty percent printable ASCII, 0x20 to 0x7E; the rest 0xA0 to 0xFF. The gap between
            // them is left out because the code pages disagree there.
            unsigned char byte = static_cast<unsigned char>((pick < 60) ? 0x20 + io_random() % 0x5F : 0xA0 + io_random() % 0x60);
            // For the two code pages the top ten percent is replaced by bytes from 0x80 to 0x9F,
            // where they differ from Latin-1.
            if ((ENC_LATIN1 != in_encoding) && (pick >= 90))
            {
                static const unsigned char cp1252[] = {0x80, 0x82, 0x8A, 0x91, 0x96, 0x9C, 0x9F};
                byte = cp1252[io_random() % sizeof(cp1252)];
            }
            text += static_cast<char>(byte);
            continue;
        }
        // ASCII is the default for picks below 60. The chain below tests the highest threshold
        // first, so each range takes only its own share: 5 percent emoji, 10 CJK, 5 euro sign and
        // 20 from U+00A0 to U+01FF. None of these ranges touches the surrogates.
        char32_t cp = 0x20 + io_random() % 0x5F;
        if (pick >= 95)
        {
            cp = 0x1F600 + io_random() % 0x40;
        }
        else if (pick >= 85)
        {
            cp = 0x4E00 + io_random() % 0x1000;
        }
        else if (pick >= 80)
        {
            cp = 0x20AC;
        }
        else if (pick >= 60)
        {
            // Runs up to U+01FF, beyond Latin-1, so that some characters have no counterpart in a
            // single-byte target and substitution is exercised too.
            cp = 0xA0 + io_random() % 0x160;
        }
        if (ENC_UTF8 == in_encoding)
        {
            AppendUtf8(text, cp);
        }
        else
        {
            // Any encoding not handled above is written as UTF-16. The caller passes only sources
            // of direct pairs, and UTF-32 is not among them.
            AppendUtf16(text, cp, ENC_UTF16_BE == in_encoding);
        }
    }
    return text;
}

// The bytes of a converted text and its terminator; all of them when there
// is none (a buffer too small for it).
size_t TextWithTerminator(const std::string& in_bytes, EncodingType in_encoding)
{
    const size_t unit = EncodingInfo::GetNumBytesInCodeUnit(in_encoding);
    // Steps by whole code units, so the zero high byte of an ASCII letter is not taken for the
    // end. In UTF-16LE the bytes 61 00 00 00 give 4: the unit at 0 is not zero, the one at 2 is. A
    // trailing partial unit is not examined.
    for (size_t at = 0; at + unit <= in_bytes.size(); at += unit)
    {
        if (std::string(unit, '\0') == in_bytes.substr(at, unit))
        {
            return at + unit;
        }
    }
    return in_bytes.size();
}

} // namespace

TEST_F(SqlToCCharTest, PlainCopiesCutOnCodeUnits)
{
    struct Case
    {
        EncodingType m_encoding;
        std::string m_value;
        tolva_signed_native m_capacity;
        std::string m_bytes;
        std::string m_result;
    };
    // 0xEE is what an untouched buffer byte holds. Seven bytes of UTF-16 take two units and a
    // terminator and leave the seventh byte alone; one byte cannot hold a terminator, so nothing
    // is written. The two-byte UTF-8 letter in a buffer of 2 is cut in half: a plain copy respects
    // code units, not characters.
    const Case cases[] = {
        {ENC_UTF8, "abc", 4, ByteString({'a', 'b', 'c', 0}), "ok"},
        {ENC_UTF8, "abc", 3, ByteString({'a', 'b', 0}), "01004"},
        {ENC_UTF8, "abc", 1, ByteString({0}), "01004"},
        {ENC_UTF8, "abc", 0, "", "01004"},
        {ENC_UTF8, "\xC3\xA9", 2, ByteString({0xC3, 0}), "01004"},
        {ENC_UTF16_LE, ByteString({'a', 0, 'b', 0, 'c', 0}), 8, ByteString({'a', 0, 'b', 0, 'c', 0, 0, 0}), "ok"},
        {ENC_UTF16_LE, ByteString({'a', 0, 'b', 0, 'c', 0}), 7, ByteString({'a', 0, 'b', 0, 0, 0, 0xEE}), "01004"},
        {ENC_UTF16_LE, ByteString({'a', 0, 'b', 0, 'c', 0}), 1, ByteString({0xEE}), "01004"},
        {ENC_UTF32_LE, ByteString({'a', 0, 0, 0}), 4, ByteString({0, 0, 0, 0}), "01004"},
        {ENC_UTF32_LE, ByteString({'a', 0, 0, 0}), 3, ByteString({0xEE, 0xEE, 0xEE}), "01004"},
    };
    for (const Case& c : cases)
    {
        const SqlToCOutcome outcome = Text(c.m_encoding, c.m_value, c.m_encoding, c.m_capacity);
        // The whole buffer is compared, fill included, so a write past the terminator would fail
        // here.
        EXPECT_EQ(c.m_bytes, outcome.m_bytes) << c.m_value << " " << c.m_capacity;
        EXPECT_EQ(c.m_result, outcome.m_result) << c.m_value << " " << c.m_capacity;
        // The length is that of the full value even when it was cut, which tells the application
        // how much room it needs.
        EXPECT_EQ(static_cast<tolva_signed_native>(c.m_value.size()), outcome.m_length);
        EXPECT_TRUE(outcome.m_guardIntact);
        // With no buffer: the length, and nothing posted.
        const SqlToCOutcome probe = Text(c.m_encoding, c.m_value, c.m_encoding, c.m_capacity, false);
        EXPECT_EQ("ok", probe.m_result);
        EXPECT_EQ(static_cast<tolva_signed_native>(c.m_value.size()), probe.m_length);
    }
}

TEST_F(SqlToCCharTest, TheBuilderChoosesByTheEncodings)
{
    EXPECT_EQ("copy", Path(ENC_UTF8, ENC_UTF8));
    // The two code pages count as one encoding here, in both directions.
    EXPECT_EQ("copy", Path(ENC_CP1252, ENC_IBM_5348_LATIN1_V2));
    EXPECT_EQ("copy", Path(ENC_IBM_5348_LATIN1_V2, ENC_CP1252));
    // ASCII is copied into the Turkish page but takes the general route into the Greek one, so a
    // target that contains ASCII is not enough to get a copy.
    EXPECT_EQ("copy", Path(ENC_US_ASCII, ENC_MSWIN31_TURKISH));
    EXPECT_EQ("general", Path(ENC_US_ASCII, ENC_MSWIN31_GREEK));
    EXPECT_EQ("general", Path(ENC_LATIN1, ENC_US_ASCII));
    // Swapping the byte order of UTF-16 has no direct converter and goes the general way.
    EXPECT_EQ("general", Path(ENC_UTF16_LE, ENC_UTF16_BE));
    EXPECT_EQ("direct", Path(ENC_UTF8, ENC_UTF16_LE));
    EXPECT_EQ("direct", Path(ENC_IBM_5348_LATIN1_V2, ENC_UTF16_BE));
}

TEST_F(SqlToCCharTest, TheGridHasADirectConverterForExactlyThePairsThatHaveOne)
{
    // The relation is not symmetric: UTF-8 goes directly to UTF-32, but UTF-32 is the source of no
    // row.
    const std::vector<std::pair<EncodingType, std::vector<EncodingType>>> direct = {
        {ENC_UTF8, {ENC_UTF16_LE, ENC_UTF16_BE, ENC_UTF32_LE, ENC_UTF32_BE, ENC_LATIN1, ENC_CP1252, ENC_IBM_5348_LATIN1_V2}},
        {ENC_UTF16_LE, {ENC_UTF8, ENC_LATIN1, ENC_CP1252, ENC_IBM_5348_LATIN1_V2}},
        {ENC_UTF16_BE, {ENC_UTF8, ENC_LATIN1, ENC_CP1252, ENC_IBM_5348_LATIN1_V2}},
        {ENC_LATIN1, {ENC_UTF8, ENC_UTF16_LE, ENC_UTF16_BE, ENC_UTF32_LE, ENC_UTF32_BE, ENC_CP1252, ENC_IBM_5348_LATIN1_V2}},
        {ENC_CP1252, {ENC_UTF8, ENC_UTF16_LE, ENC_UTF16_BE, ENC_LATIN1}},
        {ENC_IBM_5348_LATIN1_V2, {ENC_UTF8, ENC_UTF16_LE, ENC_UTF16_BE, ENC_LATIN1}},
    };
    int found = 0;
    // Both loops include the two end values of the enumeration, so invalid encodings are checked
    // to have no converter as well.
    for (int s = ENC_INVALID; s <= ENC_MAX; ++s)
    {
        for (int t = ENC_INVALID; t <= ENC_MAX; ++t)
        {
            bool expected = false;
            for (const auto& row : direct)
            {
                for (EncodingType target : row.second)
                {
                    expected = expected || ((row.first == s) && (target == t));
                }
            }
            const int got = AttemptToInvokeFunctorForOptimizedConverterPair<int>(
                static_cast<EncodingType>(s), static_cast<EncodingType>(t), -1, PairProbe());
            EXPECT_EQ(expected ? 1 : -1, got) << s << " " << t;
            found += (1 == got) ? 1 : 0;
        }
    }
    // The rows hold 7 + 4 + 4 + 7 + 4 + 4 = 30 targets. The total also shows that no pair is
    // listed twice or lies outside the loops.
    EXPECT_EQ(30, found);
}

TEST_F(SqlToCCharTest, DirectConversionsCutOnCharactersAndMeasureTheRest)
{
    struct Case
    {
        EncodingType m_source;
        std::string m_value;
        EncodingType m_target;
        tolva_signed_native m_capacity;
        std::string m_bytes;
        tolva_signed_native m_length;
        std::string m_result;
    };
    // "a" and e-acute need 4 bytes of UTF-16 plus 2 for the terminator, so 6 is enough, while 5
    // and 4 keep only "a". The length stays 4 each time. An empty value still reports truncation
    // if its terminator does not fit. A malformed UTF-8 byte becomes U+FFFD and a character
    // missing from Latin-1 becomes 0x1A, both with result "ok".
    const Case cases[] = {
        {ENC_UTF8, "a\xC3\xA9", ENC_UTF16_LE, 6, ByteString({0x61, 0, 0xE9, 0, 0, 0}), 4, "ok"},
        {ENC_UTF8, "a\xC3\xA9", ENC_UTF16_LE, 5, ByteString({0x61, 0, 0, 0}), 4, "01004"},
        {ENC_UTF8, "a\xC3\xA9", ENC_UTF16_LE, 4, ByteString({0x61, 0, 0, 0}), 4, "01004"},
        {ENC_UTF8, "", ENC_UTF16_LE, 2, ByteString({0, 0}), 0, "ok"},
        {ENC_UTF8, "", ENC_UTF16_LE, 1, ByteString({0xEE}), 0, "01004"},
        {ENC_UTF8, "a\xFF", ENC_UTF16_LE, 8, ByteString({0x61, 0, 0xFD, 0xFF, 0, 0}), 4, "ok"},
        {ENC_UTF8, "\xE2\x82\xAC", ENC_LATIN1, 4, ByteString({0x1A, 0}), 1, "ok"},
        {ENC_LATIN1, "\xE9", ENC_UTF32_BE, 8, ByteString({0, 0, 0, 0xE9, 0, 0, 0, 0}), 4, "ok"},
        // Half a code unit at the end is broken data.
        {ENC_UTF16_LE, ByteString({'a', 0, 'b'}), ENC_UTF8, 4, ByteString({'a', 0}), 1, "HY000 invalid data"},
    };
    for (const Case& c : cases)
    {
        const SqlToCOutcome outcome = Text(c.m_source, c.m_value, c.m_target, c.m_capacity);
        // Only the expected prefix is compared, since a direct converter may leave scratch data
        // after the terminator.
        EXPECT_EQ(c.m_bytes, outcome.m_bytes.substr(0, c.m_bytes.size())) << c.m_value << " " << c.m_capacity;
        EXPECT_EQ(c.m_length, outcome.m_length) << c.m_value << " " << c.m_capacity;
        EXPECT_EQ(c.m_result, outcome.m_result) << c.m_value << " " << c.m_capacity;
        EXPECT_TRUE(outcome.m_guardIntact);
        const SqlToCOutcome probe = Text(c.m_source, c.m_value, c.m_target, c.m_capacity, false);
        EXPECT_EQ(c.m_length, probe.m_length);
    }
    // A long value measured beyond the buffer, chunk by chunk.
    const SqlToCOutcome longValue = Text(ENC_LATIN1, std::string(100000, '\xE9'), ENC_UTF8, 1);
    EXPECT_EQ(ByteString({0}), longValue.m_bytes);
    EXPECT_EQ(200000, longValue.m_length);
    EXPECT_EQ("01004", longValue.m_result);
}

TEST_F(SqlToCCharTest, TheGeneralPathKeepsItsStreamConverter)
{
    SqlTypeMetadata& sql = Sql(TDW_SQL_VARCHAR, ENC_UTF8);
    // UTF-8 to Greek has no direct pair, which forces the general functor; four bytes hold three
    // letters and the terminator.
    SqlCTypeMetadata& greek = C(TDW_C_CHAR, 4, ENC_MSWIN31_GREEK);
    AutoPtr<ISqlToCConverter> converter = Converter(sql, greek);
    auto* general = dynamic_cast<VelSqlToCConverter<CharToFromWCharCvtFunctor>*>(converter.Get());
    // An ASSERT rather than an EXPECT, because the pointer is dereferenced further down.
    ASSERT_NE(nullptr, general);
    const std::string value = "abcdef";
    const SqlToCOutcome first = RunWith(*converter, sql, value.data(), value.size(), greek);
    EXPECT_EQ(ByteString({'a', 'b', 'c', 0}), first.m_bytes);
    EXPECT_EQ(6, first.m_length);
    EXPECT_EQ("01004", first.m_result);
    const IWStreamConverter* kept = general->GetFunctor().GetStreamConverter();
    ASSERT_NE(nullptr, kept);
    // The first run ended in truncation. A correct second result shows that nothing of it stays
    // behind in the reused converter.
    const SqlToCOutcome second = RunWith(*converter, sql, "xy", 2, greek);
    EXPECT_EQ(ByteString({'x', 'y', 0}), second.m_bytes.substr(0, 3));
    EXPECT_EQ(2, second.m_length);
    EXPECT_EQ("ok", second.m_result);
    // The same address means the stream converter was reused, not built again for the second
    // value.
    EXPECT_EQ(kept, general->GetFunctor().GetStreamConverter());
    const SqlToCOutcome probe = RunWith(*converter, sql, value.data(), value.size(), greek, false);
    EXPECT_EQ(6, probe.m_length);
    EXPECT_EQ("ok", probe.m_result);

    // Buffers too small for any text, or for the terminator alone.
    for (tolva_signed_native capacity : {0, 1, 3})
    {
        // Three characters make 12 bytes of UTF-32, and each capacity is below the 4 bytes of its
        // terminator. The full length must still be reported.
        const SqlToCOutcome tiny = Text(ENC_UTF16_LE, ByteString({0xE9, 0, 't', 0, 0xE9, 0}), ENC_UTF32_BE, capacity);
        EXPECT_EQ(12, tiny.m_length) << capacity;
        EXPECT_EQ("01004", tiny.m_result) << capacity;
        EXPECT_TRUE(tiny.m_guardIntact);
    }
}

TEST_F(SqlToCCharTest, HalfACodeUnitIsBrokenDataOnEveryPath)
{
    const std::string broken = ByteString({'a', 0, 'b'});
    // From UTF-16LE only UTF-8 has a direct converter; the other two targets go through the
    // general functor.
    for (EncodingType target : {ENC_UTF8, ENC_US_ASCII, ENC_UTF32_LE})
    {
        const SqlToCOutcome outcome = Text(ENC_UTF16_LE, broken, target, 16);
        EXPECT_EQ("HY000 invalid data", outcome.m_result) << target;
        // Only the "a" before the broken end is counted, and it is one code unit in each target:
        // 1, 1 and 4 bytes.
        EXPECT_EQ(EncodingInfo::GetNumBytesInCodeUnit(target), outcome.m_length) << target;
        EXPECT_EQ('a', outcome.m_bytes[0]);
        // Unlike truncation, broken data is reported even when there is no buffer.
        EXPECT_EQ("HY000 invalid data", Text(ENC_UTF16_LE, broken, target, 16, false).m_result) << target;
    }
}

TEST_F(SqlToCCharTest, DirectAndGeneralPathsGiveTheSameBytes)
{
    // The general path through ICU, so that the two paths share no code.
    Platform::GetPlatform()->SetUseOptimizedStreamConverters(false);
    const EncodingType encodings[] = {ENC_UTF8,   ENC_UTF16_LE, ENC_UTF16_BE, ENC_UTF32_LE,
                                      ENC_UTF32_BE, ENC_LATIN1,  ENC_CP1252,   ENC_IBM_5348_LATIN1_V2};
    // The fixed seed repeats the same texts and capacities on each run, so a failure can be
    // reproduced.
    std::mt19937 random(19);
    int pairs = 0;
    for (EncodingType source : encodings)
    {
        for (EncodingType target : encodings)
        {
            // Here the fallback is 0, so pairs without a direct converter, equal encodings among
            // them, are skipped.
            if (0 == AttemptToInvokeFunctorForOptimizedConverterPair<int>(source, target, 0, PairProbe()))
            {
                continue;
            }
            ++pairs;
            SqlTypeMetadata& sql = Sql(TDW_SQL_VARCHAR, source);
            for (int round = 0; round < 20; ++round)
            {
                const std::string text = RandomText(source, random, 1 + random() % 60);
                // At most 60 characters of 4 bytes and a 4-byte terminator need 244 bytes.
                // Capacities from 0 to 299 therefore cover no room at all, cuts at arbitrary
                // places and full fits.
                const tolva_signed_native capacity = static_cast<tolva_signed_native>(random() % 300);
                SqlCTypeMetadata& c = C(TDW_C_CHAR, capacity, target);
                AutoPtr<ISqlToCConverter> direct = Converter(sql, c);
                // Built by hand, because for these pairs the builder would choose the direct
                // converter.
                VelSqlToCConverter<CharToFromWCharCvtFunctor> general(sql, c);
                const SqlToCOutcome fast = RunWith(*direct, sql, text.data(), text.size(), c);
                const SqlToCOutcome slow = RunWith(general, sql, text.data(), text.size(), c);
                EXPECT_EQ(slow.m_length, fast.m_length) << source << " " << target << " " << capacity;
                EXPECT_EQ(slow.m_result, fast.m_result) << source << " " << target << " " << capacity;
                // Up to the terminator: the direct converter may use the room
                // after it as scratch.
                const size_t written = TextWithTerminator(slow.m_bytes, target);
                EXPECT_EQ(slow.m_bytes.substr(0, written), fast.m_bytes.substr(0, written))
                    << source << " " << target << " " << capacity;
            }
        }
    }
    // Matches the count in the grid test, so the list of encodings above misses no direct pair.
    EXPECT_EQ(30, pairs);
    // The setting belongs to the platform object, not to the fixture, so it would outlast this
    // test. A failed EXPECT does not leave the function, so mismatches above still reach this
    // line.
    Platform::GetPlatform()->SetUseOptimizedStreamConverters(true);
}
