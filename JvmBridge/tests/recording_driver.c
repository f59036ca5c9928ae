/* A stand-in driver library for the bridge's marshalling test: its
 * LCPopulateAPI fills the table with members that write what they were given
 * to the file named by RECORDING_DRIVER_LOG, one line per call (a null text
 * shown as <null>), and answer with fixed records, some of them failures. */
#include "LiveConnection/CInterface/LiveConnectionCInterface.h"

#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

/* Answers the bridge's calls with fixed data, so that marshalling can be checked without a
   database: incoming arguments show up in a log, outgoing values are set here. LCPopulateAPI hands
   out the table, and later calls arrive through its members. Answers point at literals or static
   storage that the caller must not free, except the sample result, which RdNewSample allocates and
   RdReleaseSample frees. The row counter is shared by all queries: RdQuery rewinds it and RdFetch
   advances it, so only one result can be read at a time. */
static int s_row = 0;
/* Only its address matters, as a result handle that is not null; no function here reads the 7. */
static int s_result = 7;

/* The attribute lets the compiler check the arguments against the format. It needs this separate
   declaration because GCC does not accept it after the declarator of a definition. */
static void Record(const char* in_format, ...) __attribute__((format(printf, 1, 2)));

/* Opens, appends and closes on each call, so a line is in the file before the driver function
   returns and the log can be read between two calls. With the variable unset, or a file that
   cannot be opened, nothing is written and the driver answers as usual. */
static void Record(const char* in_format, ...)
{
    const char* path = getenv("RECORDING_DRIVER_LOG");
    FILE* log = (NULL == path) ? NULL : fopen(path, "a");
    if (NULL == log)
    {
        return;
    }
    va_list arguments;
    va_start(arguments, in_format);
    vfprintf(log, in_format, arguments);
    va_end(arguments);
    fputc('\n', log);
    fclose(log);
}

/* Needed before a text that may be null reaches %s, for which C leaves a null argument undefined.
   It also keeps null apart from an empty text, which logs as nothing. */
static const char* Shown(const char* in_text)
{
    return (NULL == in_text) ? "<null>" : in_text;
}

static ERROR_INFO_STRUCT Ok(void)
{
    ERROR_INFO_STRUCT result = {NULL, 0};
    return result;
}

/* Keeps the pointer and copies nothing, so the message must outlive the call; the callers here
   pass literals. */
static ERROR_INFO_STRUCT Failed(const char* in_message)
{
    ERROR_INFO_STRUCT result = {in_message, -1};
    return result;
}

/* The same address is handed out each time, so two connections cannot be told apart by their
   handles. */
static ERROR_INFO_STRUCT RdCreate(LCCONNECTION* out_connection)
{
    static int s_connection = 1;
    *out_connection = &s_connection;
    return Ok();
}

/* Logs the call and then fails on purpose, with a message that is easy to recognise should it turn
   up as the last error. */
static ERROR_INFO_STRUCT RdRelease(LCCONNECTION in_connection)
{
    Record("release %s", (NULL == in_connection) ? "<null>" : "connection");
    return Failed("release is not to be reported");
}

static ERROR_INFO_STRUCT RdConnect(LCCONNECTION in_connection, const char* in_text)
{
    Record("connect [%s]", Shown(in_text));
    /* Only the exact text "fail" selects the failure; a null text is kept away from strcmp and
       succeeds. The message ends in a two-byte and a four-byte UTF-8 sequence, so the conversion
       of error texts is exercised beyond ASCII. */
    return ((NULL != in_text) && (0 == strcmp("fail", in_text))) ? Failed("connect failed: \xc3\xa9\xf0\x9f\x98\x80")
                                                                  : Ok();
}

static ERROR_INFO_STRUCT RdSwitch(LCCONNECTION in_connection, const char* in_text)
{
    Record("switch [%s]", Shown(in_text));
    return Ok();
}

static ERROR_INFO_STRUCT RdQuery(LCCONNECTION in_connection, const char* in_sql, LCRESULT* out_result)
{
    Record("query [%s]", Shown(in_sql));
    s_row = 0;
    *out_result = &s_result;
    return Ok();
}

/* One row of three values, the second NULL; then the end. */
static ERROR_INFO_STRUCT RdFetch(LCRESULT in_result, const char*** out_cells, int* out_count)
{
    /* The last cell reads "thrée". Its final e is written as \x65 because a hex escape takes in
       all hex digits that follow: \xa9e would be read as one escape. */
    static const char* s_cells[] = {"one", NULL, "thr\xc3\xa9\x65"};
    /* The first call after RdQuery sees 0 and gives the row. Later calls see 1 or more and give a
       null array, which fetchRow takes as the end of the rows. */
    if (0 == s_row++)
    {
        *out_cells = s_cells;
        *out_count = 3;
    }
    else
    {
        *out_cells = NULL;
        *out_count = 0;
    }
    return Ok();
}

/* Writes no log line, so the failure text is the only sign that the call arrived. */
static ERROR_INFO_STRUCT RdCloseResult(LCRESULT in_result)
{
    return Failed("close failed");
}

/* Two nodes, but a count of three: the last node's handle repeats. */
static ERROR_INFO_STRUCT RdTables(LCCONNECTION in_connection, TABLE_INFO_STRUCT** out_list, int* out_count)
{
    /* Declared before s_first, whose initializer needs its address. The NULL among its texts makes
       the bridge carry a missing value as well. */
    static TABLE_INFO_STRUCT s_second = {"second", NULL, "cat", NULL};
    static TABLE_INFO_STRUCT s_first = {"first", "sch", "cat", &s_second};
    *out_list = &s_first;
    *out_count = 3;
    return Ok();
}

static ERROR_INFO_STRUCT RdFlatten(LCCONNECTION in_connection, const char* in_columnDefinition,
                                   const char** in_columns, int in_numColumns, int in_numToFlatten,
                                   const char* in_parentTable, const char* in_table, const char** out_json)
{
    char columns[512] = "";
    for (int i = 0; (NULL != in_columns) && (i < in_numColumns); ++i)
    {
        /* strncat adds its terminator on top of the given count, hence the - 1: with "a," in
           place, 512 - 2 - 1 = 509 more characters fit. The columns "a" and null log as
           "a,<null>", and a longer list is cut at 511 characters. */
        strncat(columns, (0 == i) ? "" : ",", sizeof(columns) - strlen(columns) - 1);
        strncat(columns, Shown(in_columns[i]), sizeof(columns) - strlen(columns) - 1);
    }
    Record("flatten [%s] %s n=%d k=%d [%s] [%s]", Shown(in_columnDefinition),
           (NULL == in_columns) ? "<null>" : columns, in_numColumns, in_numToFlatten, Shown(in_parentTable),
           Shown(in_table));
    *out_json = "{\"flat\":true}";
    return Ok();
}

/* Builds the result of both sampling calls; the caller owns it until RdReleaseSample. With
   in_errors 0, calloc has already left the error array null and its count 0, and the message is an
   empty text rather than null. */
static SAMPLE_RESULT_STRUCT* RdNewSample(int in_errors)
{
    static TABLE_ERROR_STRUCT s_errors[2] = {{"t1", "e1", NULL}, {"t2", NULL, NULL}};
    SAMPLE_RESULT_STRUCT* result = calloc(1, sizeof(SAMPLE_RESULT_STRUCT));
    result->m_schemaMap = "{\"map\":1}";
    result->m_errorMessage = in_errors ? "Some tables failed" : "";
    if (in_errors)
    {
        /* The errors are copied to the heap because RdReleaseSample passes this pointer to free,
           which must not be given a static array. The second record has a null text. */
        result->m_tableErrors = malloc(sizeof(s_errors));
        memcpy(result->m_tableErrors, s_errors, sizeof(s_errors));
        result->m_numTableErrors = 2;
    }
    return result;
}

static ERROR_INFO_STRUCT RdSampleAll(LCCONNECTION in_connection, int in_method, int in_stepCount, int in_rowLimit,
                                     SAMPLE_RESULT_STRUCT** out_result)
{
    Record("sampleAll %d %d %d", in_method, in_stepCount, in_rowLimit);
    *out_result = RdNewSample(0);
    return Ok();
}

static ERROR_INFO_STRUCT RdSampleTables(LCCONNECTION in_connection, TABLE_INFO_STRUCT* in_list, int in_method,
                                        int in_stepCount, int in_rowLimit, SAMPLE_RESULT_STRUCT** out_result)
{
    char nodes[512] = "";
    /* Follows m_next from the head, so the log shows the order in which the bridge linked the
       nodes. A node with catalog "c", no schema and table "t" logs as "c/<null>/t;". */
    for (TABLE_INFO_STRUCT* node = in_list; NULL != node; node = node->m_next)
    {
        char one[128];
        /* snprintf cuts an entry at 127 characters, so long names cannot overrun the buffer. */
        snprintf(one, sizeof(one), "%s/%s/%s;", Shown(node->m_catalogName), Shown(node->m_schemaName),
                 Shown(node->m_tableName));
        strncat(nodes, one, sizeof(nodes) - strlen(nodes) - 1);
    }
    Record("sampleTables %s %d %d %d", (NULL == in_list) ? "<null>" : nodes, in_method, in_stepCount, in_rowLimit);
    *out_result = RdNewSample(1);
    return Ok();
}

static ERROR_INFO_STRUCT RdReleaseSample(SAMPLE_RESULT_STRUCT* in_result)
{
    Record("releaseSample");
    /* The array goes first, since its pointer lives in the record freed next. After RdSampleAll it
       is null, which free ignores. */
    free(in_result->m_tableErrors);
    free(in_result);
    return Failed("release is not to be reported");
}

static ERROR_INFO_STRUCT RdUpgrade(LCCONNECTION in_connection, const char** io_json)
{
    /* The same pointer carries the text in and out, so the input must be logged before the next
       line replaces it. */
    Record("upgrade [%s]", Shown(*io_json));
    *io_json = "upgraded";
    return Ok();
}

/* Shared by both property setters, with in_what as the label of the line. Two properties, a=1 and
   b without a value, log as "post 2 a=1;b=<null>;". A null array logs "<null>" after the count,
   while an empty one logs nothing there. */
static void RdProperties(const char* in_what, DRIVER_PROPERTY_STRUCT* in_properties, int in_count)
{
    char pairs[512] = "";
    for (int i = 0; (NULL != in_properties) && (i < in_count); ++i)
    {
        char one[128];
        snprintf(one, sizeof(one), "%s=%s;", Shown(in_properties[i].m_key), Shown(in_properties[i].m_value));
        strncat(pairs, one, sizeof(pairs) - strlen(pairs) - 1);
    }
    Record("%s %d %s", in_what, in_count, (NULL == in_properties) ? "<null>" : pairs);
}

static ERROR_INFO_STRUCT RdSetPost(LCCONNECTION in_connection, DRIVER_PROPERTY_STRUCT* in_properties, int in_count)
{
    RdProperties("post", in_properties, in_count);
    return Ok();
}

/* Writes two log lines, first the table's names and then its properties. The table arrives by
   value, so its m_next is of no interest here. */
static ERROR_INFO_STRUCT RdSetTable(LCCONNECTION in_connection, TABLE_INFO_STRUCT in_table,
                                    DRIVER_PROPERTY_STRUCT* in_properties, int in_count)
{
    Record("table %s/%s/%s", Shown(in_table.m_catalogName), Shown(in_table.m_schemaName), Shown(in_table.m_tableName));
    RdProperties("tableProperties", in_properties, in_count);
    return Ok();
}

/* A failure that still set the text, and one that did not. */
static ERROR_INFO_STRUCT RdDriverName(LCCONNECTION in_connection, const char** out_text)
{
    *out_text = "partial name";
    /* The text is already set when the call fails, so a caller that went by the text and not by
       the status would take it for a good name. */
    return Failed("name failed");
}

static ERROR_INFO_STRUCT RdTermRow(LCCONNECTION in_connection, const char** out_text)
{
    /* Leaves the output untouched: the caller finds whatever it had put there before the call. */
    return Failed("row term failed");
}

static ERROR_INFO_STRUCT RdSampleCount(LCCONNECTION in_connection, int* out_count)
{
    return Failed("count failed");
}

static ERROR_INFO_STRUCT RdMethods(LCCONNECTION in_connection, SAMPLING_METHOD_STRUCT** out_methods, int* out_count)
{
    static SAMPLING_METHOD_STRUCT s_methods[] = {{"First", -1}, {"Second", 12}};
    *out_methods = s_methods;
    *out_count = 2;
    return Ok();
}

static ERROR_INFO_STRUCT RdAdditional(LCCONNECTION in_connection, DRIVER_PROPERTY_STRUCT** out_properties,
                                      int* out_count)
{
    static DRIVER_PROPERTY_STRUCT s_properties[] = {{"k", "v"}};
    *out_properties = s_properties;
    *out_count = 1;
    return Ok();
}

/* Throws a C++ exception (recording_driver_throw.cpp). */
ERROR_INFO_STRUCT RdCancel(LCCONNECTION in_connection);

/* The entry point that the bridge looks up by name after loading the library. It sets the members
   listed and clears none of the others, which keep the values they had in the caller's table. */
void LCPopulateAPI(LC_API_STRUCT* out_api)
{
    out_api->m_cancelFunc = RdCancel;
    out_api->m_createConnectionFunc = RdCreate;
    out_api->m_releaseConnectionFunc = RdRelease;
    out_api->m_connectFunc = RdConnect;
    out_api->m_queryFunc = RdQuery;
    out_api->m_getTableInfoFunc = RdTables;
    out_api->m_getFlattenedColumnsFunc = RdFlatten;
    out_api->m_sampleAllFunc = RdSampleAll;
    out_api->m_sampleTablesFunc = RdSampleTables;
    out_api->m_upgradeSMFunc = RdUpgrade;
    out_api->m_getAddtionalDriverPropertiesFunc = RdAdditional;
    out_api->m_getDriverNameFunc = RdDriverName;
    out_api->m_setPostConnectionAdvancedPropertiesFunc = RdSetPost;
    out_api->m_setTableSpecificPropertiesFunc = RdSetTable;
    out_api->m_getTerminologyForRowFunc = RdTermRow;
    out_api->m_switchToCatalogFunc = RdSwitch;
    out_api->m_getDefaultSampleCountFunc = RdSampleCount;
    out_api->m_getSupportedSamplingMethodsFunc = RdMethods;
    out_api->m_fetchRowFunc = RdFetch;
    out_api->m_closeResultFunc = RdCloseResult;
    out_api->m_releaseSampleResultFunc = RdReleaseSample;
}
