// A statement's listener while it runs a batch: errors posted during a text are kept for that text's entry.
#include "DSI/InterceptingWarningListener.h"

#include "DSI/IStatement.h"
#include "Support/Exceptions/ErrorException.h"
#include "Support/TolvaAbort.h"

namespace Tolva {
namespace DSI {

InterceptingWarningListener::InterceptingWarningListener(IStatement& in_statement)
    : m_statement(in_statement), m_wrapped(nullptr)
{
}

void InterceptingWarningListener::Attach()
{
    CriticalSectionLock lock(m_criticalSection);
    TOLVA_ASSERT(!m_wrapped);
    m_wrapped = m_statement.GetWarningListener();
    TOLVA_ASSERT(m_wrapped);
    m_statement.RegisterWarningListener(this);
}

void InterceptingWarningListener::Detach()
{
    CriticalSectionLock lock(m_criticalSection);
    PostInterceptedErrorsToWrapped();
    m_statement.RegisterWarningListener(m_wrapped);
    m_wrapped = nullptr;
}

size_t InterceptingWarningListener::GetInterceptedErrorCount()
{
    CriticalSectionLock lock(m_criticalSection);
    return m_interceptedErrors.size();
}

void InterceptingWarningListener::Intercept(const ErrorException& in_error)
{
    CriticalSectionLock lock(m_criticalSection);
    m_interceptedErrors.push_back(in_error);
}

void InterceptingWarningListener::TakeInterceptedErrors(std::vector<ErrorException>& out_errors)
{
    CriticalSectionLock lock(m_criticalSection);
    out_errors.swap(m_interceptedErrors);
    m_interceptedErrors.clear();
}

void InterceptingWarningListener::PostInterceptedErrorsToWrapped()
{
    CriticalSectionLock lock(m_criticalSection);
    while (!m_interceptedErrors.empty())
    {
        m_wrapped->PostError(m_interceptedErrors.back());
        m_interceptedErrors.pop_back();
    }
}

IWarningListener& InterceptingWarningListener::Target() const
{
    if (nullptr != m_wrapped)
    {
        return *m_wrapped;
    }
    IWarningListener* current = m_statement.GetWarningListener();
    // Detached, the statement never has this listener registered.
    TOLVA_ASSERT((nullptr != current) && (this != current));
    return *current;
}

template <typename PassOn>
void InterceptingWarningListener::ErrorPosted(const ErrorException& in_error, PassOn in_passOn)
{
    CriticalSectionLock lock(m_criticalSection);
    if (nullptr != m_wrapped)
    {
        m_interceptedErrors.push_back(in_error);
        return;
    }
    in_passOn(Target());
}

const tolva_string& InterceptingWarningListener::GetLocale() const
{
    static const tolva_string s_defaultLocale("en-US");
    CriticalSectionLock lock(m_criticalSection);
    return (nullptr != m_wrapped) ? m_wrapped->GetLocale() : s_defaultLocale;
}

void InterceptingWarningListener::PostError(DiagState in_stateKey, tolva_int32 in_componentId,
                                            const tolva_wstring& in_msgKey,
                                            const std::vector<tolva_wstring>& in_msgParams,
                                            tolva_signed_native in_rowNum, tolva_int32 in_colNum)
{
    ErrorPosted(ErrorException(in_stateKey, in_componentId, in_msgKey, in_msgParams, in_rowNum, in_colNum),
                [&](IWarningListener& in_target) {
                    in_target.PostError(in_stateKey, in_componentId, in_msgKey, in_msgParams, in_rowNum, in_colNum);
                });
}

void InterceptingWarningListener::PostError(DiagState in_stateKey, tolva_int32 in_componentId,
                                            const tolva_wstring& in_msgKey, tolva_signed_native in_rowNum,
                                            tolva_int32 in_colNum)
{
    ErrorPosted(ErrorException(in_stateKey, in_componentId, in_msgKey, in_rowNum, in_colNum),
                [&](IWarningListener& in_target) {
                    in_target.PostError(in_stateKey, in_componentId, in_msgKey, in_rowNum, in_colNum);
                });
}

void InterceptingWarningListener::PostError(SQLState in_stateKey, tolva_int32 in_componentId,
                                            const tolva_wstring& in_msgKey,
                                            const std::vector<tolva_wstring>& in_msgParams,
                                            tolva_signed_native in_rowNum, tolva_int32 in_colNum)
{
    ErrorPosted(ErrorException(in_stateKey, in_componentId, in_msgKey, in_msgParams, in_rowNum, in_colNum),
                [&](IWarningListener& in_target) {
                    in_target.PostError(in_stateKey, in_componentId, in_msgKey, in_msgParams, in_rowNum, in_colNum);
                });
}

void InterceptingWarningListener::PostError(SQLState in_stateKey, tolva_int32 in_componentId,
                                            const tolva_wstring& in_msgKey, tolva_signed_native in_rowNum,
                                            tolva_int32 in_colNum)
{
    ErrorPosted(ErrorException(in_stateKey, in_componentId, in_msgKey, in_rowNum, in_colNum),
                [&](IWarningListener& in_target) {
                    in_target.PostError(in_stateKey, in_componentId, in_msgKey, in_rowNum, in_colNum);
                });
}

void InterceptingWarningListener::PostError(const ErrorException& in_exception)
{
    ErrorPosted(in_exception, [&](IWarningListener& in_target) { in_target.PostError(in_exception); });
}

void InterceptingWarningListener::PostPreformattedError(DiagState in_stateKey, tolva_int32 in_nativeErrorCode,
                                                        const tolva_wstring& in_msgText,
                                                        tolva_signed_native in_rowNum, tolva_int32 in_colNum)
{
    ErrorPosted(ErrorException(true, in_stateKey, in_nativeErrorCode, in_msgText, in_rowNum, in_colNum),
                [&](IWarningListener& in_target) {
                    in_target.PostPreformattedError(in_stateKey, in_nativeErrorCode, in_msgText, in_rowNum, in_colNum);
                });
}

void InterceptingWarningListener::PostPreformattedError(SQLState in_stateKey, tolva_int32 in_nativeErrorCode,
                                                        const tolva_wstring& in_msgText,
                                                        tolva_signed_native in_rowNum, tolva_int32 in_colNum)
{
    ErrorPosted(ErrorException(true, in_stateKey, in_nativeErrorCode, in_msgText, in_rowNum, in_colNum),
                [&](IWarningListener& in_target) {
                    in_target.PostPreformattedError(in_stateKey, in_nativeErrorCode, in_msgText, in_rowNum, in_colNum);
                });
}

void InterceptingWarningListener::PostPreformattedWarning(DiagState in_stateKey, tolva_int32 in_nativeErrorCode,
                                                          const tolva_wstring& in_msgText,
                                                          tolva_signed_native in_rowNum, tolva_int32 in_colNum)
{
    CriticalSectionLock lock(m_criticalSection);
    Target().PostPreformattedWarning(in_stateKey, in_nativeErrorCode, in_msgText, in_rowNum, in_colNum);
}

void InterceptingWarningListener::PostPreformattedWarning(SQLState in_stateKey, tolva_int32 in_nativeErrorCode,
                                                          const tolva_wstring& in_msgText,
                                                          tolva_signed_native in_rowNum, tolva_int32 in_colNum)
{
    CriticalSectionLock lock(m_criticalSection);
    Target().PostPreformattedWarning(in_stateKey, in_nativeErrorCode, in_msgText, in_rowNum, in_colNum);
}

void InterceptingWarningListener::PostWarning(DiagState in_stateKey, tolva_int32 in_componentId,
                                              const tolva_wstring& in_msgKey, tolva_signed_native in_rowNum,
                                              tolva_int32 in_colNum)
{
    CriticalSectionLock lock(m_criticalSection);
    Target().PostWarning(in_stateKey, in_componentId, in_msgKey, in_rowNum, in_colNum);
}

void InterceptingWarningListener::PostWarning(SQLState in_stateKey, tolva_int32 in_componentId,
                                              const tolva_wstring& in_msgKey, tolva_signed_native in_rowNum,
                                              tolva_int32 in_colNum)
{
    CriticalSectionLock lock(m_criticalSection);
    Target().PostWarning(in_stateKey, in_componentId, in_msgKey, in_rowNum, in_colNum);
}

void InterceptingWarningListener::PostWarning(DiagState in_stateKey, tolva_int32 in_componentId,
                                              const tolva_wstring& in_msgKey,
                                              const std::vector<tolva_wstring>& in_msgParams,
                                              tolva_signed_native in_rowNum, tolva_int32 in_colNum)
{
    CriticalSectionLock lock(m_criticalSection);
    Target().PostWarning(in_stateKey, in_componentId, in_msgKey, in_msgParams, in_rowNum, in_colNum);
}

void InterceptingWarningListener::PostWarning(SQLState in_stateKey, tolva_int32 in_componentId,
                                              const tolva_wstring& in_msgKey,
                                              const std::vector<tolva_wstring>& in_msgParams,
                                              tolva_signed_native in_rowNum, tolva_int32 in_colNum)
{
    CriticalSectionLock lock(m_criticalSection);
    Target().PostWarning(in_stateKey, in_componentId, in_msgKey, in_msgParams, in_rowNum, in_colNum);
}

void InterceptingWarningListener::PostWarning(const ErrorException& in_exception, DiagState in_stateKey)
{
    CriticalSectionLock lock(m_criticalSection);
    Target().PostWarning(in_exception, in_stateKey);
}

void InterceptingWarningListener::PostWarning(const ErrorException& in_exception, SQLState in_stateKey)
{
    CriticalSectionLock lock(m_criticalSection);
    Target().PostWarning(in_exception, in_stateKey);
}

void InterceptingWarningListener::SetLocale(const tolva_string& in_locale)
{
    CriticalSectionLock lock(m_criticalSection);
    if ((nullptr != m_wrapped) && (m_wrapped->GetLocale() != in_locale))
    {
        TOLVA_ABORT("Attempting to change statement WarningListener locale from \"%s\" to \"%s\" during "
                    "IStatement::ExecuteBatch().",
                    m_wrapped->GetLocale().c_str(), in_locale.c_str());
    }
}

} // namespace DSI
} // namespace Tolva
