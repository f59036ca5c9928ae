// tolva_wstring: construction, conversion in and out, process encodings and
// buffer access.
#include "Support/PlatformAbstraction/tolva_wstring.h"

#include "Support/Exceptions/ErrorException.h"
#include "Support/NumberCast.h"
#include "Support/PlatformAbstraction/ICU/EncodingInfo.h"
#include "Support/PlatformAbstraction/ICU/ICUUtils.h"
#include "Support/PlatformAbstraction/ICU/IWStringConverter.h"
#include "Support/PlatformAbstraction/Platform.h"
#include "Support/PlatformAbstraction/TolvaSettingReader.h"
#include "Support/TolvaAbort.h"

#include <atomic>
#include <cstring>
#include <cwchar>
#include <new>
#include <stdexcept>
#include <unicode/localpointer.h>
#include <unicode/ucnv.h>
#include <unicode/unistr.h>

using namespace Tolva;
using namespace Tolva::Support;

// Converts text between outside encodings and the UTF-16 text each string owns through one
// pointer, where a null pointer means no text and differs from empty text. Encoded input mostly
// meets in Assign, which uses the installed converter or, with none installed, AssignThroughICU;
// SetFromUTF8 goes round both. Output takes the same fork into the two Extract helpers. The
// encodings and their two flags are shared by the whole process: until they are set, narrow text
// may hold only ASCII and the tolva_byte constructor throws. Direct writing is a pair of calls,
// GetWritableBuffer and then ReleaseWritableBuffer.
EncodingType tolva_wstring::s_appCharEncoding = ENC_UTF8;
EncodingType tolva_wstring::s_driverManagerEncoding = ENC_UTF8;
EncodingType tolva_wstring::s_databaseCharEncoding = ENC_UTF8;
EncodingType tolva_wstring::s_databaseWCharEncoding = ENC_UTF8;
// Kept apart from the encoding because ENC_UTF8 is both the starting value and a valid choice, so
// the value alone cannot tell whether it was set.
bool tolva_wstring::s_appCharEncodingSet = false;
bool tolva_wstring::s_databaseWCharEncodingSet = false;

namespace {

// The platform's wchar_t: UTF-16 on Windows, UTF-32 elsewhere.
const EncodingType PLATFORM_WCHAR_ENCODING = (2 == sizeof(wchar_t)) ? ENC_UTF16_LE : ENC_UTF32_LE;

// Atomic so that one thread can install the converter while others convert. Null selects the
// direct ICU path.
std::atomic<IWStringConverter*> s_wstringConverter(nullptr);

// ICU's operator new returns null rather than throwing.
icu::UnicodeString* CheckAllocated(icu::UnicodeString* in_string)
{
    if (nullptr == in_string)
    {
        TOLVA_THROW(std::bad_alloc());
    }
    return in_string;
}

void LogToStdErr(const std::string& in_message)
{
    Platform::LogToStdErr(in_message);
}

// The settings reader's application encoding; -1 when none is set.
tolva_int32 GetAppCharEncodingSetting()
{
    return TolvaSettingReader::GetAppCharEncoding();
}

// The text's bytes in in_encoding, straight through ICU.
std::string ExtractThroughICU(const icu::UnicodeString& in_text, EncodingType in_encoding)
{
    icu::LocalUConverterPointer converter(ICUUtils::OpenConverter(in_encoding));
    UErrorCode status = U_ZERO_ERROR;
    // A sizing call: with no buffer ICU returns the byte count and reports
    // U_BUFFER_OVERFLOW_ERROR, which is the expected result here and not a failure. For U+00E9 in
    // UTF-8 it returns 2, and the second call then writes C3 A9.
    const int32_t needed =
        ucnv_fromUChars(converter.getAlias(), nullptr, 0, in_text.getBuffer(), in_text.length(), &status);
    if ((U_BUFFER_OVERFLOW_ERROR != status) && U_FAILURE(status))
    {
        ICUUtils::ThrowConversionError(status);
    }
    std::string bytes(static_cast<size_t>(needed), '\0');
    if (0 != needed)
    {
        // ICU calls do nothing when entered with a failing status, so the overflow from the sizing
        // call must be cleared first.
        status = U_ZERO_ERROR;
        // The capacity is exactly the byte count, with no room for a terminator. ICU answers that
        // with a warning, which U_FAILURE does not count as an error.
        ucnv_fromUChars(converter.getAlias(), &bytes[0], needed, in_text.getBuffer(), in_text.length(), &status);
        if (U_FAILURE(status))
        {
            ICUUtils::ThrowConversionError(status);
        }
    }
    return bytes;
}

// The same through the platform's converter.
std::string ExtractThroughConverter(IWStringConverter& in_converter, const tolva_wstring& in_text,
                                    EncodingType in_encoding)
{
    // An upper bound and not the exact size: the buffer is made that large, then cut down to the
    // bytes really written.
    const tolva_int32 byteLength = in_converter.GetUpperBoundLengthAsEncoding(in_text, in_encoding);
    TOLVA_ASSERT(byteLength);
    std::string bytes(static_cast<size_t>(byteLength), '\0');
    bool isTruncated = false;
    const tolva_int32 written = in_converter.ConvertFromWString(in_text, &bytes[0], byteLength, in_encoding, isTruncated);
    TOLVA_ASSERT(!isTruncated);
    bytes.resize(static_cast<size_t>(written));
    return bytes;
}

} // namespace

// ---------------------------------------------------------------------------
// Construction and assignment
// ---------------------------------------------------------------------------

tolva_wstring::tolva_wstring() : m_string(nullptr)
{
}

// Takes ownership of in_impl, which must come from new; null makes the null string.
tolva_wstring::tolva_wstring(icu::UnicodeString* in_impl) : m_string(in_impl)
{
}

tolva_wstring::tolva_wstring(const tolva_wstring& in_string)
    : m_string(in_string.IsNull() ? nullptr : CheckAllocated(new icu::UnicodeString(*in_string.m_string)))
{
}

// The source is left null, not empty, because its pointer is moved out.
tolva_wstring::tolva_wstring(tolva_wstring&& io_string) noexcept : m_string(std::move(io_string.m_string)) {}

// Null text passes length 0 only to keep strlen away from it; the constructor it delegates to
// tests the pointer again and leaves the string null.
tolva_wstring::tolva_wstring(const tolva_char* in_str)
    : tolva_wstring(in_str, (nullptr == in_str) ? 0
                                                : tolva_number_cast_throw<tolva_int32>(strlen(in_str), __func__,
                                                                                       __FILE__, __LINE__))
{
}

tolva_wstring::tolva_wstring(const tolva_char* in_str, tolva_int32 in_length) : m_string(nullptr)
{
    if (nullptr == in_str)
    {
        // Null data gives the null string whatever the length says, so the length is not checked
        // before this point.
        return;
    }
    TOLVA_ASSERT((in_length >= 0) || (TOLVA_NTS == in_length));
    // Checked before converting rather than after: the outcome is the same, without the wasted work.
    CheckOnlyAsciiUsedForAppCharEncodingDataBeforeInitialization(in_str, in_length);
    Assign(in_str, in_length, s_appCharEncoding);
}

tolva_wstring::tolva_wstring(const tolva_string& in_str)
    : tolva_wstring(in_str.data(), tolva_number_cast_throw<tolva_int32>(in_str.size(), __func__, __FILE__, __LINE__))
{
}

tolva_wstring::tolva_wstring(tolva_char in_char, tolva_int32 in_count) : m_string(nullptr)
{
    // A negative count is treated as 0, which gives an empty string and not a null one.
    const tolva_int32 count = (in_count < 0) ? 0 : in_count;
    // Only ASCII is meaningful here; any other byte becomes the replacement character.
    const UChar32 character = (0 == (in_char & 0x80)) ? static_cast<UChar32>(in_char) : 0xFFFD;
    m_string.reset(CheckAllocated(new icu::UnicodeString(count, character, count)));
}

tolva_wstring::tolva_wstring(const tolva_byte* in_data, tolva_int32 in_length) : m_string(nullptr)
{
    if (nullptr == in_data)
    {
        return;
    }
    // Tested after the null check, so null data is accepted even before the encoding is set. The
    // constructor that takes an explicit encoding has no such precondition.
    if (!s_databaseWCharEncodingSet)
    {
        TOLVA_THROW(std::runtime_error("tolva_wstring::SetDatabaseWCharEncoding() not yet called!"));
    }
    Assign(in_data, in_length, s_databaseWCharEncoding);
}

tolva_wstring::tolva_wstring(const void* in_data, tolva_int32 in_length, EncodingType in_encType) : m_string(nullptr)
{
    Assign(in_data, in_length, in_encType);
}

tolva_wstring::tolva_wstring(const wchar_t* in_data) : m_string(nullptr)
{
    Assign(in_data, TOLVA_NTS, PLATFORM_WCHAR_ENCODING);
}

tolva_wstring::tolva_wstring(const wchar_t* in_data, tolva_int32 in_length) : m_string(nullptr)
{
    if (nullptr == in_data)
    {
        return;
    }
    TOLVA_ASSERT_AS((in_length >= 0) || (TOLVA_NTS == in_length), "in_length >= 0");
    // Assign counts bytes, so units are scaled by the size of wchar_t: 5 units of 4 bytes become
    // 20. TOLVA_NTS is a marker and must pass through unscaled. The product is formed in 64 bits
    // so that the checked cast sees the full value, not a wrapped one.
    const tolva_int32 bytes =
        (TOLVA_NTS == in_length)
            ? TOLVA_NTS
            : tolva_number_cast_throw<tolva_int32>(static_cast<tolva_int64>(in_length) * sizeof(wchar_t), __func__,
                                                   __FILE__, __LINE__);
    Assign(in_data, bytes, PLATFORM_WCHAR_ENCODING);
}

tolva_wstring::tolva_wstring(const std::wstring& in_str) : m_string(nullptr)
{
    *this = in_str;
}

// Defined here because the header only forward-declares UnicodeString, and unique_ptr needs the
// complete type to delete it.
tolva_wstring::~tolva_wstring() = default;

// Keeps null and empty apart: a null source clears this string, while an empty one leaves it
// holding an empty text. An existing UnicodeString is reused rather than replaced.
tolva_wstring& tolva_wstring::operator=(const tolva_wstring& in_rhs)
{
    if (this == &in_rhs)
    {
        return *this;
    }
    if (in_rhs.IsNull())
    {
        Clear();
    }
    else if (nullptr != m_string)
    {
        *m_string = *in_rhs.m_string;
        // ICU's assignment does not throw when memory runs out; it marks the target bogus, so that
        // state has to be turned into an exception here.
        if (m_string->isBogus())
        {
            TOLVA_THROW(std::bad_alloc());
        }
    }
    else
    {
        m_string.reset(CheckAllocated(new icu::UnicodeString(*in_rhs.m_string)));
    }
    return *this;
}

tolva_wstring& tolva_wstring::operator=(tolva_wstring&& io_rhs) noexcept
{
    if (this != &io_rhs)
    {
        m_string = std::move(io_rhs.m_string);
    }
    return *this;
}

tolva_wstring& tolva_wstring::operator=(const tolva_char* in_str)
{
    if (nullptr == in_str)
    {
        Clear();
        return *this;
    }
    // Must come after the null test, since terminated text is measured with strlen.
    CheckOnlyAsciiUsedForAppCharEncodingDataBeforeInitialization(in_str, TOLVA_NTS);
    return Assign(in_str, TOLVA_NTS, s_appCharEncoding);
}

tolva_wstring& tolva_wstring::operator=(const tolva_string& in_str)
{
    const tolva_int32 length = tolva_number_cast_throw<tolva_int32>(in_str.size(), __func__, __FILE__, __LINE__);
    CheckOnlyAsciiUsedForAppCharEncodingDataBeforeInitialization(in_str.data(), length);
    return Assign(in_str.data(), length, s_appCharEncoding);
}

tolva_wstring& tolva_wstring::operator=(const wchar_t* in_wstr)
{
    return Assign(in_wstr, TOLVA_NTS, PLATFORM_WCHAR_ENCODING);
}

tolva_wstring& tolva_wstring::operator=(const std::wstring& in_wstr)
{
    const tolva_int32 bytes = tolva_number_cast_throw<tolva_int32>(in_wstr.size() * sizeof(wchar_t), __func__,
                                                                   __FILE__, __LINE__);
    return Assign(in_wstr.data(), bytes, PLATFORM_WCHAR_ENCODING);
}

// The meeting point of the encoded constructors and assignments. Null input makes the string null;
// any other input goes to the installed converter or straight to ICU.
tolva_wstring& tolva_wstring::Assign(const void* in_str, tolva_int32 in_length, EncodingType in_encType)
{
    if (nullptr == in_str)
    {
        Clear();
        return *this;
    }
    // Loaded once into a local, so the pointer tested is the pointer used even if another thread
    // changes the installed converter in between.
    IWStringConverter* converter = s_wstringConverter.load(std::memory_order_acquire);
    if (nullptr != converter)
    {
        converter->ConvertToWString(in_str, in_length, in_encType, *this);
        return *this;
    }
    AssignThroughICU(in_str, in_length, in_encType);
    return *this;
}

// Builds the new text completely before Adopt drops the old one. A failed conversion therefore
// leaves the string as it was, and in_str may even point into its present buffer.
void tolva_wstring::AssignThroughICU(const void* in_str, tolva_int32 in_length, EncodingType in_encType)
{
    tolva_int32 length = in_length;
    if (TOLVA_NTS == length)
    {
        // The end of the text depends on the encoding: in UTF-16LE the letter A is 41 00, so a
        // plain strlen would stop after one byte.
        length = tolva_number_cast_throw<tolva_int32>(EncodingInfo::GetNullTerminatedStringLength(in_str, in_encType),
                                                      __func__, __FILE__, __LINE__);
    }
    TOLVA_ASSERT_AS(length >= 0, "in_length >= 0");
    icu::LocalUConverterPointer converter(ICUUtils::OpenConverter(in_encType));
    UErrorCode status = U_ZERO_ERROR;
    icu::UnicodeString* text = CheckAllocated(
        new icu::UnicodeString(static_cast<const char*>(in_str), length, converter.getAlias(), status));
    // Two kinds of failure: a conversion error arrives in the status, while a bogus text can come
    // with a good status and is then reported as a memory error.
    if (U_FAILURE(status) || text->isBogus())
    {
        // No smart pointer owns the text yet, so it is deleted by hand before the throw.
        delete text;
        ICUUtils::ThrowConversionError(U_FAILURE(status) ? status : U_MEMORY_ALLOCATION_ERROR);
    }
    Adopt(text);
}

void tolva_wstring::Adopt(icu::UnicodeString* in_impl)
{
    m_string.reset(in_impl);
}

void tolva_wstring::SetFromUTF8(const tolva_string& in_str)
{
    SetFromUTF8(in_str.data(), tolva_number_cast_throw<tolva_int32>(in_str.size(), __func__, __FILE__, __LINE__));
}

// Ignores any installed converter. Null input gives an empty string, unlike Assign, which would
// make it null. Malformed bytes do not fail: ICU's fromUTF8 puts U+FFFD in their place.
void tolva_wstring::SetFromUTF8(const void* in_str, tolva_int32 in_length)
{
    tolva_int32 length = in_length;
    if (TOLVA_NTS == length)
    {
        length = (nullptr == in_str) ? 0
                                     : tolva_number_cast_throw<tolva_int32>(strlen(static_cast<const char*>(in_str)),
                                                                            __func__, __FILE__, __LINE__);
    }
    TOLVA_ASSERT_AS((length >= 0) || (nullptr == in_str), "in_length >= 0");
    // For null input the piece is an empty literal with length 0, so in_length is not used at all.
    const icu::StringPiece bytes((nullptr == in_str) ? "" : static_cast<const char*>(in_str),
                                 (nullptr == in_str) ? 0 : length);
    icu::UnicodeString* text = CheckAllocated(new icu::UnicodeString(icu::UnicodeString::fromUTF8(bytes)));
    if (text->isBogus())
    {
        delete text;
        TOLVA_THROW(std::bad_alloc());
    }
    Adopt(text);
}

tolva_wstring tolva_wstring::CreateFromUTF8(const tolva_string& in_str)
{
    return tolva_wstring(in_str.data(), tolva_number_cast_throw<tolva_int32>(in_str.size(), __func__, __FILE__, __LINE__),
                         ENC_UTF8);
}

// Unlike SetFromUTF8 this goes through Assign, so it uses an installed converter and turns null
// input into the null string.
tolva_wstring tolva_wstring::CreateFromUTF8(const void* in_str, tolva_int32 in_length)
{
    return tolva_wstring(in_str, in_length, ENC_UTF8);
}

void tolva_wstring::Clear()
{
    m_string.reset();
}

void tolva_wstring::Swap(tolva_wstring& io_otherString) noexcept
{
    m_string.swap(io_otherString.m_string);
}

void Tolva::Support::swap(tolva_wstring& io_first, tolva_wstring& io_second) noexcept
{
    io_first.Swap(io_second);
}

// Holds a real UnicodeString of length 0, so IsNull is false while IsEmpty is true. It is built on
// first use and shared by all callers through the reference.
const tolva_wstring& tolva_wstring::Empty()
{
    static const tolva_wstring s_empty(CheckAllocated(new icu::UnicodeString()));
    return s_empty;
}

// Until the application encoding is known, bytes of 0x80 and above have no settled meaning, so
// they throw: "abc" passes, while a byte E9 is refused. Once the flag is set the check costs one
// test. Terminated text must not be null here.
void tolva_wstring::CheckOnlyAsciiUsedForAppCharEncodingDataBeforeInitialization(const tolva_char* in_str,
                                                                                 tolva_int32 in_length)
{
    if (s_appCharEncodingSet)
    {
        return;
    }
    // Terminated text is measured too, so that no form slips past the check.
    const size_t length = (TOLVA_NTS == in_length) ? strlen(in_str) : (in_length > 0) ? static_cast<size_t>(in_length) : 0;
    for (size_t i = 0; i < length; ++i)
    {
        if (0 != (static_cast<unsigned char>(in_str[i]) & 0x80))
        {
            TOLVA_THROW(std::runtime_error("tolva_wstring::InitializeAppCharEncoding() not yet called!"));
        }
    }
}

// ---------------------------------------------------------------------------
// Process encodings and the platform's converter
// ---------------------------------------------------------------------------

void tolva_wstring::InitializeAppCharEncoding()
{
    const tolva_int32 setting = GetAppCharEncodingSetting();
    // A setting of -1 means none was configured, and the default ANSI encoding chosen by ICUUtils
    // is taken instead.
    const EncodingType encoding =
        (-1 == setting) ? ICUUtils::GetDefaultAnsiEncoding() : static_cast<EncodingType>(setting);
    s_appCharEncoding = encoding;
    LogToStdErr(std::string("tolva_wstring::InitializeAppCharEncoding(): ") + GetEncodingName(encoding));
    // Set last, so the ASCII-only check stays in force until the encoding has been stored and
    // logged.
    s_appCharEncodingSet = true;
}

void tolva_wstring::SetDriverManagerEncoding(EncodingType in_encType)
{
    LogToStdErr(std::string("tolva_wstring::SetDriverManagerEncoding(") + GetEncodingName(in_encType) + ")");
    s_driverManagerEncoding = in_encType;
}

void tolva_wstring::SetDatabaseWCharEncoding(EncodingType in_encType)
{
    s_databaseWCharEncoding = in_encType;
    // Lifts the refusal in the tolva_byte constructor. The driver manager and database char
    // setters have no such flag.
    s_databaseWCharEncodingSet = true;
}

void tolva_wstring::SetDatabaseCharEncoding(EncodingType in_encType)
{
    s_databaseCharEncoding = in_encType;
}

EncodingType tolva_wstring::GetAppCharEncoding()
{
    return s_appCharEncoding;
}

EncodingType tolva_wstring::GetDriverManagerEncoding()
{
    return s_driverManagerEncoding;
}

EncodingType tolva_wstring::GetDatabaseCharEncoding()
{
    return s_databaseCharEncoding;
}

EncodingType tolva_wstring::GetDatabaseWCharEncoding()
{
    return s_databaseWCharEncoding;
}

const tolva_char* tolva_wstring::GetEncodingName(EncodingType in_encType)
{
    return ICUUtils::GetEncoding(in_encType);
}

void tolva_wstring::SetWStringConverter(IWStringConverter* in_converter)
{
    // Release pairs with the acquire loads, so a thread that sees the pointer also sees the
    // finished converter. Nothing counts its users: it must stay alive until conversions that have
    // already loaded it are done.
    s_wstringConverter.store(in_converter, std::memory_order_release);
}

IWStringConverter* tolva_wstring::GetWStringConverter()
{
    return s_wstringConverter.load(std::memory_order_acquire);
}

// ---------------------------------------------------------------------------
// Conversion out
// ---------------------------------------------------------------------------

std::string tolva_wstring::GetAsAnsiString(EncodingType in_encoding) const
{
    TOLVA_ASSERT(EncodingInfo::GetNumBytesInCodeUnit(in_encoding) == 1);
    // Null and empty strings both leave here, so m_string can be dereferenced below and
    // ExtractThroughConverter is not asked for a zero-length buffer.
    if (IsEmpty())
    {
        return std::string();
    }
    IWStringConverter* converter = s_wstringConverter.load(std::memory_order_acquire);
    if (nullptr != converter)
    {
        return ExtractThroughConverter(*converter, *this, in_encoding);
    }
    return ExtractThroughICU(*m_string, in_encoding);
}

tolva_string tolva_wstring::GetAsUTF8() const
{
    return GetAsAnsiString(ENC_UTF8);
}

std::string tolva_wstring::GetAsPlatformString() const
{
    return GetAsAnsiString(s_appCharEncoding);
}

std::wstring tolva_wstring::GetAsPlatformWString() const
{
    if (IsEmpty())
    {
        return std::wstring();
    }
    IWStringConverter* converter = s_wstringConverter.load(std::memory_order_acquire);
    // Calls the helpers directly because GetAsAnsiString accepts only encodings with one-byte code
    // units.
    const std::string bytes = (nullptr != converter) ? ExtractThroughConverter(*converter, *this, PLATFORM_WCHAR_ENCODING)
                                                     : ExtractThroughICU(*m_string, PLATFORM_WCHAR_ENCODING);
    TOLVA_ASSERT(0 == (bytes.size() % sizeof(wchar_t)));
    std::wstring text(bytes.size() / sizeof(wchar_t), L'\0');
    if (!bytes.empty())
    {
        // The bytes are copied rather than the pointer cast, since a char buffer need not be
        // aligned for wchar_t.
        memcpy(&text[0], bytes.data(), bytes.size());
    }
    return text;
}

// ---------------------------------------------------------------------------
// Length and buffer access
// ---------------------------------------------------------------------------

tolva_int32 tolva_wstring::GetLength() const
{
    return (nullptr == m_string) ? 0 : m_string->length();
}

tolva_int32 tolva_wstring::GetLengthInCodePoints() const
{
    // A surrogate pair counts as one here and as two in GetLength: U+1F600 alone gives 1 against
    // 2.
    return (nullptr == m_string) ? 0 : m_string->countChar32();
}

// The buffer need not be terminated, so pair it with GetLengthInBytes. The pointer is good only
// until the string is next changed or destroyed.
const tolva_byte* tolva_wstring::GetConstBuffer() const
{
    if (nullptr == m_string)
    {
        return nullptr;
    }
    const icu::UnicodeString& text = *m_string;
    return reinterpret_cast<const tolva_byte*>(text.getBuffer());
}

// Opens the text for direct writing, turning a null string into a non-null one. ICU reports length
// 0 while the buffer is open, so ReleaseWritableBuffer must follow before the string is read or
// edited.
tolva_byte* tolva_wstring::GetWritableBuffer(tolva_int32 in_length)
{
    // Rounds bytes up to whole UTF-16 units: 5 bytes need (5 + 1) / 2 = 3 units. The sum is done
    // in 64 bits so that the largest length does not overflow.
    const int32_t minCapacity = (in_length <= 0) ? 0 : static_cast<int32_t>((static_cast<tolva_int64>(in_length) + 1) / 2);
    if (nullptr == m_string)
    {
        m_string.reset(CheckAllocated(new icu::UnicodeString(minCapacity, 0, 0)));
    }
    char16_t* buffer = m_string->getBuffer(minCapacity);
    if (nullptr == buffer)
    {
        // ICU returns null both when memory runs out and when the buffer is already open; only the
        // first leaves the text bogus.
        if (m_string->isBogus())
        {
            TOLVA_THROW(std::bad_alloc());
        }
        TOLVA_THROW(std::logic_error("tolva_wstring already open for writing."));
    }
    return reinterpret_cast<tolva_byte*>(buffer);
}

// Opens the buffer at its present capacity. A null string stays null and is not opened, so no
// ReleaseWritableBuffer may follow a null result.
tolva_byte* tolva_wstring::GetWritableBuffer()
{
    if (nullptr == m_string)
    {
        return nullptr;
    }
    return GetWritableBuffer(2 * m_string->getCapacity());
}

void tolva_wstring::ReleaseWritableBuffer(tolva_int32 in_newLength)
{
    TOLVA_ASSERT(m_string);
    // ICU takes -1 to mean "up to the first U+0000", so the marker is translated before any
    // halving. Byte counts become units, and an odd count loses its last byte: 7 gives 3.
    m_string->releaseBuffer((TOLVA_NTS == in_newLength) ? -1 : in_newLength / 2);
}

tolva_int32 tolva_wstring::GetBufferLength() const
{
    // Capacity in bytes, which may be larger than the text; GetLengthInBytes gives the text
    // itself.
    return (nullptr == m_string) ? 0 : 2 * m_string->getCapacity();
}

size_t tolva_wstring::WideCharStringLength(const wchar_t* in_wideCharString)
{
    return wcslen(in_wideCharString);
}

size_t tolva_wstring::WideCharStringLength(const wchar_t* in_wideCharString, size_t in_numberOfElements)
{
    // Reads at most in_numberOfElements units and returns that number when no terminator is found
    // among them.
    return wcsnlen(in_wideCharString, in_numberOfElements);
}
