// Text into the thirteen interval kinds: the value part of an interval
// literal ('5', '-1 12:30:15.25', '12:30', '3-6'); the keyword, the quotes
// and a qualifier are not read. The target's kind decides how the fields
// are read, and a field larger than its unit allows is carried into the
// coarser fields.
#pragma once

#include "Support/TypedDataWrapper/ConversionFunctors/SqlIntervalFields.h"
#include "Support/TypedDataWrapper/Conversions/SqlToSqlCvtCommon.h"

namespace Tolva {
namespace Support {

namespace SqlToSqlIntervalText {

// The text into io_value, whose shape is the target kind's; in_precision:
// the target's seconds digits, in_leadingPrecision its leading digits.
ConversionResult* ToInterval(const tolva_char* in_text, tolva_size_t in_length, tolva_int16 in_precision,
                             tolva_unsigned_native in_leadingPrecision, IntervalValueFields& io_value);

} // namespace SqlToSqlIntervalText

// R: char* or wchar_t*, the source; K: the target's kind.
template <typename R, TDWType K>
class CharToIntervalCvt : public ISqlToSqlConverter
{
public:
    ConversionResult* Convert(SqlData& in_source, SqlData& io_target) override
    {
        SqlToSqlCvt::AssertTextSource<R>(in_source);
        TOLVA_ASSERT(K == io_target.GetMetadata()->GetTDWType());
        if (!SqlToSqlCvt::Begin(in_source, io_target))
        {
            return nullptr;
        }
        TOLVA_ASSERT(io_target.GetBuffer());
        const SqlToSqlCvt::SourceText text(in_source, IsWideRep<R>());
        if (!text.IsNarrowable())
        {
            return ConversionResult::INVALID_CHAR_VAL_FOR_CAST();
        }
        io_target.SetConvertedLength(sizeof(SqlToSqlRep<K>));
        IntervalValueFields value = {IntervalShapeOf(K)};
        ConversionResult* result = SqlToSqlIntervalText::ToInterval(
            text.Text(), text.Length(), io_target.GetMetadata()->GetPrecision(),
            io_target.GetMetadata()->GetLengthOrIntervalPrecision(), value);
        if ((nullptr == result) || (CONV_FRAC_TRUNCATION == result->conversionState))
        {
            WriteSqlInterval<K>(value, io_target.GetBuffer());
        }
        return result;
    }
};

template <TDWType S, TDWType T>
struct SqlToSqlConverterChoice<SqlToSqlFamily::TEXT_TO_INTERVAL, S, T>
{
    using Type = CharToIntervalCvt<SqlToSqlRep<S>, T>;
};

} // namespace Support
} // namespace Tolva
