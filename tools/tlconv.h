// Direct character-set converters between UTF-8, UTF-16, UTF-32, latin1 and
// cp1252, working on the unread bytes of one BUF and the free room of another.
#pragma once

#include "tools/Buffer.h"

namespace Tolva {

// Encoding numbers; the first seven encoding codes of the wide-string layer
// map to these by number, so the values are fixed.
enum TLCONV_TYPE : int
{
    UTF8 = 0,
    UTF16LE = 1,
    UTF16 = 1,
    UTF16BE = 2,
    UTF32LE = 3,
    UTF32 = 3,
    UTF32BE = 4,
    LATIN1 = 5,
    CP1252 = 6,
    TLCONV_TYPE_COUNT = 7
};

// Converter results; tlconv_errname is indexed by the negated result.
enum TLCONV_RESULT : int
{
    TLCONV_OK = 0,
    TLCONV_BAD_INPUT = -1,   // never returned: malformed input is replaced
    TLCONV_INCOMPLETE = -2,  // the unread source ends inside a character
    TLCONV_OUTPUT_FULL = -3  // the next character does not fit
};

// Converter flags.
enum TLCONV_FLAG : int
{
    TLCONV_FINAL = 1,  // no input follows the unread bytes
    TLCONV_ICU69 = 2   // UTF-8 sources: one U+FFFD per maximal ill-formed subpart
};

// Moves whole characters from src's unread bytes (get..put) into dst's free
// room (put..size), advancing src->get and dst->put; never grows dst. Bytes of
// dst between its final put and size are scratch and undefined afterwards.
typedef int (*TLCONV_PROC)(BUF* src, BUF* dst, int flags);

extern const char* const tlconv_name[TLCONV_TYPE_COUNT];
extern const int tlconv_unit[TLCONV_TYPE_COUNT];
extern const char* const tlconv_errname[4];

// The converter of a pair, or null when the pair has none (equal types, UTF-32
// sources, UTF-16 to UTF-16 or UTF-32) or either type is out of range.
TLCONV_PROC tlconv_proc(TLCONV_TYPE src, TLCONV_TYPE dst);

// Upper bound of the output bytes of n source bytes; -1 for a type out of
// range or a bound above INT_MAX.
int tlconv_size(TLCONV_TYPE src, TLCONV_TYPE dst, unsigned long n);

// Appends the substitution character of dst (growing buf if needed); 0.
int tlconv_sub(TLCONV_TYPE dst, BUF* buf);

// The type of a name (case ignored), or -1.
int str2tlconv(const char* name);

// The converter of a pair with flags TLCONV_FINAL | TLCONV_ICU69: 0 or -3, and
// -2 for a single byte left after the last whole unit of a UTF-16 source.
// Instantiated for the 22 pairs that tlconv_proc knows.
template <TLCONV_TYPE S, TLCONV_TYPE D>
int tlconv_proc_icu69_final(BUF* src, BUF* dst);

} // namespace Tolva
