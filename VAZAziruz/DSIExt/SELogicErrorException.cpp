// An internal logic error of the engine: general error; parameters the source unit and the line.
#include "VAZAziruz/DSIExt/SELogicErrorException.h"

using namespace Tolva;
using namespace Tolva::Support;
using namespace Tolva::VAZAziruz;

SELogicErrorException::SELogicErrorException(const tolva_wstring& in_msgKey,
                                             const std::vector<tolva_wstring>& in_msgParams)
    : SEVazAziruzException(DIAG_GENERAL_ERROR, in_msgKey, in_msgParams)
{
}

SELogicErrorException::SELogicErrorException(const tolva_wstring& in_msgKey,
                                             std::vector<LocalizableString> in_msgParams)
    : SEVazAziruzException(DIAG_GENERAL_ERROR,
                           LocalizableDiagnostic(SQL_ENGINE_ERROR, in_msgKey, std::move(in_msgParams)))
{
}
