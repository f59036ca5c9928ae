// No conversion exists between two types.
#pragma once

#include "Support/Exceptions/SupportException.h"

namespace Tolva {
namespace Support {

class InvalidTypeConversionException : public SupportException
{
public:
    using SupportException::SupportException;
};

} // namespace Support
} // namespace Tolva
