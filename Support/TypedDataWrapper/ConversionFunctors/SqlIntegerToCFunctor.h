// The eight SQL integer types into text, BIT, numbers and the single-field
// C intervals. Range checks compare the values as mathematical integers.
#pragma once

#include "Support/NumberCast.h"
#include "Support/PlatformAbstraction/ICU/EncodingInfo.h"
#include "Support/PlatformAbstraction/NumberConverter.h"
#include "Support/TolvaAbort.h"
#include "Support/TypedDataWrapper/ConversionFunctors/CIntervalStruct.h"
#include "Support/TypedDataWrapper/ConversionFunctors/SqlToCFunctor.h"
#include "Support/TypedDataWrapper/ConversionFunctors/SqlToCValueTypes.h"
#include "Support/TypedDataWrapper/ConversionResult.h"
#include "Support/TypedDataWrapper/Conversions/NumericTypesConversion.h"
#include "Support/TypedDataWrapper/Conversions/UnicodeStringTypesConversion.h"
#include "Support/TypedDataWrapper/CvtLength.h"
#include "Support/TypedDataWrapper/IConversionListener.h"
#include "Support/TypedDataWrapper/SqlCTypeMetadata.h"
#include "Support/TypedDataWrapper/TDWExactNumericType.h"

#include <cstring>
#include <type_traits>

namespace Tolva {
namespace Support {

// Turns one SQL integer into the C type asked for: text, a bit, a number or a single-field
// interval. The static helpers here do the text, bit and integer work, and the two functor
// templates further down read the value from raw memory and pick their conversion at compile time.
// Text and intervals are built from the unsigned magnitude, with the sign handled apart. A result
// that does not fit goes to the listener instead of a return value, and a null target still has
// its length reported. The functors hold constants taken from the metadata, so a call changes
// nothing in them.
struct PrimitiveTypesConversion
{
    // The decimal digits of the magnitude, least significant first; returns
    // their number.
    template <typename T>
    static tolva_size_t ReversedDigits(T in_value, tolva_char (&out_digits)[20])
    {
        using U = std::make_unsigned_t<T>;
        // The 20 places suffice because the largest 64-bit unsigned value, 18446744073709551615,
        // has exactly 20 digits.
        U magnitude = static_cast<U>(in_value);
        if constexpr (std::is_signed<T>::value)
        {
            if (in_value < 0)
            {
                // Negating in the unsigned type keeps the lowest value correct: -128 as an 8-bit
                // value becomes 128, which the signed type could not hold.
                magnitude = static_cast<U>(0 - magnitude);
            }
        }
        tolva_size_t count = 0;
        // The test comes after the body so that zero still yields one digit. For 305 the array
        // receives '5', '0', '3' and the count is 3.
        do
        {
            out_digits[count++] = static_cast<tolva_char>('0' + magnitude % 10);
            magnitude = static_cast<U>(magnitude / 10);
        } while (0 != magnitude);
        return count;
    }

    template <typename T>
    static bool IsNegative(T in_value)
    {
        // The comparison is compiled for signed types alone; for an unsigned T the answer is a
        // plain false.
        if constexpr (std::is_signed<T>::value)
        {
            return in_value < 0;
        }
        return false;
    }

    // The whole text or 22003: an integer is never cut to fit. When it does
    // not fit, what was written of it (the sign and the lowest digits) stays.
    template <typename T>
    static void ConvertIntToChar(T in_value, void* in_target, tolva_signed_native& io_targetLength,
                                 IConversionListener& in_listener)
    {
        tolva_char digits[20];
        const tolva_size_t count = ReversedDigits(in_value, digits);
        const bool negative = IsNegative(in_value);
        const tolva_signed_native characters = static_cast<tolva_signed_native>(count + (negative ? 1 : 0));
        // A null target asks for the length: it gets the character count without a terminator, and
        // nothing is posted.
        if (nullptr == in_target)
        {
            io_targetLength = characters;
            return;
        }
        const tolva_signed_native capacity = CvtLength::GetLength(io_targetLength);
        tolva_char* text = static_cast<tolva_char*>(in_target);
        // The terminator needs a place too, so -128 has 4 characters but requires a capacity of 5.
        if (characters + 1 > capacity)
        {
            tolva_signed_native written = 0;
            if (negative && (written < capacity))
            {
                text[written++] = '-';
            }
            // Both writes test the capacity first, so a capacity of zero leaves the buffer
            // untouched. No terminator is added on this path, and the length comes back as the
            // capacity, not as the size the whole text needs.
            for (tolva_size_t i = 0; (i < count) && (written < capacity); ++i)
            {
                text[written++] = digits[i];
            }
            in_listener.Post(ConversionResult::MAKE_NUMERIC_OUT_OF_RANGE(CONV_OVERFLOW_INVALID));
            io_targetLength = capacity;
            return;
        }
        tolva_signed_native written = 0;
        if (negative)
        {
            text[written++] = '-';
        }
        // The digits were stored lowest first, so walking the array backwards puts them in reading
        // order.
        for (tolva_size_t i = count; i > 0; --i)
        {
            text[written++] = digits[i - 1];
        }
        text[written] = '\0';
        io_targetLength = characters;
    }

    template <typename T>
    static void ConvertIntToWChar(T in_value, void* in_target, tolva_signed_native& io_targetLength,
                                  EncodingType in_targetEncoding, IConversionListener& in_listener)
    {
        tolva_char digits[20];
        const tolva_size_t count = ReversedDigits(in_value, digits);
        // One place for the sign and 20 for digits. No terminator is kept here because the length
        // is passed along explicitly.
        tolva_char text[21];
        tolva_size_t length = 0;
        if (IsNegative(in_value))
        {
            text[length++] = '-';
        }
        for (tolva_size_t i = count; i > 0; --i)
        {
            text[length++] = digits[i - 1];
        }
        // The parameter brings the capacity in and takes the length out, so the capacity must be
        // saved before the next statement overwrites it.
        const tolva_signed_native capacity = io_targetLength;
        // The length is in bytes: -128 in an encoding with 2-byte code units gives 8. It is set
        // before the conversion is tried, so it also holds the full size when the text does not
        // fit.
        io_targetLength = static_cast<tolva_signed_native>(length) * EncodingInfo::GetNumBytesInCodeUnit(in_targetEncoding);
        if ((nullptr != in_target) &&
            !UnicodeStringTypesConversion::ConvertFromChar(text, static_cast<tolva_signed_native>(length), in_target,
                                                           capacity, in_targetEncoding))
        {
            in_listener.Post(ConversionResult::MAKE_NUMERIC_OUT_OF_RANGE(CONV_OVERFLOW_INVALID));
        }
    }

    template <typename T>
    static void ConvertIntToBit(T in_value, void* in_target, IConversionListener& in_listener)
    {
        // Only 0 and 1 are stored. Range errors are posted before the target is looked at, so a
        // null target still learns of them, and a refused value leaves the target as it was.
        if (IsNegative(in_value))
        {
            in_listener.Post(ConversionResult::MAKE_NUMERIC_OUT_OF_RANGE(CONV_OVERFLOW_TOO_SMALL));
        }
        else if (in_value > 1)
        {
            in_listener.Post(ConversionResult::MAKE_NUMERIC_OUT_OF_RANGE(CONV_OVERFLOW_TOO_LARGE));
        }
        else if (nullptr != in_target)
        {
            const tolva_byte bit = static_cast<tolva_byte>(in_value);
            memcpy(in_target, &bit, 1);
        }
    }

    // A value of another integer type stored when it is in the target's range.
    template <typename Target, typename T>
    static void ConvertIntToInt(T in_value, void* in_target, IConversionListener& in_listener)
    {
        // The check must precede the cast further down, which would otherwise wrap silently: 300
        // cast to an unsigned 8-bit type would become 44.
        if (nullptr != Impl::FailedCastCheck<Target>(in_value))
        {
            // For a value already known to be out of range, the sign tells which end it passed: -1
            // is too small for an unsigned target, 300 too large for an 8-bit one.
            in_listener.Post(ConversionResult::MAKE_NUMERIC_OUT_OF_RANGE(IsNegative(in_value) ? CONV_OVERFLOW_TOO_SMALL
                                                                                              : CONV_OVERFLOW_TOO_LARGE));
            return;
        }
        if (nullptr != in_target)
        {
            const Target value = static_cast<Target>(in_value);
            memcpy(in_target, &value, sizeof(value));
        }
    }
};

// T is the C++ type that holds the SQL integer and C the target type. Since C is a template
// argument, each instance contains a single branch of the call operator, and branches that would
// not compile for another C are discarded.
template <typename T, TDWType C>
class IntegerToCFunctor
{
public:
    IntegerToCFunctor(const SqlTypeMetadata&, const SqlCTypeMetadata& in_cMetadata)
        : m_targetLength(in_cMetadata.GetCapacity()),
          m_targetEncoding(in_cMetadata.GetEncoding()),
          m_cPrecision(in_cMetadata.GetPrecision()),
          m_cScale(in_cMetadata.GetScale())
    {
    }

    void operator()(const void* in_source, tolva_signed_native, void* in_target, tolva_signed_native& io_targetLength,
                    IConversionListener& in_listener) const
    {
        T value;
        // The source must supply sizeof(T) readable bytes; copying them out puts no alignment
        // demand on the pointer.
        memcpy(&value, in_source, sizeof(value));
        if constexpr (TDW_C_CHAR == C)
        {
            // Whatever the caller passed in this parameter is replaced by the capacity from the
            // metadata. The helper reads it as room available and then overwrites it with the
            // resulting length.
            io_targetLength = m_targetLength;
            PrimitiveTypesConversion::ConvertIntToChar(value, in_target, io_targetLength, in_listener);
        }
        else if constexpr (TDW_C_WCHAR == C)
        {
            io_targetLength = m_targetLength;
            PrimitiveTypesConversion::ConvertIntToWChar(value, in_target, io_targetLength, m_targetEncoding,
                                                        in_listener);
        }
        else if constexpr (TDW_C_BIT == C)
        {
            TOLVA_ASSERT(in_source);
            io_targetLength = 1;
            PrimitiveTypesConversion::ConvertIntToBit(value, in_target, in_listener);
        }
        else if constexpr (TDW_C_NUMERIC == C)
        {
            // The size is set before the conversion, so it is reported whether or not the value
            // fits the precision and scale.
            io_targetLength = sizeof(SQL_NUMERIC_STRUCT);
            NumericTypesConversion::ConvertToExactNumeric(TDWExactNumericType(value),
                                                          static_cast<SQL_NUMERIC_STRUCT*>(in_target), m_cPrecision,
                                                          m_cScale, in_listener);
        }
        else if constexpr ((TDW_C_FLOAT == C) || (TDW_C_DOUBLE == C))
        {
            using Target = SqlToCValueTypeOf<C>;
            io_targetLength = sizeof(Target);
            if (nullptr != in_target)
            {
                // Large integers may be rounded here without any message: 16777217 becomes
                // 16777216 in a 4-byte float.
                const Target converted = static_cast<Target>(value);
                memcpy(in_target, &converted, sizeof(converted));
            }
        }
        else
        {
            // The last branch takes whatever the others left, so this stops a C type without a
            // conversion at compile time.
            static_assert(IsCIntegerType<C>(), "an integer C type");
            io_targetLength = sizeof(SqlToCValueTypeOf<C>);
            PrimitiveTypesConversion::ConvertIntToInt<SqlToCValueTypeOf<C>>(value, in_target, in_listener);
        }
    }

private:
    const tolva_signed_native m_targetLength;
    const EncodingType m_targetEncoding;
    const tolva_int16 m_cPrecision;
    const tolva_int16 m_cScale;
};

// The integer as a count of the interval's one unit.
template <typename T, TDWType C>
class IntegerToIntervalFunctor
{
public:
    IntegerToIntervalFunctor(const SqlTypeMetadata&, const SqlCTypeMetadata& in_cMetadata)
        : m_lengthOrIntervalPrecision(in_cMetadata.GetLengthOrIntervalPrecision())
    {
    }

    void operator()(const void* in_source, tolva_signed_native, void* in_target, tolva_signed_native& io_targetLength,
                    IConversionListener& in_listener) const
    {
        TOLVA_ASSERT(in_source);
        T value;
        memcpy(&value, in_source, sizeof(value));
        const bool negative = PrimitiveTypesConversion::IsNegative(value);
        using U = std::make_unsigned_t<T>;
        // As with the text digits, the negation is unsigned so that the lowest value of T has a
        // correct magnitude.
        const U magnitude = negative ? static_cast<U>(0 - static_cast<U>(value)) : static_cast<U>(value);
        io_targetLength = sizeof(SQL_INTERVAL_STRUCT);
        if (nullptr != in_target)
        {
            // This runs before the range checks, so a target whose value is then refused has
            // already been given its kind and sign.
            CIntervalStruct::Prepare(in_target, C, negative);
        }
        // The precision counts decimal digits of the magnitude: with a precision of 2, both 100
        // and -100 have three digits and are refused, while 99 passes.
        if (m_lengthOrIntervalPrecision < NumberConverter::GetNumberOfDigits<U>(magnitude))
        {
            in_listener.Post(ConversionResult::MAKE_INTERVAL_FIELD_OVERFLOW((0 == magnitude) ? CONV_OVERFLOW_TOO_SMALL
                                                                                             : CONV_OVERFLOW_TOO_LARGE));
            return;
        }
        // A precision of 10 or more lets longer numbers through the digit check, so the limit of
        // nine digits is tested separately.
        if (magnitude > 999999999u)
        {
            // A 32-bit magnitude still fits the field; a wider one never is stored.
            if constexpr (4 == sizeof(T) && std::is_signed<T>::value)
            {
                // Signed 32-bit sources store the value and post the overflow as well. The largest
                // magnitude possible here, 2147483648 from -2147483648, fits the unsigned field.
                SetField(in_target, static_cast<tolva_uint32>(magnitude));
                in_listener.Post(ConversionResult::MAKE_INTERVAL_FIELD_OVERFLOW(negative ? CONV_OVERFLOW_TOO_SMALL
                                                                                         : CONV_OVERFLOW_TOO_LARGE));
            }
            else
            {
                // The remaining source types, unsigned 32-bit included, post the overflow and
                // leave the field unset.
                in_listener.Post(ConversionResult::MAKE_INTERVAL_FIELD_OVERFLOW(CONV_OVERFLOW_TOO_LARGE));
            }
            return;
        }
        // At most 999999999 gets this far, so narrowing from a 64-bit magnitude loses nothing.
        SetField(in_target, static_cast<tolva_uint32>(magnitude));
    }

private:
    // The null test lives here so that callers can pass the target on unconditionally. The kind C
    // has one unit, so its leading field is the one to set.
    static void SetField(void* io_target, tolva_uint32 in_value)
    {
        if (nullptr != io_target)
        {
            CIntervalStruct::SetField(io_target, IntervalShapeOf(C).m_lead, in_value);
        }
    }

    const tolva_unsigned_native m_lengthOrIntervalPrecision;
};

// Binds the family to the functor and translates the SQL type S into the C++ type used to read the
// source, so that type must match how the value is stored.
template <TDWType S, TDWType C>
struct SqlToCFunctorChoice<SqlToCFamily::INTEGER_TO_VALUE, S, C>
{
    using Type = IntegerToCFunctor<SqlToCValueTypeOf<S>, C>;
};

template <TDWType S, TDWType C>
struct SqlToCFunctorChoice<SqlToCFamily::INTEGER_TO_INTERVAL, S, C>
{
    using Type = IntegerToIntervalFunctor<SqlToCValueTypeOf<S>, C>;
};

} // namespace Support
} // namespace Tolva
