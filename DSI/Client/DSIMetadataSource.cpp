// A data store's rows for one catalog call.
#include "DSI/Client/DSIMetadataSource.h"

#include "DSI/Client/DSIClientErrors.h"
#include "DSI/Client/DSIColumnMetadata.h"
#include "Support/TypedDataWrapper/SqlTypeMetadata.h"

namespace Tolva {
namespace DSI {

// Supplies the defaults for a source with no extra columns, no metadata overrides and no filtering
// of its own. Such a source needs to implement only the pure virtual methods.
void DSIMetadataSource::GetCustomColumns(std::vector<DSICustomMetadataColumn*>&)
{
}

bool DSIMetadataSource::GetCustomMetadata(tolva_uint16, SqlData*, tolva_signed_native, tolva_signed_native)
{
    DSIClientErrors::ThrowFuncNotSupported();
}

tolva_unsigned_native DSIMetadataSource::GetRowCount()
{
    // Converting -1 to the unsigned type gives its largest value on any word size.
    return static_cast<tolva_unsigned_native>(-1);
}

void DSIMetadataSource::GetOverriddenColumnMetadata(AutoValueMap<DSIOutputMetadataColumnTag, SqlTypeMetadata>&,
                                                    AutoValueMap<DSIOutputMetadataColumnTag, DSIColumnMetadata>&) const
{
}

// Leaving the vector untouched keeps every filter with the result, which goes on applying and
// owning them.
void DSIMetadataSource::PassdownFilters(std::vector<DSIMetadataFilter*>&)
{
}

} // namespace DSI
} // namespace Tolva
