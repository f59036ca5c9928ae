// Tests of DataGenerator.
#pragma once
// Deterministic synthetic MongoDB documents for the demo, the integration
// tests and the benchmarks. Document i of a collection depends only on the
// seed, the scale and i, so any document can be rebuilt on its own.

#include <bson/bson.h>

#include <cstdint>
#include <string>
#include <vector>

namespace Tolva {
namespace Testing {

// What the target server can store; a type it cannot is written as another.
struct GeneratorFeatures
{
    bool m_decimal128 = true;    // else decimal fields are doubles
    bool m_nestedArrays = true;  // else arrays of arrays are left out
};

class DataGenerator
{
public:
    DataGenerator(uint64_t in_seed, int64_t in_scale, GeneratorFeatures in_features = {});

    // "customers", "orders", "events".
    static std::vector<std::string> const& Collections();

    // Documents in a collection at this scale.
    int64_t Count(std::string const& in_collection) const;

    // Appends document in_index of in_collection to an initialised bson_t.
    void Make(std::string const& in_collection, int64_t in_index, bson_t* out_doc) const;

    // The ObjectId of customer in_index, which orders refer to.
    void CustomerId(int64_t in_index, bson_oid_t* out_oid) const;

    uint64_t Seed() const { return m_seed; }
    int64_t Scale() const { return m_scale; }

private:
    void MakeCustomer(int64_t in_index, bson_t* out_doc) const;
    void MakeOrder(int64_t in_index, bson_t* out_doc) const;
    void MakeEvent(int64_t in_index, bson_t* out_doc) const;

    void AppendDecimal(bson_t* io_doc, char const* in_key, int64_t in_units, int in_scale) const;

    uint64_t m_seed;
    int64_t m_scale;
    GeneratorFeatures m_features;
};

}
}
