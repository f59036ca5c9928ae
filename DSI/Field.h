// One field of a value's binary layout: its kind, its byte offset in the
// value and its width.
#pragma once

#include "DSI/DSITypes.h"
#include "Support/Slick/_slick.h"

namespace Tolva {
namespace DSI {

class Field
{
public:
    enum FieldType
    {
        FIELD_I8 = 0,
        FIELD_U8 = 1,
        FIELD_I16 = 2,
        FIELD_U16 = 3,
        FIELD_I32 = 4,
        FIELD_U32 = 5,
        FIELD_I64 = 6,
        FIELD_U64 = 7,
        FIELD_DOUBLE = 8,
        FIELD_FLOAT = 9,
        FIELD_FIXED_BYTES = 10,
        FIELD_VAR_BYTES = 11
    };

    // The size is used only by the byte fields; the others have the width
    // of their kind. Any other kind throws std::runtime_error.
    Field(FieldType in_type, tolva_uint32 in_offset, tolva_uint32 in_size = 0);

    // The column type of the block coder for a field kind; any other kind
    // throws std::runtime_error.
    static COLTYPE FieldTypeToColType(FieldType in_type);

    FieldType GetType() const { return m_type; }
    tolva_uint32 GetOffset() const { return m_offset; }
    tolva_uint32 GetSize() const { return m_size; }

private:
    FieldType m_type;
    tolva_uint32 m_offset;
    tolva_uint32 m_size;
};

} // namespace DSI
} // namespace Tolva
