// Loading generated documents into a server for the timing programs, in
// batches of 1000.
#pragma once

#include "testing/datagen/DataGenerator.h"

#include <mongoc/mongoc.h>

#include <cstdio>
#include <string>

namespace TolvaBench {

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

} // namespace TolvaBench
