// The one exception type of the system. It carries a diagnostic state, an
// optional explicit SQLSTATE, a LocalizableDiagnostic and the row and column
// concerned; its text is resolved only when asked for, then cached.
#pragma once

#include "Support/DiagState.h"
#include "Support/Exceptions/TolvaThrow.h"
#include "Support/LocalizableDiagnostic.h"
#include "Support/PlatformAbstraction/tolva_wstring.h"
#include "Support/SQLState.h"
#include "Support/SharedPtr.h"
#include "Support/TolvaTypes.h"

#include <exception>
#include <memory>
#include <vector>

namespace Tolva {
namespace Support {

class IMessageSource;
class ILogger;

class ErrorException : public std::exception
{
public:
    // Pre-formatted text with its native code; the bool only picks the overload.
    ErrorException(bool, DiagState in_stateKey, tolva_int32 in_premadeNativeErrCode,
                   const tolva_wstring& in_preformattedMsgText, tolva_signed_native in_rowNum = -1,
                   tolva_int32 in_colNum = -1);
    ErrorException(DiagState in_stateKey, tolva_int32 in_componentId, const tolva_wstring& in_msgKey,
                   tolva_signed_native in_rowNum = -1, tolva_int32 in_colNum = -1);
    ErrorException(DiagState in_stateKey, tolva_int32 in_componentId, const tolva_wstring& in_msgKey,
                   const std::vector<tolva_wstring>& in_msgParams, tolva_signed_native in_rowNum = -1,
                   tolva_int32 in_colNum = -1);
    ErrorException(bool, SQLState in_customState, tolva_int32 in_premadeNativeErrCode,
                   const tolva_wstring& in_preformattedMsgText, tolva_signed_native in_rowNum = -1,
                   tolva_int32 in_colNum = -1);
    ErrorException(DiagState in_stateKey, SQLState in_customState, tolva_int32 in_premadeNativeErrCode,
                   const tolva_wstring& in_preformattedMsgText, tolva_signed_native in_rowNum = -1,
                   tolva_int32 in_colNum = -1);
    ErrorException(SQLState in_customState, tolva_int32 in_componentId, const tolva_wstring& in_msgKey,
                   tolva_signed_native in_rowNum = -1, tolva_int32 in_colNum = -1);
    ErrorException(SQLState in_customState, tolva_int32 in_componentId, const tolva_wstring& in_msgKey,
                   const std::vector<tolva_wstring>& in_msgParams, tolva_signed_native in_rowNum = -1,
                   tolva_int32 in_colNum = -1);
    ErrorException(DiagState in_stateKey, LocalizableDiagnostic in_message, tolva_signed_native in_rowNum = -1,
                   tolva_int32 in_colNum = -1);
    ErrorException(SQLState in_customState, LocalizableDiagnostic in_message, tolva_signed_native in_rowNum = -1,
                   tolva_int32 in_colNum = -1);
    ErrorException(DiagState in_stateKey, SQLState in_customState, LocalizableDiagnostic in_message,
                   tolva_signed_native in_rowNum = -1, tolva_int32 in_colNum = -1);
    // The cause's states, row and column with a new message; nothing cached.
    ErrorException(const ErrorException& in_cause, LocalizableDiagnostic in_message);
    // Shares the diagnostic and the cache. There is no move: throwing copies.
    ErrorException(const ErrorException& in_other);
    ErrorException& operator=(const ErrorException& in_other);
    virtual ~ErrorException();

    DiagState GetStateKey() const { return m_stateKey; }
    void SetStateKey(DiagState in_stateKey) { m_stateKey = in_stateKey; }
    SQLState GetCustomState() const { return m_customState; }
    bool HasCustomState() const { return m_customState.IsSet(); }
    // 0 for a pre-formatted diagnostic.
    tolva_int32 GetComponentId() const { return m_message.GetComponentID(); }
    tolva_signed_native GetRowNumber() const { return m_rowNum; }
    tolva_int32 GetColumnNumber() const { return m_colNum; }
    // Store only over -1, unless forced.
    void SetRowNumber(tolva_signed_native in_rowNumber, bool in_force);
    void SetColumnNumber(tolva_int32 in_columnNumber, bool in_force);
    const LocalizableDiagnostic& GetLocalizableDiagnostic() const { return m_message; }

    // A resolved text is cached, or the diagnostic is pre-formatted.
    bool HasPreformattedMessage() const;
    // The cached resolved text, else the message key (the text when pre-formatted).
    const tolva_wstring& GetMessageKeyOrText() const;
    void GetMessageKeyOrText(tolva_wstring& out_msgKeyOrText) const;
    bool HasMessageParams() const { return !m_message.GetMessageParameters().empty(); }
    // The parameters' logging texts; never null.
    const std::vector<tolva_wstring>* GetMessageParams() const;

    // The first resolution wins and is cached, whatever later calls pass.
    tolva_wstring GetMessageText(IMessageSource* in_messageSource, const tolva_string& in_locale);
    tolva_wstring GetMessageText(SharedPtr<IMessageSource> in_messageSource, const tolva_string& in_locale);
    tolva_int32 GetNativeErrorCode(IMessageSource* in_messageSource, const tolva_string& in_locale);
    tolva_int32 GetNativeErrorCode(SharedPtr<IMessageSource> in_messageSource, const tolva_string& in_locale);

    // The resolved text, else an unformatted description.
    tolva_wstring ToString() const;
    const char* what() const noexcept override;

    // Call only inside a catch handler: they rethrow the exception being handled.
    static LocalizableDiagnostic GetCurrentExceptionLocalizableDiagnostic(tolva_int32 in_nativeErrorCode);
    static ErrorException GetCurrentExceptionAsErrorException(tolva_int32 in_nativeErrorCode);
    static tolva_wstring GetCurrentExceptionMessage(IMessageSource* in_messageSource, const tolva_string& in_locale);
    static tolva_wstring GetCurrentExceptionMessage(SharedPtr<IMessageSource> in_messageSource,
                                                    const tolva_string& in_locale);
    static tolva_wstring GetCurrentExceptionMessage();
    static void LogCurrentException(ILogger* in_logger, const char* in_file, const char* in_namespace,
                                    const char* in_class, const char* in_function, int in_line);

    static ErrorException CreateGeneralException(LocalizableDiagnostic in_message);
    static ErrorException CreateGeneralException(tolva_wstring in_message, tolva_int32 in_nativeErrorCode);

private:
    class CopyOnWriteState;
    typedef std::shared_ptr<const CopyOnWriteState> StatePtr;

    static StatePtr GetInitialState();

    DiagState m_stateKey;
    SQLState m_customState;
    LocalizableDiagnostic m_message;
    tolva_signed_native m_rowNum;
    tolva_int32 m_colNum;
    mutable StatePtr m_CoWState;
};

} // namespace Support
} // namespace Tolva
