// The hashers the engine groups result columns with; by default the column's own.
#include "VAZAziruz/DSIExt/DSIExtHasherFactory.h"

#include "DSI/IColumn.h"

namespace Tolva {
namespace VAZAziruz {

Support::AutoPtr<Support::IHasher> DSIExtHasherFactory::CreateHasher(DSI::IColumn& in_column, unsigned int in_seed)
{
    return in_column.CreateHasher(in_seed);
}

} // namespace VAZAziruz
} // namespace Tolva
