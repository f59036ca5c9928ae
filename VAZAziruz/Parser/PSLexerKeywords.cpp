// The keyword table of the lexer: 140 words, matched without regard to ASCII letter case.
#include "VAZAziruz/Parser/PSLexerKeywords.h"

#include "VAZAziruz/Parser/PSParseTreeGrammar.hpp"

#include <cstring>

using namespace Tolva::VAZAziruz;

namespace {

// Classifies words of SQL text by comparing them, ignoring ASCII case, with fixed upper-case
// tables. Lookup finds a keyword's token by binary search, so s_keywords must stay sorted by byte
// value. GetWordUse first turns away texts that are not plain words, then uses Lookup to part
// names from keywords, and then the short lists to tell which keywords still serve as names. A new
// keyword therefore needs its row in s_keywords, and an entry in one of the lists if it may be a
// name. The tables are constant, so calls share no changing state.
struct KeywordEntry
{
    const char* m_word;
    int m_token;
    bool m_isRelaxed;
};

// Keywords the grammar takes as names, by how.
const char* const s_nameKeywords[] = {
    "AVG", "BREADTH", "CHECK", "COLUMNS", "COUNT", "CYCLE", "DATE", "DAY", "DAYOFWEEK", "DEPTH", "END",
    "EXCLUDE", "EXTRACT", "FIRST", "FORMAT", "HOUR", "INCLUDE", "LIMIT", "MAX", "MIN", "MINUTE", "MONTH",
    "NATIVE", "NULLS", "PASSING", "PERCENT", "PIVOT", "POSITION", "QUARTER", "RECURSIVE", "RETURN",
    "RETURNING", "SEARCH", "SECOND", "SUM", "TIME", "TIMESTAMP", "UNPIVOT", "UPSERT", "WEEK", "YEAR"};
// All seven words are in s_nameKeywords too, so GetWordUse has to test this list first; otherwise
// COUNT would be reported as PS_WORD_NAME_KEYWORD.
const char* const s_builtinFunctionKeywords[] = {"AVG", "COUNT", "EXTRACT", "MAX", "MIN", "POSITION", "SUM"};
const char* const s_valueKeywords[] = {"CURRENT_DATE", "CURRENT_TIME", "CURRENT_TIMESTAMP", "USER"};

// In ASCII order of the upper-case words, for the binary search below. The
// relaxed keywords carry their text; EXCLUDE, INCLUDE and NULLS do as well,
// since the grammar admits them as names.
const KeywordEntry s_keywords[] = {
    {"ADD", T_ADD, false},
    {"ALL", T_ALL, false},
    {"ALTER", T_ALTER, false},
    {"AND", T_AND, false},
    {"ANY", T_ANY, false},
    {"AS", T_AS, false},
    {"ASC", T_ASC, false},
    {"AVG", T_AVG, true},
    {"BETWEEN", T_BETWEEN, false},
    {"BREADTH", T_BREADTH, true},
    {"BY", T_BY, false},
    {"CALL", T_CALL, false},
    {"CASCADE", T_CASCADE, false},
    {"CASE", T_CASE, false},
    {"CAST", T_CAST, false},
    {"CATALOG", T_CATALOG, false},
    {"CHECK", T_CHECK, true},
    {"COALESCE", T_COALESCE, false},
    {"COLUMN", T_COLUMN, false},
    {"COLUMNS", T_COLUMNS, true},
    {"CONSTRAINT", T_CONSTRAINT, false},
    {"CONVERT", T_CONVERT, false},
    {"CORRESPONDING", T_CORRESPONDING, false},
    {"COUNT", T_COUNT, true},
    {"CREATE", T_CREATE, false},
    {"CROSS", T_CROSS, false},
    {"CURRENT_DATE", T_CURRENT_DATE, true},
    {"CURRENT_TIME", T_CURRENT_TIME, true},
    {"CURRENT_TIMESTAMP", T_CURRENT_TIMESTAMP, true},
    {"CYCLE", T_CYCLE, true},
    {"DATE", T_DATE, true},
    {"DAY", T_DAY, true},
    {"DAYOFWEEK", T_DAYOFWEEK, true},
    {"DEFAULT", T_DEFAULT, false},
    {"DELETE", T_DELETE, false},
    {"DEPTH", T_DEPTH, true},
    {"DESC", T_DESC, false},
    {"DISTINCT", T_DISTINCT, false},
    {"DROP", T_DROP, false},
    {"ELSE", T_ELSE, false},
    {"END", T_END, true},
    {"ESCAPE", T_ESCAPE, false},
    {"EXCEPT", T_EXCEPT, false},
    {"EXCLUDE", T_EXCLUDE, true},
    {"EXISTS", T_EXISTS, false},
    {"EXTRACT", T_EXTRACT, true},
    {"FIRST", T_FIRST, true},
    {"FN", T_FN, false},
    {"FOR", T_FOR, false},
    {"FOREIGN", T_FOREIGN, false},
    {"FORMAT", T_FORMAT, true},
    {"FROM", T_FROM, false},
    {"FULL", T_FULL, false},
    {"GRANT", T_GRANT, false},
    {"GROUP", T_GROUP, false},
    {"HAVING", T_HAVING, false},
    {"HOUR", T_HOUR, true},
    {"IF", T_IF, false},
    {"IN", T_IN, false},
    {"INCLUDE", T_INCLUDE, true},
    {"INDEX", T_INDEX, false},
    {"INNER", T_INNER, false},
    {"INSERT", T_INSERT, false},
    {"INTERSECT", T_INTERSECT, false},
    {"INTERVAL", T_INTERVAL, false},
    {"INTO", T_INTO, false},
    {"IS", T_IS, false},
    {"JOIN", T_JOIN, false},
    {"KEY", T_KEY, false},
    {"LEFT", T_LEFT, false},
    {"LIKE", T_LIKE, false},
    {"LIMIT", T_LIMIT, true},
    {"MATCHED", T_MATCHED, false},
    {"MAX", T_MAX, true},
    {"MERGE", T_MERGE, false},
    {"MIN", T_MIN, true},
    {"MINUTE", T_MINUTE, true},
    {"MONTH", T_MONTH, true},
    {"NATIVE", T_NATIVE, true},
    {"NOT", T_NOT, false},
    {"NULL", T_NULL, false},
    {"NULLIF", T_NULLIF, false},
    {"NULLS", T_NULLS, true},
    {"ON", T_ON, false},
    {"OPTION", T_OPTION, false},
    {"OR", T_OR, false},
    {"ORDER", T_ORDER, false},
    {"OUTER", T_OUTER, false},
    {"PASSING", T_PASSING, true},
    {"PERCENT", T_PERCENT, true},
    {"PIVOT", T_PIVOT, true},
    {"POSITION", T_POSITION, true},
    {"PRIMARY", T_PRIMARY, false},
    {"PRIVILEGES", T_PRIVILEGES, false},
    {"PROCEDURE", T_PROCEDURE, false},
    {"PUBLIC", T_PUBLIC, false},
    {"QUARTER", T_QUARTER, true},
    {"RECURSIVE", T_RECURSIVE, true},
    {"REFERENCES", T_REFERENCES, false},
    {"RESTRICT", T_RESTRICT, false},
    {"RETURN", T_RETURN, true},
    {"RETURNING", T_RETURNING, true},
    {"REVOKE", T_REVOKE, false},
    {"RIGHT", T_RIGHT, false},
    {"SCHEMA", T_SCHEMA, false},
    {"SEARCH", T_SEARCH, true},
    {"SECOND", T_SECOND, true},
    {"SELECT", T_SELECT, false},
    {"SET", T_SET, false},
    {"SOME", T_SOME, false},
    {"STDDEV", T_STDDEV, false},
    {"STDDEV_POP", T_STDDEV_POP, false},
    {"SUM", T_SUM, true},
    {"SVBEGIN", T_SVBEGIN, false},
    {"SVEND", T_SVEND, false},
    {"TABLE", T_TABLE, false},
    {"THEN", T_THEN, false},
    {"TIME", T_TIME, true},
    {"TIMESTAMP", T_TIMESTAMP, true},
    {"TIMESTAMPADD", T_TIMESTAMPADD, false},
    {"TIMESTAMPDIFF", T_TIMESTAMPDIFF, false},
    {"TO", T_TO, false},
    {"TOP", T_TOP, false},
    {"UNION", T_UNION, false},
    {"UNIQUE", T_UNIQUE, false},
    {"UNPIVOT", T_UNPIVOT, true},
    {"UPDATE", T_UPDATE, false},
    {"UPSERT", T_UPSERT, true},
    {"USAGE", T_USAGE, false},
    {"USER", T_USER, true},
    {"USING", T_USING, false},
    {"VALUES", T_VALUES, false},
    {"VAR", T_VAR, false},
    {"VAR_POP", T_VAR_POP, false},
    {"VIEW", T_VIEW, false},
    {"WEEK", T_WEEK, true},
    {"WHEN", T_WHEN, false},
    {"WHERE", T_WHERE, false},
    {"WITH", T_WITH, false},
    {"YEAR", T_YEAR, true},};

// Taken from the table itself, so a new row needs no change here.
const size_t KEYWORD_COUNT = sizeof(s_keywords) / sizeof(s_keywords[0]);
// The length of CURRENT_TIMESTAMP. Lookup gives up on longer words without searching, so a longer
// keyword added to the table would never be found unless this grows with it.
const size_t LONGEST_KEYWORD = 17;

const char* const s_tsiIntervalNames[] = {"SQL_TSI_DAY",     "SQL_TSI_HOUR",  "SQL_TSI_FRAC_SECOND",
                                          "SQL_TSI_MINUTE",  "SQL_TSI_MONTH", "SQL_TSI_QUARTER",
                                          "SQL_TSI_SECOND",  "SQL_TSI_WEEK",  "SQL_TSI_YEAR"};

// Changes only a to z, independent of the C locale, and leaves the bytes of multi-byte UTF-8
// characters as they are.
char UpperAscii(char in_char)
{
    return (('a' <= in_char) && (in_char <= 'z')) ? static_cast<char>(in_char - 'a' + 'A') : in_char;
}

// <0, 0 or >0 as the word compares with the upper-case entry, ignoring ASCII case.
int CompareIgnoringCase(const char* in_word, size_t in_length, const char* in_entry)
{
    // Declared outside the loop because its final value tells which of the two texts ended first.
    size_t i = 0;
    for (; (i < in_length) && ('\0' != in_entry[i]); ++i)
    {
        // Compared as unsigned bytes, so that bytes from 0x80 up sort after the ASCII letters even
        // where char is signed, and the order agrees with that of the table.
        const unsigned char left = static_cast<unsigned char>(UpperAscii(in_word[i]));
        const unsigned char right = static_cast<unsigned char>(in_entry[i]);
        if (left != right)
        {
            return (left < right) ? -1 : 1;
        }
    }
    // The entry is a proper prefix of the word, so the word sorts after it: "orders" against
    // "ORDER" gives 1. In the opposite case, "or" against "ORDER", the last line gives -1.
    if (i < in_length)
    {
        return 1;
    }
    return ('\0' == in_entry[i]) ? 0 : -1;
}

// The array length is deduced from the argument, so the lists can grow without a separate count.
// The search is linear and puts no demand on their order.
template <size_t N>
bool IsListed(const char* const (&in_words)[N], const char* in_word, size_t in_length)
{
    for (const char* word : in_words)
    {
        if (0 == CompareIgnoringCase(in_word, in_length, word))
        {
            return true;
        }
    }
    return false;
}

// Accepts a letter or underscore followed by letters, underscores and digits: "_a1" passes, while
// "1a" fails on its first byte.
bool IsPlainWord(const char* in_word, size_t in_length)
{
    for (size_t i = 0; i < in_length; ++i)
    {
        const unsigned char c = static_cast<unsigned char>(in_word[i]);
        // Every byte from 0x80 up counts as a letter, so UTF-8 characters outside ASCII pass
        // without being decoded.
        const bool letter = ('_' == c) || (c >= 0x80) || (('a' <= c) && (c <= 'z')) || (('A' <= c) && (c <= 'Z'));
        const bool digit = ('0' <= c) && (c <= '9');
        if (!letter && !(digit && (i > 0)))
        {
            return false;
        }
    }
    // The loop does not run for an empty text, which must not count as a word.
    return in_length > 0;
}

} // namespace

int PSLexerKeywords::Lookup(const char* in_word, size_t in_length, bool& out_isRelaxed)
{
    // Set before any return, so the caller has a defined value even when the word is not found.
    out_isRelaxed = false;
    if (in_length > LONGEST_KEYWORD)
    {
        return 0;
    }
    size_t low = 0;
    // The search range runs from low up to but not including high. With 140 entries, "search" is
    // first compared with entry 70, LIKE, which moves low to 71; the next middle is 71 + 69 / 2 =
    // 105, which is SEARCH.
    size_t high = KEYWORD_COUNT;
    while (low < high)
    {
        const size_t middle = low + (high - low) / 2;
        const int order = CompareIgnoringCase(in_word, in_length, s_keywords[middle].m_word);
        if (0 == order)
        {
            out_isRelaxed = s_keywords[middle].m_isRelaxed;
            return s_keywords[middle].m_token;
        }
        // The entry just compared leaves the range on either branch, so the range shrinks in each
        // round and the loop ends.
        if (order < 0)
        {
            high = middle;
        }
        else
        {
            low = middle + 1;
        }
    }
    return 0;
}

// The tests run from the most to the least specific, and the first that fits decides. The result
// for "abc" is a name, for "sum" a built-in function, for "year" a name keyword, for "user" a
// value keyword and for "select" reserved.
PSWordUse PSLexerKeywords::GetWordUse(const char* in_word, size_t in_length)
{
    if (!IsPlainWord(in_word, in_length))
    {
        return PS_WORD_RESERVED;
    }
    // SQL_TSI_ and name bytes but no digit scan as an interval name, or fail.
    static const char TSI_PREFIX[] = "SQL_TSI_";
    // sizeof counts the closing NUL byte as well, so 9 - 1 leaves the 8 characters of the prefix.
    const size_t prefixLength = sizeof(TSI_PREFIX) - 1;
    // The length is tested first because the comparison reads 8 bytes of the word.
    if ((in_length >= prefixLength) && (0 == CompareIgnoringCase(in_word, prefixLength, TSI_PREFIX)))
    {
        bool hasDigit = false;
        for (size_t i = prefixLength; i < in_length; ++i)
        {
            hasDigit = hasDigit || (('0' <= in_word[i]) && (in_word[i] <= '9'));
        }
        // "SQL_TSI_DAY", "sql_tsi_foo" and the bare prefix all end here as reserved. "SQL_TSI_1"
        // has a digit, goes on to Lookup, is not found there and counts as a name.
        if (!hasDigit)
        {
            return PS_WORD_RESERVED;
        }
    }
    // Needed only for the call; the lists below decide how a keyword may be used, not this flag.
    bool isRelaxed = false;
    if (0 == Lookup(in_word, in_length, isRelaxed))
    {
        return PS_WORD_NAME;
    }
    if (IsListed(s_builtinFunctionKeywords, in_word, in_length))
    {
        return PS_WORD_BUILTIN_FUNCTION;
    }
    if (IsListed(s_nameKeywords, in_word, in_length))
    {
        return PS_WORD_NAME_KEYWORD;
    }
    return IsListed(s_valueKeywords, in_word, in_length) ? PS_WORD_VALUE_KEYWORD : PS_WORD_RESERVED;
}

// Compares the whole word, so "SQL_TSI_FOO" gives false here although GetWordUse reserves it.
bool PSLexerKeywords::IsTsiIntervalName(const char* in_word, size_t in_length)
{
    for (const char* name : s_tsiIntervalNames)
    {
        if (0 == CompareIgnoringCase(in_word, in_length, name))
        {
            return true;
        }
    }
    return false;
}
