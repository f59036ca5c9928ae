// tolva_wstring: regular-expression match and replace on ICU's engine.
#include "Support/PlatformAbstraction/tolva_wstring.h"

#include "Support/Exceptions/ErrorException.h"
#include "Support/TolvaAbort.h"

#include <unicode/regex.h>
#include <unicode/unistr.h>

using namespace Tolva;
using namespace Tolva::Support;

namespace {

// Applies ICU regular expressions to a tolva_wstring, either rewriting it in place or reporting
// the position and length of one match. Each call compiles its own matcher, binds it to the text
// with reset and passes ICU's status through CheckForICUError. A failure becomes an exception that
// carries the pattern, while ICU's error name goes only to the trace.
[[noreturn]] void ThrowRegexError(const tolva_wstring& in_regexPattern)
{
    TOLVA_THROW(ErrorException(DIAG_GENERAL_ERROR,
                               LocalizableDiagnostic(SUPPORT_ERROR, "ICURegexError",
                                                     std::vector<tolva_wstring>(1, in_regexPattern)),
                               -1, -1));
}

void CheckForICUError(UErrorCode in_status, const tolva_wstring& in_regexPattern)
{
    // ICU warnings pass; only real error codes count as failures.
    if (U_FAILURE(in_status))
    {
        TR4CE(1, "ICURegexError = %s", u_errorName(in_status));
        ThrowRegexError(in_regexPattern);
    }
}

} // namespace

tolva_wstring& tolva_wstring::RegexReplace(const tolva_wstring& in_regexPattern, const tolva_wstring& in_newValue,
                                           tolva_uint32 in_flags)
{
    TOLVA_ASSERT(m_string && in_regexPattern.m_string && in_newValue.m_string);
    UErrorCode status = U_ZERO_ERROR;
    // Only the valid bits reach ICU; the replace-first choice is read from the unmasked flags
    // below.
    icu::RegexMatcher matcher(*in_regexPattern.m_string, in_flags & TOLVA_REGEX_VALID_FLAGS, status);
    CheckForICUError(status, in_regexPattern);
    matcher.reset(*m_string);
    // The matcher refers to m_string without copying it, so the result is built apart and assigned
    // only after the status check. In the new value, $1 means a capture group, not literal text.
    const icu::UnicodeString replaced = (0 != (in_flags & TOLVA_REGEX_REPLACE_FIRST_ONLY))
                                            ? matcher.replaceFirst(*in_newValue.m_string, status)
                                            : matcher.replaceAll(*in_newValue.m_string, status);
    CheckForICUError(status, in_regexPattern);
    *m_string = replaced;
    if (m_string->isBogus())
    {
        TOLVA_THROW(std::bad_alloc());
    }
    return *this;
}

bool tolva_wstring::RegexMatch(const tolva_wstring& in_regexPattern, tolva_int32& io_startPos,
                               tolva_int32& out_length, tolva_uint32 in_flags) const
{
    TOLVA_ASSERT(!(in_flags & (~TOLVA_REGEX_VALID_FLAGS)));
    TOLVA_ASSERT(m_string && in_regexPattern.m_string);
    UErrorCode status = U_ZERO_ERROR;
    icu::RegexMatcher matcher(*in_regexPattern.m_string, in_flags, status);
    CheckForICUError(status, in_regexPattern);
    matcher.reset(*m_string);
    // A start outside the text is an ICU error and throws, unlike Find, which clamps it.
    const UBool found = matcher.find(io_startPos, status);
    CheckForICUError(status, in_regexPattern);
    // Without a match both output arguments keep their old values.
    if (!found)
    {
        return false;
    }
    const int32_t start = matcher.start(status);
    CheckForICUError(status, in_regexPattern);
    const int32_t end = matcher.end(status);
    CheckForICUError(status, in_regexPattern);
    io_startPos = start;
    // Matching [0-9]+ in "ab12" from 0 gives start 2 and length 2. An empty match has length 0, so
    // a caller that loops must advance the position itself.
    out_length = end - start;
    return true;
}
