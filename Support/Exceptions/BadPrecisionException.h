// Type metadata with an impossible precision.
#pragma once

#include "Support/Exceptions/BadTypeMetadataException.h"

namespace Tolva {
namespace Support {

class BadPrecisionException : public BadTypeMetadataException
{
public:
    using BadTypeMetadataException::BadTypeMetadataException;
};

} // namespace Support
} // namespace Tolva
