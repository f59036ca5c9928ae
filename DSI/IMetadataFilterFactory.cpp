// Makes the filters that a catalog function's arguments imply; a data store may substitute its own kinds.
#include "DSI/IMetadataFilterFactory.h"

#include "DSI/Client/IsNullOrEmptyMetadataFilter.h"

namespace Tolva {
namespace DSI {

AutoPtr<DSIMetadataFilter> IMetadataFilterFactory::CreateIsNullOrEmptyFilter(IConnection& in_parentConnection,
                                                                             DSIMetadataTableID,
                                                                             DSIOutputMetadataColumnTag in_tag,
                                                                             bool in_isWide) const
{
    return AutoPtr<DSIMetadataFilter>(new IsNullOrEmptyMetadataFilter(in_parentConnection, in_tag, in_isWide));
}

} // namespace DSI
} // namespace Tolva
