/* The scratch database of the bridge's Java test: "fill <uri> <database>"
 * stores three small collections and prints the driver's Server and Port
 * keys for the server; "drop <uri> <database>" removes the database. */
#include <mongoc/mongoc.h>
#include <stdio.h>
#include <string.h>

/* Fills or drops a scratch database through the MongoDB C driver. main checks the arguments,
   connects, drops the database and, for "fill", calls FixtureInsert once per collection. Each step
   runs only if those before it succeeded, and the exit code tells the outcome: 0 for success, 1
   for a failure, 2 for wrong usage. */
static int FixtureInsert(mongoc_client_t* in_client, const char* in_database, const char* in_collection,
                         const char* const* in_documents, size_t in_count)
{
    mongoc_collection_t* collection = mongoc_client_get_collection(in_client, in_database, in_collection);
    int filled = 1;
    for (size_t i = 0; i < in_count; ++i)
    {
        bson_error_t error;
        /* The length -1 lets libbson measure the text up to its terminator. Text that does not
           parse gives NULL, which the next line tests before it inserts. */
        bson_t* document = bson_new_from_json((const uint8_t*)in_documents[i], -1, &error);
        filled = filled && (NULL != document) && mongoc_collection_insert_one(collection, document, NULL, NULL, &error);
        if (!filled)
        {
            fprintf(stderr, "jvm_bridge_fixture: %s\n", error.message);
        }
        bson_destroy(document);
    }
    mongoc_collection_destroy(collection);
    return filled;
}

int main(int argc, char** argv)
{
    /* The third name is null and each address is a nested document, so readers of this collection
       meet both cases. */
    static const char* const PEOPLE[] = {
        "{\"_id\": 1, \"name\": \"Ada\", \"age\": 36, \"address\": {\"city\": \"Paris\"}}",
        "{\"_id\": 2, \"name\": \"Bob\", \"age\": 25, \"address\": {\"city\": \"Rome\"}}",
        "{\"_id\": 3, \"name\": null, \"age\": 41, \"address\": {\"city\": \"Oslo\"}}",
    };
    static const char* const ORDERS[] = {"{\"_id\": 1, \"total\": 5.5}"};
    /* Two-byte, three-byte and four-byte UTF-8 sequences. */
    static const char* const TEXTS[] = {"{\"_id\": 1, \"t\": \"Zo\xc3\xab \xe2\x82\xac \xf0\x9f\x98\x80\"}"};

    if ((4 != argc) || ((0 != strcmp("fill", argv[1])) && (0 != strcmp("drop", argv[1]))))
    {
        fprintf(stderr, "usage: jvm_bridge_fixture fill|drop <uri> <database>\n");
        return 2;
    }
    mongoc_init();
    mongoc_uri_t* uri = mongoc_uri_new(argv[2]);
    /* The host list belongs to the URI, so host is valid only until mongoc_uri_destroy. Only the
       first host of the list is used. */
    const mongoc_host_list_t* host = (NULL == uri) ? NULL : mongoc_uri_get_hosts(uri);
    int ok = (NULL != host);
    mongoc_client_t* client = ok ? mongoc_client_new_from_uri(uri) : NULL;
    mongoc_database_t* database = (NULL == client) ? NULL : mongoc_client_get_database(client, argv[3]);
    ok = ok && (NULL != database);
    if (ok)
    {
        /* Both commands drop the database. For "fill" this removes what an earlier run stored,
           whose fixed _id values would otherwise collide with the new ones. */
        mongoc_database_drop(database, NULL);
    }
    if (ok && (0 == strcmp("fill", argv[1])))
    {
        ok = FixtureInsert(client, argv[3], "people", PEOPLE, sizeof(PEOPLE) / sizeof(PEOPLE[0])) &&
             FixtureInsert(client, argv[3], "orders", ORDERS, 1) && FixtureInsert(client, argv[3], "texts", TEXTS, 1);
        if (ok)
        {
            /* Reached only when all three collections are stored. The keys go to stdout and
               failures to stderr, so a caller can capture the keys alone. */
            printf("Server=%s;Port=%u\n", host->host, (unsigned)host->port);
        }
    }
    if (NULL != database)
    {
        mongoc_database_destroy(database);
    }
    if (NULL != client)
    {
        mongoc_client_destroy(client);
    }
    /* The database handle goes first, then the client it came from, then the URI. The URI may
       still be NULL here, which mongoc_uri_destroy accepts. */
    mongoc_uri_destroy(uri);
    mongoc_cleanup();
    return ok ? 0 : 1;
}
