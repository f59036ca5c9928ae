// The fixed-width aliases and limits every layer uses.
#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>
#include <string>

namespace Tolva {

// Gives the integer, floating-point, character and string types one set of names, and pairs the
// integer ones with limits that forward to the standard macros.
typedef int8_t tolva_int8;
typedef uint8_t tolva_uint8;
typedef int16_t tolva_int16;
typedef uint16_t tolva_uint16;
typedef int32_t tolva_int32;
typedef uint32_t tolva_uint32;
typedef int64_t tolva_int64;
typedef uint64_t tolva_uint64;
// The two native types are as wide as a pointer, so their range follows the platform.
typedef intptr_t tolva_signed_native;
typedef uintptr_t tolva_unsigned_native;
typedef size_t tolva_size_t;
typedef char tolva_char;
typedef unsigned char tolva_byte;
// The number counts bits: tolva_double32 is a float, and only tolva_double64 is a double.
typedef float tolva_double32;
typedef double tolva_double64;
typedef std::string tolva_string;

} // namespace Tolva

// The length of terminated text (ODBC's SQL_NTS).
#define TOLVA_NTS (-3)

// The unsigned types have no MIN, since theirs is 0.
#define TOLVA_INT8_MIN INT8_MIN
#define TOLVA_INT8_MAX INT8_MAX
#define TOLVA_UINT8_MAX UINT8_MAX
#define TOLVA_INT16_MIN INT16_MIN
#define TOLVA_INT16_MAX INT16_MAX
#define TOLVA_UINT16_MAX UINT16_MAX
#define TOLVA_INT32_MIN INT32_MIN
#define TOLVA_INT32_MAX INT32_MAX
#define TOLVA_UINT32_MAX UINT32_MAX
#define TOLVA_INT64_MIN INT64_MIN
#define TOLVA_INT64_MAX INT64_MAX
#define TOLVA_UINT64_MAX UINT64_MAX
#define TOLVA_SIZE_MAX SIZE_MAX
