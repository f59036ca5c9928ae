// The columns of a result; callers borrow them.
#pragma once

#include "DSI/DSITypes.h"

namespace Tolva {
namespace Support {
class ILogger;
} // namespace Support

namespace DSI {

class IColumn;

class IColumns
{
public:
    virtual ~IColumns() {}

    virtual IColumn* GetColumn(tolva_uint16 in_column) const = 0;
    virtual tolva_uint16 GetColumnCount() const = 0;
    virtual void LogColumns(ILogger* in_log) = 0;
};

} // namespace DSI
} // namespace Tolva
