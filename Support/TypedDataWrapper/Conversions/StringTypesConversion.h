// Text read as numbers, bits, dates and times, and text converted between
// encodings: the services both conversion directions share. Results are
// posted to the listener; none of them throws for bad text. A blank is the
// byte 0x20 only. in_isCConversion is set when the text comes from an
// application buffer (C to SQL), which turns some warnings into errors.
#pragma once

#include "Support/AutoPtr.h"
#include "Support/PlatformAbstraction/ICU/EncodingType.h"
#include "Support/TolvaTypes.h"

#include <sqltypes.h>

namespace Tolva {
namespace Support {

class IConversionListener;
class IWStreamConverter;
class TDWExactNumericType;
class TDWTimestamp;

class StringTypesConversion
{
public:
    enum SpecialWord
    {
        NOT_SPECIAL,
        POSITIVE_INFINITY,
        NEGATIVE_INFINITY,
        NOT_A_NUMBER
    };

    // Trimmed text of three or more characters: a prefix of "INFINITY" (case
    // ignored), "NaN" (three characters), or at another length a prefix of
    // "-INFINITY".
    static SpecialWord ClassifySpecialWord(const tolva_char* in_text, tolva_size_t in_length);

    // Converts in_sourceBuffer into io_targetBuffer through io_converter,
    // which is kept for the next call when it converts the same encodings.
    // out_copiedLength: the bytes written; out_convertedLength (may be null):
    // the bytes of the whole converted text, terminator not counted. A text
    // that does not fit posts a truncation, an error when in_isCToSQLConversion.
    static void ConvertCharHelper(const void* in_sourceBuffer, tolva_signed_native in_sourceBufferLength,
                                  EncodingType in_sourceEncoding, void* io_targetBuffer,
                                  tolva_signed_native in_targetBufferLength, EncodingType in_targetEncoding,
                                  tolva_signed_native& out_copiedLength, tolva_signed_native* out_convertedLength,
                                  bool in_nullTerminate, bool in_isCToSQLConversion,
                                  AutoPtr<IWStreamConverter>& io_converter, IConversionListener& in_listener);

    // A 4-byte float or an 8-byte double into out_target (null: parse only).
    static void ConvertCharToApproxNum(const tolva_char* in_text, tolva_size_t in_length, void* out_target,
                                       IConversionListener& in_listener, bool in_isDoublePrecision);
    static void ConvertWCharToApproxNum(const void* in_data, tolva_signed_native in_length, void* out_target,
                                        EncodingType in_encoding, IConversionListener& in_listener,
                                        bool in_isDoublePrecision);

    // One byte, 0 or 1; out_value must be writable.
    static void ConvertCharToBit(const tolva_char* in_text, tolva_size_t in_length, tolva_byte& out_value,
                                 IConversionListener& in_listener);

    // Trimmed text of an exact number into out_value; false, with the result
    // posted, when it is none (22018) or has too many digits (22003).
    static bool ConvertCharToSqlExactNumeric(const tolva_char* in_text, tolva_size_t in_length,
                                             TDWExactNumericType& out_value, IConversionListener& in_listener);

    // Hexadecimal digits, after an optional "0x", into bytes, two digits a
    // byte (a last odd digit is ignored); trailing blanks end the text.
    // io_targetLength: the room in bytes in, the bytes made out. Text longer
    // than the room is cut with a warning and reported as its whole length,
    // or to a SQL value (in_isTargetCType false) as the negated room. Any
    // other character, a blank among the digits too, is 22018 and writes
    // nothing; a null target checks the text only.
    static void ConvertHexaStringToBinary(const tolva_char* in_text, tolva_size_t in_length, void* in_target,
                                          tolva_signed_native& io_targetLength, bool in_isTargetCType,
                                          IConversionListener& in_listener);

    // A SQL_NUMERIC_STRUCT at the precision and scale (null target: checked only).
    static void ConvertCharToExactNum(const tolva_char* in_text, tolva_size_t in_length,
                                      SQL_NUMERIC_STRUCT* out_target, tolva_int16 in_targetPrecision,
                                      tolva_int16 in_targetScale, IConversionListener& in_listener);
    static void ConvertWCharToExactNum(const void* in_data, tolva_signed_native in_length, EncodingType in_encoding,
                                       SQL_NUMERIC_STRUCT* out_target, tolva_int16 in_targetPrecision,
                                       tolva_int16 in_targetScale, IConversionListener& in_listener);

    // T: the eight integer types. The value is dropped toward zero.
    template <typename T>
    static void StringToInteger(const tolva_char* in_text, tolva_size_t in_length, bool in_isCConversion,
                                T& out_value, IConversionListener& in_listener);

    static void StringToDate(const tolva_char* in_text, tolva_size_t in_length, bool in_isCConversion,
                             tolva_int16& out_year, tolva_uint16& out_month, tolva_uint16& out_day,
                             IConversionListener& in_listener);

    // out_fraction in nanoseconds; digits beyond in_precision (0 to 9) that
    // are not zero are cut with a warning, or refused when in_isCConversion.
    static void StringToTime(const tolva_char* in_text, tolva_size_t in_length, bool in_isCConversion,
                             tolva_int16 in_precision, tolva_uint16& out_hour, tolva_uint16& out_minute,
                             tolva_uint16& out_second, tolva_uint32& out_fraction, IConversionListener& in_listener);

    static void StringToTimestamp(const tolva_char* in_text, tolva_size_t in_length, bool in_isCConversion,
                                  tolva_int16 in_precision, TDWTimestamp& out_timestamp,
                                  IConversionListener& in_listener);
    static void ConvertWCharToTimestamp(const void* in_data, tolva_signed_native in_length, EncodingType in_encoding,
                                        TDWTimestamp& out_timestamp, tolva_int16 in_precision,
                                        IConversionListener& in_listener);

private:
    StringTypesConversion() = delete;
};

} // namespace Support
} // namespace Tolva
