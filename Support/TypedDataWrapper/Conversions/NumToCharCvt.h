// Numbers as decimal text in narrow and wide values: integers in full,
// exact numbers as the shared exact-number text, floating values at 7
// (REAL) or 15 significant digits with three-digit exponents.
#pragma once

#include "Support/TypedDataWrapper/ConversionFunctors/SqlIntegerToCFunctor.h"
#include "Support/TypedDataWrapper/Conversions/SqlToSqlCvtCommon.h"
#include "Support/TypedDataWrapper/IConversionFlagsSource.h"

namespace Tolva {
namespace Support {

// An integer's digits, its sign first when negative; the whole text always
// fits a target that grows.
template <typename S, bool WIDE>
class IntegerToTextCvt : public ISqlToSqlConverter
{
public:
    ConversionResult* Convert(SqlData& in_source, SqlData& io_target) override
    {
        if (!SqlToSqlCvt::Begin(in_source, io_target))
        {
            return nullptr;
        }
        const S value = SqlToSqlCvt::Read<S>(in_source);
        tolva_char reversed[20];
        const tolva_size_t count = PrimitiveTypesConversion::ReversedDigits(value, reversed);
        tolva_char text[21];
        tolva_uint32 length = 0;
        if (PrimitiveTypesConversion::IsNegative(value))
        {
            text[length++] = '-';
        }
        for (tolva_size_t i = count; i > 0; --i)
        {
            text[length++] = reversed[i - 1];
        }
        if (!SqlToSqlCvt::PutText<std::conditional_t<WIDE, wchar_t*, char*>>(io_target, text, length))
        {
            return SqlToSqlCvt::OutOfRange(CONV_OVERFLOW_INVALID);
        }
        return nullptr;
    }
};

template <typename S>
using NumToCharCvt = IntegerToTextCvt<S, false>;
template <typename S>
using UNumToCharCvt = IntegerToTextCvt<S, false>;
template <typename S>
using NumToWCharCvt = IntegerToTextCvt<S, true>;
template <typename S>
using UNumToWCharCvt = IntegerToTextCvt<S, true>;

// NUMERIC and DECIMAL as narrow or wide text; the two flags are read
// once, when built, keep-leading-zero first.
template <bool WIDE>
class ExactNumToTextCvt : public ISqlToSqlConverter
{
public:
    explicit ExactNumToTextCvt(IConversionFlagsSource* in_flags);
    ConversionResult* Convert(SqlData& in_source, SqlData& io_target) override;

private:
    bool m_shouldNumericToStringKeepLeadingZero;
    bool m_shouldNumericToStringTruncateZero;
};

using VELExactNumToCharCvt = ExactNumToTextCvt<false>;
using VELExactNumToWCharCvt = ExactNumToTextCvt<true>;

extern template class ExactNumToTextCvt<false>;
extern template class ExactNumToTextCvt<true>;

// REAL (F float), FLOAT and DOUBLE (F double) as text.
template <typename F, bool WIDE>
class ApproxNumToTextCvt : public ISqlToSqlConverter
{
public:
    ConversionResult* Convert(SqlData& in_source, SqlData& io_target) override;
};

template <typename F>
using ApproxNumToCharCvt = ApproxNumToTextCvt<F, false>;
template <typename F>
using ApproxNumToWCharCvt = ApproxNumToTextCvt<F, true>;

extern template class ApproxNumToTextCvt<tolva_double32, false>;
extern template class ApproxNumToTextCvt<tolva_double64, false>;
extern template class ApproxNumToTextCvt<tolva_double32, true>;
extern template class ApproxNumToTextCvt<tolva_double64, true>;

template <TDWType S, TDWType T>
struct SqlToSqlConverterChoice<SqlToSqlFamily::INTEGER_TO_TEXT, S, T>
{
    using Type = IntegerToTextCvt<SqlToSqlRep<S>, IsSqlWideTextType<T>()>;
};

template <TDWType S, TDWType T>
struct SqlToSqlConverterChoice<SqlToSqlFamily::EXACT_TO_TEXT, S, T>
{
    using Type = std::conditional_t<IsSqlWideTextType<T>(), VELExactNumToWCharCvt, VELExactNumToCharCvt>;
};

template <TDWType S, TDWType T>
struct SqlToSqlConverterChoice<SqlToSqlFamily::APPROX_TO_TEXT, S, T>
{
    using Type = ApproxNumToTextCvt<SqlToSqlRep<S>, IsSqlWideTextType<T>()>;
};

} // namespace Support
} // namespace Tolva
