// Receives the diagnostics of an operation while it goes on: errors and
// warnings by message key (with or without parameters) or as finished
// text, under a diagnostic state or an explicit SQLSTATE.
#pragma once

#include "Support/DiagState.h"
#include "Support/PlatformAbstraction/tolva_wstring.h"
#include "Support/SQLState.h"
#include "Support/TolvaTypes.h"

#include <vector>

namespace Tolva {
namespace Support {

class ErrorException;

// Errors and warnings come in parallel families. Within each, a message is given by key or as
// finished text, and the state as a DiagState or an SQLState; the static type of the first
// argument picks the overload.
class IWarningListener
{
public:
    // Lets an implementation be deleted through this interface.
    virtual ~IWarningListener() {}

    // Returned by reference, so the implementation must own the string beyond the call.
    virtual const tolva_string& GetLocale() const = 0;

    // The order of in_msgParams matters: message sources fill the numbered markers by position,
    // the first element going to marker 1.
    virtual void PostError(DiagState in_stateKey, tolva_int32 in_componentId, const tolva_wstring& in_msgKey,
                           const std::vector<tolva_wstring>& in_msgParams, tolva_signed_native in_rowNum,
                           tolva_int32 in_colNum) = 0;
    // For messages without markers; the caller need not build an empty vector.
    virtual void PostError(DiagState in_stateKey, tolva_int32 in_componentId, const tolva_wstring& in_msgKey,
                           tolva_signed_native in_rowNum, tolva_int32 in_colNum) = 0;
    // The same as the DiagState form, for callers that already hold an explicit SQLSTATE.
    virtual void PostError(SQLState in_stateKey, tolva_int32 in_componentId, const tolva_wstring& in_msgKey,
                           const std::vector<tolva_wstring>& in_msgParams, tolva_signed_native in_rowNum,
                           tolva_int32 in_colNum) = 0;
    virtual void PostError(SQLState in_stateKey, tolva_int32 in_componentId, const tolva_wstring& in_msgKey,
                           tolva_signed_native in_rowNum, tolva_int32 in_colNum) = 0;
    // No state, component or position is passed beside the exception, so these have to come from
    // the exception itself.
    virtual void PostError(const ErrorException& in_exception) = 0;

    // The second argument is the native error code here, but the component id in the keyed forms.
    // Both are tolva_int32, so the compiler does not notice a mix-up. With finished text there is
    // no key by which to look the code up.
    virtual void PostPreformattedError(DiagState in_stateKey, tolva_int32 in_nativeErrorCode,
                                       const tolva_wstring& in_msgText, tolva_signed_native in_rowNum,
                                       tolva_int32 in_colNum) = 0;
    virtual void PostPreformattedError(SQLState in_stateKey, tolva_int32 in_nativeErrorCode,
                                       const tolva_wstring& in_msgText, tolva_signed_native in_rowNum,
                                       tolva_int32 in_colNum) = 0;
    // The parameters equal those of PostPreformattedError, so only the method name tells a warning
    // from an error.
    virtual void PostPreformattedWarning(DiagState in_stateKey, tolva_int32 in_nativeErrorCode,
                                         const tolva_wstring& in_msgText, tolva_signed_native in_rowNum,
                                         tolva_int32 in_colNum) = 0;
    virtual void PostPreformattedWarning(SQLState in_stateKey, tolva_int32 in_nativeErrorCode,
                                         const tolva_wstring& in_msgText, tolva_signed_native in_rowNum,
                                         tolva_int32 in_colNum) = 0;

    virtual void PostWarning(DiagState in_stateKey, tolva_int32 in_componentId, const tolva_wstring& in_msgKey,
                             tolva_signed_native in_rowNum, tolva_int32 in_colNum) = 0;
    virtual void PostWarning(SQLState in_stateKey, tolva_int32 in_componentId, const tolva_wstring& in_msgKey,
                             tolva_signed_native in_rowNum, tolva_int32 in_colNum) = 0;
    virtual void PostWarning(DiagState in_stateKey, tolva_int32 in_componentId, const tolva_wstring& in_msgKey,
                             const std::vector<tolva_wstring>& in_msgParams, tolva_signed_native in_rowNum,
                             tolva_int32 in_colNum) = 0;
    virtual void PostWarning(SQLState in_stateKey, tolva_int32 in_componentId, const tolva_wstring& in_msgKey,
                             const std::vector<tolva_wstring>& in_msgParams, tolva_signed_native in_rowNum,
                             tolva_int32 in_colNum) = 0;
    // Unlike PostError, this takes a state beside the exception, so the caller chooses the state
    // under which it is posted as a warning.
    virtual void PostWarning(const ErrorException& in_exception, DiagState in_stateKey) = 0;
    virtual void PostWarning(const ErrorException& in_exception, SQLState in_stateKey) = 0;

    virtual void SetLocale(const tolva_string& in_locale) = 0;
};

} // namespace Support
} // namespace Tolva
