// Cached and sorted bookmark streams: a cache replays its bookmarks after a
// reset that changes nothing and reads its source again after one that
// does; a sort brings any stream, duplicates and streams larger than the
// memory budget included, into comparator order, so that the merges take
// inputs in any order; a cancelled statement stops the sort.
#include "relational_test_support.h"
#include "../../tests/bookmark_test_source.h"

#include "VAZAziruz/ETree/ETBookmarkSourceIntersection.h"
#include "VAZAziruz/ETree/ETBookmarkSourceUnion.h"
#include "VAZAziruz/ETree/ETCachedBookmarkSource.h"
#include "VAZAziruz/ETree/ETSortedBookmarkSource.h"

#include <algorithm>
#include <cstring>

using namespace BookmarkTest;
using namespace RelTest;

namespace {

typedef std::vector<tolva_uint32> Marks;
typedef NumberComparator NumberOrder;

// Out of comparator order unless told otherwise.
class Script : public ScriptedSource
{
public:
    Script(const IBookmarkComparator& in_comparator, Marks in_values, bool in_inOrder = false)
        : ScriptedSource(in_comparator, std::move(in_values), in_inOrder)
    {
    }
    tolva_wstring GetLogString() const override { return tolva_wstring("Script"); }
};

TEST(BookmarkCacheTest, ACacheReplaysItsBookmarksUntilItsSourceChanges)
{
    RelObjects objects;
    NumberOrder order;
    Script* script = new Script(order, {5, 1, 5, 3});
    script->m_mustRespectOrder = true;
    ETCachedBookmarkSource cached(objects.Context(), AutoPtr<ETBookmarkSource>(script), false);
    EXPECT_EQ("ETCachedBookmarkSource", cached.GetLogString().GetAsUTF8());
    EXPECT_EQ(script, cached.GetChild(0));
    EXPECT_FALSE(cached.IsSorted());
    EXPECT_TRUE(cached.MustRespectOrder());
    cached.Open();
    EXPECT_EQ((Marks{5, 1, 5, 3}), Drain(cached));
    const int moves = script->m_moves;
    for (int pass = 0; pass < 2; ++pass)
    {
        EXPECT_FALSE(cached.ResetStream());
        EXPECT_EQ((Marks{5, 1, 5, 3}), Drain(cached));
    }
    EXPECT_EQ(moves, script->m_moves) << "the source was read again";

    // A changed source is read again, an empty one included.
    script->m_changes = true;
    for (const Marks& values : {Marks{2, 9}, Marks{}, Marks{7}})
    {
        script->m_values = values;
        EXPECT_TRUE(cached.ResetStream());
        EXPECT_EQ(values, Drain(cached));
    }
    cached.Close();
    script->m_values = {4, 4};
    cached.Open();
    EXPECT_EQ((Marks{4, 4}), Drain(cached));
    cached.Close();
}

TEST(BookmarkCacheTest, ASortedStreamComesInComparatorOrderAlsoBeyondTheMemoryBudget)
{
    RelObjects objects;
    NumberOrder order;
    const Marks cases[] = {{}, {3, 1, 2}, {2, 2, 1, 2}, {7}};
    for (const Marks& values : cases)
    {
        ETSortedBookmarkSource sorted(objects.Context(), AutoPtr<ETBookmarkSource>(new Script(order, values)), false);
        sorted.Open();
        Marks expected = values;
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(expected, Drain(sorted));
        EXPECT_FALSE(sorted.ResetStream());
        EXPECT_EQ(expected, Drain(sorted));
        sorted.Close();
    }

    // Many more bookmarks than the budget holds, spilled and merged, in
    // plain and compressed blocks; a reset with new bookmarks sorts again.
    Marks many;
    for (tolva_uint32 i = 0; i < 20000; ++i)
    {
        many.push_back((i * 7919u) % 20011u);
    }
    Marks expected = many;
    std::sort(expected.begin(), expected.end());
    for (bool compress : {false, true})
    {
        SCOPED_TRACE(compress ? "compressed" : "plain");
        MemoryLimit limit(512 * 1024);
        Script* script = new Script(order, many);
        ETSortedBookmarkSource sorted(objects.Context(), AutoPtr<ETBookmarkSource>(script), compress);
        EXPECT_TRUE(sorted.IsSorted());
        EXPECT_TRUE(sorted.IsInBookmarkComparatorOrder());
        sorted.Open();
        // Compressed, the same bookmarks fit in memory.
        EXPECT_EQ(!compress, sorted.HasSwapped());
        EXPECT_EQ(expected, Drain(sorted));
        script->m_changes = true;
        script->m_values = {9, 8, 9};
        EXPECT_TRUE(sorted.ResetStream());
        EXPECT_EQ((Marks{8, 9, 9}), Drain(sorted));
        sorted.Close();
    }
}

TEST(BookmarkCacheTest, MergesSortTheirInputsThatComeOutOfOrder)
{
    RelObjects objects;
    NumberOrder order;
    struct Case
    {
        Marks m_first;
        Marks m_second;
        Marks m_union;
        Marks m_intersection;
    };
    const Case cases[] = {
        {{5, 1, 3}, {6, 3, 2}, {1, 2, 3, 5, 6}, {3}},
        {{3, 3, 1}, {}, {1, 3, 3}, {}},
        {{9, 4}, {4, 9}, {4, 9}, {4, 9}},
    };
    for (const Case& c : cases)
    {
        // An input in order is merged as it comes.
        const bool secondInOrder = std::is_sorted(c.m_second.begin(), c.m_second.end());
        ETBookmarkSourceUnion united(AutoPtr<ETBookmarkSource>(new Script(order, c.m_first)),
                                     AutoPtr<ETBookmarkSource>(new Script(order, c.m_second, secondInOrder)),
                                     objects.Context(), false);
        EXPECT_EQ("ETSortedBookmarkSource", united.GetChild(0)->GetLogString().GetAsUTF8());
        EXPECT_EQ(secondInOrder ? "Script" : "ETSortedBookmarkSource", united.GetChild(1)->GetLogString().GetAsUTF8());
        united.Open();
        Marks values = Drain(united);
        // A union gives each bookmark present in both once; duplicates
        // within one input stay.
        EXPECT_EQ(c.m_union, values);
        united.Close();

        ETBookmarkSourceIntersection both(AutoPtr<ETBookmarkSource>(new Script(order, c.m_first)),
                                          AutoPtr<ETBookmarkSource>(new Script(order, c.m_second)), objects.Context(),
                                          true);
        both.Open();
        EXPECT_EQ(c.m_intersection, Drain(both));
        both.Close();
    }
}

TEST(BookmarkCacheTest, ASortedSourceRefusesASortedInputAndACancelStopsTheSort)
{
    RelObjects objects;
    NumberOrder order;
    EXPECT_EQ("InvalidArgument", KeyOf(RelErrorOf([&] {
                  ETSortedBookmarkSource sorted(objects.Context(),
                                                AutoPtr<ETBookmarkSource>(new Script(order, {1, 2}, true)), false);
              })));
    EXPECT_EQ("InvalidArgument", KeyOf(RelErrorOf([&] {
                  ETCachedBookmarkSource cached(objects.Context(), AutoPtr<ETBookmarkSource>(), false);
              })));
    ETSortedBookmarkSource sorted(objects.Context(), AutoPtr<ETBookmarkSource>(new Script(order, {2, 1})), false);
    objects.SetCanceled(true);
    EXPECT_EQ("HY008", StateOf(RelErrorOf([&] { sorted.Open(); })));
    objects.SetCanceled(false);
    sorted.Close();
}

} // namespace
