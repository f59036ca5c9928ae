// Tests of wstring: WString.
#include "helpers.h"

#include "Support/Exceptions/ErrorException.h"
#include "Support/PlatformAbstraction/tolva_wstring.h"

#include <csignal>
#include <gtest/gtest.h>
#include <stdexcept>

using namespace Tolva;
using namespace Tolva::Support;
using SupportTest::U8;
using SupportTest::W;
using ::testing::ExitedWithCode;
using ::testing::KilledBySignal;

namespace {

// Runs in_body in a freshly started copy of the test program, so that
// process-wide state set by other tests (encodings, the Turkish-locale
// cache) is not there yet; the child's exit code reports the checks.
template <typename Body>
void InFreshProcess(Body in_body)
{
    // In this style the child starts the test program anew instead of continuing from a fork of
    // the current process.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The body runs in the child, so whatever process-wide state it sets vanishes with that child
    // and cannot reach later tests.
    EXPECT_EXIT(exit(in_body() ? 0 : 1), ExitedWithCode(0), "");
    GTEST_FLAG_SET(death_test_style, "fast");
}

} // namespace

TEST(WString, NullAndEmptyStayApart)
{
    const tolva_wstring null;
    EXPECT_TRUE(null.IsNull());
    // IsEmpty is true for null as well, so IsNull is needed to tell the two apart.
    EXPECT_TRUE(null.IsEmpty());
    EXPECT_EQ(nullptr, null.GetConstBuffer());

    const tolva_wstring empty("");
    EXPECT_FALSE(empty.IsNull());
    EXPECT_TRUE(empty.IsEmpty());
    EXPECT_NE(nullptr, empty.GetConstBuffer());
    EXPECT_FALSE(tolva_wstring::Empty().IsNull());

    tolva_wstring text("abc");
    // Clear leaves the null string, not an empty one.
    text.Clear();
    EXPECT_TRUE(text.IsNull());
    text = "abc";
    text = null;
    EXPECT_TRUE(text.IsNull());

    EXPECT_TRUE(tolva_wstring(static_cast<const char*>(nullptr)).IsNull());
    EXPECT_TRUE(tolva_wstring(static_cast<const wchar_t*>(nullptr)).IsNull());
    // The null pointer wins over the stated length of 4, and nothing is read.
    EXPECT_TRUE(tolva_wstring(static_cast<const void*>(nullptr), 4, ENC_UTF8).IsNull());
    EXPECT_TRUE(tolva_wstring::CreateFromUTF8(nullptr, TOLVA_NTS).IsNull());

    tolva_wstring fromNullUtf8;
    // Differs from CreateFromUTF8 just above: a null pointer gives an empty string here, not null.
    fromNullUtf8.SetFromUTF8(nullptr, TOLVA_NTS);
    EXPECT_FALSE(fromNullUtf8.IsNull());
    EXPECT_TRUE(fromNullUtf8.IsEmpty());

    tolva_wstring moved("x");
    tolva_wstring target(std::move(moved));
    // Reading the moved-from object is deliberate: a move is expected to leave null behind, not an
    // unspecified value.
    EXPECT_TRUE(moved.IsNull());
    EXPECT_EQ("x", U8(target));
}

TEST(WString, ConstructionFromEveryForm)
{
    EXPECT_EQ("abc", U8(tolva_wstring("abcdef", 3)));
    EXPECT_EQ("abc", U8(tolva_wstring(std::string("abc"))));
    EXPECT_EQ("xxxx", U8(tolva_wstring('x', 4)));
    // A negative count is treated like zero. Both give an empty string that is not null.
    EXPECT_TRUE(tolva_wstring('x', -2).IsEmpty());
    EXPECT_FALSE(tolva_wstring('x', 0).IsNull());
    EXPECT_EQ("h\xC3\xA9!", U8(tolva_wstring(L"h\u00e9!")));
    EXPECT_EQ("h\xC3\xA9", U8(tolva_wstring(L"h\u00e9!", 2)));
    EXPECT_EQ("\xF0\x9F\x98\x80", U8(tolva_wstring(std::wstring(L"\U0001F600"))));

    // The terminator is a whole zero code unit. Stopping at the first zero byte would end the text
    // before 'A', which is stored as 00 41.
    const unsigned char utf16be[] = {0x00, 0x41, 0x00, 0xE9, 0x00, 0x00};
    EXPECT_EQ("A\xC3\xA9", U8(tolva_wstring(utf16be, TOLVA_NTS, ENC_UTF16_BE)));
    const unsigned char latin1[] = {'c', 0xE0, 0};
    EXPECT_EQ("c\xC3\xA0", U8(tolva_wstring(latin1, TOLVA_NTS, ENC_LATIN1)));
    // There is no terminator in this array, so the length is given. Byte 0x80 is the euro sign in
    // this code page, U+20AC, which takes three bytes in UTF-8.
    const unsigned char cp1252[] = {0x80};
    EXPECT_EQ("\xE2\x82\xAC", U8(tolva_wstring(cp1252, 1, ENC_CP1252)));

    // Malformed UTF-8 converts, with the replacement character in its place.
    EXPECT_EQ("a\xEF\xBF\xBD" "b", U8(tolva_wstring("a\xFF" "b", 3, ENC_UTF8)));
}

TEST(WString, ConversionOut)
{
    const tolva_wstring e(L"\u00e9");
    EXPECT_EQ("\xC3\xA9", e.GetAsAnsiString(ENC_UTF8));
    EXPECT_EQ("\xE9", e.GetAsAnsiString(ENC_LATIN1));
    // What the encoding cannot hold becomes the converter's substitution byte.
    EXPECT_EQ("a\x1A", tolva_wstring(L"a\u4e00").GetAsAnsiString(ENC_US_ASCII));
    EXPECT_EQ(std::wstring(L"a\U0001F600"), tolva_wstring(L"a\U0001F600").GetAsPlatformWString());
    // Null comes out as an ordinary empty string, so the difference between null and empty is lost
    // on conversion.
    EXPECT_EQ("", tolva_wstring().GetAsUTF8());
    EXPECT_EQ(std::wstring(), tolva_wstring("").GetAsPlatformWString());
    // The result is a string of single bytes, so an encoding with two-byte units breaks a
    // precondition and aborts instead of throwing. The parentheses are escaped because the
    // expected message is a regular expression.
    EXPECT_EXIT(e.GetAsAnsiString(ENC_UTF16_LE), KilledBySignal(SIGABRT),
                "Assertion Failed: EncodingInfo::GetNumBytesInCodeUnit\\(in_encoding\\) == 1");
}

TEST(WString, EncodingsWithoutATableFailCleanly)
{
    try
    {
        tolva_wstring("abc", 3, ENC_KANJIEUC_0U_TD);
        FAIL() << "no exception";
    }
    catch (const ErrorException& e)
    {
        EXPECT_EQ("ICUCreateUConverterErr", U8(e.GetMessageKeyOrText()));
        // Fatal on a mismatch, because the next line reads element 0.
        ASSERT_EQ(1u, e.GetMessageParams()->size());
        EXPECT_EQ("td_kanjieuc_0u", U8((*e.GetMessageParams())[0]));
    }
    EXPECT_THROW(tolva_wstring("abc").GetAsAnsiString(EN_TCHINESE950_8R0_TD), ErrorException);
}

TEST(WString, NarrowTextBeforeTheApplicationEncodingIsSet)
{
    InFreshProcess([] {
        // Plain ASCII text is accepted before the encoding has been set. This is also why the "x"
        // inside the loop can be constructed.
        bool ok = tolva_wstring("plain ascii").GetLength() == 11;
        for (int form = 0; form < 4; ++form)
        {
            try
            {
                tolva_wstring text("x");
                switch (form)
                {
                // The four forms take narrow text without naming an encoding: two constructors and
                // two assignments. Each has to refuse the non-ASCII bytes.
                case 0: text = tolva_wstring("caf\xC3\xA9"); break;
                case 1: text = tolva_wstring("caf\xC3\xA9", TOLVA_NTS); break;
                case 2: text = "caf\xC3\xA9"; break;
                default: text = std::string("caf\xC3\xA9"); break;
                }
                // Reached when nothing was thrown. The handler combines its check with the old
                // value, so an earlier failure is not overwritten by a later success.
                ok = false;
            }
            catch (const std::runtime_error& e)
            {
                ok = ok && (std::string("tolva_wstring::InitializeAppCharEncoding() not yet called!") == e.what());
            }
        }
        // Explicit encodings are not affected.
        ok = ok && ("caf\xC3\xA9" == tolva_wstring("caf\xC3\xA9", TOLVA_NTS, ENC_UTF8).GetAsUTF8());
        tolva_wstring::InitializeAppCharEncoding();
        // The length alone is checked, since how the two last bytes decode depends on the
        // application encoding in effect.
        ok = ok && (tolva_wstring("caf\xC3\xA9").GetLength() > 0);
        return ok;
    });
}

TEST(WString, ByteTextNeedsTheDatabaseWideEncoding)
{
    InFreshProcess([] {
        const tolva_byte data[] = {'a', 0, 'b', 0};
        bool ok = false;
        try
        {
            // The length counts bytes: 4 bytes are the two UTF-16 units of "ab". The refusal has
            // to be tried before the encoding is set below.
            tolva_wstring refused(data, 4);
        }
        catch (const std::runtime_error& e)
        {
            ok = std::string("tolva_wstring::SetDatabaseWCharEncoding() not yet called!") == e.what();
        }
        tolva_wstring::SetDatabaseWCharEncoding(ENC_UTF16_LE);
        return ok && ("ab" == tolva_wstring(data, 4).GetAsUTF8()) && (ENC_UTF16_LE == tolva_wstring::GetDatabaseWCharEncoding());
    });
}

TEST(WString, LengthsAndCharacters)
{
    const tolva_wstring text(L"a\U0001F600b");
    // The emoji is stored as the surrogate pair D83D DE00, so the units are 'a', D83D, DE00 and
    // 'b'. That makes 4 units, 3 code points and 8 bytes.
    EXPECT_EQ(4, text.GetLength());
    EXPECT_EQ(3, text.GetLengthInCodePoints());
    EXPECT_EQ(8, text.GetLengthInBytes());
    EXPECT_EQ(U'\U0001F600', text.Char32At(1));
    // An index on either half of the pair yields the whole character, whereas CodeUnitAt returns
    // the bare half.
    EXPECT_EQ(U'\U0001F600', text.Char32At(2));
    EXPECT_EQ(L'\U0001F600', text.CharAt(2));
    EXPECT_EQ(0xD83D, text.CodeUnitAt(1));
    // One step from index 1 passes both halves and lands on 'b' at 3. Moving too far stops at the
    // length, 4.
    EXPECT_EQ(3, text.MoveIndex32(1, 1));
    EXPECT_EQ(4, text.MoveIndex32(0, 10));
    EXPECT_TRUE(text.IsAlpha(0));
    // The character class tests answer false for an index past the end or for null text.
    // CodeUnitAt and Char32At abort instead.
    EXPECT_FALSE(text.IsAlpha(7));
    EXPECT_FALSE(tolva_wstring().IsDigit(0));
    EXPECT_TRUE(tolva_wstring("7").IsDigit(0));
    EXPECT_TRUE(tolva_wstring("\t").IsWhitespace(0));
    EXPECT_TRUE(tolva_wstring("x7").IsAlphaNumeric(1));
    EXPECT_EXIT(text.CodeUnitAt(4), KilledBySignal(SIGABRT), "Index 4 not in valid range \\[0, 4\\)");
    EXPECT_EXIT(tolva_wstring().Char32At(0), KilledBySignal(SIGABRT), "for reason: Object is NULL");
}

TEST(WString, WritableBuffer)
{
    tolva_wstring text("ab");
    // Sizes here are in bytes, so 10 bytes give room for five UTF-16 units.
    tolva_byte* buffer = text.GetWritableBuffer(10);
    ASSERT_NE(nullptr, buffer);
    EXPECT_GE(text.GetBufferLength(), 10);
    // While the buffer is handed out, the text cannot be read through GetConstBuffer, and asking
    // for a second buffer throws. ReleaseWritableBuffer ends that state.
    EXPECT_EQ(nullptr, text.GetConstBuffer());
    EXPECT_THROW(text.GetWritableBuffer(4), std::logic_error);
    // The old text is still there to extend.
    char16_t* units = reinterpret_cast<char16_t*>(buffer);
    EXPECT_EQ(u'a', units[0]);
    units[2] = u'c';
    // Six bytes are three units, so the new length includes the 'c' just written, and no
    // terminator has to be stored.
    text.ReleaseWritableBuffer(6);
    EXPECT_EQ("abc", U8(text));

    tolva_wstring null;
    // Without a size there is nothing to hand out for null. The string stays null and is not left
    // in the writing state, so no release follows.
    EXPECT_EQ(nullptr, null.GetWritableBuffer());
    EXPECT_TRUE(null.IsNull());
    units = reinterpret_cast<char16_t*>(null.GetWritableBuffer(6));
    units[0] = u'x';
    // Releasing with TOLVA_NTS finds the length by searching for a zero unit, so one must be
    // written first.
    units[1] = 0;
    null.ReleaseWritableBuffer(TOLVA_NTS);
    EXPECT_EQ("x", U8(null));
}

TEST(WString, SearchAndSubstrings)
{
    const tolva_wstring text("abcabc");
    EXPECT_EQ(1, text.Find("bc"));
    EXPECT_EQ(4, text.Find("bc", 2));
    // An empty or null search text is never found, not even at the start position.
    EXPECT_EQ(-1, text.Find(""));
    EXPECT_EQ(-1, text.Find(tolva_wstring()));
    EXPECT_EQ(-1, tolva_wstring().Find("a"));
    // A negative start counts as 0.
    EXPECT_EQ(1, text.Find("bc", -5));
    EXPECT_EQ(4, text.FindLast("bc"));
    // The second argument is the lowest position a match may start at. The last "bc" starts at 4,
    // which is below 5.
    EXPECT_EQ(-1, text.FindLast("bc", 5));
    EXPECT_EQ(2, text.FindFirstNotOf("ab"));
    // No character belongs to the empty set, so the start position itself is the answer. A null
    // set, by contrast, gives -1.
    EXPECT_EQ(3, text.FindFirstNotOf("", 3));
    EXPECT_EQ(-1, text.FindFirstNotOf("abc"));
    EXPECT_EQ(-1, text.FindFirstNotOf(tolva_wstring()));

    EXPECT_EQ("bca", U8(text.Substr(1, 3)));
    EXPECT_EQ("c", U8(text.Substr(5)));
    // A start past the end yields empty, not null. Null comes back when the source itself is null.
    const tolva_wstring past = tolva_wstring("abc").Substr(5, 3);
    EXPECT_TRUE(past.IsEmpty());
    EXPECT_FALSE(past.IsNull());
    EXPECT_TRUE(tolva_wstring().Substr(0, 2).IsNull());
    EXPECT_TRUE(text.StartsWith("ab"));
    EXPECT_TRUE(text.StartsWith(""));
    // Null is not treated as an empty prefix: every text here starts with "", but a null on either
    // side gives false.
    EXPECT_FALSE(text.StartsWith(tolva_wstring()));
    EXPECT_FALSE(tolva_wstring().StartsWith(""));
}

TEST(WString, Editing)
{
    tolva_wstring text("hello");
    // A position past the end appends.
    text.Insert(99, "!");
    text.Insert(0, ">");
    EXPECT_EQ(">hello!", U8(text));
    text.Remove(1, 2);
    EXPECT_EQ(">llo!", U8(text));
    // The count is cut to what is left: from ">llo!" the two units after index 3 go, although 100
    // were asked for.
    text.Remove(3, 100);
    EXPECT_EQ(">ll", U8(text));

    tolva_wstring replaced("aaa");
    // The inserted text is not searched again. Otherwise each new 'a' would match once more and
    // the loop would never end.
    replaced.Replace("a", "aa");
    EXPECT_EQ("aaaaaa", U8(replaced));
    replaced = "a.b.c";
    replaced.Replace(".", "");
    EXPECT_EQ("abc", U8(replaced));
    // An empty search text or a null replacement leaves the string alone, while the empty
    // replacement used above deletes the matches. Replace returns the string, so calls can be
    // chained.
    replaced.Replace("", "x").Replace("b", tolva_wstring());
    EXPECT_EQ("abc", U8(replaced));
    replaced.Replace(1, 1, L'\U0001F600');
    EXPECT_EQ("a\xF0\x9F\x98\x80" "c", U8(replaced));

    tolva_wstring padded;
    // The number is the total length wanted, and null is padded as if it were empty. The result is
    // false when the text is already longer than that, as in the next call.
    EXPECT_TRUE(padded.PadTrailing(3, L'0'));
    EXPECT_EQ("000", U8(padded));
    EXPECT_FALSE(padded.PadTrailing(2, L'0'));

    EXPECT_EQ("ababab", U8(tolva_wstring("ab").Repeat(3)));
    EXPECT_FALSE(tolva_wstring("ab").Repeat(0).IsNull());
    EXPECT_TRUE(tolva_wstring("ab").Repeat(0).IsEmpty());
    EXPECT_TRUE(tolva_wstring().Repeat(3).IsNull());

    const char16_t withNul[] = {u'a', u'b', 0, u'c', u'd'};
    // Ten bytes are five units, so the zero in the middle becomes part of the text.
    tolva_wstring shrunk(withNul, 10, ENC_UTF16_LE);
    // Works on a copy because ShrinkToNullChar changes its object. The search begins at index 3,
    // after the zero at index 2, so nothing is cut. Starting from 0 cuts the text to "ab".
    EXPECT_EQ(5, tolva_wstring(shrunk).ShrinkToNullChar(3).GetLength());
    EXPECT_EQ("ab", U8(shrunk.ShrinkToNullChar(0)));

    // Null is neutral in a concatenation, and the result is null just when both sides are.
    EXPECT_EQ("a", U8(tolva_wstring("a") + tolva_wstring()));
    EXPECT_EQ("a", U8(tolva_wstring() + tolva_wstring("a")));
    EXPECT_TRUE((tolva_wstring() + tolva_wstring()).IsNull());
    tolva_wstring appended;
    appended += "x";
    appended += tolva_wstring();
    EXPECT_EQ("x", U8(appended));
    EXPECT_EQ("wide-x", U8(L"wide-" + appended));
    EXPECT_EQ("std-x", U8(std::string("std-") + appended));
    EXPECT_EQ("c-x", U8("c-" + appended));
}

TEST(WString, Trimming)
{
    EXPECT_EQ("x", U8(tolva_wstring(" \t\nx\r\n").Trim()));
    // The no-break space U+00A0 is not among the characters that Trim removes.
    EXPECT_EQ("\xC2\xA0x\xC2\xA0", U8(W("\xC2\xA0x\xC2\xA0").Trim()));
    // LTrim takes spaces and tabs but stops at a line feed, which the full Trim does remove.
    EXPECT_EQ("\n x", U8(tolva_wstring("\n x").LTrim()));
    EXPECT_EQ("x \n", U8(tolva_wstring(" \tx \n").LTrim()));
    EXPECT_EQ("x", U8(tolva_wstring("x \t ").RTrim()));
    EXPECT_TRUE(tolva_wstring(" \t").RTrim().IsEmpty());
    EXPECT_FALSE(tolva_wstring(" \t").LTrim().IsNull());
    EXPECT_TRUE(tolva_wstring().Trim().IsNull());
}

// The tokens of the text from position 0 until the null string.
std::vector<std::string> Tokens(const tolva_wstring& in_text, const tolva_wstring& in_delimiter, int* out_finalPos)
{
    std::vector<std::string> tokens;
    tolva_int32 pos = 0;
    // The limit turns a tokenizer that never returns null into a failed comparison instead of an
    // endless loop.
    for (int guard = 0; guard < 100; ++guard)
    {
        const tolva_wstring token = in_text.Tokenize(pos, in_delimiter);
        // Tests for null and not for empty, because an empty token is a real one: "a,,b" has one
        // in the middle.
        if (token.IsNull())
        {
            break;
        }
        tokens.push_back(U8(token));
    }
    *out_finalPos = pos;
    return tokens;
}

TEST(WString, Tokenize)
{
    struct Case
    {
        const char* m_text;
        const char* m_delimiter;
        std::vector<std::string> m_tokens;
    };
    // A leading delimiter yields an empty first token, but a trailing one adds nothing. A
    // backslash before the delimiter joins the parts and is dropped, so "a\,b,c" gives "a,b" and
    // "c". In the row "x\y\,z" the comma still splits and both backslashes stay. An empty
    // delimiter returns the whole text.
    const Case cases[] = {
        {"a,,b", ",", {"a", "", "b"}},
        {",a", ",", {"", "a"}},
        {"a,", ",", {"a"}},
        {"a::b::c", "::", {"a", "b", "c"}},
        {"a\\,b,c", ",", {"a,b", "c"}},
        {"a\\,b\\,c,d", ",", {"a,b,c", "d"}},
        {"a\\,", ",", {"a,"}},
        {"x\\y\\,z", ",", {"x\\y\\", "z"}},
        {"a\\::b", "::", {"a::b"}},
        {"abc", "", {"abc"}},
        {"abc", ";", {"abc"}},
        {"", ",", {}},
    };
    for (const Case& c : cases)
    {
        int finalPos = 0;
        EXPECT_EQ(c.m_tokens, Tokens(c.m_text, c.m_delimiter, &finalPos)) << c.m_text << " / " << c.m_delimiter;
        // The position is -1 once the text is used up, so the same variable has to be reset before
        // another text is read.
        EXPECT_EQ(-1, finalPos) << c.m_text;
    }

    tolva_int32 pos = 0;
    // Index 2 is the second comma of "a,,b", so the token between the two commas is empty, yet not
    // null.
    const tolva_wstring empty = tolva_wstring("a,,b").Tokenize(pos = 2, ",");
    EXPECT_FALSE(empty.IsNull());
    EXPECT_TRUE(empty.IsEmpty());
    pos = 0;
    EXPECT_TRUE(tolva_wstring().Tokenize(pos, ",").IsNull());
    EXPECT_EQ(-1, pos);
}

TEST(WString, CaseMapping)
{
    // Upper case can lengthen the text: the sharp s becomes "SS", which turns six characters into
    // seven.
    EXPECT_EQ("STRASSE", U8(W("stra\xC3\x9F" "e").ToUpper(tolva_wstring::LOCALE_US)));
    EXPECT_EQ("abc", U8(tolva_wstring("AbC").ToLower()));
    EXPECT_TRUE(tolva_wstring().ToUpper().IsNull());
    EXPECT_EXIT(tolva_wstring("a").ToUpper(static_cast<tolva_wstring::Locale>(5)), KilledBySignal(SIGABRT),
                "Invalid enum value 5");
}

TEST(WString, RegularExpressions)
{
    // The greedy pattern takes the run "aaa" as a single match, so one dash replaces it.
    EXPECT_EQ("c-b", U8(tolva_wstring("caaab").RegexReplace("a+", "-", 0)));
    EXPECT_EQ("-Xa", U8(tolva_wstring("aXa").RegexReplace("a", "-", tolva_wstring::TOLVA_REGEX_REPLACE_FIRST_ONLY)));
    // The group inserts the text as it was matched, giving "[B]". The lower case comes from the
    // ToLower call that follows.
    EXPECT_EQ("[b]", U8(tolva_wstring("B").RegexReplace("(b)", "[$1]", tolva_wstring::TOLVA_REGEX_CASE_INSENSITIVE)
                            .ToLower()));

    // The start is both input and output: the search begins there, and a match overwrites it with
    // its own position.
    tolva_int32 start = 1;
    tolva_int32 length = 0;
    EXPECT_TRUE(tolva_wstring("a12b345").RegexMatch("[0-9]+", start, length));
    EXPECT_EQ(1, start);
    EXPECT_EQ(2, length);
    // Begins at the 'b', so the earlier "12" is skipped and "345" is found at 4.
    start = 3;
    EXPECT_TRUE(tolva_wstring("a12b345").RegexMatch("[0-9]+", start, length));
    EXPECT_EQ(4, start);
    EXPECT_EQ(3, length);
    start = 0;
    EXPECT_FALSE(tolva_wstring("abc").RegexMatch("[0-9]", start, length));
    // A failed search leaves the start as it was.
    EXPECT_EQ(0, start);

    for (int form = 0; form < 3; ++form)
    {
        try
        {
            tolva_wstring text("abc");
            // Form 2 has a valid pattern but a start far past the end of "abc". Forms 0 and 1 pass
            // a pattern that does not compile, to RegexMatch and RegexReplace.
            start = (2 == form) ? 99 : 0;
            if (1 == form)
            {
                text.RegexReplace("[", "x");
            }
            else
            {
                text.RegexMatch((2 == form) ? tolva_wstring("a") : tolva_wstring("["), start, length);
            }
            ADD_FAILURE() << "form " << form << " did not throw";
        }
        catch (const ErrorException& e)
        {
            EXPECT_EQ("ICURegexError", U8(e.GetMessageKeyOrText()));
            EXPECT_EQ(SUPPORT_ERROR, e.GetComponentId());
            EXPECT_EQ(DIAG_GENERAL_ERROR, e.GetStateKey());
            ASSERT_EQ(1u, e.GetMessageParams()->size());
            // The parameter is the pattern, even when the start position caused the error.
            EXPECT_EQ((2 == form) ? "a" : "[", U8((*e.GetMessageParams())[0]));
        }
    }
    // An unknown flag bit counts as a programming error and aborts, unlike a bad pattern, which
    // throws.
    EXPECT_EXIT(tolva_wstring("a").RegexMatch("a", start, length, 0x1), KilledBySignal(SIGABRT),
                "!\\(in_flags & \\(~TOLVA_REGEX_VALID_FLAGS\\)\\)");
}
