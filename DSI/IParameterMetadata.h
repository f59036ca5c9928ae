// The description of one parameter: its number, direction, SQL type with
// its sizes, name and nullability.
#pragma once

#include "DSI/DSITypes.h"
#include "Support/PlatformAbstraction/ICU/EncodingType.h"

namespace Tolva {
namespace Support {
// Pairs getters with setters so that one object can be filled while a parameter is described and
// read back later. Four facts have a getter but no setter here: the radix, the signedness, the
// parameter number and the combined type metadata. IParameterSource builds on this with the bound
// value, and adds the signedness setter.
class SqlTypeMetadata;
} // namespace Support

namespace DSI {

class IParameterMetadata
{
public:
    virtual ~IParameterMetadata() {}

    virtual tolva_int32 GetIntervalPrecision() const = 0;
    virtual tolva_uint32 GetLength() const = 0;
    // A null string for an unnamed parameter.
    virtual tolva_wstring GetName() const = 0;
    virtual tolva_int16 GetNumPrecRadix() const = 0;
    virtual DSIParameterType GetParameterType() const = 0;
    virtual tolva_int16 GetPrecision() const = 0;
    virtual tolva_int16 GetScale() const = 0;
    virtual EncodingType GetEncoding() const = 0;
    virtual tolva_int16 GetSqlType() const = 0;
    virtual DSINullable IsNullable() const = 0;
    virtual bool IsUnsigned() const = 0;
    // 1-based.
    virtual tolva_uint16 GetParameterNumber() const = 0;
    virtual bool IsCaseSensitive() const = 0;
    virtual bool IsUnnamed() const = 0;
    // Const, so a holder of this pointer changes the type through the setters below, not through
    // the metadata object.
    virtual const SqlTypeMetadata* GetMetadata() const = 0;

    virtual void SetCaseSensitive(bool in_isCaseSensitive) = 0;
    virtual void SetIntervalPrecision(tolva_int32 in_intervalPrecision) = 0;
    virtual void SetLength(tolva_uint32 in_length) = 0;
    virtual void SetName(const tolva_wstring& in_name) = 0;
    virtual void SetParameterType(DSIParameterType in_parameterType) = 0;
    virtual void SetPrecision(tolva_int16 in_precision) = 0;
    virtual void SetScale(tolva_int16 in_scale) = 0;
    virtual void SetEncoding(EncodingType in_encoding) = 0;
    virtual void SetNullable(DSINullable in_nullable) = 0;
    virtual void SetSQLType(tolva_int16 in_sqlType) = 0;
    // Separate from SetName: this interface doesn't promise that setting one updates the other.
    virtual void SetUnnamed(bool in_isUnnamed) = 0;
};

} // namespace DSI
} // namespace Tolva
