// The varbig byte format of unsigned 64-bit integers: 0 and 1 as themselves, 2 to 127 as one odd byte 2v + 1.
#include "tools/varint.h"

namespace Tolva {

unsigned char* varbig_save(unsigned char* out, ubig u)
{
    if (u <= 1)
    {
        *out++ = static_cast<unsigned char>(u);
        return out;
    }
    if (u <= 127)
    {
        *out++ = static_cast<unsigned char>(2 * u + 1);
        return out;
    }
    const unsigned bits = 64u - static_cast<unsigned>(__builtin_clzll(u));
    const unsigned count = (bits + 6) / 7;
    for (unsigned i = count; i-- > 0;)
    {
        const unsigned group = static_cast<unsigned>((u >> (7 * i)) & 0x7F);
        *out++ = static_cast<unsigned char>((group << 1) | ((0 == i) ? 1u : 0u));
    }
    return out;
}

const unsigned char* varbig_load(const unsigned char* inp_, ubig* up, size_t in_maxBytesToRead)
{
    if (0 == in_maxBytesToRead)
    {
        return nullptr;
    }
    const unsigned char first = inp_[0];
    if ((first <= 1) || (0 != (first & 1)))
    {
        *up = (first <= 1) ? first : static_cast<ubig>(first >> 1);
        return inp_ + 1;
    }
    // Past 64 bits nothing is encoded: corrupt input, not a value that wraps.
    const size_t limit = (in_maxBytesToRead < varbig_max_bytes) ? in_maxBytesToRead : varbig_max_bytes;
    ubig value = 0;
    for (size_t i = 0; i < limit; ++i)
    {
        value = value * 128 + inp_[i];
        if (0 != (inp_[i] & 1))
        {
            value >>= 1;
            if (varbig_max_bytes - 1 == i)
            {
                // Ten bytes leave one bit for the first group.
                if (first > 2)
                {
                    return nullptr;
                }
                // The accumulation shifted the top bit out.
                value |= ubig(1) << 63;
            }
            *up = value;
            return inp_ + i + 1;
        }
    }
    return nullptr;
}

} // namespace Tolva
