// A setting or property value held as text with the type it came from, so that it can be read back as a number.
#include "Support/Variant.h"

#include "Support/Exceptions/ProductException.h"
#include "Support/SourceToStr.h"
#include "Support/PlatformAbstraction/NumberConverter.h"

#include <utility>

using namespace Tolva;
using namespace Tolva::Support;

namespace {

// A null value reads as empty text, which is not a number.
const tolva_wstring& TextOf(const tolva_wstring& in_value)
{
    // Static because the function returns a reference, which must not point to a local that ends
    // with the call.
    static const tolva_wstring s_empty("");
    return in_value.IsNull() ? s_empty : in_value;
}

// Compares whole texts, not prefixes; the false argument turns case sensitivity off.
bool IsOneOf(const tolva_wstring& in_text, std::initializer_list<const char*> in_words)
{
    for (const char* word : in_words)
    {
        if (in_text.IsEqual(tolva_wstring(word), false))
        {
            return true;
        }
    }
    return false;
}

} // namespace

Variant::Variant() : m_valueType(TYPE_NULL) {}
// The numeric and bool constructors delegate here, so that text and type tag are set together.
Variant::Variant(tolva_wstring in_value, VariantValueType in_type) : m_value(std::move(in_value)), m_valueType(in_type) {}
Variant::Variant(const tolva_wstring& in_value) : m_value(in_value), m_valueType(TYPE_WSTRING) {}
Variant::Variant(tolva_wstring&& io_value) : m_value(std::move(io_value)), m_valueType(TYPE_WSTRING) {}
// Without the pointer overloads a character pointer would convert to bool, because that built-in
// conversion is preferred to building a string object.
Variant::Variant(const wchar_t* in_value) : m_value(in_value), m_valueType(TYPE_WSTRING) {}
Variant::Variant(const tolva_string& in_value) : m_value(in_value), m_valueType(TYPE_STRING) {}
Variant::Variant(const tolva_char* in_value) : m_value(in_value), m_valueType(TYPE_STRING) {}
Variant::Variant(tolva_uint16 in_value) : Variant(NumberConverter::ConvertToWString(in_value), TYPE_UINT16) {}
Variant::Variant(tolva_uint32 in_value) : Variant(NumberConverter::ConvertToWString(in_value), TYPE_UINT32) {}
Variant::Variant(tolva_uint64 in_value) : Variant(NumberConverter::ConvertToWString(in_value), TYPE_UINT64) {}
Variant::Variant(tolva_int16 in_value) : Variant(NumberConverter::ConvertToWString(in_value), TYPE_INT16) {}
Variant::Variant(tolva_int32 in_value) : Variant(NumberConverter::ConvertToWString(in_value), TYPE_INT32) {}
Variant::Variant(tolva_int64 in_value) : Variant(NumberConverter::ConvertToWString(in_value), TYPE_INT64) {}
// Stored as a digit, so a true value reads back as 1 through the integer getters.
Variant::Variant(bool in_value) : Variant(tolva_wstring(in_value ? "1" : "0"), TYPE_BOOL) {}
Variant::Variant(const Variant& in_other) = default;
// The source keeps its type tag and gives up just its text, so assign to it before reading it
// again.
Variant::Variant(Variant&& io_other) noexcept : m_value(std::move(io_other.m_value)), m_valueType(io_other.m_valueType)
{
}

Variant& Variant::operator=(const Variant& in_other) = default;

Variant& Variant::operator=(Variant&& io_other) noexcept
{
    m_value = std::move(io_other.m_value);
    m_valueType = io_other.m_valueType;
    return *this;
}

void Variant::Swap(Variant& io_other) noexcept
{
    // Text and tag are swapped together; a text under the wrong tag would be read by the wrong
    // rules in GetBoolValue.
    m_value.Swap(io_other.m_value);
    std::swap(m_valueType, io_other.m_valueType);
}

tolva_string Variant::GetStringValue() const
{
    // A null value gives a default-constructed string instead of being converted.
    return m_value.IsNull() ? tolva_string() : m_value.GetAsUTF8();
}

bool Variant::GetBoolValue() const
{
    // The tag chooses the rules: words and letters count for text, while numbers and bools are
    // judged by their first digit.
    switch (m_valueType)
    {
        case TYPE_NULL: return false;
        case TYPE_WSTRING:
        case TYPE_STRING:
        {
            // Blanks are not trimmed here, unlike in the strict reading, so "no" with a leading
            // blank reads true.
            if (m_value.IsEmpty() || IsOneOf(m_value, {"false", "no"}))
            {
                return false;
            }
            // The letter rules apply to a text of exactly one code unit: "0" is false, but "00"
            // falls through and is true.
            if (1 == m_value.GetLength())
            {
                const char16_t c = m_value.CodeUnitAt(0);
                return !((u'0' == c) || (u'F' == c) || (u'f' == c) || (u'N' == c) || (u'n' == c));
            }
            return true;
        }
        // Enough for converted numbers, which have no leading zeros: "0" is false, "10" starts
        // with 1, and "-5" starts with the minus sign, so both are true.
        default: return !m_value.IsEmpty() && (u'0' != m_value.CodeUnitAt(0));
    }
}

bool Variant::GetStrictBoolValue() const
{
    // Null is settled before the text is copied and trimmed.
    if (m_value.IsNull())
    {
        return false;
    }
    // Trimming works on a copy, so the stored value stays as it was and the exception below
    // reports the text as given.
    tolva_wstring text(m_value);
    text.Trim();
    if (text.IsEmpty() || IsOneOf(text, {"0", "false", "no", "off"}))
    {
        return false;
    }
    if (IsOneOf(text, {"1", "true", "yes", "on"}))
    {
        return true;
    }
    // Reached by any text in neither list, such as "2" or "ture".
    TOLVA_THROW(ProductException(tolva_wstring("InvalidBooleanSetting"), std::vector<tolva_wstring>(1, m_value)));
}

// In all of these getters a null value is parsed as empty text and therefore throws instead of
// reading as 0.
tolva_uint16 Variant::GetUInt16Value() const { return NumberConverter::ConvertWStringToUInt16(TextOf(m_value), true); }
tolva_uint32 Variant::GetUInt32Value() const { return NumberConverter::ConvertWStringToUInt32(TextOf(m_value), true); }
tolva_uint64 Variant::GetUInt64Value() const { return NumberConverter::ConvertWStringToUInt64(TextOf(m_value), true); }
// The native forms follow the platform's word size, so a value that fits on a 64-bit build may be
// out of range on a 32-bit one.
tolva_unsigned_native Variant::GetUIntNativeValue() const { return NumberConverter::ConvertWStringToUIntNative(TextOf(m_value), true); }
tolva_int16 Variant::GetInt16Value() const { return NumberConverter::ConvertWStringToInt16(TextOf(m_value), true); }
tolva_int32 Variant::GetInt32Value() const { return NumberConverter::ConvertWStringToInt32(TextOf(m_value), true); }
tolva_int64 Variant::GetInt64Value() const { return NumberConverter::ConvertWStringToInt64(TextOf(m_value), true); }
tolva_signed_native Variant::GetIntNativeValue() const { return NumberConverter::ConvertWStringToIntNative(TextOf(m_value), true); }
