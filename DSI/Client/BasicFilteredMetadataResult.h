// A filtered catalog result whose columns are never derived: asking for a
// derived value throws "CannotGetDerivedDataOnBasicResult".
#pragma once

#include "DSI/Client/FilteredMetadataResult.h"

namespace Tolva {
namespace DSI {

class BasicFilteredMetadataResult : public FilteredMetadataResult
{
public:
    using FilteredMetadataResult::FilteredMetadataResult;

    bool GetDerivedMetadata(DSIDerivedMetadataColumnID in_derivedID, SqlData* in_data, tolva_signed_native in_offset,
                            tolva_signed_native in_maxSize) override;
};

} // namespace DSI
} // namespace Tolva
