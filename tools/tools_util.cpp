// Small utilities of the C library: numbers as text, day numbers, time, counting and comparing byte ranges.
#include "tools/tools_util.h"

#include "tools/Buffer.h"
#include "tools/CRTFunctions.h"
#include "tools/str.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdlib>
#include <sys/time.h>

namespace Tolva {

namespace {

// setenv, which the C run time of Windows spells _putenv_s (always replacing).
int SetEnvironmentValue(const char* in_name, const char* in_value, bool in_overwrite)
{
#if defined(_WIN32)
    // A variable that is already set counts as success, matching setenv without overwrite.
    if (!in_overwrite && (nullptr != getenv(in_name)))
    {
        return 0;
    }
    return _putenv_s(in_name, in_value);
#else
    return setenv(in_name, in_value, in_overwrite ? 1 : 0);
#endif
}

} // namespace

namespace {

// Collects the digits lowest first, then writes them backwards, with a comma after digit i when i
// is a nonzero multiple of 3. For 1234567 the commas follow i = 6 and i = 3, giving 1,234,567. T
// must be unsigned: a negative remainder would give characters below '0'.
template <typename T>
int PrettyDecimal(char* out, T in_num)
{
    char digits[24];
    int count = 0;
    // Tests at the end so that zero still yields one digit.
    do
    {
        digits[count++] = static_cast<char>('0' + in_num % 10);
        in_num /= 10;
    } while (0 != in_num);

    int length = 0;
    for (int i = count; i-- > 0;)
    {
        out[length++] = digits[i];
        if ((0 != i) && (0 == i % 3))
        {
            out[length++] = ',';
        }
    }
    out[length] = '\0';
    return length;
}

bool IsLeapYear(int in_year)
{
    return ((0 == in_year % 4) && (0 != in_year % 100)) || (0 == in_year % 400);
}

// Day number of 1 January of the year after in_year.
int NextNewYear(int in_year)
{
    // For 1899 the terms add up to 693595, so 1 January 1900 comes out as day 0.
    return 365 * in_year + in_year / 4 - in_year / 100 + in_year / 400 - 693595;
}

} // namespace

int prettybig(char* out, ubig num)
{
    return PrettyDecimal(out, num);
}

int prettyint(char* out, unsigned int num)
{
    return PrettyDecimal(out, num);
}

int tm2day(const struct tm* tmp)
{
    const int m = tmp->tm_mon;
    // January and February count as the end of the previous year, which puts the leap day last in
    // the counting year. For 1 January 1900, y is 1899: 693595 + 306 + 1 - 693902 = 0.
    const int y = tmp->tm_year + 1900 - ((m < 2) ? 1 : 0);
    return 365 * y + y / 4 - y / 100 + y / 400 + ((m < 2 ? 3672 : 0) + 306 * m - 607) / 10 + tmp->tm_mday -
           693902;
}

void day2tm(struct tm* tmp, int day)
{
    // An estimate from the mean year length, corrected below against the exact new year. Day 364
    // gives b = 1900, but 1901 starts at day 365, so the year falls back to 1900 and tm_yday is
    // 364.
    const int b = static_cast<int>((day + 693901) / 365.2425);
    int year = b + 1;
    int newYear = NextNewYear(b);
    if (day < newYear)
    {
        year = b;
        newYear = NextNewYear(b - 1);
    }
    tmp->tm_year = year - 1900;
    tmp->tm_yday = day - newYear;
    // Day 0 was a Monday.
    tmp->tm_wday = ((day + 1) % 7 + 7) % 7;

    static const int s_monthDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    int left = tmp->tm_yday;
    int month = 0;
    // Stops at 11 so December takes whatever is left. In 1900 tm_yday 59 loses 31 and 28 and
    // becomes 1 March; in a leap year February has 29 days, so the same value is 29 February.
    for (; month < 11; ++month)
    {
        const int length = s_monthDays[month] + ((1 == month) && IsLeapYear(year) ? 1 : 0);
        if (left < length)
        {
            break;
        }
        left -= length;
    }
    tmp->tm_mon = month;
    tmp->tm_mday = left + 1;
}

double tick()
{
    struct timeval t;
    TASSERT(!gettimeofday(&t, 0));
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) * 1e-6;
}

size_t charcount(const char* str, char ch, int len)
{
    size_t count = 0;
    if (len < 0)
    {
        for (const char* p = str; '\0' != *p; ++p)
        {
            count += (ch == *p) ? 1 : 0;
        }
        return count;
    }
    // With an explicit length a NUL byte does not end the scan and can itself be counted.
    for (int i = 0; i < len; ++i)
    {
        count += (ch == str[i]) ? 1 : 0;
    }
    return count;
}

unsigned int valvec_len(const VAL* valv, unsigned int nvals)
{
    unsigned int total = 0;
    for (unsigned int i = 0; i < nvals; ++i)
    {
        // A negative length marks a null; adding it would wrap the unsigned total.
        if (valv[i].leng > 0)
        {
            total += static_cast<unsigned int>(valv[i].leng);
        }
    }
    return total;
}

int valvec_cmp(unsigned int ncols, const int* nullcmpv, const VAL* x, const VAL* y)
{
    for (unsigned int c = 0; c < ncols; ++c)
    {
        const bool xNull = x[c].leng < 0;
        const bool yNull = y[c].leng < 0;
        if (xNull || yNull)
        {
            if (xNull == yNull)
            {
                continue;
            }
            // Reduces the setting to its sign: -5 becomes -1, so a null in x sorts before a value
            // in y. A setting of 0 makes null equal to any value, and the next column decides.
            const int nullOrder = (nullptr == nullcmpv) ? 1 : (nullcmpv[c] > 0) - (nullcmpv[c] < 0);
            if (0 == nullOrder)
            {
                continue;
            }
            return xNull ? nullOrder : -nullOrder;
        }
        const int order = cmpval(&x[c], &y[c]);
        if (0 != order)
        {
            return order;
        }
    }
    return 0;
}

int envargs(const char** argv, int flags)
{
    // Without argv[0] there is no argv[1] to start from, so nothing is read or moved.
    if ((nullptr == argv) || (nullptr == argv[0]))
    {
        return 0;
    }
    int from = 1;
    for (; nullptr != argv[from]; ++from)
    {
        const char* arg = argv[from];
        // Only the first '=' splits, so A=b=c sets A to b=c.
        const char* equals = strchr(arg, '=');
        if (nullptr == equals)
        {
            break;
        }
        std::string key(arg, static_cast<size_t>(equals - arg));
        if (0 != (flags & ENVARGS_LOWER))
        {
            for (char& c : key)
            {
                c = static_cast<char>(tolower(static_cast<unsigned char>(c)));
            }
        }
        std::vector<char> buffer(strlen(equals + 1) + 1);
        const char* value = dequote(equals + 1, buffer.data(), buffer.size());
        if (0 != SetEnvironmentValue(key.c_str(), value, 0 != (flags & ENVARGS_OVERWRITE)))
        {
            // A failure is only traced: the loop goes on and the argument is still removed from
            // argv.
            TR4CE(1, "setenv(%s) failed:", key.c_str());
        }
    }
    // Shifts in place; to never passes from, so no argument is overwritten before it is moved.
    // With prog, A=1, x, y the result is prog, x, y and the count is 3.
    int to = 1;
    while (nullptr != argv[from])
    {
        argv[to++] = argv[from++];
    }
    argv[to] = nullptr;
    return to;
}

void Split(const std::string& str, std::vector<std::string>& out, const std::string& delims)
{
    // Without a NUL, find returns npos, the largest size_t, and min picks the size.
    const size_t end = std::min(str.find('\0'), str.size());
    size_t at = 0;
    while (at < end)
    {
        const size_t start = str.find_first_not_of(delims, at);
        if ((std::string::npos == start) || (start >= end))
        {
            return;
        }
        // The last token has no delimiter after it, so npos is cut to end. With a comma as
        // delimiter, a,,b gives a and b.
        const size_t stop = std::min(str.find_first_of(delims, start), end);
        out.push_back(str.substr(start, stop - start));
        at = stop;
    }
}

namespace {

// Formats into a local buffer; the result is the heap string.
int VAsprintf(char** out, const char* fmt, va_list args)
{
    BUF_LOCAL(text);
    buf_vprintf(text.buf(), fmt, args);
    // Taken before the terminator is appended, so the returned length leaves it out.
    const size_t length = text.len();
    if (length > size_t(INT_MAX) + 1)
    {
        TABORT("Length == %zu > INT_MAX + 1", length);
    }
    text.put("", 1);
    BUF* raw = text.buf();
    char* result = nullptr;
    if (buf_malloced(raw))
    {
        result = MALLOC<char>(length + 1);
        tolva_memcpy(result, length + 1, buf_head(raw), length + 1);
    }
    else
    {
        buf_pack(raw);
        result = reinterpret_cast<char*>(raw->data);
        *raw = BUF_INIT;
    }
    *out = result;
    return static_cast<int>(length);
}

FILE* VOpenFormatted(const char* mode, const char* fmt, va_list args, int& out_errno)
{
    BUF_LOCAL(name);
    buf_vprintf(name.buf(), fmt, args);
    name.put("", 1);
    FILE* stream = nullptr;
    tolva_fopen(&stream, reinterpret_cast<const char*>(name.head()), mode);
    // Saved before the destructor of name runs on return, since that could change errno.
    out_errno = errno;
    return stream;
}

} // namespace

int tolva_asprintf(char** out, const char* fmt, ...)
{
    if (nullptr == out)
    {
        return -1;
    }
    va_list args;
    va_start(args, fmt);
    int length = -1;
    int err = 0;
    // Catching here keeps exceptions from skipping va_end. VAsprintf stores through out as its
    // last step before returning, so a throw leaves the caller's pointer as it was.
    try
    {
        length = VAsprintf(out, fmt, args);
        err = errno;
    }
    catch (...)
    {
        err = errno;
        length = -1;
    }
    va_end(args);
    errno = err;
    return length;
}

FILE* fopenf(const char* mode, const char* fmt, ...)
{
    va_list args;
    va_start(args, fmt);
    FILE* stream = nullptr;
    int err = 0;
    try
    {
        stream = VOpenFormatted(mode, fmt, args, err);
    }
    catch (...)
    {
        err = errno;
        stream = nullptr;
    }
    va_end(args);
    // Set last, so that the cleanup before it cannot disturb the value the caller sees.
    errno = err;
    return stream;
}

} // namespace Tolva
