// A filtered catalog result whose columns are never derived.
#include "DSI/Client/BasicFilteredMetadataResult.h"

#include "DSI/Exceptions/DSIException.h"
#include "Support/Exceptions/TolvaThrow.h"

namespace Tolva {
namespace DSI {

bool BasicFilteredMetadataResult::GetDerivedMetadata(DSIDerivedMetadataColumnID, SqlData*, tolva_signed_native,
                                                     tolva_signed_native)
{
    TOLVA_THROW(DSIException(DIAG_GENERAL_ERROR, tolva_wstring("CannotGetDerivedDataOnBasicResult")));
}

} // namespace DSI
} // namespace Tolva
