// Small C string utilities: key=value lists, split and join, substitution, bracket balancing, quoting.
#include "tools/str.h"

#include "tools/Buffer.h"
#include "tools/tools_util.h"

#include <cstdlib>
#include <cstring>

namespace Tolva {

// Reads and edits C strings in place or builds new ones. The key=value functions share one format:
// words parted by runs of these characters, so a value cannot contain any of them. keydel finds
// its entry through keyval and relies on the returned pointer leading back into the list.
// strsplit, strjoin, strsub and safequote allocate their results, while strbal and dequote return
// pointers into memory the caller already holds. Where a block is allocated, its size is computed
// first, so each size formula must match the writes that follow it.
const char whitespace[] = " \f\n\r\t\v";

namespace {

bool IsQuote(char in_ch)
{
    return ('"' == in_ch) || ('\'' == in_ch);
}

} // namespace

// Walks the list word by word and needs the '=' directly after the key, so key a does not match
// "ab=1". In "a=1 bc=23" the key bc gives data at "23" and leng 2; data points into kvlist and is
// not terminated there.
VAL keyval(const char* kvlist, const char* key)
{
    VAL result = {nullptr, -1};
    if ((nullptr == kvlist) || (nullptr == key))
    {
        return result;
    }
    const size_t keylen = strlen(key);
    const char* word = kvlist;
    while ('\0' != *word)
    {
        if ((0 == strncmp(word, key, keylen)) && ('=' == word[keylen]))
        {
            const char* value = word + keylen + 1;
            result.data = reinterpret_cast<unsigned char*>(const_cast<char*>(value));
            result.leng = static_cast<ssize_t>(strcspn(value, whitespace));
            return result;
        }
        word += strcspn(word, whitespace);
        word += strspn(word, whitespace);
    }
    return result;
}

void keyadd(char* str_, const char* key, const char* val, int size)
{
    const size_t used = strlen(str_);
    const size_t blank = (0 == used) ? 0 : 1;
    const size_t keylen = strlen(key);
    const size_t vallen = strlen(val);
    // Adding key b with value 22 to "a=1" needs 3 + 1 + 1 + 1 + 2 + 1 = 9 bytes, terminator
    // included.
    const size_t needed = used + blank + keylen + 1 + vallen + 1;
    // A negative size must be caught before the cast, which would turn it into a huge limit.
    if ((size < 0) || (needed > static_cast<size_t>(size)))
    {
        TABORT("keyadd(\"%s\"): %zu bytes needed > %d = size", key, needed, size);
    }
    char* out = str_ + used;
    if (0 != blank)
    {
        *out++ = ' ';
    }
    memcpy(out, key, keylen);
    out += keylen;
    *out++ = '=';
    memcpy(out, val, vallen + 1);
}

void keydel(char* str, const char* key)
{
    const VAL found = keyval(str, key);
    if (nullptr == found.data)
    {
        return;
    }
    // Steps back from the value over the '=' and the key to the start of the entry.
    char* entry = reinterpret_cast<char*>(found.data) - strlen(key) - 1;
    const char* rest = reinterpret_cast<char*>(found.data) + found.leng;
    rest += strspn(rest, whitespace);
    // The ranges can overlap, which memcpy does not allow; the extra byte moves the terminator.
    // Deleting b from "a=1 b=2 c=3" leaves "a=1 c=3".
    memmove(entry, rest, strlen(rest) + 1);
}

char** strsplit(char sep, const char* str, int* pcount)
{
    if (nullptr == str)
    {
        if (nullptr != pcount)
        {
            *pcount = 0;
        }
        return CALLOC<char*>(1);
    }
    const size_t seps = charcount(str, sep, -1);
    const size_t length = strlen(str);
    // One block holds the pointers and, after them, the copy they point into. "a,,b" has 2
    // separators and needs 4 pointers: "a", "", "b" and the closing null.
    const size_t pointerBytes = (seps + 2) * sizeof(char*);
    char** pieces = reinterpret_cast<char**>(MALLOC(pointerBytes + length + 1));
    char* copy = reinterpret_cast<char*>(pieces) + pointerBytes;
    tolva_memcpy(copy, length + 1, str, length + 1);

    size_t n = 0;
    pieces[n++] = copy;
    for (char* p = copy; '\0' != *p; ++p)
    {
        if (sep == *p)
        {
            *p = '\0';
            pieces[n++] = p + 1;
        }
    }
    pieces[n] = nullptr;
    if (nullptr != pcount)
    {
        *pcount = static_cast<int>(n);
    }
    return pieces;
}

char* strjoin(char sep, const char** strs, int count)
{
    size_t n = 0;
    if (count < 0)
    {
        while ((nullptr != strs) && (nullptr != strs[n]))
        {
            ++n;
        }
    }
    else
    {
        n = static_cast<size_t>(count);
    }

    size_t total = 1;
    for (size_t i = 0; i < n; ++i)
    {
        // Reserves a separator for every string, one more than is written. A null string counts as
        // empty: a, null and b joined by ',' give "a,,b".
        total += (nullptr == strs[i]) ? 1 : strlen(strs[i]) + 1;
    }
    char* joined = static_cast<char*>(malloc(total));
    if (nullptr == joined)
    {
        return nullptr;
    }
    char* out = joined;
    for (size_t i = 0; i < n; ++i)
    {
        if (0 != i)
        {
            *out++ = sep;
        }
        if (nullptr != strs[i])
        {
            const size_t length = strlen(strs[i]);
            tolva_memcpy(out, total - static_cast<size_t>(out - joined), strs[i], length);
            out += length;
        }
    }
    *out = '\0';
    return joined;
}

char* strsub(const char* inpstr, const char* findstr, const char* replstr)
{
    const size_t findlen = strlen(findstr);
    // An empty findstr would match at the same place forever in the loops below.
    TASSERT(findlen > 0);
    const size_t repllen = strlen(replstr);
    const size_t inplen = strlen(inpstr);

    size_t matches = 0;
    // Goes on after the whole match, as the copying loop does, so both find the same places: "aa"
    // occurs once in "aaa".
    for (const char* p = strstr(inpstr, findstr); nullptr != p; p = strstr(p + findlen, findstr))
    {
        ++matches;
    }
    // The counts fit: matches * findlen <= inplen.
    const size_t outlen = inplen - matches * findlen + matches * repllen;
    char* result = static_cast<char*>(malloc(outlen + 1));
    if (nullptr == result)
    {
        return nullptr;
    }

    char* out = result;
    const char* in = inpstr;
    for (const char* p = strstr(in, findstr); nullptr != p; p = strstr(in, findstr))
    {
        const size_t before = static_cast<size_t>(p - in);
        tolva_memcpy(out, outlen + 1 - static_cast<size_t>(out - result), in, before);
        out += before;
        tolva_memcpy(out, outlen + 1 - static_cast<size_t>(out - result), replstr, repllen);
        out += repllen;
        in = p + findlen;
    }
    tolvacopy(out, outlen + 1 - static_cast<size_t>(out - result), in, -1);
    return result;
}

// Counts only brackets of the kind at str[0]. In "(a(b)c)d" depth goes 1, 2, 1, 0 and the result
// is the address of index 6.
const char* strbal(const char* str)
{
    static const char openers[] = "([{";
    static const char closers[] = ")]}";
    // An empty string must leave here, because strchr would find the terminator of openers and
    // report a match.
    if ((nullptr == str) || ('\0' == str[0]))
    {
        return str;
    }
    const char* kind = strchr(openers, str[0]);
    if (nullptr == kind)
    {
        return str;
    }
    const char opener = str[0];
    const char closer = closers[kind - openers];
    int depth = 1;
    for (const char* p = str + 1; '\0' != *p; ++p)
    {
        if (('\'' == *p) || ('"' == *p) || ('`' == *p))
        {
            // p lands on the closing quote and the loop steps past it. Backslashes have no special
            // meaning, and an unclosed quote ends the search without a result.
            p = strchr(p + 1, *p);
            if (nullptr == p)
            {
                return str;
            }
        }
        else if (opener == *p)
        {
            ++depth;
        }
        else if ((closer == *p) && (0 == --depth))
        {
            return p;
        }
    }
    return str;
}

char* dequote(const char* str, char* buf, size_t bufsize)
{
    tolvacopy(buf, bufsize, str, -1);
    const size_t length = strlen(buf);
    if ((0 != length) && IsQuote(buf[0]) && (buf[length - 1] == buf[0]))
    {
        buf[length - 1] = '\0';
        // The text is not moved, so the result may differ from buf and lives only as long as buf
        // does.
        return buf + 1;
    }
    return buf;
}

char* safequote(const char* str)
{
    if (nullptr == str)
    {
        return nullptr;
    }
    const size_t length = strlen(str);
    if ((length > 1) && IsQuote(str[0]) && (str[length - 1] == str[0]))
    {
        return STRDUP(str);
    }
    const char* firstQuote = strpbrk(str, "'\"");
    // An empty string does not leave here; it goes on to become a pair of double quotes.
    if ((0 != length) && (nullptr == firstQuote) && (nullptr == strchr(str, ' ')))
    {
        return STRDUP(str);
    }

    char quote = '"';
    if (nullptr != firstQuote)
    {
        // Takes the kind that was not met first, so that it's becomes "it's".
        quote = ('"' == *firstQuote) ? '\'' : '"';
    }
    if (nullptr != strchr(str, quote))
    {
        // Both kinds occur: no quoting can hold it.
        return STRDUP(str);
    }
    char* quoted = MALLOC<char>(length + 3);
    quoted[0] = quote;
    tolva_memcpy(quoted + 1, length + 2, str, length);
    quoted[length + 1] = quote;
    quoted[length + 2] = '\0';
    return quoted;
}

int cmpval(const val_s* x, const val_s* y)
{
    if ((x->leng < 0) || (y->leng < 0))
    {
        // Two nulls give 1 - 1 = 0; a null x alone gives 1 and sorts last.
        return (x->leng < 0 ? 1 : 0) - (y->leng < 0 ? 1 : 0);
    }
    const size_t shorter = static_cast<size_t>(x->leng < y->leng ? x->leng : y->leng);
    if (0 != shorter)
    {
        const int order = memcmp(x->data, y->data, shorter);
        if (0 != order)
        {
            return order;
        }
    }
    // Neither length is negative here, so the subtraction cannot overflow. "ab" against "abc"
    // gives -1.
    const ssize_t difference = x->leng - y->leng;
    // Keep the sign when the difference does not fit an int.
    if (difference > INT_MAX)
    {
        return INT_MAX;
    }
    if (difference < INT_MIN)
    {
        return INT_MIN;
    }
    return static_cast<int>(difference);
}

// Tests the bound before reading the bytes, so equal ranges return len. "abcd" and "abxd" give 2.
unsigned int memsame(const void* one, const void* two, unsigned int len)
{
    const unsigned char* a = static_cast<const unsigned char*>(one);
    const unsigned char* b = static_cast<const unsigned char*>(two);
    unsigned int same = 0;
    while ((same < len) && (a[same] == b[same]))
    {
        ++same;
    }
    return same;
}

} // namespace Tolva
