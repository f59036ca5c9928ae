// CityHash 1.1: the 32-, 64- and 128-bit non-cryptographic hashes of byte
// strings. Multi-byte loads are little-endian; the 128-bit value is a pair,
// low half first.
#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>

uint32_t CityHash32(unsigned char const* s, size_t len);
uint64_t CityHash64(unsigned char const* s, size_t len);
uint64_t CityHash64WithSeed(unsigned char const* s, size_t len, uint64_t seed);
uint64_t CityHash64WithSeeds(unsigned char const* s, size_t len, uint64_t seed0, uint64_t seed1);
std::pair<uint64_t, uint64_t> CityHash128WithSeed(unsigned char const* s, size_t len,
                                                  std::pair<uint64_t, uint64_t> seed);
std::pair<uint64_t, uint64_t> CityHash128(unsigned char const* s, size_t len);
