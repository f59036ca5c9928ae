// docgen: loads the synthetic collections into a server, lists what a
// database holds, or prints generated documents without a server.

#include "testing/datagen/DatasetLoader.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

using Tolva::Testing::DataGenerator;

namespace {

// The defaults describe a full load that replaces existing collections. An empty m_print means no
// printing, and an empty m_uri is rejected later unless printing was asked for.
struct Options
{
    std::string m_uri;
    std::string m_db = "docodbc_sample";
    int64_t m_scale = 1000;
    uint64_t m_seed = 1;
    bool m_drop = true;
    bool m_list = false;
    bool m_decimal128 = true;
    bool m_nestedArrays = true;
    std::string m_print;
    int64_t m_index = 0;
};

// Being noreturn lets callers such as the lambda in Parse go without a return value after it. A
// null message prints the usage text alone, and the exit status is 2 in both cases.
[[noreturn]] void Usage(char const* in_message)
{
    if (in_message)
    {
        std::fprintf(stderr, "docgen: %s\n", in_message);
    }
    std::fprintf(stderr,
                 "usage: docgen --uri URI [--db NAME] [--scale N] [--seed S] [--no-drop]   load the collections\n"
                 "                    [--no-decimal128] [--no-nested-arrays]   for servers without them\n"
                 "       docgen --uri URI [--db NAME] --list                              list what is loaded\n"
                 "       docgen --print COLLECTION [--index I] [--scale N] [--seed S]     print one document\n");
    std::exit(2);
}

int64_t ParseInt(char const* in_text, char const* in_what, int64_t in_min, int64_t in_max)
{
    char* end = nullptr;
    long long const value = std::strtoll(in_text, &end, 10);
    // The first test rejects text without digits, the second trailing characters such as the x in
    // "12x". Both bounds are inclusive.
    if (end == in_text || *end != '\0' || value < in_min || value > in_max)
    {
        std::string const message = std::string("bad ") + in_what + ": " + in_text;
        Usage(message.c_str());
    }
    return value;
}

// Later options override earlier ones, and a bad argument ends the program through Usage, so a
// returned Options has passed the checks made here.
Options Parse(int argc, char** argv)
{
    Options opts;
    for (int i = 1; i < argc; ++i)
    {
        std::string const arg = argv[i];
        // Captures i by reference and moves it forward, so the loop skips the value just consumed.
        // The value is taken as it stands, even if it begins with dashes.
        auto value = [&]() -> char const* {
            if (i + 1 >= argc)
            {
                Usage(("missing value for " + arg).c_str());
            }
            return argv[++i];
        };
        if (arg == "--uri") opts.m_uri = value();
        else if (arg == "--db") opts.m_db = value();
        else if (arg == "--scale") opts.m_scale = ParseInt(value(), "scale", 1, 100000000);
        else if (arg == "--seed") opts.m_seed = static_cast<uint64_t>(ParseInt(value(), "seed", 0, INT64_MAX));
        else if (arg == "--no-drop") opts.m_drop = false;
        else if (arg == "--list") opts.m_list = true;
        else if (arg == "--no-decimal128") opts.m_decimal128 = false;
        else if (arg == "--no-nested-arrays") opts.m_nestedArrays = false;
        else if (arg == "--print") opts.m_print = value();
        else if (arg == "--index") opts.m_index = ParseInt(value(), "index", 0, INT64_MAX);
        else if (arg == "--help" || arg == "-h") Usage(nullptr);
        else Usage(("unknown option " + arg).c_str());
    }
    return opts;
}

// FerretDB has no endSessions; the client's warning about it at shut-down is noise.
void LogHandler(mongoc_log_level_t in_level, char const* in_domain, char const* in_message, void* in_data)
{
    // Both conditions must hold, so errors that mention endSessions still reach the default
    // handler.
    if (in_level == MONGOC_LOG_LEVEL_WARNING && std::strstr(in_message, "endSessions"))
    {
        return;
    }
    mongoc_log_default_handler(in_level, in_domain, in_message, in_data);
}

void PrintJson(bson_t const* in_doc)
{
    // libbson allocates this string, so it has to be released with bson_free.
    char* json = bson_as_relaxed_extended_json(in_doc, nullptr);
    std::printf("%s\n", json);
    bson_free(json);
}

// A collection that cannot be counted is reported and sets the result to 1, but the loop goes on
// to the others.
int List(mongoc_client_t* in_client, Options const& in_opts)
{
    mongoc_database_t* db = mongoc_client_get_database(in_client, in_opts.m_db.c_str());
    bson_error_t error;
    char** names = mongoc_database_get_collection_names_with_opts(db, nullptr, &error);
    if (!names)
    {
        std::fprintf(stderr, "docgen: cannot list %s: %s\n", in_opts.m_db.c_str(), error.message);
        mongoc_database_destroy(db);
        return 1;
    }
    int rc = 0;
    // The array of names ends with a null pointer, which stops the loop.
    for (char** name = names; *name; ++name)
    {
        mongoc_collection_t* coll = mongoc_database_get_collection(db, *name);
        bson_t all = BSON_INITIALIZER;
        // The empty filter matches all documents, and a negative result signals an error.
        int64_t const count = mongoc_collection_count_documents(coll, &all, nullptr, nullptr, nullptr, &error);
        if (count < 0)
        {
            std::fprintf(stderr, "docgen: cannot count %s: %s\n", *name, error.message);
            rc = 1;
        }
        else
        {
            std::printf("%s.%s: %lld documents; first:\n  ", in_opts.m_db.c_str(), *name, static_cast<long long>(count));
            bson_t filter = BSON_INITIALIZER;
            // Builds {"limit": 1, "sort": {"_id": 1}}. Generated ids sort in index order, so for a
            // collection filled by one load this shows document 0.
            bson_t* opts = BCON_NEW("limit", BCON_INT64(1), "sort", "{", "_id", BCON_INT32(1), "}");
            mongoc_cursor_t* cursor = mongoc_collection_find_with_opts(coll, &filter, opts, nullptr);
            bson_t const* doc = nullptr;
            if (mongoc_cursor_next(cursor, &doc))
            {
                // The cursor owns doc, so it must be printed before the cursor is destroyed.
                PrintJson(doc);
            }
            else
            {
                std::printf("(none)\n");
            }
            mongoc_cursor_destroy(cursor);
            bson_destroy(opts);
        }
        mongoc_collection_destroy(coll);
    }
    // Frees the strings as well as the array that holds them.
    bson_strfreev(names);
    mongoc_database_destroy(db);
    return rc;
}

}

int main(int argc, char** argv)
{
    Options const opts = Parse(argc, argv);
    Tolva::Testing::GeneratorFeatures features;
    features.m_decimal128 = opts.m_decimal128;
    features.m_nestedArrays = opts.m_nestedArrays;
    // ParseInt has already limited the scale to 1 or more, so the constructor does not throw here.
    DataGenerator const gen(opts.m_seed, opts.m_scale, features);

    // Comes before the URI check and mongoc_init, so printing needs no server. It also takes
    // precedence over --list.
    if (!opts.m_print.empty())
    {
        bson_t doc = BSON_INITIALIZER;
        try
        {
            gen.Make(opts.m_print, opts.m_index, &doc);
        }
        catch (std::exception const& e)
        {
            // Make throws for an unknown collection name, which ends up as a usage message and
            // exit status 2.
            Usage(e.what());
        }
        PrintJson(&doc);
        bson_destroy(&doc);
        return 0;
    }
    if (opts.m_uri.empty())
    {
        Usage("--uri is required");
    }

    mongoc_init();
    // Installed before the client exists, so that messages from its whole lifetime, shut-down
    // included, pass through the filter.
    mongoc_log_set_handler(LogHandler, nullptr);
    bson_error_t error;
    mongoc_uri_t* uri = mongoc_uri_new_with_error(opts.m_uri.c_str(), &error);
    if (!uri)
    {
        std::fprintf(stderr, "docgen: bad URI: %s\n", error.message);
        return 2;
    }
    mongoc_client_t* client = mongoc_client_new_from_uri(uri);
    mongoc_client_set_appname(client, "docgen");

    int rc = 0;
    if (opts.m_list)
    {
        rc = List(client, opts);
    }
    else
    {
        // A steady clock is not affected by changes to the system time during a long load.
        auto const start = std::chrono::steady_clock::now();
        // The batch size keeps its default of 1000, as no option sets it.
        Tolva::Testing::LoadOptions load;
        load.m_drop = opts.m_drop;
        if (!Tolva::Testing::LoadDataset(client, opts.m_db, gen, load, &error))
        {
            std::fprintf(stderr, "docgen: load failed: %s\n", error.message);
            rc = 1;
        }
        else
        {
            double const secs = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            // The scale is the number per collection, not the total: a scale of 1000 loads 3000
            // documents.
            std::printf("loaded %lld documents into each of", static_cast<long long>(opts.m_scale));
            for (std::string const& name : DataGenerator::Collections())
            {
                std::printf(" %s.%s", opts.m_db.c_str(), name.c_str());
            }
            std::printf(" (seed %llu) in %.1f s\n", static_cast<unsigned long long>(opts.m_seed), secs);
        }
    }
    // mongoc_cleanup has to come last, after the client and the URI are gone, because the driver
    // cannot be used after it.
    mongoc_client_destroy(client);
    mongoc_uri_destroy(uri);
    mongoc_cleanup();
    return rc;
}
