// Small utilities of the C library: numbers as text, day numbers, time,
// counting and comparing byte ranges, key=value arguments, file and
// directory helpers, formatting into new strings and file names.
#pragma once

#include "tools/tools.h"

#include <ctime>
#include <string>
#include <vector>

namespace Tolva {

// Decimal text with ',' between groups of three and a terminator; returns
// its length. out holds at least 27 bytes for prettybig, 14 for prettyint.
int prettybig(char* out, ubig num);
int prettyint(char* out, unsigned int num);

// Days since 1900-01-01 (day 0), proleptic Gregorian; reads only tm_year,
// tm_mon and tm_mday.
int tm2day(const struct tm* tmp);

// Sets tm_year, tm_mon, tm_mday, tm_yday and tm_wday of a day number; the
// time of day and the daylight flag are left alone.
void day2tm(struct tm* tmp, int day);

// Seconds since the epoch, with microseconds.
double tick();

// Occurrences of ch in the first len bytes, or in the whole string when len
// is negative.
size_t charcount(const char* str, char ch, int len);

// Sum of the positive lengths.
unsigned int valvec_len(const VAL* valv, unsigned int nvals);

// Orders two rows of ncols ranges column by column (cmpval order for
// non-null values). nullcmpv[c] is the sign a null takes against a non-null
// value in column c (null nullcmpv: nulls last); two nulls are equal.
int valvec_cmp(unsigned int ncols, const int* nullcmpv, const VAL* x, const VAL* y);

// envargs flags.
constexpr int ENVARGS_OVERWRITE = 1; // replace variables already set
constexpr int ENVARGS_LOWER = 2;     // lower-case the keys

// Applies the key=value arguments from argv[1] on to the environment (one
// pair of quotes around a value removed) up to the first argument without
// '='; moves that one and the rest to argv[1] on and returns the new count.
int envargs(const char** argv, int flags);

// True when the path names a directory.
bool isdir(const char* path);

// Modification ('m'), access ('a') or status change ('c') time, either case;
// 0 when the file cannot be read, -1 for another letter.
time_t filetime(const char* path, char cam);

// Appends the entry names of a directory except "." and ".."; nothing when
// it cannot be opened.
void dirents(const char* path, std::vector<std::string>& out);

// Appends the runs of characters not in delims, up to the first NUL; no
// empty tokens.
void Split(const std::string& str, std::vector<std::string>& out, const std::string& delims);

// Opens the file whose name is formatted; null on failure with errno kept.
FILE* fopenf(const char* mode, const char* fmt, ...) TOLVA_PRINTF(2, 3);

// A new formatted string (free it) through out; its length, or -1 with *out
// untouched and errno from the failure.
int tolva_asprintf(char** out, const char* fmt, ...) TOLVA_PRINTF(2, 3);

} // namespace Tolva
