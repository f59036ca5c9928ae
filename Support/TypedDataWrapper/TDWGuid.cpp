// An SQL GUID in the layout of the ODBC SQLGUID structure.
#include "Support/TypedDataWrapper/TDWGuid.h"

#include "Support/PlatformAbstraction/IntegerSortKeyGetter.h"
#include "Support/PlatformAbstraction/NumberConverter.h"
#include "Support/PlatformAbstraction/TypeConverter.h"
#include "Support/TolvaAbort.h"
#include "Support/TypedDataWrapper/TDWHash.h"
#include "Support/TypedDataWrapper/TDWValueSupport.h"

#include <cstring>

namespace Tolva {
namespace Support {

using namespace TDWValueSupport;

namespace {

// Pairs of hex digits into bytes, from the last pair first when
// in_readReverse (least significant byte first, the native order of the
// integer fields on this platform).
bool FromBinaryHex(const tolva_char* in_source, tolva_size_t in_sourceLength, tolva_byte* in_target, bool in_readReverse)
{
    TOLVA_ASSERT(in_source);
    TOLVA_ASSERT(in_target);
    TOLVA_ASSERT(0 == (in_sourceLength % 2));
    const tolva_size_t count = in_sourceLength / 2;
    for (tolva_size_t i = 0; i < count; ++i)
    {
        // Each pair keeps its own digit order; reversing affects only which pair comes first.
        // "00112233" gives 33 22 11 00 when read in reverse and 00 11 22 33 otherwise.
        const tolva_size_t pair = in_readReverse ? count - 1 - i : i;
        const int high = NumberConverter::HexDigitValue(in_source[2 * pair]);
        const int low = NumberConverter::HexDigitValue(in_source[2 * pair + 1]);
        // HexDigitValue gives a negative number for a character that is no hex digit. The bytes
        // already written to in_target stay there, so on false the target is partly filled.
        if ((high < 0) || (low < 0))
        {
            return false;
        }
        in_target[i] = static_cast<tolva_byte>(high * 16 + low);
    }
    return true;
}

// Reads exactly 2 * sizeof(T) characters without looking for an end, so the caller must have
// checked the length. out_value is left alone on failure.
template <typename T>
bool ReadNumber(const tolva_char* in_source, T& out_value)
{
    tolva_byte bytes[sizeof(T)];
    if (!FromBinaryHex(in_source, 2 * sizeof(T), bytes, true))
    {
        return false;
    }
    T value = 0;
    for (size_t i = sizeof(T); i > 0; --i)
    {
        // Adding the bytes from the most significant down gives the number itself: 33 22 11 00
        // becomes 0x00112233 for a four-byte T.
        value = static_cast<T>((value << 4 << 4) | bytes[i - 1]);
    }
    out_value = value;
    return true;
}

} // namespace

TDWGuid::TDWGuid() : Data1(0), Data2(0), Data3(0), Data4{}, IsValid(false)
{
}

TDWGuid::TDWGuid(tolva_uint32 in_data1, tolva_uint16 in_data2, tolva_uint16 in_data3, const tolva_byte* in_data4)
    : Data1(in_data1), Data2(in_data2), Data3(in_data3), Data4{}, IsValid(true)
{
    // in_data4 must point to 8 readable bytes.
    memcpy(Data4, in_data4, sizeof(Data4));
}

TDWGuid::TDWGuid(const TDWGuid& in_other)
    : Data1(in_other.Data1), Data2(in_other.Data2), Data3(in_other.Data3), Data4{}, IsValid(true)
{
    memcpy(Data4, in_other.Data4, sizeof(Data4));
}

TDWGuid& TDWGuid::operator=(const TDWGuid& in_other)
{
    Data1 = in_other.Data1;
    Data2 = in_other.Data2;
    Data3 = in_other.Data3;
    memcpy(Data4, in_other.Data4, sizeof(Data4));
    IsValid = in_other.IsValid;
    return *this;
}

TDWGuid::TDWGuid(const tolva_char* in_value, bool in_throwOnError) : TDWGuid()
{
    Set(in_value, in_throwOnError);
}

TDWGuid::TDWGuid(const tolva_char* in_value, tolva_size_t in_length, bool in_throwOnError) : TDWGuid()
{
    Set(in_value, in_length, in_throwOnError);
}

TDWGuid::TDWGuid(const std::string& in_value, bool in_throwOnError) : TDWGuid()
{
    Set(in_value, in_throwOnError);
}

TDWGuid::TDWGuid(const tolva_wstring& in_value, bool in_throwOnError) : TDWGuid()
{
    Set(in_value, in_throwOnError);
}

TDWGuid::TDWGuid(const tolva_byte* in_sortkeyBuffer, tolva_size_t in_length, bool) : TDWGuid()
{
    TOLVA_ASSERT(in_length == TDWGuid::SORTKEY_LENGTH);
    TOLVA_ASSERT(in_sortkeyBuffer);
    // The offsets 0, 4, 6 and 8 mirror GetSortKey; a change to one side must be made on the other.
    IntegerSortKeyGetter::GetTolvaUInt32FromSortKey(Data1, in_sortkeyBuffer, 4);
    IntegerSortKeyGetter::GetTolvaUInt16FromSortKey(Data2, in_sortkeyBuffer + 4, 2);
    IntegerSortKeyGetter::GetTolvaUInt16FromSortKey(Data3, in_sortkeyBuffer + 6, 2);
    memcpy(Data4, in_sortkeyBuffer + 8, sizeof(Data4));
    // The 16 key bytes carry no flag. GetSortKey asserts IsValid before it writes a key, so a
    // decoded key stands for a valid value.
    IsValid = true;
}

// Trims blanks, takes off one pair of braces, then checks the length and the dashes before reading
// digits. Null counts as empty text and fails like other bad input.
void TDWGuid::Set(const tolva_char* in_value, tolva_size_t in_length, bool in_throwOnError)
{
    const tolva_char* text = in_value;
    tolva_size_t length = (nullptr == in_value) ? 0 : in_length;
    while ((0 < length) && (' ' == text[0]))
    {
        ++text;
        --length;
    }
    while ((0 < length) && (' ' == text[length - 1]))
    {
        --length;
    }
    // The parameter is the trimmed text; an all-blank text is shown as given.
    const tolva_wstring param =
        (0 == length) ? TextParameter(in_value, (nullptr == in_value) ? 0 : in_length) : TextParameter(text, length);

    bool ok = (0 < length);
    // The braces must come as a pair. Blanks inside them are not trimmed, so they fail the length
    // test below.
    if (ok && ('{' == text[0]))
    {
        // The length test keeps length - 2 from wrapping round when the text is a lone brace.
        ok = (2 <= length) && ('}' == text[length - 1]);
        if (ok)
        {
            ++text;
            length -= 2;
        }
    }
    // The length comes first in the chain, so the dash positions are read only when all 36
    // characters are there.
    ok = ok && (36 == length) && ('-' == text[8]) && ('-' == text[13]) && ('-' == text[18]) && ('-' == text[23]);
    // The digit groups start at 0, 9, 14, 19 and 24, the places where ToCharArray writes them. The
    // chain stops at the first bad group and the fields read before it keep their new values, so
    // the data means something only while IsValid is true.
    ok = ok && ReadNumber(text, Data1) && ReadNumber(text + 9, Data2) && ReadNumber(text + 14, Data3) &&
         FromBinaryHex(text + 19, 4, Data4, false) && FromBinaryHex(text + 24, 12, Data4 + 2, false);
    IsValid = ok;
    if (!ok && in_throwOnError)
    {
        // param was taken before the braces were removed, so the message shows them.
        ThrowSupportError(TL_ERR_INVALID_GUID_VALUE, {param});
    }
}

void TDWGuid::Set(const tolva_char* in_value, bool in_throwOnError)
{
    Set(in_value, (nullptr == in_value) ? 0 : strlen(in_value), in_throwOnError);
}

void TDWGuid::Set(const std::string& in_value, bool in_throwOnError)
{
    // The size is passed on, so a NUL inside the string counts as a character and makes the text
    // invalid.
    Set(in_value.data(), in_value.size(), in_throwOnError);
}

void TDWGuid::Set(const tolva_wstring& in_value, bool in_throwOnError)
{
    Set(in_value.GetAsPlatformString(), in_throwOnError);
}

// Writes Data1, Data2 and Data3 as integer keys and Data4 as it is, the same sequence in which
// Compare looks at them. The buffer may be longer than 16 bytes; the return value tells how much
// was used.
tolva_size_t TDWGuid::GetSortKey(tolva_byte* io_buffer, tolva_size_t in_length) const
{
    TOLVA_ASSERT(in_length >= TDWGuid::SORTKEY_LENGTH);
    TOLVA_ASSERT(io_buffer);
    TOLVA_ASSERT(IsValid);
    IntegerSortKeyGetter::GetSortKeyFromTolvaUInt32(Data1, io_buffer, 4);
    IntegerSortKeyGetter::GetSortKeyFromTolvaUInt16(Data2, io_buffer + 4, 2);
    IntegerSortKeyGetter::GetSortKeyFromTolvaUInt16(Data3, io_buffer + 6, 2);
    memcpy(io_buffer + 8, Data4, sizeof(Data4));
    return SORTKEY_LENGTH;
}

void TDWGuid::ToCharArray(tolva_char* in_target, bool in_nullTerminate) const
{
    // The target needs room for 36 characters, or 37 with the NUL.
    TOLVA_ASSERT(in_target);
    // The integer fields in native order, most significant byte first; Data4 in order.
    TypeConverter::ConvertToHexString(reinterpret_cast<const tolva_byte*>(&Data1), 4, in_target, true);
    in_target[8] = '-';
    TypeConverter::ConvertToHexString(reinterpret_cast<const tolva_byte*>(&Data2), 2, in_target + 9, true);
    in_target[13] = '-';
    TypeConverter::ConvertToHexString(reinterpret_cast<const tolva_byte*>(&Data3), 2, in_target + 14, true);
    in_target[18] = '-';
    TypeConverter::ConvertToHexString(Data4, 2, in_target + 19, false);
    in_target[23] = '-';
    TypeConverter::ConvertToHexString(Data4 + 2, 6, in_target + 24, false);
    if (in_nullTerminate)
    {
        in_target[36] = '\0';
    }
}

void TDWGuid::ToCharArray(tolva_char* in_target, tolva_size_t& out_length) const
{
    // The NUL is always written here, so the target needs 37 characters although out_length says
    // 36.
    ToCharArray(in_target, true);
    out_length = 36;
}

tolva_char* TDWGuid::ToCharArray(tolva_size_t& out_length) const
{
    tolva_char* target = new tolva_char[37];
    ToCharArray(target, out_length);
    return target;
}

std::string TDWGuid::ToString() const
{
    tolva_char text[37];
    ToCharArray(text, true);
    return std::string(text, 36);
}

bool TDWGuid::operator==(const TDWGuid& in_other) const
{
    // Two invalid GUIDs with the same data are equal. A valid and an invalid one with the same
    // data are unequal, yet neither is less than the other.
    return (0 == Compare(in_other)) && (IsValid == in_other.IsValid);
}

int TDWGuid::Compare(const TDWGuid& in_other) const
{
    if (Data1 != in_other.Data1)
    {
        return (Data1 < in_other.Data1) ? -1 : 1;
    }
    if (Data2 != in_other.Data2)
    {
        return (Data2 < in_other.Data2) ? -1 : 1;
    }
    if (Data3 != in_other.Data3)
    {
        return (Data3 < in_other.Data3) ? -1 : 1;
    }
    // memcmp promises only the sign of its result, so callers must test for below, equal to or
    // above zero and not for -1 or 1.
    return memcmp(Data4, in_other.Data4, sizeof(Data4));
}

tolva_uint64 TDWGuid::Hash(const tolva_byte* in_buffer, tolva_uint32 in_seed) const
{
    // Data1 to Data4 fill 4 + 2 + 2 + 8 bytes without gaps, so the first 16 bytes leave out the
    // IsValid flag behind them. These are bytes in native order, so hashing a sort key of the same
    // GUID can give another result.
    return TDWHashBytes(in_buffer, SORTKEY_LENGTH, in_seed);
}

} // namespace Support
} // namespace Tolva
