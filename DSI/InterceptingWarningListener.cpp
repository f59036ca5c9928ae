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

// The current listener is fetched before this one is registered; the other way round, the listener
// could end up wrapping itself. The first assertion forbids attaching twice without a Detach in
// between.
void InterceptingWarningListener::Attach()
{
    CriticalSectionLock lock(m_criticalSection);
    TOLVA_ASSERT(!m_wrapped);
    m_wrapped = m_statement.GetWarningListener();
    TOLVA_ASSERT(m_wrapped);
    m_statement.RegisterWarningListener(this);
}

// Leftover errors go out first, while m_wrapped still points to their destination.
// PostInterceptedErrorsToWrapped takes the lock again on the same thread, so the critical section
// has to be re-entrant.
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

// For errors that were caught as exceptions and so never arrived as a post. Unlike Posted, it
// keeps the error whether or not the listener is attached.
void InterceptingWarningListener::Intercept(const ErrorException& in_error)
{
    CriticalSectionLock lock(m_criticalSection);
    m_interceptedErrors.push_back(in_error);
}

void InterceptingWarningListener::TakeInterceptedErrors(std::vector<ErrorException>& out_errors)
{
    CriticalSectionLock lock(m_criticalSection);
    // The swap hands the list over without copying; the clear then drops whatever the caller's
    // vector held before, which the swap brought in here.
    out_errors.swap(m_interceptedErrors);
    m_interceptedErrors.clear();
}

// With an empty list m_wrapped is not touched; with errors waiting, the listener must be attached.
// Each error is removed only after PostError returns, so one whose posting throws stays in the
// list.
void InterceptingWarningListener::PostInterceptedErrorsToWrapped()
{
    CriticalSectionLock lock(m_criticalSection);
    while (!m_interceptedErrors.empty())
    {
        m_wrapped->PostError(m_interceptedErrors.back());
        m_interceptedErrors.pop_back();
    }
}

// Falls back to the statement's present listener when detached; the assertion rules out forwarding
// a post to itself without end.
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

// Shared path of keyed and formatted posts; a post type needs m_isError, ToException and PostTo.
// An error is converted to an exception at once, because the post itself is only borrowed for the
// call.
template <typename Post>
void InterceptingWarningListener::Posted(const Post& in_post)
{
    CriticalSectionLock lock(m_criticalSection);
    if (in_post.m_isError && (nullptr != m_wrapped))
    {
        m_interceptedErrors.push_back(in_post.ToException());
        return;
    }
    in_post.PostTo(Target());
}

void InterceptingWarningListener::PostKeyed(const KeyedPost& in_post)
{
    Posted(in_post);
}

void InterceptingWarningListener::PostFormatted(const FormattedPost& in_post)
{
    Posted(in_post);
}

// Returns a reference, hence the static default for the detached state.
const tolva_string& InterceptingWarningListener::GetLocale() const
{
    static const tolva_string s_defaultLocale("en-US");
    CriticalSectionLock lock(m_criticalSection);
    return (nullptr != m_wrapped) ? m_wrapped->GetLocale() : s_defaultLocale;
}

// The locale is fixed for the length of a batch: setting the same one again is accepted, a
// different one aborts. Nothing is stored here.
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
