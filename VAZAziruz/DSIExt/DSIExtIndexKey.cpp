// The key of one index entry: one segment per index column, in index-column order.
#include "VAZAziruz/DSIExt/DSIExtIndexKey.h"

#include "Support/TolvaAbort.h"

namespace Tolva {
namespace VAZAziruz {

DSIExtIndexKey::DSIExtIndexKey(Support::AutoArrayPtr<Segment> in_segmentValues) : m_segmentValues(in_segmentValues)
{
    TOLVA_ASSERT(!m_segmentValues.IsNull() && (0 != m_segmentValues.GetLength()));
    TOLVA_ASSERT(m_segmentValues.GetLength() <= 0xFFFF);
}

tolva_uint16 DSIExtIndexKey::GetSegmentCount() const
{
    return static_cast<tolva_uint16>(m_segmentValues.GetLength());
}

const DSIExtIndexKey::Segment& DSIExtIndexKey::GetSegment(tolva_uint16 in_segment) const
{
    TOLVA_ASSERT(in_segment < m_segmentValues.GetLength());
    return m_segmentValues[in_segment];
}

} // namespace VAZAziruz
} // namespace Tolva
