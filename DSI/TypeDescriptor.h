// The binary layout of the value buffer of one SQL type: its fields in the
// order given, the size of the whole value (0 for a variable-length one) and
// an optional check of a value's bytes. Code that moves, compares or hashes
// values as raw bytes learns from it what the bytes mean.
#pragma once

#include "DSI/Field.h"

#include <vector>

namespace Tolva {
namespace Support {
class SqlTypeMetadata;
} // namespace Support

namespace DSI {

// Checks one value: its bytes, the descriptor's context and its length.
typedef void (*ValidationFn)(const void* in_value, const void* in_context, tolva_uint32 in_length);

class TypeDescriptor
{
public:
    // A type size that is not 0 must hold the field; else std::runtime_error.
    TypeDescriptor(const Field& in_field, size_t in_typeSize, ValidationFn in_validationFunction = nullptr,
                   const void* in_context = nullptr);
    // The fields may not be empty or overlap, only the one at the highest
    // offset may be variable bytes, and a type size that is not 0 must hold
    // them all; else std::runtime_error.
    TypeDescriptor(const std::vector<Field>& in_fields, size_t in_typeSize,
                   ValidationFn in_validationFunction = nullptr, const void* in_context = nullptr);

    const std::vector<Field>& GetFields() const { return m_fields; }
    size_t GetSize() const { return m_typeSize; }
    // Runs the validation function, when there is one.
    void Validate(const void* in_value, tolva_uint32 in_length) const;

    // A copy of the descriptor of a standard SQL type (std::runtime_error for
    // a custom type, a data-type version other than 1 or a TDWType outside
    // the SQL types).
    static TypeDescriptor GetDescriptorForStandardType(const SqlTypeMetadata& in_metadata);
    // The exact numeric descriptor: the magnitude's words, the word count,
    // the sign, the overflow flag and the scale.
    static TypeDescriptor InitExactNumericDesc();

private:
    std::vector<Field> m_fields;
    size_t m_typeSize;
    ValidationFn m_validationFunction;
    const void* m_context;
};

} // namespace DSI
} // namespace Tolva
