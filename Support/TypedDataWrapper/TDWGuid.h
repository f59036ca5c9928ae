// An SQL GUID in the layout of the ODBC SQLGUID structure, so values copy
// to and from application buffers unchanged; a validity flag follows.
// Text: 8-4-4-4-12 hexadecimal digits, read in either case, written upper.
#pragma once

#include "Support/PlatformAbstraction/tolva_wstring.h"
#include "Support/TolvaTypes.h"

#include <string>

namespace Tolva {
namespace Support {

class TDWGuid
{
public:
    static constexpr tolva_uint32 SORTKEY_LENGTH = 16;

    // All zero, not valid.
    TDWGuid();
    TDWGuid(tolva_uint32 in_data1, tolva_uint16 in_data2, tolva_uint16 in_data3, const tolva_byte* in_data4);
    // The copy is valid whatever the source's flag; assignment carries it.
    TDWGuid(const TDWGuid& in_other);
    TDWGuid& operator=(const TDWGuid& in_other);
    TDWGuid(const tolva_char* in_value, bool in_throwOnError);
    TDWGuid(const tolva_char* in_value, tolva_size_t in_length, bool in_throwOnError);
    TDWGuid(const std::string& in_value, bool in_throwOnError);
    TDWGuid(const tolva_wstring& in_value, bool in_throwOnError);
    TDWGuid(const tolva_byte* in_sortkeyBuffer, tolva_size_t in_length, bool in_throwOnError);

    // Blanks around and braces are allowed; a failure throws
    // TL_ERR_INVALID_GUID_VALUE with the text or clears IsValid.
    void Set(const tolva_char* in_value, tolva_size_t in_length, bool in_throwOnError);
    void Set(const tolva_char* in_value, bool in_throwOnError);
    void Set(const std::string& in_value, bool in_throwOnError);
    void Set(const tolva_wstring& in_value, bool in_throwOnError);

    tolva_size_t GetSortKey(tolva_byte* io_buffer, tolva_size_t in_length) const;

    // The 36 characters, and a NUL when asked.
    void ToCharArray(tolva_char* in_target, bool in_nullTerminate) const;
    void ToCharArray(tolva_char* in_target, tolva_size_t& out_length) const;
    // A new 37-byte array (delete[] it).
    tolva_char* ToCharArray(tolva_size_t& out_length) const;
    std::string ToString() const;

    bool operator==(const TDWGuid& in_other) const;
    bool operator!=(const TDWGuid& in_other) const { return !(*this == in_other); }
    // Data1, Data2, Data3 as numbers, then Data4 bytewise; IsValid apart.
    bool operator<(const TDWGuid& in_other) const { return Compare(in_other) < 0; }
    bool operator>(const TDWGuid& in_other) const { return Compare(in_other) > 0; }
    bool operator<=(const TDWGuid& in_other) const { return (*this == in_other) || (*this < in_other); }
    bool operator>=(const TDWGuid& in_other) const { return (*this == in_other) || (*this > in_other); }

    // Hash of the 16 data bytes of the GUID stored at in_buffer.
    tolva_uint64 Hash(const tolva_byte* in_buffer, tolva_uint32 in_seed) const;

    tolva_uint32 Data1;
    tolva_uint16 Data2;
    tolva_uint16 Data3;
    tolva_byte Data4[8];
    bool IsValid;

private:
    int Compare(const TDWGuid& in_other) const;
};

} // namespace Support
} // namespace Tolva
