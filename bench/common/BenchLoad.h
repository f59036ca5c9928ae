// The server of a timing program and its data: the URI from the command
// line or the test servers' variables, the data store's settings for it, and
// generated documents loaded in batches of 1000, and the find of the
// generated events' five scalar fields that the bare loops run.
#pragma once

#include "DataStore/Core/MDSettings.h"
#include "testing/datagen/DataGenerator.h"

#include <mongoc/mongoc.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace TolvaBench {

// argv[1], else $DOCODBC_TEST_URI_JAVA, else $DOCODBC_TEST_URI; empty when none.
inline std::string ServerUri(int argc, char** argv)
{
    const char* fromEnvironment = std::getenv("DOCODBC_TEST_URI_JAVA");
    if (nullptr == fromEnvironment)
    {
        fromEnvironment = std::getenv("DOCODBC_TEST_URI");
    }
    return (argc > 1) ? argv[1] : (nullptr == fromEnvironment) ? "" : fromEnvironment;
}

// Host, port and database of a "mongodb://host:port/" URI.
inline void PointSettingsAt(const std::string& in_uri, const std::string& in_database,
                            Tolva::DocODBC::MDSettings& io_settings)
{
    std::string hosts = in_uri.substr(std::string("mongodb://").size());
    hosts = hosts.substr(0, hosts.find_first_of("/?"));
    io_settings.m_server = Tolva::Support::tolva_wstring::CreateFromUTF8(hosts.substr(0, hosts.rfind(':')));
    io_settings.m_port = static_cast<Tolva::tolva_uint16>(std::stoul(hosts.substr(hosts.rfind(':') + 1)));
    io_settings.m_database = Tolva::Support::tolva_wstring::CreateFromUTF8(in_database);
}

inline bool LoadGenerated(mongoc_client_t* in_client, const std::string& in_database, const std::string& in_collection,
                          const Tolva::Testing::DataGenerator& in_generator, int64_t in_count)
{
    mongoc_collection_t* collection =
        mongoc_client_get_collection(in_client, in_database.c_str(), in_collection.c_str());
    bool ok = true;
    bson_t* batch[1000];
    size_t size = 0;
    for (int64_t i = 0; ok && (i < in_count); ++i)
    {
        bson_t* document = bson_new();
        in_generator.Make(in_collection, i, document);
        batch[size++] = document;
        if ((1000 == size) || (i + 1 == in_count))
        {
            bson_error_t error;
            ok = mongoc_collection_insert_many(collection, const_cast<const bson_t**>(batch), size, nullptr, nullptr,
                                               &error);
            if (!ok)
            {
                std::fprintf(stderr, "insert failed: %s\n", error.message);
            }
            for (size_t sent = 0; sent < size; ++sent)
            {
                bson_destroy(batch[sent]);
            }
            size = 0;
        }
    }
    mongoc_collection_destroy(collection);
    return ok;
}

// find over in_database.events of _id, seq, ts, kind and value, in batches
// of in_batchSize, as the driver's collection result set runs it.
inline mongoc_cursor_t* FindEventFields(mongoc_client_t* in_client, const std::string& in_database,
                                        uint32_t in_batchSize)
{
    mongoc_collection_t* collection = mongoc_client_get_collection(in_client, in_database.c_str(), "events");
    bson_t* options = BCON_NEW("batchSize", BCON_INT64(in_batchSize), "projection", "{", "seq", BCON_BOOL(true),
                               "ts", BCON_BOOL(true), "kind", BCON_BOOL(true), "value", BCON_BOOL(true), "}");
    bson_t filter;
    bson_init(&filter);
    mongoc_cursor_t* cursor = mongoc_collection_find_with_opts(collection, &filter, options, nullptr);
    bson_destroy(options);
    mongoc_collection_destroy(collection);
    return cursor;
}

} // namespace TolvaBench
