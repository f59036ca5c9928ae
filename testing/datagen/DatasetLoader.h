// Tests of DatasetLoader.
#pragma once
// Loads a DataGenerator's collections into a server.

#include "testing/datagen/DataGenerator.h"

#include <mongoc/mongoc.h>

#include <string>

namespace Tolva {
namespace Testing {

struct LoadOptions
{
    bool m_drop = true;          // drop each collection before loading
    int32_t m_batchSize = 1000;  // documents per insert_many
};

// Returns false with out_error set when the server refuses a write.
bool LoadDataset(
    mongoc_client_t* in_client,
    std::string const& in_database,
    DataGenerator const& in_generator,
    LoadOptions const& in_options,
    bson_error_t* out_error);

}
}
