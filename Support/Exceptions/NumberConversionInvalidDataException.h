// Text that is not a number.
#pragma once

#include "Support/Exceptions/NumberConversionException.h"

namespace Tolva {
namespace Support {

class NumberConversionInvalidDataException : public NumberConversionException
{
public:
    using NumberConversionException::NumberConversionException;
};

} // namespace Support
} // namespace Tolva
