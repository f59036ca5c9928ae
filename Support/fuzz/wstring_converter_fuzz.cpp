// The wide string converter on any UTF-16 text, for every encoding with a
// direct converter: the length it measures is what it writes, by the direct
// path and by ICU alike, and a cut conversion says the length it needs.
#include "Support/PlatformAbstraction/ICU/TlconvDirectConverters.h"
#include "Support/PlatformAbstraction/ICU/WideStringConverter.h"
#include "testing/fuzz/FuzzCheck.h"

#include <vector>

using namespace Tolva;
using namespace Tolva::Support;

// Takes one byte of the input to pick an encoding and the rest as UTF-16 text, then measures the
// text, converts it twice and compares the two outputs. The capacity passed is what differs
// between the two conversions: the upper bound for the first, the exact length for the second. The
// converter is static, so one object serves the inputs of the whole process.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* in_data, size_t in_size)
{
    static WideStringConverter s_converter(GetTlconvDirectConverters());
    static const EncodingType s_encodings[] = {ENC_UTF8,   ENC_UTF16_BE, ENC_UTF32_LE,          ENC_UTF32_BE,
                                               ENC_LATIN1, ENC_CP1252,   ENC_IBM_5348_LATIN1_V2};
    DocodbcFuzz::Input input(in_data, in_size);
    // The divisor has to match the number of entries in s_encodings.
    const EncodingType encoding = s_encodings[input.Byte() % 7];
    const std::string bytes = input.Rest();
    // An odd last byte is dropped: 5 bytes give 2 units.
    std::u16string text(bytes.size() / 2, u'\0');
    for (size_t i = 0; i < text.size(); ++i)
    {
        // Low byte first, so 41 D8 becomes 0xD841, and unpaired surrogates can reach the
        // converter. Without the unsigned casts a byte from 0x80 up would be sign-extended and
        // overwrite the other half.
        text[i] = static_cast<char16_t>(static_cast<unsigned char>(bytes[2 * i]) |
                                        (static_cast<unsigned char>(bytes[2 * i + 1]) << 8));
    }
    const tolva_uint32 units = static_cast<tolva_uint32>(text.size());
    const tolva_int32 length = s_converter.GetLengthAsEncoding(text.data(), units, encoding);
    const tolva_int32 bound = s_converter.GetUpperBoundLengthAsEncoding(text.data(), units, encoding);
    DocodbcFuzz::Check(bound >= length, "the bound holds the length");
    // The extra byte keeps data() pointing at storage when the text is empty.
    std::vector<char> direct(static_cast<size_t>(bound) + 1);
    std::vector<char> exact(static_cast<size_t>(length) + 1);
    // Starts as true so that the first conversion has to clear it.
    bool truncated = true;
    DocodbcFuzz::Check(
        length == s_converter.ConvertFromWString(text.data(), units, direct.data(), bound, encoding, truncated) &&
            !truncated,
        "the length is what the direct path writes");
    DocodbcFuzz::Check(
        length == s_converter.ConvertFromWString(text.data(), units, exact.data(), length, encoding, truncated) &&
            !truncated,
        "the length is what ICU writes");
    DocodbcFuzz::Check(std::string(direct.data(), length) == std::string(exact.data(), length),
                       "both paths write the same bytes");
    // With a length of 0 the cut capacity would be -1.
    if (length > 0)
    {
        DocodbcFuzz::Check(length == s_converter.ConvertFromWString(text.data(), units, exact.data(), length - 1,
                                                                    encoding, truncated) &&
                               truncated,
                           "a cut conversion reports the length needed");
    }
    return 0;
}
