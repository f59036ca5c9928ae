// The source of a catalog table the data store gives none for: no rows.
#include "DSI/Client/DSIEmptyMetadataSource.h"

#include "Support/TypedDataWrapper/SqlData.h"

namespace Tolva {
namespace DSI {

bool DSIEmptyMetadataSource::GetMetadata(DSIOutputMetadataColumnTag, SqlData* in_data, tolva_signed_native,
                                         tolva_signed_native)
{
    in_data->SetNull(true);
    return false;
}

} // namespace DSI
} // namespace Tolva
