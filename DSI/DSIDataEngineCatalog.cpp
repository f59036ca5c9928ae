// The catalog path of the default data engine and its catalog helper.
#include "DSI/DSIDataEngine.h"

#include "DSI/Client/DSIClientErrors.h"
#include "DSI/Client/DSIColumnMetadata.h"
#include "DSI/Client/DSIMetadataFilterFactory.h"
#include "DSI/Client/DSIMetadataRestrictionGenerator.h"
#include "DSI/Client/DSIOutputMetadataColumnFactory.h"
#include "DSI/Client/DSITableTypeOnlyMetadataSource.h"
#include "DSI/Client/FilteredMetadataResult.h"
#include "DSI/Client/DSIEmptyMetadataSource.h"
#include "DSI/Client/OLEDB/SchemaResultAdapters.h"
#include "DSI/IConnection.h"
#include "DSI/IStatement.h"
#include "Support/AutoVector.h"
#include "Support/Exceptions/ErrorException.h"
#include "Support/Exceptions/TolvaThrow.h"
#include "Support/TolvaAbort.h"

namespace Tolva {
namespace DSI {

namespace {

// Which connection limit bounds a name column; the others have fixed sizes.
struct CatalogNameLimit
{
    // Compared with the requested column tag in GetColumnSize.
    tolva_int32 m_tag;
    // The connection property that holds the limit as a uint16, where 0 stands for no limit.
    DSIConnPropertyKey m_limit;
};

// Searched from the start for each request, before the fixed sizes. No tag is in both tables, so
// the order of the two searches does not change a result; a tag added to both would take the
// connection's limit.
const CatalogNameLimit g_catalogNameLimits[] = {
    {0, DSI_CONN_MAX_CATALOG_NAME_LEN},   {29, DSI_CONN_MAX_CATALOG_NAME_LEN},  {34, DSI_CONN_MAX_CATALOG_NAME_LEN},
    {82, DSI_CONN_MAX_CATALOG_NAME_LEN},  {84, DSI_CONN_MAX_CATALOG_NAME_LEN},  {87, DSI_CONN_MAX_CATALOG_NAME_LEN},
    {104, DSI_CONN_MAX_CATALOG_NAME_LEN}, {113, DSI_CONN_MAX_CATALOG_NAME_LEN}, {116, DSI_CONN_MAX_CATALOG_NAME_LEN},
    {126, DSI_CONN_MAX_CATALOG_NAME_LEN}, {1, DSI_CONN_MAX_SCHEMA_NAME_LEN},    {30, DSI_CONN_MAX_SCHEMA_NAME_LEN},
    {35, DSI_CONN_MAX_SCHEMA_NAME_LEN},   {83, DSI_CONN_MAX_SCHEMA_NAME_LEN},   {85, DSI_CONN_MAX_SCHEMA_NAME_LEN},
    {88, DSI_CONN_MAX_SCHEMA_NAME_LEN},   {105, DSI_CONN_MAX_SCHEMA_NAME_LEN},  {114, DSI_CONN_MAX_SCHEMA_NAME_LEN},
    {117, DSI_CONN_MAX_SCHEMA_NAME_LEN},  {127, DSI_CONN_MAX_SCHEMA_NAME_LEN},  {2, DSI_CONN_MAX_TABLE_NAME_LEN},
    {31, DSI_CONN_MAX_TABLE_NAME_LEN},    {36, DSI_CONN_MAX_TABLE_NAME_LEN},    {112, DSI_CONN_MAX_TABLE_NAME_LEN},
    {128, DSI_CONN_MAX_TABLE_NAME_LEN},   {5, DSI_CONN_MAX_PROCEDURE_NAME_LEN}, {73, DSI_CONN_MAX_PROCEDURE_NAME_LEN},
    {10, DSI_CONN_MAX_COLUMN_NAME_LEN},   {32, DSI_CONN_MAX_COLUMN_NAME_LEN},   {33, DSI_CONN_MAX_COLUMN_NAME_LEN},
    {37, DSI_CONN_MAX_COLUMN_NAME_LEN},   {41, DSI_CONN_MAX_COLUMN_NAME_LEN},   {45, DSI_CONN_MAX_COLUMN_NAME_LEN},
    {50, DSI_CONN_MAX_COLUMN_NAME_LEN},   {122, DSI_CONN_MAX_COLUMN_NAME_LEN},  {11, DSI_CONN_MAX_USER_NAME_LEN},
    {12, DSI_CONN_MAX_USER_NAME_LEN},     {92, DSI_CONN_MAX_USER_NAME_LEN},     {44, DSI_CONN_MAX_IDENTIFIER_LEN},
};

// A column tag whose size does not depend on the connection.
struct CatalogFixedSize
{
    tolva_int32 m_tag;
    tolva_uint32 m_size;
};

const CatalogFixedSize g_catalogFixedSizes[] = {
    {3, 32},    {13, 32},   {53, 32},   {54, 32},   {55, 32},   {4, 254},   {27, 254},  {110, 254}, {111, 254},
    {14, 3},    {16, 128},  {61, 128},  {86, 128},  {89, 128},  {90, 128},  {102, 128}, {103, 128}, {106, 128},
    {107, 128}, {115, 128}, {118, 128}, {120, 128}, {123, 128}, {22, 4000}, {91, 4000}, {125, 4000}, {47, 1},
};

const tolva_uint32 CATALOG_DEFAULT_NAME_LIMIT = 1024;

// Tags run from 0 to DSI_MAX_COLUMN_TAG with gaps at 51, 52, 67 to 70 and 74. A tag that fills a
// gap must be taken out here, or GetColumnSize keeps throwing for it.
bool IsUndefinedCatalogTag(tolva_int32 in_tag)
{
    return (in_tag < 0) || (in_tag > DSI_MAX_COLUMN_TAG) || (51 == in_tag) || (52 == in_tag) ||
           ((67 <= in_tag) && (in_tag <= 70)) || (74 == in_tag);
}

// A filter can be absent in two ways: as a variant of type NULL or as a variant whose wide string
// is null. The type is tested first, so the string is not read from a NULL variant.
bool IsCatalogFilterValueNull(const Variant& in_value)
{
    return (Variant::TYPE_NULL == in_value.GetValueType()) || in_value.GetWStringValue().IsNull();
}

} // namespace

DSIDataEngine::CatalogFunctionHelper::CatalogFunctionHelper(IConnection* in_connection) : m_connection(in_connection)
{
    TOLVA_ASSERT(m_connection);
}

SharedPtr<ICollation> DSIDataEngine::CatalogFunctionHelper::GetStringCollation(DSIOutputMetadataColumnTag,
                                                                               DSIMetadataTableID) const
{
    return DSIColumnMetadata::GetDefaultCollation();
}

tolva_uint32 DSIDataEngine::CatalogFunctionHelper::GetColumnSize(DSIOutputMetadataColumnTag in_tag,
                                                                 DSIMetadataTableID) const
{
    // Checked before the tables, so that an undefined tag throws instead of reaching the 0 at the
    // end.
    if (IsUndefinedCatalogTag(in_tag))
    {
        DSIClientErrors::ThrowInvalidColumnTag(in_tag);
    }
    for (const CatalogNameLimit& limit : g_catalogNameLimits)
    {
        if (limit.m_tag == in_tag)
        {
            // For tag 2 a table name limit of 128 gives 128, while a limit of 0 gives 1024.
            const tolva_uint16 length = m_connection->GetProperty(limit.m_limit)->GetUInt16Value();
            return (0 == length) ? CATALOG_DEFAULT_NAME_LIMIT : length;
        }
    }
    for (const CatalogFixedSize& fixed : g_catalogFixedSizes)
    {
        if (fixed.m_tag == in_tag)
        {
            return fixed.m_size;
        }
    }
    // A defined tag that neither table lists, such as 6, has no character size.
    return 0;
}

const DSIDataEngine::CatalogFunctionHelper& DSIDataEngine::GetCatalogFunctionHelper()
{
    if (m_catalogFunctionHelper.IsNull())
    {
        // Made on the first request and then kept by the engine, so later calls return the same
        // helper. The method is virtual, and MakeNewMetadataResult gets its helper through it, so
        // a derived engine can supply its own.
        m_catalogFunctionHelper = new CatalogFunctionHelper(m_statement->GetParentConnection());
    }
    return *m_catalogFunctionHelper;
}

// Works in a fixed order: arguments, filters, restrictions, source, columns, result, adapter. Each
// step needs what the earlier ones made, and the ownership of filters, columns and source passes
// to the result only near the end. The caller receives the finished result.
IResult* DSIDataEngine::MakeNewMetadataResult(DSIMetadataTableID in_metadataTableID,
                                              const std::vector<Variant>& in_filterValues,
                                              const tolva_wstring& in_escapeChar,
                                              const tolva_wstring& in_identifierQuoteChar, bool in_filterAsIdentifier)
{
    // Without in_filterAsIdentifier the API is taken as 0, which turns off both the OLE DB type
    // mapping and the schema adapter. The column factory below still gets the engine's own answer
    // from IsOLEDB.
    const tolva_int32 dataAccessAPI = in_filterAsIdentifier ? m_dataAccessAPI : 0;
    // These two own the filters and columns while the steps below may still throw.
    AutoVector<DSIMetadataFilter> filters;
    AutoVector<DSIOutputMetadataColumn> columns;
    try
    {
        // Only type information has its arguments mapped; in_filterValues stays as it came,
        // because the adapter needs the original values at the end.
        const std::vector<Variant> arguments = (DSI_TYPE_INFO_METADATA == in_metadataTableID)
                                                   ? MapTypeValuesIfNecessary(in_filterValues, dataAccessAPI)
                                                   : in_filterValues;
        IConnection* connection = m_statement->GetParentConnection();
        std::vector<DSIMetadataFilter*> madeFilters;
        DSIMetadataFilterFactory::PopulateDSIMetadataFilterList(arguments, in_metadataTableID, in_escapeChar,
                                                                in_identifierQuoteChar, in_filterAsIdentifier,
                                                                IsODBCVersion3(), madeFilters, connection);
        filters.TakeFrom(madeFilters);

        DSIMetadataRestrictions restrictions;
        DSIMetadataRestrictionGenerator generator(restrictions, ShouldPerformFiltering());
        // A second list of the same pointers for the generator and the source. Ownership stays
        // with filters, so neither list may be used to delete them.
        std::vector<DSIMetadataFilter*> visited(filters.begin(), filters.end());
        // Must run before the source is made, since MakeNewMetadataTable is given the restrictions
        // filled here.
        generator.PopulateDSIInputFilterMap(in_metadataTableID, arguments, visited);

        // Held until the result owns it, so that nothing below leaks it.
        AutoPtr<DSIMetadataSource> source(MakeNewMetadataTable(in_metadataTableID, restrictions, visited,
                                                               in_escapeChar, in_identifierQuoteChar,
                                                               in_filterAsIdentifier));
        const CatalogFunctionHelper& helper = GetCatalogFunctionHelper();
        const bool isODBC3 = IsODBCVersion3();
        std::vector<DSIOutputMetadataColumn*> madeColumns;
        try
        {
            DSIOutputMetadataColumnFactory::PopulateDSIOutputMetadataColumnList(
                m_statement, in_metadataTableID, IsOLEDB(), isODBC3, madeColumns, helper, source.Get());
        }
        catch (...)
        {
            // Columns made before the failure are still in the plain vector; taking them over here
            // lets them be freed as the exception leaves.
            columns.TakeFrom(madeColumns);
            throw;
        }
        columns.TakeFrom(madeColumns);

        // GetMetadataResultImplementation takes plain vectors, so the pointers are moved out one
        // by one. The loops count on Release keeping the size of the vector, and DeleteClear then
        // drops the emptied slots.
        std::vector<DSIOutputMetadataColumn*> resultColumns;
        std::vector<DSIMetadataFilter*> resultFilters;
        for (size_t i = 0; i < columns.size(); ++i)
        {
            resultColumns.push_back(columns.Release(i));
        }
        columns.DeleteClear();
        for (size_t i = 0; i < filters.size(); ++i)
        {
            resultFilters.push_back(filters.Release(i));
        }
        filters.DeleteClear();
        // Detach gives the source away, and passes null when the engine has none for this table,
        // which the callee accepts.
        IResult* result = GetMetadataResultImplementation(in_metadataTableID, restrictions, source.Detach(),
                                                          resultColumns, resultFilters);
        // The adapter gets the caller's unmapped values. Under OLE DB the mapped type list is just
        // 0, so the requested type would otherwise be lost.
        return AdaptResultForAPI(dataAccessAPI, in_metadataTableID, in_filterValues, result);
    }
    catch (...)
    {
        // The failure is logged with this method's name and then passed on to the caller.
        ErrorException::LogCurrentException(GetLog(), __FILE__, "Tolva::DSI", "DSIDataEngine",
                                            "MakeNewMetadataResult", __LINE__);
        TOLVA_RETHROW;
    }
}

DSIMetadataSource* DSIDataEngine::MakeNewMetadataTable(DSIMetadataTableID in_metadataTableID,
                                                       const DSIMetadataRestrictions& in_restrictions,
                                                       const tolva_wstring&, const tolva_wstring&, bool)
{
    if (DSI_TABLETYPEONLY_METADATA == in_metadataTableID)
    {
        return new DSITableTypeOnlyMetadataSource(in_restrictions);
    }
    return nullptr;
}

// The filters are dropped and the call goes on to the shorter virtual form, so an engine that
// needs no filters overrides only that one.
DSIMetadataSource* DSIDataEngine::MakeNewMetadataTable(DSIMetadataTableID in_metadataTableID,
                                                       const DSIMetadataRestrictions& in_restrictions,
                                                       const std::vector<DSIMetadataFilter*>&,
                                                       const tolva_wstring& in_escapeChar,
                                                       const tolva_wstring& in_identifierQuoteChar,
                                                       bool in_filterAsIdentifier)
{
    return MakeNewMetadataTable(in_metadataTableID, in_restrictions, in_escapeChar, in_identifierQuoteChar,
                                in_filterAsIdentifier);
}

IResult* DSIDataEngine::GetMetadataResultImplementation(DSIMetadataTableID,
                                                        const DSIMetadataRestrictions& in_restrictions,
                                                        DSIMetadataSource* in_metadataSource,
                                                        std::vector<DSIOutputMetadataColumn*>& io_columns,
                                                        std::vector<DSIMetadataFilter*>& io_filters)
{
    // Remembered before the empty source takes the place of a null one, since afterwards the two
    // cases look alike.
    const bool hasSource = nullptr != in_metadataSource;
    AutoPtr<DSIMetadataSource> source(hasSource ? in_metadataSource : new DSIEmptyMetadataSource(in_restrictions));
    // An empty source has no rows to filter, so the driver's property is not even read for it.
    const bool performFiltering = hasSource && ShouldPerformFiltering();
    return new FilteredMetadataResult(source, io_columns, io_filters, GetLog(), performFiltering);
}

IResult* DSIDataEngine::AdaptResultForAPI(tolva_int32 in_dataAccessAPI, DSIMetadataTableID in_metadataTableID,
                                          const std::vector<Variant>& in_unmappedFilterValues, IResult* in_result)
{
    // Owned from the first line, so the result is freed if making or setting up the adapter
    // throws.
    AutoPtr<IResult> result(in_result);
    AutoPtr<SchemaResultAdapter> adapter;
    if (OLEDB_DATA_ACCESS_API == in_dataAccessAPI)
    {
        adapter = SchemaResultAdapters::CreateAdapter(in_metadataTableID);
    }
    // Null either because the API is not OLE DB or because the table has no adapter; both return
    // the plain result.
    if (adapter.IsNull())
    {
        return result.Detach();
    }
    if (DSI_TYPE_INFO_METADATA == in_metadataTableID)
    {
        // The cast is unchecked and relies on CreateAdapter returning a ProviderTypesResultAdapter
        // for the type information table.
        ProviderTypesResultAdapter& providerTypes = static_cast<ProviderTypesResultAdapter&>(*adapter);
        // The first value is the type and the second the best-match flag. Each is optional: a list
        // that is too short or a null value leaves that filter unset.
        if (!in_unmappedFilterValues.empty() && !IsCatalogFilterValueNull(in_unmappedFilterValues[0]))
        {
            providerTypes.SetTypeFilter(in_unmappedFilterValues[0].GetUInt16Value());
        }
        if ((in_unmappedFilterValues.size() > 1) && !IsCatalogFilterValueNull(in_unmappedFilterValues[1]))
        {
            providerTypes.SetBestMatchFilter(in_unmappedFilterValues[1].GetBoolValue());
        }
    }
    // The adapter takes over the result once its filters are set, and is itself returned as the
    // result.
    adapter->TakeResult(result);
    return adapter.Detach();
}

} // namespace DSI
} // namespace Tolva
