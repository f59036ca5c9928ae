// Matching text against the LIKE patterns of the catalog functions.
#include "DSI/DSIPatternUtilities.h"

#include "Support/Exceptions/ErrorException.h"
#include "Support/Exceptions/InvalidOperationException.h"

namespace Tolva {
namespace DSI {

namespace {

// Compares null-terminated text with a LIKE pattern, walking both strings in step and recursing
// only where a "%" leaves several places to resume. The narrow and wide LikeCompare overloads
// share this one template and keep no state. The escape is read as a single character through its
// pointer; null switches escaping off. Comparison is exact, so case matters. CreateLikeMatcher
// takes no part in this and throws on every call.
template <typename CharT>
bool LikeMatchesFrom(const CharT* in_match, const CharT* in_pattern, const CharT* in_escape)
{
    const CharT percent = static_cast<CharT>('%');
    const CharT underscore = static_cast<CharT>('_');
    for (;;)
    {
        if (0 == *in_pattern)
        {
            // The pattern is used up, so only spaces may remain in the text: "ab  " matches "ab".
            // The reverse fails, as text "ab" leaves the space of pattern "ab " unmatched.
            while (static_cast<CharT>(' ') == *in_match)
            {
                ++in_match;
            }
            return 0 == *in_match;
        }
        if (0 == *in_match)
        {
            // With no text left, only "%" can still match, since it accepts an empty run; "_"
            // needs a character.
            while (percent == *in_pattern)
            {
                ++in_pattern;
            }
            return 0 == *in_pattern;
        }
        if ((nullptr != in_escape) && (*in_escape == *in_pattern))
        {
            // Reading one ahead stays inside the string, because the current pattern character is
            // not the terminator.
            const CharT next = in_pattern[1];
            if ((underscore == next) || (percent == next) || (*in_escape == next))
            {
                if (*in_match != next)
                {
                    return false;
                }
                in_pattern += 2;
                ++in_match;
                continue;
            }
            // An escape character before anything else stands for itself, so with "\" as escape
            // the pattern "a\b" matches the text "a\b".
            if (*in_match != *in_pattern)
            {
                return false;
            }
            ++in_pattern;
            ++in_match;
            continue;
        }
        if (underscore == *in_pattern)
        {
            ++in_pattern;
            ++in_match;
            continue;
        }
        if (percent == *in_pattern)
        {
            // A run such as "%%%" means the same as one "%"; skipping it whole saves a level of
            // recursion for each extra sign.
            while (percent == *in_pattern)
            {
                ++in_pattern;
            }
            if (0 == *in_pattern)
            {
                return true;
            }
            // Tries the rest of the pattern at each remaining position. For text "abcbd" and
            // pattern "a%bd", the rest "bd" fails at "bcbd" and "cbd", then matches at "bd".
            for (; 0 != *in_match; ++in_match)
            {
                if (LikeMatchesFrom(in_match, in_pattern, in_escape))
                {
                    return true;
                }
            }
            return LikeMatchesFrom(in_match, in_pattern, in_escape);
        }
        if (*in_match != *in_pattern)
        {
            return false;
        }
        ++in_pattern;
        ++in_match;
    }
}

} // namespace

bool DSIPatternUtilities::LikeCompare(const char* in_matchStr, const char* in_patternStr, const char* in_escapeChar)
{
    return LikeMatchesFrom(in_matchStr, in_patternStr, in_escapeChar);
}

bool DSIPatternUtilities::LikeCompare(const wchar_t* in_matchStr, const wchar_t* in_patternStr,
                                      const wchar_t* in_escapeChar)
{
    return LikeMatchesFrom(in_matchStr, in_patternStr, in_escapeChar);
}

AutoPtr<ILikeMatcher> DSIPatternUtilities::CreateLikeMatcher(const void* in_patternData, tolva_size_t in_patternLength,
                                                            const void* in_escapeData, tolva_size_t in_escapeLength,
                                                            IColumn& in_column)
{
    TOLVA_THROW(InvalidOperationException(SupportError(TL_ERR_INVALID_OPR),
                                          std::vector<tolva_wstring>{tolva_wstring("CreateLikeMatcher"),
                                                                     tolva_wstring(__FILE__), tolva_wstring("179")}));
}

} // namespace DSI
} // namespace Tolva
