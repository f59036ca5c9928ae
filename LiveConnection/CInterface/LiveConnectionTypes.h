/* The handles and records of the schema-editor C interface, shared by the
 * driver and the bridge that loads it. Plain C; every text is NUL-terminated
 * UTF-8. */
#pragma once

/* A schema-editor connection; the caller owns it. */
typedef void* LCCONNECTION;
/* The result of one query; the caller owns it and releases it before its
 * connection. */
typedef void* LCRESULT;

/* Returned by every function: code 0 and a null message on success, code -1
 * and the failure's text otherwise. */
typedef struct tagERROR_INFO_STRUCT
{
    const char* m_errorMessage;
    int m_errorCode;
} ERROR_INFO_STRUCT;

/* A node of a singly linked list of tables; schema and catalog may be null. */
typedef struct tagTABLE_INFO_STRUCT
{
    const char* m_tableName;
    const char* m_schemaName;
    const char* m_catalogName;
    struct tagTABLE_INFO_STRUCT* m_next;
} TABLE_INFO_STRUCT;

/* One table that failed to be sampled: its name, the message, and the
 * catalog it belongs to (null when it has none), which tells apart tables
 * of one name in two databases. */
typedef struct tagTABLE_ERROR_STRUCT
{
    const char* m_table;
    const char* m_error;
    const char* m_catalogName;
} TABLE_ERROR_STRUCT;

/* The outcome of a sampling: the schema map's JSON, the tables that failed
 * (null and 0 when none did) and an overall message (empty when none). */
typedef struct tagSAMPLE_RESULT_STRUCT
{
    const char* m_schemaMap;
    TABLE_ERROR_STRUCT* m_tableErrors;
    int m_numTableErrors;
    const char* m_errorMessage;
} SAMPLE_RESULT_STRUCT;

typedef struct tagDRIVER_PROPERTY_STRUCT
{
    const char* m_key;
    const char* m_value;
} DRIVER_PROPERTY_STRUCT;

typedef struct tagSAMPLING_METHOD_STRUCT
{
    const char* m_name;
    int m_code;
} SAMPLING_METHOD_STRUCT;
