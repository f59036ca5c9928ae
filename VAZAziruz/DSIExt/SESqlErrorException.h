// A user-facing SQL error, raised from one row of the engine's error table
// (its state, key, row and column) or from a message key alone (general error).
#pragma once

#include "VAZAziruz/DSIExt/SESqlError.h"
#include "VAZAziruz/DSIExt/SEVazAziruzException.h"

namespace Tolva {
namespace VAZAziruz {

class SESqlErrorException : public SEVazAziruzException
{
public:
    explicit SESqlErrorException(const SESqlError& in_error);
    SESqlErrorException(const SESqlError& in_error, const std::vector<Support::tolva_wstring>& in_msgParams);
    SESqlErrorException(const SESqlError& in_error, std::vector<Support::LocalizableString> in_msgParams);
    SESqlErrorException(const Support::tolva_wstring& in_msgKey,
                        const std::vector<Support::tolva_wstring>& in_msgParams);
    SESqlErrorException(const Support::tolva_wstring& in_msgKey,
                        std::vector<Support::LocalizableString> in_msgParams);
};

} // namespace VAZAziruz
} // namespace Tolva
