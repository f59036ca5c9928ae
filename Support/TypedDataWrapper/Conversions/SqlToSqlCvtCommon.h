// What the SQL-to-SQL converters of every family share: the representation
// of each SQL type, the NULL convention, reading and writing fixed-size
// values, and text in and out of narrow and wide values.
#pragma once

#include "Support/PlatformAbstraction/ICU/EncodingInfo.h"
#include "Support/TolvaAbort.h"
#include "Support/TypedDataWrapper/ConversionFunctors/CCommonToSqlFunctor.h"
#include "Support/TypedDataWrapper/ConversionResult.h"
#include "Support/TypedDataWrapper/Conversions/UnicodeStringTypesConversion.h"
#include "Support/TypedDataWrapper/ISqlToSqlConverter.h"
#include "Support/TypedDataWrapper/SingleRowConversionListener.h"
#include "Support/TypedDataWrapper/SqlData.h"
#include "Support/TypedDataWrapper/SqlToSqlCells.h"
#include "Support/TypedDataWrapper/SqlTypeMetadata.h"

#include <cstring>
#include <type_traits>

namespace Tolva {
namespace Support {

// The template argument that stands for a value of the SQL type: char* for
// narrow text, wchar_t* for wide text, unsigned char* for bytes, else the
// value type its holder keeps.
template <TDWType T>
struct SqlToSqlRepOf
{
    using type = CToSqlValueTypeOf<T>;
};
template <TDWType T>
using SqlToSqlRep = typename std::conditional_t<
    IsSqlWideTextType<T>(), std::common_type<wchar_t*>,
    std::conditional_t<IsSqlTextType<T>(), std::common_type<char*>,
                       std::conditional_t<(TDW_SQL_BINARY <= T) && (TDW_SQL_LONGVARBINARY >= T),
                                          std::common_type<unsigned char*>, SqlToSqlRepOf<T>>>>::type;

template <typename R>
constexpr bool IsNarrowRep()
{
    return std::is_same<R, char*>::value;
}

template <typename R>
constexpr bool IsWideRep()
{
    return std::is_same<R, wchar_t*>::value;
}

template <typename R>
constexpr bool IsTextRep()
{
    return IsNarrowRep<R>() || IsWideRep<R>();
}

// The converter class of a cell: each family's header specialises this for
// its family, with Type the class of the pair (S, T).
template <SqlToSqlFamily F, TDWType S, TDWType T>
struct SqlToSqlConverterChoice;

template <TDWType S, TDWType T>
using SqlToSqlConverterOf = typename SqlToSqlConverterChoice<SqlToSqlFamilyOf(S, T), S, T>::Type;

namespace SqlToSqlCvt {

// The NULL convention: a NULL source makes a NULL target and nothing else;
// otherwise the target is not NULL from here on. True when there is a value.
inline bool Begin(SqlData& in_source, SqlData& io_target)
{
    if (in_source.IsNull())
    {
        io_target.SetNull(true);
        return false;
    }
    io_target.SetNull(false);
    return true;
}

template <typename T>
T Read(SqlData& in_source)
{
    TOLVA_ASSERT(in_source.GetBuffer());
    if constexpr (std::is_class<T>::value)
    {
        return *static_cast<const T*>(in_source.GetBuffer());
    }
    else
    {
        T value;
        memcpy(&value, in_source.GetBuffer(), sizeof(value));
        return value;
    }
}

template <typename T>
void Write(SqlData& io_target, const T& in_value)
{
    TOLVA_ASSERT(io_target.GetBuffer());
    if constexpr (std::is_class<T>::value)
    {
        *static_cast<T*>(io_target.GetBuffer()) = in_value;
    }
    else
    {
        memcpy(io_target.GetBuffer(), &in_value, sizeof(in_value));
    }
}

// The holder of a fixed-size target, for converters that work in place.
template <typename T>
T& Target(SqlData& io_target)
{
    TOLVA_ASSERT(io_target.GetBuffer());
    return *static_cast<T*>(io_target.GetBuffer());
}

// The kind checks of text: narrow for char*, wide for wchar_t*.
template <typename R>
void AssertTextSource(SqlData& in_source)
{
    if constexpr (IsWideRep<R>())
    {
        TOLVA_ASSERT(in_source.GetMetadata()->IsWideCharacterType());
    }
    else
    {
        TOLVA_ASSERT(in_source.GetMetadata()->IsCharacterType());
    }
}

template <typename R>
void AssertTextTarget(SqlData& io_target)
{
    if constexpr (IsWideRep<R>())
    {
        TOLVA_ASSERT(io_target.GetMetadata()->IsWideCharacterType());
    }
    else
    {
        TOLVA_ASSERT(io_target.GetMetadata()->IsCharacterType());
    }
}

inline tolva_uint32 CodeUnit(const SqlData& in_value)
{
    return EncodingInfo::GetNumBytesInCodeUnit(in_value.GetMetadata()->GetEncoding());
}

// The outcomes as owned results.
inline ConversionResult* OutOfRange(TypeConversionOverflowSpecifier in_specifier)
{
    return ConversionResult::NUMERIC_OUT_OF_RANGE_CONV_RESULT(in_specifier);
}

inline ConversionResult* OutOfRangeBySign(bool in_isNegative)
{
    return OutOfRange(in_isNegative ? CONV_OVERFLOW_TOO_SMALL : CONV_OVERFLOW_TOO_LARGE);
}

// A dropped fraction moves a negative value up and a positive one down.
inline ConversionResult* FractionDropped(bool in_isNegative)
{
    return ConversionResult::FRACTIONAL_TRUNCATION_CONV_RESULT(in_isNegative ? CONV_FRACTIONAL_TRUNCATION_ROUNDED_UP
                                                                             : CONV_FRACTIONAL_TRUNCATION_ROUNDED_DOWN);
}

inline ConversionResult* IntervalOverflowBySign(bool in_isNegative)
{
    return ConversionResult::INTERVAL_FIELD_OVERFLOW_CONV_RESULT(in_isNegative ? CONV_OVERFLOW_TOO_SMALL
                                                                               : CONV_OVERFLOW_TOO_LARGE);
}

// ASCII text as the whole value of a narrow target, without terminator.
inline void PutNarrow(SqlData& io_target, const tolva_char* in_text, tolva_uint32 in_length)
{
    io_target.SetLength(in_length);
    io_target.SetConvertedLength(in_length);
    TOLVA_ASSERT(io_target.GetLength() >= in_length);
    if (0 < in_length)
    {
        memcpy(io_target.GetBuffer(), in_text, in_length);
    }
}

// ASCII text as the whole value of a wide target, one code unit a
// character; false when the converter could not write it.
inline bool PutWide(SqlData& io_target, const tolva_char* in_text, tolva_uint32 in_length)
{
    const tolva_uint32 bytes = in_length * CodeUnit(io_target);
    io_target.SetConvertedLength(bytes);
    io_target.SetLength(bytes);
    if (0 == in_length)
    {
        return true;
    }
    return UnicodeStringTypesConversion::ConvertFromChar(in_text, in_length, io_target.GetBuffer(),
                                                         io_target.GetLength(), io_target.GetMetadata()->GetEncoding(),
                                                         false);
}

template <typename R>
bool PutText(SqlData& io_target, const tolva_char* in_text, tolva_uint32 in_length)
{
    if constexpr (IsWideRep<R>())
    {
        return PutWide(io_target, in_text, in_length);
    }
    else
    {
        PutNarrow(io_target, in_text, in_length);
        return true;
    }
}

// The characters of a text source: narrow text as it is, wide text narrowed
// (each code unit to its low byte). IsNarrowable false: a code unit above
// 0xFF, which every family refuses as 22018.
class SourceText
{
public:
    SourceText(SqlData& in_source, bool in_isWide)
    {
        const void* data = in_source.GetBuffer();
        TOLVA_ASSERT(data || (0 == in_source.GetLength()));
        if (!in_isWide)
        {
            m_text = static_cast<const tolva_char*>(data);
            m_length = in_source.GetLength();
            m_isNarrowable = true;
            return;
        }
        static const tolva_char EMPTY[1] = {'\0'};
        if (nullptr == data)
        {
            m_text = EMPTY;
            m_isNarrowable = true;
            return;
        }
        m_copy = UnicodeStringTypesConversion::ConvertToChar(data, in_source.GetLength(),
                                                             in_source.GetMetadata()->GetEncoding());
        m_isNarrowable = !m_copy.IsEmpty();
        m_text = m_isNarrowable ? m_copy.m_text.get() : EMPTY;
        m_length = m_copy.GetLength();
    }

    bool IsNarrowable() const { return m_isNarrowable; }
    const tolva_char* Text() const { return (nullptr == m_text) ? "" : m_text; }
    tolva_size_t Length() const { return m_length; }

private:
    UnicodeStringTypesConversion::NarrowText m_copy;
    const tolva_char* m_text = nullptr;
    tolva_size_t m_length = 0;
    bool m_isNarrowable = false;
};

} // namespace SqlToSqlCvt
} // namespace Support
} // namespace Tolva
