// The text encodings: one value per encoding, each with its ICU converter
// name and the most code units one code point can take in it.
#pragma once

namespace Tolva {
namespace Support {

// X(enumerator, ICU converter name, max code units per code point), in value order from 0.
#define TOLVA_ENCODINGS(X) \
    X(ENC_UTF8, "UTF-8", 4) \
    X(ENC_UTF16_LE, "UTF-16LE", 2) \
    X(ENC_UTF16_BE, "UTF-16BE", 2) \
    X(ENC_UTF32_LE, "UTF-32LE", 1) \
    X(ENC_UTF32_BE, "UTF-32BE", 1) \
    X(ENC_LATIN1, "latin1", 1) \
    X(ENC_CP1252, "cp1252", 1) \
    X(ENC_US_ASCII, "US-ASCII", 1) \
    X(ENC_ISO_8859_2, "ISO-8859-2", 1) \
    X(ENC_ISO_8859_3, "ISO-8859-3", 1) \
    X(ENC_ISO_8895_4, "ISO-8859-4", 1) \
    X(ENC_ISO_8859_5, "ISO-8859-5", 1) \
    X(ENC_ISO_8859_6, "ISO-8859-6", 1) \
    X(ENC_ISO_8859_7, "ISO-8859-7", 1) \
    X(ENC_ISO_8859_8, "ISO-8859-8", 1) \
    X(ENC_ISO_8859_9, "ISO-8859-9", 1) \
    X(ENC_ISO_8859_10, "ISO-8859-10", 2) \
    X(ENC_JIS_ENCODING, "ISO_2022,locale=ja,version=1", 6) \
    X(ENC_SHIFT_JIS, "SJIS", 2) \
    X(ENC_EUC_JP, "EUC-JP", 3) \
    X(ENC_ISO_646_IRV, "ISO_646.irv:1991", 2) \
    X(ENC_KS_C_5601, "KS-C-5601", 2) \
    X(ENC_ISO_2022_KR, "ISO_2022,locale=ko,version=0", 8) \
    X(ENC_EUC_KR, "EUC-KR", 2) \
    X(ENC_ISO_2022_JP, "ISO_2022,locale=ja,version=0", 6) \
    X(ENC_ISO_2022_JP_2, "ISO_2022,locale=ja,version=2", 6) \
    X(ENC_GB_2312_80, "GB-2312", 2) \
    X(ENC_ISO_2022_CN, "ISO-2022-CN", 8) \
    X(ENC_ISO_2022_CN_EXT, "ISO-2022-CN-EXT", 8) \
    X(ENC_ISO_8859_13, "ISO-8859-13", 1) \
    X(ENC_ISO_8859_14, "ISO-8859-14", 1) \
    X(ENC_ISO_8859_15, "ISO-8859-15", 1) \
    X(ENC_GBK, "GBK", 2) \
    X(ENC_HP_ROMAN8, "HP-ROMAN8", 2) \
    X(ENC_CP850, "CP850", 1) \
    X(ENC_PC_EASTERN_EUROPE, "IBM852", 2) \
    X(ENC_CP437_US, "IBM437", 1) \
    X(ENC_MS_CP932, "Windows-31J", 2) \
    X(ENC_EUC_CNS, "GB2312", 2) \
    X(ENC_BIG5, "BIG5", 2) \
    X(ENC_STD_MAC_ROMAN, "macintosh", 1) \
    X(ENC_IBM_EBCDIC_8859_1, "IBM037", 1) \
    X(ENC_IBM_EBCDIC_GERMANY_AUSTRIA, "IBM273", 1) \
    X(ENC_IBM_EBCDIC_DENMARK_NORWAY, "IBM277", 1) \
    X(ENC_IBM_EBCDIC_FINLAND_SWEDEN, "IBM278", 1) \
    X(ENC_IBM_280, "IBM280", 2) \
    X(ENC_IBM_EBCDIC_SPAIN_LATIN_AMERICA, "IBM284", 1) \
    X(ENC_IBM_EBCDIC_UK, "IBM285", 1) \
    X(ENC_IBM_EBCDIC_KATAKANA_DB2, "IBM290", 1) \
    X(ENC_IBM_EBCDIC_FRANCE, "IBM297", 1) \
    X(ENC_IBM_EBCDIC_ARAB_BILINGUAL, "IBM420", 1) \
    X(ENC_IBM_424, "IBM424", 2) \
    X(ENC_IBM_EBCDIC_W_EUROPE, "IBM500", 1) \
    X(ENC_IBM_851, "IBM851", 2) \
    X(ENC_PC_CYRILLIC, "IBM855", 2) \
    X(ENC_PC_TURKISH, "IBM857", 2) \
    X(ENC_PC_PORTUGUESE, "IBM860", 2) \
    X(ENC_PC_ICELANDIC, "IBM861", 2) \
    X(ENC_PC_CANADIAN_FRENCH, "IBM863", 2) \
    X(ENC_PC_ARABIC, "IBM864", 2) \
    X(ENC_PC_NORDIC, "IBM865", 2) \
    X(ENC_PC_GREEK, "IBM869", 2) \
    X(ENC_IBM_EBCDIC_EASTERN_EUROPE, "IBM870", 1) \
    X(ENC_IBM_871, "IBM871", 2) \
    X(ENC_IBM_918, "IBM918", 2) \
    X(ENC_IBM_1026, "IBM1026", 2) \
    X(ENC_KO18_CYRILLIC, "KOI8-R", 1) \
    X(ENC_HZ_GB_2312, "HZ-GB-2312", 4) \
    X(ENC_IBM_866, "IBM866", 1) \
    X(ENC_IBM_775, "IBM775", 1) \
    X(ENC_IBM_00858, "IBM00858", 2) \
    X(ENC_IBM_1140, "IBM01140", 2) \
    X(ENC_IBM_1141, "IBM01141", 2) \
    X(ENC_IBM_1142, "IBM01142", 2) \
    X(ENC_IBM_1143, "IBM01143", 2) \
    X(ENC_IBM_1144, "IBM01144", 2) \
    X(ENC_IBM_1145, "IBM01145", 2) \
    X(ENC_IBM_1146, "IBM01146", 2) \
    X(ENC_IBM_1147, "IBM01147", 2) \
    X(ENC_IBM_1148, "IBM01148", 2) \
    X(ENC_IBM_1149, "IBM01149", 2) \
    X(ENC_MVS_OPEN_EDITION, "IBM1047", 2) \
    X(ENC_MSWIN31_EASTERN_EUROPE, "cp1250", 1) \
    X(ENC_MSWIN31_CYRILLIC, "cp1251", 1) \
    X(ENC_MSWIN31_GREEK, "cp1253", 1) \
    X(ENC_MSWIN31_TURKISH, "cp1254", 1) \
    X(ENC_MSWIN31_HEBREW, "cp1255", 1) \
    X(ENC_MSWIN31_ARABIC, "cp1256", 1) \
    X(ENC_MSWIN31_BALTIC, "cp1257", 1) \
    X(ENC_MSWIN31_VIETNAMESE, "cp1258", 2) \
    X(ENC_TIS_620, "windows-874", 2) \
    X(ENC_IBM_1250_EASTERN_EUROPE, "ibm-1250", 1) \
    X(ENC_IBM_5346_EASTERN_EUROPE_V2, "ibm-5346", 1) \
    X(ENC_IBM_1251_CYRILLIC, "ibm-1251", 1) \
    X(ENC_IBM_5347_CYRILLIC_V2, "ibm-5347", 1) \
    X(ENC_IBM_1252_LATIN1, "ibm-1252", 1) \
    X(ENC_IBM_5348_LATIN1_V2, "ibm-5348", 1) \
    X(ENC_IBM_1253_GREEK, "ibm-1253", 1) \
    X(ENC_IBM_5349_GREEK_V2, "ibm-5349", 1) \
    X(ENC_IBM_1254_TURKISH, "ibm-1254", 1) \
    X(ENC_IBM_5350_TURKISH_V2, "ibm-5350", 1) \
    X(ENC_IBM_9447_HEBREW, "ibm-9447", 1) \
    X(ENC_IBM_5351_HEBREW_V2, "ibm-5351", 1) \
    X(ENC_IBM_9448_ARABIC, "ibm-9448", 1) \
    X(ENC_IBM_5352_ARABIC_V2, "ibm-5352", 1) \
    X(ENC_IBM_9449_BALTIC, "ibm-9449", 1) \
    X(ENC_IBM_5353_BALTIC_V2, "ibm-5353", 1) \
    X(ENC_IBM_1258_VIETNAMESE, "ibm-1258", 1) \
    X(ENC_IBM_5354_VIETNAMESE_V2, "ibm-5354", 1) \
    X(ENC_MSWIN31_847_SBSC, "MS874", 2) \
    X(ENC_IBM_874_SBSC, "ibm-874", 2) \
    X(ENC_MSWIN31_949_KOREAN, "windows-949-2000", 2) \
    X(ENC_IBM_1363_KOREAN, "ibm-1363_P11B-1998", 2) \
    X(ENC_MSWIN31_936_SIMPLIFIED_CHINESE, "windows-936-2000", 2) \
    X(ENC_IBM_1386_SIMPLIFIED_CHINESE, "ibm-1386", 2) \
    X(ENC_MSWIN31_950_TRADITIONAL_CHINESE, "windows-950-2000", 2) \
    X(ENC_IBM_1373_TRADITIONAL_CHINESE, "ibm-1373", 2) \
    X(ENC_IBM_862, "IBM862", 2) \
    X(ENC_IBM_868, "IBM868", 2) \
    X(ENC_KANJIEUC_0U_TD, "td_kanjieuc_0u", 3) \
    X(ENC_KANJISJIS_0S_TD, "td_kanjisjis_0s", 2) \
    X(ENC_EDCDIC_TD, "td_ebcdic", 2) \
    X(EN_EDCDIC037_0E_TD, "td_ebcdic037_0e", 2) \
    X(EN_EDCDIC273_0E_TD, "td_ebcdic273_0e", 2) \
    X(EN_EDCDIC277_0E_TD, "td_ebcdic277_0e", 2) \
    X(EN_HANGULEBCDIC933_1II_TD, "td_hangulebcdic933_1ii", 3) \
    X(EN_HANGULKSC5601_2R4_TD, "td_hangulksc5601_2r4", 2) \
    X(EN_KANJIEBCDIC5026_0I_TD, "td_kanjiebcdic5026_0i", 3) \
    X(EN_KANJIEBCDIC5035_OI_TD, "td_kanjiebcdic5035_0i", 3) \
    X(EN_KATAKANAEBCDIC_TD, "td_katakanaebcdic", 3) \
    X(EN_LATIN1252_0A_TD, "td_latin1252_0a", 2) \
    X(EN_LATIN1_0A_TD, "td_latin1_0a", 2) \
    X(EN_LATIN9_0A_TD, "td_latin9_0a", 2) \
    X(EN_SCHEDCDIC935_2IJ_TD, "td_schebcdic935_2ij", 3) \
    X(EN_SCHGB2312_1T0_TD, "td_schgb2312_1t0", 2) \
    X(EN_TCHBIG5_1R0_TD, "td_tchbig5_1r0", 2) \
    X(EN_TCHEDBCDIC937_3IB_TD, "td_tchebcdic937_3ib", 3) \
    X(EN_HANGU1949_7R0_TD, "td_hangul949_7r0", 2) \
    X(EN_SCHINESE936_6R0_TD, "td_schinese936_6r0", 2) \
    X(EN_TCHINESE950_8R0_TD, "td_tchinese950_8r0", 2) \
    X(ENC_CESU8, "CESU-8", 6)

// Numbers the encodings by expanding the list above, one enumerator for each entry in order. Other
// code expands the same list with a different X, as EncodingInfo does for its table of code units,
// so number, converter name and width cannot drift apart. The numbers themselves matter: they
// index that table, they are compared with literal ranges in EncodingInfo::IsAsciiCompatible, and
// the lowest ones double as type numbers of the C utility library. An entry is therefore added at
// the end, before ENC_COUNT, and existing ones keep their places.
enum EncodingType : int
{
    // Must stay directly before the list: the first entry has no explicit value and takes -1 + 1 =
    // 0. Being below ENC_MIN, it fails EncodingInfo::IsEncodingType, and CheckEncodingType throws
    // for it.
    ENC_INVALID = -1,
// Keeps the enumerator and drops the other two columns. The trailing comma separates the entries
// and also lets ENC_COUNT follow the last one. The macro is needed for one expansion only and is
// undefined right after it, so it does not leak into files that include this header.
#define TOLVA_ENCODING_ENUMERATOR(name, icuName, maxCodeUnits) name,
    // Position decides the value: ENC_UTF8 is 0, ENC_CP1252 is 6 and ENC_CESU8 is 140, which makes
    // ENC_COUNT 141. Inserting an entry before ENC_LATIN1 would give the newcomer 5 and push
    // ENC_ISO_8859_10 from 16 to 17. The literal range 5 to 16 in EncodingInfo would then take in
    // the new encoding and lose the old one, without a compile error there.
    TOLVA_ENCODINGS(TOLVA_ENCODING_ENUMERATOR)
#undef TOLVA_ENCODING_ENUMERATOR
    ENC_COUNT,
    // The names from here on are second names for values already in the list, and they come after
    // ENC_COUNT so that they do not add to it. ENC_MIN equals ENC_UTF8, so a switch cannot have a
    // case for both.
    ENC_MIN = 0,
    // Follows the list by itself: 141 - 1 = 140, the value of ENC_CESU8. The range check in
    // IsEncodingType and the size of the table indexed after it thus stay in step when the list
    // grows.
    ENC_MAX = ENC_COUNT - 1,
    // The end of the block from 0 to 6 that EncodingInfo::ToTlconvType passes on unchanged.
    // Reordering these seven entries would hand the C utility library the wrong type number.
    ENC_MAX_BASIC = ENC_CP1252
};

// Stops the build when the list grows or shrinks, as a reminder to update the numbers written out
// elsewhere, such as the range 140 to 140 in EncodingInfo. It checks the count alone: two swapped
// entries still give 140 and pass.
static_assert(140 == ENC_MAX, "141 encodings");

} // namespace Support
} // namespace Tolva
