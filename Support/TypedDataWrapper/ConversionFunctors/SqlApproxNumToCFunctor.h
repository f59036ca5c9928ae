// REAL, FLOAT and DOUBLE into text, BIT, numbers and the single-field C
// intervals. REAL is handled in binary32 arithmetic, the other two in
// binary64. A NaN has no number to become: every numeric target but the
// floating ones refuses it.
#pragma once

#include "Support/PlatformAbstraction/NumberConverter.h"
#include "Support/TypedDataWrapper/ConversionFunctors/CIntervalStruct.h"
#include "Support/TypedDataWrapper/ConversionFunctors/SqlToCFunctor.h"
#include "Support/TypedDataWrapper/ConversionFunctors/SqlToCValueTypes.h"
#include "Support/TypedDataWrapper/ConversionResult.h"
#include "Support/TypedDataWrapper/Conversions/NumericTypesConversion.h"
#include "Support/TypedDataWrapper/IConversionListener.h"
#include "Support/TypedDataWrapper/SqlCTypeMetadata.h"
#include "Support/TypedDataWrapper/TDWExactNumericType.h"
#include "Support/TypedDataWrapper/TDWValueSupport.h"

#include <cfloat>
#include <cmath>
#include <cstring>
#include <limits>
#include <sqltypes.h>
#include <type_traits>

namespace Tolva {
namespace Support {

struct ApproxNumTypesConversion
{
    // Decimal text of in_value with in_significantDigits digits, exponents of
    // at least three digits; a cut text reports its whole length.
    static void ConvertToChar(tolva_double64 in_value, tolva_uint16 in_significantDigits, void* in_target,
                              tolva_signed_native& io_targetLength, IConversionListener& in_listener);
    static void ConvertToWChar(tolva_double64 in_value, tolva_uint16 in_significantDigits, void* in_target,
                               tolva_signed_native& io_targetLength, EncodingType in_encoding,
                               IConversionListener& in_listener);

    // The same text without a terminator into a SQL value of io_targetLength
    // bytes. Only fraction digits may be cut (a warning); a text in exponent
    // form is never cut. A narrow target reports the whole text's length, a
    // wide one the bytes written.
    static void ConvertToSqlChar(tolva_double64 in_value, tolva_uint16 in_significantDigits, void* in_target,
                                 tolva_signed_native& io_targetLength, IConversionListener& in_listener);
    static void ConvertToSqlWChar(tolva_double64 in_value, tolva_uint16 in_significantDigits, void* in_target,
                                  tolva_signed_native& io_targetLength, EncodingType in_encoding,
                                  IConversionListener& in_listener);

    // Into a single-field SQL interval (in_isSecond: INTERVAL SECOND with
    // in_precision fraction digits) of leading precision in_leadingPrecision.
    static void ConvertCApproxNumToSqlSingleFieldInterval(tolva_double64 in_value, tolva_uint16 in_significantDigits,
                                                          bool in_isSecond, tolva_unsigned_native in_leadingPrecision,
                                                          tolva_int16 in_precision, void* in_target,
                                                          IConversionListener& in_listener);

    // The fraction of a non-negative value at in_precision digits, cut, from
    // the digits its type holds: the binary neighbours of 5.1 still give 5.1.
    // A fraction that rounds to a whole second adds one to io_whole.
    static tolva_uint32 SecondsFraction(tolva_double64 in_magnitude, tolva_double64& io_whole,
                                        tolva_uint16 in_significantDigits, tolva_uint32 in_precision);

    static void PostNaN(IConversionListener& in_listener)
    {
        in_listener.Post(ConversionResult::MAKE_NUMERIC_OUT_OF_RANGE(CONV_OVERFLOW_INVALID));
    }

    static void PostFractionalTruncation(bool in_isNegative, IConversionListener& in_listener)
    {
        in_listener.Post(ConversionResult::MAKE_FRACTIONAL_TRUNCATION(
            in_isNegative ? CONV_FRACTIONAL_TRUNCATION_ROUNDED_UP : CONV_FRACTIONAL_TRUNCATION_ROUNDED_DOWN));
    }

    // -1 below the range of Target, 1 above it, 0 inside, compared exactly.
    template <typename Target>
    static int CompareWithRange(tolva_double64 in_value)
    {
        constexpr tolva_double64 lowest = static_cast<tolva_double64>(std::numeric_limits<Target>::min());
        // The largest value rounds up to a power of two when it has more bits
        // than a double; no double lies between the two.
        constexpr bool exactMaximum = std::numeric_limits<Target>::digits <= std::numeric_limits<tolva_double64>::digits;
        constexpr tolva_double64 highest = static_cast<tolva_double64>(std::numeric_limits<Target>::max());
        if (in_value < lowest)
        {
            return -1;
        }
        return (exactMaximum ? (in_value > highest) : (in_value >= highest)) ? 1 : 0;
    }

    // A dropped fraction is reported unless in_reportsFraction is false.
    template <typename T, typename Target>
    static void ConvertToInt(T in_value, void* in_target, IConversionListener& in_listener,
                             bool in_reportsFraction = true)
    {
        if (std::isnan(in_value))
        {
            PostNaN(in_listener);
            return;
        }
        const int range = CompareWithRange<Target>(static_cast<tolva_double64>(in_value));
        if (0 != range)
        {
            in_listener.Post(ConversionResult::MAKE_NUMERIC_OUT_OF_RANGE((range < 0) ? CONV_OVERFLOW_TOO_SMALL
                                                                                     : CONV_OVERFLOW_TOO_LARGE));
            return;
        }
        if (in_reportsFraction && (std::trunc(in_value) != in_value))
        {
            PostFractionalTruncation(in_value < 0, in_listener);
        }
        if (nullptr != in_target)
        {
            const Target value = static_cast<Target>(in_value);
            memcpy(in_target, &value, sizeof(value));
        }
    }

    template <typename T>
    static void ConvertToBit(T in_value, void* in_target, IConversionListener& in_listener)
    {
        if (std::isnan(in_value))
        {
            PostNaN(in_listener);
            return;
        }
        if ((in_value >= 2) || (in_value < 0))
        {
            in_listener.Post(
                ConversionResult::MAKE_NUMERIC_OUT_OF_RANGE((in_value < 0) ? CONV_OVERFLOW_TOO_SMALL : CONV_OVERFLOW_TOO_LARGE));
            return;
        }
        const tolva_byte bit = (in_value >= 1) ? 1 : 0;
        if ((0 != in_value) && (1 != in_value))
        {
            PostFractionalTruncation(false, in_listener);
        }
        if (nullptr != in_target)
        {
            memcpy(in_target, &bit, 1);
        }
    }

    // Rounded to the nearest binary32 value, beyond its range to an infinity.
    static void ConvertDoubleToSingle(tolva_double64 in_value, void* in_target, IConversionListener& in_listener);

    template <typename T>
    static void ConvertSqlApproxNumToCNumeric(T in_value, void* in_target, tolva_int16 in_precision,
                                              tolva_int16 in_scale, IConversionListener& in_listener)
    {
        if (std::isnan(in_value))
        {
            PostNaN(in_listener);
            return;
        }
        if (std::isinf(in_value))
        {
            in_listener.Post(ConversionResult::MAKE_NUMERIC_OUT_OF_RANGE((in_value < 0) ? CONV_OVERFLOW_TOO_SMALL
                                                                                        : CONV_OVERFLOW_TOO_LARGE));
            return;
        }
        TDWExactNumericType exact;
        exact.FromApproximate(in_value, std::is_same<T, tolva_double32>::value);
        NumericTypesConversion::ConvertToExactNumeric(exact, static_cast<SQL_NUMERIC_STRUCT*>(in_target),
                                                      in_precision, in_scale, in_listener);
    }

    template <typename T>
    static void ConvertToSingleFieldInterval(T in_value, TDWType in_cType, void* in_target,
                                             tolva_unsigned_native in_leadingPrecision, tolva_int16 in_precision,
                                             IConversionListener& in_listener)
    {
        if (nullptr != in_target)
        {
            CIntervalStruct::Prepare(in_target, in_cType, in_value < 0);
        }
        if (std::isnan(in_value))
        {
            PostNaN(in_listener);
            return;
        }
        const T magnitude = std::fabs(in_value);
        if ((magnitude > static_cast<T>(999999999)) ||
            (NumberConverter::GetNumberOfDigits<tolva_uint32>(static_cast<tolva_uint32>(magnitude)) > in_leadingPrecision))
        {
            in_listener.Post(ConversionResult::MAKE_INTERVAL_FIELD_OVERFLOW(CONV_OVERFLOW_TOO_LARGE));
            return;
        }
        if (nullptr == in_target)
        {
            return;
        }
        const IntervalField field = IntervalShapeOf(in_cType).m_lead;
        const T whole = std::trunc(magnitude);
        CIntervalStruct::SetField(in_target, field, static_cast<tolva_uint32>(whole));
        if (IF_SECOND == field)
        {
            const tolva_uint32 precision =
                static_cast<tolva_uint32>((in_precision < 0) ? 0 : ((in_precision > 9) ? 9 : in_precision));
            const T scaled = (magnitude - whole) * static_cast<T>(TDWValueSupport::PowerOfTen(precision));
            CIntervalStruct::SetFraction(in_target, static_cast<tolva_uint32>(std::trunc(scaled)));
        }
    }
};

template <typename T, TDWType C>
class ApproxNumToCFunctor
{
public:
    ApproxNumToCFunctor(const SqlTypeMetadata&, const SqlCTypeMetadata& in_cMetadata)
        : m_encoding(in_cMetadata.GetEncoding()),
          m_cPrecision(in_cMetadata.GetPrecision()),
          m_cScale(in_cMetadata.GetScale()),
          m_lengthOrIntervalPrecision(in_cMetadata.GetLengthOrIntervalPrecision())
    {
    }

    void operator()(const void* in_source, tolva_signed_native, void* in_target, tolva_signed_native& io_targetLength,
                    IConversionListener& in_listener) const
    {
        T value;
        memcpy(&value, in_source, sizeof(value));
        constexpr tolva_uint16 significantDigits = std::is_same<T, tolva_double32>::value ? 7 : 15;
        if constexpr (TDW_C_CHAR == C)
        {
            ApproxNumTypesConversion::ConvertToChar(value, significantDigits, in_target, io_targetLength, in_listener);
        }
        else if constexpr (TDW_C_WCHAR == C)
        {
            ApproxNumTypesConversion::ConvertToWChar(value, significantDigits, in_target, io_targetLength, m_encoding,
                                                     in_listener);
        }
        else if constexpr (TDW_C_BIT == C)
        {
            io_targetLength = 1;
            ApproxNumTypesConversion::ConvertToBit(value, in_target, in_listener);
        }
        else if constexpr (TDW_C_NUMERIC == C)
        {
            io_targetLength = sizeof(SQL_NUMERIC_STRUCT);
            ApproxNumTypesConversion::ConvertSqlApproxNumToCNumeric(value, in_target, m_cPrecision, m_cScale,
                                                                    in_listener);
        }
        else if constexpr (TDW_C_FLOAT == C)
        {
            io_targetLength = sizeof(tolva_double32);
            ApproxNumTypesConversion::ConvertDoubleToSingle(value, in_target, in_listener);
        }
        else if constexpr (TDW_C_DOUBLE == C)
        {
            io_targetLength = sizeof(tolva_double64);
            if (nullptr != in_target)
            {
                const tolva_double64 widened = value;
                memcpy(in_target, &widened, sizeof(widened));
            }
        }
        else if constexpr (IsCIntegerType<C>())
        {
            io_targetLength = sizeof(SqlToCValueTypeOf<C>);
            ApproxNumTypesConversion::ConvertToInt<T, SqlToCValueTypeOf<C>>(value, in_target, in_listener);
        }
        else
        {
            io_targetLength = sizeof(SQL_INTERVAL_STRUCT);
            ApproxNumTypesConversion::ConvertToSingleFieldInterval(value, C, in_target, m_lengthOrIntervalPrecision,
                                                                   m_cPrecision, in_listener);
        }
    }

private:
    const EncodingType m_encoding;
    // The NUMERIC precision, or for C INTERVAL_SECOND the seconds precision.
    const tolva_int16 m_cPrecision;
    const tolva_int16 m_cScale;
    const tolva_unsigned_native m_lengthOrIntervalPrecision;
};

template <TDWType S, TDWType C>
struct SqlToCFunctorChoice<SqlToCFamily::APPROX_TO_VALUE, S, C>
{
    using Type = ApproxNumToCFunctor<SqlToCValueTypeOf<S>, C>;
};

} // namespace Support
} // namespace Tolva
