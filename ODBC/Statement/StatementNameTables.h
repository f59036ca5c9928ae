// The names of statement attributes and column-attribute fields for the
// entry methods' log lines.
#pragma once

#include <sqltypes.h>

namespace Tolva {
namespace ODBC {

class StatementNameTables
{
public:
    // "Unknown Attribute" for one the table does not name.
    static const char* GetStmtAttrName(SQLINTEGER in_attribute);
    // "Unknown FieldIdentifier" for one the table does not name.
    static const char* GetColAttrName(SQLINTEGER in_field);
};

} // namespace ODBC
} // namespace Tolva
