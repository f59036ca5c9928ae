// What the tests of bookmark streams share: an order of 4-byte numbers as
// bookmarks, a stream of scripted numbers that counts its moves and resets
// (its reset says m_changes), and a reader of a whole stream.
#pragma once

#include "VAZAziruz/DSIExt/IBookmarkComparator.h"
#include "VAZAziruz/ETree/ETBookmarkSource.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace BookmarkTest {

using namespace Tolva;
using namespace Tolva::Support;
using namespace Tolva::VAZAziruz;

class NumberComparator : public IBookmarkComparator
{
public:
    explicit NumberComparator(tolva_uint16 in_size = 4) : m_size(in_size) {}
    // Both lengths are ignored, so each bookmark must hold at least 4 bytes. The bytes are copied
    // out because a byte pointer promises no alignment. Comparing avoids the wrap of an unsigned
    // subtraction, where 1 - 3 gives 4294967294.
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

class ScriptedSource : public ETBookmarkSource
{
public:
    // The base receives the comparator's address, so the comparator must outlive the source.
    // in_inOrder is only a claim: the values are neither sorted nor checked.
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
    // Rewinds to the first value but keeps m_moves, which therefore counts across replays.
    bool ResetStream() override
    {
        ++m_resets;
        m_position = 0;
        m_bookmark = nullptr;
        return m_changes;
    }
    bool IsInBookmarkComparatorOrder() const override { return m_inOrder; }
    bool MustRespectOrder() const override { return m_mustRespectOrder; }
    // Counts failed moves too: Drain over three values makes five moves, three that succeed, one
    // that ends the loop and one that checks the end.
    bool MoveNext() override
    {
        ++m_moves;
        if (m_position >= m_values.size())
        {
            m_bookmark = nullptr;
            return false;
        }
        // The bookmark points into m_values, so that vector must not change while a bookmark is in
        // use.
        m_bookmark = reinterpret_cast<const tolva_byte*>(&m_values[m_position++]);
        return true;
    }

    std::vector<tolva_uint32> m_values;
    bool m_inOrder;
    bool m_changes = false;
    bool m_mustRespectOrder = false;
    size_t m_position = 0;
    int m_moves = 0;
    int m_resets = 0;
};

// Every bookmark to the end; a stream that does not end fails the test.
inline std::vector<tolva_uint32> Drain(ETBookmarkSource& io_source)
{
    std::vector<tolva_uint32> values;
    while (io_source.MoveNext())
    {
        tolva_uint32 value = 0;
        // Copied before the next move, which may change or clear the bookmark.
        memcpy(&value, io_source.GetBookmark(), sizeof(value));
        values.push_back(value);
        // Stops a merge that loops forever before it fills the memory; the check trips at value
        // 1000001.
        if (values.size() > 1000000)
        {
            ADD_FAILURE() << "the stream does not end";
            break;
        }
    }
    // Asking again after the end must still answer false and not restart the stream.
    EXPECT_FALSE(io_source.MoveNext());
    return values;
}

} // namespace BookmarkTest
