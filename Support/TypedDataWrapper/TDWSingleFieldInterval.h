// INTERVAL YEAR, MONTH, DAY, HOUR or MINUTE: one signed count ('-15').
#pragma once

#include "Support/TypedDataWrapper/TDWIntervalBase.h"

namespace Tolva {
namespace Support {

class TDWSingleFieldInterval : public TDWIntervalBase<TDWSingleFieldInterval>
{
public:
    static constexpr tolva_uint32 SORTKEY_LENGTH = 5;
    static constexpr tolva_uint32 PADDING_LENGTH = 3;

    // Zero, positive.
    TDWSingleFieldInterval() : Value(0), IsNegative(false) {}
    // Throws TL_ERR_INVALID_SINGLE_FIELD_INTERVAL_VALUE with the value's text when a field is out of range.
    TDWSingleFieldInterval(tolva_uint32 in_value, bool in_isNegative)
        : Value(in_value), IsNegative(in_isNegative)
    {
        *this = Build(*this);
    }
    TDW_INTERVAL_CONSTRUCTORS(TDWSingleFieldInterval)
    TDW_INTERVAL_PRECISION_CONSTRUCTOR(TDWSingleFieldInterval)

    // The ranges of IsValid.
    static bool Validate(tolva_uint32 in_value)
    {
        return (in_value < TDW_INTERVAL_LEADING_LIMIT);
    }

    tolva_uint32 Value;
    bool IsNegative;
};

template <>
struct TDWIntervalTraits<TDWSingleFieldInterval>
{
    static constexpr int FIELD_COUNT = 1;
    static constexpr bool HAS_FRACTION = false;
    static constexpr tolva_uint32 TDWSingleFieldInterval::*FIELDS[1] = {&TDWSingleFieldInterval::Value};
    static constexpr tolva_uint64 UNITS[1] = {1};
    static constexpr tolva_uint32 LIMITS[1] = {TDW_INTERVAL_LEADING_LIMIT};
    static constexpr const char* SEPARATORS = "";
    static constexpr SupportErrorType ERROR_TYPE = TL_ERR_INVALID_SINGLE_FIELD_INTERVAL_VALUE;
    static constexpr const char* NAME = "TDWSingleFieldInterval";
    static constexpr bool SIGNED_DECIMAL = true;
};

} // namespace Support
} // namespace Tolva
