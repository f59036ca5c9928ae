// Wide text of the character conversions narrowed to bytes and ASCII text
// widened, through the platform's wide-string converter.
#pragma once

#include "Support/PlatformAbstraction/ICU/EncodingType.h"
#include "Support/TolvaTypes.h"

#include <memory>

namespace Tolva {
namespace Support {

class IConversionListener;
class IWStringConverter;

class UnicodeStringTypesConversion
{
public:
    // A terminated narrow copy and its size, terminator included; an empty
    // record (no text, size 0) when a code unit was above 0xFF.
    struct NarrowText
    {
        std::unique_ptr<tolva_char[]> m_text;
        tolva_size_t m_size = 0;

        bool IsEmpty() const { return !m_text; }
        // The characters, without the terminator.
        tolva_size_t GetLength() const { return (0 == m_size) ? 0 : m_size - 1; }
    };

    // Each code unit of UTF-16 or UTF-32 text becomes its low-order byte (an
    // incomplete last unit is dropped); the bytes of other encodings pass.
    static NarrowText ConvertToChar(const void* in_data, tolva_signed_native in_lengthInBytes,
                                    EncodingType in_encoding);

    // Runs in_use(text, length) on the narrow copy of wide text; text that
    // does not narrow posts 22018 instead.
    template <typename Use>
    static void WithNarrowText(const void* in_data, tolva_signed_native in_lengthInBytes, EncodingType in_encoding,
                               IConversionListener& in_listener, Use in_use)
    {
        const NarrowText narrow = ConvertToChar(in_data, in_lengthInBytes, in_encoding);
        if (narrow.IsEmpty())
        {
            PostNotNarrow(in_listener);
            return;
        }
        in_use(narrow.m_text.get(), narrow.GetLength());
    }

    static void PostNotNarrow(IConversionListener& in_listener);

    // ASCII characters as code units of in_encoding and, with
    // in_nullTerminate, one zero unit, within in_capacity bytes (negative:
    // its magnitude). False when they do not fit; the converter has then
    // zeroed the capacity.
    static bool ConvertFromChar(const tolva_char* in_text, tolva_signed_native in_length, void* out_target,
                                tolva_signed_native in_capacity, EncodingType in_encoding,
                                bool in_nullTerminate = true);

    // The platform's converter; the platform must be up.
    static IWStringConverter& GetWStringConverter();
};

} // namespace Support
} // namespace Tolva
