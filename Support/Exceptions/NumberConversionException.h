// Text that does not convert to a number, or a number that does not convert to text.
#pragma once

#include "Support/Exceptions/ProductException.h"

namespace Tolva {
namespace Support {

class NumberConversionException : public ProductException
{
public:
    using ProductException::ProductException;
};

} // namespace Support
} // namespace Tolva
