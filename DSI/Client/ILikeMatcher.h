// A LIKE pattern compiled once, tested against many values of its encoding.
#pragma once

#include "DSI/DSITypes.h"

namespace Tolva {
namespace DSI {

class ILikeMatcher
{
public:
    virtual ~ILikeMatcher() {}

    virtual bool Match(const void* in_value, tolva_uint32 in_lengthInBytes) = 0;
};

} // namespace DSI
} // namespace Tolva
