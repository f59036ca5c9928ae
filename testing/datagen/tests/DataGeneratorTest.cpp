// Tests of DataGeneratorTest: DataGenerator.
#include "testing/datagen/DataGenerator.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

using Tolva::Testing::DataGenerator;

namespace {

// Turns one document into text so that two can be compared as strings. Canonical extended JSON
// spells out the number types, so an int32 1 and an int64 1 give different text.
std::string Json(DataGenerator const& in_gen, std::string const& in_coll, int64_t in_index)
{
    bson_t doc = BSON_INITIALIZER;
    in_gen.Make(in_coll, in_index, &doc);
    char* json = bson_as_canonical_extended_json(&doc, nullptr);
    std::string out(json);
    bson_free(json);
    bson_destroy(&doc);
    return out;
}

// Every BSON type seen at each dotted path (array elements as "[]").
void CollectTypes(bson_iter_t* io_iter, std::string const& in_prefix, std::map<std::string, std::set<bson_type_t>>& io_types, int in_depth, int& io_maxDepth)
{
    // The depth is noted on entry, before any field is read, so an empty nested document or array
    // still counts as a level. The top level is 0.
    io_maxDepth = std::max(io_maxDepth, in_depth);
    while (bson_iter_next(io_iter))
    {
        bool const isArrayElement = !in_prefix.empty() && in_prefix.back() == ']';
        // The keys of array elements are their positions, "0", "1" and so on, and are dropped: two
        // strings in a tags array both land at "tags[]". A field lat in geo in address becomes
        // "address.geo.lat".
        std::string const path = isArrayElement ? in_prefix : (in_prefix.empty() ? "" : in_prefix + ".") + bson_iter_key(io_iter);
        bson_type_t const type = bson_iter_type(io_iter);
        io_types[path].insert(type);
        if (type == BSON_TYPE_DOCUMENT || type == BSON_TYPE_ARRAY)
        {
            bson_iter_t child;
            bson_iter_recurse(io_iter, &child);
            CollectTypes(&child, type == BSON_TYPE_ARRAY ? path + "[]" : path, io_types, in_depth + 1, io_maxDepth);
        }
    }
}

}

TEST(DataGenerator, SameSeedSameDocumentsOtherSeedOthers)
{
    // a and b are separate objects with the same arguments, so equal output shows that a document
    // follows from the arguments, the collection and the index, not from the object.
    DataGenerator const a(7, 100), b(7, 100), c(8, 100);
    for (std::string const& coll : DataGenerator::Collections())
    {
        for (int64_t i : {0, 1, 42, 99})
        {
            EXPECT_EQ(Json(a, coll, i), Json(b, coll, i)) << coll << " " << i;
            EXPECT_NE(Json(a, coll, i), Json(c, coll, i)) << coll << " " << i;
        }
    }
}

TEST(DataGenerator, IdsAreUniqueAndOrdersReferToCustomers)
{
    DataGenerator const gen(3, 500);
    for (std::string const& coll : DataGenerator::Collections())
    {
        std::set<std::string> ids;
        for (int64_t i = 0; i < gen.Count(coll); ++i)
        {
            bson_t doc = BSON_INITIALIZER;
            gen.Make(coll, i, &doc);
            bson_iter_t it;
            ASSERT_TRUE(bson_iter_init_find(&it, &doc, "_id"));
            bson_value_t const* v = bson_iter_value(&it);
            ids.insert(std::string(reinterpret_cast<char const*>(v), sizeof(*v)));
            if (coll == "orders")
            {
                bson_iter_t cust;
                ASSERT_TRUE(bson_iter_init_find(&cust, &doc, "cust_no"));
                bson_oid_t expected;
                // cust_no counts from 1 and CustomerId from 0: an order with cust_no 5 must carry
                // the id of the customer at index 4.
                gen.CustomerId(bson_iter_int32(&cust) - 1, &expected);
                ASSERT_TRUE(bson_iter_init_find(&it, &doc, "customer_id"));
                EXPECT_TRUE(bson_oid_equal(&expected, bson_iter_oid(&it)));
            }
            // bson_iter_oid points into the document's own bytes, so the document has to outlive
            // the comparison.
            bson_destroy(&doc);
        }
        EXPECT_EQ(static_cast<size_t>(gen.Count(coll)), ids.size()) << coll;
    }
}

TEST(DataGenerator, CoversTypesNullsMissingFieldsAndNesting)
{
    DataGenerator const gen(1, 200);
    std::map<std::string, std::set<bson_type_t>> types;
    std::map<std::string, int> present;
    int maxDepth = 0;
    for (int64_t i = 0; i < gen.Count("customers"); ++i)
    {
        bson_t doc = BSON_INITIALIZER;
        gen.Make("customers", i, &doc);
        bson_iter_t it;
        bson_iter_init(&it, &doc);
        // A map for this document alone: a path met in several array elements then adds one to
        // present, not one per element.
        std::map<std::string, std::set<bson_type_t>> one;
        CollectTypes(&it, "", one, 0, maxDepth);
        for (auto const& [path, set] : one)
        {
            types[path].insert(set.begin(), set.end());
            ++present[path];
        }
        bson_destroy(&doc);
    }

    std::set<bson_type_t> all;
    for (auto const& [path, set] : types)
    {
        all.insert(set.begin(), set.end());
    }
    for (bson_type_t t : {BSON_TYPE_OID, BSON_TYPE_UTF8, BSON_TYPE_INT32, BSON_TYPE_INT64, BSON_TYPE_DOUBLE,
                          BSON_TYPE_DECIMAL128, BSON_TYPE_BOOL, BSON_TYPE_DATE_TIME, BSON_TYPE_BINARY,
                          BSON_TYPE_NULL, BSON_TYPE_DOCUMENT, BSON_TYPE_ARRAY})
    {
        EXPECT_TRUE(all.count(t)) << "type " << t;
    }
    // operator[] adds an empty set for a path that was not seen, so a missing score field fails
    // here with size 0.
    EXPECT_GE(types["score"].size(), 4u);                         // mixed types in one field
    EXPECT_TRUE(types["age"].count(BSON_TYPE_NULL));              // nulls
    // The check for nulls above keeps a generator that drops age altogether from passing here with
    // a count of 0.
    EXPECT_LT(present["age"], 200);                               // and missing
    EXPECT_TRUE(types["phones[]"].count(BSON_TYPE_DOCUMENT));     // arrays of documents
    EXPECT_TRUE(types["tags[]"].count(BSON_TYPE_UTF8));           // arrays of scalars
    EXPECT_TRUE(types.count("address.geo.lat"));                  // three levels
    // Top-level fields have depth 0, so address.geo.lat lies at depth 2.
    EXPECT_GE(maxDepth, 2);
}
