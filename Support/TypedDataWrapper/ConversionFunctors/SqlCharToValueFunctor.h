// Character values parsed into numbers, BIT, GUID and date-time structures.
// Wide text is narrowed first: a code unit above 0xFF is not a valid value.
// Targets are written through local copies, so an application buffer needs
// no alignment and is left as it was when nothing is written.
#pragma once

#include "Support/TypedDataWrapper/ConversionFunctors/SqlToCFunctor.h"
#include "Support/TypedDataWrapper/ConversionFunctors/SqlToCValueTypes.h"
#include "Support/TypedDataWrapper/ConversionResult.h"
#include "Support/TypedDataWrapper/Conversions/StringTypesConversion.h"
#include "Support/TypedDataWrapper/Conversions/UnicodeStringTypesConversion.h"
#include "Support/TypedDataWrapper/IConversionListener.h"
#include "Support/TypedDataWrapper/SqlCTypeMetadata.h"
#include "Support/TypedDataWrapper/SqlTypeMetadata.h"
#include "Support/TypedDataWrapper/TDWTimestamp.h"

#include <cstring>
#include <sqltypes.h>

namespace Tolva {
namespace Support {

// Parses character data into the C type chosen at compile time. Wide text is narrowed first and
// then takes the same path as narrow text, where the length is reported and one branch per target
// calls the matching string conversion. Most structured targets go through a local copy that is
// read from the buffer, changed and stored back. GUID text is parsed completely before its target
// is touched.
class TDWGuid;

// The GUID text ("{guid '...'}", braced or bare) as a SQLGUID; false when
// it is not one.
static_assert(16 == sizeof(SQLGUID), "the ODBC GUID structure");

// The text is parsed into a TDWGuid first, so out_guid keeps its old content when the answer is
// false.
bool ParseSqlToCGuidText(const tolva_char* in_text, tolva_size_t in_length, SQLGUID& out_guid);
// The same into a TDWGuid, whose IsValid is the answer too.
bool ParseGuidText(const tolva_char* in_text, tolva_size_t in_length, TDWGuid& out_guid);

// Reads a T from the target (when there is one), lets in_write change it
// and stores it back.
template <typename T, typename Write>
void WriteThroughLocal(void* io_target, Write in_write)
{
    // Zeroed, so that in_write has a defined object to work on when there is no target; its result
    // is then dropped, but the text is still checked and errors are posted.
    T local{};
    if (nullptr != io_target)
    {
        // Loading the old content first keeps what in_write leaves alone: if a failed conversion
        // sets nothing, the store below puts back the same bytes.
        memcpy(static_cast<void*>(&local), io_target, sizeof(local));
    }
    in_write(local);
    if (nullptr != io_target)
    {
        memcpy(io_target, static_cast<const void*>(&local), sizeof(local));
    }
}

// C picks the branch in ConvertNarrow, and WIDE says whether the source has to be narrowed before
// it.
template <TDWType C, bool WIDE>
class CharToCValueFunctor
{
public:
    CharToCValueFunctor(const SqlTypeMetadata& in_sqlMetadata, const SqlCTypeMetadata& in_cMetadata)
        : m_sourceEncoding(in_sqlMetadata.GetEncoding()),
          m_sourcePrecision(in_sqlMetadata.GetPrecision()),
          m_targetScale(in_cMetadata.GetScale()),
          m_precision(in_cMetadata.GetPrecision())
    {
    }

    void operator()(const void* in_source, tolva_signed_native in_sourceLength, void* in_target,
                    tolva_signed_native& io_targetLength, IConversionListener& in_listener) const
    {
        if constexpr (!WIDE)
        {
            // The length is cast to an unsigned type as it is, so it must already be a real byte
            // count and not a negative indicator.
            ConvertNarrow(static_cast<const tolva_char*>(in_source), static_cast<tolva_size_t>(in_sourceLength),
                          in_target, io_targetLength, in_listener);
        }
        else
        {
            // The integer and GUID cells report a length only for text that narrows.
            if constexpr (!IsCIntegerType<C>() && (TDW_C_GUID != C) && (0 != FixedLength()))
            {
                // Set ahead of the narrowing, so wide text that can't be narrowed still reports,
                // for example, 6 for a DATE. ConvertNarrow sets the same value again for text that
                // passes.
                io_targetLength = FixedLength();
            }
            UnicodeStringTypesConversion::WithNarrowText(
                in_source, in_sourceLength, m_sourceEncoding, in_listener,
                [&](const tolva_char* in_text, tolva_size_t in_textLength) {
                    // The lambda holds references to this call's arguments, so it must not outlive
                    // the call.
                    ConvertNarrow(in_text, in_textLength, in_target, io_targetLength, in_listener);
                });
        }
    }

    EncodingType GetSourceEncodingType() const { return m_sourceEncoding; }
    tolva_int16 GetSourcePrecision() const { return m_sourcePrecision; }
    tolva_int16 GetTargetScale() const { return m_targetScale; }
    tolva_int16 GetPrecision() const { return m_precision; }

private:
    // The length a cell reports, 0 for the floating targets, which keep the
    // length they are given.
    static constexpr tolva_signed_native FixedLength()
    {
        if constexpr (IsCIntegerType<C>())
        {
            return sizeof(SqlToCValueTypeOf<C>);
        }
        else if constexpr (TDW_C_BIT == C)
        {
            return 1;
        }
        else if constexpr (TDW_C_NUMERIC == C)
        {
            return sizeof(SQL_NUMERIC_STRUCT);
        }
        else if constexpr ((TDW_C_TYPE_DATE == C) || (TDW_C_TYPE_TIME == C))
        {
            // Three 2-byte fields each: year, month and day, or hour, minute and second.
            return 6;
        }
        else if constexpr ((TDW_C_TYPE_TIMESTAMP == C) || (TDW_C_GUID == C))
        {
            // A timestamp has six 2-byte fields and a 4-byte fraction, 12 + 4 = 16; the GUID size
            // is held by the static_assert above.
            return 16;
        }
        return 0;
    }

    // The common path of narrow and narrowed text. Exactly one branch is compiled for each C.
    void ConvertNarrow(const tolva_char* in_text, tolva_size_t in_length, void* in_target,
                       tolva_signed_native& io_targetLength, IConversionListener& in_listener) const
    {
        if constexpr (0 != FixedLength())
        {
            // Set before parsing, so text that is then rejected still reports the fixed length of
            // its target.
            io_targetLength = FixedLength();
        }
        if constexpr ((TDW_C_FLOAT == C) || (TDW_C_DOUBLE == C))
        {
            // The last argument tells the conversion whether the target is a double or a float.
            // The length isn't passed on, so the caller's value stays.
            StringTypesConversion::ConvertCharToApproxNum(in_text, in_length, in_target, in_listener,
                                                          TDW_C_DOUBLE == C);
        }
        else if constexpr (TDW_C_BIT == C)
        {
            WriteThroughLocal<tolva_byte>(in_target, [&](tolva_byte& io_bit) {
                StringTypesConversion::ConvertCharToBit(in_text, in_length, io_bit, in_listener);
            });
        }
        else if constexpr (TDW_C_NUMERIC == C)
        {
            WriteThroughLocal<SQL_NUMERIC_STRUCT>(in_target, [&](SQL_NUMERIC_STRUCT& io_numeric) {
                // Precision and scale come from the C metadata; the source precision isn't used.
                StringTypesConversion::ConvertCharToExactNum(in_text, in_length, &io_numeric, m_precision,
                                                             m_targetScale, in_listener);
            });
        }
        else if constexpr (IsCIntegerType<C>())
        {
            WriteThroughLocal<SqlToCValueTypeOf<C>>(in_target, [&](SqlToCValueTypeOf<C>& io_value) {
                StringTypesConversion::StringToInteger(in_text, in_length, false, io_value, in_listener);
            });
        }
        else if constexpr (TDW_C_TYPE_DATE == C)
        {
            WriteThroughLocal<SQL_DATE_STRUCT>(in_target, [&](SQL_DATE_STRUCT& io_date) {
                // The year goes through a variable of the type the conversion takes by reference.
                // It starts from the structure's year, so a conversion that doesn't set it stores
                // the old one back.
                tolva_int16 year = io_date.year;
                StringTypesConversion::StringToDate(in_text, in_length, false, year, io_date.month, io_date.day,
                                                    in_listener);
                io_date.year = year;
            });
        }
        else if constexpr (TDW_C_TYPE_TIME == C)
        {
            WriteThroughLocal<SQL_TIME_STRUCT>(in_target, [&](SQL_TIME_STRUCT& io_time) {
                // Receives the fractional seconds, which are then dropped because SQL_TIME_STRUCT
                // has no field for them.
                tolva_uint32 fraction = 0;
                StringTypesConversion::StringToTime(in_text, in_length, false, 0, io_time.hour, io_time.minute,
                                                    io_time.second, fraction, in_listener);
            });
        }
        else if constexpr (TDW_C_TYPE_TIMESTAMP == C)
        {
            // The whole TDWTimestamp is copied from and to the application's buffer, so its layout
            // must stay that of the C timestamp structure.
            WriteThroughLocal<TDWTimestamp>(in_target, [&](TDWTimestamp& io_timestamp) {
                StringTypesConversion::StringToTimestamp(in_text, in_length, false, m_precision, io_timestamp,
                                                         in_listener);
            });
        }
        else
        {
            // A C type without a branch above stops the build here instead of being parsed as a
            // GUID.
            static_assert(TDW_C_GUID == C, "a C type that text converts to");
            SQLGUID guid;
            // Runs even without a target, so malformed text is posted in that case too. The target
            // is written only after a successful parse, which is why no old content has to be
            // loaded.
            if (!ParseSqlToCGuidText(in_text, in_length, guid))
            {
                in_listener.Post(ConversionResult::MAKE_NUMERIC_OUT_OF_RANGE(CONV_OVERFLOW_INVALID));
            }
            else if (nullptr != in_target)
            {
                memcpy(in_target, &guid, sizeof(guid));
            }
        }
    }

    // Used only when WIDE is set; narrow text is parsed without regard to its encoding.
    const EncodingType m_sourceEncoding;
    // Carried for the wide NUMERIC cells; it decides nothing.
    const tolva_int16 m_sourcePrecision;
    // Only the NUMERIC branch reads it.
    const tolva_int16 m_targetScale;
    // Read by the NUMERIC branch and, for timestamps, by the timestamp parser; the other branches
    // ignore it.
    const tolva_int16 m_precision;
};

// S serves only to tell wide from narrow, by its place in the enumeration: TDW_SQL_WCHAR and the
// values above it count as wide.
template <TDWType S, TDWType C>
struct SqlToCFunctorChoice<SqlToCFamily::CHAR_TO_VALUE, S, C>
{
    using Type = CharToCValueFunctor<C, (TDW_SQL_WCHAR <= S)>;
};

} // namespace Support
} // namespace Tolva
