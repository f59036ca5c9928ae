// The SQL type of a column, parameter or expression, with the sizes that
// ODBC reports for it.
#pragma once

#include "Support/PlatformAbstraction/tolva_wstring.h"
#include "Support/TypedDataWrapper/TypeMetadata.h"

namespace Tolva {
namespace Support {

// Holds what is known of one SQL type: its codes, sizes, precision, scale, names and sign. Some
// setters only store, while those for precision, length and sign check the value or pass it to the
// parent factory, so they depend on the type already being set. The sizes exist twice, as stored
// values and as virtual methods that compute them from type and precision. Name and literal texts
// may point to static strings shared between objects. The parent factory fills the object and is
// consulted again later for sign changes and conversion flags.
class SqlTypeMetadataFactory;
class IConversionFlagsSource;

class SqlTypeMetadata : public TypeMetadata
{
public:
    explicit SqlTypeMetadata(SqlTypeMetadataFactory* in_parentFactory);
    // Unlike assignment, this copies the parent pointer too, so a copy goes on asking the same
    // factory.
    SqlTypeMetadata(const SqlTypeMetadata& in_other) = default;
    // Everything but the parent factory.
    SqlTypeMetadata& operator=(const SqlTypeMetadata& in_other);
    ~SqlTypeMetadata() override = default;

    void CheckValidity() const override;

    // The argument is returned as it is for text and binary types and has no effect on the result
    // for others. A plain int is ambiguous between the two overloads, so pass an exactly typed
    // size.
    virtual tolva_uint32 GetColumnSize(tolva_uint32 in_charOrBinarySize) const;
    virtual tolva_uint64 GetColumnSize(tolva_uint64 in_charOrBinarySize) const;
    virtual tolva_uint32 GetDisplaySize(tolva_uint32 in_columnSize) const;
    virtual tolva_uint8 GetAlignment() const;
    virtual void SetScale(tolva_int16 in_scale) { m_scale = in_scale; }
    virtual void SetPrecision(tolva_int16 in_precision);
    // The caller owns the result. A derived class must override this, or its clone is cut down to
    // the base part.
    virtual SqlTypeMetadata* Clone() const { return new SqlTypeMetadata(*this); }

    void SetLengthOrIntervalPrecision(tolva_unsigned_native in_length);
    void SetIsUnsigned(bool in_isUnsigned);
    // Call once the type flags are set; ShouldReturnPrecision answers from what this stores.
    void OnSqlTypeSet();
    IConversionFlagsSource* GetConversionFlagsSource() const;
    SqlTypeMetadataFactory* GetParentFactory() const { return m_parentFactory; }

    // The raw member, which can differ from the computed size: a TIMESTAMP from the factory stores
    // 26, but after SetPrecision(3) GetColumnSize gives 23 and this still 26.
    tolva_uint32 GetStoredColumnSize() const { return m_columnSize; }
    tolva_uint32 GetStoredDisplaySize() const { return m_displaySize; }
    tolva_int16 GetDataSourceType() const { return m_dataSourceType; }
    tolva_int16 GetSqlType() const { return m_sqlType; }
    tolva_uint16 GetUserDataType() const { return m_userDataType; }
    tolva_int16 GetVerboseType() const { return m_verboseType; }
    tolva_int16 GetDataTypeVersion() const { return m_dataTypeVersion; }
    tolva_int16 GetIntervalCode() const { return m_intervalCode; }
    tolva_unsigned_native GetLengthOrIntervalPrecision() const { return m_lengthOrIntervalPrecision; }
    tolva_int16 GetScale() const { return m_scale; }
    tolva_int16 GetPrecision() const { return m_precision; }
    // The reference is to the string in use now; a later setter may change that string or switch
    // to another one, so copy it to keep it.
    const tolva_wstring& GetCreateParams() const { return m_createParams.Get(); }
    const tolva_wstring& GetLiteralPrefix() const { return m_literalPrefix.Get(); }
    const tolva_wstring& GetLiteralSuffix() const { return m_literalSuffix.Get(); }
    const tolva_wstring& GetLocalTypeName() const { return m_localTypeName.Get(); }
    const tolva_wstring& GetTypeName() const { return m_typeName.Get(); }
    TDWBufferOwnership GetBufferOwnership() const { return m_bufferOwned; }
    bool IsFixedPrecScale() const { return m_isFixedPrecScale; }
    bool IsUnsigned() const { return m_isUnsigned; }
    bool IsWideType() const { return m_isWideType; }
    bool ShouldReturnPrecision() const { return m_shouldReturnPrecision; }

    void SetColumnSize(tolva_uint32 in_size) { m_columnSize = in_size; }
    void SetDisplaySize(tolva_uint32 in_size) { m_displaySize = in_size; }
    void SetDataSourceType(tolva_int16 in_type) { m_dataSourceType = in_type; }
    void SetSqlType(tolva_int16 in_type) { m_sqlType = in_type; }
    void SetUserDataType(tolva_uint16 in_type) { m_userDataType = in_type; }
    void SetVerboseType(tolva_int16 in_type) { m_verboseType = in_type; }
    void SetDataTypeVersion(tolva_int16 in_version) { m_dataTypeVersion = in_version; }
    void SetIntervalCode(tolva_int16 in_code) { m_intervalCode = in_code; }
    void SetCreateParams(const tolva_wstring& in_text) { m_createParams.Set(in_text); }
    void SetLiteralPrefix(const tolva_wstring& in_text) { m_literalPrefix.Set(in_text); }
    void SetLiteralSuffix(const tolva_wstring& in_text) { m_literalSuffix.Set(in_text); }
    void SetLocalTypeName(const tolva_wstring& in_text) { m_localTypeName.Set(in_text); }
    void SetTypeName(const tolva_wstring& in_text) { m_typeName.Set(in_text); }
    void SetBufferOwnership(TDWBufferOwnership in_owned) { m_bufferOwned = in_owned; }
    void SetIsFixedPrecScale(bool in_flag) { m_isFixedPrecScale = in_flag; }
    void SetIsWideType(bool in_flag) { m_isWideType = in_flag; }

private:
    // The factory needs Text::Share, and must write m_isUnsigned directly because SetIsUnsigned
    // would call back into it.
    friend class SqlTypeMetadataFactory;

    // A text member: a string of static storage that is shared, not copied
    // (the factory's per-type defaults), until a setter gives it its own copy.
    class Text
    {
    public:
        const tolva_wstring& Get() const { return (nullptr != m_shared) ? *m_shared : m_own; }
        void Set(const tolva_wstring& in_text)
        {
            m_own = in_text;
            m_shared = nullptr;
        }
        void Share(const tolva_wstring& in_static)
        {
            // Only the address is kept, so the string must outlive this object and its copies; a
            // temporary would leave a dangling pointer.
            m_shared = &in_static;
            m_own.Clear();
        }

    private:
        // Null means that m_own holds the text. Copying a Text copies this pointer, so the copy
        // shares the same static string.
        const tolva_wstring* m_shared = nullptr;
        tolva_wstring m_own;
    };

    // The DECIMAL of the store itself keeps the full exact-numeric width.
    bool IsFullWidthDecimal() const;

    // Not owned, and may be null. The factory must outlive the metadata, since sign changes and
    // display sizes follow this pointer.
    SqlTypeMetadataFactory* m_parentFactory;
    tolva_uint32 m_columnSize = 0;
    tolva_uint32 m_displaySize = 0;
    tolva_int16 m_dataSourceType = 0;
    tolva_int16 m_sqlType = 0;
    tolva_uint16 m_userDataType = 0;
    tolva_int16 m_verboseType = 0;
    tolva_int16 m_dataTypeVersion = 1;
    tolva_int16 m_intervalCode = 0;
    // A length for most types, but the number of digits of the leading field for an interval.
    tolva_unsigned_native m_lengthOrIntervalPrecision = 0;
    tolva_int16 m_scale = 0;
    tolva_int16 m_precision = 0;
    Text m_createParams;
    Text m_literalPrefix;
    Text m_literalSuffix;
    Text m_localTypeName;
    Text m_typeName;
    TDWBufferOwnership m_bufferOwned = TDW_BUFFER_OWNED;
    bool m_isFixedPrecScale = false;
    bool m_isUnsigned = false;
    bool m_isWideType = false;
    bool m_shouldReturnPrecision = false;
};

} // namespace Support
} // namespace Tolva
