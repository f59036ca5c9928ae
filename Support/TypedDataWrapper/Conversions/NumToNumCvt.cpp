// Numbers into numbers: the integers, the floating types and the exact numbers.
#include "Support/TypedDataWrapper/Conversions/NumToNumCvt.h"

#include "Support/Exceptions/ErrorException.h"

#include <sql.h>
#include <type_traits>

namespace Tolva {
namespace Support {

// Converts doubles to singles, exact numbers to exact numbers and floating values to exact
// numbers. The two routes that end in an exact number write the value into the target first and
// then pass it to FitToTarget, which rescales it in place and tests its digits. A null result
// means success, a dropped fraction comes back as a warning, and a value that does not fit as an
// out-of-range error.
ConversionResult* DoubleToSingleCvt::Convert(SqlData& in_source, SqlData& io_target)
{
    TOLVA_ASSERT((TDW_SQL_DOUBLE == in_source.GetMetadata()->GetTDWType()) ||
                 (TDW_SQL_FLOAT == in_source.GetMetadata()->GetTDWType()));
    TOLVA_ASSERT(TDW_SQL_REAL == io_target.GetMetadata()->GetTDWType());
    if (!SqlToSqlCvt::Begin(in_source, io_target))
    {
        return nullptr;
    }
    io_target.SetConvertedLength(sizeof(tolva_double32));
    SingleRowConversionListener listener;
    ApproxNumTypesConversion::ConvertDoubleToSingle(SqlToSqlCvt::Read<tolva_double64>(in_source),
                                                    io_target.GetBuffer(), listener);
    return listener.Detach();
}

// Works in two steps, scale before precision, because dropping fraction digits can make a value
// fit. With precision 4 and scale 1, 123.456 becomes 123.4 and passes with a warning; with scale 2
// it becomes 123.45, five digits, and is refused.
ConversionResult* VELExactNumToVELExactNumCvt::FitToTarget(TDWExactNumericType& io_value,
                                                           tolva_int16 in_targetPrecision, tolva_int16 in_targetScale,
                                                           bool in_testsPrecision)
{
    // Taken before rescaling, which can cut a small negative value to zero and so lose the sign
    // that the errors below report.
    const bool isNegative = !io_value.IsPositive();
    AutoPtr<ConversionResult> pending;
    if (io_value.GetScale() != in_targetScale)
    {
        // SetScale throws when the value cannot take the new scale; the exception ends here and
        // becomes an ordinary conversion result.
        try
        {
            if (io_value.SetScale(in_targetScale))
            {
                // A value cut to zero counts as positive.
                pending.Attach(SqlToSqlCvt::FractionDropped(!io_value.IsPositive()));
            }
        }
        catch (const ErrorException&)
        {
            return SqlToSqlCvt::OutOfRangeBySign(isNegative);
        }
    }
    // An error found here replaces the pending warning, so the caller gets one result. The value
    // stays rescaled in the target even when it is refused.
    if (in_testsPrecision && (io_value.GetPrecision() > in_targetPrecision))
    {
        return SqlToSqlCvt::OutOfRangeBySign(isNegative);
    }
    return pending.Detach();
}

ConversionResult* VELExactNumToVELExactNumCvt::ConvertNumeric(const TDWExactNumericType* in_sourceData,
                                                              tolva_int16, TDWExactNumericType* io_targetData,
                                                              const SqlTypeMetadata* in_targetMeta)
{
    TOLVA_ASSERT(in_sourceData);
    TOLVA_ASSERT(io_targetData);
    TOLVA_ASSERT(in_targetMeta);
    TOLVA_ASSERT(in_targetMeta->IsExactNumericType());
    *io_targetData = *in_sourceData;
    // The copy above leaves the source untouched by the rescaling. Without the precision test,
    // 12345 passes into a DECIMAL of precision 3, while a NUMERIC one refuses it.
    return FitToTarget(*io_targetData, in_targetMeta->GetPrecision(), in_targetMeta->GetScale(),
                       SQL_DECIMAL != in_targetMeta->GetSqlType());
}

ConversionResult* VELExactNumToVELExactNumCvt::Convert(SqlData& in_source, SqlData& io_target)
{
    TOLVA_ASSERT(in_source.GetMetadata()->IsExactNumericType());
    TOLVA_ASSERT(io_target.GetMetadata()->IsExactNumericType());
    if (!SqlToSqlCvt::Begin(in_source, io_target))
    {
        return nullptr;
    }
    TOLVA_ASSERT(in_source.GetBuffer());
    TOLVA_ASSERT(io_target.GetBuffer());
    // Set before the conversion, so the length also stands when the value is refused.
    io_target.SetConvertedLength(sizeof(TDWExactNumericType));
    return ConvertNumeric(static_cast<const TDWExactNumericType*>(in_source.GetBuffer()),
                          in_source.GetMetadata()->GetPrecision(),
                          static_cast<TDWExactNumericType*>(io_target.GetBuffer()), io_target.GetMetadata());
}

template <typename F>
ConversionResult* ApproxNumToNumeric(const F& in_source, SqlData& io_target)
{
    TOLVA_ASSERT(io_target.GetMetadata()->IsExactNumericType());
    // A NaN has no usable sign, so it gets the invalid state and not one of the two by direction.
    // Both this test and the one for infinity come before the target is written.
    if (std::isnan(in_source))
    {
        return SqlToSqlCvt::OutOfRange(CONV_OVERFLOW_INVALID);
    }
    if (std::isinf(in_source))
    {
        return SqlToSqlCvt::OutOfRangeBySign(in_source < 0);
    }
    TDWExactNumericType& target = SqlToSqlCvt::Target<TDWExactNumericType>(io_target);
    target.FromApproximate(in_source, std::is_same<F, tolva_double32>::value);
    // The precision test is on for DECIMAL as well as NUMERIC here, unlike in ConvertNumeric.
    return VELExactNumToVELExactNumCvt::FitToTarget(target, io_target.GetMetadata()->GetPrecision(),
                                                    io_target.GetMetadata()->GetScale(), true);
}

// The template's body is visible only here, so these two instances serve the callers that include
// the header.
template ConversionResult* ApproxNumToNumeric<tolva_double32>(const tolva_double32&, SqlData&);
template ConversionResult* ApproxNumToNumeric<tolva_double64>(const tolva_double64&, SqlData&);

} // namespace Support
} // namespace Tolva
