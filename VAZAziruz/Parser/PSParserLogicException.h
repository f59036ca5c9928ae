// An internal failure of the parser (the scanner could not take the text, the
// grammar gave up without recording an error): always a general error.
#pragma once

#include "VAZAziruz/DSIExt/SEVazAziruzException.h"

namespace Tolva {
namespace VAZAziruz {

class PSParserLogicException : public SEVazAziruzException
{
public:
    explicit PSParserLogicException(const Support::tolva_wstring& in_msgKey);
    PSParserLogicException(const Support::tolva_wstring& in_msgKey,
                           const std::vector<Support::tolva_wstring>& in_msgParams);
};

} // namespace VAZAziruz
} // namespace Tolva
