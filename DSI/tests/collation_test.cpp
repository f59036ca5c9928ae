// Binary and Unicode collations: comparison, names, type ids and the
// collation worker factories.
#include "catalog_support.h"

#include "DSI/Client/DSIBinaryCollation.h"
#include "DSI/Client/DSIBinaryCollator.h"
#include "DSI/Client/DSIExtCollationTypeTable.h"
#include "DSI/Client/DSIUnicodeCollation.h"
#include "DSI/Client/DSIUnicodeCollator.h"
#include "DSI/Client/ICollator.h"
#include "Support/TypedDataWrapper/IHasher.h"
#include "Support/TypedDataWrapper/TDWGuid.h"
#include "Support/TypedDataWrapper/ISortKeyGetter.h"

#include <gtest/gtest.h>

using namespace CatalogTest;

namespace CollationTests {

// Builds binary and Unicode collations and checks the collators, hashers and names they give out.
// A collation is made first, then asked for a worker in one encoding, and byte buffers in that
// encoding pass through CompareTexts and Sign, so a table can state an expected order without
// fixing the magnitude of the result. The tests that compare through Unicode collators declare a
// CatalogServices before the collation, so it outlives the workers. A null buffer counts as an
// empty value when its length is 0, and ends the process when it is not.
tolva_int32 CompareTexts(ICollator& in_collator, const std::string& in_first, const std::string& in_second)
{
    // Lengths are byte counts taken from size(), not from a terminator: "abc" in UTF-16 is 6 bytes
    // and holds zero bytes that would end a C string early.
    return in_collator.Compare(reinterpret_cast<const tolva_byte*>(in_first.data()),
                               static_cast<tolva_uint32>(in_first.size()),
                               reinterpret_cast<const tolva_byte*>(in_second.data()),
                               static_cast<tolva_uint32>(in_second.size()));
}

int Sign(tolva_int32 in_value)
{
    // Each comparison yields 0 or 1, so 5 gives 1 - 0 = 1, -5 gives 0 - 1 = -1, and 0 gives 0.
    return (in_value > 0) - (in_value < 0);
}

// Runs one table through three encodings, because a trailing blank is one byte in UTF-8 but two in
// UTF-16, and trimming has to work at the width of the encoding.
TEST(BinaryCollation, ComparesBytesWithoutTrailingBlanksAndTabs)
{
    struct Case
    {
        const char* m_first;
        const char* m_second;
        // Expected sign of the first text against the second. A value of blanks alone shrinks to
        // nothing and equals "", while in "a b" the inner blank stays, so it sorts after "a".
        int m_sign;
    } const cases[] = {
        {"abc", "abc  ", 0}, {"abc\t", "abc", 0}, {"", "   ", 0}, {"ab", "abc", -1},
        {"abc", "ab", 1},    {"abd", "abc", 1},   {"a b", "a", 1}, {"b", "a", 1},
    };
    DSIBinaryCollation collation;
    for (EncodingType encoding : {ENC_UTF8, ENC_UTF16_LE, ENC_SHIFT_JIS})
    {
        AutoPtr<ICollator> collator = collation.CreateCollator(encoding);
        for (const Case& c : cases)
        {
            EXPECT_EQ(c.m_sign, Sign(CompareTexts(*collator, EncodedText(c.m_first, encoding),
                                                  EncodedText(c.m_second, encoding))))
                << c.m_first << " / " << c.m_second << " in " << encoding;
        }
    }
    // DoCompare is called without Sign, so exactly -1 and 1 are required. The common bytes "ab"
    // are equal, which leaves the lengths 2 and 3 to decide.
    EXPECT_EQ(-1, DSIBinaryCollator::DoCompare(reinterpret_cast<const tolva_byte*>("ab"), 2,
                                               reinterpret_cast<const tolva_byte*>("abc"), 3));
    EXPECT_EQ(1, DSIBinaryCollator::DoCompare(reinterpret_cast<const tolva_byte*>("abc"), 3,
                                              reinterpret_cast<const tolva_byte*>("ab"), 2));
}

TEST(BinaryCollation, AnEmptyValueWithoutABufferIsStillAValue)
{
    CatalogServices services;
    DSIBinaryCollation binary;
    DSIUnicodeCollation unicode(EnglishSequence(false, false));
    // The casts give both list elements the same pointer type; with two different types the braced
    // list would have no deducible element type and the loop would not compile.
    for (const ICollation* collation :
         {static_cast<const ICollation*>(&binary), static_cast<const ICollation*>(&unicode)})
    {
        for (EncodingType encoding : {ENC_UTF8, ENC_UTF16_LE})
        {
            AutoPtr<ICollator> collator = collation->CreateCollator(encoding);
            const std::string blanks = EncodedText("  ", encoding);
            const std::string text = EncodedText("a", encoding);
            // With length 0 the null pointer stands for an empty value, and the two blanks on the
            // other side are trimmed away, so both sides are equal.
            EXPECT_EQ(0, collator->Compare(nullptr, 0, reinterpret_cast<const tolva_byte*>(blanks.data()),
                                           static_cast<tolva_uint32>(blanks.size())));
            // EXPECT_GT(0, x) asserts 0 > x, so the empty value must sort before "a".
            EXPECT_GT(0, collator->Compare(nullptr, 0, reinterpret_cast<const tolva_byte*>(text.data()),
                                           static_cast<tolva_uint32>(text.size())));
            EXPECT_EQ(0, collator->Compare(nullptr, 0, nullptr, 0));
        }
    }
}

// Null is accepted only together with length 0. Each call breaks one operand and leaves the other
// valid, so the parameter name matched in the death message shows which check fired.
TEST(BinaryCollation, NullOperandsWithLengthAreBrokenInvariants)
{
    DSIBinaryCollator collator(ENC_UTF8);
    const tolva_byte text[] = {'a'};
    EXPECT_DEATH(collator.Compare(nullptr, 1, text, 1), "in_string1");
    EXPECT_DEATH(collator.Compare(text, 1, nullptr, 1), "in_string2");
}

TEST(Collations, NamesTypeIdsAndEquality)
{
    CatalogServices services;
    DSIBinaryCollation first;
    DSIBinaryCollation second;
    DSIUnicodeCollation unicode(EnglishSequence(false, true));
    // Two separate objects must be equal, so equality cannot rest on the address.
    EXPECT_TRUE(first.IsEqual(second));
    // Asked in both directions because IsEqual is dispatched on the left operand; each class has
    // to refuse the other by itself.
    EXPECT_FALSE(first.IsEqual(unicode));
    EXPECT_FALSE(unicode.IsEqual(first));
    EXPECT_FALSE(first.GetTypeID() == unicode.GetTypeID());
    EXPECT_EQ("BINARY", first.GetCollationName().GetAsUTF8());
    EXPECT_EQ("", ICollation::COLNAME.GetAsUTF8());
    // Empty and null are different states of this string type: the shared base name is a real,
    // empty value.
    EXPECT_FALSE(ICollation::COLNAME.IsNull());

    DSICollatingSequence upper = EnglishSequence(false, true);
    DSIUnicodeCollation same(upper);
    EXPECT_TRUE(unicode.IsEqual(same));
    // Changing this single field of the sequence must be enough to make the collations unequal.
    upper.m_colCaseFirst = CCF_UPPER;
    EXPECT_FALSE(unicode.IsEqual(DSIUnicodeCollation(upper)));

    // Every call gives a worker of its own.
    AutoPtr<IHasher> hasher1 = first.CreateHasher(ENC_UTF8);
    AutoPtr<IHasher> hasher2 = first.CreateHasher(ENC_UTF8);
    EXPECT_NE(hasher1.Get(), hasher2.Get());
    hasher1->Seed(7);
    const tolva_byte text[] = {'x'};
    // Only the first hasher was seeded, so different hashes of the same byte show that the seed
    // belongs to the worker and does not leak through the collation.
    EXPECT_NE(hasher1->Hash(text, 1), hasher2->Hash(text, 1));
    EXPECT_FALSE(first.CreateSortKeyGetter(ENC_UTF8).IsNull());
}

// A collation that overrides none of the optional operations.
class PlainCollation : public DSIBinaryCollation
{
public:
    // The qualified call skips virtual dispatch and DSIBinaryCollation's own override, so the
    // behaviour of ICollation itself becomes reachable from a concrete class.
    const tolva_wstring& GetCollationName() const override { return ICollation::GetCollationName(); }
    AutoPtr<ISortKeyGetter> CreateSortKeyGetter(EncodingType in_encoding) const override
    {
        return ICollation::CreateSortKeyGetter(in_encoding);
    }
};

TEST(Collations, TheBaseOffersNoNameAndNoSortKeys)
{
    PlainCollation plain;
    EXPECT_EQ("", plain.GetCollationName().GetAsUTF8());
    // The base answers with a null pointer and does not throw, so a caller has to test the result
    // before using it.
    EXPECT_TRUE(plain.CreateSortKeyGetter(ENC_UTF8).IsNull());
}

TEST(Collations, TheTypeTableNamesIcuKeywords)
{
    EXPECT_EQ("phonebook", DSIExtCollationTypeTable::GetValue(CT_PHONEBOOK));
    EXPECT_EQ("zhuyin", DSIExtCollationTypeTable::GetValue(CT_ZHUYIN));
    EXPECT_EQ("standard", DSIExtCollationTypeTable::GetValue(CT_STANDARD));
    // The table is indexed by the enum value itself, so the row at position n must carry type n. A
    // type added to the enum without a row at the same position breaks this loop.
    for (int type = CT_MIN; type <= CT_MAX; ++type)
    {
        EXPECT_EQ(type, DSIExtCollationTypeTable::s_lookupTable[type].m_type);
    }
}

TEST(UnicodeCollation, NamesAndLocaleStringsComeFromTheSequence)
{
    struct Case
    {
        const char* m_language;
        // An empty region vanishes together with its separator: "en" without a region gives
        // "standard_en_CI_AI_HI" and the locale "en".
        const char* m_region;
        // Only the phonebook row adds a keyword to the locale. CT_STANDARD leaves it plain, and
        // CT_INVALID does too, although the name then starts with UNKNOWN.
        DSICollationType m_type;
        bool m_caseSensitive;
        bool m_accentSensitive;
        // When set, IDENT takes the place of the case and accent parts: the last row is case
        // sensitive, yet its name is just "standard_sv_SE_IDENT".
        bool m_identical;
        // CCF_OFF, IP_NONIGNORE and a false m_numeric add nothing to the name; other values append
        // their part in this order, as in "_CFU_IPS_NUMERIC" of the first row.
        DSICollationCaseFirst m_caseFirst;
        DSICollationPunctuation m_punctuation;
        bool m_numeric;
        const char* m_name;
        const char* m_locale;
    } const cases[] = {
        {"de", "DE", CT_PHONEBOOK, false, true, false, CCF_UPPER, IP_SHIFTED, true,
         "phonebook_de_DE_CI_AS_HI_CFU_IPS_NUMERIC", "de_DE@collation=phonebook"},
        {"en", "", CT_STANDARD, false, false, false, CCF_OFF, IP_NONIGNORE, false, "standard_en_CI_AI_HI", "en"},
        {"en", "", CT_INVALID, true, true, false, CCF_LOWER, IP_BLANKED, false, "UNKNOWN_en_CS_AS_HI_CFL_IPB", "en"},
        {"sv", "SE", CT_STANDARD, true, false, true, CCF_OFF, IP_NONIGNORE, false, "standard_sv_SE_IDENT", "sv_SE"},
    };
    for (const Case& c : cases)
    {
        DSICollatingSequence sequence;
        sequence.m_language = c.m_language;
        sequence.m_region = c.m_region;
        sequence.m_collationType = c.m_type;
        sequence.m_caseSensitive = c.m_caseSensitive;
        sequence.m_accentSensitive = c.m_accentSensitive;
        sequence.m_identicalLevel = c.m_identical;
        sequence.m_colCaseFirst = c.m_caseFirst;
        sequence.m_ignorePunctuation = c.m_punctuation;
        sequence.m_colNumeric = c.m_numeric;
        EXPECT_EQ(c.m_name, DSIUnicodeCollation::CreateUnicodeCollationString(sequence).GetAsUTF8());
        EXPECT_EQ(c.m_locale, DSIUnicodeCollation::CreateUnicodeLocaleString(sequence));
        // An instance must report the same name as the static builder, so the two cannot drift
        // apart.
        EXPECT_EQ(c.m_name, DSIUnicodeCollation(sequence).GetCollationName().GetAsUTF8());
    }
}

TEST(UnicodeCollation, CollatorsAreConfiguredFromTheSequence)
{
    CatalogServices services;
    DSICollatingSequence shifted = EnglishSequence(false, true);
    shifted.m_language = "de";
    shifted.m_region = "DE";
    shifted.m_collationType = CT_PHONEBOOK;
    shifted.m_ignorePunctuation = IP_SHIFTED;
    DSIUnicodeCollator shiftedCollator(shifted, ENC_UTF16_LE);
    // ICU ignores shifted punctuation on the first three levels, so quaternary strength is needed
    // for it to still break ties.
    EXPECT_EQ(UCOL_QUATERNARY, ucol_getStrength(shiftedCollator.GetCollator()));
    DSICollatingSequence identical = EnglishSequence(true, true);
    // The identical level takes precedence here over the strength that the case and accent flags
    // would give.
    identical.m_identicalLevel = true;
    DSIUnicodeCollator identicalCollator(identical, ENC_UTF16_LE);
    EXPECT_EQ(UCOL_IDENTICAL, ucol_getStrength(identicalCollator.GetCollator()));
    DSIUnicodeCollator caseLevel(EnglishSequence(true, false), ENC_UTF16_LE);
    // Case matters but accents do not. Strength alone cannot express that, since the accent level
    // comes before the case level, so strength stays primary and a separate case level brings case
    // back.
    EXPECT_EQ(UCOL_PRIMARY, ucol_getStrength(caseLevel.GetCollator()));
    // ICU functions return at once when the status passed in already holds a failure, so it has to
    // start as U_ZERO_ERROR.
    UErrorCode status = U_ZERO_ERROR;
    EXPECT_EQ(UCOL_ON, ucol_getAttribute(caseLevel.GetCollator(), UCOL_CASE_LEVEL, &status));
}

TEST(UnicodeCollation, ComparesByTheCollationInEveryEncoding)
{
    CatalogServices services;
    struct Case
    {
        bool m_caseSensitive;
        bool m_accentSensitive;
        const char* m_first;
        const char* m_second;
        // Where case counts, "ABC" sorts after "abc", hence 1. The accented "résumé" equals
        // "resume" until accents count, and then it sorts after it.
        int m_sign;
    } const cases[] = {
        {false, false, "ABC", "abc", 0},          {false, false, "abc  ", "abc", 0},
        {false, false, "r\xC3\xA9sum\xC3\xA9", "resume", 0}, {false, true, "r\xC3\xA9sum\xC3\xA9", "resume", 1},
        {true, true, "ABC", "abc", 1},            {true, false, "ABC", "abc", 1},
        {true, false, "\xC3\xA9", "e", 0},        {false, false, "a", "b", -1},
    };
    // The texts stay within Latin-1 so that each of these encodings can represent them, and the
    // expected signs must not depend on the encoding.
    for (EncodingType encoding : {ENC_UTF16_LE, ENC_UTF16_BE, ENC_UTF8, ENC_LATIN1})
    {
        for (const Case& c : cases)
        {
            DSIUnicodeCollation collation(EnglishSequence(c.m_caseSensitive, c.m_accentSensitive));
            AutoPtr<ICollator> collator = collation.CreateCollator(encoding);
            EXPECT_EQ(c.m_sign, Sign(CompareTexts(*collator, EncodedText(c.m_first, encoding),
                                                  EncodedText(c.m_second, encoding))))
                << c.m_first << " / " << c.m_second << " in " << encoding << " cs " << c.m_caseSensitive << " as "
                << c.m_accentSensitive;
        }
    }
}

TEST(UnicodeCollation, AnEmptyLanguageCannotOpenAWorker)
{
    DSICollatingSequence sequence;
    sequence.m_language.clear();
    DSIUnicodeCollation collation(sequence);
    // Building the collation from an empty language is accepted; the process ends only when a
    // collator is requested. The pattern matches the text of the failed check.
    EXPECT_DEATH(collation.CreateCollator(ENC_UTF16_LE), "m_language.empty");
}

} // namespace CollationTests
