// Type metadata with an impossible precision or scale.
#pragma once

#include "Support/Exceptions/SupportException.h"

namespace Tolva {
namespace Support {

class BadTypeMetadataException : public SupportException
{
public:
    using SupportException::SupportException;
};

} // namespace Support
} // namespace Tolva
