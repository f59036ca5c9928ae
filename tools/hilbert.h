// Index to coordinates on an n-dimensional Hilbert curve.
#pragma once

#include <cstdint>

namespace Tolva {

// The nDims coordinates (nBits each; nDims * nBits at most 64) of the point
// at a curve index. Adding nDims bits per coordinate keeps every earlier
// index at the same point.
void hilbert_i2c(unsigned int nDims, unsigned int nBits, uint64_t index, uint64_t* coord);

} // namespace Tolva
