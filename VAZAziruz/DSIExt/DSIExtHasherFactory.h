// The hashers the engine groups result columns with; by default the
// column's own.
#pragma once

#include "Support/AutoPtr.h"
#include "Support/TypedDataWrapper/IHasher.h"

namespace Tolva {
namespace DSI {
class IColumn;
} // namespace DSI

namespace VAZAziruz {

class DSIExtHasherFactory
{
public:
    virtual ~DSIExtHasherFactory() {}

    // Seeded with in_seed; empty when the column's values cannot be hashed.
    virtual Support::AutoPtr<Support::IHasher> CreateHasher(DSI::IColumn& in_column, unsigned int in_seed);
};

} // namespace VAZAziruz
} // namespace Tolva
