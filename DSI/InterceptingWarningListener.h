// A statement's listener while it runs a batch: errors posted during a text
// are kept for that text's entry, warnings pass straight through.
#pragma once

#include "DSI/DSITypes.h"
#include "Support/Exceptions/ErrorException.h"
#include "Support/IWarningListener.h"
#include "Support/PlatformAbstraction/CriticalSection.h"

#include <vector>

namespace Tolva {
namespace DSI {

class IStatement;

class InterceptingWarningListener : public IWarningListener
{
public:
    explicit InterceptingWarningListener(IStatement& in_statement);

    // Wraps the statement's own listener and registers this one instead.
    void Attach();
    // Posts what is left, gives the statement its own listener back.
    void Detach();
    size_t GetInterceptedErrorCount();
    void Intercept(const ErrorException& in_error);
    // Moves the errors out; the list is left empty.
    void TakeInterceptedErrors(std::vector<ErrorException>& out_errors);
    // Last first, each removed once posted.
    void PostInterceptedErrorsToWrapped();

    const tolva_string& GetLocale() const override;
    void PostError(DiagState in_stateKey, tolva_int32 in_componentId, const tolva_wstring& in_msgKey,
                   const std::vector<tolva_wstring>& in_msgParams, tolva_signed_native in_rowNum,
                   tolva_int32 in_colNum) override;
    void PostError(DiagState in_stateKey, tolva_int32 in_componentId, const tolva_wstring& in_msgKey,
                   tolva_signed_native in_rowNum, tolva_int32 in_colNum) override;
    void PostError(SQLState in_stateKey, tolva_int32 in_componentId, const tolva_wstring& in_msgKey,
                   const std::vector<tolva_wstring>& in_msgParams, tolva_signed_native in_rowNum,
                   tolva_int32 in_colNum) override;
    void PostError(SQLState in_stateKey, tolva_int32 in_componentId, const tolva_wstring& in_msgKey,
                   tolva_signed_native in_rowNum, tolva_int32 in_colNum) override;
    void PostError(const ErrorException& in_exception) override;
    void PostPreformattedError(DiagState in_stateKey, tolva_int32 in_nativeErrorCode, const tolva_wstring& in_msgText,
                               tolva_signed_native in_rowNum, tolva_int32 in_colNum) override;
    void PostPreformattedError(SQLState in_stateKey, tolva_int32 in_nativeErrorCode, const tolva_wstring& in_msgText,
                               tolva_signed_native in_rowNum, tolva_int32 in_colNum) override;
    void PostPreformattedWarning(DiagState in_stateKey, tolva_int32 in_nativeErrorCode,
                                 const tolva_wstring& in_msgText, tolva_signed_native in_rowNum,
                                 tolva_int32 in_colNum) override;
    void PostPreformattedWarning(SQLState in_stateKey, tolva_int32 in_nativeErrorCode, const tolva_wstring& in_msgText,
                                 tolva_signed_native in_rowNum, tolva_int32 in_colNum) override;
    void PostWarning(DiagState in_stateKey, tolva_int32 in_componentId, const tolva_wstring& in_msgKey,
                     tolva_signed_native in_rowNum, tolva_int32 in_colNum) override;
    void PostWarning(SQLState in_stateKey, tolva_int32 in_componentId, const tolva_wstring& in_msgKey,
                     tolva_signed_native in_rowNum, tolva_int32 in_colNum) override;
    void PostWarning(DiagState in_stateKey, tolva_int32 in_componentId, const tolva_wstring& in_msgKey,
                     const std::vector<tolva_wstring>& in_msgParams, tolva_signed_native in_rowNum,
                     tolva_int32 in_colNum) override;
    void PostWarning(SQLState in_stateKey, tolva_int32 in_componentId, const tolva_wstring& in_msgKey,
                     const std::vector<tolva_wstring>& in_msgParams, tolva_signed_native in_rowNum,
                     tolva_int32 in_colNum) override;
    void PostWarning(const ErrorException& in_exception, DiagState in_stateKey) override;
    void PostWarning(const ErrorException& in_exception, SQLState in_stateKey) override;
    void SetLocale(const tolva_string& in_locale) override;

private:
    InterceptingWarningListener(const InterceptingWarningListener&) = delete;
    InterceptingWarningListener& operator=(const InterceptingWarningListener&) = delete;

    // Where warnings go, and errors while detached; the lock is held.
    IWarningListener& Target() const;
    // Keeps an error while attached, else passes it on.
    template <typename PassOn>
    void ErrorPosted(const ErrorException& in_error, PassOn in_passOn);

    IStatement& m_statement;
    IWarningListener* m_wrapped;
    std::vector<ErrorException> m_interceptedErrors;
    CriticalSection m_criticalSection;
};

} // namespace DSI
} // namespace Tolva
