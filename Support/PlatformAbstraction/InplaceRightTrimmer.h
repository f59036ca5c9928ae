// The trimmer of one code-unit width and byte order. Blank and tab are the
// code units as read from memory in the host's byte order.
#pragma once

#include "Support/PlatformAbstraction/RightTrimmer.h"

#include <cstring>

namespace Tolva {
namespace Support {

template <typename CodeUnitT, CodeUnitT BlankT, CodeUnitT TabT>
class InplaceRightTrimmer : public RightTrimmer
{
public:
    using RightTrimmer::RightTrim;
    Result RightTrim(const tolva_byte* in_data, tolva_uint32 in_length) override
    {
        if (nullptr == in_data)
        {
            return Result(nullptr, 0);
        }
        // A partial code unit at the end is not part of the text.
        tolva_uint32 units = in_length / sizeof(CodeUnitT);
        while (0 != units)
        {
            CodeUnitT unit;
            memcpy(&unit, in_data + (units - 1) * sizeof(CodeUnitT), sizeof(unit));
            if ((BlankT != unit) && (TabT != unit))
            {
                break;
            }
            --units;
        }
        return Result(in_data, static_cast<tolva_uint32>(units * sizeof(CodeUnitT)));
    }
};

} // namespace Support
} // namespace Tolva
