// A table the data engine is creating from rows written into it, as CREATE
// TABLE ... AS SELECT does: rows are appended and their cells written, and
// Finish completes the table. Destroying it without Finish abandons the
// table being built; what remains of it is the data engine's business.
#pragma once

#include "DSI/DSITypes.h"

namespace Tolva {
namespace Support {
class SqlData;
} // namespace Support

namespace DSI {

class ITableTemplate
{
public:
    virtual ~ITableTemplate() {}

    virtual void Finish() = 0;
    // Starts a new row.
    virtual void AppendRow() = 0;
    // A cell of the current row, or a piece of it at in_offset; true when the
    // value was truncated.
    virtual bool WriteData(tolva_uint16 in_column, Support::SqlData* in_value, tolva_signed_native in_offset,
                           bool in_isDefault) = 0;
};

} // namespace DSI
} // namespace Tolva
