// Compares two byte strings as unsigned bytes; on an equal prefix the
// shorter sorts first. A differing byte gives memcmp's answer unchanged.
#pragma once

#include "VAZAziruz/TemporaryTable/ICellComparator.h"

namespace Tolva {
namespace VAZAziruz {

class ETBinaryCellComparator : public ICellComparator
{
public:
    tolva_int32 Compare(const tolva_byte* in_left, tolva_uint32 in_leftLength, const tolva_byte* in_right,
                        tolva_uint32 in_rightLength) const override;
};

} // namespace VAZAziruz
} // namespace Tolva
