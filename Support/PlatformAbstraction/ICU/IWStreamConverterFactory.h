// Makes the stream converter for an encoding pair.
#pragma once

#include "Support/AutoPtr.h"
#include "Support/PlatformAbstraction/ICU/IWStreamConverter.h"

namespace Tolva {
namespace Support {

class IWStreamConverterFactory
{
public:
    virtual ~IWStreamConverterFactory() {}

    // Whether converters made from now on may use the direct converters.
    virtual void SetUseTlconv(bool in_useTlconv) = 0;

    virtual AutoPtr<IWStreamConverter> MakeNewWStreamConverter(EncodingType in_source, EncodingType in_target,
                                                               bool in_nulTerminate) = 0;
};

} // namespace Support
} // namespace Tolva
