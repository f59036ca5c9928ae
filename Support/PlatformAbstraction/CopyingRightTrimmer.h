// The trimmer of the encodings without an in-place form: converts to wide
// text, trims, and converts back into a buffer of its own. Text that does not
// convert back within its own length is refused with "ConvInvalidData". One
// thread at a time per instance.
#pragma once

#include "Support/AutoArrayPtr.h"
#include "Support/PlatformAbstraction/RightTrimmer.h"
#include "Support/PlatformAbstraction/tolva_wstring.h"

namespace Tolva {
namespace Support {

class IWStringConverter;

class CopyingRightTrimmer : public RightTrimmer
{
public:
    using RightTrimmer::RightTrim;
    // in_converter is not owned.
    CopyingRightTrimmer(IWStringConverter* in_converter, EncodingType in_encoding);

    Result RightTrim(const tolva_byte* in_data, tolva_uint32 in_length) override;

private:
    IWStringConverter* m_converter;
    tolva_wstring m_scratchString;
    AutoArrayPtr<tolva_byte> m_trimmedString;
    EncodingType m_encoding;
};

} // namespace Support
} // namespace Tolva
