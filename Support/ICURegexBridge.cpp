/*
 * Compiles a pattern into one ICU matcher and keeps it for repeated searches. Reset supplies the
 * text, Find or LookingAt positions the matcher on a match, and Start and End then read that
 * match's groups. Each ICU status goes through Check, which turns a failure into an exception
 * naming the pattern.
 */
#include "Support/ICURegexBridge.h"

#include "Support/Exceptions/ErrorException.h"
#include "Support/TolvaAbort.h"

using namespace Tolva;
using namespace Tolva::Support;

namespace {

icu::UnicodeString ToICU(const tolva_wstring& in_text)
{
    // A null string is matched as an empty one.
    if (in_text.IsNull())
    {
        return icu::UnicodeString();
    }
    return icu::UnicodeString(reinterpret_cast<const UChar*>(in_text.GetConstBuffer()), in_text.GetLength());
}

} // namespace

ICURegexBridge::ICURegexBridge(const tolva_wstring& in_pattern, tolva_uint32 in_flags) : m_pattern(in_pattern)
{
    UErrorCode status = U_ZERO_ERROR;
    // The mask drops flag bits outside the valid set before ICU sees them.
    m_matcher = new icu::RegexMatcher(ToICU(in_pattern), in_flags & tolva_wstring::TOLVA_REGEX_VALID_FLAGS, status);
    Check(status);
    // The backtracking stack grows with the length of a run; ICU's default
    // cap of 8 MB would refuse statements of a few hundred kilobytes.
    m_matcher->setStackLimit(0, status);
    Check(status);
}

void ICURegexBridge::Check(UErrorCode in_status) const
{
    if (U_FAILURE(in_status))
    {
        TR4CE(1, "ICURegexError = %s", u_errorName(in_status));
        TOLVA_THROW(ErrorException(DIAG_GENERAL_ERROR,
                                   LocalizableDiagnostic(SUPPORT_ERROR, tolva_wstring("ICURegexError"),
                                                         std::vector<tolva_wstring>(1, m_pattern)),
                                   -1, -1));
    }
}

void ICURegexBridge::Reset(const tolva_wstring& in_text)
{
    // ICU's matcher refers to the string it is given instead of copying it, so the text has to
    // live in m_text; a temporary would dangle.
    m_text = ToICU(in_text);
    m_matcher->reset(m_text);
}

bool ICURegexBridge::Find(tolva_int32 in_start)
{
    UErrorCode status = U_ZERO_ERROR;
    // ICU resets the matcher first; a start outside the text is a failure and throws.
    const bool found = m_matcher->find(in_start, status);
    Check(status);
    return found;
}

bool ICURegexBridge::LookingAt(tolva_int32 in_start)
{
    UErrorCode status = U_ZERO_ERROR;
    const bool found = m_matcher->lookingAt(in_start, status);
    Check(status);
    return found;
}

tolva_int32 ICURegexBridge::Start(int in_group) const
{
    UErrorCode status = U_ZERO_ERROR;
    // Without a current match, or with a group number the pattern lacks, ICU reports a failure and
    // this throws.
    const tolva_int32 start = m_matcher->start(in_group, status);
    Check(status);
    return start;
}

// The end is exclusive: "abc" matched at index 2 gives start 2 and end 5.
tolva_int32 ICURegexBridge::End(int in_group) const
{
    UErrorCode status = U_ZERO_ERROR;
    const tolva_int32 end = m_matcher->end(in_group, status);
    Check(status);
    return end;
}
