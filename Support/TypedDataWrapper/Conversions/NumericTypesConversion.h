// Exact numbers as plain decimal text and as the ODBC numeric structure:
// the services both conversion directions share.
#pragma once

#include "Support/PlatformAbstraction/ICU/EncodingType.h"
#include "Support/TolvaTypes.h"

#include "Support/TypedDataWrapper/TDWExactNumericType.h"

#include <sqltypes.h>
#include <type_traits>

namespace Tolva {
namespace Support {

class IConversionListener;
class TDWSingleFieldInterval;

class NumericTypesConversion
{
public:
    // The text of the TDWExactNumericType at in_source into a narrow buffer
    // of io_targetLength bytes. The sign and every integer digit always fit
    // or nothing is written (22003, false, io_targetLength kept); fraction
    // digits are cut with a truncation warning. io_targetLength then holds
    // the length of the whole text, also when it was cut or not written
    // (null in_target), or with in_reportsWrittenLength the length of what
    // was written. in_sourceLength is not used.
    static bool ConvertExactNumericToChar(const void* in_source, tolva_signed_native in_sourceLength,
                                          void* in_target, tolva_signed_native& io_targetLength,
                                          IConversionListener& in_listener,
                                          bool in_shouldNumericToStringKeepLeadingZero,
                                          bool in_shouldNumericToStringTruncateZero, bool in_nullTerminate,
                                          bool in_reportsWrittenLength = false);

    // The same text as code units of in_targetEncoding; capacity and length
    // in bytes.
    static void ConvertExactNumericToWChar(const void* in_source, tolva_signed_native in_sourceLength,
                                           void* in_target, tolva_signed_native& io_targetLength,
                                           EncodingType in_targetEncoding, IConversionListener& in_listener,
                                           bool in_shouldNumericToStringKeepLeadingZero,
                                           bool in_shouldNumericToStringTruncateZero, bool in_nullTerminate,
                                           bool in_reportsWrittenLength = false);

    // The value as a single-field SQL interval of leading precision
    // in_targetPrecision: its integer part, the fraction dropped with a
    // warning; a value of more digits (fraction digits count) or above
    // 999,999,999 is an interval field overflow. io_targetLength becomes the
    // holder's size.
    static void ConvertCNumToSqlSingleFieldInterval(TDWExactNumericType in_source, TDWSingleFieldInterval* out_target,
                                                    tolva_signed_native& io_targetLength,
                                                    tolva_unsigned_native in_targetPrecision,
                                                    IConversionListener& in_listener);

    // The value rescaled to in_targetScale by dropping digits (a warning)
    // within in_targetPrecision digits (else 22003, nothing written). A null
    // out_target only checks.
    static void ConvertToExactNumeric(const TDWExactNumericType& in_value, SQL_NUMERIC_STRUCT* out_target,
                                      tolva_int16 in_targetPrecision, tolva_int16 in_targetScale,
                                      IConversionListener& in_listener);

    // The value dropped toward zero as T (an integer or a floating type);
    // out_outOfRange when it does not fit.
    template <typename T>
    static T GetAs(const TDWExactNumericType& in_value, bool& out_outOfRange)
    {
        if constexpr (std::is_same<T, tolva_int8>::value)
            return in_value.GetInt8(out_outOfRange);
        else if constexpr (std::is_same<T, tolva_uint8>::value)
            return in_value.GetUInt8(out_outOfRange);
        else if constexpr (std::is_same<T, tolva_int16>::value)
            return in_value.GetInt16(out_outOfRange);
        else if constexpr (std::is_same<T, tolva_uint16>::value)
            return in_value.GetUInt16(out_outOfRange);
        else if constexpr (std::is_same<T, tolva_int32>::value)
            return in_value.GetInt32(out_outOfRange);
        else if constexpr (std::is_same<T, tolva_uint32>::value)
            return in_value.GetUInt32(out_outOfRange);
        else if constexpr (std::is_same<T, tolva_int64>::value)
            return in_value.GetInt64(out_outOfRange);
        else if constexpr (std::is_same<T, tolva_uint64>::value)
            return in_value.GetUInt64(out_outOfRange);
        else if constexpr (std::is_same<T, tolva_double32>::value)
            return in_value.GetSingle(out_outOfRange);
        else
            return in_value.GetDouble(out_outOfRange);
    }

private:
    NumericTypesConversion() = delete;
};

} // namespace Support
} // namespace Tolva
