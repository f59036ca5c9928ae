// What each output-column tag becomes: its SQL type, nullability and the
// name it carries for ODBC 3, ODBC 2, OLE DB and JDBC applications.
#pragma once

#include "DSI/Client/DSIOutputMetadataColumnTag.h"
#include "DSI/DSITypes.h"

namespace Tolva {
namespace DSI {

class DSIOutputColumnRules
{
public:
    struct Rule
    {
        tolva_int32 m_tag;
        const char* m_name;
        // Null: the same name under OLE DB, or for ODBC 2.
        const char* m_oledbName;
        const char* m_odbc2Name;
        // Character columns take their length and collation from the catalog helper.
        bool m_isCharacter;
        tolva_int16 m_sqlType;
        bool m_isUnsigned;
        bool m_isNullable;
    };

    // Who the name is for.
    struct NameContext
    {
        DSIMetadataTableID m_table;
        bool m_isOledb;
        bool m_isOdbc3;
        bool m_isJdbc;
    };

    // Null for a tag without a rule (51, 52, 67 to 70, 74, above 129).
    static const Rule* GetRule(tolva_int32 in_tag);
    static const char* GetName(const Rule& in_rule, const NameContext& in_context);
    // The tag a column is created with: 119 and 124 read as 15 and 17.
    static DSIOutputMetadataColumnTag GetCreatedTag(DSIOutputMetadataColumnTag in_tag);
};

} // namespace DSI
} // namespace Tolva
