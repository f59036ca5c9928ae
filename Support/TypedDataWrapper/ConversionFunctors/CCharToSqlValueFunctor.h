// C CHAR and C WCHAR text read as a value of a SQL type that is not text:
// BIT, numbers, date-time values, GUID, bytes from hexadecimal digits and
// intervals. Wide text is narrowed first: a code unit above 0xFF is not in
// any value (22018). What would cut digits is an error in this direction.
#pragma once

#include "Support/IntervalParser/IntervalParserFacade.h"
#include "Support/TypedDataWrapper/ConversionFunctors/CCharToSqlFunctor.h"
#include "Support/TypedDataWrapper/Conversions/CharToIntervalTypesConversion.h"
#include "Support/TypedDataWrapper/Conversions/StringTypesConversion.h"

namespace Tolva {
namespace Support {

// Reads C text as a SQL value that is not text. Every functor here passes its source through
// WithText, which hands narrow text to a callback, and the callback calls the parser for the
// target type. Fixed-size targets get their length before the parsing starts, while the binary
// target follows the length of the text. The encoding of the source matters only for C WCHAR, and
// the specialisations at the end tie each functor to its conversion family.
struct CharToSqlValueConversion
{
    // The text as a NUMERIC (within in_precision digits) or DECIMAL at
    // in_scale; digits that the scale drops are out of range.
    static void ToExact(const tolva_char* in_text, tolva_size_t in_length, bool in_isNumeric, tolva_int16 in_precision,
                        tolva_int16 in_scale, void* in_target, IConversionListener& in_listener);

    // Text that is no GUID posts an out of range result and leaves in_target untouched.
    static void ToGuid(const tolva_char* in_text, tolva_size_t in_length, void* in_target,
                       IConversionListener& in_listener);

    // Runs in_use(text, length) on the text as bytes: wide text narrowed,
    // broken or not narrowing posting 22018 instead.
    template <bool WIDE, typename Use>
    static void WithText(const void* in_data, tolva_signed_native in_length, EncodingType in_encoding,
                         IConversionListener& in_listener, Use in_use)
    {
        if constexpr (WIDE)
        {
            // Checked before narrowing, because a length that ends inside a code unit cannot be
            // read as text. When it fails, in_use is never run, so the target is not written.
            if (CToSqlText::HasWholeCodeUnits(in_length, EncodingInfo::GetNumBytesInCodeUnit(in_encoding),
                                                        in_listener))
            {
                UnicodeStringTypesConversion::WithNarrowText(in_data, in_length, in_encoding, in_listener, in_use);
            }
        }
        else
        {
            // Narrow text is used in place, without a copy. The length must not be negative, as
            // the cast would make it huge.
            in_use(static_cast<const tolva_char*>(in_data), static_cast<tolva_size_t>(in_length));
        }
    }
};

// Handles the fixed-size targets other than intervals. A call changes no member, so everything a
// conversion produces goes to the target, the length and the listener.
template <TDWType C, TDWType S>
class CharToSqlValueFunctor
{
public:
    CharToSqlValueFunctor(const SqlCTypeMetadata& in_cMetadata, const SqlTypeMetadata& in_sqlMetadata)
        : m_sourceEncoding(in_cMetadata.GetEncoding()),
          m_precision(in_sqlMetadata.GetPrecision()),
          m_scale(in_sqlMetadata.GetScale())
    {
    }

    tolva_signed_native GetMaxSqlLength() const { return CToSqlFixedLength<S>(); }

    void operator()(const void* in_source, tolva_signed_native in_sourceLength, void* in_target,
                    tolva_signed_native& io_targetLength, IConversionListener& in_listener) const
    {
        // Set before the text is read, so the length is filled in even when the text is refused.
        io_targetLength = CToSqlFixedLength<S>();
        // The callback captures by reference, which is sound because WithText runs it, if at all,
        // before this call ends.
        CharToSqlValueConversion::WithText<TDW_C_WCHAR == C>(
            in_source, in_sourceLength, m_sourceEncoding, in_listener,
            [&](const tolva_char* in_text, tolva_size_t in_length) { Read(in_text, in_length, in_target, in_listener); });
    }

private:
    // Picks the parser for S at compile time. Several branches treat in_target as the holder type
    // of S and let the parser fill it in place, so it must point to writable storage with that
    // type's size and alignment.
    void Read(const tolva_char* in_text, tolva_size_t in_length, void* in_target, IConversionListener& in_listener) const
    {
        if constexpr (TDW_SQL_BIT == S)
        {
            StringTypesConversion::ConvertCharToBit(in_text, in_length, *static_cast<tolva_uint8*>(in_target),
                                                    in_listener);
        }
        else if constexpr ((TDW_SQL_NUMERIC == S) || (TDW_SQL_DECIMAL == S))
        {
            // Only NUMERIC is held to m_precision; for DECIMAL the flag is false and the scale
            // alone counts.
            CharToSqlValueConversion::ToExact(in_text, in_length, TDW_SQL_NUMERIC == S, m_precision, m_scale, in_target,
                                              in_listener);
        }
        else if constexpr (IsSqlIntegerType<S>())
        {
            StringTypesConversion::StringToInteger(in_text, in_length, true,
                                                   *static_cast<CToSqlValueTypeOf<S>*>(in_target), in_listener);
        }
        else if constexpr ((TDW_SQL_REAL == S) || (TDW_SQL_FLOAT == S) || (TDW_SQL_DOUBLE == S))
        {
            // The last argument separates REAL, held in single precision, from FLOAT and DOUBLE,
            // which are both held in double precision.
            StringTypesConversion::ConvertCharToApproxNum(in_text, in_length, in_target, in_listener,
                                                          TDW_SQL_REAL != S);
        }
        else if constexpr (TDW_SQL_TYPE_DATE == S)
        {
            // The parser is given the three fields by reference, so the date is filled member by
            // member and not assigned as a whole.
            TDWDate& date = *static_cast<TDWDate*>(in_target);
            StringTypesConversion::StringToDate(in_text, in_length, true, date.Year, date.Month, date.Day,
                                                in_listener);
        }
        else if constexpr (TDW_SQL_TYPE_TIME == S)
        {
            TDWTime& time = *static_cast<TDWTime*>(in_target);
            StringTypesConversion::StringToTime(in_text, in_length, true, m_precision, time.Hour, time.Minute,
                                                time.Second, time.Fraction, in_listener);
        }
        else if constexpr (TDW_SQL_TYPE_TIMESTAMP == S)
        {
            StringTypesConversion::StringToTimestamp(in_text, in_length, true, m_precision,
                                                     *static_cast<TDWTimestamp*>(in_target), in_listener);
        }
        else
        {
            // A new SQL type without a branch of its own fails to build here instead of being read
            // as a GUID.
            static_assert(TDW_SQL_GUID == S, "a SQL type that text converts to");
            CharToSqlValueConversion::ToGuid(in_text, in_length, in_target, in_listener);
        }
    }

    const EncodingType m_sourceEncoding;
    // NUMERIC and DECIMAL: the column's; TIME and TIMESTAMP: the seconds digits.
    const tolva_int16 m_precision;
    // Read for NUMERIC and DECIMAL only.
    const tolva_int16 m_scale;
};

// Two hexadecimal digits a byte; the column bounds the bytes.
template <TDWType C>
class CharToSqlBinaryFunctor
{
public:
    CharToSqlBinaryFunctor(const SqlCTypeMetadata& in_cMetadata, const SqlTypeMetadata& in_sqlMetadata)
        : m_columnSize(static_cast<tolva_signed_native>(in_sqlMetadata.GetLengthOrIntervalPrecision())),
          m_sourceEncoding(in_cMetadata.GetEncoding()),
          m_codeUnitSize(EncodingInfo::GetNumBytesInCodeUnit(in_cMetadata.GetEncoding()))
    {
        // This divides by m_codeUnitSize, so it has to run after the members are initialised.
        UpdateMaxTargetSize(in_cMetadata.GetCapacity());
    }

    // Has to be given a value's length before GetMaxSqlLength can answer for that value; until
    // then the answer is for the buffer's capacity.
    void UpdateMaxTargetSize(tolva_signed_native in_sourceLength)
    {
        // Each byte takes two digits of m_codeUnitSize bytes: 8 bytes of text in two-byte units
        // are 4 digits and give 2 bytes. The division rounds down, so 3 narrow digits count as 1
        // byte.
        const tolva_signed_native bytes = in_sourceLength / (2 * m_codeUnitSize);
        // A column of 0 sets no bound. Otherwise the smaller wins: 10 narrow digits make 5 bytes,
        // and a column of 4 limits them to 4.
        m_maxTargetSize = ((0 == m_columnSize) || (bytes < m_columnSize)) ? bytes : m_columnSize;
    }

    tolva_signed_native GetMaxSqlLength() const { return m_maxTargetSize; }

    void operator()(const void* in_source, tolva_signed_native in_sourceLength, void* in_target,
                    tolva_signed_native& io_targetLength, IConversionListener& in_listener) const
    {
        CharToSqlValueConversion::WithText<(TDW_C_WCHAR == C)>(
            in_source, in_sourceLength, m_sourceEncoding, in_listener,
            [&](const tolva_char* in_text, tolva_size_t in_length) {
                // Unlike in the fixed-size functors, io_targetLength is not set beforehand: the
                // conversion receives what the caller put there.
                StringTypesConversion::ConvertHexaStringToBinary(in_text, in_length, in_target, io_targetLength, false,
                                                                 in_listener);
            });
    }

private:
    // Counted in bytes, not in digits.
    const tolva_signed_native m_columnSize;
    const EncodingType m_sourceEncoding;
    // Kept signed, like the lengths it divides, so that the division does not mix signed and
    // unsigned values.
    const tolva_signed_native m_codeUnitSize;
    tolva_signed_native m_maxTargetSize = 0;
};

// Bare interval texts and interval literals; each converter keeps its own
// literal parser, made the first time a quoted literal comes.
template <TDWType C, TDWType S>
class CharToSqlIntervalFunctor
{
public:
    CharToSqlIntervalFunctor(const SqlCTypeMetadata& in_cMetadata, const SqlTypeMetadata& in_sqlMetadata)
        : m_sourceEncoding(in_cMetadata.GetEncoding()),
          m_precision(in_sqlMetadata.GetPrecision()),
          m_lengthOrIntervalPrecision(in_sqlMetadata.GetLengthOrIntervalPrecision())
    {
    }

    tolva_signed_native GetMaxSqlLength() const { return CToSqlFixedLength<S>(); }

    // Not const, because the conversion is lent the parser kept in this object and may change it.
    // One functor must therefore not convert on two threads at once.
    void operator()(const void* in_source, tolva_signed_native in_sourceLength, void* in_target,
                    tolva_signed_native& io_targetLength, IConversionListener& in_listener)
    {
        io_targetLength = CToSqlFixedLength<S>();
        CharToSqlValueConversion::WithText<TDW_C_WCHAR == C>(
            in_source, in_sourceLength, m_sourceEncoding, in_listener,
            [&](const tolva_char* in_text, tolva_size_t in_length) {
                // The seconds digits go before the leading digits here; both are integers, so the
                // compiler would not catch a swap.
                CharToIntervalTypesConversion::ConvertCharToSqlInterval(S, in_text, in_length, in_target, m_precision,
                                                                        m_lengthOrIntervalPrecision, in_listener,
                                                                        &m_intervalParserFacade);
            });
    }

private:
    const EncodingType m_sourceEncoding;
    // The seconds digits.
    const tolva_int16 m_precision;
    // The leading digits.
    const tolva_unsigned_native m_lengthOrIntervalPrecision;
    // Owned by the functor and lent by address to each conversion, so it lasts from one value to
    // the next.
    IntervalParserFacade m_intervalParserFacade;
};

template <TDWType C, TDWType S>
struct CToSqlFunctorChoice<CToSqlFamily::CHAR_TO_VALUE, C, S>
{
    using Type = CharToSqlValueFunctor<C, S>;
};

// S plays no part in the choice: the binary targets share one functor for each C, because the
// column size comes from the metadata at run time.
template <TDWType C, TDWType S>
struct CToSqlFunctorChoice<CToSqlFamily::CHAR_TO_BINARY, C, S>
{
    using Type = CharToSqlBinaryFunctor<C>;
};

// Intervals have a family of their own because their functor carries a parser and so cannot be
// called as const.
template <TDWType C, TDWType S>
struct CToSqlFunctorChoice<CToSqlFamily::CHAR_TO_INTERVAL, C, S>
{
    using Type = CharToSqlIntervalFunctor<C, S>;
};

} // namespace Support
} // namespace Tolva
