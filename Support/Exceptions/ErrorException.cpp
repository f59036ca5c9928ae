// The one exception type of the system.
#include "Support/Exceptions/ErrorException.h"

#include "Support/IMessageSource.h"

#include <string>

using namespace Tolva;
using namespace Tolva::Support;

// Everything computed from the message. Never changed once made: each
// caching step makes a new state, so copies of an exception that still point
// at an older state are unaffected.
class ErrorException::CopyOnWriteState
{
public:
    // The starting state for an exception with nothing computed yet. The default-built text must
    // report IsNull(), since a null text is what sends the getters off to resolve one.
    CopyOnWriteState() : m_cachedNativeErrCode(0) {}

    // Takes its strings and vector by value and moves them in, so a caching step can hand over
    // fresh values with std::move and pass the old state's values as copies.
    CopyOnWriteState(tolva_int32 in_nativeErrCode, tolva_string in_whatMessage, tolva_wstring in_localizedMessage,
                     std::vector<tolva_wstring> in_messageParameters)
        : m_cachedNativeErrCode(in_nativeErrCode),
          m_cachedWhatMessage(std::move(in_whatMessage)),
          m_cachedLocalizedMessage(std::move(in_localizedMessage)),
          m_cachedMessageParameters(std::move(in_messageParameters))
    {
    }

    // The static getters take the exception's own state pointer by reference and repoint it when
    // they cache. The old state object stays untouched for whoever else holds it.
    static tolva_wstring GetMessageText(StatePtr& io_state, const LocalizableDiagnostic& in_diagnostic,
                                        IMessageSource* in_messageSource, const tolva_string& in_locale)
    {
        // A pre-formatted diagnostic already holds its final text, so the cache is bypassed and
        // the source may be null.
        if (in_diagnostic.IsPreFormatted())
        {
            return in_diagnostic.GetMessageKeyOrMessage();
        }
        if (io_state->m_cachedLocalizedMessage.IsNull())
        {
            // The pointer is assigned after the new state is complete. If resolving throws, the
            // exception keeps its previous state.
            io_state = CacheLocalizedMessage(io_state, in_diagnostic, in_messageSource, in_locale);
        }
        return io_state->m_cachedLocalizedMessage;
    }

    // Text and native code are resolved together, so whichever getter runs first fixes both. If
    // GetMessageText ran earlier with one source, this returns the code found then.
    static tolva_int32 GetNativeErrorCode(StatePtr& io_state, const LocalizableDiagnostic& in_diagnostic,
                                          IMessageSource* in_messageSource, const tolva_string& in_locale)
    {
        if (in_diagnostic.IsPreFormatted())
        {
            return in_diagnostic.GetNativeErrorCode();
        }
        // Tests the text and not the code, because 0 is both the starting value of the code and a
        // value that a resolution can leave in place.
        if (io_state->m_cachedLocalizedMessage.IsNull())
        {
            io_state = CacheLocalizedMessage(io_state, in_diagnostic, in_messageSource, in_locale);
        }
        return io_state->m_cachedNativeErrCode;
    }

    static const std::vector<tolva_wstring>* GetMessageParams(StatePtr& io_state,
                                                             const LocalizableDiagnostic& in_diagnostic)
    {
        // Asking the diagnostic as well avoids building a new state on each call when there are no
        // parameters. The caller then gets a pointer to the empty vector of the current state.
        if (io_state->m_cachedMessageParameters.empty() && !in_diagnostic.GetMessageParameters().empty())
        {
            io_state = CacheMessageParameters(io_state, in_diagnostic);
        }
        // The pointer leads into the state, not into the exception. It holds until the last
        // exception sharing that state is destroyed or moves on to another state, for instance by
        // resolving its message.
        return &io_state->m_cachedMessageParameters;
    }

    static const char* GetWhatMessage(StatePtr& io_state, const ErrorException& in_exception)
    {
        // An empty string means not built yet. After a resolution the text is normally there
        // already, because CacheLocalizedMessage fills it.
        if (io_state->m_cachedWhatMessage.empty())
        {
            tolva_string what = in_exception.ToString().GetAsUTF8();
            // The localized text is carried over unchanged, so it stays null if it was null. A
            // later GetMessageText can therefore still resolve the message, and what() then
            // switches from the unformatted description to the resolved text.
            io_state = std::make_shared<const CopyOnWriteState>(io_state->m_cachedNativeErrCode, std::move(what),
                                                                io_state->m_cachedLocalizedMessage,
                                                                io_state->m_cachedMessageParameters);
        }
        return io_state->m_cachedWhatMessage.c_str();
    }

    // Takes just the parameters from the old state. Code, what text and localized text are
    // replaced as a set, which drops any unformatted what text cached earlier.
    static StatePtr CacheLocalizedMessage(const StatePtr& in_state, const LocalizableDiagnostic& in_diagnostic,
                                          IMessageSource* in_messageSource, const tolva_string& in_locale)
    {
        tolva_wstring message;
        tolva_int32 nativeErrorCode = 0;
        LoadMessage(in_diagnostic, in_messageSource, in_locale, message, nativeErrorCode);
        // Must run before the next statement, which moves the message away.
        tolva_string what = message.GetAsAnsiString(ENC_UTF8);
        return std::make_shared<const CopyOnWriteState>(nativeErrorCode, std::move(what), std::move(message),
                                                        in_state->m_cachedMessageParameters);
    }

    // The counterpart of CacheLocalizedMessage: it replaces the parameters and copies the other
    // three values, so a message already resolved is not lost.
    static StatePtr CacheMessageParameters(const StatePtr& in_state, const LocalizableDiagnostic& in_diagnostic)
    {
        std::vector<tolva_wstring> parameters;
        parameters.reserve(in_diagnostic.GetMessageParameters().size());
        for (const LocalizableString& parameter : in_diagnostic.GetMessageParameters())
        {
            // The logging form needs no message source, which is why GetMessageParams can work
            // without one.
            parameters.push_back(parameter.GetStringForLogging());
        }
        return std::make_shared<const CopyOnWriteState>(in_state->m_cachedNativeErrCode,
                                                        in_state->m_cachedWhatMessage,
                                                        in_state->m_cachedLocalizedMessage, std::move(parameters));
    }

    static void LoadMessage(const LocalizableDiagnostic& in_diagnostic, IMessageSource* in_messageSource,
                            const tolva_string& in_locale, tolva_wstring& out_loadedMessage,
                            tolva_int32& out_nativeErrorCode)
    {
        // A missing source still yields a text and the code -1 instead of an exception. The caller
        // caches this like a real resolution, so a proper source passed later does not replace it.
        if (nullptr == in_messageSource)
        {
            out_loadedMessage = "Cannot create a message with a NULL message source.";
            out_nativeErrorCode = -1;
            return;
        }
        out_loadedMessage = in_diagnostic.GetLocalizedString(*in_messageSource, in_locale, out_nativeErrorCode);
    }

    // Goes with m_cachedLocalizedMessage and means nothing while that text is null.
    const tolva_int32 m_cachedNativeErrCode;
    // UTF-8 text for what(): the resolved message, or the ToString() result if what() came first.
    const tolva_string m_cachedWhatMessage;
    // Null means unresolved. An empty but non-null text counts as resolved.
    const tolva_wstring m_cachedLocalizedMessage;
    // Empty means either not built yet or that the diagnostic has no parameters; GetMessageParams
    // tells the two apart.
    const std::vector<tolva_wstring> m_cachedMessageParameters;
};

// Gives every new exception the same empty state, so constructing one allocates no state of its
// own. The function-local static is built on first use, which also covers exceptions created
// during static initialization.
ErrorException::StatePtr ErrorException::GetInitialState()
{
    static const StatePtr s_initialState = std::make_shared<const CopyOnWriteState>();
    return s_initialState;
}

// Without the bool this would have the same parameter types as the component and key constructor
// below, and the two could not coexist.
ErrorException::ErrorException(bool, DiagState in_stateKey, tolva_int32 in_premadeNativeErrCode,
                               const tolva_wstring& in_preformattedMsgText, tolva_signed_native in_rowNum,
                               tolva_int32 in_colNum)
    : ErrorException(in_stateKey, SQLState(), LocalizableDiagnostic(in_preformattedMsgText, in_premadeNativeErrCode),
                     in_rowNum, in_colNum)
{
}

ErrorException::ErrorException(DiagState in_stateKey, tolva_int32 in_componentId, const tolva_wstring& in_msgKey,
                               tolva_signed_native in_rowNum, tolva_int32 in_colNum)
    : ErrorException(in_stateKey, SQLState(),
                     LocalizableDiagnostic(in_componentId, in_msgKey, std::vector<LocalizableString>()), in_rowNum,
                     in_colNum)
{
}

ErrorException::ErrorException(DiagState in_stateKey, tolva_int32 in_componentId, const tolva_wstring& in_msgKey,
                               const std::vector<tolva_wstring>& in_msgParams, tolva_signed_native in_rowNum,
                               tolva_int32 in_colNum)
    : ErrorException(in_stateKey, SQLState(), LocalizableDiagnostic(in_componentId, in_msgKey, in_msgParams),
                     in_rowNum, in_colNum)
{
}

// The bool again separates ready text from a message key. An exception given just a SQLSTATE gets
// DIAG_GENERAL_ERROR as its diagnostic state.
ErrorException::ErrorException(bool, SQLState in_customState, tolva_int32 in_premadeNativeErrCode,
                               const tolva_wstring& in_preformattedMsgText, tolva_signed_native in_rowNum,
                               tolva_int32 in_colNum)
    : ErrorException(DIAG_GENERAL_ERROR, in_customState,
                     LocalizableDiagnostic(in_preformattedMsgText, in_premadeNativeErrCode), in_rowNum, in_colNum)
{
}

// Needs no bool: no key form takes both states, so the signature is already unique.
ErrorException::ErrorException(DiagState in_stateKey, SQLState in_customState, tolva_int32 in_premadeNativeErrCode,
                               const tolva_wstring& in_preformattedMsgText, tolva_signed_native in_rowNum,
                               tolva_int32 in_colNum)
    : ErrorException(in_stateKey, in_customState,
                     LocalizableDiagnostic(in_preformattedMsgText, in_premadeNativeErrCode), in_rowNum, in_colNum)
{
}

ErrorException::ErrorException(SQLState in_customState, tolva_int32 in_componentId, const tolva_wstring& in_msgKey,
                               tolva_signed_native in_rowNum, tolva_int32 in_colNum)
    : ErrorException(DIAG_GENERAL_ERROR, in_customState,
                     LocalizableDiagnostic(in_componentId, in_msgKey, std::vector<LocalizableString>()), in_rowNum,
                     in_colNum)
{
}

ErrorException::ErrorException(SQLState in_customState, tolva_int32 in_componentId, const tolva_wstring& in_msgKey,
                               const std::vector<tolva_wstring>& in_msgParams, tolva_signed_native in_rowNum,
                               tolva_int32 in_colNum)
    : ErrorException(DIAG_GENERAL_ERROR, in_customState, LocalizableDiagnostic(in_componentId, in_msgKey, in_msgParams),
                     in_rowNum, in_colNum)
{
}

ErrorException::ErrorException(DiagState in_stateKey, LocalizableDiagnostic in_message, tolva_signed_native in_rowNum,
                               tolva_int32 in_colNum)
    : ErrorException(in_stateKey, SQLState(), std::move(in_message), in_rowNum, in_colNum)
{
}

ErrorException::ErrorException(SQLState in_customState, LocalizableDiagnostic in_message,
                               tolva_signed_native in_rowNum, tolva_int32 in_colNum)
    : ErrorException(DIAG_GENERAL_ERROR, in_customState, std::move(in_message), in_rowNum, in_colNum)
{
}

// The other constructors, apart from the copy constructor, end up here. It sets m_CoWState to a
// real state, and the methods rely on that by dereferencing the pointer without a null check.
ErrorException::ErrorException(DiagState in_stateKey, SQLState in_customState, LocalizableDiagnostic in_message,
                               tolva_signed_native in_rowNum, tolva_int32 in_colNum)
    : m_stateKey(in_stateKey),
      m_customState(in_customState),
      m_message(std::move(in_message)),
      m_rowNum(in_rowNum),
      m_colNum(in_colNum),
      m_CoWState(GetInitialState())
{
}

// Delegating starts from the empty state on purpose. With the cause's cache, GetMessageText would
// return the cause's text instead of resolving the new message.
ErrorException::ErrorException(const ErrorException& in_cause, LocalizableDiagnostic in_message)
    : ErrorException(in_cause.m_stateKey, in_cause.m_customState, std::move(in_message), in_cause.m_rowNum,
                     in_cause.m_colNum)
{
}

// Copies the state pointer, not the state. When either copy caches something later, it repoints
// itself and the other keeps what it had.
ErrorException::ErrorException(const ErrorException& in_other) = default;

ErrorException& ErrorException::operator=(const ErrorException& in_other) = default;

ErrorException::~ErrorException() = default;

// -1 stands for unknown. With row 5 stored, SetRowNumber(9, false) keeps 5 and SetRowNumber(9,
// true) stores 9. Set the row before the first what() call, which caches an unformatted text with
// the row it saw.
void ErrorException::SetRowNumber(tolva_signed_native in_rowNumber, bool in_force)
{
    if ((-1 == m_rowNum) || in_force)
    {
        m_rowNum = in_rowNumber;
    }
}

// Checked separately from the row, so an exception with a known row can still receive its column.
void ErrorException::SetColumnNumber(tolva_int32 in_columnNumber, bool in_force)
{
    if ((-1 == m_colNum) || in_force)
    {
        m_colNum = in_columnNumber;
    }
}

// Can turn from false to true during the exception's life, once GetMessageText or
// GetNativeErrorCode has resolved the message. Calling what() alone does not change it.
bool ErrorException::HasPreformattedMessage() const
{
    return !m_CoWState->m_cachedLocalizedMessage.IsNull() || m_message.IsPreFormatted();
}

// The reference points into the cached state or the diagnostic, so it must not outlive this
// exception or be kept across a resolution.
const tolva_wstring& ErrorException::GetMessageKeyOrText() const
{
    if (!m_CoWState->m_cachedLocalizedMessage.IsNull())
    {
        return m_CoWState->m_cachedLocalizedMessage;
    }
    return m_message.GetMessageKeyOrMessage();
}

// Hands out a copy, for callers that need the text beyond the exception's life.
void ErrorException::GetMessageKeyOrText(tolva_wstring& out_msgKeyOrText) const
{
    out_msgKeyOrText = GetMessageKeyOrText();
}

// Const although it may cache, which works because m_CoWState is mutable.
const std::vector<tolva_wstring>* ErrorException::GetMessageParams() const
{
    return CopyOnWriteState::GetMessageParams(m_CoWState, m_message);
}

tolva_wstring ErrorException::GetMessageText(IMessageSource* in_messageSource, const tolva_string& in_locale)
{
    return CopyOnWriteState::GetMessageText(m_CoWState, m_message, in_messageSource, in_locale);
}

tolva_wstring ErrorException::GetMessageText(SharedPtr<IMessageSource> in_messageSource, const tolva_string& in_locale)
{
    return GetMessageText(in_messageSource.Get(), in_locale);
}

tolva_int32 ErrorException::GetNativeErrorCode(IMessageSource* in_messageSource, const tolva_string& in_locale)
{
    return CopyOnWriteState::GetNativeErrorCode(m_CoWState, m_message, in_messageSource, in_locale);
}

tolva_int32 ErrorException::GetNativeErrorCode(SharedPtr<IMessageSource> in_messageSource,
                                               const tolva_string& in_locale)
{
    return GetNativeErrorCode(in_messageSource.Get(), in_locale);
}

// Resolves nothing itself, as it has no message source. It returns text that is already final, or
// else lists the raw fields for a log.
tolva_wstring ErrorException::ToString() const
{
    if (HasPreformattedMessage())
    {
        return GetMessageKeyOrText();
    }
    tolva_wstring text("Unformatted ErrorException: {Message=");
    text += LocalizableString::QuoteForLogging(m_message.GetStringForLogging());
    text += " ComponentID=" + std::to_string(m_message.GetComponentID());
    text += "' RowNumber=" + ((-1 == m_rowNum) ? tolva_string("UNKNOWN") : std::to_string(m_rowNum));
    text += " ColumnNumber=" + ((-1 == m_colNum) ? tolva_string("UNKNOWN") : std::to_string(m_colNum));
    if (HasCustomState())
    {
        text += " CustomState=" + LocalizableString::QuoteForLogging(tolva_wstring(m_customState.c_str()));
    }
    // The state is printed as its number, not its name.
    text += " DiagState=" + std::to_string(static_cast<int>(m_stateKey)) + "}";
    return text;
}

// Building the text can allocate and throw, and an exception leaving a noexcept function ends the
// program. The fallback is a literal that needs no memory, and as it is not cached, the next call
// tries again.
const char* ErrorException::what() const noexcept
{
    try
    {
        return CopyOnWriteState::GetWhatMessage(m_CoWState, *this);
    }
    catch (...)
    {
        return "Failed to generate message for std::exception::what().";
    }
}

ErrorException ErrorException::CreateGeneralException(LocalizableDiagnostic in_message)
{
    return ErrorException(DIAG_GENERAL_ERROR, std::move(in_message), -1, -1);
}

// The text is taken as pre-formatted, so it can be read later without a message source.
ErrorException ErrorException::CreateGeneralException(tolva_wstring in_message, tolva_int32 in_nativeErrorCode)
{
    return ErrorException(DIAG_GENERAL_ERROR, LocalizableDiagnostic(std::move(in_message), in_nativeErrorCode), -1,
                          -1);
}
