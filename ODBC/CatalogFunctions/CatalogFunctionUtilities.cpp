// The argument checks of the catalog functions.
#include "ODBC/CatalogFunctions/CatalogFunctionUtilities.h"

#include "DSI/DSIPropertyUtilities.h"
#include "DSI/IConnection.h"
#include "DSI/IEnvironment.h"
#include "DSI/IStatement.h"
#include "DSI/ODBCSemantics.h"
#include "ODBC/Attributes/StatementAttributes.h"
#include "ODBC/Connection/Connection.h"
#include "ODBC/Driver/Driver.h"
#include "ODBC/Statement/Statement.h"
#include "Support/Exceptions/ErrorException.h"
#include "Support/TolvaAbort.h"

#include <sqlext.h>

namespace Tolva {
namespace ODBC {

namespace {

using DSI::DSIOutputMetadataColumnTag;

// The pattern arguments of each catalog function, by id.
const std::vector<DSIOutputMetadataColumnTag> g_catalogFilterMap[] = {
    {DSI::DSI_SCHEMA_NAME_COLUMN_TAG, DSI::DSI_TABLE_NAME_COLUMN_TAG},
    {},
    {DSI::DSI_SCHEMA_NAME_COLUMN_TAG},
    {},
    {DSI::DSI_SCHEMA_NAME_COLUMN_TAG, DSI::DSI_TABLE_NAME_COLUMN_TAG},
    {DSI::DSI_SCHEMA_NAME_COLUMN_TAG, DSI::DSI_TABLE_NAME_COLUMN_TAG, DSI::DSI_COLUMN_NAME_COLUMN_TAG},
    {DSI::DSI_COLUMN_NAME_COLUMN_TAG},
    {},
    {},
    {},
    {},
    {DSI::DSI_SCHEMA_NAME_COLUMN_TAG, DSI::DSI_PROCEDURE_NAME_COLUMN_TAG},
    {DSI::DSI_SCHEMA_NAME_COLUMN_TAG, DSI::DSI_PROCEDURE_NAME_COLUMN_TAG, DSI::DSI_COLUMN_NAME_COLUMN_TAG},
    {},
};

// What a name argument is: the keys of its null and length checks and the
// connection's limit.
struct CatalogNameKind
{
    const char* m_nullKey;
    const char* m_lengthKey;
    // The information type whose 16-bit value is the longest name allowed; CheckLength takes 0 or
    // a missing value as no limit.
    SQLUSMALLINT m_limitInfo;
    // IsPattern looks this tag up in g_catalogFilterMap to tell a pattern from a plain name.
    DSIOutputMetadataColumnTag m_tag;
};

// CheckNull recognises this constant and SCHEMA_NAME by address, so callers must pass these
// objects themselves; a copy with equal fields would lose the special conditions.
const CatalogNameKind CATALOG_NAME = {"InvalidNullCatalogName", "CatalogNameTooLong", SQL_MAX_CATALOG_NAME_LEN,
                                      DSI::DSI_CATALOG_NAME_COLUMN_TAG};
const CatalogNameKind SCHEMA_NAME = {"InvalidNullSchemaName", "SchemaNameTooLong", SQL_MAX_SCHEMA_NAME_LEN,
                                     DSI::DSI_SCHEMA_NAME_COLUMN_TAG};
const CatalogNameKind TABLE_NAME = {"InvalidNullTableName", "TableNameTooLong", SQL_MAX_TABLE_NAME_LEN,
                                    DSI::DSI_TABLE_NAME_COLUMN_TAG};
const CatalogNameKind COLUMN_NAME = {"InvalidNullColumnName", "ColumnNameTooLong", SQL_MAX_COLUMN_NAME_LEN,
                                     DSI::DSI_COLUMN_NAME_COLUMN_TAG};
const CatalogNameKind PROCEDURE_NAME = {"InvalidNullProcName", "ProcNameTooLong", SQL_MAX_PROCEDURE_NAME_LEN,
                                        DSI::DSI_PROCEDURE_NAME_COLUMN_TAG};

// The checks of one call against its statement's connection.
class CatalogChecks
{
public:
    // Keeps references to the statement, its connection and the argument list, so an instance must
    // not outlive the call it checks.
    CatalogChecks(Statement& in_statement, const std::vector<Variant>& in_arguments, bool in_metadataId)
        : m_statement(in_statement), m_connection(*in_statement.GetParentConnection()),
          m_arguments(in_arguments), m_metadataId(in_metadataId)
    {
    }

    // The position is that of the argument in the ODBC call without the statement handle. Names
    // alone are read this way, since the value is taken as text.
    const tolva_wstring& Argument(size_t in_index) const
    {
        TOLVA_ASSERT_AS(in_index < m_arguments.size(), "in_arguments.size()");
        return m_arguments[in_index].GetWStringValue();
    }

    // The catalog and schema checks carry their own conditions.
    void CheckNull(size_t in_index, const CatalogNameKind& in_kind) const
    {
        // Table, column and procedure names have no condition here: for them the caller decides
        // whether null is an error by calling this or not.
        bool applies = true;
        if (&CATALOG_NAME == &in_kind)
        {
            const AttributeData* catalogs = m_connection.GetInfo(SQL_CATALOG_NAME);
            // A null catalog is an error only when arguments are identifiers and the connection
            // reports "Y" for catalog names. A missing value counts as no catalogs.
            applies = m_metadataId && (nullptr != catalogs) && (tolva_wstring("Y") == *catalogs->GetWStringValue());
        }
        else if (&SCHEMA_NAME == &in_kind)
        {
            applies = m_metadataId && DSI::DSIPropertyUtilities::HasSchemaSupport(m_connection.GetDSIConnection());
        }
        if (applies && Argument(in_index).IsNull())
        {
            ThrowCatalogKey(DIAG_INVALID_NULL_PTR, in_kind.m_nullKey);
        }
    }

    // Throws when a name is longer than the connection allows. The limit itself still fits: with
    // 128, a length of 128 passes and 129 throws. A null name has no length to check.
    void CheckLength(size_t in_index, const CatalogNameKind& in_kind, bool in_isPattern) const
    {
        const tolva_wstring& name = Argument(in_index);
        const AttributeData* limitValue = m_connection.GetInfo(in_kind.m_limitInfo);
        const tolva_uint16 limit = (nullptr == limitValue) ? 0 : limitValue->GetUInt16Value();
        if ((0 == limit) || name.IsNull())
        {
            return;
        }
        // With in_metadataId set, wildcards are ordinary characters, so even an argument that
        // could be a pattern is measured in full.
        const size_t length = (in_isPattern && !m_metadataId) ? PatternLength(name) : name.GetLength();
        if (limit < length)
        {
            TOLVA_THROW(ErrorException(DIAG_INVALID_STR_OR_BUFFER_LENGTH, ODBC_ERROR, tolva_wstring(in_kind.m_lengthKey),
                                       std::vector<tolva_wstring>{name}, -1, -1));
        }
    }

    bool IsPattern(CatalogFunctionId in_id, const CatalogNameKind& in_kind) const
    {
        return CatalogFunctionUtilities::SupportsSearchPattern(in_id, in_kind.m_tag);
    }

    // The version is the one set on the environment, reached through the DSI statement. If it is
    // missing, the application is not treated as ODBC 2.
    bool IsODBC2Application() const
    {
        const AttributeData* version =
            m_statement.GetDSIStatement()->GetParentConnection()->GetParentEnvironment()->GetProperty(
                DSI::DSI_ENV_ODBC_VERSION);
        return (nullptr != version) && (SQL_OV_ODBC2 == version->GetInt32Value());
    }

    // HYC00 for a catalog or schema the data store cannot honour.
    void CheckSupported(size_t in_index, bool in_isCatalog, bool in_percentPasses) const
    {
        const tolva_wstring& name = Argument(in_index);
        // A null or empty name does not ask for a particular catalog or schema, so it passes even
        // where neither is supported.
        if (name.IsNull() || name.IsEmpty())
        {
            return;
        }
        // A lone "%" matches everything and thus names nothing unsupported, but only where the
        // caller says it is a pattern. A longer pattern such as "a%" is still checked.
        if (in_percentPasses && (tolva_wstring("%") == name))
        {
            return;
        }
        DSI::IConnection* connection = m_connection.GetDSIConnection();
        if (in_isCatalog && !DSI::DSIPropertyUtilities::HasCatalogSupport(connection))
        {
            ThrowCatalogKey(DIAG_OPTL_FEAT_NOT_IMPLD, "CatalogNameNotSupported");
        }
        if (!in_isCatalog && !DSI::DSIPropertyUtilities::HasSchemaSupport(connection))
        {
            ThrowCatalogKey(DIAG_OPTL_FEAT_NOT_IMPLD, "SchemaNotSupported");
        }
    }

    // Static, so that the functions below can also raise errors that do not belong to a single
    // argument, such as two missing table names.
    [[noreturn]] static void ThrowCatalogKey(DiagState in_state, const char* in_key)
    {
        TOLVA_THROW(ErrorException(in_state, ODBC_ERROR, tolva_wstring(in_key), -1, -1));
    }

private:
    // Escaped characters count once, "%" not at all.
    size_t PatternLength(const tolva_wstring& in_pattern) const
    {
        const AttributeData* escapeValue = m_connection.GetInfo(SQL_SEARCH_PATTERN_ESCAPE);
        const tolva_wstring escape = (nullptr == escapeValue) ? tolva_wstring() : *escapeValue->GetWStringValue();
        // Exactly one code unit is required. A missing or longer escape throws even if the pattern
        // contains no escape, because the counting below cannot work without it.
        if (1 != escape.GetLength())
        {
            ThrowCatalogKey(DIAG_INVALID_ESC_CHAR, "InvalidArgumentValue");
        }
        const char16_t escapeChar = escape.CodeUnitAt(0);
        const tolva_int32 length = in_pattern.GetLength();
        size_t count = 0;
        for (tolva_int32 i = 0; i < length; ++i)
        {
            const char16_t c = in_pattern.CodeUnitAt(i);
            const char16_t next = (i + 1 < length) ? in_pattern.CodeUnitAt(i + 1) : u'\0';
            // With "!" as the escape, "a!_b%" counts 3: "a", the pair "!_" and "b". An escape
            // before another character, or at the very end, is no pair and counts as itself, so
            // "!a" gives 2.
            if ((escapeChar == c) && (i + 1 < length) && ((escapeChar == next) || (u'%' == next) || (u'_' == next)))
            {
                ++count;
                // Steps over the second half of the pair, which would otherwise be counted again
                // or taken as an escape of its own.
                ++i;
            }
            else if (u'%' != c)
            {
                // An unescaped "_" is counted here too, since it stands for exactly one character.
                ++count;
            }
        }
        return count;
    }

    Statement& m_statement;
    Connection& m_connection;
    const std::vector<Variant>& m_arguments;
    bool m_metadataId;
};

} // namespace

// The id indexes g_catalogFilterMap directly, so the map needs one entry per function in the order
// of the enum. No entry holds the catalog tag, so the answer for a catalog name is false for every
// function.
bool CatalogFunctionUtilities::SupportsSearchPattern(CatalogFunctionId in_id, DSIOutputMetadataColumnTag in_tag)
{
    TOLVA_ASSERT_AS(static_cast<int>(in_id) <= CATALOG_GET_TYPE_INFO, "in_id <= CATALOG_GET_TYPE_INFO");
    for (DSIOutputMetadataColumnTag tag : g_catalogFilterMap[in_id])
    {
        if (tag == in_tag)
        {
            return true;
        }
    }
    return false;
}

// Throws at the first failed check, so the order of the calls decides which error the application
// sees when several arguments are wrong. Functions without name arguments to check end in the
// default case and pass.
void CatalogFunctionUtilities::ValidateParametersForCatalogFunction(Statement* in_statement, CatalogFunctionId in_id,
                                                                    const std::vector<Variant>& in_arguments,
                                                                    bool in_metadataId)
{
    const CatalogChecks checks(*in_statement, in_arguments, in_metadataId);
    switch (in_id)
    {
        case CATALOG_TABLES:
        case CATALOG_TABLE_PRIVILEGES:
        {
            checks.CheckNull(0, CATALOG_NAME);
            checks.CheckNull(1, SCHEMA_NAME);
            // Outside this mode a null table name merely leaves the result unrestricted.
            if (in_metadataId)
            {
                checks.CheckNull(2, TABLE_NAME);
            }
            // SQLTables needs its own rule because the map has no catalog patterns: its catalog is
            // a pattern unless the application declared ODBC 2. For SQLTablePrivileges the lookup
            // gives false.
            const bool catalogPattern = (CATALOG_TABLES == in_id) ? !checks.IsODBC2Application()
                                                                  : checks.IsPattern(in_id, CATALOG_NAME);
            checks.CheckLength(0, CATALOG_NAME, catalogPattern);
            checks.CheckLength(1, SCHEMA_NAME, checks.IsPattern(in_id, SCHEMA_NAME));
            checks.CheckLength(2, TABLE_NAME, checks.IsPattern(in_id, TABLE_NAME));
            return;
        }
        case CATALOG_COLUMNS:
        case CATALOG_COLUMN_PRIVILEGES:
        {
            checks.CheckNull(0, CATALOG_NAME);
            checks.CheckNull(1, SCHEMA_NAME);
            // SQLColumnPrivileges needs its table name in either mode, SQLColumns only when
            // arguments are identifiers.
            if (in_metadataId || (CATALOG_COLUMN_PRIVILEGES == in_id))
            {
                checks.CheckNull(2, TABLE_NAME);
            }
            if (in_metadataId)
            {
                checks.CheckNull(3, COLUMN_NAME);
            }
            checks.CheckLength(0, CATALOG_NAME, checks.IsPattern(in_id, CATALOG_NAME));
            checks.CheckLength(1, SCHEMA_NAME, checks.IsPattern(in_id, SCHEMA_NAME));
            // The map separates the two functions: the table name is a pattern for SQLColumns but
            // a plain name for SQLColumnPrivileges, whose only pattern is the column.
            checks.CheckLength(2, TABLE_NAME, checks.IsPattern(in_id, TABLE_NAME));
            checks.CheckLength(3, COLUMN_NAME, checks.IsPattern(in_id, COLUMN_NAME));
            return;
        }
        case CATALOG_FOREIGN_KEYS:
        {
            checks.CheckNull(0, CATALOG_NAME);
            checks.CheckNull(1, SCHEMA_NAME);
            // Positions 0 to 2 name the primary key table and 3 to 5 the foreign key table. As
            // identifiers both table names are required; otherwise one of them is enough, and only
            // two nulls fail.
            if (in_metadataId)
            {
                checks.CheckNull(2, TABLE_NAME);
                checks.CheckNull(5, TABLE_NAME);
            }
            else if (checks.Argument(2).IsNull() && checks.Argument(5).IsNull())
            {
                CatalogChecks::ThrowCatalogKey(DIAG_INVALID_NULL_PTR, "InvalidNullTableName");
            }
            checks.CheckLength(0, CATALOG_NAME, false);
            checks.CheckLength(1, SCHEMA_NAME, false);
            checks.CheckLength(2, TABLE_NAME, false);
            // The second catalog and schema are tested after the first table's lengths, so a
            // primary key table name that is too long is reported before a null foreign key
            // catalog.
            checks.CheckNull(3, CATALOG_NAME);
            checks.CheckNull(4, SCHEMA_NAME);
            checks.CheckLength(3, CATALOG_NAME, false);
            checks.CheckLength(4, SCHEMA_NAME, false);
            checks.CheckLength(5, TABLE_NAME, false);
            return;
        }
        case CATALOG_PRIMARY_KEYS:
        case CATALOG_STATISTICS:
        case CATALOG_SPECIAL_COLUMNS:
        {
            // SQLSpecialColumns has the identifier type first.
            const size_t first = (CATALOG_SPECIAL_COLUMNS == in_id) ? 1 : 0;
            checks.CheckNull(first, CATALOG_NAME);
            checks.CheckNull(first + 1, SCHEMA_NAME);
            // Required whatever in_metadataId says, as these functions describe one table. Their
            // names are never patterns, hence the plain lengths below.
            checks.CheckNull(first + 2, TABLE_NAME);
            checks.CheckLength(first, CATALOG_NAME, false);
            checks.CheckLength(first + 1, SCHEMA_NAME, false);
            checks.CheckLength(first + 2, TABLE_NAME, false);
            return;
        }
        case CATALOG_PROCEDURES:
        case CATALOG_PROCEDURE_COLUMNS:
        {
            checks.CheckNull(0, CATALOG_NAME);
            checks.CheckNull(1, SCHEMA_NAME);
            if (in_metadataId)
            {
                checks.CheckNull(2, PROCEDURE_NAME);
                if (CATALOG_PROCEDURE_COLUMNS == in_id)
                {
                    checks.CheckNull(3, COLUMN_NAME);
                }
            }
            checks.CheckLength(0, CATALOG_NAME, checks.IsPattern(in_id, CATALOG_NAME));
            checks.CheckLength(1, SCHEMA_NAME, checks.IsPattern(in_id, SCHEMA_NAME));
            checks.CheckLength(2, PROCEDURE_NAME, checks.IsPattern(in_id, PROCEDURE_NAME));
            // SQLProcedures has only three arguments; reading position 3 for it would break the
            // bounds assertion in Argument.
            if (CATALOG_PROCEDURE_COLUMNS == in_id)
            {
                checks.CheckLength(3, COLUMN_NAME, checks.IsPattern(in_id, COLUMN_NAME));
            }
            return;
        }
        default: return;
    }
}

// Refuses names that need catalog or schema support the data store lacks, then a cursor setup that
// cannot deliver bookmarks. It tests neither nulls nor lengths, which
// ValidateParametersForCatalogFunction does.
void CatalogFunctionUtilities::CheckOptionalFeaturesSupportedForCatalogFunction(
    Statement* in_statement, CatalogFunctionId in_id, const std::vector<Variant>& in_arguments, bool in_metadataId)
{
    const CatalogChecks checks(*in_statement, in_arguments, in_metadataId);
    switch (in_id)
    {
        case CATALOG_TABLES:
        case CATALOG_TABLE_PRIVILEGES:
        case CATALOG_COLUMNS:
        case CATALOG_COLUMN_PRIVILEGES:
        case CATALOG_PRIMARY_KEYS:
        case CATALOG_STATISTICS:
        case CATALOG_PROCEDURES:
        case CATALOG_PROCEDURE_COLUMNS:
        {
            const bool tablesPattern = (CATALOG_TABLES == in_id) && !in_metadataId;
            // For SQLTables without identifiers, "%" as the catalog passes for an ODBC 3
            // application even if catalogs are unsupported; an ODBC 2 application gets the error,
            // as its catalog is a plain name.
            const bool catalogPercent = tablesPattern && !checks.IsODBC2Application();
            // These are the functions of this case with a schema pattern in g_catalogFilterMap, so
            // a change there has to be repeated here. SQLColumnPrivileges, SQLPrimaryKeys and
            // SQLStatistics take "%" literally.
            const bool schemaPercent =
                tablesPattern || (!in_metadataId && ((CATALOG_TABLE_PRIVILEGES == in_id) || (CATALOG_COLUMNS == in_id) ||
                                                     (CATALOG_PROCEDURES == in_id) ||
                                                     (CATALOG_PROCEDURE_COLUMNS == in_id)));
            checks.CheckSupported(0, true, catalogPercent);
            checks.CheckSupported(1, false, schemaPercent);
            break;
        }
        case CATALOG_FOREIGN_KEYS:
            checks.CheckSupported(0, true, false);
            checks.CheckSupported(1, false, false);
            checks.CheckSupported(3, true, false);
            checks.CheckSupported(4, false, false);
            break;
        case CATALOG_SPECIAL_COLUMNS:
            // Positions start at 1 because the identifier type comes before the names.
            checks.CheckSupported(1, true, false);
            checks.CheckSupported(2, false, false);
            break;
        default: break;
    }
    StatementAttributes& attributes = *in_statement->GetAttributes();
    // Done for every function id, including those the switch passes over. Variable bookmarks are
    // refused only together with a forward-only cursor; if either attribute is missing, nothing is
    // thrown.
    const AttributeData* bookmarks = attributes.GetAttribute(SQL_ATTR_USE_BOOKMARKS);
    const AttributeData* cursorType = attributes.GetAttribute(SQL_ATTR_CURSOR_TYPE);
    if ((nullptr != bookmarks) && (SQL_UB_VARIABLE == bookmarks->GetUIntNativeValue()) && (nullptr != cursorType) &&
        (SQL_CURSOR_FORWARD_ONLY == cursorType->GetUIntNativeValue()))
    {
        CatalogChecks::ThrowCatalogKey(DIAG_OPTL_FEAT_NOT_IMPLD, "BookmarkNotSupportedForCursorType");
    }
}

// Gets from the driver's semantics the catalog to filter by when the application gave none. With
// in_asPattern set, the text is escaped so that, used as a pattern, it matches only itself.
tolva_wstring CatalogFunctionUtilities::GetFilterForNullCatalog(DSI::DSIMetadataTableID in_tableId,
                                                                Statement& in_statement, bool in_asPattern)
{
    DSI::ODBCSemantics* semantics = Driver::GetDriverUnchecked()->GetODBCSemantics();
    TOLVA_ASSERT_AS(nullptr != semantics, "!m_odbcSemantics.IsNull()");
    tolva_wstring filter = semantics->GetFilterForNullCatalog(in_tableId, *in_statement.GetDSIStatement());
    // An empty filter has nothing to escape, so it returns before the connection's escape
    // character is needed.
    if (filter.IsEmpty() || !in_asPattern)
    {
        return filter;
    }
    const AttributeData* escapeValue = in_statement.GetParentConnection()->GetInfo(SQL_SEARCH_PATTERN_ESCAPE);
    TOLVA_ASSERT_AS(nullptr != escapeValue, "escape");
    const tolva_wstring& escape = *escapeValue->GetWStringValue();
    const char16_t escapeChar = escape.CodeUnitAt(0);
    tolva_wstring escaped;
    // Escape characters first, so that the added ones are not doubled.
    for (tolva_int32 i = 0; i < filter.GetLength(); ++i)
    {
        const char16_t c = filter.CodeUnitAt(i);
        // With "!" as the escape, "my_db" becomes "my!_db" and "a!b" becomes "a!!b". The result is
        // built in a separate string, so the added escapes are not examined again.
        if ((escapeChar == c) || (u'%' == c) || (u'_' == c))
        {
            escaped += escape;
        }
        escaped += filter.Substr(i, 1);
    }
    return escaped;
}

} // namespace ODBC
} // namespace Tolva
