// The warning listener's posting overloads turned into a keyed or a formatted post.
#include "DSI/WarningListenerBase.h"

#include "Support/Exceptions/ErrorException.h"

namespace Tolva {
namespace DSI {

// Gathers a listener's many posting overloads into two hooks, PostKeyed and PostFormatted, and
// lets a hook pass the post on. An overload sets two flags, error or warning and SQLSTATE or
// DiagState, and goes through Keyed, Formatted or Excepted, which build the post on the stack and
// call the hook. PostTo reads the flags back to pick the matching overload on another listener;
// ToException builds an exception from the same fields. A post holds plain pointers to the
// caller's arguments, so a hook that keeps it for later must copy what they point to.
void WarningListenerBase::KeyedPost::PostTo(IWarningListener& io_listener) const
{
    // The exception is tested first because Excepted leaves m_msgKey null, and the branches below
    // dereference that key.
    if (nullptr != m_exception)
    {
        if (m_isError)
        {
            // This overload takes no state, so m_state and m_sqlState are not read for an error
            // that came as an exception.
            io_listener.PostError(*m_exception);
        }
        else if (m_isBySQLState)
        {
            // The state travels beside the exception here, so the one given to PostWarning reaches
            // the other listener.
            io_listener.PostWarning(*m_exception, m_sqlState);
        }
        else
        {
            io_listener.PostWarning(*m_exception, m_state);
        }
        // Going on from here would dereference the null m_msgKey.
        return;
    }
    if (m_isError)
    {
        // Three choices pick one of eight calls: error or warning, kind of state, and parameters
        // or none. A warning posted with an SQLSTATE and a parameter list, for example, ends in
        // the PostWarning call that takes m_sqlState and *m_msgParams.
        if (m_isBySQLState)
        {
            (nullptr == m_msgParams)
                ? io_listener.PostError(m_sqlState, m_componentId, *m_msgKey, m_rowNum, m_colNum)
                : io_listener.PostError(m_sqlState, m_componentId, *m_msgKey, *m_msgParams, m_rowNum, m_colNum);
        }
        else
        {
            (nullptr == m_msgParams)
                ? io_listener.PostError(m_state, m_componentId, *m_msgKey, m_rowNum, m_colNum)
                : io_listener.PostError(m_state, m_componentId, *m_msgKey, *m_msgParams, m_rowNum, m_colNum);
        }
    }
    else if (m_isBySQLState)
    {
        (nullptr == m_msgParams)
            ? io_listener.PostWarning(m_sqlState, m_componentId, *m_msgKey, m_rowNum, m_colNum)
            : io_listener.PostWarning(m_sqlState, m_componentId, *m_msgKey, *m_msgParams, m_rowNum, m_colNum);
    }
    else
    {
        (nullptr == m_msgParams)
            ? io_listener.PostWarning(m_state, m_componentId, *m_msgKey, m_rowNum, m_colNum)
            : io_listener.PostWarning(m_state, m_componentId, *m_msgKey, *m_msgParams, m_rowNum, m_colNum);
    }
}

// Does not read m_isError: a warning and an error with the same fields give the same exception.
ErrorException WarningListenerBase::KeyedPost::ToException() const
{
    if (nullptr != m_exception)
    {
        // Returns a copy that keeps the exception's own state; m_state and m_sqlState are not read
        // on this path.
        return *m_exception;
    }
    if (m_isBySQLState)
    {
        // A null m_msgParams selects the constructor without a list, as dereferencing it is not
        // allowed.
        return (nullptr == m_msgParams)
                   ? ErrorException(m_sqlState, m_componentId, *m_msgKey, m_rowNum, m_colNum)
                   : ErrorException(m_sqlState, m_componentId, *m_msgKey, *m_msgParams, m_rowNum, m_colNum);
    }
    return (nullptr == m_msgParams)
               ? ErrorException(m_state, m_componentId, *m_msgKey, m_rowNum, m_colNum)
               : ErrorException(m_state, m_componentId, *m_msgKey, *m_msgParams, m_rowNum, m_colNum);
}

// Needs no null tests: Formatted sets m_msgText from a reference, and there is no exception form
// of this post.
void WarningListenerBase::FormattedPost::PostTo(IWarningListener& io_listener) const
{
    if (m_isError)
    {
        m_isBySQLState
            ? io_listener.PostPreformattedError(m_sqlState, m_nativeErrorCode, *m_msgText, m_rowNum, m_colNum)
            : io_listener.PostPreformattedError(m_state, m_nativeErrorCode, *m_msgText, m_rowNum, m_colNum);
    }
    else
    {
        m_isBySQLState
            ? io_listener.PostPreformattedWarning(m_sqlState, m_nativeErrorCode, *m_msgText, m_rowNum, m_colNum)
            : io_listener.PostPreformattedWarning(m_state, m_nativeErrorCode, *m_msgText, m_rowNum, m_colNum);
    }
}

ErrorException WarningListenerBase::FormattedPost::ToException() const
{
    // The leading true tells these constructors from the ones in KeyedPost::ToException. Without
    // it the argument types would be the same, and the finished text would be taken for a message
    // key.
    return m_isBySQLState ? ErrorException(true, m_sqlState, m_nativeErrorCode, *m_msgText, m_rowNum, m_colNum)
                          : ErrorException(true, m_state, m_nativeErrorCode, *m_msgText, m_rowNum, m_colNum);
}

void WarningListenerBase::Keyed(bool in_isError, bool in_isBySQLState, DiagState in_state, SQLState in_sqlState,
                                tolva_int32 in_componentId, const tolva_wstring& in_msgKey,
                                const std::vector<tolva_wstring>* in_msgParams, tolva_signed_native in_rowNum,
                                tolva_int32 in_colNum)
{
    // The values follow the order in which KeyedPost declares its fields, so a field added or
    // moved there must be changed here and in Excepted as well. The nullptr is m_exception, which
    // marks this as a post with its own key.
    const KeyedPost post = {in_isError, in_isBySQLState, in_state,  in_sqlState, in_componentId, &in_msgKey,
                            in_msgParams, nullptr,          in_rowNum, in_colNum};
    PostKeyed(post);
}

void WarningListenerBase::Formatted(bool in_isError, bool in_isBySQLState, DiagState in_state, SQLState in_sqlState,
                                    tolva_int32 in_nativeErrorCode, const tolva_wstring& in_msgText,
                                    tolva_signed_native in_rowNum, tolva_int32 in_colNum)
{
    // Filled by position too, in the order of FormattedPost's fields.
    const FormattedPost post = {in_isError,         in_isBySQLState, in_state,  in_sqlState,
                                in_nativeErrorCode, &in_msgText,     in_rowNum, in_colNum};
    PostFormatted(post);
}

void WarningListenerBase::Excepted(bool in_isError, bool in_isBySQLState, DiagState in_state, SQLState in_sqlState,
                                   const ErrorException& in_exception)
{
    // Key and parameters stay null because they remain inside the exception. Component, row and
    // column are copied out, so a hook can read those from the post in either case.
    const KeyedPost post = {in_isError,
                            in_isBySQLState,
                            in_state,
                            in_sqlState,
                            in_exception.GetComponentId(),
                            nullptr,
                            nullptr,
                            &in_exception,
                            in_exception.GetRowNumber(),
                            in_exception.GetColumnNumber()};
    // Exceptions share the keyed hook, so an implementation of PostKeyed must look at m_exception
    // before it dereferences m_msgKey.
    PostKeyed(post);
}

void WarningListenerBase::PostError(DiagState in_stateKey, tolva_int32 in_componentId, const tolva_wstring& in_msgKey,
                                    const std::vector<tolva_wstring>& in_msgParams, tolva_signed_native in_rowNum,
                                    tolva_int32 in_colNum)
{
    // SQLState() only fills the field: with the second flag false, PostTo and ToException use
    // m_state.
    Keyed(true, false, in_stateKey, SQLState(), in_componentId, in_msgKey, &in_msgParams, in_rowNum, in_colNum);
}

void WarningListenerBase::PostError(DiagState in_stateKey, tolva_int32 in_componentId, const tolva_wstring& in_msgKey,
                                    tolva_signed_native in_rowNum, tolva_int32 in_colNum)
{
    // The nullptr says that no parameter list was given, which is different from a pointer to an
    // empty list: PostTo calls another overload for it.
    Keyed(true, false, in_stateKey, SQLState(), in_componentId, in_msgKey, nullptr, in_rowNum, in_colNum);
}

void WarningListenerBase::PostError(SQLState in_stateKey, tolva_int32 in_componentId, const tolva_wstring& in_msgKey,
                                    const std::vector<tolva_wstring>& in_msgParams, tolva_signed_native in_rowNum,
                                    tolva_int32 in_colNum)
{
    // With an SQLSTATE, m_state still gets a usable value, the general error, for a hook that
    // reads just that field.
    Keyed(true, true, DIAG_GENERAL_ERROR, in_stateKey, in_componentId, in_msgKey, &in_msgParams, in_rowNum,
          in_colNum);
}

void WarningListenerBase::PostError(SQLState in_stateKey, tolva_int32 in_componentId, const tolva_wstring& in_msgKey,
                                    tolva_signed_native in_rowNum, tolva_int32 in_colNum)
{
    Keyed(true, true, DIAG_GENERAL_ERROR, in_stateKey, in_componentId, in_msgKey, nullptr, in_rowNum, in_colNum);
}

void WarningListenerBase::PostError(const ErrorException& in_exception)
{
    // Both states are the exception's own. The flag is false even if a custom state is set, and
    // PostTo passes on the exception alone.
    Excepted(true, false, in_exception.GetStateKey(), in_exception.GetCustomState(), in_exception);
}

void WarningListenerBase::PostPreformattedError(DiagState in_stateKey, tolva_int32 in_nativeErrorCode,
                                                const tolva_wstring& in_msgText, tolva_signed_native in_rowNum,
                                                tolva_int32 in_colNum)
{
    Formatted(true, false, in_stateKey, SQLState(), in_nativeErrorCode, in_msgText, in_rowNum, in_colNum);
}

void WarningListenerBase::PostPreformattedError(SQLState in_stateKey, tolva_int32 in_nativeErrorCode,
                                                const tolva_wstring& in_msgText, tolva_signed_native in_rowNum,
                                                tolva_int32 in_colNum)
{
    // The general error fills m_state, as in the keyed overloads that take an SQLSTATE.
    Formatted(true, true, DIAG_GENERAL_ERROR, in_stateKey, in_nativeErrorCode, in_msgText, in_rowNum, in_colNum);
}

void WarningListenerBase::PostPreformattedWarning(DiagState in_stateKey, tolva_int32 in_nativeErrorCode,
                                                  const tolva_wstring& in_msgText, tolva_signed_native in_rowNum,
                                                  tolva_int32 in_colNum)
{
    Formatted(false, false, in_stateKey, SQLState(), in_nativeErrorCode, in_msgText, in_rowNum, in_colNum);
}

void WarningListenerBase::PostPreformattedWarning(SQLState in_stateKey, tolva_int32 in_nativeErrorCode,
                                                  const tolva_wstring& in_msgText, tolva_signed_native in_rowNum,
                                                  tolva_int32 in_colNum)
{
    // A warning needs the general warning here, so that m_state agrees with m_isError.
    Formatted(false, true, DIAG_GENERAL_WARNING, in_stateKey, in_nativeErrorCode, in_msgText, in_rowNum, in_colNum);
}

void WarningListenerBase::PostWarning(DiagState in_stateKey, tolva_int32 in_componentId,
                                      const tolva_wstring& in_msgKey, tolva_signed_native in_rowNum,
                                      tolva_int32 in_colNum)
{
    Keyed(false, false, in_stateKey, SQLState(), in_componentId, in_msgKey, nullptr, in_rowNum, in_colNum);
}

void WarningListenerBase::PostWarning(SQLState in_stateKey, tolva_int32 in_componentId, const tolva_wstring& in_msgKey,
                                      tolva_signed_native in_rowNum, tolva_int32 in_colNum)
{
    // Differs from the PostError twin in the first flag and in the general state, and the two must
    // change together.
    Keyed(false, true, DIAG_GENERAL_WARNING, in_stateKey, in_componentId, in_msgKey, nullptr, in_rowNum, in_colNum);
}

void WarningListenerBase::PostWarning(DiagState in_stateKey, tolva_int32 in_componentId,
                                      const tolva_wstring& in_msgKey, const std::vector<tolva_wstring>& in_msgParams,
                                      tolva_signed_native in_rowNum, tolva_int32 in_colNum)
{
    Keyed(false, false, in_stateKey, SQLState(), in_componentId, in_msgKey, &in_msgParams, in_rowNum, in_colNum);
}

void WarningListenerBase::PostWarning(SQLState in_stateKey, tolva_int32 in_componentId, const tolva_wstring& in_msgKey,
                                      const std::vector<tolva_wstring>& in_msgParams, tolva_signed_native in_rowNum,
                                      tolva_int32 in_colNum)
{
    Keyed(false, true, DIAG_GENERAL_WARNING, in_stateKey, in_componentId, in_msgKey, &in_msgParams, in_rowNum,
          in_colNum);
}

void WarningListenerBase::PostWarning(const ErrorException& in_exception, DiagState in_stateKey)
{
    // The caller's DiagState replaces the exception's. The exception's custom state is kept in
    // m_sqlState, but the false flag means PostTo does not use it.
    Excepted(false, false, in_stateKey, in_exception.GetCustomState(), in_exception);
}

void WarningListenerBase::PostWarning(const ErrorException& in_exception, SQLState in_stateKey)
{
    // The reverse case: the caller's SQLSTATE is the one used, and m_state holds the exception's
    // own state key, not the general warning of the other SQLSTATE overloads.
    Excepted(false, true, in_exception.GetStateKey(), in_stateKey, in_exception);
}

} // namespace DSI
} // namespace Tolva
