// A standard output column of a catalog function.
#include "DSI/Client/DSIOutputMetadataColumn.h"

#include "Support/TolvaAbort.h"

namespace Tolva {
namespace DSI {

// Keeps the tag and derived ID fixed for the column's life while its type and column metadata,
// held by the base class, can still be replaced or given another collation.
DSIOutputMetadataColumn::DSIOutputMetadataColumn(SqlTypeMetadata* in_metadata, DSIColumnMetadata* in_columnMetadata,
                                                 DSIOutputMetadataColumnTag in_outputColumnTag,
                                                 DSIDerivedMetadataColumnID in_derivedID)
    : DSIColumn(in_metadata, in_columnMetadata), m_outputColumnTag(in_outputColumnTag),
      m_derivedColumnID(in_derivedID)
{
}

void DSIOutputMetadataColumn::OverrideCollation(SharedPtr<ICollation> in_collation)
{
    TOLVA_ASSERT(!in_collation.IsNull());
    m_dsiColumnMetadata->m_collation = in_collation;
}

void DSIOutputMetadataColumn::ReplaceMetadata(AutoPtr<SqlTypeMetadata>& io_typeMetadata,
                                              AutoPtr<DSIColumnMetadata>& io_columnMetadata)
{
    // A null holder means no override: swapping it in would leave the column without that part.
    // After a swap the holder carries the old part out to the caller.
    if (!io_typeMetadata.IsNull())
    {
        io_typeMetadata.Swap(m_metadata);
    }
    if (!io_columnMetadata.IsNull())
    {
        io_columnMetadata.Swap(m_dsiColumnMetadata);
    }
}

} // namespace DSI
} // namespace Tolva
