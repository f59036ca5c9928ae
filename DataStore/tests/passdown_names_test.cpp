// The pass-down's pure helpers: the generated field names of a $group
// stage, the array-parent test of the join pass-down, and the collection
// names of the copy procedure.
#include "DataStore/DataEngine/Passdown/MDAggregationHandler.h"
#include "DataStore/DataEngine/Passdown/MDJoinHandler.h"
#include "DataStore/DataEngine/Procedures/MDCollectionCopyProcedure.h"

#include <gtest/gtest.h>

namespace {

using Tolva::DocODBC::MDAggregationHandler;
using Tolva::DocODBC::MDCollectionCopyProcedure;
using Tolva::DocODBC::MDJoinHandler;

// Checks three static naming helpers against tables of inputs and expected results, with no server
// and no object of the tested classes. Each loop prints its input on a mismatch and goes on, so
// one run shows all the failing rows.
TEST(PassdownNames, GeneratedNamesCountInBijectiveBase26)
{
    // There is no zero digit, so lengths change at 26 and 702: 26 one-letter names take 0 to 25,
    // and 26 * 26 = 676 two-letter names take 26 to 701.
    const struct
    {
        size_t m_n;
        const char* m_name;
    } cases[] = {{0, "a"}, {1, "b"}, {25, "z"}, {26, "aa"}, {27, "ab"}, {51, "az"}, {52, "ba"}, {701, "zz"}, {702, "aaa"}};
    for (const auto& c : cases)
    {
        EXPECT_EQ(c.m_name, MDAggregationHandler::GenName(c.m_n)) << c.m_n;
    }
}

TEST(PassdownNames, AnArrayParentIsThePathOrAStepAboveIt)
{
    // A shared prefix is not enough, since the next character must be a dot: "items" is above
    // "items.tags" but not above "itemsX". The empty parent is above every path, itself included.
    const struct
    {
        const char* m_parent;
        const char* m_child;
        bool m_isParent;
    } cases[] = {{"", "items", true},          {"items", "items.tags", true}, {"items", "items", true},
                 {"items", "itemsX", false},   {"items", "item", false},      {"items.tags", "items", false},
                 {"a.b", "a.b.c.d", true},     {"a.b", "a.bc", false},        {"", "", true}};
    for (const auto& c : cases)
    {
        EXPECT_EQ(c.m_isParent, MDJoinHandler::IsArrayParent(c.m_parent, c.m_child)) << c.m_parent << " / " << c.m_child;
    }
}

TEST(PassdownNames, CopyNamesSplitAtTheFirstDot)
{
    // Only a name without a dot falls back to the database "home"; ".coll" has an empty database
    // and is invalid. The outputs are checked for invalid names too, because both parts are filled
    // in either way.
    const struct
    {
        const char* m_name;
        bool m_valid;
        const char* m_database;
        const char* m_collection;
    } cases[] = {{"coll", true, "home", "coll"},   {"db.coll", true, "db", "coll"}, {"db.a.b", true, "db", "a.b"},
                 {".coll", false, "", "coll"},     {"db.", false, "db", ""},        {"", false, "home", ""}};
    for (const auto& c : cases)
    {
        std::string database;
        std::string collection;
        EXPECT_EQ(c.m_valid, MDCollectionCopyProcedure::SplitName(c.m_name, "home", database, collection)) << c.m_name;
        EXPECT_EQ(c.m_database, database) << c.m_name;
        EXPECT_EQ(c.m_collection, collection) << c.m_name;
    }
}

} // namespace
