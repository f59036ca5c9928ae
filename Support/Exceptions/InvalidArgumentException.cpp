// A programming error: an argument a function must not be given.
#include "Support/Exceptions/InvalidArgumentException.h"

using namespace Tolva::Support;

// Builds the bad-argument error by turning each set of inputs into one ErrorException base call.
// State, key, row and column come from a SupportError, except where the caller supplies a state or
// component or gives no SupportError at all. The one-argument form names the element type of its
// empty vector because a bare {} would fit both vector overloads.
InvalidArgumentException::InvalidArgumentException(const SupportError& in_error) : InvalidArgumentException(in_error, std::vector<LocalizableString>())
{
}

InvalidArgumentException::InvalidArgumentException(const SupportError& in_error, const std::vector<tolva_wstring>& in_msgParams)
    : ErrorException(in_error.GetDiagState(), SUPPORT_ERROR, in_error.GetMsgKey(), in_msgParams,
                     in_error.GetRowNumber(), in_error.GetColNumber())
{
}

// Taken by value so that a temporary list can be moved on into the diagnostic; a caller's named
// vector is copied and stays intact.
InvalidArgumentException::InvalidArgumentException(const SupportError& in_error, std::vector<LocalizableString> in_msgParams)
    : ErrorException(in_error.GetDiagState(),
                     LocalizableDiagnostic(SUPPORT_ERROR, in_error.GetMsgKey(), std::move(in_msgParams)),
                     in_error.GetRowNumber(), in_error.GetColNumber())
{
}

// The caller's state wins here: the one held by in_error is not read.
InvalidArgumentException::InvalidArgumentException(DiagState in_stateKey, tolva_int32 in_componentId, const SupportError& in_error,
           const std::vector<tolva_wstring>& in_msgParams)
    : ErrorException(in_stateKey, in_componentId, in_error.GetMsgKey(), in_msgParams, in_error.GetRowNumber(),
                     in_error.GetColNumber())
{
}

// Only the component is replaced; the state still comes from in_error.
InvalidArgumentException::InvalidArgumentException(const SupportError& in_error, tolva_int32 in_componentId,
                                                   std::vector<LocalizableString> in_msgParams)
    : ErrorException(in_error.GetDiagState(),
                     LocalizableDiagnostic(in_componentId, in_error.GetMsgKey(), std::move(in_msgParams)),
                     in_error.GetRowNumber(), in_error.GetColNumber())
{
}

// With no SupportError there is no position, hence -1 for row and column.
InvalidArgumentException::InvalidArgumentException(DiagState in_stateKey, tolva_int32 in_componentId, const tolva_wstring& in_msgKey,
           const std::vector<tolva_wstring>& in_msgParams)
    : ErrorException(in_stateKey, in_componentId, in_msgKey, in_msgParams, -1, -1)
{
}

InvalidArgumentException::InvalidArgumentException(DiagState in_stateKey, LocalizableDiagnostic in_message)
    : ErrorException(in_stateKey, std::move(in_message), -1, -1)
{
}
