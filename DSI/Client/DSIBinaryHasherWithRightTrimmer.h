// The binary hash of a character value without its trailing blanks and tabs,
// so values the binary collation finds equal hash alike.
#pragma once

#include "DSI/Client/DSIBinaryHasher.h"
#include "Support/AutoPtr.h"
#include "Support/PlatformAbstraction/RightTrimmer.h"

namespace Tolva {
namespace DSI {

class DSIBinaryHasherWithRightTrimmer : public DSIBinaryHasher
{
public:
    // ENC_INVALID is a broken invariant.
    explicit DSIBinaryHasherWithRightTrimmer(EncodingType in_encoding);

    tolva_uint64 Hash(const tolva_byte* in_value, tolva_uint32 in_length) override;

private:
    const AutoPtr<RightTrimmer> m_rightTrimmer;
};

} // namespace DSI
} // namespace Tolva
