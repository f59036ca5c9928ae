// Tests of wstring compare: WStringCompare.
#include "helpers.h"

#include "Support/PlatformAbstraction/tolva_wstring.h"

#include <csignal>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <unicode/locid.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>

using namespace Tolva;
using namespace Tolva::Support;
using SupportTest::W;
using ::testing::ExitedWithCode;
using ::testing::KilledBySignal;

namespace {

typedef tolva_wstring S;
// One signature for all forms lets the same inputs run through Compare, the operators and IsEqual.
// The result is -1, 0 or 1 for the ordering forms.
typedef std::function<tolva_int32(const S&, const S&)> CompareForm;

// Every compare form, as a name and a call.
std::vector<std::pair<std::string, CompareForm> > CompareForms()
{
    // The length 5 is longer than the texts the null test passes in, so the length forms compare
    // them whole. IsEqual knows no order, so inequality is reported as 9, a value no ordering form
    // produces. The operator rows rebuild a three-way result from two operators each, which also
    // checks that the operators agree with one another.
    return {
        {"Compare(s)", [](const S& a, const S& b) { return a.Compare(b); }},
        {"Compare(s, false)", [](const S& a, const S& b) { return a.Compare(b, false); }},
        {"Compare(s, CIB_DEFAULT)", [](const S& a, const S& b) { return a.Compare(b, S::CIB_DEFAULT); }},
        {"Compare(s, CIB_EQUATE)",
         [](const S& a, const S& b) { return a.Compare(b, S::CIB_EQUATE_DOTTED_AND_DOTLESS_I); }},
        {"Compare(s, length)", [](const S& a, const S& b) { return a.Compare(b, 5); }},
        {"Compare(s, offset, length)", [](const S& a, const S& b) { return a.Compare(b, 0, 5); }},
        {"Compare(s, length, CIB_DEFAULT)", [](const S& a, const S& b) { return a.Compare(b, 5, S::CIB_DEFAULT); }},
        {"Compare(s, length, CIB_EQUATE)",
         [](const S& a, const S& b) { return a.Compare(b, 5, S::CIB_EQUATE_DOTTED_AND_DOTLESS_I); }},
        {"Compare(s, length, true)", [](const S& a, const S& b) { return a.Compare(b, 5, true); }},
        {"Compare(s, length, false)", [](const S& a, const S& b) { return a.Compare(b, 5, false); }},
        {"operators", [](const S& a, const S& b) { return (a < b) ? -1 : ((a == b) ? 0 : 1); }},
        {"reverse operators", [](const S& a, const S& b) { return (b > a) ? -1 : ((b != a) ? 1 : 0); }},
        {"<= and >=", [](const S& a, const S& b) { return (a <= b) ? ((a >= b) ? 0 : -1) : 1; }},
        {"IsEqual(s)", [](const S& a, const S& b) { return a.IsEqual(b) ? 0 : 9; }},
        {"IsEqual(s, false)", [](const S& a, const S& b) { return a.IsEqual(b, false) ? 0 : 9; }},
        {"IsEqual(s, CIB_EQUATE)",
         [](const S& a, const S& b) { return a.IsEqual(b, S::CIB_EQUATE_DOTTED_AND_DOTLESS_I) ? 0 : 9; }},
    };
}

} // namespace

TEST(WStringCompare, NullSortsFirstAndEqualsOnlyNull)
{
    const S null;
    const S empty("");
    const S text("abc");
    for (const auto& form : CompareForms())
    {
        // The names are more than labels: a form whose name begins with "IsEqual" is held to
        // equality alone. A new equality form needs that prefix, or it would fail the order checks
        // below.
        const bool equalityOnly = 0 == form.first.find("IsEqual");
        EXPECT_EQ(0, form.second(null, null)) << form.first;
        if (equalityOnly)
        {
            EXPECT_NE(0, form.second(null, empty)) << form.first;
            EXPECT_NE(0, form.second(empty, null)) << form.first;
            EXPECT_NE(0, form.second(text, null)) << form.first;
            continue;
        }
        // The order is null, then empty, then "abc". Each pair is checked in both directions and
        // for the exact values -1 and 1, not just for the sign.
        EXPECT_EQ(-1, form.second(null, empty)) << form.first;
        EXPECT_EQ(1, form.second(empty, null)) << form.first;
        EXPECT_EQ(-1, form.second(null, text)) << form.first;
        EXPECT_EQ(1, form.second(text, null)) << form.first;
        EXPECT_EQ(-1, form.second(empty, text)) << form.first;
        EXPECT_EQ(0, form.second(empty, empty)) << form.first;
    }
}

TEST(WStringCompare, ExactOrderIsCodeUnitOrder)
{
    // A prefix sorts before the longer text. Otherwise the first differing unit decides, so "b"
    // follows "abc" despite being shorter, and 'a' (0x61) follows 'A' (0x41).
    EXPECT_EQ(-1, S("ab").Compare("abc"));
    EXPECT_EQ(1, S("b").Compare("abc"));
    EXPECT_EQ(1, S("a").Compare("A"));
    // A supplementary character (surrogates D800-DFFF) sorts before U+FFFD.
    EXPECT_EQ(-1, S(L"\U0001F600").Compare(S(L"\uFFFD")));
    // The length cuts both sides, and 99 is simply limited to what is there. With an offset, the
    // part is taken from the left text: units 2 to 4 of "xxabcyy" are "abc".
    EXPECT_EQ(0, S("abcdef").Compare("abc", 3));
    EXPECT_EQ(0, S("abc").Compare("abc", 99));
    EXPECT_EQ(0, S("xxabcyy").Compare("abc", 2, 3));
    EXPECT_EQ(0, S("ABCd").Compare("abcE", 3, S::CIB_DEFAULT));
    // As a bool, the last argument asks for a case-sensitive comparison when true, so "ABC" and
    // "abc" differ here while the line above finds them equal.
    EXPECT_NE(0, S("ABCd").Compare("abcE", 3, true));
}

TEST(WStringCompare, CaseInsensitiveFolding)
{
    // Folding turns the sharp s into "ss", so six characters equal seven. Comparing lengths first
    // would therefore be wrong when case is ignored. The literal is split because the hex escape
    // would otherwise swallow the following 'e'.
    EXPECT_TRUE(W("stra\xC3\x9F" "e").IsEqual("STRASSE", false));
    EXPECT_FALSE(W("stra\xC3\x9F" "e").IsEqual("STRASSE", true));
    EXPECT_TRUE(S("Hello").IsEqual("hELLO", false));

    // 'I' U+0049, 'i' U+0069, 'İ' U+0130, 'ı' U+0131.
    const S upperI("I");
    const S lowerI("i");
    const S dottedI(L"\u0130");
    const S dotlessI(L"\u0131");
    EXPECT_NE(0, upperI.Compare(dotlessI, S::CIB_DEFAULT));
    EXPECT_EQ(0, upperI.Compare(lowerI, S::CIB_DEFAULT));
    // This behaviour puts 'I', 'i' and U+0130 into one class. Dotless U+0131 stays apart from 'i',
    // as the check three lines down pins.
    EXPECT_EQ(0, dottedI.Compare(lowerI, S::CIB_EQUATE_DOTTED_AND_DOTLESS_I));
    EXPECT_EQ(0, upperI.Compare(lowerI, S::CIB_EQUATE_DOTTED_AND_DOTLESS_I));
    EXPECT_EQ(0, dottedI.Compare(upperI, S::CIB_EQUATE_DOTTED_AND_DOTLESS_I));
    EXPECT_NE(0, dotlessI.Compare(lowerI, S::CIB_EQUATE_DOTTED_AND_DOTLESS_I));
    // U+0130 counts as one character against 'I' here, so the limit of 3 covers "XIY" and leaves
    // out the 'z'.
    EXPECT_EQ(0, S(L"x\u0130y").Compare(S("XIYz"), 3, S::CIB_EQUATE_DOTTED_AND_DOTLESS_I));

    // A value outside the enum aborts the process rather than throwing, so the call runs in a
    // child process.
    EXPECT_EXIT(upperI.Compare(lowerI, static_cast<S::CaseInsensitiveBehaviour>(7)), KilledBySignal(SIGABRT),
                "Invalid enum value 7");
}

// Case-insensitive order is ICU's folded order, also where ASCII text takes
// a shorter path: letters against the punctuation between the cases,
// prefixes, and non-ASCII before or after the first difference.
TEST(WStringCompare, CaseInsensitiveOrderIsIcuFoldedOrder)
{
    // The characters '[' (0x5B), '_' (0x5F) and '`' (0x60) lie between 'Z' and 'a', so the
    // direction of folding shows. "A[" sorts before "ab" when letters fold to lower case, as 0x5B
    // is below 'b' (0x62), but would sort after it if they folded to upper case, as 'B' is 0x42.
    const char* const texts[] = {"", "a", "A", "ab", "AB", "aB_", "a_", "A[", "a{", "Z", "z", "zz", "_id", "_ID",
                                 "Seq", "SEQ2", "seq10", "caf\xC3\xA9", "CAF\xC3\x89", "cafe", "stra\xC3\x9F" "e",
                                 "STRASSE", "strassen", "x\xC3\xA9a", "X\xC3\xA9B", "@", "`", "~"};
    for (const char* left : texts)
    {
        for (const char* right : texts)
        {
            const S first = W(left);
            const S second = W(right);
            const icu::UnicodeString icuFirst = icu::UnicodeString::fromUTF8(left);
            const icu::UnicodeString icuSecond = icu::UnicodeString::fromUTF8(right);
            const int icuOrder = icuFirst.caseCompare(icuSecond, U_FOLD_CASE_DEFAULT);
            // ICU promises just the sign of its result, while Compare is expected to return
            // exactly -1, 0 or 1.
            const tolva_int32 expected = (icuOrder < 0) ? -1 : ((icuOrder > 0) ? 1 : 0);
            EXPECT_EQ(expected, first.Compare(second, false)) << left << " / " << right;
            // None of the texts holds U+0130 or U+0131, so both behaviours must give the same
            // order.
            EXPECT_EQ(expected, first.Compare(second, S::CIB_EQUATE_DOTTED_AND_DOTLESS_I)) << left << " / " << right;
        }
    }
}

TEST(WStringCompare, TurkishDefaultLocaleFoldsTheTurkishWay)
{
    // The locale test runs once per process, so this needs a process of its own.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The locale is set before the first comparison in the child, since a later change would not
    // be noticed. In Turkish, 'I' pairs with U+0131 and 'i' with U+0130. The exit code is 0 when
    // all four checks hold.
    EXPECT_EXIT(
        {
            UErrorCode status = U_ZERO_ERROR;
            icu::Locale::setDefault(icu::Locale("tr", "TR"), status);
            const bool ok = !S("I").IsEqual("i", false) && S(L"\u0130").IsEqual("i", false) &&
                            S("I").IsEqual(S(L"\u0131"), false) &&
                            // This behaviour ignores the locale.
                            S("I").IsEqual("i", S::CIB_EQUATE_DOTTED_AND_DOTLESS_I);
            exit(ok ? 0 : 1);
        },
        ExitedWithCode(0), "");
    // The flag is global to the process, so it is put back for the tests that run later.
    GTEST_FLAG_SET(death_test_style, "fast");
}

TEST(WStringCompare, CaseInsensitiveComparatorOrdersMaps)
{
    std::map<S, int, S::CaseInsensitiveComparator> settings{S::CaseInsensitiveComparator()};
    settings["Server"] = 1;
    // Finds the entry stored under "Server" and overwrites 1 with 2, which leaves two entries in
    // the map.
    settings["SERVER"] = 2;
    settings["port"] = 3;
    EXPECT_EQ(2u, settings.size());
    EXPECT_EQ(2, settings["server"]);
    EXPECT_EQ(S::CIB_EQUATE_DOTTED_AND_DOTLESS_I,
              S::CaseInsensitiveComparator(S::CIB_EQUATE_DOTTED_AND_DOTLESS_I).GetBehaviour());
}
