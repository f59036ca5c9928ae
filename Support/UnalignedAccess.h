// Loads and stores through addresses an application chose: rows bound with
// any stride put their lengths, indicators and values at any alignment.
#pragma once

#include <cstring>

namespace Tolva {
namespace Support {

template <class T>
inline T LoadUnaligned(const void* in_address)
{
    T value;
    std::memcpy(&value, in_address, sizeof(T));
    return value;
}

template <class T>
inline void StoreUnaligned(void* out_address, T in_value)
{
    std::memcpy(out_address, &in_value, sizeof(T));
}

} // namespace Support
} // namespace Tolva
