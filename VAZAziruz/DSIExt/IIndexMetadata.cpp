// The description of one index of a table.
#include "VAZAziruz/DSIExt/IIndexMetadata.h"

#include "VAZAziruz/DSIExt/SEThrowHelpers.h"

namespace Tolva {
namespace VAZAziruz {

const IUseableIndexMetadata* IIndexMetadata::GetAsUseableIndexMetadata() const
{
    SETHROW_INVALID_OPR("IIndexMetadata", "GetAsUseableIndexMetadata");
}

bool IIndexMetadata::IsUseable() const
{
    return false;
}

} // namespace VAZAziruz
} // namespace Tolva
