// Makes the filters that a catalog function's arguments imply; a data store
// may substitute its own kinds. The filter operations belong to the catalog
// metadata layer.
#pragma once

namespace Tolva {
namespace DSI {

class IMetadataFilterFactory
{
public:
    virtual ~IMetadataFilterFactory() {}
};

} // namespace DSI
} // namespace Tolva
