// Where a memory scope's budget is reserved: the statement's memory
// manager, which hands what the scope's consumers give back to the process
// and reserves it again, by the process's offer rule, when they ask for it.
#pragma once

#include "Support/TolvaTypes.h"

namespace Tolva {
namespace VAZAziruz {

class IMemoryReserve
{
public:
    virtual ~IMemoryReserve() {}

    // What Reserve could give now.
    virtual tolva_uint64 GetOffer() const = 0;
    // in_bytes more, or false with nothing reserved.
    virtual bool Reserve(tolva_uint64 in_bytes) = 0;
    // Bytes reserved earlier, back to the process.
    virtual void Unreserve(tolva_uint64 in_bytes) = 0;
};

} // namespace VAZAziruz
} // namespace Tolva
