// Converts the cells of a column segment straight into an application's
// data and length arrays.
#pragma once

#include "Support/TolvaTypes.h"

namespace Tolva {
namespace Support {
class IBulkConversionListener;
} // namespace Support

namespace DSI {

class AbstractColumnSegment;

class ISqlToCBulkConverter
{
public:
    virtual ~ISqlToCBulkConverter() {}
    // Per row: the value into in_target + row * in_targetStride, SQL_NULL_DATA,
    // SQL_NO_TOTAL or the converted length into the length element; the
    // listener's row number advances past every row and hears its problems.
    virtual tolva_unsigned_native Convert(const AbstractColumnSegment& in_segment, void* in_target,
                                          tolva_int64 in_capacity, tolva_int64 in_targetStride,
                                          tolva_signed_native* in_lengths, tolva_int64 in_lengthStride,
                                          Support::IBulkConversionListener& in_listener) = 0;
    virtual bool UsesODBCConventionsForOutputLengths() const { return false; }
};

} // namespace DSI
} // namespace Tolva
