// The cut of a text to its first n characters, by code point.
#include "VAZAziruz/ETree/Value/ETTextCut.h"

#include "Support/PlatformAbstraction/ICU/EncodingInfo.h"

using namespace Tolva;
using namespace Tolva::Support;
using namespace Tolva::VAZAziruz;

namespace {

// The code unit at in_at of in_width bytes in the given byte order.
tolva_uint32 ETCutUnit(const tolva_byte* in_bytes, tolva_unsigned_native in_at, tolva_uint8 in_width, bool in_bigEndian)
{
    tolva_uint32 unit = 0;
    for (tolva_uint8 i = 0; i < in_width; ++i)
    {
        const tolva_uint32 byte = in_bytes[in_at + (in_bigEndian ? i : (in_width - 1 - i))];
        unit = (unit << 8) | byte;
    }
    return unit;
}

} // namespace

tolva_unsigned_native ETTextCut::KeptBytes(const void* in_bytes, tolva_unsigned_native in_length,
                                           EncodingType in_encoding, tolva_unsigned_native in_characters)
{
    tolva_uint8 width = 1;
    bool bigEndian = false;
    switch (in_encoding)
    {
    case ENC_UTF8: break;
    case ENC_UTF16_LE: width = 2; break;
    case ENC_UTF16_BE: width = 2; bigEndian = true; break;
    case ENC_UTF32_LE: width = 4; break;
    case ENC_UTF32_BE: width = 4; bigEndian = true; break;
    default:
        if (!EncodingInfo::IsAsciiCompatible(in_encoding) || (1 != EncodingInfo::GetMaxBytesInCodePoint(in_encoding)))
        {
            return in_length;
        }
        break;
    }
    const tolva_byte* bytes = static_cast<const tolva_byte*>(in_bytes);
    const tolva_unsigned_native units = in_length / width;
    tolva_unsigned_native characters = 0;
    for (tolva_unsigned_native at = 0; at < units; ++at)
    {
        const tolva_uint32 unit = ETCutUnit(bytes, at * width, width, bigEndian);
        // Continuation bytes of UTF-8 and low surrogates of UTF-16 belong
        // to the character before them.
        const bool continues = ((ENC_UTF8 == in_encoding) && (0x80 == (unit & 0xC0))) ||
                               ((2 == width) && (0xDC00 <= unit) && (unit <= 0xDFFF));
        if (continues)
        {
            continue;
        }
        if (characters == in_characters)
        {
            return at * width;
        }
        ++characters;
    }
    return in_length;
}
