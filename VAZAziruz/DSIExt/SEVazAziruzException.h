// The root of the SQL engine's exceptions: a diagnostic state, a message key
// of the engine's message component with its parameters, and the row and
// column the error concerns (-1 when none applies).
#pragma once

#include "Support/Exceptions/ErrorException.h"

namespace Tolva {
namespace VAZAziruz {

class SEVazAziruzException : public Support::ErrorException
{
public:
    SEVazAziruzException(Support::DiagState in_state, const Support::tolva_wstring& in_msgKey,
                         tolva_signed_native in_row = -1, tolva_int32 in_column = -1);
    SEVazAziruzException(Support::DiagState in_state, const Support::tolva_wstring& in_msgKey,
                         const std::vector<Support::tolva_wstring>& in_msgParams, tolva_signed_native in_row = -1,
                         tolva_int32 in_column = -1);
    // The diagnostic keeps its own component.
    SEVazAziruzException(Support::DiagState in_state, Support::LocalizableDiagnostic in_message,
                         tolva_signed_native in_row = -1, tolva_int32 in_column = -1);
    // A finished message text with its native code; the bool only picks the form.
    SEVazAziruzException(bool, Support::DiagState in_state, tolva_int32 in_nativeErrorCode,
                         const Support::tolva_wstring& in_messageText, tolva_signed_native in_row = -1,
                         tolva_int32 in_column = -1);
};

} // namespace VAZAziruz
} // namespace Tolva
