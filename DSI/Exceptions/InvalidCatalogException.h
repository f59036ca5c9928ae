// A catalog name the data store does not know (3D000).
#pragma once

#include "DSI/Exceptions/FixedStateException.h"

namespace Tolva {
namespace DSI {

class InvalidCatalogException : public FixedStateException<DIAG_INVALID_CATALOG_NAME>
{
public:
    using FixedStateException::FixedStateException;
};

} // namespace DSI
} // namespace Tolva
