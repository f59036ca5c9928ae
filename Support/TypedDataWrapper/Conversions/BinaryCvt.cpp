// Binary values and the other kinds: fixed-size values as their bytes in memory (padding zeroed).
#include "Support/TypedDataWrapper/Conversions/BinaryCvt.h"

#include "Support/PlatformAbstraction/NumberConverter.h"
#include "Support/PlatformAbstraction/TypeConverter.h"

#include <vector>

namespace Tolva {
namespace Support {

// Reads two hex digits for each target byte, so "4A6F" with length 4 becomes the bytes 0x4A and
// 0x6F.
ConversionResult* SqlToSqlBinary::ConvertToBinary(const tolva_char* in_sourcePtr, tolva_uint32 in_length,
                                                  SqlData& io_target)
{
    TOLVA_ASSERT(in_sourcePtr);
    const tolva_uint32 needed = in_length / 2;
    io_target.SetConvertedLength(needed);
    io_target.SetLength(needed);
    AutoPtr<ConversionResult> pending;
    tolva_uint32 count = needed;
    // The length read back can be smaller than the one asked for; then only what fits is
    // converted, and the converted length still tells the full size.
    if (io_target.GetLength() < needed)
    {
        count = io_target.GetLength();
        pending.Attach(ConversionResult::STRING_TRUNCATION_CONV_RESULT());
    }
    tolva_byte* targetPtr = static_cast<tolva_byte*>(io_target.GetBuffer());
    TOLVA_ASSERT(targetPtr || (0 == count));
    for (tolva_uint32 i = 0; i < count; ++i)
    {
        const tolva_char high = in_sourcePtr[2 * i];
        const tolva_char low = in_sourcePtr[2 * i + 1];
        // Replaces a pending truncation, which its AutoPtr frees. Bytes already written stay in
        // the target, and digits beyond the truncation point are never checked.
        if (!NumberConverter::IsHexDigit(high) || !NumberConverter::IsHexDigit(low))
        {
            return ConversionResult::INVALID_CHAR_VAL_FOR_CAST();
        }
        targetPtr[i] =
            static_cast<tolva_byte>((NumberConverter::HexDigitValue(high) << 4) | NumberConverter::HexDigitValue(low));
    }
    return pending.Detach();
}

// Writes each source byte as two hex digits, going through narrow text first for both target
// kinds.
template <typename R>
ConversionResult* BinaryCvt<R>::Convert(SqlData& in_source, SqlData& io_target)
{
    TOLVA_ASSERT(in_source.GetMetadata()->IsBinaryType());
    SqlToSqlCvt::AssertTextTarget<R>(io_target);
    if (!SqlToSqlCvt::Begin(in_source, io_target))
    {
        return nullptr;
    }
    const tolva_uint32 bytes = in_source.GetLength();
    // Lengths are in bytes, so wide targets scale by their code unit: 3 bytes with 2-byte units
    // need 2 * 3 * 2 = 12.
    const tolva_uint32 unit = IsWideRep<R>() ? SqlToSqlCvt::CodeUnit(io_target) : 1;
    const tolva_uint32 needed = 2 * bytes * unit;
    io_target.SetConvertedLength(needed);
    io_target.SetLength(needed);
    tolva_uint32 digits = 2 * bytes;
    AutoPtr<ConversionResult> result;
    if (io_target.GetLength() < needed)
    {
        // Whole bytes only, one unit of room left over.
        const tolva_uint32 units = io_target.GetLength() / unit;
        // Clearing the low bit keeps digit pairs whole: 8 units give 6 digits, and 7 also give 6.
        // Zero units are handled apart because units - 1 would wrap around.
        digits = (0 == units) ? 0 : ((units - 1) & ~1u);
        // Shrinks the length to what is really written, while the converted length keeps the full
        // size.
        io_target.SetLength(digits * unit);
        result.Attach(ConversionResult::STRING_TRUNCATION_CONV_RESULT());
    }
    // Covers an empty source and a target too small for one pair, before either buffer is touched.
    // A truncation result is still returned.
    if (0 == digits)
    {
        return result.Detach();
    }
    TOLVA_ASSERT(in_source.GetBuffer());
    std::vector<tolva_char> text(digits);
    TypeConverter::ConvertToHexString(static_cast<const tolva_byte*>(in_source.GetBuffer()), digits / 2, text.data(),
                                      false);
    if constexpr (IsWideRep<R>())
    {
        UnicodeStringTypesConversion::ConvertFromChar(text.data(), digits, io_target.GetBuffer(), digits * unit,
                                                      io_target.GetMetadata()->GetEncoding(), false);
    }
    else
    {
        // One char per digit, so the digit count is also the byte count.
        memcpy(io_target.GetBuffer(), text.data(), digits);
    }
    return result.Detach();
}

// Convert is defined in this source file, so other files can link only against the representations
// instantiated here.
template class BinaryCvt<char*>;
template class BinaryCvt<wchar_t*>;

} // namespace Support
} // namespace Tolva
