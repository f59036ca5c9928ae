// The switches that shape text produced by conversions; the driver object
// implements it.
#pragma once

namespace Tolva {
namespace Support {

class IConversionFlagsSource
{
public:
    virtual ~IConversionFlagsSource() = default;
    virtual bool ShouldNumericToStringKeepLeadingZero() = 0;
    virtual bool ShouldNumericToStringTruncateZero() = 0;
    virtual bool IsPaddingIntervalLeadingField() = 0;
    virtual bool IsKeepTimestampZeroFraction() = 0;
    virtual bool IsKeepTimeZeroFraction() = 0;
};

} // namespace Support
} // namespace Tolva
