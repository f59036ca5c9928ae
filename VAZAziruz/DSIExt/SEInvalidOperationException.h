// An operation called when it must not be: general error, support component;
// parameters the operation's name, the source unit and the line.
#pragma once

#include "Support/Exceptions/InvalidOperationException.h"

namespace Tolva {
namespace VAZAziruz {

class SEInvalidOperationException : public Support::InvalidOperationException
{
public:
    SEInvalidOperationException(const Support::tolva_wstring& in_msgKey,
                                const std::vector<Support::tolva_wstring>& in_msgParams);
    SEInvalidOperationException(const Support::tolva_wstring& in_msgKey,
                                std::vector<Support::LocalizableString> in_msgParams);
};

} // namespace VAZAziruz
} // namespace Tolva
