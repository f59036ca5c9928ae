// A standard output column of a catalog function: a column with the tag it
// is read by and whether its value comes from the source or the result.
#pragma once

#include "DSI/Client/DSIColumn.h"
#include "DSI/Client/DSIOutputMetadataColumnTag.h"

namespace Tolva {
namespace DSI {

class DSIOutputMetadataColumn : public DSIColumn
{
public:
    // Takes both parts over; both must be given.
    DSIOutputMetadataColumn(SqlTypeMetadata* in_metadata, DSIColumnMetadata* in_columnMetadata,
                            DSIOutputMetadataColumnTag in_outputColumnTag, DSIDerivedMetadataColumnID in_derivedID);

    DSIOutputMetadataColumnTag GetOutputMetadataColumnTag() const { return m_outputColumnTag; }
    DSIDerivedMetadataColumnID GetDerivedID() const { return m_derivedColumnID; }

    // Releases the old collation; a null one is a broken invariant.
    void OverrideCollation(SharedPtr<ICollation> in_collation);
    // Each part given is swapped in, so the caller's holder frees the old one.
    void ReplaceMetadata(AutoPtr<SqlTypeMetadata>& io_typeMetadata, AutoPtr<DSIColumnMetadata>& io_columnMetadata);

private:
    const DSIOutputMetadataColumnTag m_outputColumnTag;
    const DSIDerivedMetadataColumnID m_derivedColumnID;
};

} // namespace DSI
} // namespace Tolva
