// One typed ODBC attribute value: a handle, a 16-, 32- or native-width integer, or a wide string.
#include "Support/AttributeData.h"

#include "Support/Exceptions/ErrorException.h"
#include "Support/Exceptions/InvalidOperationException.h"
#include "Support/LocalizableDiagnostic.h"
#include "Support/SourceToStr.h"
#include "Support/TolvaAbort.h"

#include <cstring>
#include <utility>

using namespace Tolva;
using namespace Tolva::Support;

namespace {

// Keeps a value in a tagged union, where m_type tells which Storage member is live. The factories
// pick a constructor through TypeTag, the constructor sets tag and member together, and the
// getters call CheckType before they read. Only ATTR_WSTRING owns memory, which the destructor
// frees, so Clone and Swap must keep one owner per string. Failures come in three kinds: an
// impossible tag aborts, a read as the wrong type throws InvalidOperationException, and unusable
// serialised input throws ErrorException.
void CheckValid(AttributeType in_type)
{
    if (!AttributeData::IsAttributeType(in_type))
    {
        TOLVA_ABORT("Invalid attribute type %d", static_cast<int>(in_type));
    }
}

// Copies the bytes out instead of casting the pointer, because the buffer need not be aligned for
// T. The caller must supply at least sizeof(T) readable bytes.
template <typename T>
T ReadRaw(const tolva_byte* in_buffer)
{
    T value;
    memcpy(&value, in_buffer, sizeof(T));
    return value;
}

// Being noreturn, it lets MakeNewAttributeDataFromTolvaByte end in a call to it without a return
// value.
[[noreturn]] void ThrowExtractError(const char* in_key)
{
    TOLVA_THROW(ErrorException(DIAG_GENERAL_ERROR, ODBC_ERROR, tolva_wstring(in_key), -1, -1));
}

} // namespace

const char* Support::ToString(AttributeType in_type)
{
    // There is no default case, so compilers can warn when a new enumerator is not handled. A
    // value outside the enumeration falls through to the abort.
    switch (in_type)
    {
        case ATTR_POINTER: return "POINTER";
        case ATTR_WSTRING: return "WSTRING";
        case ATTR_INT32: return "INT32";
        case ATTR_UINT32: return "UINT32";
        case ATTR_INT16: return "INT16";
        case ATTR_UINT16: return "UINT16";
        case ATTR_INT_NATIVE: return "INT NATIVE";
        case ATTR_UINT_NATIVE: return "UINT NATIVE";
    }
    TOLVA_ABORT("Invalid enum value %ld", static_cast<long>(in_type));
}

// The unnamed tag parameter keeps the overloads apart even where two value types are the same
// underlying type, as a 32-bit and a native-width integer may be.
AttributeData::AttributeData(tolva_handle in_value, TypeTag<ATTR_POINTER>) : m_type(ATTR_POINTER)
{
    m_data.m_pointer = in_value;
}

AttributeData::AttributeData(AutoPtr<tolva_wstring> in_value, TypeTag<ATTR_WSTRING>) : m_type(ATTR_WSTRING)
{
    // Detach releases the string from the parameter, which would otherwise delete it on return;
    // from here the destructor is responsible for it.
    m_data.m_wstring = in_value.Detach();
}

AttributeData::AttributeData(tolva_int32 in_value, TypeTag<ATTR_INT32>) : m_type(ATTR_INT32)
{
    m_data.m_int32 = in_value;
}

AttributeData::AttributeData(tolva_uint32 in_value, TypeTag<ATTR_UINT32>) : m_type(ATTR_UINT32)
{
    m_data.m_uint32 = in_value;
}

AttributeData::AttributeData(tolva_int16 in_value, TypeTag<ATTR_INT16>) : m_type(ATTR_INT16)
{
    m_data.m_int16 = in_value;
}

AttributeData::AttributeData(tolva_uint16 in_value, TypeTag<ATTR_UINT16>) : m_type(ATTR_UINT16)
{
    m_data.m_uint16 = in_value;
}

AttributeData::AttributeData(tolva_signed_native in_value, TypeTag<ATTR_INT_NATIVE>) : m_type(ATTR_INT_NATIVE)
{
    m_data.m_intNative = in_value;
}

AttributeData::AttributeData(tolva_unsigned_native in_value, TypeTag<ATTR_UINT_NATIVE>) : m_type(ATTR_UINT_NATIVE)
{
    m_data.m_uintNative = in_value;
}

AttributeData::~AttributeData()
{
    // A handle is not owned, so nothing is released for ATTR_POINTER or the integers.
    if (ATTR_WSTRING == m_type)
    {
        delete m_data.m_wstring;
    }
}

AttributeData* AttributeData::MakeNewPointerAttributeData(tolva_handle in_value)
{
    return new AttributeData(in_value, TypeTag<ATTR_POINTER>());
}

AttributeData* AttributeData::MakeNewInt16AttributeData(tolva_int16 in_value)
{
    return new AttributeData(in_value, TypeTag<ATTR_INT16>());
}

AttributeData* AttributeData::MakeNewUInt16AttributeData(tolva_uint16 in_value)
{
    return new AttributeData(in_value, TypeTag<ATTR_UINT16>());
}

AttributeData* AttributeData::MakeNewInt32AttributeData(tolva_int32 in_value)
{
    return new AttributeData(in_value, TypeTag<ATTR_INT32>());
}

AttributeData* AttributeData::MakeNewUInt32AttributeData(tolva_uint32 in_value)
{
    return new AttributeData(in_value, TypeTag<ATTR_UINT32>());
}

AttributeData* AttributeData::MakeNewIntNativeAttributeData(tolva_signed_native in_value)
{
    return new AttributeData(in_value, TypeTag<ATTR_INT_NATIVE>());
}

AttributeData* AttributeData::MakeNewUIntNativeAttributeData(tolva_unsigned_native in_value)
{
    return new AttributeData(in_value, TypeTag<ATTR_UINT_NATIVE>());
}

// The string must come from new, since the destructor deletes it, and must not be null: Clone,
// ToString and the comparisons dereference it.
AttributeData* AttributeData::MakeNewWStringAttributeData(tolva_wstring* in_value)
{
    return new AttributeData(AutoPtr<tolva_wstring>(in_value), TypeTag<ATTR_WSTRING>());
}

// Copies the text to the heap and passes it to the pointer overload, so the caller's string stays
// untouched.
AttributeData* AttributeData::MakeNewWStringAttributeData(const tolva_wstring& in_value)
{
    return MakeNewWStringAttributeData(new tolva_wstring(in_value));
}

AttributeData* AttributeData::MakeNewWStringAttributeData(tolva_wstring&& io_value)
{
    return MakeNewWStringAttributeData(new tolva_wstring(std::move(io_value)));
}

AttributeData* AttributeData::MakeNewAttributeDataFromTolvaByte(AttributeType in_attrDataType,
                                                                const tolva_byte* in_buffer)
{
    TOLVA_ASSERT(in_buffer);
    switch (in_attrDataType)
    {
        case ATTR_POINTER: return MakeNewPointerAttributeData(ReadRaw<tolva_handle>(in_buffer));
        case ATTR_INT_NATIVE: return MakeNewIntNativeAttributeData(ReadRaw<tolva_signed_native>(in_buffer));
        case ATTR_UINT_NATIVE: return MakeNewUIntNativeAttributeData(ReadRaw<tolva_unsigned_native>(in_buffer));
        case ATTR_INT32: return MakeNewInt32AttributeData(ReadRaw<tolva_int32>(in_buffer));
        case ATTR_UINT32: return MakeNewUInt32AttributeData(ReadRaw<tolva_uint32>(in_buffer));
        case ATTR_INT16: return MakeNewInt16AttributeData(ReadRaw<tolva_int16>(in_buffer));
        case ATTR_UINT16: return MakeNewUInt16AttributeData(ReadRaw<tolva_uint16>(in_buffer));
        case ATTR_WSTRING:
        {
            // The count is in bytes, not characters, and the text starts right after it. The
            // string "hi" is stored as the count 4 followed by 68 00 69 00.
            const tolva_int32 byteCount = ReadRaw<tolva_int32>(in_buffer);
            // Zero is refused along with negative counts, so an empty string cannot be read from
            // this form.
            if (byteCount < 1)
            {
                ThrowExtractError("ProblemExtractingLength");
            }
            // The AutoPtr holds the string until the constructor takes it over, so it is freed if
            // allocating the AttributeData throws.
            AutoPtr<tolva_wstring> text(new tolva_wstring(in_buffer + sizeof(tolva_int32), byteCount,
                                                          ENC_UTF16_LE));
            return new AttributeData(text, TypeTag<ATTR_WSTRING>());
        }
    }
    // Reached for a type outside the enumeration, such as 1. It throws where ToString would abort.
    ThrowExtractError("AttrTypeNotSupported");
}

// Takes an int so that a number can be tested before it is cast. Valid are 0 and 2 to 8; 1 lies in
// the gap. The range test relies on the enumerators from ATTR_WSTRING to ATTR_UINT_NATIVE staying
// contiguous.
bool AttributeData::IsAttributeType(int in_value)
{
    return (ATTR_POINTER == in_value) || ((in_value >= ATTR_WSTRING) && (in_value <= ATTR_UINT_NATIVE));
}

void AttributeData::CheckType(const char* in_function, int in_line, AttributeType in_first, AttributeType in_second,
                              AttributeType in_third) const
{
    // This must come first: unused type parameters default to -1, and a tag of -1 would otherwise
    // match them. After the check, -1 can equal no held type.
    CheckValid(m_type);
    if ((m_type != in_first) && (m_type != in_second) && (m_type != in_third))
    {
        // The parameters of the error are the getter's name, this file and the line the getter
        // passed in.
        TOLVA_THROW(InvalidOperationException(
            SupportError(TL_ERR_INVALID_OPR),
            std::vector<tolva_wstring>{tolva_wstring(in_function), tolva_wstring(__FILE__),
                                       tolva_wstring(Impl::SourceToStr(in_line))}));
    }
}

tolva_handle AttributeData::GetPointerValue() const
{
    CheckType("GetPointerValue", __LINE__, ATTR_POINTER);
    return m_data.m_pointer;
}

// The object keeps ownership. The pointer is good until the object holding the string is
// destroyed, and Swap may make that a different object.
const tolva_wstring* AttributeData::GetWStringValue() const
{
    CheckType("GetWStringValue", __LINE__, ATTR_WSTRING);
    return m_data.m_wstring;
}

tolva_int16 AttributeData::GetInt16Value() const
{
    CheckType("GetInt16Value", __LINE__, ATTR_INT16);
    return m_data.m_int16;
}

tolva_uint16 AttributeData::GetUInt16Value() const
{
    CheckType("GetUInt16Value", __LINE__, ATTR_UINT16);
    return m_data.m_uint16;
}

tolva_int32 AttributeData::GetInt32Value() const
{
    CheckType("GetInt32Value", __LINE__, ATTR_INT32, ATTR_UINT16, ATTR_INT16);
    // Each type is read through the member it was stored in, so the widening keeps the value: an
    // INT16 of -1 gives -1 and a UINT16 of 65535 gives 65535. UINT32 is refused because its upper
    // half does not fit.
    switch (m_type)
    {
        case ATTR_UINT16: return m_data.m_uint16;
        case ATTR_INT16: return m_data.m_int16;
        default: return m_data.m_int32;
    }
}

tolva_uint32 AttributeData::GetUInt32Value() const
{
    // Signed types are refused because a negative value has no unsigned equivalent.
    CheckType("GetUInt32Value", __LINE__, ATTR_UINT32, ATTR_UINT16);
    return (ATTR_UINT16 == m_type) ? m_data.m_uint16 : m_data.m_uint32;
}

// Widening goes one step only. An INT16 can be read with GetInt32Value but throws here.
tolva_signed_native AttributeData::GetIntNativeValue() const
{
    CheckType("GetIntNativeValue", __LINE__, ATTR_INT_NATIVE, ATTR_INT32);
    return (ATTR_INT32 == m_type) ? m_data.m_int32 : m_data.m_intNative;
}

// As with the signed getter, a UINT16 is not accepted, although GetUInt32Value takes it.
tolva_unsigned_native AttributeData::GetUIntNativeValue() const
{
    CheckType("GetUIntNativeValue", __LINE__, ATTR_UINT_NATIVE, ATTR_UINT32);
    return (ATTR_UINT32 == m_type) ? m_data.m_uint32 : m_data.m_uintNative;
}

AttributeData* AttributeData::Clone() const
{
    CheckValid(m_type);
    // A string needs its own copy, since two objects sharing the pointer would both delete it.
    if (ATTR_WSTRING == m_type)
    {
        return MakeNewWStringAttributeData(*m_data.m_wstring);
    }
    // A null handle serves as a placeholder that owns nothing, so the tag and the whole union can
    // be overwritten without a case for each type.
    AttributeData* copy = MakeNewPointerAttributeData(nullptr);
    copy->m_type = m_type;
    copy->m_data = m_data;
    return copy;
}

void AttributeData::Swap(AttributeData& io_other)
{
    // Tag and storage must move together. Ownership of a string follows its pointer, so nothing is
    // copied or freed.
    std::swap(m_type, io_other.m_type);
    std::swap(m_data, io_other.m_data);
}

tolva_wstring AttributeData::ToString() const
{
    switch (m_type)
    {
        case ATTR_POINTER:
        {
            static const char* const HEX = "0123456789ABCDEF";
            unsigned char bytes[sizeof(tolva_handle)];
            // The digits follow the bytes as they lie in memory, two per byte with the high half
            // first. On a 64-bit little-endian machine the handle 0x1234 gives
            // "0x3412000000000000".
            memcpy(bytes, &m_data.m_pointer, sizeof(bytes));
            tolva_string text("0x");
            for (const unsigned char byte : bytes)
            {
                text += HEX[byte >> 4];
                text += HEX[byte & 0xF];
            }
            return tolva_wstring(text);
        }
        case ATTR_WSTRING: return *m_data.m_wstring;
        case ATTR_INT32: return tolva_wstring(Impl::SourceToStr(m_data.m_int32));
        case ATTR_UINT32: return tolva_wstring(Impl::SourceToStr(m_data.m_uint32));
        case ATTR_INT16: return tolva_wstring(Impl::SourceToStr(m_data.m_int16));
        case ATTR_UINT16: return tolva_wstring(Impl::SourceToStr(m_data.m_uint16));
        case ATTR_INT_NATIVE: return tolva_wstring(Impl::SourceToStr(m_data.m_intNative));
        case ATTR_UINT_NATIVE: return tolva_wstring(Impl::SourceToStr(m_data.m_uintNative));
    }
    TOLVA_ABORT("Invalid enum value %ld", static_cast<long>(m_type));
}

bool AttributeData::operator==(const AttributeData& in_other) const
{
    CheckValid(m_type);
    CheckValid(in_other.m_type);
    // No widening takes place here: an INT16 of 5 does not equal an INT32 of 5.
    if (m_type != in_other.m_type)
    {
        return false;
    }
    switch (m_type)
    {
        case ATTR_WSTRING: return *m_data.m_wstring == *in_other.m_data.m_wstring;
        case ATTR_INT32: return m_data.m_int32 == in_other.m_data.m_int32;
        case ATTR_UINT32: return m_data.m_uint32 == in_other.m_data.m_uint32;
        case ATTR_INT16: return m_data.m_int16 == in_other.m_data.m_int16;
        case ATTR_UINT16: return m_data.m_uint16 == in_other.m_data.m_uint16;
        // Handles and both native integers share this comparison, as equality needs only the same
        // bits and not the sign.
        default: return m_data.m_uintNative == in_other.m_data.m_uintNative;
    }
}

bool AttributeData::operator<(const AttributeData& in_other) const
{
    CheckValid(m_type);
    CheckValid(in_other.m_type);
    if (m_type != in_other.m_type)
    {
        // The enumerator decides before the value does, so an INT32 of 100 (type 3) sorts before
        // an INT16 of 1 (type 5).
        return m_type < in_other.m_type;
    }
    switch (m_type)
    {
        case ATTR_WSTRING: return *m_data.m_wstring < *in_other.m_data.m_wstring;
        case ATTR_INT32: return m_data.m_int32 < in_other.m_data.m_int32;
        case ATTR_UINT32: return m_data.m_uint32 < in_other.m_data.m_uint32;
        case ATTR_INT16: return m_data.m_int16 < in_other.m_data.m_int16;
        case ATTR_UINT16: return m_data.m_uint16 < in_other.m_data.m_uint16;
        // Ordering, unlike equality, needs the sign: compared as unsigned, -1 would be the largest
        // value.
        case ATTR_INT_NATIVE: return m_data.m_intNative < in_other.m_data.m_intNative;
        // Handles and unsigned native integers are ordered as unsigned numbers.
        default: return m_data.m_uintNative < in_other.m_data.m_uintNative;
    }
}
