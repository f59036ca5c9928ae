// What the interval literal parser makes of a literal such as
// INTERVAL -'1 02:03' DAY(3) TO MINUTE: kind, sign, the text between the
// quotes exactly as written, and the precisions.
#pragma once

#include "Support/IntervalParser/IntervalTextSpan.h"
#include "Support/IntervalParser/IntervalType.h"
#include "Support/TolvaTypes.h"

#include <optional>

namespace Tolva {
namespace Support {

class IntervalData
{
public:
    IntervalData()
        : m_intervalType(INVALIDINTERVALTYPE), m_signValue(0), m_leadingPrecision(2), m_secondsPrecision(6),
          m_hasLeadingPrecision(false), m_hasSecondsPrecision(false)
    {
    }

    IntervalData(IntervalType in_intervalType, std::optional<IntervalTextSpan> in_intervalValue, tolva_uint8 in_signValue,
                 tolva_uint32 in_leadingPrecision, tolva_uint16 in_secondsPrecision, bool in_hasLeadingPrecision,
                 bool in_hasSecondsPrecision)
        : m_intervalType(in_intervalType), m_intervalValue(in_intervalValue), m_signValue(in_signValue),
          m_leadingPrecision(in_leadingPrecision), m_secondsPrecision(in_secondsPrecision),
          m_hasLeadingPrecision(in_hasLeadingPrecision), m_hasSecondsPrecision(in_hasSecondsPrecision)
    {
    }

    IntervalData& operator=(IntervalData&& io_other) = default;
    IntervalData(const IntervalData& in_other) = default;

    IntervalType m_intervalType;
    // Points into the parser's copy of the text: valid until it parses again.
    std::optional<IntervalTextSpan> m_intervalValue;
    // 1 for '-', else 0.
    tolva_uint8 m_signValue;
    tolva_uint32 m_leadingPrecision;
    tolva_uint16 m_secondsPrecision;
    bool m_hasLeadingPrecision;
    bool m_hasSecondsPrecision;
};

} // namespace Support
} // namespace Tolva
