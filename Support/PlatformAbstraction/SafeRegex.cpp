// A compiled ICU regular expression for walking the matches and groups of one text.
#include "Support/PlatformAbstraction/SafeRegex.h"

#include "Support/Exceptions/TolvaThrow.h"
#include "Support/PlatformAbstraction/ICU/ICUStatus.h"
#include "Support/TolvaAbort.h"

using namespace Tolva;
using namespace Tolva::Support;

namespace {

// The checked result of a call on a regex with one position or group.
template <typename Result>
Result Checked(const char* in_function, Result (*in_call)(URegularExpression*, int32_t, UErrorCode*),
               URegularExpression* in_regex, int32_t in_argument)
{
    UErrorCode status = U_ZERO_ERROR;
    const Result result = in_call(in_regex, in_argument, &status);
    CheckICUStatus(status, in_function);
    return result;
}

} // namespace

SafeRegex::SafeRegex(const tolva_char* in_pattern, tolva_uint32 in_flags) : m_regex(nullptr)
{
    UErrorCode status = U_ZERO_ERROR;
    m_regex = uregex_openC(in_pattern, in_flags, nullptr, &status);
    if (U_FAILURE(status) && (nullptr != m_regex))
    {
        uregex_close(m_regex);
    }
    CheckICUStatus(status, "uregex_openC");
    TOLVA_ASSERT(m_regex);
    try
    {
        status = U_ZERO_ERROR;
        uregex_setStackLimit(m_regex, STACK_LIMIT, &status);
        CheckICUStatus(status, "uregex_setStackLimit");
    }
    catch (...)
    {
        uregex_close(m_regex);
        TOLVA_RETHROW;
    }
}

SafeRegex::SafeRegex(const SafeRegex& in_other) : m_regex(nullptr)
{
    UErrorCode status = U_ZERO_ERROR;
    m_regex = uregex_clone(in_other.m_regex, &status);
    if (U_FAILURE(status) && (nullptr != m_regex))
    {
        uregex_close(m_regex);
    }
    CheckICUStatus(status, "uregex_clone");
    TOLVA_ASSERT(m_regex);
}

SafeRegex::~SafeRegex()
{
    uregex_close(m_regex);
}

void SafeRegex::SetText(const tolva_wstring& in_toSet)
{
    // ICU refuses the null string's null buffer.
    const UChar* text = reinterpret_cast<const UChar*>(in_toSet.GetConstBuffer());
    UErrorCode status = U_ZERO_ERROR;
    uregex_setText(m_regex, text, in_toSet.GetLength(), &status);
    CheckICUStatus(status, "uregex_setText");
    // A backtracking match can take time exponential in the text. Each match
    // gets a budget of engine steps that grows with the text, so that a
    // runaway one fails (U_REGEX_TIME_OUT) instead of blocking its thread.
    status = U_ZERO_ERROR;
    uregex_setTimeLimit(m_regex, TIME_LIMIT_BASE + in_toSet.GetLength() / TEXT_PER_TIME_UNIT, &status);
    CheckICUStatus(status, "uregex_setTimeLimit");
}

bool SafeRegex::Find(tolva_int32 in_startPos)
{
    return Checked("uregex_find", uregex_find, m_regex, in_startPos);
}

bool SafeRegex::LookingAt(tolva_int32 in_startPos)
{
    return Checked("uregex_lookingAt", uregex_lookingAt, m_regex, in_startPos);
}

tolva_int32 SafeRegex::GetGroupStart(tolva_int32 in_group)
{
    return Checked("uregex_start", uregex_start, m_regex, in_group);
}

tolva_int32 SafeRegex::GetGroupEnd(tolva_int32 in_group)
{
    return Checked("uregex_end", uregex_end, m_regex, in_group);
}
