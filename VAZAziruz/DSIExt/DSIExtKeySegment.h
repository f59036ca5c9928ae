// The bytes of one SQL value as an index seek carries it, not owned: for a
// fixed-size type its in-memory form, for character, binary and a data
// store's own types the bytes its SqlData holds. No bytes is SQL NULL.
#pragma once

#include "Support/TolvaTypes.h"

namespace Tolva {
namespace VAZAziruz {

struct DSIExtKeySegment
{
    DSIExtKeySegment() = default;
    // A null pointer is NULL, whatever the length.
    DSIExtKeySegment(const void* in_data, tolva_uint32 in_length)
        : m_data(static_cast<const tolva_byte*>(in_data)), m_length((nullptr == in_data) ? 0 : in_length)
    {
    }

    bool IsNull() const { return nullptr == m_data; }

    const tolva_byte* m_data = nullptr;
    tolva_uint32 m_length = 0;
};

} // namespace VAZAziruz
} // namespace Tolva
