// Compares two values of one encoding under a collation. One thread at a
// time; each evaluation makes its own.
#pragma once

#include "DSI/DSITypes.h"

namespace Tolva {
namespace DSI {

class ICollator
{
public:
    virtual ~ICollator() {}

    // Lengths in bytes. Negative, zero or positive as in_string1 sorts
    // before, equal to or after in_string2; only the sign means anything.
    virtual tolva_int32 Compare(const tolva_byte* in_string1, tolva_uint32 in_length1, const tolva_byte* in_string2,
                                tolva_uint32 in_length2) const = 0;
};

} // namespace DSI
} // namespace Tolva
