// Values moved to another SQL type without being interpreted: copies of fixed-size values and of bytes.
#include "Support/TypedDataWrapper/Conversions/IdentCvt.h"

#include "Support/TypedDataWrapper/Conversions/StringTypesConversion.h"
#include "tools/tools.h"

namespace Tolva {
namespace Support {

// Moves bytes and text to a target without interpreting them as values. The plain copy takes the
// source's length as it is; the re-encoding sizes the target for the worst case, converts, and
// then shrinks it to the bytes really written. Both set the length before they ask for the buffer,
// so the limit handed to the copy or conversion is that of the resized target. The re-encoding
// also passes its member converter to each call, so an instance carries state from one value to
// the next.
ConversionResult* IdentVarLenCvt::Convert(SqlData& in_source, SqlData& io_target)
{
    if (!SqlToSqlCvt::Begin(in_source, io_target))
    {
        return nullptr;
    }
    const tolva_uint32 length = in_source.GetLength();
    io_target.SetLength(length);
    io_target.SetConvertedLength(length);
    tolva_memcpy(io_target.GetBuffer(), io_target.GetLength(), in_source.GetBuffer(), length);
    return nullptr;
}

template <typename R>
ConversionResult* CharToCharCvtBase<R>::Convert(SqlData& in_source, SqlData& io_target)
{
    // The wide instantiation accepts character data of either width on both sides; the other
    // insists on a narrow source.
    if constexpr (std::is_same<R, wchar_t*>::value)
    {
        TOLVA_ASSERT(in_source.GetMetadata()->IsAnyCharacterType());
        TOLVA_ASSERT(io_target.GetMetadata()->IsAnyCharacterType());
    }
    else
    {
        TOLVA_ASSERT(in_source.GetMetadata()->IsCharacterType());
        TOLVA_ASSERT(io_target.GetMetadata()->IsCharacterType() || io_target.GetMetadata()->IsWideCharacterType());
    }
    if (!SqlToSqlCvt::Begin(in_source, io_target))
    {
        return nullptr;
    }
    const EncodingType sourceEncoding = in_source.GetMetadata()->GetEncoding();
    const EncodingType targetEncoding = io_target.GetMetadata()->GetEncoding();
    // Every code point of the source at its widest in the target encoding.
    const tolva_uint64 worstCase = static_cast<tolva_uint64>(in_source.GetLength() /
                                                             EncodingInfo::GetNumBytesInCodeUnit(sourceEncoding)) *
                                   EncodingInfo::GetMaxCodeUnitsInCodePoint(targetEncoding) *
                                   EncodingInfo::GetNumBytesInCodeUnit(targetEncoding);
    // For 10 source bytes in two-byte units and a target needing up to four one-byte units per
    // code point, this is 5 * 4 * 1 = 20 bytes. The product is formed in 64 bits and capped, so
    // that a huge source cannot wrap to a small length.
    io_target.SetLength(static_cast<tolva_uint32>(std::min<tolva_uint64>(worstCase, TOLVA_UINT32_MAX)));
    tolva_signed_native copied = 0;
    SingleRowConversionListener listener;
    // An empty source never reaches the converter; copied stays 0 and the target becomes empty.
    if (0 < in_source.GetLength())
    {
        StringTypesConversion::ConvertCharHelper(in_source.GetBuffer(), in_source.GetLength(), sourceEncoding,
                                                 io_target.GetBuffer(), io_target.GetLength(), targetEncoding, copied,
                                                 nullptr, false, false, m_converter, listener);
    }
    // Gives up the unused part of the worst-case size, so the target's length is that of the text.
    io_target.SetLength(static_cast<tolva_uint32>(copied));
    io_target.SetConvertedLength(copied);
    return listener.Detach();
}

template class CharToCharCvtBase<unsigned char*>;
template class CharToCharCvtBase<wchar_t*>;

} // namespace Support
} // namespace Tolva
