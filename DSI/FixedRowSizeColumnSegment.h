// A column segment whose values and lengths lie at fixed strides: row i's
// value at data + i * dataOffset, its length (CvtLength coded, ISNULL for
// NULL) at lengths + i * lengthOffset, both strides in bytes.
#pragma once

#include "DSI/AbstractColumnSegment.h"

namespace Tolva {
namespace DSI {

// Describes buffers without owning them: there is no destructor to free them, and copying a
// segment copies the pointers. The buffers must therefore outlive each use of the segment. With a
// data stride of 4 and a length stride of 8, row 3 has its value 12 bytes past the data base and
// its length 24 bytes past the length base.
class FixedRowSizeColumnSegment : public AbstractColumnSegment
{
public:
    // Sets the row count but leaves both bases null and both strides 0, so the attributes must be
    // filled in before a row is read.
    explicit FixedRowSizeColumnSegment(tolva_unsigned_native in_numberRows)
        : AbstractColumnSegment(FIXEDROWSIZE_ID, in_numberRows), m_dataBasePtr(nullptr), m_dataOffset(0),
          m_lengthBasePtr(nullptr), m_lengthOffset(0)
    {}

    FixedRowSizeColumnSegment(void* in_dataBasePtr, tolva_unsigned_native in_dataOffset,
                              tolva_signed_native* in_lengthBasePtr, tolva_unsigned_native in_lengthOffset,
                              tolva_unsigned_native in_numberRows)
        : AbstractColumnSegment(FIXEDROWSIZE_ID, in_numberRows), m_dataBasePtr(in_dataBasePtr),
          m_dataOffset(in_dataOffset), m_lengthBasePtr(in_lengthBasePtr), m_lengthOffset(in_lengthOffset)
    {}

    void* GetDataBasePtr() const { return m_dataBasePtr; }
    tolva_unsigned_native GetDataOffset() const { return m_dataOffset; }
    tolva_signed_native* GetLengthBasePtr() const { return m_lengthBasePtr; }
    // Counted in bytes although the base is a typed pointer: step from a byte pointer, or the
    // stride is scaled by the element size a second time.
    tolva_unsigned_native GetLengthOffset() const { return m_lengthOffset; }

    void SetDataBasePtr(void* in_dataBasePtr) { m_dataBasePtr = in_dataBasePtr; }
    void SetDataOffset(tolva_unsigned_native in_dataOffset) { m_dataOffset = in_dataOffset; }
    void SetLengthBasePtr(tolva_signed_native* in_lengthBasePtr) { m_lengthBasePtr = in_lengthBasePtr; }
    void SetLengthOffset(tolva_unsigned_native in_lengthOffset) { m_lengthOffset = in_lengthOffset; }
    using AbstractColumnSegment::SetNumberRows;

    void GetAttributes(void*& out_dataBasePtr, tolva_unsigned_native& out_dataOffset,
                       tolva_signed_native*& out_lengthBasePtr, tolva_unsigned_native& out_lengthOffset) const
    {
        out_dataBasePtr = m_dataBasePtr;
        out_dataOffset = m_dataOffset;
        out_lengthBasePtr = m_lengthBasePtr;
        out_lengthOffset = m_lengthOffset;
    }

    // Repoints the segment at other buffers and leaves the row count alone; call SetNumberRows as
    // well when the new buffers hold a different number of rows.
    void SetAttributes(void* in_dataBasePtr, tolva_unsigned_native in_dataOffset,
                       tolva_signed_native* in_lengthBasePtr, tolva_unsigned_native in_lengthOffset)
    {
        m_dataBasePtr = in_dataBasePtr;
        m_dataOffset = in_dataOffset;
        m_lengthBasePtr = in_lengthBasePtr;
        m_lengthOffset = in_lengthOffset;
    }

private:
    void* m_dataBasePtr;
    tolva_unsigned_native m_dataOffset;
    tolva_signed_native* m_lengthBasePtr;
    tolva_unsigned_native m_lengthOffset;
};

} // namespace DSI
} // namespace Tolva
