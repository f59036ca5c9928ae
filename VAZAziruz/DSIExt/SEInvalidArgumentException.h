// An argument a function must not be given: general error; text parameters report
// under the support component, localizable ones under the engine's.
#pragma once

#include "Support/Exceptions/InvalidArgumentException.h"

namespace Tolva {
namespace VAZAziruz {

class SEInvalidArgumentException : public Support::InvalidArgumentException
{
public:
    SEInvalidArgumentException(const Support::tolva_wstring& in_msgKey,
                               const std::vector<Support::tolva_wstring>& in_msgParams);
    SEInvalidArgumentException(const Support::tolva_wstring& in_msgKey,
                               std::vector<Support::LocalizableString> in_msgParams);
};

} // namespace VAZAziruz
} // namespace Tolva
