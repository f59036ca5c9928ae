// A data store's own extra output column of a catalog function, known to it
// by a 16-bit tag of its choosing.
#pragma once

#include "DSI/Client/DSIColumn.h"

namespace Tolva {
namespace DSI {

class DSICustomMetadataColumn : public DSIColumn
{
public:
    // Takes both parts over, as DSIColumn does.
    DSICustomMetadataColumn(SqlTypeMetadata* in_metadata, DSIColumnMetadata* in_columnMetadata,
                            tolva_uint16 in_customMetadataColumnTag)
        : DSIColumn(in_metadata, in_columnMetadata), m_customMetadataColumnTag(in_customMetadataColumnTag)
    {
    }

    tolva_uint16 GetCustomMetadataColumnTag() const { return m_customMetadataColumnTag; }

private:
    const tolva_uint16 m_customMetadataColumnTag;
};

} // namespace DSI
} // namespace Tolva
