// A number outside the range of its target type.
#pragma once

#include "Support/Exceptions/NumberConversionException.h"

namespace Tolva {
namespace Support {

class NumberConversionOutOfRangeException : public NumberConversionException
{
public:
    using NumberConversionException::NumberConversionException;
};

} // namespace Support
} // namespace Tolva
