// A literal of a fixed-size type T (numbers, dates, times, timestamps, GUIDs, intervals), parsed at construction.
#include "VAZAziruz/ETree/Value/ETFixedLiteral.h"

#include "Support/Exceptions/NumberConversionOutOfRangeException.h"
#include "Support/PlatformAbstraction/NumberConverter.h"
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
#include "VAZAziruz/DSIExt/SEThrowHelpers.h"

namespace Tolva {
namespace VAZAziruz {

// Called by ETFixedLiteral<T>::RetrieveData when the target's length differs from sizeof(T). A
// literal of a 4-byte type asked to fill an 8-byte target ends here, before the memcpy, so neither
// too many nor too few bytes are written. As a plain function outside the template, it serves
// every instance with one definition, and the header itself need not include the throw helpers.
void RefuseTargetType()
{
    // The names passed are the caller's, since RetrieveData is the call being refused. The header
    // declares this function [[noreturn]], so the body must always leave by a throw: returning
    // would be undefined behaviour, and the compiler may assume that the code after the call in
    // RetrieveData runs only for a matching size.
    SETHROW_INVALID_OPR("ETree/Value/ETFixedLiteral", "RetrieveData");
}

using Support::NumberConverter;
using Support::tolva_wstring;

// A literal past its type's range is the statement's numeric value out of
// range (22003), with the converter's words.
#define ET_NUMBER_LITERAL_PARSER(T, Parse)                                                                  \
    void ETParseFixedLiteral(const tolva_wstring& in_value, tolva_uint32, tolva_uint32, T& out_value)     \
    {                                                                                                       \
        try                                                                                                 \
        {                                                                                                   \
            out_value = NumberConverter::Parse(in_value, true);                                             \
        }                                                                                                   \
        catch (const Support::NumberConversionOutOfRangeException& e)                                       \
        {                                                                                                   \
            TOLVA_THROW(Support::ErrorException(Support::DIAG_NUM_VAL_OUT_OF_RANGE, e.GetLocalizableDiagnostic())); \
        }                                                                                                   \
    }

// Each of these lines defines one overload of ETParseFixedLiteral, and the constructor of
// ETFixedLiteral<T> picks it by the type of m_value. The list must therefore match the header's
// declarations: a type declared there but not defined here fails at link time once its literal is
// used. The converter named must suit T, since its result is assigned straight to out_value. Only
// the out-of-range exception is translated; any other leaves the constructor unchanged, and no
// literal object comes into being. Both precisions are ignored for numbers.
ET_NUMBER_LITERAL_PARSER(tolva_int8, ConvertWStringToInt8)
ET_NUMBER_LITERAL_PARSER(tolva_uint8, ConvertWStringToUInt8)
ET_NUMBER_LITERAL_PARSER(tolva_int16, ConvertWStringToInt16)
ET_NUMBER_LITERAL_PARSER(tolva_uint16, ConvertWStringToUInt16)
ET_NUMBER_LITERAL_PARSER(tolva_int32, ConvertWStringToInt32)
ET_NUMBER_LITERAL_PARSER(tolva_uint32, ConvertWStringToUInt32)
ET_NUMBER_LITERAL_PARSER(tolva_int64, ConvertWStringToInt64)
ET_NUMBER_LITERAL_PARSER(tolva_uint64, ConvertWStringToUInt64)
ET_NUMBER_LITERAL_PARSER(tolva_double32, ConvertWStringToSingle)
ET_NUMBER_LITERAL_PARSER(tolva_double64, ConvertWStringToDouble)

#undef ET_NUMBER_LITERAL_PARSER

// Types read by Set over their default value (dates from 1900-01-01).
#define ET_SET_LITERAL_PARSER(T)                                                                            \
    void ETParseFixedLiteral(const tolva_wstring& in_value, tolva_uint32, tolva_uint32, Support::T& out_value) \
    {                                                                                                       \
        Support::T value;                                                                                   \
        value.Set(in_value, true);                                                                          \
        out_value = value;                                                                                  \
    }

ET_SET_LITERAL_PARSER(TDWExactNumericType)
ET_SET_LITERAL_PARSER(TDWDate)
ET_SET_LITERAL_PARSER(TDWTime)
ET_SET_LITERAL_PARSER(TDWTimestamp)
ET_SET_LITERAL_PARSER(TDWGuid)

#undef ET_SET_LITERAL_PARSER

// Intervals at the leading precision, and those with seconds also at the
// fractional precision.
#define ET_INTERVAL_LITERAL_PARSER(T)                                                                       \
    void ETParseFixedLiteral(const tolva_wstring& in_value, tolva_uint32 in_leading, tolva_uint32,        \
                             Support::T& out_value)                                                         \
    {                                                                                                       \
        out_value = Support::T(in_value, in_leading, true);                                                 \
    }
#define ET_SECONDS_INTERVAL_LITERAL_PARSER(T)                                                               \
    void ETParseFixedLiteral(const tolva_wstring& in_value, tolva_uint32 in_leading,                      \
                             tolva_uint32 in_fractional, Support::T& out_value)                             \
    {                                                                                                       \
        out_value = Support::T(in_value, in_leading, in_fractional, true);                                  \
    }

ET_INTERVAL_LITERAL_PARSER(TDWSingleFieldInterval)
ET_INTERVAL_LITERAL_PARSER(TDWYearMonthInterval)
ET_INTERVAL_LITERAL_PARSER(TDWDayHourInterval)
ET_INTERVAL_LITERAL_PARSER(TDWDayMinuteInterval)
ET_INTERVAL_LITERAL_PARSER(TDWHourMinuteInterval)
ET_SECONDS_INTERVAL_LITERAL_PARSER(TDWSecondInterval)
ET_SECONDS_INTERVAL_LITERAL_PARSER(TDWDaySecondInterval)
ET_SECONDS_INTERVAL_LITERAL_PARSER(TDWHourSecondInterval)
ET_SECONDS_INTERVAL_LITERAL_PARSER(TDWMinuteSecondInterval)

#undef ET_INTERVAL_LITERAL_PARSER
#undef ET_SECONDS_INTERVAL_LITERAL_PARSER

} // namespace VAZAziruz
} // namespace Tolva
