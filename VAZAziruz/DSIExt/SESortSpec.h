// One sort key: the 0-based column of the result to sort on and its
// direction.
#pragma once

#include "Support/TolvaTypes.h"

namespace Tolva {
namespace VAZAziruz {

struct SESortSpec
{
    SESortSpec() = default;
    SESortSpec(tolva_uint16 in_column, bool in_isAscending) : m_column(in_column), m_isAscending(in_isAscending) {}

    // 65535 while the key is not bound to a column.
    tolva_uint16 m_column = 65535;
    bool m_isAscending = true;
};

} // namespace VAZAziruz
} // namespace Tolva
