// An illegal setting met while the driver starts.
#pragma once

#include "Support/Exceptions/ProductException.h"

namespace Tolva {
namespace Support {

class StartupInitException : public ProductException
{
public:
    using ProductException::ProductException;
};

} // namespace Support
} // namespace Tolva
