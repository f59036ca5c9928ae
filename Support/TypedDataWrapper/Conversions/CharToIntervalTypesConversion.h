// Interval texts, bare ("1 10:00:00", "2-5") or as literals
// ("INTERVAL '1 10:00:00' DAY TO SECOND"), read into their fields, and the
// fields folded into an ODBC interval structure.
#pragma once

#include "Support/IntervalParser/IntervalType.h"
#include "Support/PlatformAbstraction/ICU/EncodingType.h"
#include "Support/TolvaTypes.h"
#include "Support/TypedDataWrapper/Conversions/ConversionStatus.h"
#include "Support/TypedDataWrapper/TDWType.h"

namespace Tolva {
namespace Support {

class IConversionListener;
class IntervalParserFacade;

class CharToIntervalTypesConversion
{
public:
    // A text with a quote goes to the literal parser (a temporary one when
    // in_parser is null); its kind must be in_expectedType and its value have
    // exactly the kind's fields. A bare text takes its first number as the
    // leading field of in_expectedType, or as days when a blank follows it.
    // The sign inside the quotes and the one before them combine.
    static ConversionStatus CharIntervalLiteralToDaySecondInterval(const tolva_char* in_text, tolva_size_t in_length,
                                                                   DaySecondValueStruct& out_value,
                                                                   IntervalType in_expectedType,
                                                                   IntervalParserFacade* in_parser,
                                                                   tolva_int16 in_secondsPrecision);
    static ConversionStatus CharIntervalLiteralToYearMonthInterval(const tolva_char* in_text, tolva_size_t in_length,
                                                                   YearMonthValueStruct& out_value,
                                                                   IntervalType in_expectedType,
                                                                   IntervalParserFacade* in_parser);

    static void ConvertErrorPosting(ConversionStatus in_status, IConversionListener& in_listener);
    // As ConvertErrorPosting, but a truncation is an interval field overflow.
    static void ConvertWarningToErrorPosting(ConversionStatus in_status, IConversionListener& in_listener);

    // Text into the SQL_INTERVAL_STRUCT of C interval type in_cType.
    // in_precision: the seconds precision of the C type; in_leadingPrecision:
    // its leading precision. io_targetLength becomes 28.
    static void ConvertCharToCInterval(TDWType in_cType, const tolva_char* in_text, tolva_size_t in_length,
                                       void* in_target, tolva_signed_native& io_targetLength, tolva_int16 in_precision,
                                       tolva_unsigned_native in_leadingPrecision, IConversionListener& in_listener,
                                       IntervalParserFacade* in_parser);
    // Wide text narrowed first; text that does not narrow leaves the target
    // and io_targetLength untouched.
    static void ConvertWCharToCInterval(TDWType in_cType, const void* in_data, tolva_signed_native in_length,
                                        EncodingType in_encoding, void* in_target,
                                        tolva_signed_native& io_targetLength, tolva_int16 in_precision,
                                        tolva_unsigned_native in_leadingPrecision, IConversionListener& in_listener,
                                        IntervalParserFacade* in_parser);

    // Text into the value holder of SQL interval type in_sqlType, in
    // in_precision seconds digits and in_leadingPrecision leading digits.
    // Every digit that does not fit is an error here; the holder is written
    // as far as its fields hold the value.
    static void ConvertCharToSqlInterval(TDWType in_sqlType, const tolva_char* in_text, tolva_size_t in_length,
                                         void* in_target, tolva_int16 in_precision,
                                         tolva_unsigned_native in_leadingPrecision, IConversionListener& in_listener,
                                         IntervalParserFacade* in_parser);
    static void ConvertWCharToSqlInterval(TDWType in_sqlType, const void* in_data, tolva_signed_native in_length,
                                          EncodingType in_encoding, void* in_target, tolva_int16 in_precision,
                                          tolva_unsigned_native in_leadingPrecision, IConversionListener& in_listener,
                                          IntervalParserFacade* in_parser);

private:
    CharToIntervalTypesConversion() = delete;
};

} // namespace Support
} // namespace Tolva
