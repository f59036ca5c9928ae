// A parse tree the engine cannot use: general error; parameters the source unit and the line.
#include "VAZAziruz/DSIExt/SEInvalidParseTreeException.h"

using namespace Tolva;
using namespace Tolva::Support;
using namespace Tolva::VAZAziruz;

SEInvalidParseTreeException::SEInvalidParseTreeException(const tolva_wstring& in_msgKey,
                                                         const std::vector<tolva_wstring>& in_msgParams)
    : SEVazAziruzException(DIAG_GENERAL_ERROR, in_msgKey, in_msgParams)
{
}

SEInvalidParseTreeException::SEInvalidParseTreeException(const tolva_wstring& in_msgKey,
                                                         std::vector<LocalizableString> in_msgParams)
    : SEVazAziruzException(DIAG_GENERAL_ERROR,
                           LocalizableDiagnostic(SQL_ENGINE_ERROR, in_msgKey, std::move(in_msgParams)))
{
}
