// tolva_wstring: exact and case-insensitive comparison, case mapping.
#include "Support/PlatformAbstraction/tolva_wstring.h"

#include "Support/Exceptions/ErrorException.h"
#include "Support/TolvaAbort.h"

#include <atomic>
#include <cstring>
#include <unicode/locid.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>

using namespace Tolva;
using namespace Tolva::Support;

namespace {

// Orders, tests and case-maps strings, with results reduced to -1, 0 or 1. The Compare overloads
// settle nulls first, then compare code units exactly or go on to DoCaseInsensitiveCompare; the
// operators and IsEqual are thin layers over them. Case-insensitive results depend on the
// behaviour argument and, for CIB_DEFAULT, on whether the process locale is Turkic, which is
// looked up once and cached in g_localeLanguage using the values declared here.
enum LocaleLanguage
{
    LOCALE_LANGUAGE_UNKNOWN = 0,
    LOCALE_LANGUAGE_TURKEY = 1,
    LOCALE_LANGUAGE_OTHER = 2
};

// Tested once per process; concurrent first uses store the same value.
std::atomic<int> g_localeLanguage(LOCALE_LANGUAGE_UNKNOWN);

// Once cached, the answer stays: a later change of ICU's default locale does not alter
// comparisons, although ToUpper and ToLower read the default locale at each call.
bool IsTurkishLocale()
{
    // Relaxed order is enough because the integer is the only thing shared; no other data is
    // published with it.
    int language = g_localeLanguage.load(std::memory_order_relaxed);
    if (LOCALE_LANGUAGE_UNKNOWN == language)
    {
        const char* code = icu::Locale::getDefault().getLanguage();
        // Turkish and Azerbaijani both pair 'I' with 'ı' and 'İ' with 'i', so they need the same
        // folding.
        const bool turkic = (0 == strcmp(code, "tr")) || (0 == strcmp(code, "az"));
        language = turkic ? LOCALE_LANGUAGE_TURKEY : LOCALE_LANGUAGE_OTHER;
        g_localeLanguage.store(language, std::memory_order_relaxed);
    }
    TOLVA_ASSERT_AS((LOCALE_LANGUAGE_TURKEY == language) || (LOCALE_LANGUAGE_OTHER == language),
                    "(LOCALE_LANGUAGE_TURKEY == g_localeLanguage) || (LOCALE_LANGUAGE_OTHER == g_localeLanguage)");
    return LOCALE_LANGUAGE_TURKEY == language;
}

uint32_t FoldOptions()
{
    // With the special option 'I' folds to 'ı' and 'İ' to 'i'. In a Turkic locale "ID" therefore
    // becomes "ıd" and does not equal "id" under CIB_DEFAULT.
    return IsTurkishLocale() ? U_FOLD_CASE_EXCLUDE_SPECIAL_I : U_FOLD_CASE_DEFAULT;
}

tolva_int32 Sign(int in_value)
{
    return (in_value < 0) ? -1 : ((in_value > 0) ? 1 : 0);
}

// Lies outside -1 to 1, so it cannot be mistaken for an order.
const tolva_int32 BOTH_SET = 2;

// -1, 0 or 1 when a null settles the order; BOTH_SET otherwise.
tolva_int32 CompareNulls(const tolva_wstring& in_first, const tolva_wstring& in_second)
{
    if (in_first.IsNull())
    {
        return in_second.IsNull() ? 0 : -1;
    }
    return in_second.IsNull() ? 1 : BOTH_SET;
}

// Default folding, then i + combining dot above made a plain i, so that
// 'I', 'İ' and 'i' meet while 'ı' stays apart.
icu::UnicodeString CaseFoldForTurkish(const icu::UnicodeString& in_text)
{
    static const icu::UnicodeString s_dottedI(u"i\u0307");
    static const icu::UnicodeString s_plainI(u"i");
    // Folding and replacing work in place, so they are done on a copy. "İI" first folds to i,
    // U+0307, i and then becomes "ii".
    icu::UnicodeString folded(in_text);
    folded.foldCase(U_FOLD_CASE_DEFAULT);
    folded.findAndReplace(s_dottedI, s_plainI);
    // One test covers both steps, since a text that turned bogus while folding is still bogus
    // after the replacement.
    if (folded.isBogus())
    {
        TOLVA_THROW(std::bad_alloc());
    }
    return folded;
}

// An enum variable can hold a value outside its enumerators after a cast, and the callers would
// treat any such value as the Turkish folding.
void CheckBehaviour(tolva_wstring::CaseInsensitiveBehaviour in_behaviour)
{
    if ((tolva_wstring::CIB_DEFAULT != in_behaviour) && (tolva_wstring::CIB_EQUATE_DOTTED_AND_DOTLESS_I != in_behaviour))
    {
        TOLVA_ABORT("Invalid enum value %ld", static_cast<long>(in_behaviour));
    }
}

// ICU's order of the folded texts while both are ASCII up to where they
// differ: default folding maps A-Z to a-z one for one there, and folding
// what follows cannot reorder them. False, with nothing decided, at the
// first non-ASCII unit. Names are nearly always ASCII, and each column
// reference compares a few.
bool CompareAsciiFolded(const icu::UnicodeString& in_first, const icu::UnicodeString& in_second, tolva_int32& out_sign)
{
    const char16_t* first = in_first.getBuffer();
    const char16_t* second = in_second.getBuffer();
    // ICU gives no buffer for a bogus text or one open for writing; such texts are left to the
    // slower path.
    if ((nullptr == first) || (nullptr == second))
    {
        return false;
    }
    const int32_t firstLength = in_first.length();
    const int32_t secondLength = in_second.length();
    const int32_t common = (firstLength < secondLength) ? firstLength : secondLength;
    for (int32_t i = 0; i < common; ++i)
    {
        char16_t a = first[i];
        char16_t b = second[i];
        if ((a >= 0x80) || (b >= 0x80))
        {
            return false;
        }
        // Only A to Z move, by 0x20. This decides the order too: 'B' (0x42) is below 'a' (0x61) as
        // stored, but folded it is 0x62 and sorts after it, so out_sign becomes 1.
        a = ((a >= u'A') && (a <= u'Z')) ? static_cast<char16_t>(a + 0x20) : a;
        b = ((b >= u'A') && (b <= u'Z')) ? static_cast<char16_t>(b + 0x20) : b;
        if (a != b)
        {
            out_sign = (a < b) ? -1 : 1;
            return true;
        }
    }
    // No character folds to nothing: the longer text stays the greater.
    out_sign = (firstLength == secondLength) ? 0 : ((firstLength < secondLength) ? -1 : 1);
    return true;
}

} // namespace

// Both strings must be non-null, which the public overloads ensure by calling CompareNulls first.
tolva_int32 tolva_wstring::DoCaseInsensitiveCompare(const tolva_wstring& in_string,
                                                    CaseInsensitiveBehaviour in_behaviour) const
{
    TOLVA_ASSERT(m_string);
    TOLVA_ASSERT(in_string.m_string);
    CheckBehaviour(in_behaviour);
    // Turkic folding takes 'I' to dotless i: only the default folding is ASCII's.
    tolva_int32 sign = 0;
    if (((CIB_DEFAULT != in_behaviour) || !IsTurkishLocale()) &&
        CompareAsciiFolded(*m_string, *in_string.m_string, sign))
    {
        return sign;
    }
    if (CIB_DEFAULT == in_behaviour)
    {
        return Sign(m_string->caseCompare(*in_string.m_string, FoldOptions()));
    }
    // Folds both sides into temporary strings, so this path costs two copies for each comparison.
    return Sign(CaseFoldForTurkish(*m_string).compare(CaseFoldForTurkish(*in_string.m_string)));
}

// Compares the first in_length code units of both. The cut is made before folding, and ICU
// shortens a length that runs past the end. With "ß", which folds to "ss", against "ss", a length
// of 1 compares "ss" with "s" and gives 1, while a length of 2 gives 0.
tolva_int32 tolva_wstring::DoCaseInsensitiveCompare(const tolva_wstring& in_string, tolva_int32 in_length,
                                                    CaseInsensitiveBehaviour in_behaviour) const
{
    TOLVA_ASSERT(m_string);
    TOLVA_ASSERT(in_string.m_string);
    CheckBehaviour(in_behaviour);
    if (CIB_DEFAULT == in_behaviour)
    {
        return Sign(m_string->caseCompare(0, in_length, *in_string.m_string, 0, in_length, FoldOptions()));
    }
    const icu::UnicodeString mine(*m_string, 0, in_length);
    const icu::UnicodeString other(*in_string.m_string, 0, in_length);
    return Sign(CaseFoldForTurkish(mine).compare(CaseFoldForTurkish(other)));
}

// Two null strings are equal, but a null and an empty string are not.
bool tolva_wstring::operator==(const tolva_wstring& in_rhs) const
{
    return 0 == Compare(in_rhs, true);
}

bool tolva_wstring::operator!=(const tolva_wstring& in_rhs) const
{
    return 0 != Compare(in_rhs, true);
}

// Null sorts below the empty string, so null and empty keys keep separate places in an ordered
// container.
bool tolva_wstring::operator<(const tolva_wstring& in_rhs) const
{
    return Compare(in_rhs, true) < 0;
}

bool tolva_wstring::operator>(const tolva_wstring& in_rhs) const
{
    return Compare(in_rhs, true) > 0;
}

bool tolva_wstring::operator<=(const tolva_wstring& in_rhs) const
{
    return Compare(in_rhs, true) <= 0;
}

bool tolva_wstring::operator>=(const tolva_wstring& in_rhs) const
{
    return Compare(in_rhs, true) >= 0;
}

tolva_int32 tolva_wstring::Compare(const tolva_wstring& in_string, bool in_isCaseSensitive) const
{
    const tolva_int32 nulls = CompareNulls(*this, in_string);
    if (BOTH_SET != nulls)
    {
        return nulls;
    }
    if (in_isCaseSensitive)
    {
        // The order is by UTF-16 code unit, not code point or language: a character above U+FFFF
        // starts with a surrogate and so sorts before U+E000 to U+FFFF.
        return Sign(m_string->compare(*in_string.m_string));
    }
    return DoCaseInsensitiveCompare(in_string, CIB_DEFAULT);
}

tolva_int32 tolva_wstring::Compare(const tolva_wstring& in_string, CaseInsensitiveBehaviour in_behaviour) const
{
    const tolva_int32 nulls = CompareNulls(*this, in_string);
    return (BOTH_SET != nulls) ? nulls : DoCaseInsensitiveCompare(in_string, in_behaviour);
}

// Only this string is cut. "SELECT a" with length 6 equals "SELECT", but "abcdef" with length 3
// against "abcdef" compares "abc" with the whole and gives -1.
tolva_int32 tolva_wstring::Compare(const tolva_wstring& in_string, tolva_int32 in_length) const
{
    const tolva_int32 nulls = CompareNulls(*this, in_string);
    return (BOTH_SET != nulls) ? nulls : Sign(m_string->compare(0, in_length, *in_string.m_string));
}

tolva_int32 tolva_wstring::Compare(const tolva_wstring& in_string, tolva_int32 in_offset, tolva_int32 in_length) const
{
    const tolva_int32 nulls = CompareNulls(*this, in_string);
    // ICU pulls offset and length back into the text, so an offset past the end compares an empty
    // piece instead of failing.
    return (BOTH_SET != nulls) ? nulls : Sign(m_string->compare(in_offset, in_length, *in_string.m_string));
}

tolva_int32 tolva_wstring::Compare(const tolva_wstring& in_string, tolva_int32 in_length,
                                   CaseInsensitiveBehaviour in_behaviour) const
{
    const tolva_int32 nulls = CompareNulls(*this, in_string);
    return (BOTH_SET != nulls) ? nulls : DoCaseInsensitiveCompare(in_string, in_length, in_behaviour);
}

tolva_int32 tolva_wstring::Compare(const tolva_wstring& in_string, tolva_int32 in_length,
                                   bool in_isCaseSensitive) const
{
    return in_isCaseSensitive ? Compare(in_string, in_length) : Compare(in_string, in_length, CIB_DEFAULT);
}

bool tolva_wstring::IsEqual(const tolva_wstring& in_string, bool in_isCaseSensitive) const
{
    return 0 == Compare(in_string, in_isCaseSensitive);
}

bool tolva_wstring::IsEqual(const tolva_wstring& in_string, CaseInsensitiveBehaviour in_behaviour) const
{
    return 0 == Compare(in_string, in_behaviour);
}

// Exact, case-sensitive match. An empty prefix matches any non-null string, whereas a null on
// either side gives false, even when both are null.
bool tolva_wstring::StartsWith(const tolva_wstring& in_prefix) const
{
    if (IsNull() || in_prefix.IsNull())
    {
        return false;
    }
    return m_string->startsWith(*in_prefix.m_string);
}

// Changes this string in place and returns it for chaining; a null string stays null. The length
// may change, as "ß" becomes "SS", so earlier indexes and buffer pointers must not be kept.
tolva_wstring& tolva_wstring::ToUpper(Locale in_locale)
{
    if ((LOCALE_DEFAULT != in_locale) && (LOCALE_US != in_locale))
    {
        TOLVA_ABORT("Invalid enum value %ld", static_cast<long>(in_locale));
    }
    if (nullptr != m_string)
    {
        // The locale matters for i: a Turkish default maps 'i' to 'İ', while LOCALE_US gives 'I'
        // on every machine. Keywords and keys that must not vary with the process need LOCALE_US.
        m_string->toUpper((LOCALE_US == in_locale) ? icu::Locale::getUS() : icu::Locale::getDefault());
    }
    return *this;
}

tolva_wstring& tolva_wstring::ToLower(Locale in_locale)
{
    if ((LOCALE_DEFAULT != in_locale) && (LOCALE_US != in_locale))
    {
        TOLVA_ABORT("Invalid enum value %ld", static_cast<long>(in_locale));
    }
    if (nullptr != m_string)
    {
        // The same dependence in the other direction: 'I' becomes 'ı' under a Turkish default and
        // 'i' under LOCALE_US.
        m_string->toLower((LOCALE_US == in_locale) ? icu::Locale::getUS() : icu::Locale::getDefault());
    }
    return *this;
}
