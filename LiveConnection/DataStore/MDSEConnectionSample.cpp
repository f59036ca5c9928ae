// Sampling the tables the editor names into the catalog, database by
// database, with each collection's JSON filter; tables that fail keep their
// message in the result and the others are still sampled.
#include "LiveConnection/DataStore/MDSEConnection.h"

#include "DataStore/API/MDClient.h"
#include "DataStore/Core/MDConnection.h"
#include "DataStore/Core/MDErrors.h"
#include "DataStore/Metadata/MDMetadata.h"
#include "Support/Exceptions/ErrorException.h"

#include <algorithm>

namespace Tolva {
namespace DocODBC {

using LiveConnection::SampleResult;
using LiveConnection::TableErrorMap;
using LiveConnection::TableInfo;
using Support::ErrorException;

namespace {

const char* const SAMPLE_FILTER_PROPERTY = "jsonFilter";

// Refuses what the data store's settings cannot hold.
void CheckSamplingArguments(int in_method, int in_stepCount, int in_rowLimit)
{
    if ((MD_SAMPLING_FORWARD != in_method) && (MD_SAMPLING_BACKWARD != in_method) && (MD_SAMPLING_RANDOM != in_method))
    {
        ThrowKey("MDSamplingMethodUnknown", {Support::tolva_wstring(std::to_string(in_method))});
    }
    if (in_stepCount < 0)
    {
        ThrowKey("MDSamplingNegative", {Support::tolva_wstring("step count"),
                                        Support::tolva_wstring(std::to_string(in_stepCount))});
    }
    if (in_rowLimit < 0)
    {
        ThrowKey("MDSamplingNegative",
                 {Support::tolva_wstring("row limit"), Support::tolva_wstring(std::to_string(in_rowLimit))});
    }
}

} // namespace

void MDSEConnection::GetFilterString(const TableInfo& in_table, std::string& out_filter)
{
    out_filter.clear();
    const auto table = m_tableProperties.find(in_table);
    if (m_tableProperties.end() == table)
    {
        return;
    }
    const auto filter = table->second.find(SAMPLE_FILTER_PROPERTY);
    if (table->second.end() != filter)
    {
        out_filter = filter->second;
    }
}

void MDSEConnection::Sample(SampleResult& io_result, const std::vector<TableInfo>& in_tables, int in_method,
                            int in_stepCount, int in_rowLimit)
{
    m_cancelRequested = false;
    MDConnection& connection = GetMDConnection();
    CheckSamplingArguments(in_method, in_stepCount, in_rowLimit);
    connection.SetSamplingSettings(in_method, static_cast<tolva_uint32>(in_stepCount),
                                   static_cast<tolva_uint32>(in_rowLimit));
    MDMetadata& metadata = *connection.GetMetadata();
    MDClient& client = *connection.GetClient();
    metadata.Clear();

    std::vector<TableInfo> tables(in_tables);
    std::sort(tables.begin(), tables.end());
    TableErrorMap errors;
    std::vector<std::string> views;
    std::vector<std::string> collections;
    // Why the current database's collections could not be listed; empty
    // when they were.
    std::string listingError;
    const TableInfo* previous = nullptr;
    for (const TableInfo& table : tables)
    {
        if (m_cancelRequested)
        {
            break;
        }
        if ((nullptr == previous) || (previous->m_catalogName != table.m_catalogName))
        {
            client.GetViews(table.m_catalogName, views);
            collections.clear();
            listingError.clear();
            try
            {
                metadata.ListCollections(table.m_catalogName, collections);
            }
            catch (ErrorException& e)
            {
                listingError = GetMessageForError(e);
            }
            std::sort(collections.begin(), collections.end());
        }
        previous = &table;
        if (!std::binary_search(collections.begin(), collections.end(), table.m_tableName))
        {
            // A table of a database that could not be listed is not known
            // to be missing: the listing's failure is what the user needs.
            errors[table] = listingError.empty() ? "Collection does not exist in database." : listingError;
            continue;
        }
        try
        {
            GetFilterString(table, m_filter);
            metadata.SampleCollection(table.m_catalogName, table.m_tableName, m_filter, views);
        }
        catch (ErrorException& e)
        {
            errors[table] = GetMessageForError(e);
        }
    }

    io_result.SetSchemaMap(metadata.ExportSchemaMap());
    io_result.SetErrorTables(errors);
    if (!errors.empty())
    {
        io_result.SetErrorMessage("Some tables failed to be sampled.");
    }
    m_tableProperties.clear();
    m_sampled = true;
}

} // namespace DocODBC
} // namespace Tolva
