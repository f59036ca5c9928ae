// Tests of encoding: Encodings.
#include "helpers.h"

#include "Support/Exceptions/ErrorException.h"
#include "Support/PlatformAbstraction/ICU/EncodingInfo.h"
#include "Support/PlatformAbstraction/ICU/ICUUtils.h"
#include "Support/PlatformAbstraction/tolva_wstring.h"

#include <csignal>
#include <cstring>
#include <set>
#include <gtest/gtest.h>
#include <unicode/ucnv.h>

using namespace Tolva;
using namespace Tolva::Support;
using SupportTest::U8;
using ::testing::KilledBySignal;

// Checks the encoding table from several sides: names to values and back, converters opened
// through ICU, size estimates for conversions, and the compatibility facts kept for each value.
// Several tests walk the whole range from ENC_MIN to ENC_MAX, so an entry added to the enum is
// covered without a new row, while the literal bounds 140 and 141 have to move with it. Lookups
// and checks that fail are expected to throw an ErrorException, whereas asking for the name of an
// invalid value aborts.
TEST(Encodings, NameLookup)
{
    // Lookup ignores case, and several names may lead to one value: "windows-949" and
    // "WINDOWS-949-2000" give the same encoding.
    const struct
    {
        const char* m_name;
        EncodingType m_expected;
    } cases[] = {
        {"utf-8", ENC_UTF8},
        {"UTF-8", ENC_UTF8},
        {"Utf-8", ENC_UTF8},
        {"utf8", ENC_UTF8}, // only through ICU's aliases
        {"latin1", ENC_LATIN1},
        {"LATIN1", ENC_LATIN1},
        {"cp1252", ENC_CP1252},
        {"SJIS", ENC_SHIFT_JIS},
        {"shift-jis", ENC_SHIFT_JIS},
        {"windows-949", ENC_MSWIN31_949_KOREAN},
        {"WINDOWS-949-2000", ENC_MSWIN31_949_KOREAN},
        {"jis_encoding", ENC_JIS_ENCODING},
        {"iso_2022,locale=ja,version=1", ENC_JIS_ENCODING},
        {"td_kanjieuc_0u", ENC_KANJIEUC_0U_TD},
        {"cesu-8", ENC_CESU8},
        {"ISO-8859-1", ENC_LATIN1}, // an ICU alias of latin1
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(c.m_expected, EncodingInfo::GetEncodingEnum(c.m_name)) << c.m_name;
    }
    for (const char* unknown : {"EncodingNotRecog", "", "utf-9"})
    {
        // The ICUUtils lookup reports an unknown name by exception, with the general-error state,
        // the support component and -1 for a row that does not apply.
        try
        {
            ICUUtils::GetEncodingEnum(unknown);
            ADD_FAILURE() << unknown << " was recognised";
        }
        catch (const ErrorException& e)
        {
            EXPECT_EQ("EncodingNotRecog", U8(e.GetMessageKeyOrText())) << unknown;
            EXPECT_EQ(DIAG_GENERAL_ERROR, e.GetStateKey());
            EXPECT_EQ(SUPPORT_ERROR, e.GetComponentId());
            EXPECT_EQ(-1, e.GetRowNumber());
        }
    }
}

// Every ICU name of the table looks up to its own value.
TEST(Encodings, EveryNameFindsItsValue)
{
    // Going from value to name and back also shows that names are unique: if two entries shared a
    // name, at least one of them would come back as the other.
    for (int value = ENC_MIN; value <= ENC_MAX; ++value)
    {
        const EncodingType encoding = static_cast<EncodingType>(value);
        EXPECT_EQ(encoding, EncodingInfo::GetEncodingEnum(EncodingInfo::GetEncodingName(encoding)))
            << EncodingInfo::GetEncodingName(encoding);
    }
    EXPECT_STREQ("CESU-8", tolva_wstring::GetEncodingName(ENC_CESU8));
    EXPECT_STREQ("ISO_2022,locale=ja,version=1", ICUUtils::GetEncoding(ENC_JIS_ENCODING));
    // 141 trips the upper bound and ENC_INVALID, being negative, the lower one.
    EXPECT_EXIT(EncodingInfo::GetEncodingName(static_cast<EncodingType>(141)), KilledBySignal(SIGABRT),
                "Assertion Failed: ENC_MAX >= in_encType");
    EXPECT_EXIT(EncodingInfo::GetEncodingName(ENC_INVALID), KilledBySignal(SIGABRT),
                "Assertion Failed: 0 <= static_cast<tolva_int32>\\(in_encType\\)");
}

// ICU 72 opens every converter of the table except the 21 extra tables
// whose names begin with td_.
TEST(Encodings, ICUHasEveryConverterButTheExtraTables)
{
    for (int value = ENC_MIN; value <= ENC_MAX; ++value)
    {
        const EncodingType encoding = static_cast<EncodingType>(value);
        const bool extraTable = 0 == strncmp("td_", EncodingInfo::GetEncodingName(encoding), 3);
        // The prefix and the numeric range must agree for each value, so the td_ entries have to
        // stay together in the enum.
        EXPECT_EQ(extraTable, (value >= ENC_KANJIEUC_0U_TD) && (value <= EN_TCHINESE950_8R0_TD));
        if (extraTable)
        {
            // When OpenConverter() throws, ucnv_close() is not reached; in the other branch it
            // releases the converter at once.
            EXPECT_THROW(ucnv_close(ICUUtils::OpenConverter(encoding)), ErrorException);
        }
        else
        {
            EXPECT_NO_THROW(ucnv_close(ICUUtils::OpenConverter(encoding))) << EncodingInfo::GetEncodingName(encoding);
        }
    }
}

TEST(Encodings, CheckEncodingType)
{
    // The same bounds are asked in two ways: CheckEncodingType() throws for a value outside 0 to
    // 140, IsEncodingType() just returns false.
    EXPECT_NO_THROW(EncodingInfo::CheckEncodingType(0));
    EXPECT_NO_THROW(EncodingInfo::CheckEncodingType(140));
    EXPECT_THROW(EncodingInfo::CheckEncodingType(141), ErrorException);
    EXPECT_THROW(EncodingInfo::CheckEncodingType(-1), ErrorException);
    EXPECT_TRUE(EncodingInfo::IsEncodingType(140));
    EXPECT_FALSE(EncodingInfo::IsEncodingType(-1));
}

TEST(Encodings, Sizes)
{
    EXPECT_EQ(4, EncodingInfo::GetMaxBytesInCodePoint(ENC_UTF8));
    // UTF-16 needs 4 bytes for a surrogate pair. CESU-8 writes each half of such a pair in 3
    // bytes, which makes 6.
    EXPECT_EQ(4, EncodingInfo::GetMaxBytesInCodePoint(ENC_UTF16_LE));
    EXPECT_EQ(4, EncodingInfo::GetMaxBytesInCodePoint(ENC_UTF32_BE));
    EXPECT_EQ(6, EncodingInfo::GetMaxBytesInCodePoint(ENC_CESU8));
    EXPECT_EQ(1, EncodingInfo::GetMaxBytesInCodePoint(ENC_LATIN1));
    // Values outside the table do not abort here; they get 2 as the answer.
    EXPECT_EQ(2, EncodingInfo::GetMaxCodeUnitsInCodePoint(ENC_INVALID));
    EXPECT_EQ(2, EncodingInfo::GetMaxCodeUnitsInCodePoint(static_cast<EncodingType>(500)));
    EXPECT_EQ(2, EncodingInfo::GetNumBytesInCodeUnit(ENC_UTF16_BE));
    EXPECT_EQ(4, EncodingInfo::GetNumBytesInCodeUnit(ENC_UTF32_LE));
    EXPECT_EQ(1, EncodingInfo::GetNumBytesInCodeUnit(ENC_SHIFT_JIS));

    // The estimate is the source size divided by the bytes of a source code unit, times the most
    // bytes a code point takes in the target. 10 bytes of UTF-16 are 5 units of at most 4 bytes in
    // UTF-8, so 20. With the same encoding on both sides the size stays as it is.
    EXPECT_EQ(20u, EncodingInfo::GetMaxBytesAfterConversion(10, ENC_UTF16_LE, ENC_UTF8));
    EXPECT_EQ(40u, EncodingInfo::GetMaxBytesAfterConversion(10, ENC_UTF8, ENC_UTF16_LE));
    EXPECT_EQ(7u, EncodingInfo::GetMaxBytesAfterConversion(7, ENC_UTF32_LE, ENC_UTF8));
    EXPECT_EQ(33u, EncodingInfo::GetMaxBytesAfterConversion(33, ENC_BIG5, ENC_BIG5));
    EXPECT_EQ(2u, EncodingInfo::GetMaxBytesAfterConversion(3, ENC_UTF16_LE, ENC_LATIN1)); // 1.5 rounded up
    // Four times half the maximum would overflow, so the result stops at TOLVA_SIZE_MAX instead of
    // wrapping to a small buffer size.
    EXPECT_EQ(TOLVA_SIZE_MAX, EncodingInfo::GetMaxBytesAfterConversion(TOLVA_SIZE_MAX / 2, ENC_UTF8, ENC_UTF16_LE));
    EXPECT_EQ(TOLVA_SIZE_MAX, EncodingInfo::GetMaxBytesAfterConversion(TOLVA_SIZE_MAX, ENC_UTF8, ENC_LATIN1));
    // 2 units times 6 bytes for CESU-8 make 12; a third of the maximum times 6 overflows and is
    // capped too.
    EXPECT_EQ(12u, EncodingInfo::GetMaxCodeUnitsAfterConversion(2, ENC_CESU8));
    EXPECT_EQ(TOLVA_SIZE_MAX, EncodingInfo::GetMaxCodeUnitsAfterConversion(TOLVA_SIZE_MAX / 3, ENC_CESU8));
}

TEST(Encodings, TerminatedLength)
{
    // The result is in bytes and leaves out the terminator. In UTF-16BE the text starts with a
    // zero byte, yet only the pair at offset 4 ends it, so the length is 4.
    const unsigned char utf16be[] = {0x00, 0x41, 0x00, 0x42, 0x00, 0x00};
    const unsigned char utf16le[] = {0x41, 0x00, 0x00, 0x00};
    const unsigned char utf8[] = {0x41, 0x42, 0x00};
    // A zero byte inside a wider code unit does not end the text.
    const unsigned char utf32le[] = {0x41, 0x00, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0, 0, 0, 0};
    EXPECT_EQ(4, EncodingInfo::GetNullTerminatedStringLength(utf16be, ENC_UTF16_BE));
    EXPECT_EQ(2, EncodingInfo::GetNullTerminatedStringLength(utf16le, ENC_UTF16_LE));
    EXPECT_EQ(2, EncodingInfo::GetNullTerminatedStringLength(utf8, ENC_UTF8));
    EXPECT_EQ(8, EncodingInfo::GetNullTerminatedStringLength(utf32le, ENC_UTF32_LE));
}

TEST(Encodings, FactsOfTheTable)
{
    // Equivalence holds in both directions, and equivalent encodings need no conversion.
    EXPECT_TRUE(EncodingInfo::AreEquivalent(ENC_IBM_5348_LATIN1_V2, ENC_CP1252));
    EXPECT_TRUE(EncodingInfo::AreEquivalent(ENC_CP1252, ENC_IBM_5348_LATIN1_V2));
    EXPECT_FALSE(EncodingInfo::NeedsConversion(ENC_IBM_5348_LATIN1_V2, ENC_CP1252));
    EXPECT_TRUE(EncodingInfo::NeedsConversion(ENC_LATIN1, ENC_CP1252));
    EXPECT_FALSE(EncodingInfo::IsAsciiCompatible(ENC_MSWIN31_GREEK));
    EXPECT_TRUE(EncodingInfo::IsAsciiCompatible(ENC_MSWIN31_CYRILLIC));

    const std::set<int> compatible = {0,  5,  6,  7,  8,  9,  10, 11, 12, 13,  14,  15,  16,  20,  29,  30,
                                      31, 33, 34, 35, 36, 40, 54, 55, 56, 57,  58,  59,  60,  61,  68,  69,
                                      70, 82, 83, 85, 86, 87, 88, 89, 91, 92,  93,  94,  95,  96,  97,  98,
                                      99, 100, 101, 102, 103, 104, 105, 106, 107, 108, 140};
    // The range runs past both ends of the table, so values that are no encoding must answer false
    // as well.
    for (int value = -1; value <= 145; ++value)
    {
        EXPECT_EQ(1 == compatible.count(value), EncodingInfo::IsAsciiCompatible(static_cast<EncodingType>(value)))
            << value;
        // Only 0 to 6 and 96 have a direct counterpart.
        const bool direct = ((value >= 0) && (value <= 6)) || (96 == value);
        EXPECT_EQ(direct, EncodingInfo::HasEquivalentTlconvType(static_cast<EncodingType>(value))) << value;
    }
    EXPECT_EQ(6, EncodingInfo::ToTlconvType(ENC_IBM_5348_LATIN1_V2));
    EXPECT_EQ(2, EncodingInfo::ToTlconvType(ENC_UTF16_BE));
}
