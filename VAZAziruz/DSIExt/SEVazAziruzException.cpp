// The root of the SQL engine's exceptions: a diagnostic state.
#include "VAZAziruz/DSIExt/SEVazAziruzException.h"

using namespace Tolva;
using namespace Tolva::Support;
using namespace Tolva::VAZAziruz;

// The four constructors hand their arguments to ErrorException and add no state of their own. The
// two that take a message key also supply SQL_ENGINE_ERROR as the component, so callers do not
// name it; the other two pass on a message that needs no key.
SEVazAziruzException::SEVazAziruzException(DiagState in_state, const tolva_wstring& in_msgKey,
                                           tolva_signed_native in_row, tolva_int32 in_column)
    : ErrorException(in_state, SQL_ENGINE_ERROR, in_msgKey, in_row, in_column)
{
}

SEVazAziruzException::SEVazAziruzException(DiagState in_state, const tolva_wstring& in_msgKey,
                                           const std::vector<tolva_wstring>& in_msgParams,
                                           tolva_signed_native in_row, tolva_int32 in_column)
    : ErrorException(in_state, SQL_ENGINE_ERROR, in_msgKey, in_msgParams, in_row, in_column)
{
}

// The diagnostic is taken by value and moved on, which spares a second copy of its contents.
SEVazAziruzException::SEVazAziruzException(DiagState in_state, LocalizableDiagnostic in_message,
                                           tolva_signed_native in_row, tolva_int32 in_column)
    : ErrorException(in_state, std::move(in_message), in_row, in_column)
{
}

// The flag is handed on unread; its place as first argument keeps this overload apart from the
// keyed ones.
SEVazAziruzException::SEVazAziruzException(bool in_preformatted, DiagState in_state, tolva_int32 in_nativeErrorCode,
                                           const tolva_wstring& in_messageText, tolva_signed_native in_row,
                                           tolva_int32 in_column)
    : ErrorException(in_preformatted, in_state, in_nativeErrorCode, in_messageText, in_row, in_column)
{
}
