// The merges of bookmark streams: union and intersection of two streams in
// comparator order, each read once, replayed after a reset, and the inputs
// they refuse.
#include "etree_test_support.h"

#include "VAZAziruz/DSIExt/IBookmarkComparator.h"
#include "VAZAziruz/ETree/ETBookmarkSourceIntersection.h"
#include "VAZAziruz/ETree/ETBookmarkSourceUnion.h"

#include <cstring>

using namespace ETreeTest;

namespace {

class NumberComparator : public IBookmarkComparator
{
public:
    explicit NumberComparator(tolva_uint16 in_size = 4) : m_size(in_size) {}
    tolva_int32 Compare(const tolva_byte* in_left, tolva_uint32, const tolva_byte* in_right, tolva_uint32) const override
    {
        tolva_uint32 left = 0;
        tolva_uint32 right = 0;
        memcpy(&left, in_left, sizeof(left));
        memcpy(&right, in_right, sizeof(right));
        return (left < right) ? -1 : ((left > right) ? 1 : 0);
    }
    tolva_uint16 GetBookmarkSize() const override { return m_size; }

private:
    tolva_uint16 m_size;
};

// Bookmarks of scripted numbers; counts its moves and resets.
class ScriptedSource : public ETBookmarkSource
{
public:
    ScriptedSource(const IBookmarkComparator& in_comparator, std::vector<tolva_uint32> in_values, bool in_inOrder = true)
        : ETBookmarkSource(&in_comparator), m_values(std::move(in_values)), m_inOrder(in_inOrder)
    {
    }

    void AcceptVisitor(ETNodeVisitor*) override {}
    ETNodeType GetNodeType() const override { return ET_NODE_INDEX_BOOKMARK_SOURCE; }
    size_t GetChildCount() const override { return 0; }
    ETNode* GetChild(size_t) override { return nullptr; }
    tolva_wstring GetLogString() const override { return tolva_wstring("ScriptedSource"); }

    void Open() override { m_position = 0; }
    void Close() override { m_bookmark = nullptr; }
    bool IsSorted() const override { return m_inOrder; }
    bool ResetStream() override
    {
        ++m_resets;
        m_position = 0;
        m_bookmark = nullptr;
        return false;
    }
    bool IsInBookmarkComparatorOrder() const override { return m_inOrder; }
    bool MustRespectOrder() const override { return false; }
    bool MoveNext() override
    {
        ++m_moves;
        if (m_position >= m_values.size())
        {
            m_bookmark = nullptr;
            return false;
        }
        m_bookmark = reinterpret_cast<const tolva_byte*>(&m_values[m_position++]);
        return true;
    }

    std::vector<tolva_uint32> m_values;
    bool m_inOrder;
    size_t m_position = 0;
    int m_moves = 0;
    int m_resets = 0;
};

std::vector<tolva_uint32> Drain(ETBookmarkSource& io_source)
{
    std::vector<tolva_uint32> values;
    while (io_source.MoveNext())
    {
        tolva_uint32 value = 0;
        memcpy(&value, io_source.GetBookmark(), sizeof(value));
        values.push_back(value);
        if (values.size() > 100)
        {
            ADD_FAILURE() << "the stream does not end";
            break;
        }
    }
    EXPECT_EQ("InvalidOperation", KeyOf(ErrorOf([&] { io_source.GetBookmark(); })));
    return values;
}

template <typename MergeT>
std::vector<tolva_uint32> Merge(std::vector<tolva_uint32> in_first, std::vector<tolva_uint32> in_second)
{
    NumberComparator comparator;
    MergeT merge(AutoPtr<ETBookmarkSource>(new ScriptedSource(comparator, in_first)),
                 AutoPtr<ETBookmarkSource>(new ScriptedSource(comparator, in_second)));
    merge.Open();
    const std::vector<tolva_uint32> values = Drain(merge);
    // A reset replays the same bookmarks.
    EXPECT_FALSE(merge.ResetStream());
    EXPECT_EQ(values, Drain(merge));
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
    NumberComparator wider(8);
    EXPECT_EQ("InvalidArgument", KeyOf(ErrorOf([&] {
                  ETBookmarkSourceUnion merge(AutoPtr<ETBookmarkSource>(new ScriptedSource(comparator, {3, 1}, false)),
                                              AutoPtr<ETBookmarkSource>(new ScriptedSource(comparator, {1})));
              })));
    EXPECT_EQ("InvalidArgument", KeyOf(ErrorOf([&] {
                  ETBookmarkSourceIntersection merge(AutoPtr<ETBookmarkSource>(new ScriptedSource(comparator, {1})),
                                                     AutoPtr<ETBookmarkSource>(new ScriptedSource(wider, {1})));
              })));
    EXPECT_EQ("InvalidArgument", KeyOf(ErrorOf([&] {
                  ETBookmarkSourceUnion merge(AutoPtr<ETBookmarkSource>(new ScriptedSource(comparator, {1})),
                                              AutoPtr<ETBookmarkSource>());
              })));
}

} // namespace
