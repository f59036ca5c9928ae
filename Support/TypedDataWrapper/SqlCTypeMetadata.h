// The C type of an application buffer.
#pragma once

#include "Support/TypedDataWrapper/TypeMetadata.h"

namespace Tolva {
namespace Support {

// Describes the C type of a buffer: a type code fixed at construction, plus capacity, length,
// precision and scale, which SqlCTypeMetadataFactory fills in from its defaults. Capacity comes
// from the type when it is fixed and otherwise from the octet length. Two marks record whether
// length and precision still count as defaults, and they change only through their own methods,
// not when a value is set.
class SqlCTypeMetadata : public TypeMetadata
{
public:
    SqlCTypeMetadata(tolva_int16 in_sqlCType, bool in_shouldReturnPrecision);
    ~SqlCTypeMetadata() override = default;

    void CheckValidity() const override;

    tolva_int16 GetSqlCType() const { return m_sqlCType; }
    // Returns 0 when no capacity is fixed, so check HasFixedCapacity first or use GetCapacity.
    tolva_signed_native GetFixedCapacity() const { return m_fixedCapacity; }
    bool HasFixedCapacity() const { return m_hasFixedCapacity; }
    // The bytes an application buffer of this type holds.
    tolva_signed_native GetCapacity() const { return m_hasFixedCapacity ? m_fixedCapacity : m_octetLength; }
    tolva_unsigned_native GetLengthOrIntervalPrecision() const { return m_lengthOrIntervalPrecision; }
    tolva_int16 GetPrecision() const { return m_precision; }
    tolva_int16 GetScale() const { return m_scale; }
    bool ShouldReturnPrecision() const { return m_shouldReturnPrecision; }
    bool IsLengthOrIntervalPrecisionDefault() const { return m_defaultLengthOrIntervalPrecision; }
    bool IsPrecisionDefault() const { return m_defaultPrecision; }

    void SetFixedCapacity(tolva_signed_native in_capacity)
    {
        m_fixedCapacity = in_capacity;
        m_hasFixedCapacity = true;
    }
    void ClearFixedCapacity()
    {
        m_fixedCapacity = 0;
        m_hasFixedCapacity = false;
    }
    // The plain setters leave the default marks alone.
    void SetLengthOrIntervalPrecision(tolva_unsigned_native in_length) { m_lengthOrIntervalPrecision = in_length; }
    void SetPrecision(tolva_int16 in_precision) { m_precision = in_precision; }
    void SetScale(tolva_int16 in_scale) { m_scale = in_scale; }
    // The mark goes one way: nothing in this class sets it back to true.
    void SetLengthOrIntervalPrecisionOverridden() { m_defaultLengthOrIntervalPrecision = false; }
    void SetPrecisionOverridden() { m_defaultPrecision = false; }

private:
    // Has no setter; SqlCData swaps the whole metadata object when the C type changes.
    tolva_int16 m_sqlCType;
    tolva_signed_native m_fixedCapacity = 0;
    // One field with two uses: the default is 38 for SQL_C_NUMERIC, a length, and 2 for interval
    // types, their leading precision.
    tolva_unsigned_native m_lengthOrIntervalPrecision = 0;
    tolva_int16 m_precision = 0;
    tolva_int16 m_scale = 0;
    bool m_hasFixedCapacity = false;
    bool m_shouldReturnPrecision;
    bool m_defaultLengthOrIntervalPrecision = true;
    bool m_defaultPrecision = true;
};

} // namespace Support
} // namespace Tolva
