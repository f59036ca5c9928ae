// Decimal text to integers, with a length limit.
#pragma once

#include "tools/tools.h"

namespace Tolva {

// Reads an optionally signed decimal number after leading blanks and control
// characters. With plen: *plen in is the most characters to look at (0: none,
// negative or above 31: 31), out the characters used (blanks, sign and
// leading zeros count). Up to 20 digits are taken while they fit 64 bits
// unsigned; a '-' negates in two's complement.
big atobig(const char* str, int* plen);

// As atobig, but a number too long or too large for 64 bits signed gives
// the largest or smallest value by its sign.
big atobigs(const char* str, int* plen);

// atobig clamped to -2147483647 ... 2147483647.
int atoint(const char* str, int* plen);

} // namespace Tolva
