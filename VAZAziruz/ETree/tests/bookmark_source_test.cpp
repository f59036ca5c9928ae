// The merges of bookmark streams: union and intersection of two streams in
// comparator order, each read once, replayed after a reset, and the inputs
// they refuse.
#include "bookmark_test_source.h"
#include "etree_test_support.h"

#include "VAZAziruz/ETree/ETBookmarkSourceIntersection.h"
#include "VAZAziruz/ETree/ETBookmarkSourceUnion.h"

#include <cstring>

using namespace BookmarkTest;
using namespace ETreeTest;

namespace {

// A drained stream has no bookmark left.
std::vector<tolva_uint32> DrainAll(ETBookmarkSource& io_source)
{
    // Drain has already stepped past the last value, so GetBookmark runs here with no current
    // bookmark and must throw, not hand back an old pointer.
    const std::vector<tolva_uint32> values = Drain(io_source);
    EXPECT_EQ("InvalidOperation", KeyOf(ErrorOf([&] { io_source.GetBookmark(); })));
    return values;
}

// Drains one merge twice, with a reset between, and returns the first pass for the caller to
// compare.
template <typename MergeT>
std::vector<tolva_uint32> Merge(std::vector<tolva_uint32> in_first, std::vector<tolva_uint32> in_second)
{
    // Declared before the merge because both sources hold its address until they are destroyed.
    NumberComparator comparator;
    MergeT merge(AutoPtr<ETBookmarkSource>(new ScriptedSource(comparator, in_first)),
                 AutoPtr<ETBookmarkSource>(new ScriptedSource(comparator, in_second)));
    merge.Open();
    const std::vector<tolva_uint32> values = DrainAll(merge);
    // A reset replays the same bookmarks.
    EXPECT_FALSE(merge.ResetStream());
    // The first pass left both inputs at their ends, so equal values prove that the reset rewinds
    // both.
    EXPECT_EQ(values, DrainAll(merge));
    merge.Close();
    return values;
}

TEST(BookmarkSourceTest, UnionAndIntersectionMergeTwoOrderedStreams)
{
    typedef std::vector<tolva_uint32> V;
    struct Case
    {
        V m_first;
        V m_second;
        V m_union;
        V m_intersection;
    };
    // In the first row 3 is in both inputs: the union gives it once and the intersection gives
    // nothing else. The rows with an empty side swap it, since a merge could treat its two inputs
    // differently.
    const Case cases[] = {
        {{1, 3, 5}, {2, 3, 6}, {1, 2, 3, 5, 6}, {3}},
        {{}, {2, 3}, {2, 3}, {}},
        {{2, 3}, {}, {2, 3}, {}},
        {{}, {}, {}, {}},
        {{1, 2, 3}, {1, 2, 3}, {1, 2, 3}, {1, 2, 3}},
        {{1, 4, 9}, {2, 5, 8}, {1, 2, 4, 5, 8, 9}, {}},
        {{7}, {1, 2, 3, 7, 8}, {1, 2, 3, 7, 8}, {7}},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(c.m_union, Merge<ETBookmarkSourceUnion>(c.m_first, c.m_second));
        EXPECT_EQ(c.m_intersection, Merge<ETBookmarkSourceIntersection>(c.m_first, c.m_second));
    }
}

TEST(BookmarkSourceTest, AnEmptyInputEndsAnIntersectionAtItsFirstMove)
{
    NumberComparator comparator;
    // The raw pointer stays usable for its counter while the merge, which owns the source, is
    // alive.
    ScriptedSource* other = new ScriptedSource(comparator, {1, 2, 3, 4, 5, 6});
    ETBookmarkSourceIntersection merge(AutoPtr<ETBookmarkSource>(new ScriptedSource(comparator, {})),
                                       AutoPtr<ETBookmarkSource>(other));
    merge.Open();
    EXPECT_FALSE(merge.MoveNext());
    // The other input is not read to its end.
    EXPECT_EQ(1, other->m_moves);
    EXPECT_EQ("ETBookmarkSourceIntersection", merge.GetLogString().GetAsUTF8());
    EXPECT_EQ(2u, merge.GetChildCount());
}

TEST(BookmarkSourceTest, InputsOutOfComparatorOrderOrOfOtherSizesAreRefused)
{
    NumberComparator comparator;
    // Only the reported size differs, 8 against 4, so the refusal cannot come from the values.
    NumberComparator wider(8);
    EXPECT_EQ("InvalidArgument", KeyOf(ErrorOf([&] {
                  // The false flag makes the source deny comparator order. Nothing is opened or
                  // moved in these three lambdas, so construction itself must throw.
                  ETBookmarkSourceUnion merge(AutoPtr<ETBookmarkSource>(new ScriptedSource(comparator, {3, 1}, false)),
                                              AutoPtr<ETBookmarkSource>(new ScriptedSource(comparator, {1})));
              })));
    EXPECT_EQ("InvalidArgument", KeyOf(ErrorOf([&] {
                  ETBookmarkSourceIntersection merge(AutoPtr<ETBookmarkSource>(new ScriptedSource(comparator, {1})),
                                                     AutoPtr<ETBookmarkSource>(new ScriptedSource(wider, {1})));
              })));
    EXPECT_EQ("InvalidArgument", KeyOf(ErrorOf([&] {
                  // A null second input is refused in the same way.
                  ETBookmarkSourceUnion merge(AutoPtr<ETBookmarkSource>(new ScriptedSource(comparator, {1})),
                                              AutoPtr<ETBookmarkSource>());
              })));
}

} // namespace
