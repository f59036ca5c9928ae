// Binary values and the other kinds: fixed-size values as their bytes in
// memory (padding zeroed), hexadecimal text into bytes and bytes into
// hexadecimal text. No value is padded or cut to the target's declared size.
#pragma once

#include "Support/TypedDataWrapper/Conversions/SqlToSqlCvtCommon.h"
#include "Support/TypedDataWrapper/TDWExactNumericType.h"
#include "Support/TypedDataWrapper/TDWGuid.h"
#include "Support/TypedDataWrapper/TDWTime.h"
#include "tools/tools.h"

#include <sql.h>
#include <sqlext.h>
#include <utility>

namespace Tolva {
namespace Support {

namespace SqlToSqlBinary {

template <typename T, typename = void>
struct HasSignFlag : std::false_type
{
};

template <typename T>
struct HasSignFlag<T, decltype(void(std::declval<const T&>().IsNegative))> : std::true_type
{
};

// The image of a value of type T: its bytes, with the padding of the value
// types that have some set to zero so that equal values give equal images.
// Returns the image size.
template <typename T>
tolva_uint32 MakeImage(const T& in_value, tolva_byte (&out_image)[sizeof(T)])
{
    memcpy(out_image, static_cast<const void*>(&in_value), sizeof(T));
    if constexpr (std::is_same<T, TDWExactNumericType>::value)
    {
        static_assert(68 == sizeof(T), "scale, 14 words, word count, sign, overflow");
        memset(out_image + 62, 0, 2);
        memset(out_image + 66, 0, 2);
    }
    else if constexpr (std::is_same<T, TDWTime>::value)
    {
        // Written field by field, without the padding before Fraction.
        memcpy(out_image, &in_value.Hour, 2);
        memcpy(out_image + 2, &in_value.Minute, 2);
        memcpy(out_image + 4, &in_value.Second, 2);
        memcpy(out_image + 6, &in_value.Fraction, 4);
        return 10;
    }
    else if constexpr (std::is_same<T, TDWGuid>::value)
    {
        const size_t flag = static_cast<size_t>(reinterpret_cast<const tolva_byte*>(&in_value.IsValid) -
                                                reinterpret_cast<const tolva_byte*>(&in_value));
        memset(out_image + flag + 1, 0, sizeof(T) - flag - 1);
    }
    else if constexpr (HasSignFlag<T>::value)
    {
        // The interval values: magnitudes, then the sign flag and padding.
        const size_t flag = static_cast<size_t>(reinterpret_cast<const tolva_byte*>(&in_value.IsNegative) -
                                                reinterpret_cast<const tolva_byte*>(&in_value));
        memset(out_image + flag + 1, 0, sizeof(T) - flag - 1);
    }
    return sizeof(T);
}

// Hexadecimal digits, two a byte, into the binary target; an odd last
// digit is not read. A target too small keeps what fits (a warning); a
// character that is no digit is 22018, the bytes before it kept.
ConversionResult* ConvertToBinary(const tolva_char* in_sourcePtr, tolva_uint32 in_length, SqlData& io_target);

} // namespace SqlToSqlBinary

template <typename T>
class FixedToBinaryCvt : public ISqlToSqlConverter
{
public:
    ConversionResult* Convert(SqlData& in_source, SqlData& io_target) override
    {
        if constexpr (std::is_same<T, TDWTime>::value)
        {
            TOLVA_ASSERT((SQL_TIME == in_source.GetMetadata()->GetSqlType()) ||
                         (SQL_TYPE_TIME == in_source.GetMetadata()->GetSqlType()));
        }
        TOLVA_ASSERT(io_target.GetMetadata()->IsBinaryType());
        if (!SqlToSqlCvt::Begin(in_source, io_target))
        {
            return nullptr;
        }
        TOLVA_ASSERT(in_source.GetBuffer());
        tolva_byte image[sizeof(T)];
        const tolva_uint32 size = SqlToSqlBinary::MakeImage(*static_cast<const T*>(in_source.GetBuffer()), image);
        io_target.SetConvertedLength(size);
        io_target.SetLength(size);
        tolva_memcpy(io_target.GetBuffer(), io_target.GetLength(), image, size);
        return nullptr;
    }
};

// Text of hexadecimal digits into bytes. R: char* or wchar_t*, the source.
template <typename R>
class VarLenToBinCvt : public ISqlToSqlConverter
{
public:
    ConversionResult* Convert(SqlData& in_source, SqlData& io_target) override
    {
        SqlToSqlCvt::AssertTextSource<R>(in_source);
        TOLVA_ASSERT(io_target.GetMetadata()->IsBinaryType());
        if (!SqlToSqlCvt::Begin(in_source, io_target))
        {
            return nullptr;
        }
        const SqlToSqlCvt::SourceText text(in_source, IsWideRep<R>());
        if (!text.IsNarrowable())
        {
            return ConversionResult::INVALID_CHAR_VAL_FOR_CAST();
        }
        return SqlToSqlBinary::ConvertToBinary(text.Text(), static_cast<tolva_uint32>(text.Length()), io_target);
    }
};

// Bytes as upper-case hexadecimal text. R: char* or wchar_t*, the target.
template <typename R>
class BinaryCvt : public ISqlToSqlConverter
{
public:
    ConversionResult* Convert(SqlData& in_source, SqlData& io_target) override;
};

extern template class BinaryCvt<char*>;
extern template class BinaryCvt<wchar_t*>;

template <TDWType S, TDWType T>
struct SqlToSqlConverterChoice<SqlToSqlFamily::FIXED_TO_BINARY, S, T>
{
    using Type = FixedToBinaryCvt<SqlToSqlRep<S>>;
};

template <TDWType S, TDWType T>
struct SqlToSqlConverterChoice<SqlToSqlFamily::TEXT_TO_BINARY, S, T>
{
    using Type = VarLenToBinCvt<SqlToSqlRep<S>>;
};

template <TDWType S, TDWType T>
struct SqlToSqlConverterChoice<SqlToSqlFamily::BINARY_TO_TEXT, S, T>
{
    using Type = BinaryCvt<SqlToSqlRep<T>>;
};

} // namespace Support
} // namespace Tolva
