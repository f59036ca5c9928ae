// An empty catalog or schema argument: only rows whose value is NULL or
// empty pass.
#pragma once

#include "DSI/Client/StringMetadataFilter.h"

namespace Tolva {
namespace DSI {

class IsNullOrEmptyMetadataFilter : public StringMetadataFilter
{
public:
    IsNullOrEmptyMetadataFilter(IConnection& in_parentConnection, DSIOutputMetadataColumnTag in_tag, bool in_isWide)
        : StringMetadataFilter(in_parentConnection, in_tag, in_isWide)
    {
    }

    AutoPtr<DSIMetadataFilter> Clone() const override;
    using StringMetadataFilter::Filter;
    bool Filter() override;
    void LogFilter(ILogger* in_log) override;
    void Accept(DSIMetadataRestrictionGenerator* in_metadataRestrictionGenerator) override;
};

} // namespace DSI
} // namespace Tolva
