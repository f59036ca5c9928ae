// The shared behaviour of the nine interval classes: validity, order, sign,
// sort keys, hashing, text forms and arithmetic, run over the description
// in TDWIntervalTraits<D>. Fields are magnitudes; the sign lives only in
// IsNegative, and no operation leaves a zero interval negative, so equal
// values always compare, sort and hash alike.
#pragma once

#include "Support/PlatformAbstraction/IntegerSortKeyGetter.h"
#include "Support/PlatformAbstraction/tolva_wstring.h"
#include "Support/TolvaAbort.h"
#include "Support/TypedDataWrapper/TDWExactNumericType.h"
#include "Support/TypedDataWrapper/TDWHash.h"
#include "Support/TypedDataWrapper/TDWIntervalTraits.h"
#include "Support/TypedDataWrapper/TDWValueSupport.h"
#include "Support/WideInt128.h"
#include "tools/CRTFunctions.h"

#include <cmath>
#include <cstring>
#include <string>
#include <type_traits>

namespace Tolva {
namespace Support {

namespace TDWIntervalSupport {

// The fraction limit L of a precision: 10^p, 10^9 above 9, 1 below 0.
inline tolva_uint64 FractionLimit(tolva_int16 in_precision)
{
    // Operators of the classes without seconds pass -1. Their fraction steps are skipped, so the 1
    // returned for it has no effect on the result.
    if (in_precision < 0)
    {
        return 1;
    }
    return TDWValueSupport::PowerOfTen((in_precision > 9) ? 9u : static_cast<tolva_uint32>(in_precision));
}

// TL_ERR_INTERVAL_ARITH_OVERFLOW with the operator as parameter.
[[noreturn]] void ThrowArithOverflow(const char* in_operator);

} // namespace TDWIntervalSupport

// The base holds no data: D derives from TDWIntervalBase<D>, owns the fields and is reached
// through Self(). Values enter through Read (text), SetFromSortKey (keys) or Build (fields and
// sums). Arithmetic turns the whole fields into one total with WholeTotal, works on that total and
// the fraction, and splits the result again with StoreWhole.
template <class D>
class TDWIntervalBase
{
public:
    // Fields within their ranges; Fraction is not looked at.
    bool IsValid() const
    {
        // The bound of Fraction depends on a precision that is not stored, so it cannot be checked
        // here. 27:60 is invalid because 60 reaches LIMITS[1].
        const D& self = Self();
        for (int i = 0; i < WholeCount(); ++i)
        {
            if (self.*Traits::FIELDS[i] >= Traits::LIMITS[i])
            {
                return false;
            }
        }
        return true;
    }

    // Every field all bits set; the sign stays.
    void SetToInvalidValue()
    {
        for (int i = 0; i < Traits::FIELD_COUNT; ++i)
        {
            // This lies far above the leading limit of 10^9, so IsValid is false afterwards.
            Self().*Traits::FIELDS[i] = TOLVA_UINT32_MAX;
        }
    }

    bool IsZero() const
    {
        for (int i = 0; i < Traits::FIELD_COUNT; ++i)
        {
            // Fraction counts as well, so minus half a second is not zero and keeps its sign.
            if (0 != Self().*Traits::FIELDS[i])
            {
                return false;
            }
        }
        return true;
    }

    // Fraction is compared as a plain count. Half a second held as 5 and as 500 is unequal, so
    // both sides must use the same fractional precision.
    bool operator==(const D& in_other) const { return 0 == Compare(in_other) && (Self().IsNegative == in_other.IsNegative); }
    bool operator!=(const D& in_other) const { return !(*this == in_other); }
    bool operator<(const D& in_other) const { return Compare(in_other) < 0; }
    bool operator>(const D& in_other) const { return Compare(in_other) > 0; }
    bool operator<=(const D& in_other) const { return (*this == in_other) || (*this < in_other); }
    bool operator>=(const D& in_other) const { return (*this == in_other) || (*this > in_other); }

    // Flips the sign in place; a zero stays positive.
    D& operator-()
    {
        // Returns a reference to this object, so b = -a changes a as well; copy first when the old
        // value is still needed.
        D& self = Self();
        self.IsNegative = !self.IsNegative;
        self.NormalizeZero();
        return self;
    }

    // The sign key (1 positive, 0 negative), then each field as a 4-byte
    // big-endian key, bit-inverted when negative.
    tolva_uint32 GetSortKey(tolva_byte* io_buffer, tolva_size_t in_length) const
    {
        // A longer buffer is accepted. The length computed here and the SORTKEY_LENGTH of D are
        // separate definitions that have to agree.
        if (in_length < SortKeyLength())
        {
            tolva_abort(__func__, __FILE__, __LINE__, "Assertion Failed: in_length >= %s::SORTKEY_LENGTH", Traits::NAME);
        }
        TOLVA_ASSERT(io_buffer);
        const D& self = Self();
        // With the sign byte first, negative keys sort below positive ones before a field is
        // looked at.
        IntegerSortKeyGetter::GetSortKeyFromTolvaUInt8(self.IsNegative ? 0 : 1, io_buffer, 1);
        for (int i = 0; i < Traits::FIELD_COUNT; ++i)
        {
            const tolva_uint32 field = self.*Traits::FIELDS[i];
            // Inversion turns the order round among negatives: hour 2 becomes FFFFFFFD and hour 1
            // becomes FFFFFFFE, so -2:00 sorts before -1:00, just as Compare has it.
            IntegerSortKeyGetter::GetSortKeyFromTolvaUInt32(self.IsNegative ? ~field : field, io_buffer + 1 + 4 * i, 4);
        }
        return SortKeyLength();
    }

    // Hash of the value stored at in_buffer (this object is not read): the
    // fields in native order, then the sign byte.
    tolva_uint64 Hash(const tolva_byte* in_buffer, tolva_uint32 in_seed) const
    {
        if (nullptr == in_buffer)
        {
            return in_seed;
        }
        D stored;
        // Copying avoids reading through a pointer that may not be aligned for D. The buffer must
        // hold a whole object of sizeof(D) bytes, padding included.
        memcpy(static_cast<void*>(&stored), in_buffer, sizeof(D));
        // Room for five fields and the sign; a class with more fields would need this array and
        // those in Read to grow.
        tolva_byte image[4 * 5 + 1];
        for (int i = 0; i < Traits::FIELD_COUNT; ++i)
        {
            const tolva_uint32 field = stored.*Traits::FIELDS[i];
            memcpy(image + 4 * i, &field, 4);
        }
        // The image leaves out the padding after IsNegative, whose bytes can differ between equal
        // values. Hashing the object directly could give equal intervals different hashes.
        image[4 * Traits::FIELD_COUNT] = stored.IsNegative ? 1 : 0;
        return TDWHashBytes(image, SortKeyLength(), in_seed);
    }

    // The text form; an invalid value throws InvalidOperationException.
    std::string ToString() const
    {
        if (!IsValid())
        {
            TDWValueSupport::ThrowInvalidOperation("ToString", __FILE__, __LINE__);
        }
        return FieldsText();
    }

    // With in_precision fraction digits (classes with seconds); a stored
    // fraction of more digits throws InvalidArgumentException.
    std::string ToString(tolva_uint16 in_precision, bool in_keepZeroFraction) const
    {
        // Members of a class template are instantiated when used, so this stops only code that
        // calls the overload on a class without seconds.
        static_assert(TDWIntervalTraits<D>::HAS_FRACTION, "only intervals with seconds have a fraction");
        if (!IsValid())
        {
            TDWValueSupport::ThrowInvalidOperation("ToString", __FILE__, __LINE__);
        }
        const tolva_uint32 fraction = FractionValue();
        // A zero fraction fits every precision, even 0, so it skips the digit test. At precision 2
        // a fraction of 500 is refused, while 5 at precision 3 is written as .005.
        if ((0 != fraction) && (TDWValueSupport::DigitCount(fraction) > in_precision))
        {
            TDWValueSupport::ThrowInvalidArgument(__FILE__, __LINE__);
        }
        // Precision 0 writes no point at all; a zero fraction is written only when the caller asks
        // to keep it.
        return Format((0 != in_precision) && ((0 != fraction) || in_keepZeroFraction), in_precision);
    }

    // The fields as ToString writes them, valid or not.
    std::string FieldsText() const
    {
        // The fraction is written with its own digit count, since no precision is known here: 5
        // gives .5 even if it was counted in thousandths. Error messages use this form because
        // ToString throws on the invalid values they have to show.
        if (Traits::HAS_FRACTION)
        {
            const tolva_uint32 fraction = FractionValue();
            return Format(0 != fraction, static_cast<tolva_uint16>(TDWValueSupport::DigitCount(fraction)));
        }
        return Format(false, 0);
    }

    // Text readers. Without precisions: leading precision 9 for classes
    // without seconds; the fraction digits as written for the others.
    void Set(const tolva_char* in_value, bool in_throwOnError)
    {
        TOLVA_ASSERT_AS(in_value, "in_value");
        Set(in_value, strlen(in_value), in_throwOnError);
    }
    void Set(const std::string& in_value, bool in_throwOnError) { Set(in_value.c_str(), in_value.size(), in_throwOnError); }
    void Set(const tolva_wstring& in_value, bool in_throwOnError) { Set(in_value.GetAsAnsiString(ENC_UTF8), in_throwOnError); }
    void Set(const tolva_char* in_value, tolva_size_t in_length, bool in_throwOnError)
    {
        // A compile-time choice, because traits without a fraction need not define
        // FRACTION_REQUIRED_WITHOUT_PRECISION; TDWHourMinuteInterval has none.
        if constexpr (Traits::HAS_FRACTION)
        {
            // The leading precision is not checked here, so a leading field that is too large is
            // caught by IsValid and reported as ERROR_TYPE.
            Read(in_value, in_length, false, 0, false, 0, Traits::FRACTION_REQUIRED_WITHOUT_PRECISION, in_throwOnError);
        }
        else
        {
            // Nine digits end where the leading limit of 10^9 begins, so a leading field that is
            // too large fails here as a precision error and not as a range error.
            Read(in_value, in_length, true, 9, false, 0, false, in_throwOnError);
        }
    }
    void Set(const tolva_char* in_value, tolva_size_t in_length, tolva_uint32 in_leadingFieldPrecision,
             bool in_throwOnError)
    {
        // In a class with seconds this overload keeps the fraction digits as written; the one with
        // a fractional precision scales them.
        Read(in_value, in_length, true, in_leadingFieldPrecision, false, 0, false, in_throwOnError);
    }
    void Set(const tolva_char* in_value, tolva_size_t in_length, tolva_uint32 in_leadingPrecision,
             tolva_uint32 in_fractionalPrecision, bool in_throwOnError)
    {
        Read(in_value, in_length, true, in_leadingPrecision, true, in_fractionalPrecision, false, in_throwOnError);
    }

    // Arithmetic of the classes without seconds.
    D operator+(const D& in_interval) const { return Build(SumWhole(in_interval, false)); }
    // Subtraction adds the argument with its sign flipped. A leading field out of range makes
    // Build throw the ERROR_TYPE of the class, not the arithmetic overflow error that scaling
    // uses.
    D operator-(const D& in_interval) const { return Build(SumWhole(in_interval, true)); }
    // Not validated: an out-of-range leading field stays for IsValid to find.
    D& operator+=(const D& in_interval)
    {
        // The sum is finished in a separate object before this one is assigned, so x += x works.
        D sum = SumWhole(in_interval, false);
        sum.NormalizeZero();
        Self() = sum;
        return Self();
    }
    template <typename N>
    D operator*(N in_value) const
    {
        // The -1 stands for no fractional precision.
        return Scale(in_value, -1, true);
    }
    template <typename N>
    D operator/(N in_value) const
    {
        // The quotient is cut off, not rounded: 0:07 divided by 2 gives 0:03.
        return Scale(in_value, -1, false);
    }

    // Arithmetic of the classes with seconds, at fractional precision p.
    D Add(const D& in_interval, tolva_int16 in_precision) const { return SumWithFraction(in_interval, false, in_precision); }
    // Both operands must already count Fraction in units of 10^-in_precision; nothing rescales
    // them here.
    D Subtract(const D& in_interval, tolva_int16 in_precision) const { return SumWithFraction(in_interval, true, in_precision); }
    template <typename N>
    D Multiply(N in_value, tolva_int16 in_precision) const
    {
        return Scale(in_value, in_precision, true);
    }
    template <typename N>
    D Divide(N in_value, tolva_int16 in_precision) const
    {
        return Scale(in_value, in_precision, false);
    }

protected:
    // D is still incomplete while this base is instantiated, so the traits are used only inside
    // member function bodies.
    typedef TDWIntervalTraits<D> Traits;

    // The cast holds only when D is the class that derives from this base.
    D& Self() { return static_cast<D&>(*this); }
    const D& Self() const { return static_cast<const D&>(*this); }

    static tolva_uint32 SortKeyLength() { return 1 + 4 * Traits::FIELD_COUNT; }
    // The number of fields that have a unit and a limit: 2 for TDWHourMinuteInterval, 3 for
    // TDWHourSecondInterval, whose last field is the fraction.
    static int WholeCount() { return Traits::HAS_FRACTION ? Traits::FIELD_COUNT - 1 : Traits::FIELD_COUNT; }

    tolva_uint32 FractionValue() const { return Traits::HAS_FRACTION ? Self().*Traits::FIELDS[Traits::FIELD_COUNT - 1] : 0; }

    // To be called once the fields and the sign are final. Compare looks at the sign first, so a
    // zero left negative would be less than a positive zero and would get another sort key and
    // hash.
    void NormalizeZero()
    {
        if (IsZero())
        {
            Self().IsNegative = false;
        }
    }

    // The validating step of every constructor from fields.
    static D Build(D in_value)
    {
        // Works on a copy, so the caller's value is untouched when this throws. Sums come through
        // here as well as constructor arguments, which makes it the range check for their results.
        if (!in_value.IsValid())
        {
            TDWValueSupport::ThrowSupportError(Traits::ERROR_TYPE, {tolva_wstring(in_value.FieldsText())});
        }
        in_value.NormalizeZero();
        return in_value;
    }

    // Undoes GetSortKey. The length must match exactly here, whereas GetSortKey accepts a larger
    // buffer.
    void SetFromSortKey(const tolva_byte* in_sortkeyBuffer, tolva_size_t in_length, bool in_throwOnError)
    {
        TOLVA_ASSERT(in_sortkeyBuffer);
        if (in_length != SortKeyLength())
        {
            tolva_abort(__func__, __FILE__, __LINE__, "Assertion Failed: in_length == %s::SORTKEY_LENGTH", Traits::NAME);
        }
        D& self = Self();
        tolva_uint8 sign = 0;
        IntegerSortKeyGetter::GetTolvaUInt8FromSortKey(sign, in_sortkeyBuffer, 1);
        // The sign has to be known first, because it decides whether the fields that follow were
        // inverted.
        self.IsNegative = (0 == sign);
        for (int i = 0; i < Traits::FIELD_COUNT; ++i)
        {
            tolva_uint32 field = 0;
            IntegerSortKeyGetter::GetTolvaUInt32FromSortKey(field, in_sortkeyBuffer + 1 + 4 * i, 4);
            self.*Traits::FIELDS[i] = self.IsNegative ? ~field : field;
        }
        // Without in_throwOnError the fields stay as decoded and the caller has to ask IsValid.
        if (in_throwOnError && !IsValid())
        {
            TDWValueSupport::ThrowSupportError(TL_ERR_INVALID_SINGLE_FIELD_INTERVAL_VALUE,
                                               {tolva_wstring(FieldsText())});
        }
    }

    // The whole-unit total (the fraction apart).
    tolva_uint64 WholeTotal() const
    {
        tolva_uint64 total = 0;
        for (int i = 0; i < WholeCount(); ++i)
        {
            // Widened before multiplying: 999999999 hours are about 3.6 * 10^12 seconds, far
            // beyond 32 bits.
            total += static_cast<tolva_uint64>(Self().*Traits::FIELDS[i]) * Traits::UNITS[i];
        }
        return total;
    }

    // Splits a whole-unit total into the fields; false when the leading
    // field would not be valid (the fields are then not all stored).
    static bool StoreWhole(tolva_uint128 in_total, D& io_value)
    {
        // For 97506 seconds the leading field is 97506 / 3600 = 27 and 306 remain; 306 / 60 gives
        // 5 minutes and 6 seconds. The total has 128 bits because ScaleByInteger passes products
        // that can exceed 64.
        const tolva_uint128 leading = in_total / Traits::UNITS[0];
        // Checked before narrowing, which would otherwise wrap a huge quotient into a small,
        // valid-looking field.
        if (leading > TOLVA_UINT32_MAX)
        {
            return false;
        }
        io_value.*Traits::FIELDS[0] = static_cast<tolva_uint32>(leading);
        tolva_uint64 rest = static_cast<tolva_uint64>(in_total % Traits::UNITS[0]);
        for (int i = 1; i < WholeCount(); ++i)
        {
            io_value.*Traits::FIELDS[i] = static_cast<tolva_uint32>(rest / Traits::UNITS[i]);
            rest %= Traits::UNITS[i];
        }
        // A leading field from the limit up to 32 bits also returns false, but by then all whole
        // fields are stored. The sums ignore the result and rely on this, leaving the range error
        // to Build.
        return leading < Traits::LIMITS[0];
    }

    // The fields from a non-negative double of whole units, each the
    // truncated quotient of what remains; false when out of range.
    static bool StoreWhole(tolva_double64 in_total, D& io_value)
    {
        // Infinity and NaN, as a division by 0.0 produces them, stop here. The range is tested
        // while the value is still a double, because converting one that does not fit an integer
        // type is undefined.
        if (!std::isfinite(in_total) || (in_total < 0) ||
            (in_total / static_cast<tolva_double64>(Traits::UNITS[0]) >= Traits::LIMITS[0]))
        {
            return false;
        }
        tolva_double64 rest = in_total;
        for (int i = 0; i < WholeCount(); ++i)
        {
            const tolva_double64 unit = static_cast<tolva_double64>(Traits::UNITS[i]);
            tolva_double64 field = std::trunc(rest / unit);
            // Rounding in the quotient before can leave rest slightly below zero, and a negative
            // double must not reach the unsigned conversion.
            if (field < 0)
            {
                field = 0;
            }
            rest -= field * unit;
            tolva_uint64 value = static_cast<tolva_uint64>(field);
            // Rounding can also leave a full unit for the last field; the modulo turns 60 into 0
            // without a carry. The leading field was checked above and is left alone, even when it
            // is the only one.
            if ((0 < i) && (WholeCount() - 1 == i))
            {
                value %= Traits::LIMITS[i];
            }
            io_value.*Traits::FIELDS[i] = static_cast<tolva_uint32>(value);
        }
        return true;
    }

    D SumWhole(const D& in_interval, bool in_flipArgument) const
    {
        const bool mine = Self().IsNegative;
        // Flipping the sign here makes subtraction an addition without changing the argument.
        const bool theirs = in_flipArgument ? !in_interval.IsNegative : in_interval.IsNegative;
        const tolva_uint64 t1 = WholeTotal();
        const tolva_uint64 t2 = in_interval.WholeTotal();
        D result;
        tolva_uint64 total = 0;
        // Like signs add. Unlike signs take the smaller total from the larger and keep the sign of
        // the larger, so the unsigned subtraction cannot wrap: 1:10 plus -2:00 is 70 against 120
        // minutes and gives -0:50.
        if (mine == theirs)
        {
            total = t1 + t2;
            result.IsNegative = mine;
        }
        else if (t1 > t2)
        {
            total = t1 - t2;
            result.IsNegative = mine;
        }
        else
        {
            // Equal totals end here too and give a zero with the other sign; Build or
            // NormalizeZero in the callers clears it.
            total = t2 - t1;
            result.IsNegative = theirs;
        }
        // The cast selects the integer StoreWhole over the one for doubles. Two valid operands add
        // up to a leading field below 2 * 10^9, which fits 32 bits, so the fields are stored even
        // when the result is out of range.
        StoreWhole(static_cast<tolva_uint128>(total), result);
        return result;
    }

    // The larger whole-and-fraction value less the smaller one, borrowing a
    // whole unit when the fraction would go below zero.
    static void BorrowingDifference(tolva_uint64 in_largerWhole, tolva_uint64 in_largerFraction,
                                    tolva_uint64 in_smallerWhole, tolva_uint64 in_smallerFraction,
                                    tolva_uint64 in_limit, tolva_uint64& out_whole, tolva_uint64& out_fraction)
    {
        // The larger whole must be greater, not equal, or the borrow could wrap below zero;
        // SumWithFraction handles equal wholes itself. At limit 10, 5.2 less 3.7 starts with whole
        // 2, borrows to 1 and gets 2 + 10 - 7 = 5, so 1.5.
        out_whole = in_largerWhole - in_smallerWhole;
        if (in_largerFraction < in_smallerFraction)
        {
            --out_whole;
            in_largerFraction += in_limit;
        }
        out_fraction = in_largerFraction - in_smallerFraction;
    }

    D SumWithFraction(const D& in_interval, bool in_flipArgument, tolva_int16 in_precision) const
    {
        TOLVA_ASSERT_AS((0 <= in_precision) && (TDW_INTERVAL_MAX_FRACTION_PRECISION >= in_precision),
                        "(0 <= in_precision) && (TDW_INTERVAL_MAX_FRACTION_PRECISION >= in_precision)");
        // The fractions must be below this limit; the carry and the borrow below each move a
        // single unit.
        const tolva_uint64 limit = TDWIntervalSupport::FractionLimit(in_precision);
        const bool mine = Self().IsNegative;
        const bool theirs = in_flipArgument ? !in_interval.IsNegative : in_interval.IsNegative;
        tolva_uint64 s1 = WholeTotal();
        tolva_uint64 s2 = in_interval.WholeTotal();
        tolva_uint64 f1 = FractionValue();
        tolva_uint64 f2 = in_interval.FractionValue();
        tolva_uint64 s = 0;
        tolva_uint64 f = 0;
        bool negative = mine;
        if (mine == theirs)
        {
            f = f1 + f2;
            s = s1 + s2;
            // Two fractions below the limit add up to less than twice the limit, so one carry is
            // enough: 5.7 plus 3.8 at limit 10 gives 15, which becomes 9.5.
            if (f >= limit)
            {
                f -= limit;
                ++s;
            }
        }
        else if (s1 == s2)
        {
            // With equal wholes the fractions alone decide the size and the sign. If they are
            // equal too, the result is zero and Build makes it positive.
            if (f1 < f2)
            {
                f = f2 - f1;
                negative = theirs;
            }
            else
            {
                f = f1 - f2;
            }
        }
        else if (s1 > s2)
        {
            BorrowingDifference(s1, f1, s2, f2, limit, s, f);
        }
        else
        {
            BorrowingDifference(s2, f2, s1, f1, limit, s, f);
            negative = theirs;
        }
        D result;
        result.IsNegative = negative;
        // The return value is not needed, because Build checks the leading field again and throws.
        // StoreWhole writes only the whole fields, so the fraction is set separately below.
        StoreWhole(static_cast<tolva_uint128>(s), result);
        result.*Traits::FIELDS[Traits::FIELD_COUNT - 1] = static_cast<tolva_uint32>(f);
        return Build(result);
    }

    // Multiplication (in_multiply) or division by a number; in_precision
    // is -1 for the classes without seconds.
    template <typename N>
    D Scale(N in_value, tolva_int16 in_precision, bool in_multiply) const
    {
        // The exact type is tested first. It is a class, so both type traits below are false for
        // it and it would end in the unsigned branch.
        if constexpr (std::is_same<N, TDWExactNumericType>::value)
        {
            return ScaleByExact(in_value, in_precision, in_multiply);
        }
        else if constexpr (std::is_floating_point<N>::value)
        {
            return ScaleByDouble(static_cast<tolva_double64>(in_value), in_precision, in_multiply);
        }
        else if constexpr (std::is_signed<N>::value)
        {
            const tolva_int64 value = in_value;
            const bool negative = (value < 0);
            // Negating as unsigned also works for the smallest 64-bit value, whose magnitude of
            // 2^63 does not fit a signed one.
            const tolva_uint64 magnitude = negative ? (0 - static_cast<tolva_uint64>(value)) : static_cast<tolva_uint64>(value);
            return ScaleByInteger(magnitude, negative, in_precision, in_multiply);
        }
        else
        {
            return ScaleByInteger(static_cast<tolva_uint64>(in_value), false, in_precision, in_multiply);
        }
    }

    D ScaleByInteger(tolva_uint64 in_magnitude, bool in_negative, tolva_int16 in_precision, bool in_multiply) const
    {
        const bool hasFraction = Traits::HAS_FRACTION;
        const tolva_uint64 limit = TDWIntervalSupport::FractionLimit(in_precision);
        D result;
        // Unlike signs give a negative result. A zero result is put right by NormalizeZero at the
        // end.
        result.IsNegative = Self().IsNegative != in_negative;
        tolva_uint128 whole = 0;
        tolva_uint128 fraction = 0;
        if (in_multiply)
        {
            // Two factors of 64 bits fit in 128, so the product cannot wrap before StoreWhole
            // tests its range.
            whole = static_cast<tolva_uint128>(WholeTotal()) * in_magnitude;
            if (hasFraction)
            {
                const tolva_uint128 product = static_cast<tolva_uint128>(FractionValue()) * in_magnitude;
                // Whole units made by the fraction move over: 1.5 times 3 at limit 10 gives whole
                // 3 and product 15, so 4 and 5, which is 4.5.
                whole += product / limit;
                fraction = product % limit;
            }
            if (!StoreWhole(whole, result))
            {
                TDWIntervalSupport::ThrowArithOverflow("*");
            }
        }
        else
        {
            TOLVA_ASSERT(IsValid());
            // A zero divisor is a broken precondition here, while ScaleByDouble turns it into an
            // overflow error.
            TOLVA_ASSERT(0 != in_magnitude);
            const tolva_uint64 total = WholeTotal();
            whole = total / in_magnitude;
            if (hasFraction)
            {
                // The remainder of the whole units is turned into fraction units before dividing.
                // 5.5 divided by 2 at limit 10 gives whole 2 and (10 * 1 + 5) / 2 = 7, so 2.7,
                // with the rest cut off.
                fraction = (static_cast<tolva_uint128>(limit) * (total % in_magnitude) + FractionValue()) / in_magnitude;
            }
            // Dividing a valid total by at least 1 cannot enlarge it, so the result needs no range
            // test.
            StoreWhole(whole, result);
        }
        if (hasFraction)
        {
            result.*Traits::FIELDS[Traits::FIELD_COUNT - 1] = static_cast<tolva_uint32>(fraction);
        }
        result.NormalizeZero();
        return result;
    }

    // Integral part of a non-negative exact value; beyond 64 bits is an overflow.
    static tolva_uint64 WholePart(const TDWExactNumericType& in_value, const char* in_operator)
    {
        bool outOfRange = false;
        const tolva_uint64 whole = in_value.GetUInt64(outOfRange);
        if (outOfRange)
        {
            // in_operator only tells the message which operation failed.
            TDWIntervalSupport::ThrowArithOverflow(in_operator);
        }
        return whole;
    }

    D ScaleByExact(const TDWExactNumericType& in_value, tolva_int16 in_precision, bool in_multiply) const
    {
        const char* op = in_multiply ? "*" : "/";
        const tolva_uint64 limit = TDWIntervalSupport::FractionLimit(in_precision);
        D result;
        result.IsNegative = Self().IsNegative;
        const TDWExactNumericType total(WholeTotal());
        tolva_uint64 whole = 0;
        tolva_uint64 fraction = 0;
        if (!in_multiply)
        {
            TOLVA_ASSERT(IsValid());
        }
        if (!Traits::HAS_FRACTION)
        {
            TDWExactNumericType e = in_multiply ? total * in_value : total / in_value;
            if (!e.IsPositive())
            {
                // The sign moves into IsNegative, because WholePart expects a magnitude.
                result.IsNegative = !result.IsNegative;
                -e;
            }
            whole = WholePart(e, op);
        }
        else if (in_multiply)
        {
            // The digit count of the limit less one is the precision: limit 1000 has 4 digits, so
            // a fraction of 500 enters with scale 3, as 0.500.
            const TDWExactNumericType fractionPart(static_cast<tolva_uint64>(FractionValue()),
                                                   static_cast<tolva_int32>(TDWValueSupport::DigitCount(limit) - 1), 1);
            TDWExactNumericType e = (total + fractionPart) * in_value;
            if (!e.IsPositive())
            {
                result.IsNegative = !result.IsNegative;
                -e;
            }
            whole = WholePart(e, op);
            // What is left after the whole units is scaled to the precision and cut off: 1.5 times
            // 2.5 is 3.75, at limit 10 whole 3 and fraction 7.
            const TDWExactNumericType rest = (e - TDWExactNumericType(whole)) * TDWExactNumericType(limit);
            fraction = WholePart(rest, op);
        }
        else
        {
            TDWExactNumericType divisor(in_value);
            if (!divisor.IsPositive())
            {
                result.IsNegative = !result.IsNegative;
                -divisor;
            }
            // Taking the remainder off first makes the whole quotient come out even. For total 7
            // and divisor 2 the remainder is 1, the whole is 6 / 2 = 3 and the fraction at limit
            // 10 is 10 / 2 = 5.
            const TDWExactNumericType remainder = total % divisor;
            whole = WholePart((total - remainder) / divisor, op);
            fraction = WholePart((remainder * TDWExactNumericType(limit) + TDWExactNumericType(FractionValue())) / divisor, op);
        }
        if (!StoreWhole(static_cast<tolva_uint128>(whole), result))
        {
            TDWIntervalSupport::ThrowArithOverflow(op);
        }
        if constexpr (Traits::HAS_FRACTION)
        {
            result.*Traits::FIELDS[Traits::FIELD_COUNT - 1] = static_cast<tolva_uint32>(fraction % limit);
        }
        result.NormalizeZero();
        return result;
    }

    D ScaleByDouble(tolva_double64 in_value, tolva_int16 in_precision, bool in_multiply) const
    {
        // The magnitude and the sign go separate ways. signbit also counts -0.0 as negative, but a
        // product of zero is made positive at the end.
        const tolva_double64 factor = std::fabs(in_value);
        D result;
        result.IsNegative = Self().IsNegative != std::signbit(in_value);
        const char* op = in_multiply ? "*" : "/";
        if (!in_multiply)
        {
            TOLVA_ASSERT(IsValid());
        }
        bool stored = false;
        if (!Traits::HAS_FRACTION)
        {
            const tolva_double64 total = static_cast<tolva_double64>(WholeTotal());
            // Dividing by 0.0 gives infinity, or NaN for a zero interval. StoreWhole refuses both,
            // so the caller sees the overflow error.
            stored = StoreWhole(in_multiply ? total * factor : total / factor, result);
        }
        else
        {
            const tolva_double64 limit = static_cast<tolva_double64>(TDWIntervalSupport::FractionLimit(in_precision));
            const tolva_double64 seconds = static_cast<tolva_double64>(WholeTotal());
            tolva_double64 whole = 0;
            tolva_double64 fraction = 0;
            if (in_multiply)
            {
                whole = seconds * factor;
                // The product can have a fractional part of its own, which is added to the scaled
                // fraction. For 1.5 times 2.5 at limit 10, whole is 2.5 and own is 5; product is
                // then 2.5 * 5 + 5 = 17.5, cut to 17, which carries one second and leaves 7, so
                // 3.7.
                const tolva_double64 own = std::trunc(limit * (whole - std::trunc(whole)));
                const tolva_double64 product = std::trunc(factor * FractionValue() + own);
                if (product >= limit)
                {
                    whole += std::floor(product / limit);
                    fraction = std::fmod(product, limit);
                }
                else
                {
                    fraction = product;
                }
            }
            else
            {
                // In units of the precision, so divisors below 1 carry into the seconds.
                const long double units = (static_cast<long double>(seconds) * limit + FractionValue()) / factor;
                // 5.5 divided by 0.5 at limit 10 is 55 / 0.5 = 110 units, so whole 11 and fraction
                // 0.
                whole = static_cast<tolva_double64>(std::floor(units / limit));
                fraction = static_cast<tolva_double64>(std::floor(units - static_cast<long double>(whole) * limit));
                // Written as negated comparisons so that NaN is caught as well. Rounding can put
                // the fraction just outside its range; it is then set to the nearest end, and NaN
                // or infinity become 0.
                if (!(fraction >= 0) || !(fraction < limit))
                {
                    fraction = std::isfinite(fraction) && (fraction >= limit) ? limit - 1 : 0;
                }
            }
            // StoreWhole cuts off the fractional part that whole may still have, since the
            // fraction already accounts for it.
            stored = StoreWhole(whole, result);
            if (stored)
            {
                result.*Traits::FIELDS[Traits::FIELD_COUNT - 1] = static_cast<tolva_uint32>(fraction);
            }
        }
        if (!stored)
        {
            TDWIntervalSupport::ThrowArithOverflow(op);
        }
        result.NormalizeZero();
        return result;
    }

    std::string Format(bool in_withFraction, tolva_uint16 in_precision) const
    {
        const D& self = Self();
        // A SIGNED_DECIMAL class shows a zero without a sign when no fraction is written; the
        // other classes show the sign as stored.
        const bool showSign = self.IsNegative && !(Traits::SIGNED_DECIMAL && !in_withFraction && IsZero());
        std::string text = format_string("%s%u", showSign ? "-" : "", static_cast<unsigned>(self.*Traits::FIELDS[0]));
        for (int i = 1; i < WholeCount(); ++i)
        {
            // Fields after the leading one get two digits, so 7 hours and 5 minutes read 7:05.
            text += format_string("%c%.2u", Traits::SEPARATORS[i - 1], static_cast<unsigned>(self.*Traits::FIELDS[i]));
        }
        if (in_withFraction)
        {
            // Zeros are put in front up to the precision: 5 at precision 3 must read .005, because
            // .5 would be another value.
            text += format_string(".%.*u", static_cast<int>(in_precision), static_cast<unsigned>(FractionValue()));
        }
        return text;
    }

    // Takes the sign, finds the separators, parses the slices between them, then checks the
    // leading precision, scales the fraction and tests the ranges. Each failure either throws or
    // leaves a value for which IsValid is false.
    void Read(const tolva_char* in_value, tolva_size_t in_length, bool in_checkLeading, tolva_uint32 in_leading,
              bool in_scaleFraction, tolva_uint32 in_fractional, bool in_requireAll, bool in_throwOnError)
    {
        TOLVA_ASSERT_AS(in_value, "in_value");
        D& self = Self();
        // The object may hold an earlier value, so its sign must not carry over into text without
        // one.
        self.IsNegative = false;
        tolva_size_t start = 0;
        if ((0 < in_length) && (('+' == in_value[0]) || ('-' == in_value[0])))
        {
            self.IsNegative = ('-' == in_value[0]);
            start = 1;
        }
        tolva_size_t end = start;
        // The text ends at in_length or at a NUL, whichever comes first.
        while ((end < in_length) && ('\0' != in_value[end]))
        {
            ++end;
        }

        const int separatorCount = Traits::FIELD_COUNT - 1;
        tolva_size_t indices[5] = {0, 0, 0, 0, 0};
        int found = 0;
        for (tolva_size_t i = start; (i < end) && (found < separatorCount); ++i)
        {
            // Separators are searched in their fixed order, each from behind the one before. A
            // surplus one stays inside the last slice, which then has to pass the number parser.
            if (in_value[i] == Traits::SEPARATORS[found])
            {
                indices[found++] = i;
            }
        }
        // Only the separator before the fraction may be missing, and only when in_requireAll is
        // false: '27:05:06' passes with two, '27:05' does not.
        const int required = (Traits::HAS_FRACTION && !in_requireAll) ? separatorCount - 1 : separatorCount;
        const tolva_wstring unsignedText = TDWValueSupport::TextParameter(in_value + start, end - start);

        bool readable = (found >= required);
        tolva_uint32 fields[5] = {0, 0, 0, 0, 0};
        tolva_size_t sliceStart = start;
        // There is one slice more than separators found. The object's fields are not touched until
        // all slices have been read.
        for (int k = 0; readable && (k <= found); ++k)
        {
            const tolva_size_t sliceEnd = (k < found) ? indices[k] : end;
            readable = TDWValueSupport::TryParseUInt32Strict(in_value + sliceStart, sliceEnd - sliceStart, fields[k]);
            sliceStart = sliceEnd + 1;
        }
        if (!readable)
        {
            Fail(Traits::ERROR_TYPE, unsignedText, in_throwOnError);
            return;
        }
        for (int k = 0; k < Traits::FIELD_COUNT; ++k)
        {
            // A fraction that was not written is 0 here, from the initial values of fields.
            self.*Traits::FIELDS[k] = fields[k];
        }

        // The test compares values, so leading zeros do not count: at precision 2, 099 passes and
        // 100 fails. A 32-bit number has at most ten digits, so from precision 10 on nothing can
        // exceed it.
        if (in_checkLeading && (in_leading < 10) && (fields[0] >= TDWValueSupport::PowerOfTen(in_leading)))
        {
            Fail(TL_ERR_LEADING_PRECISION_EXCEEDED, tolva_wstring(std::to_string(in_leading)), in_throwOnError);
            return;
        }
        if (Traits::HAS_FRACTION && in_scaleFraction && (found == separatorCount))
        {
            // Digits are counted in the text because the number has lost its zeros: .05 has two
            // digits but parses as 5.
            const tolva_size_t digits = end - (indices[separatorCount - 1] + 1);
            if (digits > in_fractional)
            {
                Fail(TL_ERR_FRACTIONAL_PRECISION_EXCEEDED, tolva_wstring(std::to_string(in_fractional)), in_throwOnError);
                return;
            }
            // Brings the fraction to the requested precision: .5 at precision 3 becomes 5 * 100 =
            // 500, and .05 becomes 5 * 10 = 50.
            self.*Traits::FIELDS[Traits::FIELD_COUNT - 1] = static_cast<tolva_uint32>(
                fields[Traits::FIELD_COUNT - 1] * TDWValueSupport::PowerOfTen(static_cast<tolva_uint32>(in_fractional - digits)));
        }
        // Without in_throwOnError a value out of range keeps its fields as read and is not
        // overwritten as Fail does it; IsValid is false in both cases.
        if (in_throwOnError && !IsValid())
        {
            // The text from the start of the input includes the sign, unlike unsignedText above.
            const tolva_wstring text = Traits::SIGNED_DECIMAL && !Traits::HAS_FRACTION
                                           ? tolva_wstring(FieldsText())
                                           : TDWValueSupport::TextParameter(in_value, end);
            TDWValueSupport::ThrowSupportError(Traits::ERROR_TYPE, {text});
        }
        // Text such as '-0:00' becomes a positive zero.
        NormalizeZero();
    }

    void Fail(SupportErrorType in_type, const tolva_wstring& in_param, bool in_throwOnError)
    {
        if (in_throwOnError)
        {
            TDWValueSupport::ThrowSupportError(in_type, {in_param});
        }
        // Reached only when not throwing; callers must return at once, or later steps would work
        // on the invalid fields.
        SetToInvalidValue();
    }

private:
    // Signed order: negatives first, larger magnitudes first among them.
    int Compare(const D& in_other) const
    {
        const D& self = Self();
        if (self.IsNegative != in_other.IsNegative)
        {
            return self.IsNegative ? -1 : 1;
        }
        // Fields run from the most significant down, so the first difference decides. This matches
        // the order by duration only while the lower fields are in range: 0:90 would come before
        // 1:00.
        for (int i = 0; i < Traits::FIELD_COUNT; ++i)
        {
            const tolva_uint32 mine = self.*Traits::FIELDS[i];
            const tolva_uint32 theirs = in_other.*Traits::FIELDS[i];
            if (mine != theirs)
            {
                const int order = (mine < theirs) ? -1 : 1;
                // Among negatives the larger magnitude is the smaller value, so -2:00 is less than
                // -1:00. GetSortKey must keep the same order.
                return self.IsNegative ? -order : order;
            }
        }
        return 0;
    }
};

} // namespace Support
} // namespace Tolva

// The constructors every interval class has besides its field constructor.
// The pointer forms are templates so that a literal 0 given as the first
// field never reads as a null text.
#define TDW_INTERVAL_CONSTRUCTORS(Class)                                                                    \
    template <typename C, typename = std::enable_if_t<std::is_same<C, Tolva::tolva_char>::value>>          \
    Class(const C* in_value, bool in_throwOnError) : Class()                                                \
    {                                                                                                       \
        Set(in_value, in_throwOnError);                                                                     \
    }                                                                                                       \
    template <typename C, typename = std::enable_if_t<std::is_same<C, Tolva::tolva_char>::value>>          \
    Class(const C* in_value, Tolva::tolva_size_t in_length, bool in_throwOnError) : Class()                 \
    {                                                                                                       \
        Set(in_value, in_length, in_throwOnError);                                                          \
    }                                                                                                       \
    Class(const std::string& in_value, bool in_throwOnError) : Class() { Set(in_value, in_throwOnError); }  \
    Class(const Tolva::Support::tolva_wstring& in_value, bool in_throwOnError) : Class()                   \
    {                                                                                                       \
        Set(in_value, in_throwOnError);                                                                     \
    }                                                                                                       \
    template <typename B, typename = std::enable_if_t<std::is_same<B, Tolva::tolva_byte>::value>,          \
              typename = void>                                                                              \
    Class(const B* in_sortkeyBuffer, Tolva::tolva_size_t in_length, bool in_throwOnError) : Class()         \
    {                                                                                                       \
        SetFromSortKey(in_sortkeyBuffer, in_length, in_throwOnError);                                       \
    }

// Reads the text at a leading precision (the classes without seconds).
#define TDW_INTERVAL_PRECISION_CONSTRUCTOR(Class)                                                       \
    Class(const Tolva::Support::tolva_wstring& in_value, Tolva::tolva_uint32 in_leadingPrecision,       \
          bool in_throwOnError)                                                                         \
        : Class()                                                                                       \
    {                                                                                                   \
        const std::string text = in_value.GetAsAnsiString(Tolva::Support::ENC_UTF8);                    \
        Set(text.c_str(), text.size(), in_leadingPrecision, in_throwOnError);                           \
    }

// Reads the text at a leading and a fractional precision (the classes with seconds).
#define TDW_INTERVAL_FRACTION_PRECISION_CONSTRUCTOR(Class)                                              \
    Class(const Tolva::Support::tolva_wstring& in_value, Tolva::tolva_uint32 in_leadingPrecision,       \
          Tolva::tolva_uint32 in_fractionalPrecision, bool in_throwOnError)                             \
        : Class()                                                                                       \
    {                                                                                                   \
        const std::string text = in_value.GetAsAnsiString(Tolva::Support::ENC_UTF8);                    \
        Set(text.c_str(), text.size(), in_leadingPrecision, in_fractionalPrecision, in_throwOnError);   \
    }
