// A run of consecutive cells of one column, handed to a bulk processor.
#pragma once

#include "Support/TolvaTypes.h"

namespace Tolva {
namespace Support {
class SqlData;
} // namespace Support

namespace DSI {

class AbstractColumnSegment
{
public:
    virtual ~AbstractColumnSegment() {}
    virtual tolva_unsigned_native GetRowCount() const = 0;
    // in_row counts from 0 within the segment; null cells are SqlData marked null.
    virtual Support::SqlData& GetValue(tolva_unsigned_native in_row) const = 0;
};

} // namespace DSI
} // namespace Tolva
