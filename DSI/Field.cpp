/*
 * Validates field kinds and resolves them through two tables indexed by the enum value, one for
 * widths and one for column types. Both tables must stay in enum order and cover FIELD_I8 to
 * FIELD_VAR_BYTES.
 */
#include "DSI/Field.h"

#include "Support/Exceptions/TolvaThrow.h"

#include <stdexcept>

namespace Tolva {
namespace DSI {

namespace {

// The width of each kind; 0 for the byte kinds, which take the given size.
const tolva_uint32 FIELD_TYPE_WIDTHS[] = {1, 1, 2, 2, 4, 4, 8, 8, 8, 4, 0, 0};
const COLTYPE FIELD_COLUMN_TYPES[] = {I08, U08, I16, U16, I32, U32, I64, U64, DBL, FLT, ETC, ETC};

[[noreturn]] void ThrowInvalidFieldType()
{
    TOLVA_THROW(std::runtime_error("Tolva::Field::FieldTypeToColType(): Invalid Field type."));
}

} // namespace

Field::Field(FieldType in_type, tolva_uint32 in_offset, tolva_uint32 in_size)
    : m_type(in_type), m_offset(in_offset), m_size(in_size)
{
    // Must precede the table lookup, which would otherwise index out of bounds.
    if ((in_type < FIELD_I8) || (in_type > FIELD_VAR_BYTES))
    {
        ThrowInvalidFieldType();
    }
    if (0 != FIELD_TYPE_WIDTHS[in_type])
    {
        // FIELD_I32 given size 9 ends with 4; FIELD_FIXED_BYTES keeps the 9.
        m_size = FIELD_TYPE_WIDTHS[in_type];
    }
}

COLTYPE Field::FieldTypeToColType(FieldType in_type)
{
    if ((in_type < FIELD_I8) || (in_type > FIELD_VAR_BYTES))
    {
        ThrowInvalidFieldType();
    }
    return FIELD_COLUMN_TYPES[in_type];
}

} // namespace DSI
} // namespace Tolva
