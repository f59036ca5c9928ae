// The order a result already delivers its rows in: a code (-1 when the rows
// come in no particular order) and the sort keys of that order.
#pragma once

#include "VAZAziruz/DSIExt/SESortSpec.h"

#include <vector>

namespace Tolva {
namespace VAZAziruz {

struct SESortInfo
{
    SESortInfo() = default;
    SESortInfo(tolva_int32 in_code, std::vector<SESortSpec> in_sortSpecs)
        : m_code(in_code), m_sortSpecs(std::move(in_sortSpecs))
    {
    }

    tolva_int32 m_code = -1;
    std::vector<SESortSpec> m_sortSpecs;
};

} // namespace VAZAziruz
} // namespace Tolva
