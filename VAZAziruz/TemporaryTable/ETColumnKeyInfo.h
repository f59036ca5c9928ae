// One key column as a caller describes it: its position in the rows
// compared, its type (borrowed), its collation and its direction.
#pragma once

#include "DSI/Client/ICollation.h"
#include "Support/SharedPtr.h"

namespace Tolva {
namespace Support {
class SqlTypeMetadata;
} // namespace Support

namespace VAZAziruz {

struct ETColumnKeyInfo
{
    ETColumnKeyInfo() : m_column(0), m_metadata(nullptr), m_isAscending(true) {}
    // A null type throws SEInvalidArgumentException.
    ETColumnKeyInfo(tolva_uint16 in_column, Support::SqlTypeMetadata* in_metadata,
                    Support::SharedPtr<DSI::ICollation> in_collation, bool in_isAscending);

    tolva_uint16 m_column;
    Support::SqlTypeMetadata* m_metadata;
    Support::SharedPtr<DSI::ICollation> m_collation;
    bool m_isAscending;
};

} // namespace VAZAziruz
} // namespace Tolva
