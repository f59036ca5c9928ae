// The members that hand lists across: the tables of a listing as linked
// nodes, flattened columns, property arrays in both directions, sampling
// methods and the cells of a fetched row.
#include "LiveConnection/CInterface/LCFrame.h"
#include "LiveConnection/CInterface/LCFunctions.h"
#include "LiveConnection/ISEConnection.h"
#include "LiveConnection/ISEQueryResult.h"
#include "SchemaMap/JSONTools.h"

#include <climits>
#include <memory>
#include <stdexcept>

namespace Tolva {
namespace LiveConnection {

namespace {

// The caller's properties as a map: the first of equal keys wins.
SEPropertyMap ListPropertyMap(const DRIVER_PROPERTY_STRUCT* in_properties, int in_count)
{
    SEPropertyMap map;
    // The count is tested before the pointer, so a null array with a count of 0 is a valid way to
    // pass no properties.
    if (in_count <= 0)
    {
        return map;
    }
    if (nullptr == in_properties)
    {
        LCFrame::Refuse("properties");
    }
    for (int i = 0; i < in_count; ++i)
    {
        // emplace leaves an existing entry alone: a=1 followed by a=2 gives a=1. Both texts are
        // checked before the insertion, so a null value is refused even under a key that is
        // already present.
        map.emplace(LCFrame::Text(in_properties[i].m_key, "property key"),
                    LCFrame::Text(in_properties[i].m_value, "property value"));
    }
    return map;
}

// A null schema or catalog is the empty text; the name is required.
TableInfo ListTableInfo(const TABLE_INFO_STRUCT& in_table)
{
    return TableInfo{LCFrame::Text(in_table.m_tableName, "table name"),
                     (nullptr == in_table.m_schemaName) ? std::string() : in_table.m_schemaName,
                     (nullptr == in_table.m_catalogName) ? std::string() : in_table.m_catalogName};
}

// The way back from ListTableInfo: an empty schema or catalog leaves as null and returns as empty
// text. The pointer is borrowed, so the caller must pass a string that outlives the record it is
// put in.
const char* ListTextOrNull(const std::string& in_text)
{
    return in_text.empty() ? nullptr : in_text.c_str();
}

// The table of functions counts in int, so a larger size is refused rather than narrowed to a
// wrong or negative number.
int ListCount(size_t in_size)
{
    if (in_size > static_cast<size_t>(INT_MAX))
    {
        throw std::length_error("The list is too long to return.");
    }
    return static_cast<int>(in_size);
}

} // namespace

// The nodes are allocated one by one and given to the caller, while their texts stay in the
// storage's table buffer. A later call clears that buffer, so the texts of an earlier listing must
// no longer be read then, though its nodes still have to be released.
ERROR_INFO_STRUCT LCGetTableInfo(LCCONNECTION in_connection, TABLE_INFO_STRUCT** out_list, int* out_count)
{
    return LCFrame::Run<ISEConnection>(in_connection, [&](ISEConnection& io_connection) {
        // Both out arguments are checked before the connection is asked, so a null one is refused
        // without the cost of a listing.
        TABLE_INFO_STRUCT*& list = LCFrame::Out(out_list, "list");
        int& count = LCFrame::Out(out_count, "count");
        std::vector<TableInfo>& tables = LCStorage::Get().m_tableInfosBuffer;
        tables.clear();
        io_connection.GetTableInfo(tables);
        const int made = ListCount(tables.size());
        // The nodes are held by smart pointers while allocation can still throw; a failure halfway
        // frees those already made.
        std::vector<std::unique_ptr<TABLE_INFO_STRUCT>> nodes;
        nodes.reserve(tables.size());
        for (const TableInfo& table : tables)
        {
            nodes.emplace_back(new TABLE_INFO_STRUCT{table.m_tableName.c_str(), ListTextOrNull(table.m_schemaName),
                                                     ListTextOrNull(table.m_catalogName), nullptr});
        }
        // Written as i + 1 < size because size - 1 would wrap around for an empty list. With three
        // tables, node 0 points to 1 and 1 to 2, and the last keeps the null it was created with.
        for (size_t i = 0; i + 1 < nodes.size(); ++i)
        {
            nodes[i]->m_next = nodes[i + 1].get();
        }
        // The caller's variables are written only when nothing more can throw, so a failed call
        // leaves them unchanged. No tables gives a null list and a count of 0.
        list = nodes.empty() ? nullptr : nodes.front().get();
        count = made;
        // From here on the caller owns every node.
        for (std::unique_ptr<TABLE_INFO_STRUCT>& node : nodes)
        {
            node.release();
        }
    });
}

ERROR_INFO_STRUCT LCReleaseTableInfo(TABLE_INFO_STRUCT* in_node)
{
    // Deleting null does nothing, so releasing an empty listing succeeds. The rest of the list is
    // not followed.
    delete in_node;
    return LCFrame::Success();
}

ERROR_INFO_STRUCT LCGetFlattenedColumns(LCCONNECTION in_connection, const char* in_columnDefinition,
                                        const char** in_columns, int in_numColumns, int in_numToFlatten,
                                        const char* in_parentTable, const char* in_table, const char** out_json)
{
    return LCFrame::Run<ISEConnection>(in_connection, [&](ISEConnection& io_connection) {
        const char*& out = LCFrame::Out(out_json, "columns JSON");
        // This check must precede the conversion to size_t below, where -1 would become an
        // enormous number to reserve.
        if (in_numColumns < 0)
        {
            throw std::length_error("The number of column texts is negative.");
        }
        if ((in_numColumns > 0) && (nullptr == in_columns))
        {
            LCFrame::Refuse("column texts");
        }
        std::vector<SchemaMap::SMColumn> columns;
        columns.reserve(static_cast<size_t>(in_numColumns));
        // The definition is parsed first because the columns and both tables are read against it.
        const SchemaMap::SMDefinition definition =
            SchemaMap::JSONTools::ParseJSONToDefinition(LCFrame::Text(in_columnDefinition, "column definition"));
        for (int i = 0; i < in_numColumns; ++i)
        {
            columns.push_back(SchemaMap::JSONTools::ParseJSONToColumn(LCFrame::Text(in_columns[i], "column text"),
                                                                      definition));
        }
        const SchemaMap::SMTable parent =
            SchemaMap::JSONTools::ParseJSONToTable(LCFrame::Text(in_parentTable, "parent table"), definition);
        const SchemaMap::SMTable table =
            SchemaMap::JSONTools::ParseJSONToTable(LCFrame::Text(in_table, "table"), definition);
        // The number to flatten is passed on unchecked; its range is left to the connection.
        std::string json = io_connection.GetFlattenedColumns(columns, in_numToFlatten, parent, table);
        std::string& buffer = LCStorage::Get().m_stringBuffer;
        // The result replaces the buffer only after everything has succeeded, so a failed call
        // leaves the text of an earlier one readable. The pointer is taken after the swap, since
        // before it the buffer holds the old text.
        buffer.swap(json);
        out = buffer.c_str();
    });
}

ERROR_INFO_STRUCT LCGetAdditionDriverProperties(LCCONNECTION in_connection, DRIVER_PROPERTY_STRUCT** out_properties,
                                                int* out_count)
{
    return LCFrame::Run<ISEConnection>(in_connection, [&](ISEConnection& io_connection) {
        DRIVER_PROPERTY_STRUCT*& properties = LCFrame::Out(out_properties, "properties");
        int& count = LCFrame::Out(out_count, "count");
        std::vector<DRIVER_PROPERTY_STRUCT>& structs = LCStorage::Get().m_driverPropertyStructs;
        structs.clear();
        for (const auto& entry : io_connection.GetAdditionalDriverProperties())
        {
            structs.push_back(DRIVER_PROPERTY_STRUCT{entry.first.c_str(), entry.second.c_str()});
        }
        count = ListCount(structs.size());
        // The address is taken after the loop, because adding entries may move the array. With no
        // properties the caller's pointer is left untouched, so the count has to be looked at
        // first.
        if (!structs.empty())
        {
            properties = structs.data();
        }
    });
}

ERROR_INFO_STRUCT LCSetPreConnectionAdvancedProperties(LCCONNECTION in_connection,
                                                       DRIVER_PROPERTY_STRUCT* in_properties, int in_count)
{
    return LCFrame::Run<ISEConnection>(in_connection, [&](ISEConnection& io_connection) {
        // The map is complete before the connection is called: one null key or value refuses the
        // whole list, and none of it is applied.
        io_connection.SetPreConnectionAdvancedProperties(ListPropertyMap(in_properties, in_count));
    });
}

ERROR_INFO_STRUCT LCSetPostConnectionAdvancedProperties(LCCONNECTION in_connection,
                                                        DRIVER_PROPERTY_STRUCT* in_properties, int in_count)
{
    return LCFrame::Run<ISEConnection>(in_connection, [&](ISEConnection& io_connection) {
        io_connection.SetPostConnectionAdvancedProperties(ListPropertyMap(in_properties, in_count));
    });
}

ERROR_INFO_STRUCT LCSetTableSpecificProperties(LCCONNECTION in_connection, TABLE_INFO_STRUCT in_table,
                                               DRIVER_PROPERTY_STRUCT* in_properties, int in_count)
{
    return LCFrame::Run<ISEConnection>(in_connection, [&](ISEConnection& io_connection) {
        // The table is checked before the properties, so with both wrong the error names the
        // table.
        const TableInfo table = ListTableInfo(in_table);
        io_connection.SetTableSpecificProperties(table, ListPropertyMap(in_properties, in_count));
    });
}

ERROR_INFO_STRUCT LCGetSupportedSamplingMethods(LCCONNECTION in_connection, SAMPLING_METHOD_STRUCT** out_methods,
                                                int* out_count)
{
    return LCFrame::Run<ISEConnection>(in_connection, [&](ISEConnection& io_connection) {
        SAMPLING_METHOD_STRUCT*& methods = LCFrame::Out(out_methods, "methods");
        int& count = LCFrame::Out(out_count, "count");
        const std::vector<SamplingMethod>& offered = io_connection.GetSupportedSamplingMethods();
        std::vector<SAMPLING_METHOD_STRUCT>& structs = LCStorage::Get().m_sampleMethodStructs;
        // The array is sized once before it is filled and reuses the storage of the previous call,
        // whose entries it overwrites.
        structs.resize(offered.size());
        for (size_t i = 0; i < offered.size(); ++i)
        {
            structs[i] = SAMPLING_METHOD_STRUCT{offered[i].m_name.c_str(), offered[i].m_code};
        }
        methods = structs.data();
        count = ListCount(structs.size());
    });
}

// The row is read into the storage, then an array of pointers to its cells is built beside it.
// Both are reused for each row and shared by all results using the same storage, so a caller
// copies what it wants to keep before fetching again.
ERROR_INFO_STRUCT LCFetchRow(LCRESULT in_result, const char*** out_cells, int* out_count)
{
    return LCFrame::Run<ISEQueryResult>(in_result, [&](ISEQueryResult& io_result) {
        const char**& cells = LCFrame::Out(out_cells, "cells");
        int& count = LCFrame::Out(out_count, "count");
        LCStorage& storage = LCStorage::Get();
        // The end of the rows leaves the body normally, and Run reports success; only an exception
        // becomes an error record.
        if (!io_result.FetchRow(storage.m_resultSetRow))
        {
            cells = nullptr;
            count = 0;
            return;
        }
        std::vector<const char*>& texts = storage.m_resultSetRowAsCharPointers;
        texts.resize(storage.m_resultSetRow.size());
        for (size_t i = 0; i < texts.size(); ++i)
        {
            const Cell& cell = storage.m_resultSetRow[i];
            // Null and empty stay distinct: a row of NULL and '' gives a null pointer and a
            // pointer to an empty text.
            texts[i] = cell.m_isNull ? nullptr : cell.m_text.c_str();
        }
        cells = texts.data();
        count = ListCount(texts.size());
    });
}

} // namespace LiveConnection
} // namespace Tolva
