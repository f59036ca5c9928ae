// Running ICU's regular-expression engine over a tolva_wstring with access
// to the groups; positions are UTF-16 indexes, as tolva_wstring's own.
#pragma once

#include "Support/AutoPtr.h"
#include "Support/PlatformAbstraction/tolva_wstring.h"

#include <unicode/regex.h>
#include <unicode/unistr.h>

namespace Tolva {
namespace Support {

class ICURegexBridge
{
public:
    // Compiles in_pattern with the TOLVA_REGEX_ flags; errors throw "ICURegexError".
    ICURegexBridge(const tolva_wstring& in_pattern, tolva_uint32 in_flags);

    // Starts matching over a copy of in_text.
    void Reset(const tolva_wstring& in_text);
    // The next match at or after in_start.
    bool Find(tolva_int32 in_start);
    // A match that starts exactly at in_start (anchored there).
    bool LookingAt(tolva_int32 in_start);
    // -1 when the group took no part.
    tolva_int32 Start(int in_group) const;
    tolva_int32 End(int in_group) const;
    bool HasGroup(int in_group) const { return Start(in_group) >= 0; }

private:
    void Check(UErrorCode in_status) const;

    tolva_wstring m_pattern;
    icu::UnicodeString m_text;
    AutoPtr<icu::RegexMatcher> m_matcher;
};

} // namespace Support
} // namespace Tolva
