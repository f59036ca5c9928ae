/* The schema-editor C interface: the one exported function LCPopulateAPI
 * fills a caller's LC_API_STRUCT with the 38 functions the editor's bridge
 * calls. Plain C.
 *
 * Lifetimes: every returned text points into storage of the driver that the
 * next call writing the same storage replaces, so the caller copies it
 * first; the caller releases connections, results, table-list nodes and
 * sample results through their release members, and nothing else. One call
 * at a time in the whole process, except m_cancelFunc, which may come from
 * another thread while a sampling runs. */
#pragma once

#include "LiveConnection/CInterface/LiveConnectionTypes.h"

#ifdef __cplusplus
extern "C" {
#endif

/* The address passed in must not be null: LCCreateConnection answers a null one with an error
   record. Connecting is a separate call on the handle it writes. */
typedef ERROR_INFO_STRUCT (*CreateConnectionFunc)(LCCONNECTION* out_connection);
/* A null handle is accepted and does nothing. Release the results of a connection before the
   connection itself. */
typedef ERROR_INFO_STRUCT (*ReleaseConnectionFunc)(LCCONNECTION in_connection);
typedef ERROR_INFO_STRUCT (*ConnectFunc)(LCCONNECTION in_connection, const char* in_connectionString);
typedef ERROR_INFO_STRUCT (*DisconnectFunc)(LCCONNECTION in_connection);
/* The handle written here stays valid across later calls, unlike a returned text, and ends with
   ReleaseResultFunc. */
typedef ERROR_INFO_STRUCT (*QueryFunc)(LCCONNECTION in_connection, const char* in_sql, LCRESULT* out_result);
/* When the connection has no active map, the text is the JSON of an empty map, not a null pointer. */
typedef ERROR_INFO_STRUCT (*GetActiveSchemaMapFunc)(LCCONNECTION in_connection, const char** out_json);
/* The whole text is parsed before the connection is touched, so JSON that cannot be parsed leaves
   the active map as it was. */
typedef ERROR_INFO_STRUCT (*SetActiveSchemaMapFunc)(LCCONNECTION in_connection, const char* in_json);
typedef ERROR_INFO_STRUCT (*PublishSchemaMapFunc)(LCCONNECTION in_connection, const char* in_json);
/* Writes 1 or 0, as plain C has no bool here. */
typedef ERROR_INFO_STRUCT (*IsCurrentlyConnectedFunc)(LCCONNECTION in_connection, int* out_connected);
typedef ERROR_INFO_STRUCT (*CancelFunc)(LCCONNECTION in_connection);
typedef ERROR_INFO_STRUCT (*GetPreConnectionAdvancedPropertiesFunc)(LCCONNECTION in_connection, const char** out_text);
typedef ERROR_INFO_STRUCT (*GetPostConnectionAdvancedPropertiesFunc)(LCCONNECTION in_connection, const char** out_text);
typedef ERROR_INFO_STRUCT (*GetTableInfoFunc)(LCCONNECTION in_connection, TABLE_INFO_STRUCT** out_list, int* out_count);
typedef ERROR_INFO_STRUCT (*GetFlattenedColumnsFunc)(LCCONNECTION in_connection, const char* in_columnDefinition,
                                                     const char** in_columns, int in_numColumns,
                                                     int in_numToFlatten, const char* in_parentTable,
                                                     const char* in_table, const char** out_json);
/* The method, step count and row limit go on unchanged to the connection's Sample. The record
   written at the end is the caller's to release. */
typedef ERROR_INFO_STRUCT (*SampleAllFunc)(LCCONNECTION in_connection, int in_method, int in_stepCount,
                                           int in_rowLimit, SAMPLE_RESULT_STRUCT** out_result);
/* The list is only read: its nodes and texts stay the caller's, and must last until the call
   returns. A null m_next ends it. */
typedef ERROR_INFO_STRUCT (*SampleTablesFunc)(LCCONNECTION in_connection, TABLE_INFO_STRUCT* in_list, int in_method,
                                              int in_stepCount, int in_rowLimit, SAMPLE_RESULT_STRUCT** out_result);
/* The pointer is input and output at once. On success it is redirected from the caller's JSON into
   driver storage, so a caller that allocated its text must keep a second pointer to free it. On
   failure it still points to the caller's text. */
typedef ERROR_INFO_STRUCT (*UpgradeSMFunc)(LCCONNECTION in_connection, const char** io_json);
typedef ERROR_INFO_STRUCT (*GetAdditionDriverPropertiesFunc)(LCCONNECTION in_connection,
                                                             DRIVER_PROPERTY_STRUCT** out_properties, int* out_count);
typedef ERROR_INFO_STRUCT (*GetDriverNameFunc)(LCCONNECTION in_connection, const char** out_text);
typedef ERROR_INFO_STRUCT (*GetDriverSMVersionFunc)(LCCONNECTION in_connection, const char** out_text);
typedef ERROR_INFO_STRUCT (*GetDriverVersionFunc)(LCCONNECTION in_connection, const char** out_text);
typedef ERROR_INFO_STRUCT (*SetPreConnectionAdvancedPropertiesFunc)(LCCONNECTION in_connection,
                                                                    DRIVER_PROPERTY_STRUCT* in_properties,
                                                                    int in_count);
typedef ERROR_INFO_STRUCT (*SetPostConnectionAdvancedPropertiesFunc)(LCCONNECTION in_connection,
                                                                     DRIVER_PROPERTY_STRUCT* in_properties,
                                                                     int in_count);
/* The table comes by value: the callee gets its own copy of the pointers, but the texts behind
   them are still the caller's and must outlive the call. */
typedef ERROR_INFO_STRUCT (*SetTableSpecificPropertiesFunc)(LCCONNECTION in_connection, TABLE_INFO_STRUCT in_table,
                                                            DRIVER_PROPERTY_STRUCT* in_properties, int in_count);
typedef ERROR_INFO_STRUCT (*GetTerminologyForTableFunc)(LCCONNECTION in_connection, const char** out_text);
typedef ERROR_INFO_STRUCT (*GetTerminologyForRowFunc)(LCCONNECTION in_connection, const char** out_text);
typedef ERROR_INFO_STRUCT (*GetTerminologyForCatalogFunc)(LCCONNECTION in_connection, const char** out_text);
typedef ERROR_INFO_STRUCT (*GetTerminologyForSchemaFunc)(LCCONNECTION in_connection, const char** out_text);
typedef ERROR_INFO_STRUCT (*GetTerminologyForColumnFunc)(LCCONNECTION in_connection, const char** out_text);
typedef ERROR_INFO_STRUCT (*SwitchToCatalogFunc)(LCCONNECTION in_connection, const char* in_catalog);
typedef ERROR_INFO_STRUCT (*GetDefaultSampleCountFunc)(LCCONNECTION in_connection, int* out_count);
typedef ERROR_INFO_STRUCT (*GetSupportedSamplingMethodsFunc)(LCCONNECTION in_connection,
                                                             SAMPLING_METHOD_STRUCT** out_methods, int* out_count);
/* LCStorage has room for one fetched row in the whole process, not one for each result, so copy
   the cells before fetching again. */
typedef ERROR_INFO_STRUCT (*FetchRowFunc)(LCRESULT in_result, const char*** out_cells, int* out_count);
/* Closes the result but leaves its object allocated; ReleaseResultFunc is still needed afterwards. */
typedef ERROR_INFO_STRUCT (*CloseResultFunc)(LCRESULT in_result);
/* Destroys the result object, after which the handle must not be used. Null is accepted. */
typedef ERROR_INFO_STRUCT (*ReleaseResultFunc)(LCRESULT in_result);
typedef ERROR_INFO_STRUCT (*ReleaseTableInfoFunc)(TABLE_INFO_STRUCT* in_node);
/* Frees the record and its table-error array, not the texts they point to. Null is accepted. */
typedef ERROR_INFO_STRUCT (*ReleaseSampleResultFunc)(SAMPLE_RESULT_STRUCT* in_result);
/* A schema file that cannot be read may show up as the message inside the record while the
   returned code is still 0, so check both. */
typedef ERROR_INFO_STRUCT (*ParseSpecialSMFunc)(LCCONNECTION in_connection, const char* in_path,
                                                SAMPLE_RESULT_STRUCT** out_result);

/* Driver and bridge find each member by its offset, and the struct carries neither size nor
   version. Both sides must therefore be built from the same declaration: inserting, removing or
   reordering a member makes a bridge built earlier call the wrong function, and a longer table
   would be written past the end of its shorter one. */
typedef struct tagLC_API_STRUCT
{
    /* This is member 0 in the numbering the implementation uses:
       m_getPreConnectionAdvancedPropertiesFunc is member 10, and with 8-byte function pointers
       lies at byte 80. The handle made here is what the members taking an LCCONNECTION work on. */
    CreateConnectionFunc m_createConnectionFunc;
    ReleaseConnectionFunc m_releaseConnectionFunc;
    ConnectFunc m_connectFunc;
    DisconnectFunc m_disconnectFunc;
    QueryFunc m_queryFunc;
    GetActiveSchemaMapFunc m_getActiveSchemaMapFunc;
    SetActiveSchemaMapFunc m_setActiveSchemaMapFunc;
    PublishSchemaMapFunc m_publishSchemaMapFunc;
    IsCurrentlyConnectedFunc m_isCurrentlyConnectedFunc;
    CancelFunc m_cancelFunc;
    GetPreConnectionAdvancedPropertiesFunc m_getPreConnectionAdvancedPropertiesFunc;
    GetPostConnectionAdvancedPropertiesFunc m_getPostConnectionAdvancedPropertiesFunc;
    GetTableInfoFunc m_getTableInfoFunc;
    GetFlattenedColumnsFunc m_getFlattenedColumnsFunc;
    SampleAllFunc m_sampleAllFunc;
    SampleTablesFunc m_sampleTablesFunc;
    UpgradeSMFunc m_upgradeSMFunc;
    GetAdditionDriverPropertiesFunc m_getAddtionalDriverPropertiesFunc;
    /* Members returning a text share one signature, so the compiler does not notice when two of
       them are swapped, here or in LCPopulateAPI. */
    GetDriverNameFunc m_getDriverNameFunc;
    GetDriverSMVersionFunc m_getDriverSMVersionFunc;
    GetDriverVersionFunc m_getDriverVersionFunc;
    SetPreConnectionAdvancedPropertiesFunc m_setPreConnectionAdvancedPropertiesFunc;
    SetPostConnectionAdvancedPropertiesFunc m_setPostConnectionAdvancedPropertiesFunc;
    SetTableSpecificPropertiesFunc m_setTableSpecificPropertiesFunc;
    GetTerminologyForTableFunc m_getTerminologyForTableFunc;
    GetTerminologyForRowFunc m_getTerminologyForRowFunc;
    GetTerminologyForCatalogFunc m_getTerminologyForCatalogFunc;
    GetTerminologyForSchemaFunc m_getTerminologyForSchemaFunc;
    GetTerminologyForColumnFunc m_getTerminologyForColumnFunc;
    SwitchToCatalogFunc m_switchToCatalogFunc;
    GetDefaultSampleCountFunc m_getDefaultSampleCountFunc;
    GetSupportedSamplingMethodsFunc m_getSupportedSamplingMethodsFunc;
    FetchRowFunc m_fetchRowFunc;
    CloseResultFunc m_closeResultFunc;
    /* Call this for each result before m_releaseConnectionFunc for the connection it came from. */
    ReleaseResultFunc m_releaseResultFunc;
    ReleaseTableInfoFunc m_releaseTableInfoFunc;
    ReleaseSampleResultFunc m_releaseSampleResultFunc;
    /* Member 37, the last. It returns the same kind of record as the two sampling members, so
       m_releaseSampleResultFunc releases it too. */
    ParseSpecialSMFunc m_parseSpecialSMFunc;
} LC_API_STRUCT;

/* The type of LCPopulateAPI, for a bridge that looks it up by name. */
typedef void (*LCPopulateAPIFunc)(LC_API_STRUCT* out_api);

/* Writes the 38 members; allocates nothing and may be called again. */
void LCPopulateAPI(LC_API_STRUCT* out_api);

#ifdef __cplusplus
}
#endif
