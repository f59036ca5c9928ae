// What each output-column tag becomes: its SQL type, nullability and the name it carries for ODBC 3, ODBC 2.
#include "DSI/Client/DSIOutputColumnRules.h"

#include <sqlext.h>

namespace Tolva {
namespace DSI {

namespace {

// By tag: name, OLE DB name, ODBC 2 name, character, SQL type, unsigned,
// nullable. The names that depend on the catalog table are in SpecialName.
const DSIOutputColumnRules::Rule g_outputColumnRules[] = {
    {0, "TABLE_CAT", nullptr, nullptr, true, SQL_WVARCHAR, false, true},
    {1, "TABLE_SCHEM", nullptr, nullptr, true, SQL_WVARCHAR, false, true},
    {2, "TABLE_NAME", nullptr, nullptr, true, SQL_WVARCHAR, false, true},
    {3, "TABLE_TYPE", nullptr, nullptr, true, SQL_WVARCHAR, false, true},
    {4, "REMARKS", "DESCRIPTION", nullptr, true, SQL_WVARCHAR, false, true},
    {5, "PROCEDURE_NAME", nullptr, nullptr, true, SQL_WVARCHAR, false, false},
    {6, "NUM_INPUT_PARAMS", nullptr, nullptr, false, SQL_INTEGER, false, true},
    {7, "NUM_OUTPUT_PARAMS", nullptr, nullptr, false, SQL_INTEGER, false, true},
    {8, "NUM_RESULT_SETS", nullptr, nullptr, false, SQL_INTEGER, false, true},
    {9, "PROCEDURE_TYPE", nullptr, nullptr, false, SQL_SMALLINT, false, true},
    {10, "COLUMN_NAME", nullptr, nullptr, true, SQL_WVARCHAR, false, false},
    {11, "GRANTOR", nullptr, nullptr, true, SQL_WVARCHAR, false, true},
    {12, "GRANTEE", nullptr, nullptr, true, SQL_WVARCHAR, false, false},
    {13, "PRIVILEGE", "PRIVILEGE_TYPE", nullptr, true, SQL_WVARCHAR, false, false},
    {14, "IS_GRANTABLE", nullptr, nullptr, true, SQL_WVARCHAR, false, true},
    {15, "DATA_TYPE", nullptr, nullptr, false, SQL_SMALLINT, false, false},
    {16, "TYPE_NAME", nullptr, nullptr, true, SQL_WVARCHAR, false, false},
    {17, "COLUMN_SIZE", nullptr, nullptr, false, SQL_INTEGER, false, true},
    {18, "BUFFER_LENGTH", nullptr, "LENGTH", false, SQL_INTEGER, false, true},
    {19, "DECIMAL_DIGITS", nullptr, nullptr, false, SQL_SMALLINT, false, true},
    {20, "NUM_PREC_RADIX", nullptr, nullptr, false, SQL_INTEGER, false, true},
    {21, "NULLABLE", nullptr, nullptr, false, SQL_SMALLINT, false, false},
    {22, "COLUMN_DEF", "COLUMN_DEFAULT", nullptr, true, SQL_WVARCHAR, false, true},
    {23, "SQL_DATA_TYPE", nullptr, nullptr, false, SQL_SMALLINT, false, false},
    {24, "SQL_DATETIME_SUB", nullptr, nullptr, false, SQL_SMALLINT, false, true},
    {25, "CHAR_OCTET_LENGTH", "CHARACTER_OCTET_LENGTH", nullptr, false, SQL_INTEGER, false, true},
    {26, "ORDINAL_POSITION", nullptr, nullptr, false, SQL_INTEGER, false, false},
    {27, "IS_NULLABLE", nullptr, nullptr, true, SQL_WVARCHAR, false, true},
    {28, "COLUMN_TYPE", nullptr, nullptr, false, SQL_SMALLINT, false, false},
    {29, "TABLE_CAT", nullptr, nullptr, true, SQL_WVARCHAR, false, true},
    {30, "TABLE_SCHEM", nullptr, nullptr, true, SQL_WVARCHAR, false, true},
    {31, "TABLE_NAME", nullptr, nullptr, true, SQL_WVARCHAR, false, false},
    {32, "COLUMN_NAME", nullptr, nullptr, true, SQL_WVARCHAR, false, false},
    {33, "PK_NAME", nullptr, nullptr, true, SQL_WVARCHAR, false, true},
    {34, "FKTABLE_CAT", "FK_TABLE_CATALOG", "FKTABLE_QUALIFIER", true, SQL_WVARCHAR, false, true},
    {35, "FKTABLE_SCHEM", "FK_TABLE_SCHEMA", "FKTABLE_OWNER", true, SQL_WVARCHAR, false, true},
    {36, "FKTABLE_NAME", "FK_TABLE_NAME", nullptr, true, SQL_WVARCHAR, false, false},
    {37, "FKCOLUMN_NAME", "FK_COLUMN_NAME", nullptr, true, SQL_WVARCHAR, false, false},
    {38, "KEY_SEQ", "ORDINAL", nullptr, false, SQL_SMALLINT, false, false},
    {39, "UPDATE_RULE", nullptr, nullptr, false, SQL_SMALLINT, false, true},
    {40, "DELETE_RULE", nullptr, nullptr, false, SQL_SMALLINT, false, true},
    {41, "FK_NAME", nullptr, nullptr, true, SQL_WVARCHAR, false, true},
    {42, "DEFERRABILITY", nullptr, nullptr, false, SQL_SMALLINT, false, true},
    {43, "NON_UNIQUE", nullptr, nullptr, false, SQL_SMALLINT, false, true},
    {44, "INDEX_QUALIFIER", nullptr, nullptr, true, SQL_WVARCHAR, false, true},
    {45, "INDEX_NAME", nullptr, nullptr, true, SQL_WVARCHAR, false, true},
    {46, "TYPE", nullptr, nullptr, false, SQL_SMALLINT, false, false},
    {47, "ASC_OR_DESC", nullptr, "COLLATION", true, SQL_WCHAR, false, true},
    {48, "CARDINALITY", nullptr, nullptr, false, SQL_INTEGER, false, true},
    {49, "PAGES", nullptr, nullptr, false, SQL_INTEGER, false, true},
    {50, "FILTER_CONDITION", nullptr, nullptr, true, SQL_WVARCHAR, false, true},
    {53, "LITERAL_PREFIX", nullptr, nullptr, true, SQL_WVARCHAR, false, true},
    {54, "LITERAL_SUFFIX", nullptr, nullptr, true, SQL_WVARCHAR, false, true},
    {55, "CREATE_PARAMS", nullptr, nullptr, true, SQL_WVARCHAR, false, true},
    {56, "CASE_SENSITIVE", nullptr, nullptr, false, SQL_SMALLINT, false, false},
    {57, "SEARCHABLE", nullptr, nullptr, false, SQL_SMALLINT, false, false},
    {58, "UNSIGNED_ATTRIBUTE", nullptr, nullptr, false, SQL_SMALLINT, false, true},
    {59, "FIXED_PREC_SCALE", nullptr, "MONEY", false, SQL_SMALLINT, false, false},
    {60, "AUTO_UNIQUE_VALUE", nullptr, nullptr, false, SQL_SMALLINT, false, true},
    {61, "LOCAL_TYPE_NAME", nullptr, nullptr, true, SQL_WVARCHAR, false, true},
    {62, "MINIMUM_SCALE", nullptr, nullptr, false, SQL_SMALLINT, false, true},
    {63, "MAXIMUM_SCALE", nullptr, nullptr, false, SQL_SMALLINT, false, true},
    {64, "INTERVAL_PRECISION", nullptr, nullptr, false, SQL_SMALLINT, false, true},
    {65, "SCOPE", nullptr, nullptr, false, SQL_SMALLINT, false, true},
    {66, "PSEUDO_COLUMN", nullptr, nullptr, false, SQL_SMALLINT, false, true},
    {71, "IS RESULT SET COLUMN", nullptr, nullptr, false, SQL_SMALLINT, true, false},
    {72, "USER_DATA_TYPE", nullptr, nullptr, false, SQL_SMALLINT, true, false},
    {73, "SPECIFIC_NAME", nullptr, nullptr, true, SQL_WVARCHAR, false, true},
    {75, "DATE_CREATED", nullptr, nullptr, false, SQL_TYPE_TIMESTAMP, false, true},
    {76, "DATE_MODIFIED", nullptr, nullptr, false, SQL_TYPE_TIMESTAMP, false, true},
    {77, "COLUMN_HASDEFAULT", nullptr, nullptr, false, SQL_BIT, false, false},
    {78, "COLUMN_FLAGS", nullptr, nullptr, false, SQL_INTEGER, true, false},
    {79, "NUMERIC_PRECISION", nullptr, nullptr, false, SQL_INTEGER, false, true},
    {80, "NUMERIC_SCALE", nullptr, nullptr, false, SQL_SMALLINT, false, true},
    {81, "DATETIME_PRECISION", nullptr, nullptr, false, SQL_INTEGER, true, true},
    {82, "CHARACTER_SET_CATALOG", nullptr, nullptr, true, SQL_WVARCHAR, false, true},
    {83, "CHARACTER_SET_SCHEMA", nullptr, nullptr, true, SQL_WVARCHAR, false, true},
    {84, "COLLATION_CATALOG", nullptr, nullptr, true, SQL_WVARCHAR, false, true},
    {85, "COLLATION_SCHEMA", nullptr, nullptr, true, SQL_WVARCHAR, false, true},
    {86, "COLLATION_NAME", nullptr, nullptr, true, SQL_WVARCHAR, false, true},
    {87, "DOMAIN_CATALOG", nullptr, nullptr, true, SQL_WVARCHAR, false, true},
    {88, "DOMAIN_SCHEMA", nullptr, nullptr, true, SQL_WVARCHAR, false, true},
    {89, "DOMAIN_NAME", nullptr, nullptr, true, SQL_WVARCHAR, false, true},
    {90, "CHARACTER_SET_NAME", nullptr, nullptr, true, SQL_WVARCHAR, false, true},
    {91, "PROCEDURE_DEFINITION", nullptr, nullptr, true, SQL_WVARCHAR, false, false},
    {92, "SCHEMA_OWNER", nullptr, nullptr, true, SQL_WVARCHAR, false, false},
    {93, "IS_LONG", nullptr, nullptr, false, SQL_BIT, false, false},
    {94, "BEST_MATCH", nullptr, nullptr, false, SQL_BIT, false, false},
    {95, "IS_FIXEDLENGTH", nullptr, nullptr, false, SQL_BIT, false, false},
    {96, "PK_COLUMN_GUID", nullptr, nullptr, false, SQL_GUID, false, false},
    {97, "FK_COLUMN_GUID", nullptr, nullptr, false, SQL_GUID, false, false},
    {98, "TABLE_GUID", nullptr, nullptr, false, SQL_GUID, false, false},
    {99, "TYPE_GUID", nullptr, nullptr, false, SQL_GUID, false, false},
    {100, "COLUMN_PROPID", nullptr, nullptr, false, SQL_INTEGER, true, false},
    {101, "ROWSET_NUMBER", nullptr, nullptr, false, SQL_INTEGER, true, false},
    {102, "TYPELIB", nullptr, nullptr, true, SQL_WCHAR, false, false},
    {103, "VERSION", nullptr, nullptr, true, SQL_WCHAR, false, false},
    {104, "DEFAULT_CHARACTER_SET_CATALOG", nullptr, nullptr, true, SQL_WCHAR, false, false},
    {105, "DEFAULT_CHARACTER_SET_SCHEMA", nullptr, nullptr, true, SQL_WCHAR, false, false},
    {106, "DEFAULT_CHARACTER_SET_NAME", nullptr, nullptr, true, SQL_WCHAR, false, false},
    {107, "CHARACTER_MAXIMUM_LENGTH", nullptr, nullptr, false, SQL_INTEGER, true, true},
    {108, "PK_COLUMN_PROPID", nullptr, nullptr, false, SQL_INTEGER, true, false},
    {109, "FK_COLUMN_PROPID", nullptr, nullptr, false, SQL_INTEGER, true, false},
    {110, "IS_NULLABLE", nullptr, nullptr, false, SQL_BIT, false, true},
    {111, "COLUMN_USAGE", nullptr, nullptr, true, SQL_WVARCHAR, false, false},
    {112, "SUPERTABLE_NAME", nullptr, nullptr, true, SQL_WVARCHAR, false, false},
    {113, "TYPE_CAT", nullptr, nullptr, true, SQL_WVARCHAR, false, true},
    {114, "TYPE_SCHEM", nullptr, nullptr, true, SQL_WVARCHAR, false, true},
    {115, "TYPE_NAME", nullptr, nullptr, true, SQL_WVARCHAR, false, true},
    {116, "SUPERTYPE_CAT", nullptr, nullptr, true, SQL_WVARCHAR, false, true},
    {117, "SUPERTYPE_SCHEM", nullptr, nullptr, true, SQL_WVARCHAR, false, true},
    {118, "SUPERTYPE_NAME", nullptr, nullptr, true, SQL_WVARCHAR, false, true},
    {119, "DATA_TYPE", nullptr, nullptr, false, SQL_INTEGER, false, false},
    {120, "CLASS_NAME", nullptr, nullptr, true, SQL_WVARCHAR, false, true},
    {121, "BASE_TYPE", nullptr, nullptr, false, SQL_SMALLINT, true, false},
    {122, "ATTR_NAME", nullptr, nullptr, true, SQL_WVARCHAR, false, true},
    {123, "ATTR_TYPE_NAME", nullptr, nullptr, true, SQL_WVARCHAR, false, true},
    {124, "ATTR_SIZE", nullptr, nullptr, false, SQL_INTEGER, false, true},
    {125, "ATTR_DEF", nullptr, nullptr, true, SQL_WVARCHAR, false, true},
    {126, "SCOPE_CATALOG", nullptr, nullptr, true, SQL_WVARCHAR, false, true},
    {127, "SCOPE_SCHEMA", nullptr, nullptr, true, SQL_WVARCHAR, false, true},
    {128, "SCOPE_TABLE", nullptr, nullptr, true, SQL_WVARCHAR, false, true},
    {129, "SOURCE_DATA_TYPE", nullptr, nullptr, false, SQL_SMALLINT, false, true},
};

// True when the context's catalog table is either of the two given. It serves the paired tables,
// such as procedures and procedure columns, whose shared columns follow one naming scheme.
bool IsTable(const DSIOutputColumnRules::NameContext& in_context, DSIMetadataTableID in_first,
             DSIMetadataTableID in_second)
{
    return (in_first == in_context.m_table) || (in_second == in_context.m_table);
}

// The OLE DB name first, then the ODBC 2 one, then the plain one.
const char* ByApi(const DSIOutputColumnRules::NameContext& in_context, const char* in_name, const char* in_oledb,
                  const char* in_odbc2)
{
    // OLE DB is tested before the ODBC version, so m_isOdbc3 has no influence on the name in an
    // OLE DB context.
    if (in_context.m_isOledb)
    {
        return in_oledb;
    }
    // Returns the chosen argument as it is, without falling back to another when it is null.
    // Callers therefore pass a real name for all three interfaces.
    return in_context.m_isOdbc3 ? in_name : in_odbc2;
}

// Null when the tag's name does not depend on the table.
const char* SpecialName(tolva_int32 in_tag, const DSIOutputColumnRules::NameContext& in_context)
{
    // The function tables are the JDBC 4 ones. They are tested before the procedure tables below,
    // and their names are the same for every interface.
    const bool isFunctions = IsTable(in_context, DSI_FUNCTIONS_JDBC4_METADATA, DSI_FUNCTION_COLUMNS_JDBC4_METADATA);
    const bool isProcedures = IsTable(in_context, DSI_PROCEDURES_METADATA, DSI_PROCEDURES_COLUMNS_METADATA);
    const bool isForeignKeys = DSI_FOREIGN_KEYS_METADATA == in_context.m_table;
    // This looks at the ODBC version alone. The cases that use it return one fixed name and do not
    // go through ByApi.
    const bool isOdbc2 = !in_context.m_isOdbc3;
    switch (in_tag)
    {
    // Every path of this case returns a name, so the names in the tag's own rule are never reached
    // through GetName.
    case DSI_CATALOG_NAME_COLUMN_TAG:
        if (isFunctions)
        {
            return "FUNCTION_CAT";
        }
        // A catalog column of the procedures table is PROCEDURE_CAT for ODBC 3,
        // PROCEDURE_QUALIFIER for ODBC 2 and PROCEDURE_CATALOG for OLE DB.
        if (isProcedures)
        {
            return ByApi(in_context, "PROCEDURE_CAT", "PROCEDURE_CATALOG", "PROCEDURE_QUALIFIER");
        }
        // The inner choice affects only the OLE DB name: a listing of catalogs, or of catalogs and
        // schemas, gives CATALOG_NAME and any other table TABLE_CATALOG. ODBC 3 gets TABLE_CAT and
        // ODBC 2 TABLE_QUALIFIER in both situations.
        return ByApi(in_context, "TABLE_CAT",
                     IsTable(in_context, DSI_CATALOGONLY_METADATA, DSI_CATALOGSCHEMAONLY_METADATA) ? "CATALOG_NAME"
                                                                                                 : "TABLE_CATALOG",
                     "TABLE_QUALIFIER");
    // Works like the catalog case and also returns a name on every path. ODBC 2 called a schema an
    // owner, hence PROCEDURE_OWNER and TABLE_OWNER.
    case DSI_SCHEMA_NAME_COLUMN_TAG:
        if (isFunctions)
        {
            return "FUNCTION_SCHEM";
        }
        if (isProcedures)
        {
            return ByApi(in_context, "PROCEDURE_SCHEM", "PROCEDURE_SCHEMA", "PROCEDURE_OWNER");
        }
        // Only the combined catalog and schema listing changes the OLE DB name to SCHEMA_NAME. The
        // catalog-only listing does not count here, unlike in the catalog case above.
        return ByApi(in_context, "TABLE_SCHEM",
                     (DSI_CATALOGSCHEMAONLY_METADATA == in_context.m_table) ? "SCHEMA_NAME" : "TABLE_SCHEMA",
                     "TABLE_OWNER");
    // Outside the function tables null is returned, and GetName then takes PROCEDURE_NAME from the
    // rule.
    case DSI_PROCEDURE_NAME_COLUMN_TAG:
        return isFunctions ? "FUNCTION_NAME" : nullptr;
    // A foreign-key result describes two tables in one row, so the primary-key side needs the PK
    // prefix to stand apart from the FK columns. Other tables have one side only and use the
    // ordinary catalog names. For ODBC 2 that is PKTABLE_QUALIFIER against TABLE_QUALIFIER.
    case DSI_PRIMARY_KEY_CATALOG_NAME_COLUMN_TAG:
        return isForeignKeys ? ByApi(in_context, "PKTABLE_CAT", "PK_TABLE_CATALOG", "PKTABLE_QUALIFIER")
                             : ByApi(in_context, "TABLE_CAT", "TABLE_CATALOG", "TABLE_QUALIFIER");
    // The same split for the schema. Both branches give a name for each interface, so this case
    // never returns null.
    case DSI_PRIMARY_KEY_SCHEMA_NAME_COLUMN_TAG:
        return isForeignKeys ? ByApi(in_context, "PKTABLE_SCHEM", "PK_TABLE_SCHEMA", "PKTABLE_OWNER")
                             : ByApi(in_context, "TABLE_SCHEM", "TABLE_SCHEMA", "TABLE_OWNER");
    // ODBC 2 and ODBC 3 share PKTABLE_NAME, and only OLE DB differs. Outside the foreign-key table
    // null is enough, because the plain name TABLE_NAME serves every interface there.
    case DSI_PRIMARY_KEY_TABLE_NAME_COLUMN_TAG:
        return isForeignKeys ? ByApi(in_context, "PKTABLE_NAME", "PK_TABLE_NAME", "PKTABLE_NAME") : nullptr;
    // Follows the table-name case: PKCOLUMN_NAME or PK_COLUMN_NAME for foreign keys, and otherwise
    // the rule's COLUMN_NAME.
    case DSI_PRIMARY_KEY_COLUMN_NAME_COLUMN_TAG:
        return isForeignKeys ? ByApi(in_context, "PKCOLUMN_NAME", "PK_COLUMN_NAME", "PKCOLUMN_NAME") : nullptr;
    // PRECISION is the ODBC 2 name, and JDBC uses it too in its function-column and type-info
    // results. For instance, an ODBC 3 style context with m_isJdbc set gets PRECISION for the
    // type-info table but COLUMN_SIZE for the columns of a table.
    case DSI_COLUMN_SIZE_COLUMN_TAG:
        return (isOdbc2 || (DSI_FUNCTION_COLUMNS_JDBC4_METADATA == in_context.m_table) ||
                ((DSI_TYPE_INFO_METADATA == in_context.m_table) && in_context.m_isJdbc))
                   ? "PRECISION"
                   : nullptr;
    // Unlike the column size, this has no exception for JDBC type info: with m_isOdbc3 set, that
    // table keeps DECIMAL_DIGITS.
    case DSI_DECIMAL_DIGITS_COLUMN_TAG:
        return (isOdbc2 || (DSI_FUNCTION_COLUMNS_JDBC4_METADATA == in_context.m_table)) ? "SCALE" : nullptr;
    // The same condition as for the decimal digits, so the two columns change to SCALE and RADIX
    // together.
    case DSI_NUM_PREC_RADIX_COLUMN_TAG:
        return (isOdbc2 || (DSI_FUNCTION_COLUMNS_JDBC4_METADATA == in_context.m_table)) ? "RADIX" : nullptr;
    // Both conditions must hold. The ordinal position is renamed to SEQ_IN_INDEX only in an ODBC 2
    // statistics result, where it counts columns within an index; elsewhere it stays
    // ORDINAL_POSITION.
    case DSI_ORDINAL_POSITION_COLUMN_TAG:
        return (isOdbc2 && (DSI_STATISTICS_METADATA == in_context.m_table)) ? "SEQ_IN_INDEX" : nullptr;
    // JDBC shares the ODBC 2 name whatever the table. An ODBC 3 context that is not JDBC falls
    // through to AUTO_UNIQUE_VALUE from the rule.
    case DSI_AUTO_UNIQUE_COLUMN_TAG:
        return (isOdbc2 || in_context.m_isJdbc) ? "AUTO_INCREMENT" : nullptr;
    // In the tables result the property ID belongs to the table itself, so COLUMN_PROPID from the
    // rule would be misleading.
    case DSI_PROPID_COLUMN_TAG:
        return (DSI_TABLES_METADATA == in_context.m_table) ? "TABLE_PROPID" : nullptr;
    // Null is a normal answer, not an error: it sends GetName on to the names stored in the rule.
    default:
        return nullptr;
    }
}

} // namespace

// Returns a pointer into the static rule table, which stays valid for the whole run and must not
// be freed, or null for a tag without a rule. Callers have to test for null before passing the
// rule to GetName, which takes a reference.
const DSIOutputColumnRules::Rule* DSIOutputColumnRules::GetRule(tolva_int32 in_tag)
{
    // The tag is searched for and not used as an index, because the numbering has gaps. Tags 51
    // and 52 have no rule, for example, so the rule for tag 53 sits at index 51. A new rule can be
    // added without filling the gaps, but a repeated tag would be hidden by the first one.
    for (const Rule& rule : g_outputColumnRules)
    {
        if (in_tag == rule.m_tag)
        {
            return &rule;
        }
    }
    return nullptr;
}

// Picks the name in a fixed order: one that depends on the catalog table, then the rule's own name
// for the interface, then the plain name. The result is a string literal, so callers need not copy
// or free it.
const char* DSIOutputColumnRules::GetName(const Rule& in_rule, const NameContext& in_context)
{
    // This comes first because a table-dependent name must win over the rule. The rule of the
    // catalog column says TABLE_CAT, yet a procedures result has to show PROCEDURE_CAT.
    const char* special = SpecialName(in_rule.m_tag, in_context);
    if (nullptr != special)
    {
        return special;
    }
    // A null OLE DB name means that the plain one applies. REMARKS becomes DESCRIPTION for OLE DB,
    // while TABLE_TYPE has no such entry and keeps its name.
    if (in_context.m_isOledb && (nullptr != in_rule.m_oledbName))
    {
        return in_rule.m_oledbName;
    }
    // OLE DB is excluded explicitly, since its context may also have m_isOdbc3 unset.
    // BUFFER_LENGTH thus turns into LENGTH for ODBC 2 but stays BUFFER_LENGTH for OLE DB, which
    // has no name of its own in that rule.
    if (!in_context.m_isOledb && !in_context.m_isOdbc3 && (nullptr != in_rule.m_odbc2Name))
    {
        return in_rule.m_odbc2Name;
    }
    // Reached by ODBC 3 and by any interface without a special entry. The foreign-key catalog rule
    // shows all three outcomes: FK_TABLE_CATALOG for OLE DB, FKTABLE_QUALIFIER for ODBC 2 and
    // FKTABLE_CAT here.
    return in_rule.m_name;
}

// Maps the tag a column is requested under to the tag it is created with. Two user-defined-type
// tags become their ordinary counterparts and all others pass through, so applying it twice
// changes nothing more. GetRule does not call it, so a lookup with the original tag still searches
// for that tag.
DSIOutputMetadataColumnTag DSIOutputColumnRules::GetCreatedTag(DSIOutputMetadataColumnTag in_tag)
{
    switch (in_tag)
    {
    case DSI_UDT_DATA_TYPE_TAG:
        return DSI_DATA_TYPE_COLUMN_TAG;
    case DSI_UDT_ATTR_SIZE:
        return DSI_COLUMN_SIZE_COLUMN_TAG;
    // Tags without a rule also come back unchanged. This method does not check that a tag is
    // known; GetRule does that by returning null.
    default:
        return in_tag;
    }
}

} // namespace DSI
} // namespace Tolva
