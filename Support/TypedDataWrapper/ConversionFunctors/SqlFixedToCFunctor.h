// Fixed-size SQL values copied into C BINARY buffers as their in-memory
// image. Padding bytes of the image are zero; a time is packed without its
// gap. An image is never cut.
#pragma once

#include "Support/TypedDataWrapper/ConversionFunctors/SqlToCFunctor.h"
#include "Support/TypedDataWrapper/ConversionFunctors/SqlToCValueTypes.h"
#include "Support/TypedDataWrapper/ConversionResult.h"
#include "Support/TypedDataWrapper/CvtLength.h"
#include "Support/TypedDataWrapper/IConversionListener.h"
#include "Support/TypedDataWrapper/SqlCTypeMetadata.h"
#include "Support/TypedDataWrapper/TDWDate.h"
#include "Support/TypedDataWrapper/TDWDayHourInterval.h"
#include "Support/TypedDataWrapper/TDWDayMinuteInterval.h"
#include "Support/TypedDataWrapper/TDWDaySecondInterval.h"
#include "Support/TypedDataWrapper/TDWExactNumericType.h"
#include "Support/TypedDataWrapper/TDWGuid.h"
#include "Support/TypedDataWrapper/TDWHourMinuteInterval.h"
#include "Support/TypedDataWrapper/TDWHourSecondInterval.h"
#include "Support/TypedDataWrapper/TDWMinuteSecondInterval.h"
#include "Support/TypedDataWrapper/TDWSecondInterval.h"
#include "Support/TypedDataWrapper/TDWSingleFieldInterval.h"
#include "Support/TypedDataWrapper/TDWTime.h"
#include "Support/TypedDataWrapper/TDWTimestamp.h"
#include "Support/TypedDataWrapper/TDWYearMonthInterval.h"

#include <cstring>
#include <type_traits>

namespace Tolva {
namespace Support {

// Writes the image of the value at in_source into out_image (SIZE bytes).
template <TDWType S, class Enable = void>
struct FixedBinaryImage
{
    using Value = SqlToCValueTypeOf<S>;
    // Suits types whose object bytes are the image as they stand; a type with padding or unused
    // parts needs a specialisation that clears them.
    static constexpr tolva_size_t SIZE = sizeof(Value);
    static void Write(const void* in_source, tolva_byte* out_image) { memcpy(out_image, in_source, SIZE); }
};

// Fixes the image at the leading 6 bytes of the date object, whatever size the class has.
template <>
struct FixedBinaryImage<TDW_SQL_TYPE_DATE>
{
    static constexpr tolva_size_t SIZE = 6;
    static void Write(const void* in_source, tolva_byte* out_image) { memcpy(out_image, in_source, SIZE); }
};

template <>
struct FixedBinaryImage<TDW_SQL_TYPE_TIMESTAMP>
{
    static constexpr tolva_size_t SIZE = 16;
    static void Write(const void* in_source, tolva_byte* out_image) { memcpy(out_image, in_source, SIZE); }
};

// The three two-byte fields fill bytes 0 to 5 and the fraction follows directly at 6, where it is
// not four-byte aligned; readers should copy it out rather than overlay a structure.
template <>
struct FixedBinaryImage<TDW_SQL_TYPE_TIME>
{
    static constexpr tolva_size_t SIZE = 10;
    static void Write(const void* in_source, tolva_byte* out_image)
    {
        const TDWTime& time = *static_cast<const TDWTime*>(in_source);
        memcpy(out_image, &time.Hour, 2);
        memcpy(out_image + 2, &time.Minute, 2);
        memcpy(out_image + 4, &time.Second, 2);
        memcpy(out_image + 6, &time.Fraction, 4);
    }
};

template <>
struct FixedBinaryImage<TDW_SQL_GUID>
{
    static constexpr tolva_size_t SIZE = 20;
    static void Write(const void* in_source, tolva_byte* out_image)
    {
        const TDWGuid& guid = *static_cast<const TDWGuid*>(in_source);
        // Clearing first leaves bytes 17 to 19 zero, after the 16 bytes of the GUID and the
        // validity flag.
        memset(out_image, 0, SIZE);
        memcpy(out_image, &guid.Data1, 4);
        memcpy(out_image + 4, &guid.Data2, 2);
        memcpy(out_image + 6, &guid.Data3, 2);
        memcpy(out_image + 8, guid.Data4, 8);
        // Normalised to 0 or 1, so that equal values give equal images.
        out_image[16] = guid.IsValid ? 1 : 0;
    }
};

// NUMERIC and DECIMAL: scale, the magnitude's words and their count, sign
// and overflow, with the unused words and the padding zero.
template <TDWType S>
struct FixedBinaryImage<S, std::enable_if_t<(TDW_SQL_NUMERIC == S) || (TDW_SQL_DECIMAL == S)>>
{
    static constexpr tolva_size_t SIZE = 68;
    static_assert(SIZE == sizeof(TDWExactNumericType), "the exact numeric image");
    static void Write(const void* in_source, tolva_byte* out_image)
    {
        const TDWExactNumericType& value = *static_cast<const TDWExactNumericType*>(in_source);
        // The whole object is copied first, then the parts without meaning are overwritten with
        // zeros; the reverse order would bring stale bytes back.
        memcpy(out_image, static_cast<const void*>(&value), SIZE);
        const tolva_uint16 words = value.GetMagnitude().GetWordCount();
        // The words start at byte 4 and there is room for 14. With 2 in use, bytes 12 to 59 are
        // cleared; with 14 in use, none. A count above 14 would make the length negative, so the
        // value must keep to that limit.
        memset(out_image + 4 + 4 * words, 0, 4 * (14 - words));
        // Bytes 60, 61, 64 and 65 keep what was copied; the two pairs cleared here are padding.
        memset(out_image + 62, 0, 2);
        memset(out_image + 66, 0, 2);
    }
};

// The intervals: their fields, the sign byte and three zero bytes.
template <TDWType S>
struct FixedBinaryImage<S, std::enable_if_t<(TDW_SQL_INTERVAL_DAY <= S) && (TDW_SQL_INTERVAL_YEAR_TO_MONTH >= S)>>
{
    using Value = SqlToCValueTypeOf<S>;
    using Traits = TDWIntervalTraits<Value>;
    static constexpr tolva_size_t SIZE = 4 * Traits::FIELD_COUNT + 4;
    static_assert(SIZE == sizeof(Value), "the interval image");
    static void Write(const void* in_source, tolva_byte* out_image)
    {
        const Value& value = *static_cast<const Value*>(in_source);
        memset(out_image, 0, SIZE);
        for (int i = 0; i < Traits::FIELD_COUNT; ++i)
        {
            // Fields go in the order of the traits table, not by their place in the object. With
            // two fields they fill bytes 0 to 7, the sign is byte 8 and the image is 12 bytes
            // long.
            memcpy(out_image + 4 * i, &(value.*Traits::FIELDS[i]), 4);
        }
        out_image[4 * Traits::FIELD_COUNT] = value.IsNegative ? 1 : 0;
    }
};

template <TDWType S>
class FixedToBinaryFunctor
{
public:
    FixedToBinaryFunctor(const SqlTypeMetadata&, const SqlCTypeMetadata& in_cMetadata)
        : m_targetLength(in_cMetadata.GetCapacity())
    {
    }

    // The capacity comes from the C type's metadata, and what io_targetLength held on entry is
    // ignored. On refusal it returns that configured capacity, not the size needed; on success it
    // returns the size of the image, also for a null target.
    void operator()(const void* in_source, tolva_signed_native, void* in_target, tolva_signed_native& io_targetLength,
                    IConversionListener& in_listener) const
    {
        constexpr tolva_size_t size = FixedBinaryImage<S>::SIZE;
        io_targetLength = m_targetLength;
        if (CvtLength::GetLength(m_targetLength) < static_cast<tolva_signed_native>(size))
        {
            in_listener.Post(ConversionResult::MAKE_NUMERIC_OUT_OF_RANGE(CONV_OVERFLOW_INVALID));
            return;
        }
        io_targetLength = static_cast<tolva_signed_native>(size);
        if (nullptr != in_target)
        {
            // Built in an exactly sized local first, so the target is written in one copy,
            // whatever its alignment.
            tolva_byte image[size];
            FixedBinaryImage<S>::Write(in_source, image);
            memcpy(in_target, image, size);
        }
    }

private:
    const tolva_signed_native m_targetLength;
};

template <TDWType S, TDWType C>
struct SqlToCFunctorChoice<SqlToCFamily::FIXED_TO_BINARY, S, C>
{
    using Type = FixedToBinaryFunctor<S>;
};

} // namespace Support
} // namespace Tolva
