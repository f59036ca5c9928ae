// Owned copies of column descriptions: a new result column over clones of
// a column's SQL type and column metadata, for nodes that keep their
// columns beyond the objects they were described by.
#pragma once

#include "DSI/Client/DSIResultSetColumns.h"
#include "Support/AutoPtr.h"

namespace Tolva {
namespace VAZAziruz {

class AEColumnCopies
{
public:
    // The column must have a type.
    static Support::AutoPtr<DSI::IColumn> CopyColumn(DSI::IColumn& in_column);
    // Every column copied, in order, in a list that owns the copies.
    static Support::AutoPtr<DSI::DSIResultSetColumns> CopyColumns(const DSI::IColumns& in_columns);
};

} // namespace VAZAziruz
} // namespace Tolva
