// The description of one procedure parameter: number, direction, SQL type
// with its sizes, name and nullability.
#pragma once

#include "DSI/IParameterMetadata.h"
#include "Support/AutoPtr.h"
#include "Support/TypedDataWrapper/SqlTypeMetadata.h"

namespace Tolva {
namespace VAZAziruz {

// Splits a parameter's description between a few plain fields of its own and one type object that
// holds everything about the SQL type. The type getters and setters forward to that object, so a
// change made through the pointer from GetMetadata shows at once in GetPrecision, GetScale and the
// like. The parameter number and the default-value flag come from the constructor and have no
// setter.
class DSIExtParameterMetadata : public DSI::IParameterMetadata
{
public:
    // The type takes the defaults of in_sqlType; nullable, not
    // case-sensitive, unnamed.
    DSIExtParameterMetadata(tolva_uint16 in_number, DSI::DSIParameterType in_direction, tolva_int16 in_sqlType,
                            bool in_isUnsigned, bool in_hasDefaultValue);

    tolva_int32 GetIntervalPrecision() const override;
    tolva_uint32 GetLength() const override;
    Support::tolva_wstring GetName() const override { return m_name; }
    tolva_int16 GetNumPrecRadix() const override;
    DSI::DSIParameterType GetParameterType() const override { return m_direction; }
    tolva_int16 GetPrecision() const override { return m_metadata->GetPrecision(); }
    tolva_int16 GetScale() const override { return m_metadata->GetScale(); }
    Support::EncodingType GetEncoding() const override { return m_metadata->GetEncoding(); }
    tolva_int16 GetSqlType() const override { return m_metadata->GetSqlType(); }
    DSI::DSINullable IsNullable() const override { return m_nullable; }
    bool IsUnsigned() const override { return m_metadata->IsUnsigned(); }
    tolva_uint16 GetParameterNumber() const override { return m_number; }
    bool IsCaseSensitive() const override { return m_isCaseSensitive; }
    // The name doubles as the flag: a null string means unnamed, so SetName with a non-null string
    // makes the parameter named again.
    bool IsUnnamed() const override { return m_name.IsNull(); }
    // Lends the type object, which still belongs to this parameter and must not be deleted or kept
    // longer than it.
    const Support::SqlTypeMetadata* GetMetadata() const override { return m_metadata.Get(); }

    void SetCaseSensitive(bool in_isCaseSensitive) override { m_isCaseSensitive = in_isCaseSensitive; }
    // Length and interval precision are one field of the type.
    void SetIntervalPrecision(tolva_int32 in_intervalPrecision) override;
    // Replaces an interval precision set earlier: after SetIntervalPrecision(4) and then
    // SetLength(20), both getters return 20.
    void SetLength(tolva_uint32 in_length) override;
    void SetName(const Support::tolva_wstring& in_name) override { m_name = in_name; }
    void SetParameterType(DSI::DSIParameterType in_direction) override { m_direction = in_direction; }
    void SetPrecision(tolva_int16 in_precision) override { m_metadata->SetPrecision(in_precision); }
    void SetScale(tolva_int16 in_scale) override { m_metadata->SetScale(in_scale); }
    void SetEncoding(Support::EncodingType in_encoding) override { m_metadata->SetEncoding(in_encoding); }
    void SetNullable(DSI::DSINullable in_nullable) override { m_nullable = in_nullable; }
    // Resets the type to the defaults of in_sqlType.
    void SetSQLType(tolva_int16 in_sqlType) override;
    // True forgets the name; false changes nothing.
    void SetUnnamed(bool in_isUnnamed) override;

    // Edits made through this pointer bypass the setters here but change what the getters report.
    Support::SqlTypeMetadata* GetMetadata() { return m_metadata.Get(); }
    tolva_uint16 GetUserDataType() const { return m_metadata->GetUserDataType(); }
    bool HasDefaultValue() const { return m_hasDefaultValue; }

private:
    tolva_uint16 m_number;
    // Filled by the constructor and afterwards modified but not replaced, so the methods use it
    // without a null check.
    Support::AutoPtr<Support::SqlTypeMetadata> m_metadata;
    Support::tolva_wstring m_name;
    DSI::DSIParameterType m_direction;
    DSI::DSINullable m_nullable;
    bool m_isCaseSensitive;
    bool m_hasDefaultValue;
};

} // namespace VAZAziruz
} // namespace Tolva
