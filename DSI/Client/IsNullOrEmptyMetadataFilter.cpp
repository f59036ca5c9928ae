// An empty catalog or schema argument: only rows whose value is NULL or empty pass.
#include "DSI/Client/IsNullOrEmptyMetadataFilter.h"

#include "DSI/Client/DSIClientLog.h"
#include "DSI/Client/DSIMetadataRestrictionGenerator.h"
#include "Support/TolvaAbort.h"

namespace Tolva {
namespace DSI {

AutoPtr<DSIMetadataFilter> IsNullOrEmptyMetadataFilter::Clone() const
{
    return AutoPtr<DSIMetadataFilter>(new IsNullOrEmptyMetadataFilter(m_parentConnection, m_tag, IsWide()));
}

bool IsNullOrEmptyMetadataFilter::Filter()
{
    return m_value.GetSqlData()->IsNullOrEmpty();
}

void IsNullOrEmptyMetadataFilter::LogFilter(ILogger* in_log)
{
    TOLVA_DSI_LOG_ENTRANCE(in_log, "IsNullOrEmptyMetadataFilter", "LogFilter");
}

void IsNullOrEmptyMetadataFilter::Accept(DSIMetadataRestrictionGenerator* in_metadataRestrictionGenerator)
{
    TOLVA_ASSERT(in_metadataRestrictionGenerator);
    in_metadataRestrictionGenerator->Visit(this);
}

} // namespace DSI
} // namespace Tolva
