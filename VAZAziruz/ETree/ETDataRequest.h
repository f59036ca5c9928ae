// One request for a value: the holder to fill, the byte offset into the
// value and the most bytes to deliver (-1 for all).
#pragma once

#include "Support/TolvaTypes.h"

namespace Tolva {
namespace Support {
class SqlData;
} // namespace Support

namespace VAZAziruz {

class ETDataRequest
{
public:
    // The holder is borrowed.
    ETDataRequest(Support::SqlData* in_data, tolva_signed_native in_offset, tolva_signed_native in_maxSize)
        : m_data(in_data), m_offset(in_offset), m_maxSize(in_maxSize)
    {
    }

    Support::SqlData* GetSqlData() const { return m_data; }
    tolva_signed_native GetOffset() const { return m_offset; }
    tolva_signed_native GetMaxSize() const { return m_maxSize; }
    void SetOffset(tolva_signed_native in_offset) { m_offset = in_offset; }
    void SetMaxSize(tolva_signed_native in_maxSize) { m_maxSize = in_maxSize; }

private:
    Support::SqlData* m_data;
    tolva_signed_native m_offset;
    tolva_signed_native m_maxSize;
};

} // namespace VAZAziruz
} // namespace Tolva
