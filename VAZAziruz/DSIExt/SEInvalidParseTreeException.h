// A parse tree the engine cannot use: general error; parameters the source
// unit and the line.
#pragma once

#include "VAZAziruz/DSIExt/SEVazAziruzException.h"

namespace Tolva {
namespace VAZAziruz {

class SEInvalidParseTreeException : public SEVazAziruzException
{
public:
    SEInvalidParseTreeException(const Support::tolva_wstring& in_msgKey,
                                const std::vector<Support::tolva_wstring>& in_msgParams);
    SEInvalidParseTreeException(const Support::tolva_wstring& in_msgKey,
                                std::vector<Support::LocalizableString> in_msgParams);
};

} // namespace VAZAziruz
} // namespace Tolva
