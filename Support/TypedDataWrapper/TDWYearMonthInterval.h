// INTERVAL YEAR TO MONTH: years and months ('-12-03').
#pragma once

#include "Support/TypedDataWrapper/TDWIntervalBase.h"

namespace Tolva {
namespace Support {

// Holds an interval as unsigned years and months with the sign kept apart, so '-12-03' is Year 12,
// Month 3 and IsNegative true. The base class template supplies the shared interval behaviour, and
// the traits below describe the fields to it. The constructor from fields passes the new value
// through Build, which throws when a field is out of range.
class TDWYearMonthInterval : public TDWIntervalBase<TDWYearMonthInterval>
{
public:
    static constexpr tolva_uint32 SORTKEY_LENGTH = 9;
    static constexpr tolva_uint32 PADDING_LENGTH = 3;

    // Zero, positive.
    TDWYearMonthInterval() : Year(0), Month(0), IsNegative(false) {}
    // Throws TL_ERR_INVALID_YEARMONTH_INTERVAL_VALUE with the value's text when a field is out of range.
    TDWYearMonthInterval(tolva_uint32 in_year, tolva_uint32 in_month, bool in_isNegative)
        : Year(in_year), Month(in_month), IsNegative(in_isNegative)
    {
        *this = Build(*this);
    }
    TDW_INTERVAL_CONSTRUCTORS(TDWYearMonthInterval)
    TDW_INTERVAL_PRECISION_CONSTRUCTOR(TDWYearMonthInterval)

    // The ranges of IsValid.
    static bool Validate(tolva_uint32 in_year, tolva_uint32 in_month)
    {
        // Months stop at 11, since twelve months are one year. The same bounds stand in LIMITS and
        // must change together.
        return (in_year < TDW_INTERVAL_LEADING_LIMIT) && (in_month < 12);
    }

    tolva_uint32 Year;
    tolva_uint32 Month;
    bool IsNegative;
};

// Follows the class because the member pointers need its complete definition. FIELDS, UNITS and
// LIMITS are parallel, leading field first.
template <>
struct TDWIntervalTraits<TDWYearMonthInterval>
{
    static constexpr int FIELD_COUNT = 2;
    static constexpr bool HAS_FRACTION = false;
    static constexpr tolva_uint32 TDWYearMonthInterval::*FIELDS[2] = {&TDWYearMonthInterval::Year, &TDWYearMonthInterval::Month};
    // Months per field: 12 years 3 months is 12 * 12 + 3 = 147.
    static constexpr tolva_uint64 UNITS[2] = {12, 1};
    static constexpr tolva_uint32 LIMITS[2] = {TDW_INTERVAL_LEADING_LIMIT, 12};
    static constexpr const char* SEPARATORS = "-";
    static constexpr SupportErrorType ERROR_TYPE = TL_ERR_INVALID_YEARMONTH_INTERVAL_VALUE;
    static constexpr const char* NAME = "TDWYearMonthInterval";
    static constexpr bool SIGNED_DECIMAL = false;
};

} // namespace Support
} // namespace Tolva
