// Numbers to decimal text without the C library's formatting on the common
// paths. The buffers belong to the caller: modp_dtoa3 needs 25 characters,
// modp_dtoa and modp_dtoa2 30, modp_itoa10 12, modp_uitoa10 11,
// modp_litoa10 and modp_ulitoa10 21. None of them accepts NaN.
#pragma once

#include "Support/TolvaTypes.h"

#include <cstdint>

// in_precision significant digits (at most 17); returns the characters
// written, terminator not counted. Fixed form for magnitudes from
// 10^-precision to 2147483647, the "%.*g" form otherwise; zero is "0".
Tolva::tolva_int32 modp_dtoa3(Tolva::tolva_double64 in_value, Tolva::tolva_char* io_buffer,
                              Tolva::tolva_uint16 in_precision);

// Exactly prec digits after the point (prec clamped to 0 to 17).
int modp_dtoa(double value, char* str, int prec);

// At most prec digits after the point, trailing zeros removed.
int modp_dtoa2(double value, char* str, int prec);

void modp_itoa10(int32_t value, char* str);
void modp_uitoa10(uint32_t value, char* str);
void modp_litoa10(int64_t value, char* str);
void modp_ulitoa10(uint64_t value, char* str);
