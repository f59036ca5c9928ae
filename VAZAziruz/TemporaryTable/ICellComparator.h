// Orders two stored values of one column, given as the raw bytes and byte
// lengths they have in a row buffer, a row block or a value holder; never a
// NULL, which callers settle first. Only the sign of the answer means
// anything: negative when the left value sorts first.
#pragma once

#include "Support/TolvaTypes.h"

namespace Tolva {
namespace VAZAziruz {

class ICellComparator
{
public:
    virtual ~ICellComparator() {}

    virtual tolva_int32 Compare(const tolva_byte* in_left, tolva_uint32 in_leftLength, const tolva_byte* in_right,
                                tolva_uint32 in_rightLength) const = 0;
};

} // namespace VAZAziruz
} // namespace Tolva
