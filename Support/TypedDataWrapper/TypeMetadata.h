// What every type description carries: the TDWType, the radix, the octet
// length, the text encoding and the classification flags.
#pragma once

#include "Support/AttributeData.h"
#include "Support/AutoPtr.h"
#include "Support/PlatformAbstraction/ICU/EncodingType.h"
#include "Support/TypedDataWrapper/TDWType.h"

#include <map>

namespace Tolva {
namespace Support {

// Describes a data type by its TDWType, radix, octet length, encoding and a set of independent
// classification flags. The flags can be loaded together from TypeFlag bits or changed one at a
// time, and the query methods read them back without consulting the TDWType. Nothing keeps the
// parts in step, so whoever changes the type must also update the flags and sizes that go with it.
// Derived classes supply the validity check and may add descriptor fields of their own.
enum NumericPrecisionRadix
{
    NUMPREC_NOTAPPLICABLE = 0,
    NUMPREC_BITS = 2,
    NUMPREC_EXACT = 10
};

// The classification flags as bits, for the tables of type defaults.
enum TypeFlag : unsigned
{
    // Each flag has a bit of its own, so a table entry can combine several with | in one unsigned
    // value.
    TYPE_FLAG_CHAR = 1u << 0,
    TYPE_FLAG_WCHAR = 1u << 1,
    TYPE_FLAG_LOB = 1u << 2,
    TYPE_FLAG_BINARY = 1u << 3,
    TYPE_FLAG_EXACT = 1u << 4,
    TYPE_FLAG_INTEGER = 1u << 5,
    TYPE_FLAG_APPROX = 1u << 6,
    TYPE_FLAG_DATETIME = 1u << 7,
    TYPE_FLAG_TIME = 1u << 8,
    TYPE_FLAG_INTERVAL = 1u << 9
};

enum TDWBufferOwnership
{
    TDW_BUFFER_OWNED = 0,
    TDW_BUFFER_ATTACHED = 1
};

// Abstract, since CheckValidity has no body here. The virtual destructor lets a derived
// description be deleted through this type, while copying through this type carries over just the
// fields below.
class TypeMetadata
{
public:
    TypeMetadata() = default;
    TypeMetadata(const TypeMetadata&) = default;
    TypeMetadata& operator=(const TypeMetadata&) = default;
    virtual ~TypeMetadata() = default;

    // Throws when the description breaks the ODBC limits.
    virtual void CheckValidity() const = 0;
    // Driver-specific descriptor fields; the standard metadata has none and throws.
    virtual void SetField(tolva_int16 in_fieldId, AutoPtr<AttributeData> in_value);
    // Returns a reference, so an override needs storage that outlives the call.
    virtual const AttributeData& GetField(tolva_int16 in_fieldId) const;
    // Empty in the base class; looking an identifier up here first avoids the throw from GetField.
    virtual const std::map<tolva_int16, AttributeType>& GetCustomFields() const;

    TDWType GetTDWType() const { return m_tdwType; }
    // Changes the type alone: radix, length, encoding and flags still describe the previous type
    // until they are set as well.
    void SetTDWType(TDWType in_type) { m_tdwType = in_type; }
    NumericPrecisionRadix GetNumPrecRadix() const { return m_numPrecRadix; }
    void SetNumPrecRadix(NumericPrecisionRadix in_radix) { m_numPrecRadix = in_radix; }
    tolva_signed_native GetOctetLength() const { return m_octetLength; }
    void SetOctetLength(tolva_signed_native in_length) { m_octetLength = in_length; }
    EncodingType GetEncoding() const { return m_encoding; }
    void SetEncoding(EncodingType in_encoding) { m_encoding = in_encoding; }

    bool IsApproximateNumericType() const { return m_isApproximateNumericType; }
    bool IsBinaryType() const { return m_isBinaryType; }
    bool IsCharacterType() const { return m_isCharacterType; }
    bool IsDateTimeType() const { return m_isDateTimeType; }
    bool IsExactNumericType() const { return m_isExactNumericType; }
    bool IsIntegerType() const { return m_isIntegerType; }
    bool IsIntervalType() const { return m_isIntervalType; }
    bool IsLOBType() const { return m_isLOBType; }
    bool IsTimeType() const { return m_isTimeType; }
    bool IsWideCharacterType() const { return m_isWideCharacterType; }
    // True for narrow or wide text. The LOB flag does not count by itself, so a long text type
    // needs its character flag too.
    bool IsAnyCharacterType() const { return m_isCharacterType || m_isWideCharacterType; }
    bool IsCharacterOrBinaryType() const { return m_isBinaryType || IsAnyCharacterType(); }

    // These setters change one flag and leave the rest, so moving from one class of type to
    // another means clearing the old flag explicitly.
    void SetIsApproximateNumericType(bool in_flag) { m_isApproximateNumericType = in_flag; }
    void SetIsBinaryType(bool in_flag) { m_isBinaryType = in_flag; }
    void SetIsCharacterType(bool in_flag) { m_isCharacterType = in_flag; }
    void SetIsDateTimeType(bool in_flag) { m_isDateTimeType = in_flag; }
    void SetIsExactNumericType(bool in_flag) { m_isExactNumericType = in_flag; }
    void SetIsIntegerType(bool in_flag) { m_isIntegerType = in_flag; }
    void SetIsIntervalType(bool in_flag) { m_isIntervalType = in_flag; }
    void SetIsLOBType(bool in_flag) { m_isLOBType = in_flag; }
    void SetIsTimeType(bool in_flag) { m_isTimeType = in_flag; }
    void SetIsWideCharacterType(bool in_flag) { m_isWideCharacterType = in_flag; }
    void ClearTypeFlags();
    // Every classification flag from a set of TypeFlag bits.
    void SetTypeFlags(unsigned in_flags);

protected:
    // A new description has no type, no radix, a zero length and no valid encoding until it is
    // filled in.
    TDWType m_tdwType = TDW_SQL_NOTYPE;
    NumericPrecisionRadix m_numPrecRadix = NUMPREC_NOTAPPLICABLE;
    tolva_signed_native m_octetLength = 0;
    EncodingType m_encoding = ENC_INVALID;
    // The flags are not exclusive: a type may be both exact numeric and integer.
    bool m_isApproximateNumericType = false;
    bool m_isBinaryType = false;
    bool m_isCharacterType = false;
    bool m_isDateTimeType = false;
    bool m_isExactNumericType = false;
    bool m_isIntegerType = false;
    bool m_isIntervalType = false;
    bool m_isLOBType = false;
    bool m_isTimeType = false;
    bool m_isWideCharacterType = false;
};

} // namespace Support
} // namespace Tolva
