// What the text parsers of the conversions report, and the interval values
// they read, before a caller turns them into posted results.
#pragma once

#include "Support/TolvaTypes.h"

namespace Tolva {
namespace Support {

enum ConversionStatus
{
    SUCCESS = 0,
    INVALID_CHAR_VAL_FOR_CAST = 1,
    OVERFLOW_INVALID = 2,
    OVERFLOW_TOO_SMALL = 3,
    OVERFLOW_TOO_LARGE = 4,
    FRACTIONAL_TRUNCATION_ROUNDED_UP = 5,
    FRACTIONAL_TRUNCATION_ROUNDED_DOWN = 6,
    FRAC_TRUNCATION = 7,
    FAIL = 8
};

// Bits of m_presentFields.
enum IntervalPresentField : tolva_uint8
{
    PRESENT_DAY = 1,
    PRESENT_HOUR = 2,
    PRESENT_MINUTE = 4,
    PRESENT_SECOND = 8,
    PRESENT_YEAR = 1,
    PRESENT_MONTH = 2
};

struct DaySecondValueStruct
{
    tolva_uint32 Day = 0;
    tolva_uint32 Hour = 0;
    tolva_uint32 Minute = 0;
    tolva_uint32 Second = 0;
    // The fraction in units of 10^-m_secondsPrecision seconds, its digits
    // beyond that precision dropped.
    tolva_uint32 Fraction = 0;
    tolva_uint8 NumFields = 0;
    tolva_uint32 m_leadingPrecision = 0;
    tolva_uint16 m_secondsPrecision = 0;
    bool IsNegative = false;
    bool m_hasLeadingFieldPrecision = false;
    bool m_hasSecondsPrecision = false;
    tolva_uint8 m_presentFields = 0;
    // The fraction as written: its digits (up to nine) and their value.
    tolva_uint8 m_fractionDigits = 0;
    tolva_uint32 m_fractionAsWritten = 0;
};

struct YearMonthValueStruct
{
    tolva_uint32 m_firstValue = 0;
    tolva_uint32 m_secondValue = 0;
    tolva_uint32 m_leadingPrecision = 0;
    bool m_hasOneField = false;
    bool m_isNegative = false;
    bool m_hasLeadingFieldPrecision = false;
    tolva_uint8 m_presentFields = 0;
};

} // namespace Support
} // namespace Tolva
