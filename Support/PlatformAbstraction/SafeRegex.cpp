#include "Support/PlatformAbstraction/SafeRegex.h"

#include "Support/Exceptions/SupportException.h"
#include "Support/TolvaAbort.h"

#include <new>
#include <vector>

using namespace Tolva;
using namespace Tolva::Support;

namespace {

void Check(UErrorCode in_status, const char* in_function)
{
    if (U_MEMORY_ALLOCATION_ERROR == in_status)
    {
        TOLVA_THROW(std::bad_alloc());
    }
    if (U_FAILURE(in_status))
    {
        std::vector<tolva_wstring> parameters;
        parameters.push_back(tolva_wstring(in_function));
        parameters.push_back(tolva_wstring(u_errorName(in_status)));
        TOLVA_THROW(SupportException(SupportError(TL_ERR_ICU), parameters));
    }
    if (U_ZERO_ERROR != in_status)
    {
        TR4CE(3, "%s() => %s", in_function, u_errorName(in_status));
    }
}

// The checked result of a call on a regex with one position or group.
template <typename Result>
Result Checked(const char* in_function, Result (*in_call)(URegularExpression*, int32_t, UErrorCode*),
               URegularExpression* in_regex, int32_t in_argument)
{
    UErrorCode status = U_ZERO_ERROR;
    const Result result = in_call(in_regex, in_argument, &status);
    Check(status, in_function);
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
    Check(status, "uregex_openC");
    TOLVA_ASSERT(m_regex);
    try
    {
        status = U_ZERO_ERROR;
        uregex_setStackLimit(m_regex, STACK_LIMIT, &status);
        Check(status, "uregex_setStackLimit");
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
    Check(status, "uregex_clone");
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
    Check(status, "uregex_setText");
    // A backtracking match can take time exponential in the text. Each match
    // gets a budget of engine steps that grows with the text, so that a
    // runaway one fails (U_REGEX_TIME_OUT) instead of blocking its thread.
    status = U_ZERO_ERROR;
    uregex_setTimeLimit(m_regex, TIME_LIMIT_BASE + in_toSet.GetLength() / TEXT_PER_TIME_UNIT, &status);
    Check(status, "uregex_setTimeLimit");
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
