// The pieces of a compiled LIKE pattern: the wildcard groups found in the
// escape-free pattern, and the nodes the matcher walks.
#pragma once

#include "DSI/DSITypes.h"

#include <utility>
#include <vector>

namespace Tolva {
namespace DSI {

enum LikeWildCardTypes
{
    INVALID_WILDCARD_TYPE = -1,
    // "%"
    MULTIPLE_WILDCARD_TYPE = 0,
    // "_"
    SINGLE_WILDCARD_TYPE = 1,
    ESCAPE_CHARACTER_TYPE = 2,
    // A "%" made redundant by the "%" right after it.
    IGNORE_CHARACTER_TYPE = 3
};

// The positions inside one group's index list; all are byte offsets into
// the escape-free pattern.
enum IndexVectorType
{
    // The first wildcard of the group's run.
    PBEGIN_INDEX = 0,
    // A "%" group's "%"; a "_" group's last "_".
    BEGIN_INDEX = 1,
    // The next run's first wildcard, -1 when none follows, -2 for a "_" group
    // that a "%" group of its run follows.
    END_INDEX = 2,
    // How many "_" a "_" group holds.
    SINGLE_COUNT = 3
};

enum LikeNodeType
{
    INVALID_LNODE = -1,
    LITERAL_LNODE = 0,
    SEARCH_LNODE = 1,
    SKIP_LNODE = 2
};

typedef std::pair<std::vector<tolva_int32>, LikeWildCardTypes> MetaCharPair;
typedef std::vector<MetaCharPair> IndexVector;

struct LikeNode
{
    LikeNodeType m_nodeType;
    // Into the matcher's own escape-free pattern; null without a literal.
    const tolva_byte* m_constByteArray;
    tolva_uint32 m_byteLength;
    // How many characters a SKIP node skips.
    tolva_uint32 m_skipNGraphemeClusters;
    // The SEARCH node to resume when this node fails; -1 for none.
    tolva_int32 m_backTrackIndex;
};

typedef std::vector<LikeNode> LikeVector;

// An escape-free pattern and its wildcard groups.
struct DSIParsedLikePattern
{
    std::vector<tolva_byte> m_pattern;
    IndexVector m_groups;
    tolva_uint32 m_codeUnitSize;
};

} // namespace DSI
} // namespace Tolva
