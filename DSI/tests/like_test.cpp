// LIKE matching of the binary and Unicode collations.
#include "catalog_support.h"

#include "DSI/Client/DSIBinaryCollation.h"
#include "DSI/Client/DSIUnicodeCollation.h"
#include "DSI/Client/ILikeMatcher.h"

#include <gtest/gtest.h>

using namespace CatalogTest;

namespace LikeTests {

// The pointer is into the caller's string and must not outlive it.
const tolva_byte* LikeData(const std::string& in_bytes)
{
    return reinterpret_cast<const tolva_byte*>(in_bytes.data());
}

// Pattern, escape and later the value must share one encoding. The encoded strings are locals that
// end with this function, so a matcher has to take what it needs from them while it is being
// created.
AutoPtr<ILikeMatcher> MakeMatcher(const ICollation& in_collation, const std::string& in_pattern,
                                  const std::string& in_escape, EncodingType in_encoding)
{
    const std::string pattern = EncodedText(in_pattern, in_encoding);
    const std::string escape = EncodedText(in_escape, in_encoding);
    // Lengths are in bytes. An empty escape is passed as null with length 0, which stands for a
    // LIKE without an ESCAPE clause.
    return in_collation.CreateLikeMatcher(LikeData(pattern), static_cast<tolva_uint32>(pattern.size()),
                                          escape.empty() ? nullptr : LikeData(escape),
                                          static_cast<tolva_uint32>(escape.size()), in_encoding);
}

// Compiles the pattern afresh for each call, so a malformed pattern or escape throws here before a
// value is matched.
bool Like(const ICollation& in_collation, const std::string& in_value, const std::string& in_pattern,
          const std::string& in_escape, EncodingType in_encoding)
{
    AutoPtr<ILikeMatcher> matcher = MakeMatcher(in_collation, in_pattern, in_escape, in_encoding);
    const std::string value = EncodedText(in_value, in_encoding);
    return matcher->Match(value.data(), static_cast<tolva_uint32>(value.size()));
}

struct LikeCase
{
    const char* m_value;
    const char* m_pattern;
    // An empty string means that there is no escape character.
    const char* m_escape;
    bool m_matches;
};

// The same for every collation on text of one-unit characters.
const LikeCase g_likeCases[] = {
    {"x", "_", "", true},
    {"", "_", "", false},
    {"x  ", "_", "", true},
    {"a", "a_", "", false},
    {"", "", "", true},
    {"   ", "", "", true},
    {"a", "", "", false},
    {"", "%", "", true},
    {"abc", "%", "", true},
    {"", "%%%", "", true},
    {"abc  ", "abc", "", true},
    {"abc", "abc  ", "", false},
    {"aab", "%a_", "", true},
    {"axacb", "%a_b%c%", "", false},
    {"axbyc", "%a_b%c%", "", true},
    {"ab", "ab%b", "", false},
    {"abb", "ab%b", "", true},
    {"xabc  ", "%abc", "", true},
    {"abc abx", "%abc", "", false},
    {"ab\t", "ab ", "", true},
    {"abcd", "a__d", "", true},
    {"abd", "a__d", "", false},
    {"abcd", "_%_", "", true},
    {"a", "_%_", "", false},
    {"!%", "!!!%", "!", true},
    {"!%x", "!!!%", "!", false},
    {"%abc", "!%%", "!", true},
    {"abc", "!%%", "!", false},
    {"_", "!_", "!", true},
    {"x", "!_", "!", false},
    {"a_c", "a\\_c", "\\", true},
    {"abc", "a\\_c", "\\", false},
};

TEST(Like, MatchesAsSqlLikeInEveryCollationAndEncoding)
{
    CatalogServices services;
    DSIBinaryCollation binary;
    // Both sensitivities are on, because the table is shared with the binary collation, which
    // would not fold case or accents.
    DSIUnicodeCollation unicode(EnglishSequence(true, true));
    for (EncodingType encoding : {ENC_UTF8, ENC_UTF16_LE, ENC_UTF32_LE, ENC_LATIN1})
    {
        // The casts give both elements one type; from two different pointer types the list could
        // not be deduced.
        for (const ICollation* collation :
             {static_cast<const ICollation*>(&binary), static_cast<const ICollation*>(&unicode)})
        {
            // Trailing pads may be left over in the value but not in the pattern: 'abc  ' matches
            // 'abc', while 'abc' does not match 'abc  '. For '%a_' on 'aab' the first a leaves a b
            // over, so the matcher must go on to the second a. With the escape '!', the pattern
            // '!!!%' means the literal text '!%'.
            for (const LikeCase& c : g_likeCases)
            {
                EXPECT_EQ(c.m_matches, Like(*collation, c.m_value, c.m_pattern, c.m_escape, encoding))
                    << "'" << c.m_value << "' LIKE '" << c.m_pattern << "' ESCAPE '" << c.m_escape << "' in "
                    << encoding << " " << collation->GetCollationName().GetAsUTF8();
            }
        }
    }
}

TEST(Like, ADSIValueWithoutABufferIsTheEmptyValue)
{
    CatalogServices services;
    DSIBinaryCollation binary;
    // Three kinds of pattern meet the same null value: % accepts nothing at all, whereas _ and
    // literal text need at least one character.
    AutoPtr<ILikeMatcher> any = MakeMatcher(binary, "%", "", ENC_UTF8);
    AutoPtr<ILikeMatcher> one = MakeMatcher(binary, "_", "", ENC_UTF8);
    AutoPtr<ILikeMatcher> word = MakeMatcher(binary, "ab", "", ENC_UTF8);
    EXPECT_TRUE(any->Match(nullptr, 0));
    EXPECT_FALSE(one->Match(nullptr, 0));
    EXPECT_FALSE(word->Match(nullptr, 0));
}

TEST(Like, BadEscapesFailWhenThePatternIsCompiled)
{
    CatalogServices services;
    DSIBinaryCollation binary;
    DSIUnicodeCollation unicode(EnglishSequence(false, false));
    struct Case
    {
        // The cases are an escape at the end of the pattern, one before an ordinary character, a
        // wildcard used as the escape, and an escape of two characters.
        const char* m_pattern;
        const char* m_escape;
        const char* m_state;
        const char* m_key;
    } const cases[] = {
        {"ab!", "!", "22025", "InvalidEscapeSequence"}, {"!a", "!", "22025", "InvalidEscapeSequence"},
        {"a%", "%", "22019", "InvalidEscapeChar"},      {"a_", "_", "22019", "InvalidEscapeChar"},
        {"ab", "!!", "22019", "InvalidEscapeChar"},
    };
    for (EncodingType encoding : {ENC_UTF8, ENC_UTF16_LE})
    {
        for (const ICollation* collation :
             {static_cast<const ICollation*>(&binary), static_cast<const ICollation*>(&unicode)})
        {
            for (const Case& c : cases)
            {
                // No value is matched here, so the error has to come from creating the matcher.
                const ErrorException error =
                    ErrorOf([&]() { MakeMatcher(*collation, c.m_pattern, c.m_escape, encoding); });
                EXPECT_EQ(c.m_state, SqlStateOf(error)) << c.m_pattern << " " << c.m_escape;
                EXPECT_EQ(c.m_key, error.GetMessageKeyOrText().GetAsUTF8());
                EXPECT_EQ(DSI_ERROR, error.GetComponentId());
                // The keys are C strings, so they are compared by content. This error alone is
                // checked for a parameter, the rejected escape text.
                if (0 == strcmp("InvalidEscapeChar", c.m_key))
                {
                    EXPECT_EQ(c.m_escape, (*error.GetMessageParams()).at(0).GetAsUTF8());
                }
            }
        }
    }
}

TEST(Like, BinaryCharactersAreCodeUnitsAndMatchesStartOnThem)
{
    CatalogServices services;
    DSIBinaryCollation binary;
    // A two-byte UTF-8 character is two characters to the binary collation.
    EXPECT_TRUE(Like(binary, "\xC3\xA9", "__", "", ENC_UTF8));
    EXPECT_FALSE(Like(binary, "\xC3\xA9", "_", "", ENC_UTF8));
    // In UTF-16 the same letter is the single unit E9 00, so one underscore is enough.
    EXPECT_TRUE(Like(binary, "\xC3\xA9", "_", "", ENC_UTF16_LE));
    // U+4241 U+0100 holds the bytes of "B" (42 00) across its two code units:
    // not a "B" of the text.
    for (const char* pattern : {"%B%", "%B", "_B%"})
    {
        // The bytes are 41 42 00 01, and a search byte by byte would find 42 00 at offset 1.
        // Matches may start only at multiples of the unit size.
        EXPECT_FALSE(Like(binary, "\xE4\x89\x81\xC4\x80", pattern, "", ENC_UTF16_LE)) << pattern;
    }
    // The literal is split because B is a hex digit and would become part of the escape before it.
    // Here B is a unit of its own at offset 2, so it is found.
    EXPECT_TRUE(Like(binary, "\xE4\x89\x81" "B", "%B", "", ENC_UTF16_LE));
    // The same in UTF-32: U+4200 U+0100 are 00 42 00 00 00 01 00 00.
    EXPECT_FALSE(Like(binary, "\xE4\x88\x80\xC4\x80", "%B%", "", ENC_UTF32_LE));
    EXPECT_TRUE(Like(binary, "\xE4\x88\x80" "B", "%B", "", ENC_UTF32_LE));
}

TEST(Like, UnicodeCharactersAreWhatAReaderSees)
{
    CatalogServices services;
    DSIUnicodeCollation unicode(EnglishSequence(true, true));
    EXPECT_TRUE(Like(unicode, "\xC3\xA9", "_", "", ENC_UTF8));
    // A base letter and a combining mark are one character.
    EXPECT_TRUE(Like(unicode, "e\xCC\x81", "_", "", ENC_UTF16_LE));
    // The two code points may not be shared out between two underscores.
    EXPECT_FALSE(Like(unicode, "e\xCC\x81", "__", "", ENC_UTF16_LE));
    // The underscore covers three UTF-8 bytes, the e and its two-byte mark, and the y must still
    // line up after them.
    EXPECT_TRUE(Like(unicode, "xe\xCC\x81y", "x_y", "", ENC_UTF8));
}

TEST(Like, UnicodeCaseAndAccentFollowTheCollation)
{
    CatalogServices services;
    struct Case
    {
        // Passed on to EnglishSequence in this order, case first and accent second.
        bool m_caseSensitive;
        bool m_accentSensitive;
        const char* m_value;
        const char* m_pattern;
        bool m_matches;
    } const cases[] = {
        {false, false, "ABC", "a%", true},     {false, false, "ABC", "%bc", true},
        {false, false, "r\xC3\xA9sum\xC3\xA9", "resume", true}, {false, true, "r\xC3\xA9sum\xC3\xA9", "resume", false},
        {true, false, "ABC", "a%", false},     {true, false, "Abc", "%bc", true},
        {true, false, "ABC", "%bc", false},    {true, false, "Abcx", "%bc%", true},
        {true, false, "ABCx", "%bc%", false},  {true, false, "xBCybc", "%bc%", true},
        {true, false, "\xC3\xA9t\xC3\xA9", "%et%", true}, {true, true, "ABC", "abc", false},
    };
    for (EncodingType encoding : {ENC_UTF16_LE, ENC_UTF8})
    {
        for (const Case& c : cases)
        {
            // The sensitivity belongs to the collation, so each case needs its own. With case
            // sensitivity, '%bc%' on 'xBCybc' must pass over BC and go on to the later bc.
            DSIUnicodeCollation collation(EnglishSequence(c.m_caseSensitive, c.m_accentSensitive));
            EXPECT_EQ(c.m_matches, Like(collation, c.m_value, c.m_pattern, "", encoding))
                << "'" << c.m_value << "' LIKE '" << c.m_pattern << "' cs " << c.m_caseSensitive << " as "
                << c.m_accentSensitive << " in " << encoding;
        }
    }
}

} // namespace LikeTests
