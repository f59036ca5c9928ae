// What a "$group" stage's output shows of the types of the values it read:
// each output document against the types its fields may hold (null and a
// missing field always), and a filter after the stage widened to keep the
// documents that show other types, checked by the server that runs it.
#include "md_server_support.h"

#include "DataStore/DataEngine/Passdown/MDOutputTypeChecks.h"

#include <mongoc/mongoc.h>

using namespace Tolva;
using namespace Tolva::DocODBC;

namespace {

MDBsonHolder ChecksJson(const std::string& in_json)
{
    bson_error_t error;
    MDBsonHolder document(bson_new_from_json(reinterpret_cast<const uint8_t*>(in_json.c_str()), -1, &error));
    EXPECT_FALSE(document.IsNull()) << in_json << ": " << error.message;
    return document;
}

// An integer key, a date key inside "_id", a double operand's "$max".
MDOutputTypeChecks ChecksOfThreeFields()
{
    MDOutputTypeChecks checks;
    checks.Add("_id.a", {16, 18});
    checks.Add("_id.b", {9});
    checks.Add("m", {1, 16, 18});
    // Given twice, checked once.
    checks.Add("m", {1, 16, 18});
    return checks;
}

const struct
{
    const char* m_group;
    bool m_holds;
} CHECKED_GROUPS[] = {
    {R"({"_id": {"a": 1, "b": {"$date": "2020-01-01T00:00:00Z"}}, "m": 2.5})", true},
    {R"({"_id": {"a": {"$numberLong": "7"}, "b": null}, "m": 3})", true},
    {R"({"_id": {}, "n": "other fields are not looked at"})", true},
    {R"({"_id": {"a": null}, "m": null})", true},
    {R"({"_id": {"a": "1"}, "m": 1})", false},
    {R"({"_id": {"a": 1.0}, "m": 1})", false},
    {R"({"_id": {"a": 1, "b": 5}, "m": 1})", false},
    {R"({"_id": {"a": 1}, "m": true})", false},
    {R"({"_id": {"a": 1}, "m": {"$numberDecimal": "1"}})", false},
    {R"({"_id": {"a": 1}, "m": [1, 2]})", false},
    {R"({"_id": {"a": 1}, "m": {"x": 1}})", false},
    {R"({"_id": {"a": 1}, "m": {"$minKey": 1}})", false},
};

TEST(MDOutputTypeChecks, AGroupHoldsTheTypesOfItsFieldsOrNullOrNothing)
{
    const MDOutputTypeChecks checks = ChecksOfThreeFields();
    EXPECT_FALSE(checks.IsEmpty());
    EXPECT_TRUE(MDOutputTypeChecks().IsEmpty());
    for (const auto& c : CHECKED_GROUPS)
    {
        EXPECT_EQ(c.m_holds, checks.Holds(*ChecksJson(c.m_group).Get())) << c.m_group;
    }
}

// The widened filter keeps what the filter keeps and every group Holds
// refuses, on the server that runs it.
TEST(MDOutputTypeChecks, AWidenedFilterKeepsTheGroupsOfOtherTypes)
{
    MDTest::ScratchDatabase database(MDTest::JAVA_SERVER, "mdchecks");
    MD_REQUIRE_SERVER(database);
    std::vector<std::string> groups;
    for (size_t i = 0; i < sizeof(CHECKED_GROUPS) / sizeof(CHECKED_GROUPS[0]); ++i)
    {
        std::string group = CHECKED_GROUPS[i].m_group;
        // Its number inside "_id" (which is unique), and a count the filter
        // looks at: only the first passes it.
        const size_t id = group.find('{', 1) + 1;
        group.insert(id, "\"i\": " + std::to_string(i) + ((group[id] == '}') ? "" : ", "));
        group.insert(1, std::string("\"c\": ") + ((0 == i) ? "9" : "1") + ", ");
        groups.push_back(group);
    }
    database.Insert("groups", groups);
    const MDOutputTypeChecks checks = ChecksOfThreeFields();
    const MDFilter filter = MDFilter::Fixed(ChecksJson(R"({"c": {"$gt": 5}})"));
    EXPECT_TRUE(checks.Widen(MDFilter()).IsNull());
    const MDBsonHolder widened = checks.Widen(filter).Render();
    mongoc_collection_t* collection = mongoc_client_get_collection(database.RawClient(), database.Name().c_str(), "groups");
    mongoc_cursor_t* cursor = mongoc_collection_find_with_opts(collection, widened.Get(), nullptr, nullptr);
    std::vector<bool> kept(groups.size(), false);
    const bson_t* document = nullptr;
    while (mongoc_cursor_next(cursor, &document))
    {
        bson_iter_t top;
        bson_iter_t i;
        ASSERT_TRUE(bson_iter_init(&top, document) && bson_iter_find_descendant(&top, "_id.i", &i));
        kept[static_cast<size_t>(bson_iter_as_int64(&i))] = true;
    }
    bson_error_t error;
    EXPECT_FALSE(mongoc_cursor_error(cursor, &error)) << error.message;
    mongoc_cursor_destroy(cursor);
    mongoc_collection_destroy(collection);
    for (size_t i = 0; i < groups.size(); ++i)
    {
        EXPECT_EQ((0 == i) || !CHECKED_GROUPS[i].m_holds, kept[i]) << groups[i];
    }
}

} // namespace
