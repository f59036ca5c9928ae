// How a sorted temporary table moves forward once sorted.
#pragma once

namespace Tolva {
namespace VAZAziruz {

enum ETMoveMode
{
    // The next row that differs on the keys from the one before it.
    ET_MOVE_DISTINCT = 0,
    // The next row; IsDuplicateRow tells whether it equals the one before.
    ET_MOVE_DISTINCT_SEQUENTIAL = 1,
    // The plain table's moves, in every direction.
    ET_MOVE_NORMAL = 2,
    ET_MOVE_MIN = ET_MOVE_DISTINCT,
    ET_MOVE_MAX = ET_MOVE_NORMAL
};

} // namespace VAZAziruz
} // namespace Tolva
