// A setting or property value held as text with the type it came from, so
// that it can be read back as a number, a boolean or text.
#pragma once

#include "Support/PlatformAbstraction/tolva_wstring.h"
#include "Support/TolvaTypes.h"

namespace Tolva {
namespace Support {

class Variant
{
public:
    enum VariantValueType : int
    {
        TYPE_WSTRING = 0,
        TYPE_STRING = 1,
        TYPE_UINT16 = 2,
        TYPE_UINT32 = 3,
        TYPE_UINT64 = 4,
        TYPE_INT16 = 5,
        TYPE_INT32 = 6,
        TYPE_INT64 = 7,
        TYPE_NULL = 8,
        TYPE_BOOL = 9
    };

    Variant();
    Variant(const tolva_wstring& in_value);
    Variant(tolva_wstring&& io_value);
    Variant(const wchar_t* in_value);
    Variant(const tolva_string& in_value);
    Variant(const tolva_char* in_value);
    Variant(tolva_uint16 in_value);
    Variant(tolva_uint32 in_value);
    Variant(tolva_uint64 in_value);
    Variant(tolva_int16 in_value);
    Variant(tolva_int32 in_value);
    Variant(tolva_int64 in_value);
    Variant(bool in_value);
    Variant(const Variant& in_other);
    Variant(Variant&& io_other) noexcept;

    Variant& operator=(const Variant& in_other);
    Variant& operator=(Variant&& io_other) noexcept;

    void Swap(Variant& io_other) noexcept;

    VariantValueType GetValueType() const { return m_valueType; }
    const tolva_wstring& GetWStringValue() const { return m_value; }
    tolva_string GetStringValue() const;

    // Lenient: any text but "", "false", "no" and the one letters 0 F f N n
    // reads true. Not for settings that guard security.
    bool GetBoolValue() const;

    // Strict yes/no for settings that guard security (certificate checks
    // and the like): true only for "1", "true", "yes" and "on", false only
    // for "0", "false", "no", "off" and the empty or null value, all without
    // regard to case or surrounding blanks. Anything else throws
    // "InvalidBooleanSetting", so a mistyped value never switches a check off.
    bool GetStrictBoolValue() const;

    // The text parsed as that type, whatever the value type says; text that
    // is not such a number throws the number-conversion exceptions.
    tolva_uint16 GetUInt16Value() const;
    tolva_uint32 GetUInt32Value() const;
    tolva_uint64 GetUInt64Value() const;
    tolva_unsigned_native GetUIntNativeValue() const;
    tolva_int16 GetInt16Value() const;
    tolva_int32 GetInt32Value() const;
    tolva_int64 GetInt64Value() const;
    tolva_signed_native GetIntNativeValue() const;

    // The texts alone are compared.
    bool operator==(const Variant& in_other) const { return m_value == in_other.m_value; }
    bool operator!=(const Variant& in_other) const { return m_value != in_other.m_value; }
    bool operator<(const Variant& in_other) const { return m_value < in_other.m_value; }

private:
    Variant(tolva_wstring in_value, VariantValueType in_type);

    tolva_wstring m_value;
    VariantValueType m_valueType;
};

} // namespace Support
} // namespace Tolva
