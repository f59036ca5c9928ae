// Bytes to and from hexadecimal text.
#include "DSI/DSITypeUtilities.h"

#include "DSI/Exceptions/DSIException.h"
#include "Support/PlatformAbstraction/Threading/SingletonWrapperT.h"
#include "Support/TolvaAbort.h"
#include "Support/TypedDataWrapper/SqlData.h"
#include "Support/TypedDataWrapper/SqlDataTypeUtilities.h"
#include "Support/TypedDataWrapper/SqlTypeMetadata.h"

#include <algorithm>

namespace Tolva {
namespace DSI {

namespace {

// Turns bytes into hexadecimal text and back, and delivers binary and character values into a
// SqlData one piece at a time. The copying forms for binary and narrow text all end in
// OutputCopiedBytes, the attached form points the SqlData at the caller's memory, and wide text
// goes on to OutputConvertedStringData as UTF-16. No position is kept between calls: the caller
// passes the offset, adds the length it received and calls again while the answer is true.
int HexDigitValue(char in_digit)
{
    // Folding a to f first lets one range test serve both cases: 'b' becomes 'B' and gives 66 - 65
    // + 10 = 11.
    const char upper = ((in_digit >= 'a') && (in_digit <= 'f')) ? static_cast<char>(in_digit - 'a' + 'A') : in_digit;
    if ((upper >= 'A') && (upper <= 'F'))
    {
        return upper - 'A' + 10;
    }
    if ((upper >= '0') && (upper <= '9'))
    {
        return upper - '0';
    }
    TOLVA_THROW(DSIException(DIAG_GENERAL_ERROR, "DSIHexToBinaryConversionInvalidCharacterError",
                             std::vector<tolva_wstring>(1, tolva_wstring(std::string(1, in_digit)))));
}

// The one procedure behind the copying binary and narrow forms.
bool OutputCopiedBytes(const void* in_value, tolva_size_t in_length, SqlData* io_data, tolva_signed_native in_offset,
                       tolva_signed_native in_maxSize)
{
    TOLVA_ASSERT(io_data);
    // The value is copied into memory the SqlData manages itself, so one set up for attached
    // buffers does not belong here.
    TOLVA_ASSERT(io_data->GetMetadata()->GetBufferOwnership() == TDW_BUFFER_OWNED);
    if (nullptr == in_value)
    {
        io_data->SetNull(true);
        return false;
    }
    io_data->SetNull(false);
    // An offset past the end would make the rest wrap around into a huge copy.
    TOLVA_ASSERT(in_offset >= 0);
    // An offset equal to the length is allowed and gives an empty piece, not NULL, with the answer
    // false.
    TOLVA_ASSERT(static_cast<tolva_size_t>(in_offset) <= in_length);
    const tolva_uint32 remaining = static_cast<tolva_uint32>(in_length - static_cast<tolva_size_t>(in_offset));
    // RETRIEVE_ALL_DATA is -1 and would fail the size comparison, so it has its own test. With 10
    // bytes, offset 4 and maximum 4, 6 remain, 4 are delivered and the answer is true; at offset 8
    // the last 2 follow with false.
    const bool allOfIt = (RETRIEVE_ALL_DATA == in_maxSize) || (in_maxSize >= static_cast<tolva_signed_native>(remaining));
    const tolva_uint32 pieceLength = allOfIt ? remaining : static_cast<tolva_uint32>(in_maxSize);
    // The length has to be set before the copy, which takes GetLength() as the room in the
    // destination.
    io_data->SetLength(pieceLength);
    tolva_memcpy(io_data->GetBuffer(), io_data->GetLength(), static_cast<const tolva_byte*>(in_value) + in_offset,
                 pieceLength);
    return !allOfIt;
}

} // namespace

// The caller provides 2 * in_length characters in out_buffer.
void DSITypeUtilities::BinaryToHexString(const void* in_buffer, tolva_size_t in_length, char* out_buffer)
{
    static const char DIGITS[] = "0123456789ABCDEF";
    TOLVA_ASSERT(in_buffer);
    TOLVA_ASSERT(out_buffer);
    const tolva_byte* bytes = static_cast<const tolva_byte*>(in_buffer);
    for (tolva_size_t i = 0; i < in_length; ++i)
    {
        // The high half of the byte comes first: 0x3F becomes '3' and then 'F'.
        out_buffer[2 * i] = DIGITS[bytes[i] >> 4];
        out_buffer[2 * i + 1] = DIGITS[bytes[i] & 0x0F];
    }
}

// An odd size is refused before anything is written, but a bad digit is noticed only when its pair
// is reached, so out_buffer may already hold the bytes before it.
void DSITypeUtilities::HexStringToBinary(const char* in_hexString, tolva_size_t in_size, void* out_buffer)
{
    TOLVA_ASSERT(in_hexString);
    TOLVA_ASSERT(out_buffer);
    if (0 != (in_size % 2))
    {
        TOLVA_THROW(DSIException(DIAG_GENERAL_ERROR, "DSIHexToBinaryConversionOddLengthError"));
    }
    tolva_byte* bytes = static_cast<tolva_byte*>(out_buffer);
    for (tolva_size_t i = 0; i < in_size; i += 2)
    {
        const int high = HexDigitValue(in_hexString[i]);
        const int low = HexDigitValue(in_hexString[i + 1]);
        // "3F" gives 3 * 16 + 15 = 63, the reverse of BinaryToHexString.
        bytes[i / 2] = static_cast<tolva_byte>(high * 16 + low);
    }
}

bool DSITypeUtilities::OutputVarBinaryData(const void* in_value, tolva_size_t in_length, SqlData* io_data,
                                           tolva_signed_native in_offset, tolva_signed_native in_maxSize)
{
    return OutputCopiedBytes(in_value, in_length, io_data, in_offset, in_maxSize);
}

bool DSITypeUtilities::OutputAttachedVarBinaryData(const void* in_value, tolva_uint32 in_length, SqlData& io_data,
                                                   tolva_signed_native in_offset, tolva_signed_native in_maxSize)
{
    if (nullptr == in_value)
    {
        io_data.SetNull(true);
        return false;
    }
    io_data.SetNull(false);
    tolva_byte* value = static_cast<tolva_byte*>(const_cast<void*>(in_value));
    // As an unsigned number a negative offset becomes huge, so it lands here together with offsets
    // at or past the end: an empty value, not NULL, and nothing remaining.
    if (static_cast<tolva_uint64>(in_offset) >= in_length)
    {
        io_data.AttachBuffer(value, 0);
        return false;
    }
    tolva_uint64 pieceLength = in_length - static_cast<tolva_uint64>(in_offset);
    bool dataRemains = false;
    // The strict comparison keeps the last piece from announcing more. With length 10 and offset
    // 4, a maximum of 6 reaches 10 and answers false, while 5 reaches 9, delivers 5 bytes and
    // answers true.
    if ((RETRIEVE_ALL_DATA != in_maxSize) &&
        (static_cast<tolva_uint64>(in_offset) + static_cast<tolva_uint64>(in_maxSize) < in_length))
    {
        pieceLength = std::min<tolva_uint64>(static_cast<tolva_uint64>(in_maxSize), TOLVA_UINT32_MAX);
        dataRemains = true;
    }
    io_data.AttachBuffer(value + in_offset, static_cast<tolva_uint32>(pieceLength));
    return dataRemains;
}

// data() of a std::string is not null even when the string is empty, so this form delivers an
// empty value and never NULL.
bool DSITypeUtilities::OutputVarCharStringData(const std::string& in_value, SqlData* io_data,
                                               tolva_signed_native in_offset, tolva_signed_native in_maxSize)
{
    return OutputCopiedBytes(in_value.data(), in_value.size(), io_data, in_offset, in_maxSize);
}

bool DSITypeUtilities::OutputVarCharStringData(const std::string* in_value, SqlData* io_data,
                                               tolva_signed_native in_offset, tolva_signed_native in_maxSize)
{
    // A null pointer breaks the precondition here; it does not stand for NULL as it does in the
    // wide form.
    TOLVA_ASSERT(in_value);
    return OutputVarCharStringData(*in_value, io_data, in_offset, in_maxSize);
}

bool DSITypeUtilities::OutputVarCharStringData(const char* in_value, tolva_size_t in_length, SqlData* io_data,
                                               tolva_signed_native in_offset, tolva_signed_native in_maxSize)
{
    return OutputCopiedBytes(in_value, in_length, io_data, in_offset, in_maxSize);
}

bool DSITypeUtilities::OutputWVarCharStringData(const tolva_wstring* in_value, SqlData* io_data,
                                                tolva_signed_native in_offset, tolva_signed_native in_maxSize)
{
    TOLVA_ASSERT(io_data);
    if ((nullptr == in_value) || in_value->IsNull())
    {
        io_data->SetNull(true);
        return false;
    }
    // An empty text is a value, not NULL, whatever buffer it has.
    static const char16_t s_noUnits[1] = {0};
    // OutputConvertedStringData takes a null pointer for NULL, so an empty text passes the address
    // of s_noUnits with length 0 instead of a buffer that might be null.
    const void* units = in_value->IsEmpty() ? static_cast<const void*>(s_noUnits) : in_value->GetConstBuffer();
    return OutputConvertedStringData(units, static_cast<tolva_size_t>(in_value->GetLengthInBytes()), ENC_UTF16_LE,
                                     io_data, in_offset, in_maxSize);
}

bool DSITypeUtilities::OutputWVarCharStringData(const tolva_wstring& in_value, SqlData* io_data,
                                                tolva_signed_native in_offset, tolva_signed_native in_maxSize)
{
    return OutputWVarCharStringData(&in_value, io_data, in_offset, in_maxSize);
}

void DSITypeUtilities::GetDefaultTypeName(short in_sqlType, tolva_wstring& out_typeName)
{
    out_typeName = SingletonWrapperT<SqlDataTypeUtilities>::GetInstance()->GetStringForSqlType(in_sqlType);
}

} // namespace DSI
} // namespace Tolva
