// Where a converter posts a result that is not a plain success.
#pragma once

namespace Tolva {
namespace Support {

struct ConversionResult;

class IConversionListener
{
public:
    virtual ~IConversionListener() {}
    virtual void Post(const ConversionResult& in_result) = 0;
};

} // namespace Support
} // namespace Tolva
