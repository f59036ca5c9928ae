// BIT (one byte, 0 or 1) into numbers, text and bytes, and numbers and text
// into BIT: 0 and 1 are kept, values between 0 and 2 lose their fraction
// with a warning, anything else is out of range.
#pragma once

#include "Support/TypedDataWrapper/ConversionFunctors/SqlApproxNumToCFunctor.h"
#include "Support/TypedDataWrapper/ConversionFunctors/SqlIntegerToCFunctor.h"
#include "Support/TypedDataWrapper/ConversionFunctors/SqlNumericToCFunctor.h"
#include "Support/TypedDataWrapper/Conversions/SqlToSqlCvtCommon.h"
#include "Support/TypedDataWrapper/Conversions/StringTypesConversion.h"
#include "Support/TypedDataWrapper/TDWExactNumericType.h"

namespace Tolva {
namespace Support {

// R: the target's representation.
template <typename R>
class BitCvt : public ISqlToSqlConverter
{
public:
    // R is fixed at compile time, so one branch is left for each target representation. The text
    // branch turns a byte that is not 0 into '1', while the other branches pass the byte on as it
    // was read.
    ConversionResult* Convert(SqlData& in_source, SqlData& io_target) override
    {
        TOLVA_ASSERT(in_source.GetMetadata()->GetTDWType() == TDW_SQL_BIT);
        // When Begin returns false, the conversion ends here with no result, and neither the
        // source's value nor the target's buffer is touched afterwards.
        if (!SqlToSqlCvt::Begin(in_source, io_target))
        {
            return nullptr;
        }
        const tolva_uint8 bit = SqlToSqlCvt::Read<tolva_uint8>(in_source);
        if constexpr (IsTextRep<R>())
        {
            TOLVA_ASSERT(io_target.GetMetadata()->IsAnyCharacterType());
            const tolva_char digit = (0 != bit) ? '1' : '0';
            SqlToSqlCvt::PutText<R>(io_target, &digit, 1);
            // One digit cannot be shortened, so a target left with less than one code unit is
            // reported as an overflow and not as a truncation. The code unit is the measure
            // because a wide digit takes more than one byte.
            return (io_target.GetLength() < SqlToSqlCvt::CodeUnit(io_target))
                       ? SqlToSqlCvt::OutOfRange(CONV_OVERFLOW_INVALID)
                       : nullptr;
        }
        else if constexpr (std::is_same<R, unsigned char*>::value)
        {
            TOLVA_ASSERT(io_target.GetMetadata()->IsBinaryType());
            // Both lengths are set to one byte before the buffer is written through the raw
            // pointer.
            io_target.SetConvertedLength(1);
            io_target.SetLength(1);
            *static_cast<tolva_byte*>(io_target.GetBuffer()) = bit;
            return nullptr;
        }
        else if constexpr (std::is_same<R, TDWExactNumericType>::value)
        {
            TOLVA_ASSERT(io_target.GetMetadata()->IsExactNumericType());
            io_target.SetConvertedLength(sizeof(TDWExactNumericType));
            SqlToSqlCvt::Write(io_target, TDWExactNumericType(bit));
            return nullptr;
        }
        else
        {
            TOLVA_ASSERT(io_target.GetMetadata()->IsIntegerType() ||
                         io_target.GetMetadata()->IsApproximateNumericType());
            io_target.SetConvertedLength(sizeof(R));
            SqlToSqlCvt::Write<R>(io_target, static_cast<R>(bit));
            return nullptr;
        }
    }
};

// Integers and exact numbers into BIT. S: the source's representation.
template <typename S>
class NumToBitCvt : public ISqlToSqlConverter
{
public:
    // Exact numbers go through ConvertToBit, which reports by way of the listener. Integers are
    // compared here and have no fraction to lose, so they give either a plain success or an
    // out-of-range result.
    ConversionResult* Convert(SqlData& in_source, SqlData& io_target) override
    {
        TOLVA_ASSERT(in_source.GetMetadata()->IsIntegerType() || in_source.GetMetadata()->IsExactNumericType());
        if (!SqlToSqlCvt::Begin(in_source, io_target))
        {
            return nullptr;
        }
        io_target.SetConvertedLength(1);
        if constexpr (std::is_same<S, TDWExactNumericType>::value)
        {
            // The listener stands in for a result pointer: ConvertToBit posts to it, and Detach
            // supplies what this method returns.
            SingleRowConversionListener listener;
            ExactNumTypesConversion::ConvertToBit(SqlToSqlCvt::Read<TDWExactNumericType>(in_source),
                                                  io_target.GetBuffer(), listener);
            return listener.Detach();
        }
        else
        {
            const S value = SqlToSqlCvt::Read<S>(in_source);
            // The two tests together leave just 0 and 1 for the cast below: 2 stops here as too
            // large, while -1 passes this test and is caught by the next one as too small.
            if (value > 1)
            {
                return SqlToSqlCvt::OutOfRange(CONV_OVERFLOW_TOO_LARGE);
            }
            if (PrimitiveTypesConversion::IsNegative(value))
            {
                return SqlToSqlCvt::OutOfRange(CONV_OVERFLOW_TOO_SMALL);
            }
            SqlToSqlCvt::Write<tolva_uint8>(io_target, static_cast<tolva_uint8>(value));
            return nullptr;
        }
    }
};

// REAL, FLOAT and DOUBLE into BIT; a NaN is no bit and is refused.
template <typename F>
class ApproxNumToBitCvt : public ISqlToSqlConverter
{
public:
    // The converted length is set before the value is judged, so it is 1 even when ConvertToBit
    // posts a refusal to the listener.
    ConversionResult* Convert(SqlData& in_source, SqlData& io_target) override
    {
        TOLVA_ASSERT(in_source.GetMetadata()->IsApproximateNumericType());
        TOLVA_ASSERT(TDW_SQL_BIT == io_target.GetMetadata()->GetTDWType());
        if (!SqlToSqlCvt::Begin(in_source, io_target))
        {
            return nullptr;
        }
        io_target.SetConvertedLength(1);
        SingleRowConversionListener listener;
        ApproxNumTypesConversion::ConvertToBit(SqlToSqlCvt::Read<F>(in_source), io_target.GetBuffer(), listener);
        return listener.Detach();
    }
};

// Text into BIT. R: char* or wchar_t*, the source.
template <typename R>
class CharToBitCvt : public ISqlToSqlConverter
{
public:
    // The source may be narrow or wide, but the parser takes narrow characters, so the text goes
    // through SourceText first.
    ConversionResult* Convert(SqlData& in_source, SqlData& io_target) override
    {
        SqlToSqlCvt::AssertTextSource<R>(in_source);
        TOLVA_ASSERT(TDW_SQL_BIT == io_target.GetMetadata()->GetTDWType());
        if (!SqlToSqlCvt::Begin(in_source, io_target))
        {
            return nullptr;
        }
        io_target.SetConvertedLength(1);
        const SqlToSqlCvt::SourceText text(in_source, IsWideRep<R>());
        // This test has to come before Text() is used: wide text that has no narrow form cannot be
        // a number, and it ends as an invalid character value.
        if (!text.IsNarrowable())
        {
            return ConversionResult::INVALID_CHAR_VAL_FOR_CAST();
        }
        SingleRowConversionListener listener;
        StringTypesConversion::ConvertCharToBit(text.Text(), text.Length(), SqlToSqlCvt::Target<tolva_byte>(io_target),
                                                listener);
        return listener.Detach();
    }
};

// The source is BIT for this family, so the target's type T alone selects the converter.
template <TDWType S, TDWType T>
struct SqlToSqlConverterChoice<SqlToSqlFamily::BIT_TO_VALUE, S, T>
{
    using Type = BitCvt<SqlToSqlRep<T>>;
};

// In this family and the two below, the target is BIT, so the converter is selected by the
// source's representation S and T plays no part.
template <TDWType S, TDWType T>
struct SqlToSqlConverterChoice<SqlToSqlFamily::NUM_TO_BIT, S, T>
{
    using Type = NumToBitCvt<SqlToSqlRep<S>>;
};

template <TDWType S, TDWType T>
struct SqlToSqlConverterChoice<SqlToSqlFamily::APPROX_TO_BIT, S, T>
{
    using Type = ApproxNumToBitCvt<SqlToSqlRep<S>>;
};

template <TDWType S, TDWType T>
struct SqlToSqlConverterChoice<SqlToSqlFamily::TEXT_TO_BIT, S, T>
{
    using Type = CharToBitCvt<SqlToSqlRep<S>>;
};

} // namespace Support
} // namespace Tolva
