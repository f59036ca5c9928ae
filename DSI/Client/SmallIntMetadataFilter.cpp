// A 16-bit number argument: the row equals it, or for SCOPE the row's scope is at least as wide (NULL passes).
#include "DSI/Client/SmallIntMetadataFilter.h"

#include "DSI/Client/DSIClientLog.h"
#include "DSI/Client/DSIMetadataRestrictionGenerator.h"
#include "Support/TolvaAbort.h"

#include <cstring>
#include <sqlext.h>

namespace Tolva {
namespace DSI {

// Compares the number in m_value with a fixed one, by equality or, for the scope column, by a
// lower bound. GetSqlData gives access to the holder that Filter reads, so the row's value has to
// be in it before Filter is called. The connection is kept by reference for Clone and must outlive
// the filter.
SmallIntMetadataFilter::SmallIntMetadataFilter(IConnection& in_parentConnection, DSIOutputMetadataColumnTag in_tag,
                                               tolva_int16 in_filterValue)
    : DSIMetadataFilter(in_tag), m_filterValue(in_filterValue), m_value(in_parentConnection, SQL_SMALLINT),
      m_parentConnection(in_parentConnection)
{
}

AutoPtr<DSIMetadataFilter> SmallIntMetadataFilter::Clone() const
{
    // The copy takes the tag and the number but not the current row value; its own m_value starts
    // fresh.
    return AutoPtr<DSIMetadataFilter>(new SmallIntMetadataFilter(m_parentConnection, m_tag, m_filterValue));
}

bool SmallIntMetadataFilter::Filter()
{
    const tolva_byte* bytes = m_value.GetBytes();
    if (nullptr == bytes)
    {
        // A NULL row passes for the scope column and fails for any other, as it equals no number.
        return DSI_SCOPE_COLUMN_TAG == m_tag;
    }
    tolva_int16 value = 0;
    // The bytes are copied into a local, so the buffer need not be aligned for a 16-bit read.
    memcpy(&value, bytes, sizeof(value));
    // With a filter value of 1, a scope of 2 passes and a scope of 0 does not; under another tag
    // just 1 passes.
    return (DSI_SCOPE_COLUMN_TAG == m_tag) ? (value >= m_filterValue) : (value == m_filterValue);
}

void SmallIntMetadataFilter::LogFilter(ILogger* in_log)
{
    TOLVA_DSI_LOG_TRACE(in_log, "SmallIntMetadataFilter", "LogFilter", "Filter value is %d",
                        static_cast<int>(m_filterValue));
}

void SmallIntMetadataFilter::Accept(DSIMetadataRestrictionGenerator* in_metadataRestrictionGenerator)
{
    TOLVA_ASSERT(in_metadataRestrictionGenerator);
    in_metadataRestrictionGenerator->Visit(this);
}

} // namespace DSI
} // namespace Tolva
