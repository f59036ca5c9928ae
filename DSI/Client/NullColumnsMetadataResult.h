// A catalog result that always filters its rows and answers only
// NULL-derived columns ("InvalidDerivedColumnID" for any other).
#pragma once

#include "DSI/Client/FilteredMetadataResult.h"

namespace Tolva {
namespace DSI {

class NullColumnsMetadataResult : public FilteredMetadataResult
{
public:
    NullColumnsMetadataResult(DSIMetadataSource* in_metadataSource,
                              std::vector<DSIOutputMetadataColumn*>& in_columnMetadata,
                              std::vector<DSIMetadataFilter*>& in_filters, ILogger* in_log)
        : FilteredMetadataResult(in_metadataSource, in_columnMetadata, in_filters, in_log, true)
    {
    }
};

} // namespace DSI
} // namespace Tolva
