// C BINARY into every SQL type: the bytes go as they are into character and binary values, up to the column size.
#include "Support/TypedDataWrapper/ConversionFunctors/CBinaryToSqlFunctor.h"

#include "Support/TypedDataWrapper/ConversionFunctors/SqlIntervalFields.h"
#include "Support/TypedDataWrapper/LargeInteger.h"

namespace Tolva {
namespace Support {

namespace {

// The image of an exact number as applications lay it out: the negated
// decimal exponent, the words of the magnitude and their count, the sign
// and the overflow flag. Rebuilt through the constructor, so that the value
// is one the arithmetic can rely on.
static_assert(68 == sizeof(TDWExactNumericType), "the image of an exact number");

bool StoreExactNumericImage(const tolva_byte* in_image, void* out_target)
{
    tolva_int32 negatedScale = 0;
    tolva_uint32 words[WORD_ARRAY_SIZE];
    tolva_uint16 wordCount = 0;
    memcpy(&negatedScale, in_image, sizeof(negatedScale));
    memcpy(words, in_image + 4, sizeof(words));
    memcpy(&wordCount, in_image + 60, sizeof(wordCount));
    const tolva_int8 sign = static_cast<tolva_int8>(in_image[64]);
    const tolva_int8 overflow = static_cast<tolva_int8>(in_image[65]);
    if ((wordCount > WORD_ARRAY_SIZE) || ((1 != sign) && (-1 != sign)) || (0 != overflow) ||
        (negatedScale > static_cast<tolva_int32>(MAX_NUMERIC_DIGITS)) ||
        (negatedScale < -static_cast<tolva_int32>(MAX_NUMERIC_DIGITS)))
    {
        return false;
    }
    WriteCToSqlTarget(out_target, TDWExactNumericType(words, wordCount, -negatedScale, sign));
    return true;
}

// A bool of the holder is one byte, 0 or 1.
bool IsBinaryImageFlag(const bool& in_flag)
{
    return *reinterpret_cast<const unsigned char*>(&in_flag) <= 1;
}

template <TDWType S>
bool StoreIntervalImage(const void* in_image, void* out_target)
{
    using Value = CToSqlValueTypeOf<S>;
    Value value;
    memcpy(static_cast<void*>(&value), in_image, sizeof(value));
    if (!IsBinaryImageFlag(value.IsNegative) || !IsValidIntervalValue(ReadSqlInterval<S>(&value)))
    {
        return false;
    }
    WriteCToSqlTarget(out_target, value);
    return true;
}

bool StoreGuidImage(const void* in_image, void* out_target)
{
    TDWGuid guid;
    memcpy(static_cast<void*>(&guid), in_image, sizeof(guid));
    if (!IsBinaryImageFlag(guid.IsValid))
    {
        return false;
    }
    WriteCToSqlTarget(out_target, guid);
    return true;
}

void StoreTimeImage(const tolva_byte* in_image, void* out_target)
{
    TDWTime time;
    memcpy(&time.Hour, in_image, 2);
    memcpy(&time.Minute, in_image + 2, 2);
    memcpy(&time.Second, in_image + 4, 2);
    memcpy(&time.Fraction, in_image + 6, 4);
    WriteCToSqlTarget(out_target, time);
}

} // namespace

bool BinaryToSqlImage::Store(TDWType in_sqlType, const void* in_image, tolva_size_t in_size, void* in_target)
{
    const tolva_byte* image = static_cast<const tolva_byte*>(in_image);
    switch (in_sqlType)
    {
    case TDW_SQL_BIT:
        if (image[0] > 1)
        {
            return false;
        }
        break;
    case TDW_SQL_NUMERIC:
    case TDW_SQL_DECIMAL:
        return StoreExactNumericImage(image, in_target);
    case TDW_SQL_TYPE_TIME:
        StoreTimeImage(image, in_target);
        return true;
    case TDW_SQL_GUID:
        return StoreGuidImage(in_image, in_target);
    case TDW_SQL_INTERVAL_DAY:
    case TDW_SQL_INTERVAL_HOUR:
    case TDW_SQL_INTERVAL_MINUTE:
    case TDW_SQL_INTERVAL_MONTH:
    case TDW_SQL_INTERVAL_YEAR:
        return StoreIntervalImage<TDW_SQL_INTERVAL_DAY>(in_image, in_target);
    case TDW_SQL_INTERVAL_DAY_TO_HOUR:
        return StoreIntervalImage<TDW_SQL_INTERVAL_DAY_TO_HOUR>(in_image, in_target);
    case TDW_SQL_INTERVAL_DAY_TO_MINUTE:
        return StoreIntervalImage<TDW_SQL_INTERVAL_DAY_TO_MINUTE>(in_image, in_target);
    case TDW_SQL_INTERVAL_DAY_TO_SECOND:
        return StoreIntervalImage<TDW_SQL_INTERVAL_DAY_TO_SECOND>(in_image, in_target);
    case TDW_SQL_INTERVAL_HOUR_TO_MINUTE:
        return StoreIntervalImage<TDW_SQL_INTERVAL_HOUR_TO_MINUTE>(in_image, in_target);
    case TDW_SQL_INTERVAL_HOUR_TO_SECOND:
        return StoreIntervalImage<TDW_SQL_INTERVAL_HOUR_TO_SECOND>(in_image, in_target);
    case TDW_SQL_INTERVAL_MINUTE_TO_SECOND:
        return StoreIntervalImage<TDW_SQL_INTERVAL_MINUTE_TO_SECOND>(in_image, in_target);
    case TDW_SQL_INTERVAL_SECOND:
        return StoreIntervalImage<TDW_SQL_INTERVAL_SECOND>(in_image, in_target);
    case TDW_SQL_INTERVAL_YEAR_TO_MONTH:
        return StoreIntervalImage<TDW_SQL_INTERVAL_YEAR_TO_MONTH>(in_image, in_target);
    default:
        break;
    }
    // Numbers, dates and timestamps: any bytes are a value of their type.
    memcpy(in_target, in_image, in_size);
    return true;
}

} // namespace Support
} // namespace Tolva
