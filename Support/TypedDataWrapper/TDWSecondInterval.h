// INTERVAL SECOND ('-7.25'); Fraction counts units of 10^-p seconds.
#pragma once

#include "Support/TypedDataWrapper/TDWIntervalBase.h"

namespace Tolva {
namespace Support {

class TDWSecondInterval : public TDWIntervalBase<TDWSecondInterval>
{
public:
    static constexpr tolva_uint32 SORTKEY_LENGTH = 9;
    static constexpr tolva_uint32 PADDING_LENGTH = 3;

    // Zero, positive.
    TDWSecondInterval() : Second(0), Fraction(0), IsNegative(false) {}
    // Throws TL_ERR_INVALID_SECOND_INTERVAL_VALUE with the value's text when a field is out of range.
    TDWSecondInterval(tolva_uint32 in_second, tolva_uint32 in_fraction, bool in_isNegative)
        : Second(in_second), Fraction(in_fraction), IsNegative(in_isNegative)
    {
        *this = Build(*this);
    }
    TDW_INTERVAL_CONSTRUCTORS(TDWSecondInterval)
    TDW_INTERVAL_FRACTION_PRECISION_CONSTRUCTOR(TDWSecondInterval)

    // The ranges of IsValid, and the fraction below 10^9 too.
    static bool Validate(tolva_uint32 in_second, tolva_uint32 in_fraction)
    {
        return (in_second < TDW_INTERVAL_LEADING_LIMIT) && (in_fraction < TDW_INTERVAL_LEADING_LIMIT);
    }

    tolva_uint32 Second;
    tolva_uint32 Fraction;
    bool IsNegative;
};

template <>
struct TDWIntervalTraits<TDWSecondInterval>
{
    static constexpr int FIELD_COUNT = 2;
    static constexpr bool HAS_FRACTION = true;
    static constexpr tolva_uint32 TDWSecondInterval::*FIELDS[2] = {&TDWSecondInterval::Second, &TDWSecondInterval::Fraction};
    static constexpr tolva_uint64 UNITS[2] = {1, 0};
    static constexpr tolva_uint32 LIMITS[2] = {TDW_INTERVAL_LEADING_LIMIT, 0};
    static constexpr const char* SEPARATORS = ".";
    static constexpr SupportErrorType ERROR_TYPE = TL_ERR_INVALID_SECOND_INTERVAL_VALUE;
    static constexpr const char* NAME = "TDWSecondInterval";
    static constexpr bool FRACTION_REQUIRED_WITHOUT_PRECISION = false;
    static constexpr bool SIGNED_DECIMAL = true;
};

} // namespace Support
} // namespace Tolva
