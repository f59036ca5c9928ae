// Small C string utilities: key=value lists, split and join, substitution,
// bracket balancing, quoting, byte-range comparison. Results that are new
// strings are heap blocks released with free().
#pragma once

#include "tools/tools.h"

namespace Tolva {

// Blank, form feed, line feed, carriage return, tab, vertical tab.
extern const char whitespace[];

// One of the whitespace characters: the C locale's isspace, whatever locale
// the process runs in.
inline bool str_isspace(char in_c)
{
    return (' ' == in_c) || (('\t' <= in_c) && (in_c <= '\r'));
}

// The value of the first "key=value" word of kvlist; data null and leng -1
// when absent.
VAL keyval(const char* kvlist, const char* key);

// Appends " key=val" (no blank when str_ is empty); str_ holds size bytes,
// not fitting is fatal.
void keyadd(char* str_, const char* key, const char* val, int size);

// Removes the key's entry and the whitespace after it, when present.
void keydel(char* str, const char* key);

// Pieces of str between sep characters, null-terminated, all in one block
// (free it once); the count through pcount. A null str gives no pieces.
char** strsplit(char sep, const char* str, int* pcount);

// The strings joined by sep; count < 0: strs is null-terminated. Null when
// out of memory.
char* strjoin(char sep, const char** strs, int count);

// inpstr with every non-overlapping findstr replaced by replstr; null when
// out of memory. An empty findstr is fatal.
char* strsub(const char* inpstr, const char* findstr, const char* replstr);

// Address of the bracket closing the one at str[0] ("([{"), skipping quoted
// text; str itself when there is none.
const char* strbal(const char* str);
inline char* strbal(char* str) { return const_cast<char*>(strbal(static_cast<const char*>(str))); }

// Copies str into buf and strips one pair of matching outer quotes; returns
// the text's start inside buf.
char* dequote(const char* str, char* buf, size_t bufsize);

// A copy of str, quoted when it holds blanks or quotes; null for null.
char* safequote(const char* str);

// Orders two ranges: bytes, then length; null after non-null.
int cmpval(const val_s* x, const val_s* y);

// Length of the common prefix of two ranges of len bytes.
unsigned int memsame(const void* one, const void* two, unsigned int len);

} // namespace Tolva
