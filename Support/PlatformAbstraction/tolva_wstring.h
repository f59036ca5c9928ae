// The one text type of every layer: UTF-16 held in an ICU UnicodeString.
// A null string (no text) and an empty string (text of length 0) are kept
// apart everywhere. Narrow char text is in the application encoding.
#pragma once

#include "Support/PlatformAbstraction/ICU/EncodingType.h"
#include "Support/TolvaTypes.h"

#include <memory>
#include <string>
#include <unicode/uversion.h>

U_NAMESPACE_BEGIN
class UnicodeString;
U_NAMESPACE_END

namespace Tolva {
namespace Support {

class IWStringConverter;

class tolva_wstring
{
public:
    enum CaseInsensitiveBehaviour
    {
        CIB_DEFAULT = 0,
        // 'I', 'İ' and 'i' all equal, whatever the locale; 'ı' stays apart.
        CIB_EQUATE_DOTTED_AND_DOTLESS_I = 1
    };

    enum Locale
    {
        LOCALE_DEFAULT = 0, // ICU's default locale of the process
        LOCALE_US = 1
    };

    // The ordering of maps keyed by names compared without case.
    class CaseInsensitiveComparator
    {
    public:
        explicit CaseInsensitiveComparator(CaseInsensitiveBehaviour in_behaviour = CIB_DEFAULT)
            : m_behaviour(in_behaviour)
        {
        }
        CaseInsensitiveBehaviour GetBehaviour() const { return m_behaviour; }
        bool operator()(const tolva_wstring& in_first, const tolva_wstring& in_second) const
        {
            return in_first.Compare(in_second, m_behaviour) < 0;
        }

    private:
        CaseInsensitiveBehaviour m_behaviour;
    };

    // Regular-expression flags, ICU's own values.
    static constexpr tolva_uint32 TOLVA_REGEX_CASE_INSENSITIVE = 0x2;
    static constexpr tolva_uint32 TOLVA_REGEX_COMMENTS = 0x4;
    static constexpr tolva_uint32 TOLVA_REGEX_MULTILINE = 0x8;
    static constexpr tolva_uint32 TOLVA_REGEX_DOTALL = 0x20;
    static constexpr tolva_uint32 TOLVA_REGEX_VALID_FLAGS = 0x2E;
    // Replace only the first match (not a match flag).
    static constexpr tolva_uint32 TOLVA_REGEX_REPLACE_FIRST_ONLY = 0x80000000u;

    // Construction. Narrow lengths are bytes; TOLVA_NTS means terminated.
    tolva_wstring();
    tolva_wstring(const tolva_wstring& in_string);
    tolva_wstring(tolva_wstring&& io_string) noexcept;
    tolva_wstring(const tolva_char* in_str);
    tolva_wstring(const tolva_char* in_str, tolva_int32 in_length);
    tolva_wstring(const tolva_string& in_str);
    // in_count copies of an ASCII character; a count <= 0 gives the empty string.
    tolva_wstring(tolva_char in_char, tolva_int32 in_count);
    // Bytes in the database wide encoding (SetDatabaseWCharEncoding first).
    tolva_wstring(const tolva_byte* in_data, tolva_int32 in_length);
    tolva_wstring(const void* in_data, tolva_int32 in_length, EncodingType in_encType);
    tolva_wstring(const wchar_t* in_data);
    // in_length wchar_t units, or TOLVA_NTS.
    tolva_wstring(const wchar_t* in_data, tolva_int32 in_length);
    tolva_wstring(const std::wstring& in_str);
    ~tolva_wstring();

    tolva_wstring& operator=(const tolva_wstring& in_rhs);
    tolva_wstring& operator=(tolva_wstring&& io_rhs) noexcept;
    tolva_wstring& operator=(const tolva_char* in_str);
    tolva_wstring& operator=(const tolva_string& in_str);
    tolva_wstring& operator=(const wchar_t* in_wstr);
    tolva_wstring& operator=(const std::wstring& in_wstr);

    // in_length bytes (or TOLVA_NTS) of in_str in in_encType; null in_str makes this null.
    tolva_wstring& Assign(const void* in_str, tolva_int32 in_length, EncodingType in_encType);

    // Always through ICU's UTF-8 converter; never null afterwards.
    void SetFromUTF8(const tolva_string& in_str);
    void SetFromUTF8(const void* in_str, tolva_int32 in_length);
    static tolva_wstring CreateFromUTF8(const tolva_string& in_str);
    static tolva_wstring CreateFromUTF8(const void* in_str, tolva_int32 in_length);

    // Makes the string null (not empty).
    void Clear();
    void Swap(tolva_wstring& io_otherString) noexcept;
    static const tolva_wstring& Empty();

    // Process encodings, set once at driver start-up.
    static void InitializeAppCharEncoding();
    static void SetDriverManagerEncoding(EncodingType in_encType);
    static void SetDatabaseWCharEncoding(EncodingType in_encType);
    static void SetDatabaseCharEncoding(EncodingType in_encType);
    static EncodingType GetAppCharEncoding();
    static EncodingType GetDriverManagerEncoding();
    static EncodingType GetDatabaseCharEncoding();
    static EncodingType GetDatabaseWCharEncoding();
    static const tolva_char* GetEncodingName(EncodingType in_encType);

    // The platform's converter, used for every conversion once installed
    // (the platform object installs it at creation and removes it before it
    // is destroyed); until then conversions go straight through ICU. Not owned.
    static void SetWStringConverter(IWStringConverter* in_converter);
    static IWStringConverter* GetWStringConverter();

    // Conversion out. The null and the empty string give empty text.
    // in_encoding must have one-byte code units.
    std::string GetAsAnsiString(EncodingType in_encoding) const;
    tolva_string GetAsUTF8() const;
    std::string GetAsPlatformString() const;
    std::wstring GetAsPlatformWString() const;

    // Length and buffer access; lengths are UTF-16 code units unless bytes.
    bool IsNull() const { return nullptr == m_string; }
    // True for the null string too.
    bool IsEmpty() const { return 0 == GetLength(); }
    tolva_int32 GetLength() const;
    tolva_int32 GetLengthInCodePoints() const;
    tolva_int32 GetLengthInBytes() const { return 2 * GetLength(); }
    // Null for the null string and while the buffer is open for writing.
    const tolva_byte* GetConstBuffer() const;
    // Opens the buffer with room for at least in_length bytes; the text stays.
    tolva_byte* GetWritableBuffer(tolva_int32 in_length);
    tolva_byte* GetWritableBuffer();
    // Closes it: in_newLength bytes, or TOLVA_NTS for up to the first U+0000.
    void ReleaseWritableBuffer(tolva_int32 in_newLength);
    tolva_int32 GetBufferLength() const;

    // Comparison: -1, 0 or 1; null equals null and sorts before everything.
    bool operator==(const tolva_wstring& in_rhs) const;
    bool operator!=(const tolva_wstring& in_rhs) const;
    bool operator<(const tolva_wstring& in_rhs) const;
    bool operator>(const tolva_wstring& in_rhs) const;
    bool operator<=(const tolva_wstring& in_rhs) const;
    bool operator>=(const tolva_wstring& in_rhs) const;
    tolva_int32 Compare(const tolva_wstring& in_string, bool in_isCaseSensitive = true) const;
    tolva_int32 Compare(const tolva_wstring& in_string, CaseInsensitiveBehaviour in_behaviour) const;
    // This string's first in_length code units against all of in_string.
    tolva_int32 Compare(const tolva_wstring& in_string, tolva_int32 in_length) const;
    tolva_int32 Compare(const tolva_wstring& in_string, tolva_int32 in_offset, tolva_int32 in_length) const;
    // The first in_length code units of both.
    tolva_int32 Compare(const tolva_wstring& in_string, tolva_int32 in_length,
                        CaseInsensitiveBehaviour in_behaviour) const;
    tolva_int32 Compare(const tolva_wstring& in_string, tolva_int32 in_length, bool in_isCaseSensitive) const;
    bool IsEqual(const tolva_wstring& in_string, bool in_isCaseSensitive = true) const;
    bool IsEqual(const tolva_wstring& in_string, CaseInsensitiveBehaviour in_behaviour) const;
    bool StartsWith(const tolva_wstring& in_prefix) const;

    // Search and editing; a null string is left alone and its searches give -1.
    tolva_int32 Find(const tolva_wstring& in_subStr, tolva_int32 in_startPos = 0) const;
    tolva_int32 FindLast(const tolva_wstring& in_subStr, tolva_int32 in_startPos = 0) const;
    tolva_int32 FindFirstNotOf(const tolva_wstring& in_tokens, tolva_int32 in_startPos = 0) const;
    tolva_wstring Substr(tolva_int32 in_start, tolva_int32 in_len) const;
    tolva_wstring Substr(tolva_int32 in_start) const;
    void Insert(tolva_int32 in_start, const tolva_wstring& in_string);
    void Remove(tolva_int32 start_pos, tolva_int32 length);
    tolva_wstring& Replace(const tolva_wstring& in_oldValue, const tolva_wstring& in_newValue);
    void Replace(tolva_int32 in_offset, tolva_int32 in_length, wchar_t in_srcChar);
    // Appends in_char (up to U+FFFF) until the length is in_length.
    bool PadTrailing(tolva_int32 in_length, wchar_t in_char);
    tolva_wstring Repeat(tolva_size_t in_repeatCount) const;
    tolva_wstring& ShrinkToNullChar(tolva_int32 in_startPos);
    tolva_wstring& Trim();
    // Space and tab only.
    tolva_wstring& LTrim();
    tolva_wstring& RTrim();
    // The next token from io_pos; a backslash right before a delimiter escapes
    // it. Gives the null string and io_pos -1 at the end.
    tolva_wstring Tokenize(tolva_int32& io_pos, const tolva_wstring& in_delimiter) const;
    // A null side gives a copy of the other.
    tolva_wstring operator+(const tolva_wstring& in_rhs) const;
    tolva_wstring& operator+=(const tolva_wstring& in_rhs);

    // Characters; the string must not be null and the index in [0, length).
    char16_t CodeUnitAt(tolva_int32 in_index) const;
    char32_t Char32At(tolva_int32 in_index) const;
    wchar_t CharAt(tolva_int32 in_index) const;
    tolva_int32 MoveIndex32(tolva_int32 in_index, tolva_int32 in_delta) const;
    bool IsAlpha(tolva_int32 in_index) const;
    bool IsAlphaNumeric(tolva_int32 in_index) const;
    bool IsDigit(tolva_int32 in_index) const;
    bool IsWhitespace(tolva_int32 in_index) const;

    // Full, locale-sensitive case mapping.
    tolva_wstring& ToUpper(Locale in_locale = LOCALE_DEFAULT);
    tolva_wstring& ToLower(Locale in_locale = LOCALE_DEFAULT);

    // ICU regular expressions; errors throw "ICURegexError".
    tolva_wstring& RegexReplace(const tolva_wstring& in_regexPattern, const tolva_wstring& in_newValue,
                                tolva_uint32 in_flags = 0);
    bool RegexMatch(const tolva_wstring& in_regexPattern, tolva_int32& io_startPos, tolva_int32& out_length,
                    tolva_uint32 in_flags = 0) const;

    static size_t WideCharStringLength(const wchar_t* in_wideCharString);
    static size_t WideCharStringLength(const wchar_t* in_wideCharString, size_t in_numberOfElements);

private:
    explicit tolva_wstring(icu::UnicodeString* in_impl);

    // Replaces the text by a conversion straight through ICU.
    void AssignThroughICU(const void* in_str, tolva_int32 in_length, EncodingType in_encType);
    // Takes ownership of in_impl and deletes the old text.
    void Adopt(icu::UnicodeString* in_impl);

    static void CheckOnlyAsciiUsedForAppCharEncodingDataBeforeInitialization(const tolva_char* in_str,
                                                                             tolva_int32 in_length);

    tolva_int32 DoCaseInsensitiveCompare(const tolva_wstring& in_string, CaseInsensitiveBehaviour in_behaviour) const;
    tolva_int32 DoCaseInsensitiveCompare(const tolva_wstring& in_string, tolva_int32 in_length,
                                         CaseInsensitiveBehaviour in_behaviour) const;
    void CheckIndex(tolva_int32 in_index, const char* in_function, int in_line) const;

    static EncodingType s_appCharEncoding;
    static EncodingType s_driverManagerEncoding;
    static EncodingType s_databaseCharEncoding;
    static EncodingType s_databaseWCharEncoding;
    static bool s_appCharEncodingSet;
    static bool s_databaseWCharEncodingSet;

    // Null for the null string.
    std::unique_ptr<icu::UnicodeString> m_string;
};

void swap(tolva_wstring& io_first, tolva_wstring& io_second) noexcept;

tolva_wstring operator+(const wchar_t* in_lhs, const tolva_wstring& in_rhs);
tolva_wstring operator+(const tolva_string& in_lhs, const tolva_wstring& in_rhs);
tolva_wstring operator+(const tolva_char* in_lhs, const tolva_wstring& in_rhs);

} // namespace Support
} // namespace Tolva
