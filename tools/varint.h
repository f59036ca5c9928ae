// The varbig byte format of unsigned 64-bit integers: 0 and 1 as themselves,
// 2 to 127 as one odd byte 2v + 1, larger values as 7-bit groups, most
// significant first, each byte holding its group times 2 and the last one
// with its low bit set (at most 10 bytes).
#pragma once

#include "tools/tools.h"

namespace Tolva {

// Most bytes one value takes.
constexpr size_t varbig_max_bytes = 10;

// Writes u; returns the address after the last byte written.
unsigned char* varbig_save(unsigned char* out, ubig u);

// Reads one value from at most in_maxBytesToRead bytes into *up; returns the
// address after it, or null when the input ends first or is not a value.
const unsigned char* varbig_load(const unsigned char* inp_, ubig* up, size_t in_maxBytesToRead);

} // namespace Tolva
