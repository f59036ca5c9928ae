// Weak, so that the data store's own DSIDriverFactory replaces it at link
// time. The data store's definition must then be linked as an object (as the
// whole-archive driver link does): a weak definition already satisfies the
// reference, so an archive member is not pulled in for it.
#include "DSI/DSIDriverFactory.h"

#include "DSI/Exceptions/DSIException.h"

namespace Tolva {
namespace DSI {

__attribute__((weak)) IDriver* DSIDriverFactory(tolva_handle& out_instanceID)
{
    TOLVA_THROW(DSIException(true,
                             tolva_wstring("No data store is linked into this driver: DSIDriverFactory is not "
                                           "defined, so no driver can be created."),
                             -1));
}

} // namespace DSI
} // namespace Tolva
