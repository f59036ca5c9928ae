// The catalog path of the engine: the engine's sources for the tables the
// data store leaves to it, and the order each catalog function prescribes.
#include "VAZAziruz/DSIExt/DSIExtSqlDataEngine.h"

#include "DSI/Client/DSIClientErrors.h"
#include "DSI/Client/DSIEmptyMetadataSource.h"
#include "DSI/Client/DSITableTypeOnlyMetadataSource.h"
#include "DSI/Client/FilteredMetadataResult.h"
#include "DSI/DSIPropertyUtilities.h"
#include "DSI/Exceptions/DSIExceptionUtilities.h"
#include "DSI/IStatement.h"
#include "Support/AutoVector.h"
#include "VAZAziruz/DSIExt/DSIExtCatalogSchemasOnlyMetadataSource.h"
#include "VAZAziruz/DSIExt/DSIExtCatalogsOnlyMetadataSource.h"
#include "VAZAziruz/DSIExt/DSIExtColumnsMetadataSource.h"
#include "VAZAziruz/DSIExt/DSIExtMetadataHelper.h"
#include "VAZAziruz/DSIExt/DSIExtPrimaryKeysMetadataSource.h"
#include "VAZAziruz/DSIExt/DSIExtProcedureColumnsMetadataSource.h"
#include "VAZAziruz/DSIExt/DSIExtProceduresMetadataSource.h"
#include "VAZAziruz/DSIExt/DSIExtSchemasOnlyMetadataSource.h"
#include "VAZAziruz/DSIExt/DSIExtSortedResultSet.h"
#include "VAZAziruz/DSIExt/DSIExtStatisticsMetadataSource.h"
#include "VAZAziruz/DSIExt/DSIExtTablesMetadataSource.h"

using namespace Tolva;
using namespace Tolva::DSI;
using namespace Tolva::Support;
using namespace Tolva::VAZAziruz;

namespace {

// Answers a catalog call with a filtered and, where an order is prescribed, sorted result.
// GetMetadataResultImplementation takes over the source, columns and filters and guards them
// against exceptions. MakeSortedMetadataResult then uses the given source or, when that is null,
// one from CreateDefaultMetadataImplementation, wraps it in a filtered result and asks
// BuildMetadataSortSpecs for the sort columns. The table id steers every step and indexes the
// table of sort orders, so an id outside 0 to this constant ends in an exception.
const tolva_int32 s_lastMetadataTableID = DSI_JDBC_UDT_METADATA;

// The sort columns of a catalog table, by table id, for ODBC and OLE DB
// clients; -1 ends a list. Table 7 (foreign keys) depends on its arguments.
struct CatalogSortOrder
{
    // The longest list has eight columns, which with its -1 fills all nine places. Each list needs
    // that -1: places left out are zero, which reads as column 0, so the append loop would add
    // column 0 again and run past the array.
    tolva_int16 m_odbc[9];
    tolva_int16 m_oledb[9];
};

// A row's position is its table id; the numbers in the comments are not checked by the compiler.
// Raising s_lastMetadataTableID without adding a row leaves a zero-filled row with no -1. For
// example, table 5 sorts by columns 0, 1, 2, 16 for ODBC but stops after 2 for OLE DB. The ODBC
// list of row 7 is never read, as BuildMetadataSortSpecs returns before it gets there.
const CatalogSortOrder s_catalogSortOrders[s_lastMetadataTableID + 1] = {
    /* 0 */ {{3, 0, 1, 2, -1}, {3, 0, 1, 2, -1}},
    /* 1 */ {{0, -1}, {0, -1}},
    /* 2 */ {{1, -1}, {1, -1}},
    /* 3 */ {{3, -1}, {3, -1}},
    /* 4 */ {{0, 1, 2, 5, 4, -1}, {0, 1, 2, 5, -1}},
    /* 5 */ {{0, 1, 2, 16, -1}, {0, 1, 2, -1}},
    /* 6 */ {{0, 1, 2, 3, 6, -1}, {2, 3, 4, 5, 6, 7, 8, -1}},
    /* 7 */ {{-1}, {4, 5, 6, -1}},
    /* 8 */ {{0, 1, 2, 4, -1}, {0, 1, 2, -1}},
    /* 9 */ {{0, -1}, {0, -1}},
    /* 10 */ {{0, 1, 2, 3, 6, 4, 5, 7, -1}, {0, 1, 2, 3, 6, 4, 5, 7, -1}},
    /* 11 */ {{0, 1, 2, -1}, {0, 1, 2, -1}},
    /* 12 */ {{0, 1, 2, 19, 17, -1}, {0, 1, 2, -1}},
    /* 13 */ {{1, 0, -1}, {-1}},
    /* 14 */ {{0, 1, -1}, {0, 1, -1}},
    /* 15 */ {{0, 1, 2, 5, -1}, {0, 1, 2, 5, -1}},
    /* 16 */ {{0, 1, 2, 16, -1}, {0, 1, 2, 16, -1}},
    /* 17 */ {{0, 1, 2, 3, -1}, {0, 1, 2, 3, -1}},
    /* 18 */ {{0, 1, 2, 15, -1}, {0, 1, 2, 15, -1}},
    /* 19 */ {{-1}, {-1}},
    /* 20 */ {{-1}, {-1}},
    /* 21 */ {{4, 0, 1, 2, -1}, {4, 0, 1, 2, -1}},
};

// Columns count from 0 in the ODBC foreign key result: 4, 5 and 6 name the foreign key table and 8
// is the key sequence, which keeps the columns of a multi-column key in order.
const tolva_int16 s_foreignKeysByForeignSide[] = {4, 5, 6, 8, -1};
const tolva_int16 s_foreignKeysByPrimarySide[] = {0, 1, 2, 8, -1};

// A restriction that is stored with a null value counts as absent, just like one that is not in
// the map.
bool IsCatalogRestrictionPresent(const DSIMetadataRestrictions& in_restrictions, DSIOutputMetadataColumnTag in_tag)
{
    DSIMetadataRestrictions::const_iterator found = in_restrictions.find(in_tag);
    return (in_restrictions.end() != found) && !found->second.IsNull();
}

void AppendCatalogSortSpecs(const tolva_int16* in_columns, std::vector<SESortSpec>& out_sortSpecs)
{
    // The end mark must be tested before the cast below, which would turn -1 into column 65535.
    // Entries already in the vector stay ahead of the new ones.
    for (; -1 != *in_columns; ++in_columns)
    {
        out_sortSpecs.emplace_back(static_cast<tolva_uint16>(*in_columns), true);
    }
}

[[noreturn]] void ThrowInvalidCatalogTable(DSIMetadataTableID in_metadataTableID)
{
    DSIClientErrors::ThrowInvalidMetadataTableID(in_metadataTableID);
}

} // namespace

void DSIExtSqlDataEngine::BuildMetadataSortSpecs(DSIMetadataTableID in_metadataTableID,
                                                 const DSIMetadataRestrictions& in_restrictions, bool in_isOLEDB,
                                                 std::vector<SESortSpec>& out_sortSpecs)
{
    // Both ends are checked because the id is used as an array index further down.
    if ((in_metadataTableID < 0) || (in_metadataTableID > s_lastMetadataTableID))
    {
        ThrowInvalidCatalogTable(in_metadataTableID);
    }
    if ((DSI_FOREIGN_KEYS_METADATA == in_metadataTableID) && !in_isOLEDB)
    {
        // The rows are ordered by the side the caller did not fix: with the primary key table
        // given, they are grouped by foreign key table. When both names are given this test wins,
        // so the order is 4, 5, 6, 8.
        if (IsCatalogRestrictionPresent(in_restrictions, DSI_PRIMARY_KEY_TABLE_NAME_COLUMN_TAG))
        {
            AppendCatalogSortSpecs(s_foreignKeysByForeignSide, out_sortSpecs);
        }
        else if (IsCatalogRestrictionPresent(in_restrictions, DSI_FOREIGN_KEY_TABLE_NAME_COLUMN_TAG))
        {
            AppendCatalogSortSpecs(s_foreignKeysByPrimarySide, out_sortSpecs);
        }
        // With neither table name given nothing is appended, and MakeSortedMetadataResult then
        // returns the rows unsorted.
        return;
    }
    const CatalogSortOrder& order = s_catalogSortOrders[in_metadataTableID];
    AppendCatalogSortSpecs(in_isOLEDB ? order.m_oledb : order.m_odbc, out_sortSpecs);
}

AutoPtr<DSIExtMetadataHelper> DSIExtSqlDataEngine::GetMetadataHelper()
{
    AutoPtr<DSIExtMetadataHelper> helper(CreateMetadataHelper());
    // The null is turned into an exception here so that the sources below can be built without
    // each testing for a missing helper.
    if (helper.IsNull())
    {
        DSIExceptionUtilities::DSIThrowFunctionNotSupportedException();
    }
    return helper;
}

DSIMetadataSource* DSIExtSqlDataEngine::CreateDefaultMetadataImplementation(
    DSIMetadataTableID in_metadataTableID, const DSIMetadataRestrictions& in_restrictions)
{
    IConnection* connection = GetStatement()->GetParentConnection();
    switch (in_metadataTableID)
    {
        case DSI_TABLES_METADATA: return new DSIExtTablesMetadataSource(in_restrictions, GetMetadataHelper(), this);
        case DSI_CATALOGONLY_METADATA:
            // The connection's support is tested before the helper is made, so a connection
            // without catalogs gets the "not supported" error whatever helper the data store has.
            if (!DSIPropertyUtilities::HasCatalogSupport(connection))
            {
                DSIExceptionUtilities::DSIThrowFunctionNotSupportedException();
            }
            return new DSIExtCatalogsOnlyMetadataSource(in_restrictions, GetMetadataHelper());
        case DSI_SCHEMAONLY_METADATA:
            if (!DSIPropertyUtilities::HasSchemaSupport(connection))
            {
                DSIExceptionUtilities::DSIThrowFunctionNotSupportedException();
            }
            return new DSIExtSchemasOnlyMetadataSource(in_restrictions, GetMetadataHelper());
        case DSI_TABLETYPEONLY_METADATA: return new DSITableTypeOnlyMetadataSource(in_restrictions);
        case DSI_COLUMNS_METADATA: return new DSIExtColumnsMetadataSource(in_restrictions, GetMetadataHelper(), this);
        // This source and the statistics source take no helper, only the engine, so they also work
        // for a data store whose CreateMetadataHelper returns null.
        case DSI_PRIMARY_KEYS_METADATA: return new DSIExtPrimaryKeysMetadataSource(in_restrictions, this);
        case DSI_STATISTICS_METADATA: return new DSIExtStatisticsMetadataSource(in_restrictions, this);
        case DSI_PROCEDURES_METADATA:
        case DSI_PROCEDURES_COLUMNS_METADATA:
            // One test serves both procedure tables; the id is compared again below to choose
            // between them.
            if (!DSIPropertyUtilities::HasStoredProcedureSupport(connection))
            {
                DSIExceptionUtilities::DSIThrowFunctionNotSupportedException();
            }
            if (DSI_PROCEDURES_METADATA == in_metadataTableID)
            {
                return new DSIExtProceduresMetadataSource(in_restrictions, GetMetadataHelper(), this);
            }
            return new DSIExtProcedureColumnsMetadataSource(in_restrictions, GetMetadataHelper(), this);
        case DSI_CATALOGSCHEMAONLY_METADATA:
            if (!DSIPropertyUtilities::HasSchemaSupport(connection))
            {
                DSIExceptionUtilities::DSIThrowFunctionNotSupportedException();
            }
            return new DSIExtCatalogSchemasOnlyMetadataSource(in_restrictions, GetMetadataHelper());
        default:
            // A valid id without a case of its own, such as foreign keys, gets the empty source,
            // so the client sees a result without rows instead of an error. Only an id out of
            // range throws.
            if ((in_metadataTableID < 0) || (in_metadataTableID > s_lastMetadataTableID))
            {
                ThrowInvalidCatalogTable(in_metadataTableID);
            }
            return new DSIEmptyMetadataSource(in_restrictions);
    }
}

IResult* DSIExtSqlDataEngine::GetMetadataResultImplementation(DSIMetadataTableID in_metadataTableID,
                                                              const DSIMetadataRestrictions& in_restrictions,
                                                              DSIMetadataSource* in_metadataSource,
                                                              std::vector<DSIOutputMetadataColumn*>& io_columns,
                                                              std::vector<DSIMetadataFilter*>& io_filters)
{
    // Owned from the first line on, so the source is freed whichever later step throws.
    AutoPtr<DSIMetadataSource> source(in_metadataSource);
    try
    {
        return MakeSortedMetadataResult(in_metadataTableID, in_restrictions, source, io_columns, io_filters);
    }
    catch (...)
    {
        // What the filtered result did not take over yet is ours to free.
        AutoVector<DSIOutputMetadataColumn> columns;
        // The locals free what they took when the handler is left, and the exception then goes on
        // unchanged. The caller must not use the column and filter pointers after a failure.
        columns.TakeFrom(io_columns);
        AutoVector<DSIMetadataFilter> filters;
        filters.TakeFrom(io_filters);
        throw;
    }
}

IResult* DSIExtSqlDataEngine::MakeSortedMetadataResult(DSIMetadataTableID in_metadataTableID,
                                                       const DSIMetadataRestrictions& in_restrictions,
                                                       AutoPtr<DSIMetadataSource> in_source,
                                                       std::vector<DSIOutputMetadataColumn*>& io_columns,
                                                       std::vector<DSIMetadataFilter*>& io_filters)
{
    AutoPtr<DSIMetadataSource> source(in_source);
    // Made here if no earlier call needed it, even when the result turns out to need no sorting.
    DSIExtDataEngineContext* context = GetContext();
    if (source.IsNull())
    {
        source = CreateDefaultMetadataImplementation(in_metadataTableID, in_restrictions);
    }
    // This matters for a source given by the data store, as the default path has already rejected
    // a bad id. An id that is too high stops here, before the columns and filters are handed over;
    // a negative one is caught by BuildMetadataSortSpecs.
    if (in_metadataTableID > s_lastMetadataTableID)
    {
        ThrowInvalidCatalogTable(in_metadataTableID);
    }
    // The filtered result takes over the columns and filters. It is held by an AutoPtr because
    // building the sort specs can still throw.
    AutoPtr<IResult> result(new FilteredMetadataResult(source, io_columns, io_filters, GetLog(),
                                                       ShouldPerformFiltering()));
    std::vector<SESortSpec> sortSpecs;
    BuildMetadataSortSpecs(in_metadataTableID, in_restrictions, IsOLEDB(), sortSpecs);
    // Reached for tables 19 and 20, for table 13 with OLE DB, and for ODBC foreign keys without a
    // table name. The rows then keep the order of the source.
    if (sortSpecs.empty())
    {
        return result.Detach();
    }
    // Either property may be missing from the context: the null collation then falls back to 0 and
    // compression to off.
    const AttributeData* nullCollation = context->GetProperty(DSI_CONN_NULL_COLLATION);
    const AttributeData* compress = context->GetProperty(DSI_CONN_SHOULD_COMPRESS);
    return new DSIExtSortedResultSet(*GetStatement(), *context, result, sortSpecs, nullptr,
                                     (nullptr == nullCollation) ? 0 : nullCollation->GetUInt32Value(),
                                     (nullptr != compress) && (0 != compress->GetUInt16Value()));
}
