// The warning listener's posting overloads in one place: each becomes one of
// two calls, a diagnostic whose text the listener still has to resolve (a
// message key, or an exception carrying one) or one with finished text.
#pragma once

#include "Support/IWarningListener.h"

#include <vector>

namespace Tolva {
namespace Support {
class ErrorException;
} // namespace Support

namespace DSI {

// As DSITypes.h has it, without its includes.
using namespace Tolva::Support;

class WarningListenerBase : public IWarningListener
{
public:
    // What one posting call gave. Its references live for that call only.
    struct KeyedPost
    {
        bool m_isError;
        // The state came as an SQLSTATE (m_state is then the general error
        // or warning); otherwise m_sqlState is the exception's or unset.
        bool m_isBySQLState;
        DiagState m_state;
        SQLState m_sqlState;
        tolva_int32 m_componentId;
        const tolva_wstring* m_msgKey;
        // Null for the overloads without parameters.
        const std::vector<tolva_wstring>* m_msgParams;
        // Set by the overloads taking an exception, whose key, parameters,
        // row and column are then its own (m_msgKey is null).
        const ErrorException* m_exception;
        tolva_signed_native m_rowNum;
        tolva_int32 m_colNum;

        // Makes the call this post came from on another listener.
        void PostTo(IWarningListener& io_listener) const;
        // The post as the exception a thrower would have raised.
        ErrorException ToException() const;
    };

    struct FormattedPost
    {
        bool m_isError;
        bool m_isBySQLState;
        DiagState m_state;
        SQLState m_sqlState;
        tolva_int32 m_nativeErrorCode;
        const tolva_wstring* m_msgText;
        tolva_signed_native m_rowNum;
        tolva_int32 m_colNum;

        void PostTo(IWarningListener& io_listener) const;
        ErrorException ToException() const;
    };

    void PostError(DiagState in_stateKey, tolva_int32 in_componentId, const tolva_wstring& in_msgKey,
                   const std::vector<tolva_wstring>& in_msgParams, tolva_signed_native in_rowNum,
                   tolva_int32 in_colNum) final;
    void PostError(DiagState in_stateKey, tolva_int32 in_componentId, const tolva_wstring& in_msgKey,
                   tolva_signed_native in_rowNum, tolva_int32 in_colNum) final;
    void PostError(SQLState in_stateKey, tolva_int32 in_componentId, const tolva_wstring& in_msgKey,
                   const std::vector<tolva_wstring>& in_msgParams, tolva_signed_native in_rowNum,
                   tolva_int32 in_colNum) final;
    void PostError(SQLState in_stateKey, tolva_int32 in_componentId, const tolva_wstring& in_msgKey,
                   tolva_signed_native in_rowNum, tolva_int32 in_colNum) final;
    void PostError(const ErrorException& in_exception) final;
    void PostPreformattedError(DiagState in_stateKey, tolva_int32 in_nativeErrorCode, const tolva_wstring& in_msgText,
                               tolva_signed_native in_rowNum, tolva_int32 in_colNum) final;
    void PostPreformattedError(SQLState in_stateKey, tolva_int32 in_nativeErrorCode, const tolva_wstring& in_msgText,
                               tolva_signed_native in_rowNum, tolva_int32 in_colNum) final;
    void PostPreformattedWarning(DiagState in_stateKey, tolva_int32 in_nativeErrorCode,
                                 const tolva_wstring& in_msgText, tolva_signed_native in_rowNum,
                                 tolva_int32 in_colNum) final;
    void PostPreformattedWarning(SQLState in_stateKey, tolva_int32 in_nativeErrorCode, const tolva_wstring& in_msgText,
                                 tolva_signed_native in_rowNum, tolva_int32 in_colNum) final;
    void PostWarning(DiagState in_stateKey, tolva_int32 in_componentId, const tolva_wstring& in_msgKey,
                     tolva_signed_native in_rowNum, tolva_int32 in_colNum) final;
    void PostWarning(SQLState in_stateKey, tolva_int32 in_componentId, const tolva_wstring& in_msgKey,
                     tolva_signed_native in_rowNum, tolva_int32 in_colNum) final;
    void PostWarning(DiagState in_stateKey, tolva_int32 in_componentId, const tolva_wstring& in_msgKey,
                     const std::vector<tolva_wstring>& in_msgParams, tolva_signed_native in_rowNum,
                     tolva_int32 in_colNum) final;
    void PostWarning(SQLState in_stateKey, tolva_int32 in_componentId, const tolva_wstring& in_msgKey,
                     const std::vector<tolva_wstring>& in_msgParams, tolva_signed_native in_rowNum,
                     tolva_int32 in_colNum) final;
    void PostWarning(const ErrorException& in_exception, DiagState in_stateKey) final;
    void PostWarning(const ErrorException& in_exception, SQLState in_stateKey) final;

protected:
    virtual void PostKeyed(const KeyedPost& in_post) = 0;
    virtual void PostFormatted(const FormattedPost& in_post) = 0;

private:
    void Keyed(bool in_isError, bool in_isBySQLState, DiagState in_state, SQLState in_sqlState,
               tolva_int32 in_componentId, const tolva_wstring& in_msgKey,
               const std::vector<tolva_wstring>* in_msgParams, tolva_signed_native in_rowNum, tolva_int32 in_colNum);
    void Formatted(bool in_isError, bool in_isBySQLState, DiagState in_state, SQLState in_sqlState,
                   tolva_int32 in_nativeErrorCode, const tolva_wstring& in_msgText, tolva_signed_native in_rowNum,
                   tolva_int32 in_colNum);
    void Excepted(bool in_isError, bool in_isBySQLState, DiagState in_state, SQLState in_sqlState,
                  const ErrorException& in_exception);
};

} // namespace DSI
} // namespace Tolva
