// Process-unique 16-byte identifiers.
#pragma once

#include <cstring>

namespace Tolva {

struct UUID
{
    unsigned char b[16];
};

inline bool operator==(const UUID& in_left, const UUID& in_right)
{
    return 0 == memcmp(in_left.b, in_right.b, sizeof(in_left.b));
}
inline bool operator!=(const UUID& in_left, const UUID& in_right) { return !(in_left == in_right); }
inline bool operator<(const UUID& in_left, const UUID& in_right)
{
    return memcmp(in_left.b, in_right.b, sizeof(in_left.b)) < 0;
}

// The next identifier: the library's load time and a counter from 1, both
// as doubles; safe from any thread.
void uuid_gen(UUID* uuid);

} // namespace Tolva
