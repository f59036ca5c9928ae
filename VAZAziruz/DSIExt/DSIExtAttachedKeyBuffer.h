// A key buffer that only refers to the value's bytes; the caller keeps them
// alive for as long as the buffer is used.
#pragma once

#include "VAZAziruz/DSIExt/DSIExtKeyBuffer.h"

namespace Tolva {
namespace VAZAziruz {

class DSIExtAttachedKeyBuffer : public DSIExtKeyBuffer
{
public:
    DSIExtAttachedKeyBuffer() : DSIExtKeyBuffer(false) {}

    // An owning copy of the bytes referred to.
    Support::AutoPtr<DSIExtKeyBuffer> Clone() const override;
    void SetValue(const DSIExtKeySegment& in_value) override;
};

} // namespace VAZAziruz
} // namespace Tolva
