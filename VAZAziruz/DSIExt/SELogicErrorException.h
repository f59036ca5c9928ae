// An internal logic error of the engine: general error; parameters the source
// unit and the line.
#pragma once

#include "VAZAziruz/DSIExt/SEVazAziruzException.h"

namespace Tolva {
namespace VAZAziruz {

class SELogicErrorException : public SEVazAziruzException
{
public:
    SELogicErrorException(const Support::tolva_wstring& in_msgKey,
                          const std::vector<Support::tolva_wstring>& in_msgParams);
    SELogicErrorException(const Support::tolva_wstring& in_msgKey,
                          std::vector<Support::LocalizableString> in_msgParams);
};

} // namespace VAZAziruz
} // namespace Tolva
