// Tests of DatasetLoader.
#include "testing/datagen/DatasetLoader.h"

#include <memory>
#include <vector>

namespace Tolva {
namespace Testing {

namespace {

// Lets unique_ptr release the collection handle on the early returns of LoadDataset as well.
struct CollectionDeleter
{
    void operator()(mongoc_collection_t* in_coll) const { mongoc_collection_destroy(in_coll); }
};

// A drop of a collection that is not there is not an error.
bool DropIfPresent(mongoc_collection_t* in_coll, bson_error_t* out_error)
{
    // A local error keeps a tolerated failure out of the caller's out_error.
    bson_error_t error;
    if (mongoc_collection_drop(in_coll, &error))
    {
        return true;
    }
    if (error.code == 26 || std::string(error.message).find("ns not found") != std::string::npos)
    {
        return true;
    }
    *out_error = error;
    return false;
}

// Takes over the documents: they are destroyed and the batch emptied whether or not the insert
// succeeded, so the caller has nothing to free.
bool InsertBatch(mongoc_collection_t* in_coll, std::vector<bson_t*>& io_batch, bson_error_t* out_error)
{
    // Reached when the count is an exact multiple of the batch size; insert_many does not accept
    // zero documents.
    if (io_batch.empty())
    {
        return true;
    }
    bool const ok = mongoc_collection_insert_many(
        in_coll, const_cast<bson_t const**>(io_batch.data()), io_batch.size(), nullptr, nullptr, out_error);
    for (bson_t* doc : io_batch)
    {
        bson_destroy(doc);
    }
    io_batch.clear();
    return ok;
}

}

bool LoadDataset(
    mongoc_client_t* in_client,
    std::string const& in_database,
    DataGenerator const& in_generator,
    LoadOptions const& in_options,
    bson_error_t* out_error)
{
    for (std::string const& name : DataGenerator::Collections())
    {
        std::unique_ptr<mongoc_collection_t, CollectionDeleter> coll(
            mongoc_client_get_collection(in_client, in_database.c_str(), name.c_str()));
        // Without the drop, loading again over existing data fails on duplicate _id values, as
        // orders number from 1 for any seed.
        if (in_options.m_drop && !DropIfPresent(coll.get(), out_error))
        {
            return false;
        }

        std::vector<bson_t*> batch;
        batch.reserve(static_cast<size_t>(in_options.m_batchSize));
        int64_t const count = in_generator.Count(name);
        for (int64_t i = 0; i < count; ++i)
        {
            bson_t* doc = bson_new();
            in_generator.Make(name, i, doc);
            batch.push_back(doc);
            if (static_cast<int32_t>(batch.size()) == in_options.m_batchSize && !InsertBatch(coll.get(), batch, out_error))
            {
                return false;
            }
        }
        // Sends the remainder: 2500 documents in batches of 1000 leave 500 for this call.
        if (!InsertBatch(coll.get(), batch, out_error))
        {
            return false;
        }
    }
    return true;
}

}
}
