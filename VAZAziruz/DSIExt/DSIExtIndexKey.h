// The key of one index entry: one segment per index column, in index-column
// order. A segment is the value's bytes in the key-segment layout of its SQL
// type; a segment without bytes is SQL NULL.
#pragma once

#include "Support/AutoArrayPtr.h"

namespace Tolva {
namespace VAZAziruz {

class DSIExtIndexKey
{
public:
    typedef Support::AutoArrayPtr<tolva_byte> Segment;

    // Takes the segments over; none at all is a broken invariant.
    explicit DSIExtIndexKey(Support::AutoArrayPtr<Segment> in_segmentValues);

    tolva_uint16 GetSegmentCount() const;
    // A segment number at or past the count is a broken invariant.
    const Segment& GetSegment(tolva_uint16 in_segment) const;

private:
    Support::AutoArrayPtr<Segment> m_segmentValues;
};

} // namespace VAZAziruz
} // namespace Tolva
