// Narrow and wide text read as numbers: integers, floating values and exact
// numbers at the target's precision and scale. Blanks around the text are
// ignored; "INFINITY", "-INFINITY" and "NaN" (and their prefixes) are values
// of the floating types and out of range for the others.
#pragma once

#include "Support/TypedDataWrapper/Conversions/NumToNumCvt.h"
#include "Support/TypedDataWrapper/Conversions/SqlToSqlCvtCommon.h"
#include "Support/TypedDataWrapper/Conversions/StringTypesConversion.h"
#include "Support/TypedDataWrapper/TDWExactNumericType.h"

namespace Tolva {
namespace Support {

// T: the target's value type (an integer, float, double or
// TDWExactNumericType); WIDE: the source is wide text.
template <bool WIDE, typename T>
class TextToNumberCvt : public ISqlToSqlConverter
{
public:
    ConversionResult* Convert(SqlData& in_source, SqlData& io_target) override
    {
        SqlToSqlCvt::AssertTextSource<std::conditional_t<WIDE, wchar_t*, char*>>(in_source);
        if constexpr (std::is_integral<T>::value)
        {
            TOLVA_ASSERT(io_target.GetMetadata()->IsIntegerType());
        }
        else if constexpr (std::is_floating_point<T>::value)
        {
            TOLVA_ASSERT(io_target.GetMetadata()->IsApproximateNumericType());
        }
        else
        {
            TOLVA_ASSERT(io_target.GetMetadata()->IsExactNumericType());
        }
        if (!SqlToSqlCvt::Begin(in_source, io_target))
        {
            return nullptr;
        }
        io_target.SetConvertedLength(sizeof(T));
        const SqlToSqlCvt::SourceText text(in_source, WIDE);
        if (!text.IsNarrowable())
        {
            return ConversionResult::INVALID_CHAR_VAL_FOR_CAST();
        }
        SingleRowConversionListener listener;
        if constexpr (std::is_integral<T>::value)
        {
            StringTypesConversion::StringToInteger<T>(text.Text(), text.Length(), false,
                                                      SqlToSqlCvt::Target<T>(io_target), listener);
        }
        else if constexpr (std::is_floating_point<T>::value)
        {
            StringTypesConversion::ConvertCharToApproxNum(text.Text(), text.Length(), io_target.GetBuffer(), listener,
                                                          std::is_same<T, tolva_double64>::value);
        }
        else
        {
            TDWExactNumericType value;
            if (!StringTypesConversion::ConvertCharToSqlExactNumeric(text.Text(), text.Length(), value, listener))
            {
                return listener.Detach();
            }
            return VELExactNumToVELExactNumCvt::ConvertNumeric(&value, 0, &SqlToSqlCvt::Target<T>(io_target),
                                                               io_target.GetMetadata());
        }
        return listener.Detach();
    }
};

template <typename T>
using CharToNumCvt = TextToNumberCvt<false, T>;
template <typename T>
using WCharToNumCvt = TextToNumberCvt<true, T>;
template <typename F>
using CharToApproxNumCvt = TextToNumberCvt<false, F>;
template <typename F>
using WCharToApproxNumCvt = TextToNumberCvt<true, F>;
// R: char* for narrow sources, wchar_t* for wide ones.
template <typename R>
using CharToExactNumCvt = TextToNumberCvt<IsWideRep<R>(), TDWExactNumericType>;

template <TDWType S, TDWType T>
struct SqlToSqlConverterChoice<SqlToSqlFamily::TEXT_TO_INTEGER, S, T>
{
    using Type = TextToNumberCvt<IsSqlWideTextType<S>(), SqlToSqlRep<T>>;
};

template <TDWType S, TDWType T>
struct SqlToSqlConverterChoice<SqlToSqlFamily::TEXT_TO_APPROX, S, T>
{
    using Type = TextToNumberCvt<IsSqlWideTextType<S>(), SqlToSqlRep<T>>;
};

template <TDWType S, TDWType T>
struct SqlToSqlConverterChoice<SqlToSqlFamily::TEXT_TO_EXACT, S, T>
{
    using Type = CharToExactNumCvt<SqlToSqlRep<S>>;
};

} // namespace Support
} // namespace Tolva
