// Decimal text to integers, with a length limit.
#include "tools/atobig.h"

#include <cstdint>

namespace Tolva {

namespace {

constexpr int s_maxParsed = 31;
constexpr int s_maxDigits = 20;
// Above this a 20th digit could carry past 64 bits.
constexpr uint64_t s_lastDigitLimit = 1844674407370955160ULL;

struct Parsed
{
    uint64_t magnitude;
    bool negative;
    bool tooLong; // a digit follows the used part
    int used;
};

Parsed ParseFrom(const char* in_text)
{
    Parsed result = {0, false, false, 0};
    const unsigned char* p = reinterpret_cast<const unsigned char*>(in_text);
    while ((*p >= 1) && (*p <= 32))
    {
        ++p;
    }
    if (('+' == *p) || ('-' == *p))
    {
        result.negative = '-' == *p;
        ++p;
    }
    while ('0' == *p)
    {
        ++p;
    }
    for (int digits = 0; (digits < s_maxDigits) && (*p >= '0') && (*p <= '9'); ++digits)
    {
        if ((s_maxDigits - 1 == digits) && (result.magnitude > s_lastDigitLimit))
        {
            break;
        }
        result.magnitude = result.magnitude * 10 + static_cast<uint64_t>(*p - '0');
        ++p;
    }
    result.tooLong = (*p >= '0') && (*p <= '9');
    result.used = static_cast<int>(reinterpret_cast<const char*>(p) - in_text);
    return result;
}

// Parses at most the limit's characters of str; the text past the limit
// never counts, not even to tell that the number went on.
bool Parse(const char* in_str, int* io_plen, Parsed& out_parsed)
{
    if (nullptr == io_plen)
    {
        out_parsed = ParseFrom(in_str);
        return true;
    }
    if (0 == *io_plen)
    {
        return false;
    }
    const int limit = ((*io_plen < 0) || (*io_plen > s_maxParsed)) ? s_maxParsed : *io_plen;
    char local[s_maxParsed + 1];
    const size_t length = strnlen(in_str, static_cast<size_t>(limit));
    tolva_memcpy(local, sizeof(local), in_str, length);
    local[length] = '\0';
    out_parsed = ParseFrom(local);
    *io_plen = out_parsed.used;
    return true;
}

big Signed(const Parsed& in_parsed)
{
    const uint64_t value = in_parsed.negative ? 0 - in_parsed.magnitude : in_parsed.magnitude;
    return static_cast<big>(value);
}

} // namespace

big atobig(const char* str, int* plen)
{
    Parsed parsed;
    return Parse(str, plen, parsed) ? Signed(parsed) : 0;
}

big atobigs(const char* str, int* plen)
{
    Parsed parsed;
    if (!Parse(str, plen, parsed))
    {
        return 0;
    }
    // The sign comes from the text: a magnitude past 2^63 has wrapped.
    const uint64_t limit = parsed.negative ? uint64_t(INT64_MAX) + 1 : uint64_t(INT64_MAX);
    if (parsed.tooLong || (parsed.magnitude > limit))
    {
        return parsed.negative ? INT64_MIN : INT64_MAX;
    }
    return Signed(parsed);
}

int atoint(const char* str, int* plen)
{
    const big value = atobig(str, plen);
    if (value > 2147483647)
    {
        return 2147483647;
    }
    if (value < -2147483647)
    {
        return -2147483647;
    }
    return static_cast<int>(value);
}

} // namespace Tolva
