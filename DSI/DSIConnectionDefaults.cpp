// The defaults every connection holds after construction and after Reset.
#include "DSI/DSIConnection.h"

#include "DSI/DSIConnProperties.h"
#include "DSI/DSIConversionDefaults.h"
#include "DSI/DSIPropertyUtilities.h"
#include "DSI/IDriver.h"
#include "DSI/IEnvironment.h"

#include <map>

namespace Tolva {
namespace DSI {

namespace {

// Gives a connection a value for each key of the property list, starting from tables of texts,
// numbers and driver copies. SetDefaultPropertyValues first lets the support setters store their
// group of keys, then walks the list in three passes and stores the rest through SetProperty. For
// each key a driver copy comes first, then the two computed values, then the text or number table,
// with an empty text or 0 where no row exists. The constructor and Reset both run it, so a changed
// row affects new and reset connections alike.
struct ConnTextDefault
{
    DSIConnPropertyKey m_key;
    const char* m_text;
};

// The collation sequence and the driver's name and version are added apart.
const ConnTextDefault s_connTextDefaults[] = {
    {DSI_CONN_ACCESSIBLE_PROCEDURES, "Y"},   {DSI_CONN_ACCESSIBLE_TABLES, "Y"},
    {DSI_CONN_CATALOG_NAME_SEPARATOR, "."},  {DSI_CONN_COLUMN_ALIAS, "Y"},
    {DSI_CONN_CURRENT_CATALOG, ""},          {DSI_CONN_DBMS_NAME, "TEXT"},
    {DSI_CONN_DBMS_VER, "00.00.0000"},       {DSI_CONN_DESCRIBE_PARAMETER, "Y"},
    {DSI_CONN_EXPRESSIONS_IN_ORDERBY, "Y"},  {DSI_CONN_IDENTIFIER_QUOTE_CHAR, "\""},
    {DSI_CONN_INTEGRITY, "N"},               {DSI_CONN_KEYWORDS, ""},
    {DSI_CONN_LIKE_ESCAPE_CLAUSE, "Y"},      {DSI_CONN_MAX_ROW_SIZE_INCLUDES_LONG, "N"},
    {DSI_CONN_MULT_RESULT_SETS, "N"},        {DSI_CONN_MULTIPLE_ACTIVE_TXN, "Y"},
    {DSI_CONN_ORDER_BY_COLUMNS_IN_SELECT, "N"}, {DSI_CONN_OUTER_JOINS, "F"},
    {DSI_CONN_SERVER_NAME, ""},              {DSI_CONN_SPECIAL_CHARACTERS, ""},
    {DSI_CONN_TABLE_TERM, "table"},          {DSI_CONN_USER_NAME, ""},
    {DSI_CONN_ROW_UPDATES, "N"},             {DSI_CONN_SEARCH_PATTERN_ESCAPE, "\\"},
    {DSI_CONN_CONNECTION_STRING, ""},        {DSI_CONN_TRANSLATE_LIB, ""},
};

// Numeric keys whose default is not 0, besides the conversions of each SQL
// type, which come from DSIConversionDefaults.
const std::pair<DSIConnPropertyKey, tolva_uint64> s_connNumericDefaults[] = {
    {DSI_CONN_AGGREGATE_FUNCTIONS, 0x7F},
    {DSI_CONN_ALTER_DOMAIN, 1},
    {DSI_CONN_ALTER_TABLE, 0x100},
    {DSI_CONN_CATALOG_LOCATION, 1},
    {DSI_CONN_AUTO_IPD, 1},
    {DSI_CONN_AUTOCOMMIT, 1},
    {DSI_CONN_PACKET_SIZE, 4096},
    {DSI_CONN_TRANSACTION_ISOLATION, 1},
    {DSI_CONN_CONVERT_FUNCTIONS, 3},
    {DSI_CONN_CORRELATION_NAME, 2},
    {DSI_CONN_CURSOR_COMMIT_BEHAVIOR, 1},
    {DSI_CONN_CURSOR_ROLLBACK_BEHAVIOR, 1},
    {DSI_CONN_DATETIME_LITERALS, 0xFFFF},
    {DSI_CONN_DEFAULT_TXN_ISOLATION, 1},
    {DSI_CONN_GROUP_BY, 2},
    {DSI_CONN_IDENTIFIER_CASE, 4},
    {DSI_CONN_INSERT_STATEMENT, 7},
    {DSI_CONN_MAX_IDENTIFIER_LEN, 255},
    {DSI_CONN_NULL_COLLATION, 1},
    {DSI_CONN_NUMERIC_FUNCTIONS, 0xFFFFFF},
    {DSI_CONN_ODBC_SQL_CONFORMANCE, 1},
    {DSI_CONN_OJ_CAPABILITIES, 0x7F},
    {DSI_CONN_PARAM_ARRAY_ROW_COUNTS, 1},
    {DSI_CONN_QUOTED_IDENTIFIER_CASE, 3},
    {DSI_CONN_SQL_CONFORMANCE, 1},
    {DSI_CONN_STRING_FUNCTIONS, 0x77FFF},
    {DSI_CONN_SUBQUERIES, 0x1F},
    {DSI_CONN_SYSTEM_FUNCTIONS, 7},
    {DSI_CONN_TIMEDATE_ADD_INTERVALS, 0x1FF},
    {DSI_CONN_TIMEDATE_DIFF_INTERVALS, 0x1FF},
    {DSI_CONN_TIMEDATE_FUNCTIONS, 0xFFFFF},
    {DSI_CONN_TXN_ISOLATION_OPTION, 1},
    {DSI_CONN_UNION, 3},
    {DSI_CONN_PARAM_ARRAY_SELECTS, 3},
    {DSI_CONN_SQL92_DATETIME_FUNCTIONS, 7},
    {DSI_CONN_SQL92_PREDICATES, 0x3F07},
    {DSI_CONN_SQL92_GRANT, 0x10},
    {DSI_CONN_SQL92_RELATIONAL_JOIN_OPERATORS, 0x15A},
    {DSI_CONN_SQL92_REVOKE, 0x10},
    {DSI_CONN_SQL92_ROW_VALUE_CONSTRUCTOR, 0xF},
    {DSI_CONN_SQL92_STRING_FUNCTIONS, 6},
    {DSI_CONN_SQL92_VALUE_EXPRESSIONS, 0xD},
    {DSI_CONN_REFRESH_MODEL, 1},
};

// Copied from the driver's values.
const std::pair<DSIConnPropertyKey, DSIDriverPropertyKey> s_connDriverCopies[] = {
    {DSI_CONN_DRIVER_NAME, DSI_DRIVER_DRIVER_NAME},
    {DSI_CONN_DRIVER_VER, DSI_DRIVER_VER},
    {DSI_CONN_KEEP_NUMSTRING_LEADING_ZERO, DSI_DRIVER_KEEP_NUMSTRING_LEADING_ZERO},
    {DSI_CONN_PAD_LEADING_INTERVAL_FIELD, DSI_DRIVER_PAD_LEADING_INTERVAL_FIELD},
    {DSI_CONN_KEEP_TIMESTAMPSTRING_FRACTION_ZERO, DSI_DRIVER_KEEP_TIMESTAMPSTRING_FRACTION_ZERO},
    {DSI_CONN_KEEP_TIMESTRING_FRACTION_ZERO, DSI_DRIVER_KEEP_TIMESTRING_FRACTION_ZERO},
    {DSI_CONN_TRUNCATE_NUMSTRING_ZERO, DSI_DRIVER_TRUNCATE_NUMSTRING_ZERO},
    {DSI_CONN_ENABLE_DEFAULT_ENCODING_FOR_BINARY_CONVERSION, DSI_DRIVER_ENABLE_DEFAULT_ENCODING_FOR_BINARY_CONVERSION},
    {DSI_CONN_STRING_DATA_ENCODING, DSI_DRIVER_STRING_DATA_ENCODING},
    {DSI_CONN_WIDE_STRING_DATA_ENCODING, DSI_DRIVER_WIDE_STRING_DATA_ENCODING},
};

// The keys the support setters of the first step store.
bool IsSetBySupportSetters(DSIConnPropertyKey in_key)
{
    // These keys are skipped by the loop in SetDefaultPropertyValues. DSI_CONN_ACCESS_MODE, for
    // example, has no row in the tables, so without its case the loop would replace the setter's
    // value with an empty text or 0. A key added to a support setter needs a case here too.
    switch (in_key)
    {
        case DSI_CONN_CATALOG_NAME:
        case DSI_CONN_CATALOG_TERM:
        case DSI_CONN_CATALOG_USAGE:
        case DSI_CONN_ACCESS_MODE:
        case DSI_CONN_DATA_SOURCE_READ_ONLY:
        case DSI_CONN_SCHEMA_TERM:
        case DSI_CONN_SCHEMA_USAGE:
        case DSI_CONN_MAX_SCHEMA_NAME_LEN:
        case DSI_CONN_PROCEDURE_TERM:
        case DSI_CONN_PROCEDURES: return true;
        default: return false;
    }
}

} // namespace

void DSIConnection::SetDefaultPropertyValues()
{
    // The starting position is a read-only connection with catalogs and schemas but without stored
    // procedures. A data store that offers something else changes it after construction and again
    // in DoReset, since Reset comes back through here.
    DSIPropertyUtilities::SetCatalogSupport(this, true);
    DSIPropertyUtilities::SetReadOnly(this, true);
    DSIPropertyUtilities::SetSchemaSupport(this, true);
    DSIPropertyUtilities::SetStoredProcedureSupport(this, false);

    std::map<DSIConnPropertyKey, const char*> texts;
    for (const ConnTextDefault& row : s_connTextDefaults)
    {
        // Assignment makes the last row win if a key is repeated, while the range constructor used
        // for the numbers below keeps the first.
        texts[row.m_key] = row.m_text;
    }
    std::map<DSIConnPropertyKey, tolva_uint64> numbers(std::begin(s_connNumericDefaults),
                                                       std::end(s_connNumericDefaults));
    for (const DSIConversionDefault* row = DSIConversionDefaults::Begin(); row != DSIConversionDefaults::End(); ++row)
    {
        // Written after the numeric table, so a conversion row replaces a number given there for
        // the same key.
        numbers[row->m_property] = row->m_targets;
    }
    const std::map<DSIConnPropertyKey, DSIDriverPropertyKey> copies(std::begin(s_connDriverCopies),
                                                                    std::end(s_connDriverCopies));
    // The driver must already hold every property named in s_connDriverCopies, because the loop
    // clones them without a check.
    IDriver* driver = GetParentEnvironment()->GetParentDriver();

    // Text keys first, then the numbers, then the keys from 165 on.
    const DSIConnProperties::PropList& keys = DSIConnProperties::GetPropertyList();
    // Each key has one pass number, so it is stored once although the list is walked three times.
    for (int pass = 0; pass < 3; ++pass)
    {
        for (DSIConnPropertyKey key : keys)
        {
            const bool isText = ATTR_WSTRING == DSIConnProperties::GetPropertyType(key);
            // The position test comes before the type test: a text key from
            // DSI_CONN_MAX_PARAMSET_COUNT on waits for pass 2, while a text key below it goes in
            // pass 0 and any other in pass 1.
            const int keyPass = (key >= DSI_CONN_MAX_PARAMSET_COUNT) ? 2 : (isText ? 0 : 1);
            if (IsSetBySupportSetters(key) || (keyPass != pass))
            {
                continue;
            }
            const auto copy = copies.find(key);
            if (copies.end() != copy)
            {
                // Cloned because SetProperty takes ownership and later deletes the value, while
                // the driver keeps its own. The connection's copy can then change without touching
                // the driver or other connections.
                SetProperty(key, driver->GetProperty(copy->second)->Clone());
            }
            else if (DSI_CONN_COLLATION_SEQ == key)
            {
                tolva_wstring collationSeq;
                FindDefaultCollationSeq(collationSeq);
                SetProperty(key, AttributeData::MakeNewWStringAttributeData(collationSeq));
            }
            else if (DSI_CONN_APP_CHAR_ENCODING == key)
            {
                // Stored as a 16-bit integer because GetSqlCTypeMetadataFactory reads it back with
                // GetInt16Value and casts it to the encoding type.
                SetProperty(key, AttributeData::MakeNewInt16AttributeData(
                                     static_cast<tolva_int16>(tolva_wstring::GetAppCharEncoding())));
            }
            else if (isText)
            {
                const auto text = texts.find(key);
                // A text key without a row becomes an empty string, the same as a row holding "",
                // so GetProperty finds a value instead of throwing.
                SetProperty(key, AttributeData::MakeNewWStringAttributeData(
                                     tolva_wstring((texts.end() == text) ? "" : text->second)));
            }
            else
            {
                const auto number = numbers.find(key);
                // The declared type goes along so that the stored attribute matches what
                // GetPropertyType reports. DSI_CONN_PACKET_SIZE gets 4096 from its row; a numeric
                // key without a row gets 0.
                SetProperty(key, DSIPropertyUtilities::MakeNumericValue(DSIConnProperties::GetPropertyType(key),
                                                                        (numbers.end() == number) ? 0 : number->second));
            }
        }
    }
}

// Joins the two names with an underscore: an encoding called "X" would give "X_BINARY", and no
// encoding name gives plain "BINARY".
void DSIConnection::FindDefaultCollationSeq(tolva_wstring& out_collationSeq)
{
    // The process's default collation is the binary one; the catalog
    // metadata layer names it "BINARY".
    static const char* const DEFAULT_COLLATION_NAME = "BINARY";
    const tolva_char* encodingName = tolva_wstring::GetEncodingName(tolva_wstring::GetDatabaseWCharEncoding());
    // A null name is turned into an empty string first, since an encoding may have no name to
    // offer.
    out_collationSeq = tolva_wstring((nullptr == encodingName) ? "" : encodingName);
    if (!out_collationSeq.IsEmpty())
    {
        // Added only after a real encoding name, so the result does not begin with a stray
        // underscore.
        out_collationSeq += tolva_wstring("_");
    }
    out_collationSeq += tolva_wstring(DEFAULT_COLLATION_NAME);
}

} // namespace DSI
} // namespace Tolva
