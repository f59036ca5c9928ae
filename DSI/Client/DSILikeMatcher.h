// The matching loop of a compiled LIKE pattern, over the primitives of the
// concrete matcher T (StartsWith, SkipN, Search, SearchLast,
// CheckForTrailingSpaces; positions and lengths in bytes). A failing node
// resumes the nearest SEARCH node before it at its next occurrence.
#pragma once

#include "DSI/Client/DSILikePattern.h"
#include "DSI/Client/ILikeMatcher.h"
#include "Support/TolvaAbort.h"

namespace Tolva {
namespace DSI {

// Walks the nodes of a compiled LIKE pattern along a value, with T, the class deriving from
// DSILikeMatcher<T>, supplying the comparisons. Match hands the raw value to T's ConvertAndMatch;
// MatchImpl is the loop for a value in the pattern's code units, and it leaves the last node to
// EndsWith, which also settles the end of the value. The nodes and the pattern are fixed at
// construction, and the search state is local to each MatchImpl call.
template <typename T>
class DSILikeMatcher : public ILikeMatcher
{
public:
    bool Match(const void* in_value, tolva_uint32 in_lengthInBytes) override
    {
        return static_cast<T*>(this)->ConvertAndMatch(in_value, in_lengthInBytes);
    }

protected:
    // Keeps the escape-free pattern that the nodes point into.
    explicit DSILikeMatcher(DSIParsedLikePattern in_parsed)
        : m_pattern(std::move(in_parsed.m_pattern)),
          m_likeNodes(DSILikePattern::InitializeLikeNodeTree(m_pattern.data(),
                                                             static_cast<tolva_uint32>(m_pattern.size()),
                                                             in_parsed.m_groups, in_parsed.m_codeUnitSize)),
          m_codeUnitSize(in_parsed.m_codeUnitSize)
    {
    }

    // Example with one-byte units: "a%b_c" gives LITERAL a, SEARCH b, SKIP 1, LITERAL c. On
    // "abxbyc" the SEARCH finds b at 1, the SKIP moves to 3, and c fails there. The SEARCH resumes
    // at 2, finds b at 3, the SKIP moves to 5, and c ends the value at 6, so it matches.
    bool MatchImpl(const tolva_byte* in_value, tolva_uint32 in_length)
    {
        // An empty value may come without a buffer.
        static const tolva_byte s_emptyValue = 0;
        const tolva_byte* value = (nullptr == in_value) ? &s_emptyValue : in_value;
        const tolva_uint32 length = (nullptr == in_value) ? 0 : in_length;
        T& primitives = *static_cast<T*>(this);
        SearchContext context;
        tolva_uint32 pos = 0;
        size_t index = 0;
        while (index < m_likeNodes.size())
        {
            const LikeNode& node = m_likeNodes[index];
            bool failed = false;
            tolva_uint32 consumed = 0;
            // The last node must also account for the end of the value, so it never takes the
            // branches below.
            if (index + 1 == m_likeNodes.size())
            {
                if (EndsWith(node, value, length, pos, consumed))
                {
                    return true;
                }
                // EndsWith already asked for the last occurrence, so resuming an earlier SEARCH
                // could only leave less of the value to look in.
                if (SEARCH_LNODE == node.m_nodeType)
                {
                    return false;
                }
                failed = true;
            }
            else if (SEARCH_LNODE == node.m_nodeType)
            {
                // One context serves all SEARCH nodes because a failing node resumes the nearest
                // one before it, which is also the one that ran last and set m_searchOffset.
                const tolva_uint32 start = context.m_backTrack ? context.m_searchOffset : pos;
                context.m_backTrack = false;
                tolva_uint32 matchLength = 0;
                tolva_uint32 matchPos = 0;
                if (!primitives.Search(start, node.m_constByteArray, node.m_byteLength, value, length, matchLength,
                                       matchPos))
                {
                    return false;
                }
                // Every start before the next occurrence finds this one again.
                context.m_searchOffset = matchPos + m_codeUnitSize;
                pos = matchPos + matchLength;
                ++index;
            }
            else if (SKIP_LNODE == node.m_nodeType)
            {
                // A failed skip ends the match at once: a later occurrence of the SEARCH literal
                // would leave even fewer characters.
                if (!primitives.SkipN(value, length, pos, node.m_skipNGraphemeClusters, consumed))
                {
                    return false;
                }
                pos += consumed;
                ++index;
            }
            else if (primitives.StartsWith(node.m_constByteArray, node.m_byteLength, value, length, pos, consumed))
            {
                pos += consumed;
                ++index;
            }
            else
            {
                failed = true;
            }
            if (failed)
            {
                // No "%" came before this node, so its position is fixed and there is nothing else
                // to try.
                if (-1 == node.m_backTrackIndex)
                {
                    return false;
                }
                // The position is not reset here; the resumed SEARCH starts from m_searchOffset
                // and sets it anew.
                index = static_cast<size_t>(node.m_backTrackIndex);
                context.m_backTrack = true;
            }
        }
        // Reached only with an empty node list, since the last node never advances the index.
        return false;
    }

    // Whether the last node matches the rest of the value; what is left after
    // it may only be blanks.
    bool EndsWith(const LikeNode& in_lastNode, const tolva_byte* in_value, tolva_uint32 in_valueLength,
                  tolva_uint32 in_position, tolva_uint32& out_consumed)
    {
        T& primitives = *static_cast<T*>(this);
        tolva_uint32 position = in_position;
        tolva_uint32 matched = 0;
        switch (in_lastNode.m_nodeType)
        {
        case SEARCH_LNODE:
        {
            // A "%" at the end of the pattern accepts whatever is left, even nothing.
            if (0 == in_lastNode.m_byteLength)
            {
                return true;
            }
            tolva_uint32 matchPosition = 0;
            // The last occurrence is wanted, not the first: for "%b" on "bab" the b at 0 would
            // leave "ab" over, while the b at 2 ends the value.
            if (!primitives.SearchLast(in_position, in_lastNode.m_constByteArray, in_lastNode.m_byteLength, in_value,
                                       in_valueLength, matched, matchPosition))
            {
                return false;
            }
            position = matchPosition + matched;
            break;
        }
        case SKIP_LNODE:
            if (!primitives.SkipN(in_value, in_valueLength, position, in_lastNode.m_skipNGraphemeClusters, matched))
            {
                return false;
            }
            position += matched;
            break;
        case LITERAL_LNODE:
            // An empty literal comes from an empty pattern and has a null pointer, so StartsWith
            // is not called; only an empty or blank value then matches.
            if ((0 != in_lastNode.m_byteLength) &&
                !primitives.StartsWith(in_lastNode.m_constByteArray, in_lastNode.m_byteLength, in_value,
                                       in_valueLength, position, matched))
            {
                return false;
            }
            position += matched;
            break;
        default:
            TOLVA_ABORT("Invalid enum value %ld", static_cast<long>(in_lastNode.m_nodeType));
        }
        out_consumed = position - in_position;
        return (position == in_valueLength) || primitives.CheckForTrailingSpaces(in_value, in_valueLength, position);
    }

    // Must stay declared before m_likeNodes: members are initialized in this order, and the nodes
    // are built from this vector's data.
    const std::vector<tolva_byte> m_pattern;
    const LikeVector m_likeNodes;
    const tolva_uint32 m_codeUnitSize;

private:
    // Where a resumed SEARCH node looks next.
    struct SearchContext
    {
        // Set when a node fails and cleared by the SEARCH node that resumes; otherwise a SEARCH
        // starts at the current position.
        bool m_backTrack = false;
        tolva_uint32 m_searchOffset = 0;
    };
};

} // namespace DSI
} // namespace Tolva
