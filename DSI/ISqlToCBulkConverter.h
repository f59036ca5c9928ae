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
    // Per row: the value into in_toDataPtr + row * in_toDataOffset (nothing
    // when in_toDataPtr is null), and SQL_NULL_DATA, SQL_NO_TOTAL or the
    // converted length into in_toLengthPtr + row * in_toLengthOffset; the
    // listener's row number advances past every row and hears its problems.
    // Returns the number of rows converted.
    virtual tolva_unsigned_native Convert(const AbstractColumnSegment& in_fromSegment, void* in_toDataPtr,
                                          tolva_signed_native in_toDataLength, tolva_signed_native in_toDataOffset,
                                          tolva_signed_native* in_toLengthPtr, tolva_signed_native in_toLengthOffset,
                                          Support::IBulkConversionListener& in_listener) = 0;
    // Whether the lengths Convert writes follow the ODBC conventions.
    virtual bool UsesODBCConventionsForOutputLengths() const { return false; }
};

} // namespace DSI
} // namespace Tolva
