// A set of 32-bit numbers: the row's value must be one of them.
#include "DSI/Client/IntegerSetMetadataFilter.h"

#include "DSI/Client/DSIClientLog.h"
#include "DSI/Client/DSIMetadataRestrictionGenerator.h"
#include "Support/PlatformAbstraction/NumberConverter.h"
#include "Support/TolvaAbort.h"

#include <algorithm>
#include <cstring>
#include <sqlext.h>

namespace Tolva {
namespace DSI {

// Passes a row when its number is found in a fixed set. The constructor also joins the set into
// text once, for LogFilter and GetStringFilterValue. The row's value must be loaded through
// GetSqlData before each call of Filter.
IntegerSetMetadataFilter::IntegerSetMetadataFilter(IConnection& in_parentConnection,
                                                   DSIOutputMetadataColumnTag in_tag,
                                                   const std::vector<int>& in_filterValue)
    : DSIMetadataFilter(in_tag), m_filterValue(in_filterValue), m_stringFilter(tolva_wstring::Empty()),
      m_value(in_parentConnection, SQL_INTEGER), m_parentConnection(in_parentConnection)
{
    for (size_t i = 0; i < m_filterValue.size(); ++i)
    {
        // The comma goes before each value but the first: 4 and 5 give 4,5.
        if (0 != i)
        {
            m_stringFilter += g_comma;
        }
        m_stringFilter += NumberConverter::ConvertInt32ToWString(m_filterValue[i]);
    }
}

AutoPtr<DSIMetadataFilter> IntegerSetMetadataFilter::Clone() const
{
    return AutoPtr<DSIMetadataFilter>(new IntegerSetMetadataFilter(m_parentConnection, m_tag, m_filterValue));
}

bool IntegerSetMetadataFilter::Filter()
{
    // Comes before the look at the row, so even a NULL row passes an empty set.
    if (m_filterValue.empty())
    {
        return true;
    }
    const tolva_byte* bytes = m_value.GetBytes();
    if (nullptr == bytes)
    {
        return false;
    }
    tolva_int32 value = 0;
    // Copied rather than cast, since a byte pointer need not be aligned for an integer. The buffer
    // was set up as SQL_INTEGER, which matches the 32 bits read.
    memcpy(&value, bytes, sizeof(value));
    // A linear search, so order and duplicates in the set do not matter.
    return m_filterValue.end() != std::find(m_filterValue.begin(), m_filterValue.end(), value);
}

void IntegerSetMetadataFilter::LogFilter(ILogger* in_log)
{
    TOLVA_DSI_LOG_TRACE(in_log, "IntegerListMetadataFilter", "LogFilter", "Filter value is %s",
                        m_stringFilter.GetAsAnsiString(ENC_UTF8).c_str());
}

void IntegerSetMetadataFilter::Accept(DSIMetadataRestrictionGenerator* in_metadataRestrictionGenerator)
{
    TOLVA_ASSERT(in_metadataRestrictionGenerator);
    in_metadataRestrictionGenerator->Visit(this);
}

} // namespace DSI
} // namespace Tolva
