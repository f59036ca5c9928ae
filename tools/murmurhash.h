// MurmurHash3, x64 128-bit variant: a non-cryptographic hash of a byte
// string. Blocks are read little-endian; both halves start from the seed.
#pragma once

#include <cstddef>
#include <cstdint>

// out_hash[0] is the first 64-bit half, out_hash[1] the second.
void murmurhash3_x64_128(const void* in_key, size_t in_length, uint32_t in_seed, uint64_t out_hash[2]);

// The first half alone, which the value types use as their hash.
uint64_t murmurhash3_x64_64(const void* in_key, size_t in_length, uint32_t in_seed);
