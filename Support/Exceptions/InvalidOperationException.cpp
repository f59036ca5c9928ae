// A programming error: an operation called when it must not be.
#include "Support/Exceptions/InvalidOperationException.h"

using namespace Tolva::Support;

// Builds the error for a call made at the wrong time, passing state, component, key, parameters
// and position to ErrorException. A SupportError supplies what the caller does not override, and
// the forms without one use -1 for row and column. The one-argument form spells out its empty
// vector's type, since {} alone would match two overloads.
InvalidOperationException::InvalidOperationException(const SupportError& in_error) : InvalidOperationException(in_error, std::vector<LocalizableString>())
{
}

InvalidOperationException::InvalidOperationException(const SupportError& in_error, const std::vector<tolva_wstring>& in_msgParams)
    : ErrorException(in_error.GetDiagState(), SUPPORT_ERROR, in_error.GetMsgKey(), in_msgParams,
                     in_error.GetRowNumber(), in_error.GetColNumber())
{
}

// The by-value list is moved into the diagnostic, so passing a temporary avoids copying it into
// this parameter.
InvalidOperationException::InvalidOperationException(const SupportError& in_error, std::vector<LocalizableString> in_msgParams)
    : ErrorException(in_error.GetDiagState(),
                     LocalizableDiagnostic(SUPPORT_ERROR, in_error.GetMsgKey(), std::move(in_msgParams)),
                     in_error.GetRowNumber(), in_error.GetColNumber())
{
}

InvalidOperationException::InvalidOperationException(DiagState in_stateKey, tolva_int32 in_componentId, const SupportError& in_error,
           const std::vector<tolva_wstring>& in_msgParams)
    : ErrorException(in_stateKey, in_componentId, in_error.GetMsgKey(), in_msgParams, in_error.GetRowNumber(),
                     in_error.GetColNumber())
{
}

// Differs from the overload above only in the element type of the list, so an empty {} as last
// argument is ambiguous. State and component are the caller's; in_error gives key and position.
InvalidOperationException::InvalidOperationException(DiagState in_stateKey, tolva_int32 in_componentId,
                                                     const SupportError& in_error,
                                                     std::vector<LocalizableString> in_msgParams)
    : ErrorException(in_stateKey, LocalizableDiagnostic(in_componentId, in_error.GetMsgKey(), std::move(in_msgParams)),
                     in_error.GetRowNumber(), in_error.GetColNumber())
{
}

InvalidOperationException::InvalidOperationException(DiagState in_stateKey, tolva_int32 in_componentId, const tolva_wstring& in_msgKey,
           const std::vector<tolva_wstring>& in_msgParams)
    : ErrorException(in_stateKey, in_componentId, in_msgKey, in_msgParams, -1, -1)
{
}

// Component, key and parameters are already inside in_message, so only the state is added.
InvalidOperationException::InvalidOperationException(DiagState in_stateKey, LocalizableDiagnostic in_message)
    : ErrorException(in_stateKey, std::move(in_message), -1, -1)
{
}
