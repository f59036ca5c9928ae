// Receives the segments of one column during IResult::BulkFetch.
#pragma once

#include "Support/TolvaTypes.h"

namespace Tolva {
namespace DSI {

class AbstractColumnSegment;

class IBulkProcessor
{
public:
    virtual ~IBulkProcessor() {}
    // From 0.
    virtual tolva_uint16 GetColumnIndex() const = 0;
    // The number of rows of the segment taken.
    virtual tolva_unsigned_native Process(const AbstractColumnSegment& in_segment) = 0;
};

} // namespace DSI
} // namespace Tolva
