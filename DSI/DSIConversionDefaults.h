// The conversions between SQL types that a connection reports through
// SQLGetInfo by default and that the SQL engine allows: for each type its
// ODBC SQL_CVT_ bit, the connection property that reports its conversions
// and the mask of the targets its values convert to. The connection's
// defaults and the engine's supported conversions both read this table.
#pragma once

#include "DSI/DSIConnPropertyKey.h"

#include <cstddef>

namespace Tolva {
namespace DSI {

struct DSIConversionDefault
{
    tolva_int16 m_sqlType;
    // ODBC's SQL_CVT_ bit of the type.
    tolva_uint32 m_bit;
    // The SQL_CONVERT_ information type's property; the older and newer
    // codes of a type, and the interval codes of a kind, share one.
    DSIConnPropertyKey m_property;
    // The bits of the types a value of this type converts to.
    tolva_uint32 m_targets;
};

class DSIConversionDefaults
{
public:
    // The row of a type; null for a type without a conversion bit.
    static const DSIConversionDefault* Find(tolva_int16 in_sqlType);

    // Every row, one per SQL type code.
    static const DSIConversionDefault* Begin();
    static const DSIConversionDefault* End();
};

} // namespace DSI
} // namespace Tolva
