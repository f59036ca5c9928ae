// The clause of a query specification being built. The order matters: the
// aggregate registry compares clause values as numbers.
#pragma once

#include <cstdint>

namespace Tolva {
namespace VAZAziruz {

enum AEQSClauseType : int32_t
{
    AE_QS_NONE = 0,
    // FROM items and join ON conditions; every new scope starts here.
    AE_QS_FROM = 1,
    AE_QS_UNPIVOT = 2,
    AE_QS_WHERE = 3,
    AE_QS_GROUP_BY = 4,
    AE_QS_HAVING = 5,
    AE_QS_PIVOT = 6,
    AE_QS_SELECT_LIST = 7,
    AE_QS_ORDER_BY = 8
};

} // namespace VAZAziruz
} // namespace Tolva
