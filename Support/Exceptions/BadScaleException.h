// Type metadata with an impossible scale.
#pragma once

#include "Support/Exceptions/BadTypeMetadataException.h"

namespace Tolva {
namespace Support {

class BadScaleException : public BadTypeMetadataException
{
public:
    using BadTypeMetadataException::BadTypeMetadataException;
    // Only the key forms with text parameters.
    BadScaleException(const SupportError& in_error, std::vector<LocalizableString> in_msgParams) = delete;
};

} // namespace Support
} // namespace Tolva
