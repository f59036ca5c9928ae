// A compiled ICU regular expression for walking the matches and groups of
// one text. Every ICU failure becomes an exception (std::bad_alloc, or
// SupportException TL_ERR_ICU naming the ICU function and status).
#pragma once

#include "Support/PlatformAbstraction/tolva_wstring.h"
#include "Support/TolvaTypes.h"

#include <unicode/uregex.h>

namespace Tolva {
namespace Support {

class SafeRegex
{
public:
    // in_flags: the TOLVA_REGEX_ flags of tolva_wstring. The backtracking
    // stack gets a fixed, very large limit.
    SafeRegex(const tolva_char* in_pattern, tolva_uint32 in_flags);
    // An independent copy of the pattern, without text, with ICU's default stack limit.
    SafeRegex(const SafeRegex& in_other);
    ~SafeRegex();

    // The expression keeps a pointer into in_toSet's buffer: the string must
    // stay alive and unchanged while it is searched. Each search on it may
    // take a number of steps that grows with the text's length; a search
    // that needs more throws TL_ERR_ICU with U_REGEX_TIME_OUT.
    void SetText(const tolva_wstring& in_toSet);

    // Searches from the code-unit index; a match becomes the current one.
    bool Find(tolva_int32 in_startPos);

    // A match that begins exactly at the code-unit index; it becomes the current one.
    bool LookingAt(tolva_int32 in_startPos);

    // Code-unit indexes of the current match's group (0: the whole match);
    // -1 when the group took no part.
    tolva_int32 GetGroupStart(tolva_int32 in_group);
    tolva_int32 GetGroupEnd(tolva_int32 in_group);
    bool HasGroup(tolva_int32 in_group) { return -1 != GetGroupStart(in_group); }

    URegularExpression& Get() { return *m_regex; }

private:
    SafeRegex& operator=(const SafeRegex&) = delete;

    static const tolva_int32 STACK_LIMIT = 1070000000;
    // ICU's time unit is ten thousand engine steps: a match may take ten
    // million steps, and a hundred more for each code unit of the text.
    static const tolva_int32 TIME_LIMIT_BASE = 1000;
    static const tolva_int32 TEXT_PER_TIME_UNIT = 100;

    URegularExpression* m_regex;
};

} // namespace Support
} // namespace Tolva
