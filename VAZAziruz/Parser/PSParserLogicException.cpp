// An internal failure of the parser (the scanner could not take the text.
#include "VAZAziruz/Parser/PSParserLogicException.h"

using namespace Tolva;
using namespace Tolva::Support;
using namespace Tolva::VAZAziruz;

PSParserLogicException::PSParserLogicException(const tolva_wstring& in_msgKey)
    : SEVazAziruzException(DIAG_GENERAL_ERROR, in_msgKey)
{
}

PSParserLogicException::PSParserLogicException(const tolva_wstring& in_msgKey,
                                               const std::vector<tolva_wstring>& in_msgParams)
    : SEVazAziruzException(DIAG_GENERAL_ERROR, in_msgKey, in_msgParams)
{
}
