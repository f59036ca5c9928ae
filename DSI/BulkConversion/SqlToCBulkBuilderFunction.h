// The builder of one cell of a bulk converter table: a new converter for a
// column of the cell's SQL type bound to the cell's C type, owned by the
// caller, with the connection as its conversion flags source.
#pragma once

#include "Support/AutoPtr.h"
#include "Support/TypedDataWrapper/TDWType.h"

namespace Tolva {
namespace Support {
class SqlCTypeMetadata;
class SqlTypeMetadata;
} // namespace Support

namespace DSI {

class IConnection;
class ISqlToCBulkConverter;

typedef Support::AutoPtr<ISqlToCBulkConverter> (*SqlToCBulkBuilderFunction)(
    IConnection& in_connection, const Support::SqlTypeMetadata& in_source, const Support::SqlCTypeMetadata& in_target);

// One row per SQL type of a range, one column per type code.
typedef SqlToCBulkBuilderFunction SqlToCBulkBuilderRow[Support::TDW_TYPE_COUNT];

} // namespace DSI
} // namespace Tolva
