// The working object of one PopulateDSIMetadataFilterList call.
#include "DSI/Client/FilterCreator.h"

#include "DSI/Client/DSIClientErrors.h"
#include "DSI/Client/DSIEnvironmentValue.h"
#include "DSI/Exceptions/DSIException.h"
#include "DSI/IConnection.h"
#include "DSI/IEnvironment.h"
#include "DSI/IMetadataFilterFactory.h"
#include "Support/Exceptions/TolvaThrow.h"

namespace Tolva {
namespace DSI {

// Turns the ordered argument values of a metadata call into filters on result columns.
// CreateFilters picks a sequence of steps by table ID; the steps consume values from the front and
// let the connection's factory build the filters, so their order must mirror the order of the
// arguments. The object owns the filters until AppendTo passes them to the caller, so
// CreateFilters runs first. It iterates over the caller's vector, which must outlive it unchanged.
FilterCreator::FilterCreator(const std::vector<Variant>& in_filterValues, DSIMetadataTableID in_tableID,
                             const tolva_wstring& in_escapeChar, const tolva_wstring& in_identifierQuoteChar,
                             bool in_filterAsIdentifier, IConnection& in_connection)
    : m_tableID(in_tableID), m_escapeChar(in_escapeChar), m_identifierQuoteChar(in_identifierQuoteChar),
      m_connection(in_connection),
      m_apiType(DSIEnvironmentValue::GetInt32(*in_connection.GetParentEnvironment(), DSI_ENV_DATA_ACCESS_API, 0)),
      m_apiVersion(DSIEnvironmentValue::GetInt32(*in_connection.GetParentEnvironment(), DSI_ENV_ODBC_VERSION, 3)),
      m_filterFactory(in_connection.GetMetadataFilterFactory()), m_filterAsIdentifier(in_filterAsIdentifier),
      m_nextFilterValue(in_filterValues.begin()), m_filterValuesEnd(in_filterValues.end())
{
}

// Too few values throw from Peek, while values beyond the last step are ignored. Swapping two
// steps would filter a column by another column's argument.
void FilterCreator::CreateFilters()
{
    const bool star = CatalogsArePatterns();
    switch (m_tableID)
    {
    // Four values are taken: catalog, schema, table name and table type. Only the catalog's
    // treatment depends on the API in use.
    case DSI_TABLES_METADATA:
        CatalogOrSchema(DSI_CATALOG_NAME_COLUMN_TAG, star);
        CatalogOrSchema(DSI_SCHEMA_NAME_COLUMN_TAG, true);
        Pattern(DSI_TABLE_NAME_COLUMN_TAG);
        ValueList(DSI_TABLE_TYPE_COLUMN_TAG);
        break;
    // These lists take no values and get no filters, even if values were passed.
    case DSI_CATALOGONLY_METADATA:
    case DSI_SCHEMAONLY_METADATA:
    case DSI_TABLETYPEONLY_METADATA:
        break;
    // The catalog is matched as an ordinary value here whatever the API, though schema and table
    // name remain patterns.
    case DSI_TABLE_PRIVILEGES_METADATA:
        CatalogOrSchema(DSI_CATALOG_NAME_COLUMN_TAG, false);
        CatalogOrSchema(DSI_SCHEMA_NAME_COLUMN_TAG, true);
        Pattern(DSI_TABLE_NAME_COLUMN_TAG);
        break;
    case DSI_COLUMNS_METADATA:
    case DSI_PSEUDO_COLUMNS_JDBC41_METADATA:
        CatalogOrSchema(DSI_CATALOG_NAME_COLUMN_TAG, false);
        CatalogOrSchema(DSI_SCHEMA_NAME_COLUMN_TAG, true);
        Pattern(DSI_TABLE_NAME_COLUMN_TAG);
        Pattern(DSI_COLUMN_NAME_COLUMN_TAG);
        break;
    // Only the column name is a pattern; the other three name one table.
    case DSI_COLUMN_PRIVILEGES_METADATA:
        CatalogOrSchema(DSI_CATALOG_NAME_COLUMN_TAG, false);
        CatalogOrSchema(DSI_SCHEMA_NAME_COLUMN_TAG, false);
        IdentifierOrOrdinary(DSI_TABLE_NAME_COLUMN_TAG);
        Pattern(DSI_COLUMN_NAME_COLUMN_TAG);
        break;
    // Six values, the primary key table's three before the foreign key table's three.
    case DSI_FOREIGN_KEYS_METADATA:
        CatalogOrSchema(DSI_PRIMARY_KEY_CATALOG_NAME_COLUMN_TAG, false);
        CatalogOrSchema(DSI_PRIMARY_KEY_SCHEMA_NAME_COLUMN_TAG, false);
        IdentifierOrOrdinary(DSI_PRIMARY_KEY_TABLE_NAME_COLUMN_TAG);
        CatalogOrSchema(DSI_FOREIGN_KEY_CATALOG_NAME_COLUMN_TAG, false);
        CatalogOrSchema(DSI_FOREIGN_KEY_SCHEMA_NAME_COLUMN_TAG, false);
        IdentifierOrOrdinary(DSI_FOREIGN_KEY_TABLE_NAME_COLUMN_TAG);
        break;
    case DSI_PRIMARY_KEYS_METADATA:
        CatalogOrSchema(DSI_PRIMARY_KEY_CATALOG_NAME_COLUMN_TAG, false);
        CatalogOrSchema(DSI_PRIMARY_KEY_SCHEMA_NAME_COLUMN_TAG, false);
        IdentifierOrOrdinary(DSI_PRIMARY_KEY_TABLE_NAME_COLUMN_TAG);
        break;
    case DSI_SPECIAL_COLUMNS_METADATA:
        // The identifier type, then catalog, schema, table, scope and nullable.
        Next();
        CatalogOrSchema(DSI_CATALOG_NAME_COLUMN_TAG, false);
        CatalogOrSchema(DSI_SCHEMA_NAME_COLUMN_TAG, false);
        IdentifierOrOrdinary(DSI_TABLE_NAME_COLUMN_TAG);
        SmallInt(DSI_SCOPE_COLUMN_TAG);
        // Nullable makes no filter, but peeking at it throws when it is missing, so all six values
        // are required.
        Peek();
        break;
    case DSI_STATISTICS_METADATA:
        // Catalog, schema, table, then unique and reserved.
        CatalogOrSchema(DSI_CATALOG_NAME_COLUMN_TAG, false);
        CatalogOrSchema(DSI_SCHEMA_NAME_COLUMN_TAG, false);
        IdentifierOrOrdinary(DSI_TABLE_NAME_COLUMN_TAG);
        // Unique is consumed without a filter so that the peek below reaches the reserved value,
        // which only has to be present.
        Next();
        Peek();
        break;
    case DSI_PROCEDURES_METADATA:
    case DSI_FUNCTIONS_JDBC4_METADATA:
        CatalogOrSchema(DSI_CATALOG_NAME_COLUMN_TAG, false);
        CatalogOrSchema(DSI_SCHEMA_NAME_COLUMN_TAG, true);
        Pattern(DSI_PROCEDURE_NAME_COLUMN_TAG);
        break;
    case DSI_PROCEDURES_COLUMNS_METADATA:
    case DSI_FUNCTION_COLUMNS_JDBC4_METADATA:
        CatalogOrSchema(DSI_CATALOG_NAME_COLUMN_TAG, false);
        CatalogOrSchema(DSI_SCHEMA_NAME_COLUMN_TAG, true);
        Pattern(DSI_PROCEDURE_NAME_COLUMN_TAG);
        Pattern(DSI_COLUMN_NAME_COLUMN_TAG);
        break;
    case DSI_TYPE_INFO_METADATA:
        TypeInfo();
        break;
    case DSI_CATALOGSCHEMAONLY_METADATA:
        CatalogOrSchema(DSI_CATALOG_NAME_COLUMN_TAG, false);
        CatalogOrSchema(DSI_SCHEMA_NAME_COLUMN_TAG, true);
        break;
    case DSI_JDBC_ATTRIBUTES_METADATA:
        CatalogOrSchema(DSI_UDT_CATALOG_NAME_TAG, star);
        CatalogOrSchema(DSI_UDT_SCHEMA_NAME_TAG, true);
        Pattern(DSI_UDT_TYPE_NAME_TAG);
        Pattern(DSI_UDT_ATTR_NAME_TAG);
        break;
    case DSI_JDBC_SUPERTABLES_METADATA:
        CatalogOrSchema(DSI_CATALOG_NAME_COLUMN_TAG, star);
        CatalogOrSchema(DSI_SCHEMA_NAME_COLUMN_TAG, true);
        Pattern(DSI_TABLE_NAME_COLUMN_TAG);
        break;
    case DSI_JDBC_SUPERTYPES_METADATA:
        CatalogOrSchema(DSI_UDT_CATALOG_NAME_TAG, star);
        CatalogOrSchema(DSI_UDT_SCHEMA_NAME_TAG, true);
        Pattern(DSI_UDT_TYPE_NAME_TAG);
        break;
    case DSI_JDBC_UDT_METADATA:
        CatalogOrSchema(DSI_UDT_CATALOG_NAME_TAG, star);
        CatalogOrSchema(DSI_UDT_SCHEMA_NAME_TAG, true);
        Pattern(DSI_UDT_TYPE_NAME_TAG);
        // This takes everything that is left, so it has to be the last step.
        IntegerSetOfTheRest(DSI_UDT_DATA_TYPE_TAG);
        break;
    default:
        DSIClientErrors::ThrowInvalidMetadataTableID(m_tableID);
    }
}

// Moves ownership of the filters to the caller and leaves this object with none.
void FilterCreator::AppendTo(std::vector<DSIMetadataFilter*>& out_metadataFilters)
{
    // Reserving first means push_back cannot fail in the loop, where a released filter would have
    // no owner and leak.
    out_metadataFilters.reserve(out_metadataFilters.size() + m_metadataFilters.size());
    for (size_t i = 0; i < m_metadataFilters.size(); ++i)
    {
        out_metadataFilters.push_back(m_metadataFilters.Release(i));
    }
    m_metadataFilters.DeleteClear();
}

// The empty test comes first, so an empty string asks for a null or empty name even when arguments
// are identifiers. A null value is not empty in this sense and goes on to the factory like any
// other.
void FilterCreator::CatalogOrSchema(DSIOutputMetadataColumnTag in_tag, bool in_usePattern)
{
    const tolva_wstring& value = Next().GetWStringValue();
    if (!value.IsNull() && value.IsEmpty())
    {
        Add(m_filterFactory.CreateIsNullOrEmptyFilter(m_connection, m_tableID, in_tag, true));
    }
    else if (m_filterAsIdentifier)
    {
        Add(m_filterFactory.CreateIdentifierFilter(value, m_escapeChar, m_identifierQuoteChar, m_tableID, in_tag,
                                                   true));
    }
    else if (in_usePattern)
    {
        Add(m_filterFactory.CreatePatternValueFilter(value, m_escapeChar, m_identifierQuoteChar, m_tableID, in_tag,
                                                     true));
    }
    else
    {
        Add(m_filterFactory.CreateOrdinaryFilter(value, m_escapeChar, m_identifierQuoteChar, m_tableID, in_tag, true));
    }
}

// Has no special case for an empty string, unlike CatalogOrSchema: it reaches the factory as it
// is.
void FilterCreator::Pattern(DSIOutputMetadataColumnTag in_tag)
{
    const tolva_wstring& value = Next().GetWStringValue();
    if (m_filterAsIdentifier)
    {
        Add(m_filterFactory.CreateIdentifierFilter(value, m_escapeChar, m_identifierQuoteChar, m_tableID, in_tag,
                                                   true));
    }
    else
    {
        Add(m_filterFactory.CreatePatternValueFilter(value, m_escapeChar, m_identifierQuoteChar, m_tableID, in_tag,
                                                     true));
    }
}

// For names that are never patterns: the argument is an identifier or an ordinary value.
void FilterCreator::IdentifierOrOrdinary(DSIOutputMetadataColumnTag in_tag)
{
    const tolva_wstring& value = Next().GetWStringValue();
    if (m_filterAsIdentifier)
    {
        Add(m_filterFactory.CreateIdentifierFilter(value, m_escapeChar, m_identifierQuoteChar, m_tableID, in_tag,
                                                   true));
    }
    else
    {
        Add(m_filterFactory.CreateOrdinaryFilter(value, m_escapeChar, m_identifierQuoteChar, m_tableID, in_tag, true));
    }
}

void FilterCreator::ValueList(DSIOutputMetadataColumnTag in_tag)
{
    const tolva_wstring& value = Next().GetWStringValue();
    Add(m_filterFactory.CreateValueListFilter(value, m_escapeChar, m_identifierQuoteChar, m_tableID, in_tag, true));
}

void FilterCreator::SmallInt(DSIOutputMetadataColumnTag in_tag)
{
    Add(m_filterFactory.CreateSmallIntFilter(m_tableID, in_tag, Next().GetInt16Value()));
}

void FilterCreator::TypeInfo()
{
    // SQL_ALL_TYPES (0) makes no filter.
    if (0 != Peek().GetInt16Value())
    {
        SmallInt(DSI_DATA_TYPE_COLUMN_TAG);
    }
}

// Collects the remaining values into one filter. If none remain, the filter is still created, with
// an empty set.
void FilterCreator::IntegerSetOfTheRest(DSIOutputMetadataColumnTag in_tag)
{
    std::vector<int> values;
    while (m_filterValuesEnd != m_nextFilterValue)
    {
        values.push_back(Next().GetInt32Value());
    }
    Add(m_filterFactory.CreateIntegerSetFilter(m_tableID, in_tag, values));
}

// Peek checks for the end before the iterator moves, so it cannot run past it. The reference stays
// good afterwards because it refers to the caller's vector, not to the iterator.
const Variant& FilterCreator::Next()
{
    const Variant& value = Peek();
    ++m_nextFilterValue;
    return value;
}

const Variant& FilterCreator::Peek() const
{
    if (m_filterValuesEnd == m_nextFilterValue)
    {
        TOLVA_THROW(DSIException(DIAG_GENERAL_ERROR, tolva_wstring("CatFnTooFewFilters")));
    }
    return *m_nextFilterValue;
}

// Decides whether catalog arguments are patterns in the tables and UDT lists. API type 0 with
// version 3, the values the constructor gives its lookups, makes this true; version 2 or another
// API type makes it false.
bool FilterCreator::CatalogsArePatterns() const
{
    return (0 == m_apiType) && (2 != m_apiVersion);
}

void FilterCreator::Add(AutoPtr<DSIMetadataFilter> in_filter)
{
    // Detaching comes after push_back: if that throws, in_filter still owns the filter and frees
    // it.
    m_metadataFilters.push_back(in_filter.Get());
    in_filter.Detach();
}

} // namespace DSI
} // namespace Tolva
