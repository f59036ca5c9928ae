// The standard table and column attributes and the SQL data types, as data.
#include "SchemaMap/SMDefinition.h"

#include <iterator>
#include <utility>

namespace Tolva {
namespace SchemaMap {

namespace {

// Holds the standard attributes and SQL types as constant tables and appends them to a
// definition's lists. The table and column methods pass their rows to one template, which builds
// an SMAttributeDefinition per row and, for a row that asks for it, fills the enumeration through
// AddStandardDsiiTypes. Rows are initialised by position, so the field order here has to match the
// tables below.
struct StandardAttributeRow
{
    const char* m_name;
    const char* m_type;
    const char* m_label;
    bool m_isRequired;
    bool m_isReadOnly;
    // Its enumeration lists the SQL data types.
    bool m_listsSqlTypes;
};

// These go behind the dsiiName entry from the constructor: a new definition's table list grows
// from 1 to 5 entries.
const StandardAttributeRow STANDARD_TABLE_ATTRIBUTES[] = {
    {"sourceName", "string", "Source Name", false, false, false},
    {"parent", "string", "Parent", false, false, false},
    {"Hidden", "boolean", "Hide Table", false, false, false},
    {"Read-Only", "boolean", "", false, false, false},
};

// The three required rows are the source name and the two types; the key and user-generated flags
// are read-only. On a new definition dsiiType ends up third, after dsiiName and sourceName, and
// GetDsiiTypesDefinition finds it there.
const StandardAttributeRow STANDARD_COLUMN_ATTRIBUTES[] = {
    {"sourceName", "string", "Source Name", true, false, false},
    {"dsiiType", "int32", "SQL Type", true, false, true},
    {"sourceType", "int32", "Source Type", true, false, false},
    {"Hidden", "boolean", "Hide Column", false, false, false},
    {"primaryKey", "boolean", "Primary Key Column", false, true, false},
    {"foreignKey", "boolean", "Foreign Key Column", false, true, false},
    {"isUserGenerated", "boolean", "User Generated Column", false, true, false},
};

struct StandardDsiiTypeRow
{
    int m_code;
    const char* m_name;
};

// Alphabetical by name; both the ODBC 2 and the ODBC 3 date and time codes.
const StandardDsiiTypeRow STANDARD_DSII_TYPES[] = {
    {-5, "SQL_BIGINT"},
    {-2, "SQL_BINARY"},
    {-7, "SQL_BIT"},
    {1, "SQL_CHAR"},
    {9, "SQL_DATE"},
    {3, "SQL_DECIMAL"},
    {8, "SQL_DOUBLE"},
    {6, "SQL_FLOAT"},
    {-11, "SQL_GUID"},
    {4, "SQL_INTEGER"},
    {103, "SQL_INTERVAL_DAY"},
    {108, "SQL_INTERVAL_DAY_TO_HOUR"},
    {109, "SQL_INTERVAL_DAY_TO_MINUTE"},
    {110, "SQL_INTERVAL_DAY_TO_SECOND"},
    {104, "SQL_INTERVAL_HOUR"},
    {111, "SQL_INTERVAL_HOUR_TO_MINUTE"},
    {112, "SQL_INTERVAL_HOUR_TO_SECOND"},
    {105, "SQL_INTERVAL_MINUTE"},
    {113, "SQL_INTERVAL_MINUTE_TO_SECOND"},
    {102, "SQL_INTERVAL_MONTH"},
    {106, "SQL_INTERVAL_SECOND"},
    {101, "SQL_INTERVAL_YEAR"},
    {107, "SQL_INTERVAL_YEAR_TO_MONTH"},
    {-4, "SQL_LONGVARBINARY"},
    {-1, "SQL_LONGVARCHAR"},
    {2, "SQL_NUMERIC"},
    {7, "SQL_REAL"},
    {5, "SQL_SMALLINT"},
    {10, "SQL_TIME"},
    {11, "SQL_TIMESTAMP"},
    {-6, "SQL_TINYINT"},
    {91, "SQL_TYPE_DATE"},
    {92, "SQL_TYPE_TIME"},
    {93, "SQL_TYPE_TIMESTAMP"},
    {-3, "SQL_VARBINARY"},
    {12, "SQL_VARCHAR"},
    {-8, "SQL_WCHAR"},
    {-10, "SQL_WLONGVARCHAR"},
    {-9, "SQL_WVARCHAR"},
};

// CountT is deduced from the array itself, so a row added to a table is picked up without a
// separate count to maintain.
template <size_t CountT>
void AppendStandardAttributes(const StandardAttributeRow (&in_rows)[CountT], SMDefinition::AttributeList& io_list)
{
    io_list.reserve(io_list.size() + CountT);
    for (const StandardAttributeRow& row : in_rows)
    {
        // The rows carry no tooltip, distinct or hidden setting, so those members keep their
        // defaults, even for the attribute that is itself named Hidden.
        SMAttributeDefinition definition(row.m_name, row.m_type, row.m_label);
        definition.m_isRequired = row.m_isRequired;
        definition.m_isReadOnly = row.m_isReadOnly;
        if (row.m_listsSqlTypes)
        {
            // Has to come before the push_back below, which moves definition into the list.
            SMDefinition::AddStandardDsiiTypes(definition);
        }
        io_list.push_back(std::move(definition));
    }
}

} // namespace

void SMDefinition::AddStandardTableAttributes()
{
    AppendStandardAttributes(STANDARD_TABLE_ATTRIBUTES, m_tableDefinition);
}

void SMDefinition::AddStandardColumnAttributes()
{
    AppendStandardAttributes(STANDARD_COLUMN_ATTRIBUTES, m_columnDefinition);
}

void SMDefinition::AddStandardDsiiTypes(SMAttributeDefinition& io_definition)
{
    io_definition.m_enumValues.reserve(io_definition.m_enumValues.size() + std::size(STANDARD_DSII_TYPES));
    for (const StandardDsiiTypeRow& row : STANDARD_DSII_TYPES)
    {
        // AddToEnum turns the code into decimal text, so the first row is stored as ("-5",
        // "SQL_BIGINT").
        io_definition.AddToEnum(row.m_code, row.m_name);
    }
}

} // namespace SchemaMap
} // namespace Tolva
