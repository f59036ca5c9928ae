// The ODBC names of connection attributes and SQLGetInfo types, for the
// connection's log lines.
#pragma once

#include <sqltypes.h>

namespace Tolva {
namespace ODBC {

class ConnectionNameTables
{
public:
    // "Unknown Attribute" when the table lacks the number.
    static const char* GetConnectionAttributeName(SQLINTEGER in_attribute);
    // "Unknown InfoType" when the table lacks the number.
    static const char* GetInfoTypeName(SQLUSMALLINT in_infoType);
    // Whether the driver knows the SQLGetInfo type at all.
    static bool IsKnownInfoType(SQLUSMALLINT in_infoType);
};

} // namespace ODBC
} // namespace Tolva
