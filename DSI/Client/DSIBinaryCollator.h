// Orders values by their bytes once trailing blanks and tabs of the
// encoding are dropped; byte order, so UTF-16LE text is not in code-point
// order. Each operand has a trimmer of its own, as a copying trimmer hands
// back a buffer that lasts only until its next call.
#pragma once

#include "DSI/Client/ICollator.h"
#include "Support/AutoPtr.h"
#include "Support/PlatformAbstraction/RightTrimmer.h"

namespace Tolva {
namespace DSI {

class DSIBinaryCollator : public ICollator
{
public:
    explicit DSIBinaryCollator(EncodingType in_encoding);

    // An operand may be null only when it is empty.
    tolva_int32 Compare(const tolva_byte* in_string1, tolva_uint32 in_length1, const tolva_byte* in_string2,
                        tolva_uint32 in_length2) const override;

    // The byte comparison of two trimmed operands: a shorter operand that is
    // a prefix of the longer sorts first.
    static tolva_int32 DoCompare(const tolva_byte* in_string1, tolva_uint32 in_length1, const tolva_byte* in_string2,
                                 tolva_uint32 in_length2);

    EncodingType GetEncoding() const { return m_encoding; }

protected:
    const EncodingType m_encoding;
    AutoPtr<RightTrimmer> m_string1rightTrimmer;
    AutoPtr<RightTrimmer> m_string2rightTrimmer;
};

} // namespace DSI
} // namespace Tolva
