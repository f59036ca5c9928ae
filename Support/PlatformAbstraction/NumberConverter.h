// Numbers to decimal text and decimal text to numbers; every operation is
// static and stateless. Integers go into caller buffers right-aligned (the
// result points at the first character); floating-point texts need 25
// characters. Text is parsed strictly: an optional sign and digits only,
// with exact overflow detection. in_throwOnTruncate picks what a stray
// character means: an error, or the end of the number. A value out of the
// type's range is an error either way.
#pragma once

#include "Support/PlatformAbstraction/tolva_wstring.h"
#include "Support/TolvaTypes.h"

namespace Tolva {
namespace Support {

class NumberConverter
{
public:
    // Characters that hold any floating-point text with its terminator.
    static constexpr tolva_size_t DOUBLE_TEXT_BUFFER_LENGTH = 25;

    // ---- numbers to text in a caller buffer of in_length characters ----
    static tolva_char* ConvertInt8ToString(tolva_int8 in_num, tolva_size_t in_length, tolva_char* io_buffer);
    static tolva_char* ConvertUInt8ToString(tolva_uint8 in_num, tolva_size_t in_length, tolva_char* io_buffer);
    static tolva_char* ConvertInt16ToString(tolva_int16 in_num, tolva_size_t in_length, tolva_char* io_buffer);
    static tolva_char* ConvertUInt16ToString(tolva_uint16 in_num, tolva_size_t in_length, tolva_char* io_buffer);
    static tolva_char* ConvertInt32ToString(tolva_int32 in_num, tolva_size_t in_length, tolva_char* io_buffer);
    static tolva_char* ConvertUInt32ToString(tolva_uint32 in_num, tolva_size_t in_length, tolva_char* io_buffer);
    static tolva_char* ConvertInt64ToString(tolva_int64 in_num, tolva_size_t in_length, tolva_char* io_buffer);
    static tolva_char* ConvertUInt64ToString(tolva_uint64 in_num, tolva_size_t in_length, tolva_char* io_buffer);

    // Integers: the terminator only when in_nullTerminate. Floating point:
    // in_nullTerminate must be false; the text is written left-aligned.
    template <typename T>
    static tolva_char* ConvertToString(T in_num, tolva_size_t in_length, tolva_char* io_buffer,
                                       bool in_nullTerminate);

    // Left-aligned with a terminator; returns the characters without it.
    static tolva_size_t ConvertDouble64ToCharArray(tolva_double64 in_num, tolva_char* out_buffer,
                                                   tolva_size_t in_bufferLength);
    static tolva_size_t ConvertDouble32ToCharArray(tolva_double32 in_num, tolva_char* out_buffer,
                                                   tolva_size_t in_bufferLength);
    static tolva_size_t ConvertDouble64ToCharArray(tolva_double64 in_num, tolva_char* out_buffer);
    static tolva_size_t ConvertDouble32ToCharArray(tolva_double32 in_num, tolva_char* out_buffer);
    // The same with in_significantDigits (at most 17) in place of the
    // type's round-trip digits.
    static tolva_size_t ConvertDouble64ToCharArray(tolva_double64 in_num, tolva_char* out_buffer,
                                                   tolva_size_t in_bufferLength, tolva_uint16 in_significantDigits);

    // ---- numbers to owned text ----
    static tolva_string ConvertInt8ToString(tolva_int8 in_num);
    static tolva_string ConvertUInt8ToString(tolva_uint8 in_num);
    static tolva_string ConvertInt16ToString(tolva_int16 in_num);
    static tolva_string ConvertUInt16ToString(tolva_uint16 in_num);
    static tolva_string ConvertInt32ToString(tolva_int32 in_num);
    static tolva_string ConvertUInt32ToString(tolva_uint32 in_num);
    static tolva_string ConvertInt64ToString(tolva_int64 in_num);
    static tolva_string ConvertUInt64ToString(tolva_uint64 in_num);
    static tolva_string ConvertIntNativeToString(tolva_signed_native in_num);
    static tolva_string ConvertUIntNativeToString(tolva_unsigned_native in_num);
    static tolva_string ConvertDouble32ToString(tolva_double32 in_num);
    static tolva_string ConvertDouble64ToString(tolva_double64 in_num);
    template <typename T>
    static tolva_string ConvertToString(T in_num);

    static tolva_wstring ConvertInt8ToWString(tolva_int8 in_num);
    static tolva_wstring ConvertUInt8ToWString(tolva_uint8 in_num);
    static tolva_wstring ConvertInt16ToWString(tolva_int16 in_num);
    static tolva_wstring ConvertUInt16ToWString(tolva_uint16 in_num);
    static tolva_wstring ConvertInt32ToWString(tolva_int32 in_num);
    static tolva_wstring ConvertUInt32ToWString(tolva_uint32 in_num);
    static tolva_wstring ConvertInt64ToWString(tolva_int64 in_num);
    static tolva_wstring ConvertUInt64ToWString(tolva_uint64 in_num);
    static tolva_wstring ConvertIntNativeToWString(tolva_signed_native in_num);
    static tolva_wstring ConvertUIntNativeToWString(tolva_unsigned_native in_num);
    static tolva_wstring ConvertDouble32ToWString(tolva_double32 in_num);
    static tolva_wstring ConvertDouble64ToWString(tolva_double64 in_num);
    template <typename T>
    static tolva_wstring ConvertToWString(T in_num);

    // ---- tests and counting ----
    // Decimal digits of the magnitude, 1 for 0; the sign is not counted.
    template <typename T>
    static tolva_uint8 GetNumberOfDigits(T in_value);
    // An infinity is not NaN.
    static bool IsNan(const tolva_double64& in_value);
    static bool IsNan(const tolva_double32& in_value);
    static bool IsDigit(tolva_char in_char) { return s_isDigitLookupTable[static_cast<unsigned char>(in_char)]; }
    // "0" to "9", "a" to "f" and "A" to "F".
    static bool IsHexDigit(tolva_char in_char);
    // The value of a hexadecimal digit of either case, -1 for any other character.
    static int HexDigitValue(tolva_char in_char);

    // ---- text to integers ----
    // Terminated text; over a tolva_string an embedded NUL ends the text.
    static tolva_int8 ConvertStringToInt8(const tolva_char* in_source, bool in_throwOnTruncate);
    static tolva_uint8 ConvertStringToUInt8(const tolva_char* in_source, bool in_throwOnTruncate);
    static tolva_int16 ConvertStringToInt16(const tolva_char* in_source, bool in_throwOnTruncate);
    static tolva_uint16 ConvertStringToUInt16(const tolva_char* in_source, bool in_throwOnTruncate);
    static tolva_int32 ConvertStringToInt32(const tolva_char* in_source, bool in_throwOnTruncate);
    static tolva_uint32 ConvertStringToUInt32(const tolva_char* in_source, bool in_throwOnTruncate);
    static tolva_int64 ConvertStringToInt64(const tolva_char* in_source, bool in_throwOnTruncate);
    static tolva_uint64 ConvertStringToUInt64(const tolva_char* in_source, bool in_throwOnTruncate);
    static tolva_signed_native ConvertStringToIntNative(const tolva_char* in_source, bool in_throwOnTruncate);
    static tolva_unsigned_native ConvertStringToUIntNative(const tolva_char* in_source, bool in_throwOnTruncate);
    // Counted text of in_length characters; an empty text is always an error.
    static tolva_int8 ConvertStringToInt8(const tolva_char* in_source, tolva_size_t in_length, bool in_throwOnTruncate);
    static tolva_uint8 ConvertStringToUInt8(const tolva_char* in_source, tolva_size_t in_length,
                                            bool in_throwOnTruncate);
    static tolva_int16 ConvertStringToInt16(const tolva_char* in_source, tolva_size_t in_length,
                                            bool in_throwOnTruncate);
    static tolva_uint16 ConvertStringToUInt16(const tolva_char* in_source, tolva_size_t in_length,
                                              bool in_throwOnTruncate);
    static tolva_int32 ConvertStringToInt32(const tolva_char* in_source, tolva_size_t in_length,
                                            bool in_throwOnTruncate);
    static tolva_uint32 ConvertStringToUInt32(const tolva_char* in_source, tolva_size_t in_length,
                                              bool in_throwOnTruncate);
    static tolva_int64 ConvertStringToInt64(const tolva_char* in_source, tolva_size_t in_length,
                                            bool in_throwOnTruncate);
    static tolva_uint64 ConvertStringToUInt64(const tolva_char* in_source, tolva_size_t in_length,
                                              bool in_throwOnTruncate);
    static tolva_signed_native ConvertStringToIntNative(const tolva_char* in_source, tolva_size_t in_length,
                                                        bool in_throwOnTruncate);
    static tolva_unsigned_native ConvertStringToUIntNative(const tolva_char* in_source, tolva_size_t in_length,
                                                           bool in_throwOnTruncate);
    static tolva_int8 ConvertStringToInt8(const tolva_string& in_source, bool in_throwOnTruncate);
    static tolva_uint8 ConvertStringToUInt8(const tolva_string& in_source, bool in_throwOnTruncate);
    static tolva_int16 ConvertStringToInt16(const tolva_string& in_source, bool in_throwOnTruncate);
    static tolva_uint16 ConvertStringToUInt16(const tolva_string& in_source, bool in_throwOnTruncate);
    static tolva_int32 ConvertStringToInt32(const tolva_string& in_source, bool in_throwOnTruncate);
    static tolva_uint32 ConvertStringToUInt32(const tolva_string& in_source, bool in_throwOnTruncate);
    static tolva_int64 ConvertStringToInt64(const tolva_string& in_source, bool in_throwOnTruncate);
    static tolva_uint64 ConvertStringToUInt64(const tolva_string& in_source, bool in_throwOnTruncate);
    static tolva_signed_native ConvertStringToIntNative(const tolva_string& in_source, bool in_throwOnTruncate);
    static tolva_unsigned_native ConvertStringToUIntNative(const tolva_string& in_source, bool in_throwOnTruncate);
    // UTF-8 first, then terminated.
    static tolva_int8 ConvertWStringToInt8(const tolva_wstring& in_source, bool in_throwOnTruncate);
    static tolva_uint8 ConvertWStringToUInt8(const tolva_wstring& in_source, bool in_throwOnTruncate);
    static tolva_int16 ConvertWStringToInt16(const tolva_wstring& in_source, bool in_throwOnTruncate);
    static tolva_uint16 ConvertWStringToUInt16(const tolva_wstring& in_source, bool in_throwOnTruncate);
    static tolva_int32 ConvertWStringToInt32(const tolva_wstring& in_source, bool in_throwOnTruncate);
    static tolva_uint32 ConvertWStringToUInt32(const tolva_wstring& in_source, bool in_throwOnTruncate);
    static tolva_int64 ConvertWStringToInt64(const tolva_wstring& in_source, bool in_throwOnTruncate);
    static tolva_uint64 ConvertWStringToUInt64(const tolva_wstring& in_source, bool in_throwOnTruncate);
    static tolva_signed_native ConvertWStringToIntNative(const tolva_wstring& in_source, bool in_throwOnTruncate);
    static tolva_unsigned_native ConvertWStringToUIntNative(const tolva_wstring& in_source, bool in_throwOnTruncate);

    // T: the eight integer types, tolva_double64 and tolva_double32.
    // Terminated (length by strlen for the floating types).
    template <typename T>
    static T ConvertStringToType(const tolva_char* in_source, bool in_throwOnTruncate);
    // Counted.
    template <typename T>
    static T ConvertStringToType(const tolva_char* in_source, tolva_size_t in_length, bool in_throwOnTruncate);
    template <typename T>
    static T ConvertStringToType(const tolva_string& in_source, bool in_throwOnTruncate);
    // UTF-8 first, then counted.
    template <typename T>
    static T ConvertWStringToType(const tolva_wstring& in_source, bool in_throwOnTruncate);

    // For text already known to be a sign and digits: characters are not
    // tested, but the range still is.
    template <typename T>
    static T ConvertStringToIntegerTypeUnsafe(const tolva_char* in_source, tolva_size_t in_length);
    template <typename T>
    static T ConvertStringToIntegerTypeUnsafe(const tolva_string& in_source);
    template <typename T>
    static T ConvertWStringToIntegerTypeUnsafe(const tolva_wstring& in_source);

    // ---- text to floating point ----
    // The whole text must be the number, else "StrToNumConvFailed" (with
    // in_throwOnTruncate) or 0 and *out_truncationOccurred set. A magnitude
    // beyond the type's range, or a non-zero one below it that would become
    // zero, throws NumberConversionOutOfRangeException either way.
    template <typename T>
    static T ConvertStringToFloatingPoint(const tolva_char* in_source, tolva_size_t in_length, bool in_throwOnTruncate,
                                          bool* out_truncationOccurred);
    template <typename T>
    static T ConvertStringToFloatingPoint(const tolva_char* in_source, bool in_throwOnTruncate);
    static tolva_double64 ConvertWStringToDouble(const tolva_wstring& in_source, bool in_throwOnTruncate);
    static tolva_double32 ConvertWStringToSingle(const tolva_wstring& in_source, bool in_throwOnTruncate);

    // True exactly for the bytes "0" to "9".
    static const bool s_isDigitLookupTable[256];

private:
    NumberConverter() = delete;
};

} // namespace Support
} // namespace Tolva
