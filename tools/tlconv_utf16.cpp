// Converters from UTF-16 in both byte orders.
#include "tools/tlconv_core.h"

namespace Tolva {
namespace {

// Copies n bytes (even) of 16-bit units with their two bytes swapped.
void swap16_to(u8* out, const u8* in, size_t n)
{
    size_t i = 0;
#if defined(__SSE2__)
    for (; i + 16 <= n; i += 16)
    {
        const __m128i v = load16(in + i);
        store16(out + i, _mm_or_si128(_mm_slli_epi16(v, 8), _mm_srli_epi16(v, 8)));
    }
#endif
    for (; i + 2 <= n; i += 2)
    {
        out[i] = in[i + 1];
        out[i + 1] = in[i];
    }
}

// UTF-16BE runs the UTF-16LE rules over a byte-swapped copy of the whole
// units; a byte left after them is incomplete once the rest is converted.
template <TLCONV_TYPE D>
int from_BE(BUF* src, BUF* dst, int flags)
{
    const size_t unread = buf_len(src);
    const size_t whole = unread & ~size_t(1);
    if (0 == whole)
    {
        return (0 == unread) ? TLCONV_OK : TLCONV_INCOMPLETE;
    }
    u8* scratch = static_cast<u8*>(_malloca(whole));
    swap16_to(scratch, buf_head(src), whole);
    BUF swapped = BUF_INIT;
    buf_map(&swapped, scratch, whole);
    int result = Convert<UTF16LE, D>(&swapped, dst, flags);
    src->get += swapped.get;
    {
        SaveAndRestoreError keepErrno;
        _freea(scratch);
    }
    if ((TLCONV_OK == result) && (whole < unread))
    {
        result = TLCONV_INCOMPLETE;
    }
    return result;
}

} // namespace

const TLCONV_PROC tlconv_utf16le_procs[TLCONV_TYPE_COUNT] = {
    Convert<UTF16LE, UTF8>, nullptr, nullptr, nullptr, nullptr, Convert<UTF16LE, LATIN1>, Convert<UTF16LE, CP1252>};

const TLCONV_PROC tlconv_utf16be_procs[TLCONV_TYPE_COUNT] = {
    from_BE<UTF8>, nullptr, nullptr, nullptr, nullptr, from_BE<LATIN1>, from_BE<CP1252>};

} // namespace Tolva
