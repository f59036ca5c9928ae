// A schema name the data store does not know (3F000).
#pragma once

#include "DSI/Exceptions/FixedStateException.h"

namespace Tolva {
namespace DSI {

class InvalidSchemaException : public FixedStateException<DIAG_INVALID_SCHEMA_NAME>
{
public:
    using FixedStateException::FixedStateException;
};

} // namespace DSI
} // namespace Tolva
