// Bounded wrappers of the C run-time's string, formatting, file and
// environment calls. A copy that does not fit ends the process.
#pragma once

#include "tools/tools.h"

#include <cstdarg>
#include <cstdio>
#include <string>

namespace Tolva {

// fopen; the stream (or null) is stored through out_file and returned.
FILE* tolva_fopen(FILE** out_file, const char* in_filename, const char* in_mode);

// The value itself (owned by the environment, null when unset) through
// out_buffer, its length (0 when unset) through out_sizeOfBuffer when given.
char* tolva_getenv(char** out_buffer, size_t* out_sizeOfBuffer, const char* in_varname);

// A heap copy of the value (caller frees), or null when unset.
char* tolva_getenv(const char* in_varname);

// Sets (or replaces) a variable of this process's environment; false when
// it could not be set.
bool tolva_setenv(const char* in_varname, const char* in_value);

// Appends in_src; returns where it went, or null when out_dest is not
// terminated within in_destSize.
char* tolva_strcat(char* out_dest, size_t in_destSize, const char* in_src);

// Copies in_src with its terminator.
char* tolva_strcpy(char* out_dest, size_t in_destSize, const char* in_src);

// Copies exactly in_sizeToCopy bytes, no terminator added; a count negative
// as a signed value copies the string with its terminator.
char* tolva_strncpy(char* out_dest, size_t in_destSize, const char* in_src, size_t in_sizeToCopy);

// Length the formatted text would have, or a negative value.
int tolva_vscprintf(const char* in_format, va_list in_argPtr) TOLVA_PRINTF(1, 0);

// With in_sizeToWrite < in_sizeOfBuffer: at most in_sizeToWrite characters
// and a terminator; the length, or -1 when cut. Otherwise EINVAL and -1.
int tolva_vsnprintf(char* out_buffer, size_t in_sizeOfBuffer, size_t in_sizeToWrite, const char* in_format,
                    va_list in_argPtr) TOLVA_PRINTF(4, 0);

// tolva_vsnprintf with in_sizeToWrite = in_sizeOfBuffer - 1.
int tolva_sprintf(char* out_buffer, size_t in_sizeOfBuffer, const char* in_format, ...) TOLVA_PRINTF(3, 4);

int tolva_vfprintf(FILE* in_stream, const char* in_format, va_list in_argPtr) TOLVA_PRINTF(2, 0);
int tolva_fprintf(FILE* in_stream, const char* in_format, ...) TOLVA_PRINTF(2, 3);

// The system's text for an error number.
std::string tolva_strerror(int in_errNumber);

// The formatted text; empty when its length cannot be computed.
std::string format_string(const char* fmt, ...) TOLVA_PRINTF(1, 2);

} // namespace Tolva
