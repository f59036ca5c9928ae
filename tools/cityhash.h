// CityHash 1.1: the 32-, 64- and 128-bit non-cryptographic hashes of byte
// strings. Multi-byte loads are little-endian; the 128-bit value is a pair,
// low half first.
#pragma once

#include <cstdint>
#include <utility>

uint32_t CityHash32(unsigned char const* s, unsigned long len);
uint64_t CityHash64(unsigned char const* s, unsigned long len);
uint64_t CityHash64WithSeed(unsigned char const* s, unsigned long len, unsigned long seed);
uint64_t CityHash64WithSeeds(unsigned char const* s, unsigned long len, unsigned long seed0, unsigned long seed1);
std::pair<unsigned long, unsigned long> CityHash128WithSeed(unsigned char const* s, unsigned long len,
                                                            std::pair<unsigned long, unsigned long> seed);
std::pair<unsigned long, unsigned long> CityHash128(unsigned char const* s, unsigned long len);
