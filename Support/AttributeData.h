// One typed ODBC attribute value: a handle, a 16-, 32- or native-width
// integer, or a wide string. It refuses to be read as a type it does not
// hold; copies are made with Clone.
#pragma once

#include "Support/AutoPtr.h"
#include "Support/PlatformAbstraction/tolva_wstring.h"
#include "Support/TolvaTypes.h"

namespace Tolva {

// A pointer-sized opaque handle.
typedef void* tolva_handle;

namespace Support {

enum AttributeType : int
{
    ATTR_POINTER = 0,
    ATTR_WSTRING = 2,
    ATTR_INT32 = 3,
    ATTR_UINT32 = 4,
    ATTR_INT16 = 5,
    ATTR_UINT16 = 6,
    ATTR_INT_NATIVE = 7,
    ATTR_UINT_NATIVE = 8
};

// "POINTER", "WSTRING", ..., "UINT NATIVE".
const char* ToString(AttributeType in_type);

class AttributeData
{
public:
    // Selects a constructor by attribute type.
    template <AttributeType T>
    struct TypeTag
    {
    };

    AttributeData(tolva_handle in_value, TypeTag<ATTR_POINTER>);
    AttributeData(AutoPtr<tolva_wstring> in_value, TypeTag<ATTR_WSTRING>);
    AttributeData(tolva_int32 in_value, TypeTag<ATTR_INT32>);
    AttributeData(tolva_uint32 in_value, TypeTag<ATTR_UINT32>);
    AttributeData(tolva_int16 in_value, TypeTag<ATTR_INT16>);
    AttributeData(tolva_uint16 in_value, TypeTag<ATTR_UINT16>);
    AttributeData(tolva_signed_native in_value, TypeTag<ATTR_INT_NATIVE>);
    AttributeData(tolva_unsigned_native in_value, TypeTag<ATTR_UINT_NATIVE>);
    ~AttributeData();

    AttributeData(const AttributeData&) = delete;
    AttributeData& operator=(const AttributeData&) = delete;

    // Heap objects owned by the caller.
    static AttributeData* MakeNewPointerAttributeData(tolva_handle in_value);
    static AttributeData* MakeNewInt16AttributeData(tolva_int16 in_value);
    static AttributeData* MakeNewUInt16AttributeData(tolva_uint16 in_value);
    static AttributeData* MakeNewInt32AttributeData(tolva_int32 in_value);
    static AttributeData* MakeNewUInt32AttributeData(tolva_uint32 in_value);
    static AttributeData* MakeNewIntNativeAttributeData(tolva_signed_native in_value);
    static AttributeData* MakeNewUIntNativeAttributeData(tolva_unsigned_native in_value);
    // Takes ownership of the heap string.
    static AttributeData* MakeNewWStringAttributeData(tolva_wstring* in_value);
    static AttributeData* MakeNewWStringAttributeData(const tolva_wstring& in_value);
    static AttributeData* MakeNewWStringAttributeData(tolva_wstring&& io_value);
    // A value serialised in the machine's byte order; a string is a 4-byte
    // byte count and that many bytes of UTF-16.
    static AttributeData* MakeNewAttributeDataFromTolvaByte(AttributeType in_attrDataType, const tolva_byte* in_buffer);

    static bool IsAttributeType(int in_value);

    AttributeType GetType() const { return m_type; }
    tolva_handle GetPointerValue() const;
    const tolva_wstring* GetWStringValue() const;
    tolva_int16 GetInt16Value() const;
    tolva_uint16 GetUInt16Value() const;
    // Also from the 16-bit types.
    tolva_int32 GetInt32Value() const;
    // Also from ATTR_UINT16.
    tolva_uint32 GetUInt32Value() const;
    // Also from ATTR_INT32.
    tolva_signed_native GetIntNativeValue() const;
    // Also from ATTR_UINT32.
    tolva_unsigned_native GetUIntNativeValue() const;

    AttributeData* Clone() const;
    void Swap(AttributeData& io_other);
    tolva_wstring ToString() const;

    // Different types are unequal; ordering puts the smaller type first.
    bool operator==(const AttributeData& in_other) const;
    bool operator!=(const AttributeData& in_other) const { return !(*this == in_other); }
    bool operator<(const AttributeData& in_other) const;

private:
    union Storage
    {
        tolva_handle m_pointer;
        tolva_wstring* m_wstring;
        tolva_int32 m_int32;
        tolva_uint32 m_uint32;
        tolva_int16 m_int16;
        tolva_uint16 m_uint16;
        tolva_signed_native m_intNative;
        tolva_unsigned_native m_uintNative;
    };

    void CheckType(const char* in_function, int in_line, AttributeType in_first,
                   AttributeType in_second = static_cast<AttributeType>(-1),
                   AttributeType in_third = static_cast<AttributeType>(-1)) const;

    AttributeType m_type;
    Storage m_data;
};

} // namespace Support
} // namespace Tolva
