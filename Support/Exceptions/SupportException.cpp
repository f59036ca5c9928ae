// An error of the Support layer, from a SupportError: its state, its key under SUPPORT_ERROR, its row and column.
#include "Support/Exceptions/SupportException.h"

using namespace Tolva::Support;

SupportException::SupportException(const SupportError& in_error)
    : SupportException(in_error, std::vector<LocalizableString>())
{
}

SupportException::SupportException(const SupportError& in_error, const std::vector<tolva_wstring>& in_msgParams)
    : ErrorException(in_error.GetDiagState(), SUPPORT_ERROR, in_error.GetMsgKey(), in_msgParams,
                     in_error.GetRowNumber(), in_error.GetColNumber())
{
}

SupportException::SupportException(const SupportError& in_error, std::vector<LocalizableString> in_msgParams)
    : ErrorException(in_error.GetDiagState(),
                     LocalizableDiagnostic(SUPPORT_ERROR, in_error.GetMsgKey(), std::move(in_msgParams)),
                     in_error.GetRowNumber(), in_error.GetColNumber())
{
}
