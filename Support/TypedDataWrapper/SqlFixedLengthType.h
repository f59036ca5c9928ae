// A holder of one fixed-size value of type T, inline.
#pragma once

#include "Support/TypedDataWrapper/SqlData.h"

namespace Tolva {
namespace Support {

template <typename T>
class SqlFixedLengthType : public SqlData
{
public:
    explicit SqlFixedLengthType(SqlTypeMetadata& in_metadata) : SqlData(&in_metadata), m_dataBuffer()
    {
        m_length = sizeof(T);
    }

    void* GetBuffer() override { return &m_dataBuffer; }
    T& GetValue() { return m_dataBuffer; }

private:
    T m_dataBuffer;
};

} // namespace Support
} // namespace Tolva
