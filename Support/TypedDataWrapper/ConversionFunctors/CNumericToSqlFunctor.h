// C NUMERIC and the C integer types into text, BIT, numbers and the
// single-field intervals. The C integers without a sign letter are signed.
// A C NUMERIC is its magnitude at the scale of the C metadata (not the
// structure's own), positive exactly when its sign is 1; so is a C integer
// of 8 or 16 bits on its way to text and to the single-field intervals.
#pragma once

#include "Support/NumberCast.h"
#include "Support/TypedDataWrapper/ConversionFunctors/CCommonToSqlFunctor.h"
#include "Support/TypedDataWrapper/ConversionFunctors/SqlIntegerToCFunctor.h"
#include "Support/TypedDataWrapper/ConversionFunctors/SqlNumericToCFunctor.h"
#include "Support/TypedDataWrapper/ConversionResult.h"
#include "Support/TypedDataWrapper/Conversions/NumericTypesConversion.h"
#include "Support/TypedDataWrapper/IConversionFlagsSource.h"
#include "Support/TypedDataWrapper/IConversionListener.h"
#include "Support/TypedDataWrapper/TDWSecondInterval.h"
#include "Support/TypedDataWrapper/TDWSingleFieldInterval.h"

#include <sqltypes.h>
#include <type_traits>

namespace Tolva {
namespace Support {

// Converts C exact numbers and integers to SQL values, with the route picked at compile time from
// the pair of C and SQL types. The functor copies what it needs from both metadata objects when it
// is built; after that only the two text flags can change, so they must be set before the
// conversions they are meant to affect. Each call reads the source either as a scaled exact number
// or as a plain integer, then passes it to a shared helper that writes the target. Problems are
// posted to the listener, and the byte length goes back through io_targetLength.
struct ExactNumericToSqlConversion
{
    // The longest text of a C type's values, for narrow and for wide targets.
    static constexpr tolva_unsigned_native MaxTextLength(TDWType in_cType, bool in_isWide)
    {
        // Counted in characters, with the minus sign included for signed types. The functor sizes
        // its text targets from this, so a count that is too small would leave no room for the
        // longest value.
        tolva_unsigned_native narrow = 0;
        switch (in_cType)
        {
        case TDW_C_NUMERIC:
            narrow = 136;
            break;
        case TDW_C_STINYINT:
        // Four characters hold -128.
        case TDW_C_TINYINT:
            narrow = 4;
            break;
        case TDW_C_UTINYINT:
            narrow = 3;
            break;
        case TDW_C_SBIGINT:
        // One count serves both 64-bit types: -9223372036854775808 is 19 digits and a sign,
        // 18446744073709551615 is 20 digits.
        case TDW_C_UBIGINT:
            narrow = 20;
            break;
        case TDW_C_SSHORT:
        // Six characters hold -32768.
        case TDW_C_SHORT:
            narrow = 6;
            break;
        case TDW_C_USHORT:
            narrow = 5;
            break;
        case TDW_C_SLONG:
        // Eleven characters hold -2147483648.
        case TDW_C_LONG:
            narrow = 11;
            break;
        // A C type not listed above gets ten characters, which is what 4294967295 takes. A new
        // type with longer text needs its own case.
        default:
            narrow = 10;
            break;
        }
        // The extra one is added once to the whole count, not per character: 11 becomes 12 for a
        // wide target.
        return narrow + (in_isWide ? 1 : 0);
    }

    // Rescaled to the target's scale, which must keep every non-zero digit;
    // a NUMERIC target also bounds the digits.
    static void ToExact(TDWExactNumericType in_value, bool in_checksPrecision, tolva_int16 in_targetPrecision,
                        tolva_int16 in_targetScale, void* in_target, IConversionListener& in_listener);

    // The integer part as seconds, at most in_leadingPrecision digits of it,
    // and the fraction at in_fractionalPrecision digits.
    static void ToSecondInterval(TDWExactNumericType in_value, tolva_unsigned_native in_leadingPrecision,
                                 tolva_int16 in_fractionalPrecision, void* in_target, IConversionListener& in_listener);

    // A C integer's magnitude as seconds, at most in_leadingPrecision digits.
    static void IntegerToSecondInterval(tolva_uint64 in_magnitude, bool in_isNegative,
                                        tolva_unsigned_native in_leadingPrecision, void* in_target,
                                        IConversionListener& in_listener);
};

// One instance serves one pair of C type and SQL type. The call operator is const, so converting a
// value changes nothing in the functor.
template <TDWType C, TDWType S>
class ExactToSqlFunctor
{
public:
    // Takes everything from the metadata here, so later conversions do not consult it again. The
    // room for text is worked out from the SQL metadata and the longest text of C.
    ExactToSqlFunctor(const SqlCTypeMetadata& in_cMetadata, const SqlTypeMetadata& in_sqlMetadata)
        : m_sourceScale(in_cMetadata.GetScale()),
          m_targetPrecision(in_sqlMetadata.GetPrecision()),
          m_targetScale(in_sqlMetadata.GetScale()),
          m_targetLeadingPrecision(in_sqlMetadata.GetLengthOrIntervalPrecision()),
          m_targetEncoding(in_sqlMetadata.GetEncoding()),
          m_maxTargetSize(CToSqlText::RoomOf<S>(in_sqlMetadata, ExactNumericToSqlConversion::MaxTextLength(C, IsWide()))),
          m_shouldNumericToStringKeepLeadingZero(
              SqlToCFlags::Read(in_sqlMetadata, &IConversionFlagsSource::ShouldNumericToStringKeepLeadingZero)),
          m_shouldNumericToStringTruncateZero(
              SqlToCFlags::Read(in_sqlMetadata, &IConversionFlagsSource::ShouldNumericToStringTruncateZero))
    {
    }

    // Takes part in overload resolution only for text targets. The pointer is used at once and
    // must not be null; it is not kept, so a later change in the source needs another call. Both
    // flags read at construction are replaced.
    template <TDWType T = S, typename = std::enable_if_t<IsSqlTextType<T>()>>
    void SetConversionFlagsSource(IConversionFlagsSource* in_conversionFlagsSource)
    {
        m_shouldNumericToStringKeepLeadingZero = in_conversionFlagsSource->ShouldNumericToStringKeepLeadingZero();
        m_shouldNumericToStringTruncateZero = in_conversionFlagsSource->ShouldNumericToStringTruncateZero();
    }

    // Derived from the same m_maxTargetSize that the text conversion receives as its room, so the
    // two agree.
    tolva_signed_native GetMaxSqlLength() const { return CToSqlMaxLength<S>(m_maxTargetSize); }

    void operator()(const void* in_source, tolva_signed_native in_sourceLength, void* in_target,
                    tolva_signed_native& io_targetLength, IConversionListener& in_listener) const
    {
        if constexpr (IsSqlTextType<S>())
        {
            const TDWExactNumericType value = ReadScaled(in_source);
            // Goes in as the room available for the text, so it must be set before the helper
            // runs.
            io_targetLength = m_maxTargetSize;
            if constexpr (IsWide())
            {
                NumericTypesConversion::ConvertExactNumericToWChar(
                    &value, in_sourceLength, in_target, io_targetLength, m_targetEncoding, in_listener,
                    m_shouldNumericToStringKeepLeadingZero, m_shouldNumericToStringTruncateZero, false, true);
            }
            else
            {
                NumericTypesConversion::ConvertExactNumericToChar(
                    &value, in_sourceLength, in_target, io_targetLength, in_listener,
                    m_shouldNumericToStringKeepLeadingZero, m_shouldNumericToStringTruncateZero, false, true);
            }
        }
        else if constexpr ((TDW_SQL_INTERVAL_SECOND == S) && (TDW_C_NUMERIC != C))
        {
            // The two INTERVAL SECOND cases are tested ahead of the general interval case, which
            // therefore sees only the other kinds. Integers are read directly here, without the C
            // scale and without an exact number in between.
            const SourceInteger value = ReadCToSqlSource<SourceInteger>(in_source);
            io_targetLength = CToSqlFixedLength<S>();
            const bool negative = PrimitiveTypesConversion::IsNegative(value);
            using U = std::make_unsigned_t<SourceInteger>;
            // Negating in the unsigned type avoids signed overflow at the lowest value. For an
            // 8-bit -128 the cast gives 128, 0 - 128 is -128, and casting back gives 128; for -5
            // the steps are 251, -251 and 5.
            const U magnitude = negative ? static_cast<U>(0 - static_cast<U>(value)) : static_cast<U>(value);
            ExactNumericToSqlConversion::IntegerToSecondInterval(magnitude, negative, m_targetLeadingPrecision,
                                                                 in_target, in_listener);
        }
        else if constexpr (TDW_SQL_INTERVAL_SECOND == S)
        {
            // A C NUMERIC can carry a fraction, so this route also passes the seconds precision,
            // which the integer route has no use for.
            io_targetLength = CToSqlFixedLength<S>();
            ExactNumericToSqlConversion::ToSecondInterval(ReadScaled(in_source), m_targetLeadingPrecision,
                                                          m_targetPrecision, in_target, in_listener);
        }
        else if constexpr (IsSqlIntervalType<S>())
        {
            // io_targetLength is handed to the helper by reference instead of being set here as in
            // the INTERVAL SECOND cases.
            NumericTypesConversion::ConvertCNumToSqlSingleFieldInterval(
                ReadScaled(in_source), static_cast<TDWSingleFieldInterval*>(in_target), io_targetLength,
                m_targetLeadingPrecision, in_listener);
        }
        else if constexpr (TDW_C_NUMERIC == C)
        {
            ConvertNumeric(ReadScaled(in_source), in_target, io_targetLength, in_listener);
        }
        else
        {
            // Integers of every width go on unscaled from here; m_sourceScale plays no part in
            // this route.
            ConvertInteger(ReadCToSqlSource<SourceInteger>(in_source), in_target, io_targetLength, in_listener);
        }
    }

private:
    static constexpr bool IsWide() { return IsSqlWideTextType<S>(); }

    // The C integer type, or a byte for C NUMERIC, which is never read as one.
    using SourceInteger = std::conditional_t<TDW_C_NUMERIC == C, tolva_uint8, SqlToCValueTypeOf<C>>;

    // The exact value of the source, with the C scale where it applies.
    TDWExactNumericType ReadScaled(const void* in_source) const
    {
        if constexpr (TDW_C_NUMERIC == C)
        {
            const SQL_NUMERIC_STRUCT numeric = ReadCToSqlSource<SQL_NUMERIC_STRUCT>(in_source);
            // The scale comes from the C metadata: digits 12345 at scale 2 mean 123.45, whatever
            // scale the structure itself names.
            return TDWExactNumericType(numeric, m_sourceScale);
        }
        else if constexpr (sizeof(SourceInteger) <= 2)
        {
            const SourceInteger value = ReadCToSqlSource<SourceInteger>(in_source);
            if constexpr (std::is_signed<SourceInteger>::value)
            {
                return TDWExactNumericType(value, static_cast<tolva_int32>(m_sourceScale));
            }
            else
            {
                // An unsigned type has no sign of its own to read, so a 1 is passed along with the
                // value.
                return TDWExactNumericType(value, static_cast<tolva_int32>(m_sourceScale), tolva_int16(1));
            }
        }
        else
        {
            // Wider integers are built from the value alone, so the C scale does not affect them.
            return TDWExactNumericType(ReadCToSqlSource<SourceInteger>(in_source));
        }
    }

    // Used for C NUMERIC only, once ReadScaled has applied the scale. The length is set first
    // because it depends on S alone, not on whether the conversion succeeds.
    void ConvertNumeric(const TDWExactNumericType& in_value, void* in_target, tolva_signed_native& io_targetLength,
                        IConversionListener& in_listener) const
    {
        io_targetLength = CToSqlFixedLength<S>();
        if constexpr (TDW_SQL_BIT == S)
        {
            ExactNumTypesConversion::ConvertToBit(in_value, in_target, in_listener);
        }
        else if constexpr ((TDW_SQL_NUMERIC == S) || (TDW_SQL_DECIMAL == S))
        {
            // The flag is true for NUMERIC alone. A DECIMAL target is still rescaled and refuses
            // lost digits, but a value with more digits than its precision is not reported here.
            ExactNumericToSqlConversion::ToExact(in_value, TDW_SQL_NUMERIC == S, m_targetPrecision, m_targetScale,
                                                 in_target, in_listener);
        }
        else
        {
            // Integers, REAL, FLOAT and DOUBLE: the fraction goes unreported.
            ExactNumTypesConversion::ConvertToNumber<CToSqlValueTypeOf<S>>(in_value, in_target, in_listener, false);
        }
    }

    // The counterpart of ConvertNumeric for the C integers. It stays in integer arithmetic where
    // the target allows, and builds an exact number only for NUMERIC and DECIMAL.
    void ConvertInteger(SourceInteger in_value, void* in_target, tolva_signed_native& io_targetLength,
                        IConversionListener& in_listener) const
    {
        io_targetLength = CToSqlFixedLength<S>();
        if constexpr (TDW_SQL_BIT == S)
        {
            PrimitiveTypesConversion::ConvertIntToBit(in_value, in_target, in_listener);
        }
        else if constexpr ((TDW_SQL_NUMERIC == S) || (TDW_SQL_DECIMAL == S))
        {
            const TDWExactNumericType value(in_value);
            WriteCToSqlTarget(in_target, value);
            if (m_targetPrecision < value.GetPrecision())
            {
                in_listener.Post(ConversionResult::MAKE_NUMERIC_OUT_OF_RANGE(CONV_OVERFLOW_INVALID));
            }
        }
        else if constexpr (IsSqlIntegerType<S>())
        {
            // The helper receives the listener as well, because a wider or differently signed
            // source may not fit the target type.
            PrimitiveTypesConversion::ConvertIntToInt<CToSqlValueTypeOf<S>>(in_value, in_target, in_listener);
        }
        else
        {
            // What remains are the approximate types, where a plain cast is enough and nothing is
            // posted. Large integers may be rounded: 9007199254740993 becomes 9007199254740992 in
            // an IEEE double.
            WriteCToSqlTarget(in_target, static_cast<CToSqlValueTypeOf<S>>(in_value));
        }
    }

    // Applied to C NUMERIC and to integers of one or two bytes, and only on the routes that go
    // through ReadScaled.
    const tolva_int16 m_sourceScale;
    // The precision of an exact target; for INTERVAL SECOND its seconds precision.
    const tolva_int16 m_targetPrecision;
    const tolva_int16 m_targetScale;
    // The most digits the leading field of an interval target may have; the other targets do not
    // use it.
    const tolva_unsigned_native m_targetLeadingPrecision;
    const EncodingType m_targetEncoding;
    // The room for a text target, kept signed like the lengths it is copied into.
    const tolva_signed_native m_maxTargetSize;
    // These two are not const because SetConversionFlagsSource may replace them; they affect text
    // targets only.
    bool m_shouldNumericToStringKeepLeadingZero;
    bool m_shouldNumericToStringTruncateZero;
};

// Makes ExactToSqlFunctor the choice for each pair of types placed in the EXACT_TO_VALUE family.
template <TDWType C, TDWType S>
struct CToSqlFunctorChoice<CToSqlFamily::EXACT_TO_VALUE, C, S>
{
    using Type = ExactToSqlFunctor<C, S>;
};

} // namespace Support
} // namespace Tolva
