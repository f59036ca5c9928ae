// The functions behind the members of LC_API_STRUCT, in the order of the
// table. Reached only through it.
#pragma once

#include "LiveConnection/CInterface/LiveConnectionTypes.h"

namespace Tolva {
namespace LiveConnection {

// LiveConnectionCInterfaceImpl.cpp: connections, queries, schema maps; the
// members returning one text of the connection are a template there.
ERROR_INFO_STRUCT LCCreateConnection(LCCONNECTION* out_connection);
ERROR_INFO_STRUCT LCReleaseConnection(LCCONNECTION in_connection);
ERROR_INFO_STRUCT LCConnect(LCCONNECTION in_connection, const char* in_connectionString);
ERROR_INFO_STRUCT LCDisconnect(LCCONNECTION in_connection);
// The result handle received here is what LCFetchRow reads rows from.
ERROR_INFO_STRUCT LCQuery(LCCONNECTION in_connection, const char* in_sql, LCRESULT* out_result);
ERROR_INFO_STRUCT LCGetActiveSchemaMap(LCCONNECTION in_connection, const char** out_json);
ERROR_INFO_STRUCT LCSetActiveSchemaMap(LCCONNECTION in_connection, const char* in_json);
ERROR_INFO_STRUCT LCPublishSchemaMap(LCCONNECTION in_connection, const char* in_json);
ERROR_INFO_STRUCT LCIsCurrentlyConnected(LCCONNECTION in_connection, int* out_connected);
ERROR_INFO_STRUCT LCCancel(LCCONNECTION in_connection);
ERROR_INFO_STRUCT LCUpgradeSM(LCCONNECTION in_connection, const char** io_json);
ERROR_INFO_STRUCT LCSwitchToCatalog(LCCONNECTION in_connection, const char* in_catalog);
ERROR_INFO_STRUCT LCGetDefaultSampleCount(LCCONNECTION in_connection, int* out_count);
ERROR_INFO_STRUCT LCCloseResult(LCRESULT in_result);
ERROR_INFO_STRUCT LCReleaseResult(LCRESULT in_result);

// LCListFunctions.cpp: table lists, flattened columns, properties, rows.
ERROR_INFO_STRUCT LCGetTableInfo(LCCONNECTION in_connection, TABLE_INFO_STRUCT** out_list, int* out_count);
// The definition, each column text and both tables are required JSON texts. The returned JSON is
// lent from the storage and has to be copied before a later call replaces it.
ERROR_INFO_STRUCT LCGetFlattenedColumns(LCCONNECTION in_connection, const char* in_columnDefinition,
                                        const char** in_columns, int in_numColumns, int in_numToFlatten,
                                        const char* in_parentTable, const char* in_table, const char** out_json);
// The array is lent, not given: the caller must not free it, and the next call of this function
// rebuilds it.
ERROR_INFO_STRUCT LCGetAdditionDriverProperties(LCCONNECTION in_connection, DRIVER_PROPERTY_STRUCT** out_properties,
                                                int* out_count);
// A count of zero or less means no properties, and the array may then be null. Otherwise each key
// and value has to be non-null.
ERROR_INFO_STRUCT LCSetPreConnectionAdvancedProperties(LCCONNECTION in_connection,
                                                       DRIVER_PROPERTY_STRUCT* in_properties, int in_count);
// The array follows the same rules as the one before connecting.
ERROR_INFO_STRUCT LCSetPostConnectionAdvancedProperties(LCCONNECTION in_connection,
                                                        DRIVER_PROPERTY_STRUCT* in_properties, int in_count);
// The table comes by value and only its three names are read; m_next is ignored, so a node of a
// listing can be passed without unlinking it.
ERROR_INFO_STRUCT LCSetTableSpecificProperties(LCCONNECTION in_connection, TABLE_INFO_STRUCT in_table,
                                               DRIVER_PROPERTY_STRUCT* in_properties, int in_count);
// The array is lent from the storage and is overwritten by the next call of this function.
ERROR_INFO_STRUCT LCGetSupportedSamplingMethods(LCCONNECTION in_connection, SAMPLING_METHOD_STRUCT** out_methods,
                                                int* out_count);
// The end of the rows is a success with null cells and a count of 0, so the caller's loop has to
// test the cells and not the error code. The cells hold only until the next fetch.
ERROR_INFO_STRUCT LCFetchRow(LCRESULT in_result, const char*** out_cells, int* out_count);
// Frees one node, not the list: the caller reads m_next before releasing a node. The texts are not
// freed with it, because they belong to the storage.
ERROR_INFO_STRUCT LCReleaseTableInfo(TABLE_INFO_STRUCT* in_node);

// LCSampleFunctions.cpp: sample results.
ERROR_INFO_STRUCT LCSampleAll(LCCONNECTION in_connection, int in_method, int in_stepCount, int in_rowLimit,
                              SAMPLE_RESULT_STRUCT** out_result);
// The list has the same node type that LCGetTableInfo returns.
ERROR_INFO_STRUCT LCSampleTables(LCCONNECTION in_connection, TABLE_INFO_STRUCT* in_list, int in_method,
                                 int in_stepCount, int in_rowLimit, SAMPLE_RESULT_STRUCT** out_result);
ERROR_INFO_STRUCT LCReleaseSampleResult(SAMPLE_RESULT_STRUCT* in_result);
ERROR_INFO_STRUCT LCParseSpecialSM(LCCONNECTION in_connection, const char* in_path, SAMPLE_RESULT_STRUCT** out_result);

} // namespace LiveConnection
} // namespace Tolva
