// One row of a DataLengthColumnSegment: where its value is and its length
// (CvtLength coded, ISNULL for NULL, when the pointer is not read).
#pragma once

#include "Support/TolvaTypes.h"

namespace Tolva {
namespace DSI {

class DataLengthColumn
{
public:
    DataLengthColumn() : m_dataPtr(nullptr), m_length(0) {}
    DataLengthColumn(const void* in_dataPtr, tolva_signed_native in_length) : m_dataPtr(in_dataPtr), m_length(in_length)
    {}

    const void* GetDataPtr() const { return m_dataPtr; }
    tolva_signed_native GetLength() const { return m_length; }
    void SetDataPtr(const void* in_dataPtr) { m_dataPtr = in_dataPtr; }
    void SetLength(tolva_signed_native in_length) { m_length = in_length; }

private:
    const void* m_dataPtr;
    tolva_signed_native m_length;
};

} // namespace DSI
} // namespace Tolva
