// A column of a table or of a result set.
#pragma once

#include "DSI/Client/DSIColumn.h"

namespace Tolva {
namespace DSI {

class DSIResultSetColumn : public DSIColumn
{
public:
    using DSIColumn::DSIColumn;
};

} // namespace DSI
} // namespace Tolva
