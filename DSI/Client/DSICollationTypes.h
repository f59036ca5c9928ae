// The settings of a Unicode collation that name ICU's tailorings.
#pragma once

namespace Tolva {
namespace DSI {

// Numbers the choices for the enumerated collation settings. Each enum runs without gaps from 0,
// keeps -1 for an invalid value and names its own bounds and default, so a range check can use MIN
// and MAX. A value added at the end must move MAX with it.
enum DSICollationType
{
    CT_INVALID = -1,
    CT_STANDARD = 0,
    CT_BIG5HAN = 1,
    CT_DICTIONARY = 2,
    CT_DIRECT = 3,
    CT_GB2312HAN = 4,
    CT_PHONEBOOK = 5,
    CT_PHONETIC = 6,
    CT_PINYIN = 7,
    CT_REFORMED = 8,
    CT_SEARCH = 9,
    CT_STROKE = 10,
    CT_TRADITIONAL = 11,
    CT_UNIHAN = 12,
    CT_COMPAT = 13,
    CT_EOR = 14,
    CT_SEARCHJL = 15,
    CT_ZHUYIN = 16,
    CT_MIN = CT_STANDARD,
    CT_MAX = CT_ZHUYIN,
    CT_DEFAULT = CT_STANDARD
};

enum DSICollationPunctuation
{
    IP_INVALID = -1,
    IP_NONIGNORE = 0,
    IP_BLANKED = 1,
    IP_SHIFTED = 2,
    IP_MIN = IP_NONIGNORE,
    IP_MAX = IP_SHIFTED,
    IP_DEFAULT = IP_NONIGNORE
};

// The default here is 1, not the first value, so a zeroed field means RC_SPACE and not the
// default.
enum DSICollationReorderCode
{
    RC_INVALID = -1,
    RC_SPACE = 0,
    RC_PUNCTUATION = 1,
    RC_SYMBOL = 2,
    RC_CURRENCY = 3,
    RC_MIN = RC_SPACE,
    RC_MAX = RC_CURRENCY,
    RC_DEFAULT = RC_PUNCTUATION
};

enum DSICollationCaseFirst
{
    CCF_INVALID = -1,
    CCF_OFF = 0,
    CCF_LOWER = 1,
    CCF_UPPER = 2,
    CCF_MIN = CCF_OFF,
    CCF_MAX = CCF_UPPER,
    CCF_DEFAULT = CCF_OFF
};

} // namespace DSI
} // namespace Tolva
