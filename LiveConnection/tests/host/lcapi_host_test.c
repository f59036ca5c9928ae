/* The schema-editor table from a plain C host, as the editor's bridge uses
 * it: the built driver loaded by path, LCPopulateAPI looked up by name, and
 * through the table a connection to the test server that lists, samples,
 * queries, reads and publishes schema maps and gives every result back.
 * The installer library and the driver manager are in the process first,
 * loaded globally as the editor's installer bridge may load them: the
 * driver must still call its own ODBC functions. With the driver's logs at
 * their most detailed, the password of a refused connect reaches neither
 * the error text nor a log.
 *
 * Environment: DOCODBC_DRIVER (the driver), DOCODBC_TEST_URI_JAVA or else
 * DOCODBC_TEST_URI (the server). Without a server it fails, or exits 77
 * (skipped) when the run asks for that (DOCODBC_SKIP_SERVER_TESTS=1). */
#define _GNU_SOURCE /* memmem */
#include "LiveConnection/CInterface/LiveConnectionCInterface.h"

#include <dirent.h>
#include <dlfcn.h>
#include <mongoc/mongoc.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

/* This must stay a string literal, since HostSession splices it into a printf format by literal
   concatenation. For the same reason it may hold no percent sign, and no closing brace either,
   which would end the braced PWD value early. */
#define HOST_SECRET "Host-pw-7319"

/* Both sessions and main add to this one count and nothing resets it, so a single failed check
   anywhere makes the exit status 1. */
static int s_failures = 0;

/* Reports and counts, then returns: the test goes on after a failure, so code that depends on a
   checked value has to guard itself. */
static void Fail(int in_line, const char* in_format, ...)
{
    va_list arguments;
    va_start(arguments, in_format);
    fprintf(stderr, "lcapi_host_test.c:%d: ", in_line);
    vfprintf(stderr, in_format, arguments);
    fputc('\n', stderr);
    va_end(arguments);
    ++s_failures;
}

/* An expression worth 1 or 0, so it can also guard an if, as main does. The condition's text is
   passed as an argument and not as the format, so a percent sign in it does no harm. */
#define CHECK(condition) \
    ((condition) ? 1 : (Fail(__LINE__, "check failed: %s", #condition), 0))

/* A call that must succeed. */
#define SUCCEEDS(call) HostSucceeds(__LINE__, #call, (call))

/* Success needs both halves: code 0 and no message. A call that returns 0 but leaves a message
   behind counts as failed. */
static int HostSucceeds(int in_line, const char* in_call, ERROR_INFO_STRUCT in_error)
{
    if ((0 == in_error.m_errorCode) && (NULL == in_error.m_errorMessage))
    {
        return 1;
    }
    /* Passing NULL for %s is undefined in C, hence the placeholder. */
    Fail(in_line, "%s failed (%d): %s", in_call, in_error.m_errorCode,
         (NULL == in_error.m_errorMessage) ? "(no message)" : in_error.m_errorMessage);
    return 0;
}

/* A call that must fail; its message, copied, or NULL. */
static char* HostFailure(int in_line, ERROR_INFO_STRUCT in_error)
{
    /* A failure has to carry code -1 and a message that is not empty. A call that returns -1
       without words is therefore reported here too, as one that "returned -1". */
    if ((-1 != in_error.m_errorCode) || (NULL == in_error.m_errorMessage) || ('\0' == in_error.m_errorMessage[0]))
    {
        Fail(in_line, "a call that must fail returned %d", in_error.m_errorCode);
        return NULL;
    }
    /* The copy belongs to the caller, which frees it. The NULL returned above needs no special
       care there, as both free and Contains accept it. */
    return strdup(in_error.m_errorMessage);
}

/* NULL text counts as not containing the part, so a positive check on a missing message fails
   instead of crashing. A negated check would pass on NULL and needs its own test for it. */
static int Contains(const char* in_text, const char* in_part)
{
    return (NULL != in_text) && (NULL != strstr(in_text, in_part));
}

/* The scratch database of this run, filled with libmongoc. */
static int HostFill(mongoc_client_t* in_client, const char* in_database)
{
    /* The checks in HostSession depend on these values: of the ages 36, 25 and 41 two are above
       30, one of those two has a null name, and the arrays in tags give the sampled map its
       people_tags table. */
    static const char* const PEOPLE[] = {
        "{\"_id\": 1, \"name\": \"Ada\", \"age\": 36, \"address\": {\"city\": \"Paris\"}, \"tags\": [\"a\", \"b\"]}",
        "{\"_id\": 2, \"name\": \"Bob\", \"age\": 25, \"address\": {\"city\": \"Rome\"}, \"tags\": [\"c\"]}",
        "{\"_id\": 3, \"name\": null, \"age\": 41, \"address\": {\"city\": \"Oslo\"}, \"tags\": []}",
    };
    mongoc_collection_t* people = mongoc_client_get_collection(in_client, in_database, "people");
    mongoc_collection_t* orders = mongoc_client_get_collection(in_client, in_database, "orders");
    int filled = 1;
    for (size_t i = 0; i < sizeof(PEOPLE) / sizeof(PEOPLE[0]); ++i)
    {
        bson_error_t error;
        bson_t* document = bson_new_from_json((const uint8_t*)PEOPLE[i], -1, &error);
        /* After the first failure the && chain skips the remaining inserts, while each parsed
           document is still destroyed below; bson_destroy accepts NULL. */
        filled = filled && (NULL != document) && mongoc_collection_insert_one(people, document, NULL, NULL, &error);
        bson_destroy(document);
    }
    bson_t* order = BCON_NEW("_id", BCON_INT32(1), "total", BCON_DOUBLE(5.5));
    filled = filled && mongoc_collection_insert_one(orders, order, NULL, NULL, NULL);
    bson_destroy(order);
    mongoc_collection_destroy(orders);
    mongoc_collection_destroy(people);
    return filled;
}

static int64_t HostStoredMaps(mongoc_client_t* in_client, const char* in_database)
{
    mongoc_collection_t* maps = mongoc_client_get_collection(in_client, in_database, "DatabaseMetadata_SchemaMap");
    bson_t filter = BSON_INITIALIZER;
    /* The empty filter matches every document. libmongoc returns -1 when the count fails, so a
       comparison with 1 fails in that case as well. */
    const int64_t count = mongoc_collection_count_documents(maps, &filter, NULL, NULL, NULL, NULL);
    mongoc_collection_destroy(maps);
    return count;
}

/* Whether any file of the folder holds the text. */
static int HostFolderHolds(const char* in_folder, const char* in_text)
{
    int found = 0;
    DIR* folder = opendir(in_folder);
    struct dirent* entry = NULL;
    while ((NULL != folder) && (NULL != (entry = readdir(folder))) && !found)
    {
        char path[4096];
        snprintf(path, sizeof(path), "%s/%s", in_folder, entry->d_name);
        /* Skipping names that begin with a dot leaves out the "." and ".." entries that readdir
           also returns. */
        FILE* file = ('.' == entry->d_name[0]) ? NULL : fopen(path, "rb");
        char buffer[65536];
        size_t length = 0;
        while ((NULL != file) && !found && (0 < (length = fread(buffer, 1, sizeof(buffer) - 1, file))))
        {
            buffer[length] = '\0';
            /* memmem searches by length, so a zero byte in a file does not end the search the way
               it would with strstr. */
            found = (NULL != memmem(buffer, length, in_text, strlen(in_text)));
        }
        if (NULL != file)
        {
            fclose(file);
        }
    }
    if (NULL != folder)
    {
        closedir(folder);
    }
    return found;
}

/* Unlinks the plain files directly in the folder, because rmdir only removes an empty one. A
   subfolder or a dot file would make rmdir fail and the folder stay. */
static void HostRemoveFolder(const char* in_folder)
{
    DIR* folder = opendir(in_folder);
    struct dirent* entry = NULL;
    while ((NULL != folder) && (NULL != (entry = readdir(folder))))
    {
        char path[4096];
        snprintf(path, sizeof(path), "%s/%s", in_folder, entry->d_name);
        if ('.' != entry->d_name[0])
        {
            unlink(path);
        }
    }
    if (NULL != folder)
    {
        closedir(folder);
    }
    rmdir(in_folder);
}

/* The table's use by the editor, one connection from creation to release. */
static void HostSession(const LC_API_STRUCT* in_api, const char* in_server, const char* in_database,
                        mongoc_client_t* in_client)
{
    LCCONNECTION connection = NULL;
    /* When creation fails there is no connection to release, so this is the one early return
       without a release call. */
    if (!SUCCEEDS(in_api->m_createConnectionFunc(&connection)))
    {
        return;
    }
    char text[2048];
    LCRESULT result = NULL;
    int count = 0;

    /* Nothing reaches the server before a connect. */
    char* before = HostFailure(__LINE__, in_api->m_queryFunc(connection, "SELECT 1", &result));
    CHECK(Contains(before, "Unknown ODBC error."));
    free(before);
    /* A null connection string has to come back as an error with a message, not as a crash inside
       the driver. */
    char* nullText = HostFailure(__LINE__, in_api->m_connectFunc(connection, NULL));
    CHECK(Contains(nullText, "null"));
    free(nullText);

    /* A refused login: the server's words, not the password. */
    snprintf(text, sizeof(text),
             "DRIVER={DocODBC};%s;Database=%s;authMechanism=SCRAM-SHA-256;UID=nobody;PWD={" HOST_SECRET "}",
             in_server, in_database);
    char* refused = HostFailure(__LINE__, in_api->m_connectFunc(connection, text));
    /* The bracket opens the SQLSTATE in front of a diagnostic, which tells a real refusal from the
       fixed "Unknown ODBC error." text. The NULL test also gives the next check its meaning, since
       Contains finds nothing in NULL. */
    CHECK((NULL != refused) && ('[' == refused[0]));
    CHECK(!Contains(refused, HOST_SECRET));
    free(refused);
    /* Starts at 1, the wrong answer, so the check below passes only if the call really writes 0. */
    int connected = 1;
    SUCCEEDS(in_api->m_isCurrentlyConnectedFunc(connection, &connected));
    CHECK(0 == connected);

    /* The refused connection object is used again on purpose: a failed login must leave it able to
       connect. */
    snprintf(text, sizeof(text), "DRIVER={DocODBC};%s;Database=%s", in_server, in_database);
    if (!SUCCEEDS(in_api->m_connectFunc(connection, text)))
    {
        /* A failed connect does not end the connection's life; it was created above and still has
           to be released. */
        in_api->m_releaseConnectionFunc(connection);
        return;
    }
    SUCCEEDS(in_api->m_isCurrentlyConnectedFunc(connection, &connected));
    CHECK(1 == connected);

    /* The tables, one node each, every node released. */
    TABLE_INFO_STRUCT* tables = NULL;
    int own = 0;
    if (SUCCEEDS(in_api->m_getTableInfoFunc(connection, &tables, &count)))
    {
        int walked = 0;
        while (NULL != tables)
        {
            /* The link is read before the release, because the node may not be touched once it has
               been given back. */
            TABLE_INFO_STRUCT* next = tables->m_next;
            if ((NULL != tables->m_catalogName) && (0 == strcmp(in_database, tables->m_catalogName)))
            {
                CHECK(NULL == tables->m_schemaName);
                /* The || yields 0 or 1, so each matching table adds one. Other collections of the
                   scratch database, such as the schema map that the first session leaves for the
                   second, add nothing. */
                own += (0 == strcmp("people", tables->m_tableName)) || (0 == strcmp("orders", tables->m_tableName));
            }
            SUCCEEDS(in_api->m_releaseTableInfoFunc(tables));
            tables = next;
            ++walked;
        }
        /* The count the driver reports has to agree with the length of the list it hands out. */
        CHECK(walked == count);
    }
    CHECK(2 == own);

    /* Sampling the two collections and one that is not there. */
    TABLE_INFO_STRUCT missing = {"missing", NULL, in_database, NULL};
    TABLE_INFO_STRUCT orders = {"orders", NULL, in_database, &missing};
    TABLE_INFO_STRUCT people = {"people", NULL, in_database, &orders};
    SAMPLE_RESULT_STRUCT* sample = NULL;
    /* 0 is the code for forward sampling and 100 the most documents per table. The missing
       collection does not fail the call; it becomes the one entry among the result's table errors. */
    if (SUCCEEDS(in_api->m_sampleTablesFunc(connection, &people, 0, 1, 100, &sample)))
    {
        CHECK(1 == sample->m_numTableErrors);
        /* The count is tested again so that entry 0 is not read when there are no table errors. */
        CHECK((1 == sample->m_numTableErrors) && (0 == strcmp("missing", sample->m_tableErrors[0].m_table)) &&
              Contains(sample->m_tableErrors[0].m_error, "does not exist"));
        CHECK(Contains(sample->m_errorMessage, "Some tables failed"));
        /* The closing quote in the search text matters: without it, "Table-people_tags" alone
           would satisfy this check. */
        CHECK(Contains(sample->m_schemaMap, "Table-people\""));
        CHECK(Contains(sample->m_schemaMap, "Table-people_tags\""));
        SUCCEEDS(in_api->m_releaseSampleResultFunc(sample));
    }

    /* The sampled map is the active one; it is published and set back. */
    const char* active = NULL;
    char* map = NULL;
    if (SUCCEEDS(in_api->m_getActiveSchemaMapFunc(connection, &active)))
    {
        /* With a copy of its own, the rest of this block does not depend on how long the driver
           keeps the text behind active. */
        map = strdup(active);
        CHECK(Contains(map, "Table-orders\""));
    }
    if (NULL != map)
    {
        SUCCEEDS(in_api->m_publishSchemaMapFunc(connection, map));
        /* The second session publishes to the same database and still expects one document, so
           publishing has to replace the stored map and not add another. */
        CHECK(1 == HostStoredMaps(in_client, in_database));
        SUCCEEDS(in_api->m_setActiveSchemaMapFunc(connection, map));
        /* The call takes the address of this pointer and can redirect it. A separate variable
           keeps map pointing at the copy that is freed below. */
        const char* upgraded = map;
        SUCCEEDS(in_api->m_upgradeSMFunc(connection, &upgraded));
        CHECK(Contains(upgraded, "\"DataSourceSchemaMapVersion\":\"1.1.0\""));
        free(map);
    }
    /* The text is valid JSON, so the refusal has to come from it not being a schema map. */
    char* broken = HostFailure(__LINE__, in_api->m_setActiveSchemaMapFunc(connection, "{\"not\": \"a map\"}"));
    free(broken);

    /* A query over the sampled table, row by row. */
    if (SUCCEEDS(in_api->m_queryFunc(connection, "SELECT name, age FROM people WHERE age > 30", &result)))
    {
        const char** cells = NULL;
        int rows = 0;
        int sawAda = 0;
        int sawNull = 0;
        /* The end of the rows is a successful fetch that sets cells to NULL, not an error. A
           failed fetch ends the loop as well. */
        while (SUCCEEDS(in_api->m_fetchRowFunc(result, &cells, &count)) && (NULL != cells))
        {
            ++rows;
            CHECK(2 == count);
            /* Cells are text whatever the field's type, so the age is compared as "36". Ada with
               36 and the null name with 41 pass the condition, Bob with 25 does not, which leaves
               two rows. */
            sawAda += (NULL != cells[0]) && (0 == strcmp("Ada", cells[0])) && (0 == strcmp("36", cells[1]));
            sawNull += (NULL == cells[0]) && (0 == strcmp("41", cells[1]));
            /* Ends the loop at the eleventh row, so a fetch that never signals the end fails the
               row check instead of hanging the test. */
            if (rows > 10)
            {
                break;
            }
        }
        CHECK(2 == rows);
        CHECK(1 == sawAda);
        CHECK(1 == sawNull);
        /* The fetch that found no more rows must also have set the column count back to 0; inside
           the loop it was 2. */
        CHECK(0 == count);
        SUCCEEDS(in_api->m_closeResultFunc(result));
        SUCCEEDS(in_api->m_releaseResultFunc(result));
    }

    /* The driver's own words. */
    const char* word = NULL;
    SUCCEEDS(in_api->m_getTerminologyForTableFunc(connection, &word));
    CHECK((NULL != word) && (0 == strcmp("Collection", word)));
    SUCCEEDS(in_api->m_getDriverVersionFunc(connection, &word));
    CHECK((NULL != word) && ('\0' != word[0]));
    SAMPLING_METHOD_STRUCT* methods = NULL;
    SUCCEEDS(in_api->m_getSupportedSamplingMethodsFunc(connection, &methods, &count));
    /* The count is tested first, so methods[1] is read only when there are three entries. */
    CHECK((3 == count) && (0 == strcmp("Backward", methods[1].m_name)));

    SUCCEEDS(in_api->m_disconnectFunc(connection));
    /* Once disconnected, the object answers as it did before its first connect, yet it still
       exists and is released last. */
    char* after = HostFailure(__LINE__, in_api->m_getTableInfoFunc(connection, &tables, &count));
    CHECK(Contains(after, "Unknown ODBC error."));
    free(after);
    SUCCEEDS(in_api->m_releaseConnectionFunc(connection));
}

int main(void)
{
    const char* driver = getenv("DOCODBC_DRIVER");
    const char* uri = getenv("DOCODBC_TEST_URI_JAVA");
    /* A variable that is set but empty counts as unset, here and in the test for a missing server
       below. */
    if ((NULL == uri) || ('\0' == uri[0]))
    {
        uri = getenv("DOCODBC_TEST_URI");
    }
    if (NULL == driver)
    {
        fprintf(stderr, "lcapi_host_test: DOCODBC_DRIVER names no driver\n");
        return 1;
    }
    if ((NULL == uri) || ('\0' == uri[0]))
    {
        const char* skip = getenv("DOCODBC_SKIP_SERVER_TESTS");
        if ((NULL != skip) && (0 == strcmp(skip, "1")))
        {
            fprintf(stderr, "lcapi_host_test: no test server: skipped (DOCODBC_SKIP_SERVER_TESTS=1)\n");
            return 77;
        }
        fprintf(stderr, "lcapi_host_test: no test server (DOCODBC_TEST_URI_JAVA): run the tests with ./dev test "
                        "(DOCODBC_SKIP_SERVER_TESTS=1 skips them)\n");
        return 1;
    }

    /* libmongoc needs this before its other calls; every return from here on is paired with
       mongoc_cleanup. */
    mongoc_init();
    mongoc_uri_t* parsed = mongoc_uri_new(uri);
    const mongoc_host_list_t* host = (NULL == parsed) ? NULL : mongoc_uri_get_hosts(parsed);
    if (NULL == host)
    {
        fprintf(stderr, "lcapi_host_test: cannot read %s\n", uri);
        mongoc_uri_destroy(parsed);
        mongoc_cleanup();
        return 1;
    }
    char server[512];
    /* Only the first host of the URI is used. For localhost and 27017 the text becomes
       "Server=localhost;Port=27017", which HostSession puts into both of its connection strings. */
    snprintf(server, sizeof(server), "Server=%s;Port=%u", host->host, (unsigned)host->port);
    mongoc_client_t* client = mongoc_client_new_from_uri(parsed);
    char database[64];
    /* The process id keeps the scratch databases of runs at the same time on one server apart. */
    snprintf(database, sizeof(database), "lcapi_host_%d", (int)getpid());
    if (!CHECK(HostFill(client, database)))
    {
        mongoc_client_destroy(client);
        mongoc_uri_destroy(parsed);
        mongoc_cleanup();
        return 1;
    }

    /* The driver's settings file: every log line, in a folder of our own. */
    char logs[] = "/tmp/lcapi_host_XXXXXX";
    /* mkdtemp writes the final name over the X characters, which is why logs is an array and not a
       pointer to a literal. */
    CHECK(NULL != mkdtemp(logs));
    char settings[4096];
    snprintf(settings, sizeof(settings), "%s/settings.ini", logs);
    FILE* file = fopen(settings, "w");
    if (CHECK(NULL != file))
    {
        fprintf(file, "[Driver]\nLogLevel=TRACE\nLogPath=%s\n", logs);
        fclose(file);
    }
    /* Set before the driver is loaded, so the variable is in place whenever the driver looks for
       its settings. */
    setenv("TOLVA_DOC_ODBC_INI", settings, 1);

    /* RTLD_GLOBAL offers the symbols of this library and the next to everything loaded later. The
       driver exports ODBC functions of the same names, so loading it after them is what puts its
       own calls to the test. */
    void* installer = dlopen("libodbcinst.so.2", RTLD_NOW | RTLD_GLOBAL);
    CHECK(NULL != installer);
    void* manager = dlopen("libodbc.so.2", RTLD_NOW | RTLD_GLOBAL);
    CHECK(NULL != manager);
    /* RTLD_LOCAL keeps the driver's symbols out of the global scope, so its entry point is reached
       through dlsym alone. */
    void* library = dlopen(driver, RTLD_NOW | RTLD_LOCAL);
    LCPopulateAPIFunc populate = (NULL == library) ? NULL : (LCPopulateAPIFunc)dlsym(library, "LCPopulateAPI");
    if (CHECK(NULL != populate))
    {
        LC_API_STRUCT api;
        /* Zeroed first, so that a member which populate leaves out stays NULL and shows up in the
           count below. */
        memset(&api, 0, sizeof(api));
        populate(&api);
        /* Views the table as a plain array of pointers. That holds only while each member is a
           function pointer of the size of void*. */
        void* members[sizeof(api) / sizeof(void*)];
        memcpy(members, &api, sizeof(api));
        int filled = 0;
        for (size_t i = 0; i < sizeof(members) / sizeof(members[0]); ++i)
        {
            filled += (NULL != members[i]);
        }
        /* The number of functions in the table; adding or removing one means changing it here too. */
        CHECK(38 == filled);
        /* Twice, as a connection's release tears the driver down and the
         * next one starts it again. */
        HostSession(&api, server, database, client);
        HostSession(&api, server, database, client);
    }
    else
    {
        fprintf(stderr, "lcapi_host_test: %s\n", dlerror());
    }
    /* Searched after both sessions have released their connections and before the folder is
       removed, so the log lines of the refused logins are among what is read. */
    CHECK(!HostFolderHolds(logs, HOST_SECRET));
    HostRemoveFolder(logs);

    /* The database is dropped through the client, so the client is destroyed only after it. */
    mongoc_database_t* scratch = mongoc_client_get_database(client, database);
    mongoc_database_drop(scratch, NULL);
    mongoc_database_destroy(scratch);
    mongoc_client_destroy(client);
    mongoc_uri_destroy(parsed);
    mongoc_cleanup();
    fprintf(stderr, "lcapi_host_test: %d failed check(s)\n", s_failures);
    return (0 == s_failures) ? 0 : 1;
}
