// Tests of type converter: TypeConverter, VoidPtrConverter.
#include "helpers.h"
#include "type_support.h"

#include "Support/Exceptions/InvalidArgumentException.h"
#include "Support/PlatformAbstraction/TypeConverter.h"
#include "Support/PlatformAbstraction/VoidPtrConverter.h"
#include "Support/TypedDataWrapper/SqlData.h"
#include "Support/TypedDataWrapper/SqlDataFactory.h"
#include "Support/TypedDataWrapper/SqlDataTypeUtilities.h"
#include "Support/TypedDataWrapper/SqlTypeMetadata.h"
#include "Support/TypedDataWrapper/SqlTypeMetadataFactory.h"
#include "Support/TypedDataWrapper/TDWDate.h"
#include "Support/TypedDataWrapper/TDWExactNumericType.h"
#include "Support/TypedDataWrapper/TDWGuid.h"
#include "Support/TypedDataWrapper/TDWTime.h"
#include "Support/TypedDataWrapper/TDWTimestamp.h"

#include <cstring>
#include <memory>
#include <gtest/gtest.h>
#include <string>

using namespace Tolva;
using namespace Tolva::Support;
using SupportTest::U8;

namespace {

// Checks how TypeConverter turns raw column values into wide, narrow and UTF-8 text, and how
// VoidPtrConverter takes integers out of a pointer. The table tests pass a type number with the
// bytes of a value and compare the wide result, turned into UTF-8 by U8, and the narrow one
// separately, because the two differ in encoding and in how they count length. The UTF-8 test goes
// through SqlData objects made by the factories instead. NoUtilities supplies the one
// default-built utilities object that the calls share.
SqlDataTypeUtilities& NoUtilities()
{
    static SqlDataTypeUtilities s_utilities;
    return s_utilities;
}

struct Value
{
    tolva_int16 m_sqlType;
    std::string m_bytes;
    // Limits character and binary results; the rows with 100 leave theirs uncut.
    tolva_uint32 m_targetLength;
    bool m_isUnsigned;
    EncodingType m_encoding;
    const char* m_wide;   // UTF-8 of the wide result
    const char* m_narrow; // the narrow result's bytes
};

// Copies the value's bytes in memory order, so a row holds what a data buffer of that type would.
template <typename T> std::string RawBytesOf(T in_value)
{
    return std::string(reinterpret_cast<const char*>(&in_value), sizeof(in_value));
}

} // namespace

TEST(TypeConverter, HexText)
{
    const tolva_byte bytes[] = {0x01, 0xAB};
    // Two bytes make four hex digits, and the fifth place is for the terminator.
    char text[5] = "....";
    TypeConverter::ConvertToHexString(bytes, 2, text, false);
    EXPECT_STREQ("01AB", text);
    // The flag reverses the order of the bytes, not of the digits within a byte: 01 AB becomes
    // AB01.
    TypeConverter::ConvertToHexString(bytes, 2, text, true);
    EXPECT_STREQ("AB01", text);
    // Zero bytes write nothing, not even a terminator, so the earlier text stays.
    TypeConverter::ConvertToHexString(bytes, 0, text, true);
    EXPECT_STREQ("AB01", text);
}

TEST(TypeConverter, ValuesAsText)
{
    // The unsigned flag rereads the same bits: four bytes of -1 give 4294967295. Types 6 and 8
    // both read a double and 7 a float, which is shown to nine significant digits; the exponent
    // has three digits. Latin1 bytes stay as they are in narrow text, while UTF-16 data comes out
    // as UTF-8. For binary type -2 a limit of 5 counts characters in the wide result, giving
    // 00010, but whole bytes fit the narrow one differently, giving 000102.
    const Value values[] = {
        {4, RawBytesOf<tolva_int32>(-1), 100, true, ENC_INVALID, "4294967295", "4294967295"},
        {4, RawBytesOf<tolva_int32>(-1), 100, false, ENC_INVALID, "-1", "-1"},
        {5, RawBytesOf<tolva_int16>(-300), 100, false, ENC_INVALID, "-300", "-300"},
        {-6, RawBytesOf<tolva_int8>(-1), 100, true, ENC_INVALID, "255", "255"},
        {-5, RawBytesOf<tolva_int64>(TOLVA_INT64_MIN), 100, false, ENC_INVALID, "-9223372036854775808",
         "-9223372036854775808"},
        {8, RawBytesOf<double>(1e20), 100, false, ENC_INVALID, "1e+020", "1e+020"},
        {6, RawBytesOf<double>(0.5), 100, false, ENC_INVALID, "0.5", "0.5"},
        {7, RawBytesOf<float>(0.1f), 100, false, ENC_INVALID, "0.100000001", "0.100000001"},
        {-7, "\x01", 100, false, ENC_INVALID, "1", "1"},
        {12, "caf\xE9", 100, false, ENC_LATIN1, "caf\xC3\xA9", "caf\xE9"},
        {1, "abcdef", 3, false, ENC_UTF8, "abc", "abc"},
        {-9, std::string("a\0\xE9\0", 4), 100, false, ENC_UTF16_LE, "a\xC3\xA9", "a\xC3\xA9"},
        {-2, std::string("\x00\x01\x02\x03\x04\x05\x06\x07\x08\x09", 10), 5, false, ENC_INVALID, "00010", "000102"},
        {-3, "\xFF", 100, false, ENC_INVALID, "FF", "FF"},
        {91, RawBytesOf(TDWDate(2024, 2, 29)), 100, false, ENC_INVALID, "2024-02-29", "2024-02-29"},
        {9, RawBytesOf(TDWDate(-44, 3, 15)), 100, false, ENC_INVALID, "-0044-03-15", "-0044-03-15"},
    };
    for (const Value& v : values)
    {
        SCOPED_TRACE(testing::Message() << "type " << v.m_sqlType << " " << v.m_narrow);
        const tolva_uint32 length = static_cast<tolva_uint32>(v.m_bytes.size());
        EXPECT_EQ(v.m_wide, U8(TypeConverter::ConvertToWString(NoUtilities(), v.m_bytes.data(), v.m_sqlType, length,
                                                                v.m_targetLength, 0, 0, v.m_isUnsigned, v.m_encoding)));
        EXPECT_EQ(v.m_narrow, TypeConverter::ConvertToString(NoUtilities(), v.m_bytes.data(), v.m_sqlType, length,
                                                             v.m_targetLength, 0, 0, v.m_isUnsigned, v.m_encoding));
    }
    // Null data gives a null wide string, but a std::string has no null state, so the narrow
    // result is empty.
    EXPECT_TRUE(TypeConverter::ConvertToWString(NoUtilities(), nullptr, 4, 4, 4, 0, 0, false, ENC_INVALID).IsNull());
    EXPECT_EQ("", TypeConverter::ConvertToString(NoUtilities(), nullptr, 4, 4, 4, 0, 0, false, ENC_INVALID));
}

// A wide time has no fraction; the narrow one keeps the digits asked for.
TEST(TypeConverter, TimesAndGuids)
{
    const TDWTime time(13, 5, 9, 123456789);
    const TDWTimestamp stamp(1999, 12, 31, 23, 59, 58, 500000000);
    const tolva_byte data4[8] = {0x89, 0xAB, 0xCD, 0xEF, 0x01, 0x23, 0x45, 0x67};
    const TDWGuid guid(0x01234567, 0x89AB, 0xCDEF, data4);
    EXPECT_EQ("13:05:09", U8(TypeConverter::ConvertToWString(NoUtilities(), &time, 92, sizeof(time), 100, 3, 0,
                                                             false, ENC_INVALID)));
    EXPECT_EQ("13:05:09.123",
              TypeConverter::ConvertToString(NoUtilities(), &time, 92, sizeof(time), 100, 3, 0, false, ENC_INVALID));
    // A wide timestamp keeps its three fraction digits, in contrast to the wide time above.
    EXPECT_EQ(TDWTimestamp(stamp).ToString(3, false),
              U8(TypeConverter::ConvertToWString(NoUtilities(), &stamp, 93, sizeof(stamp), 100, 3, 0, false,
                                                 ENC_INVALID)));
    // Type 11 is read as a timestamp just like type 93, here with one fraction digit.
    EXPECT_EQ(stamp.ToString(1, false),
              TypeConverter::ConvertToString(NoUtilities(), &stamp, 11, sizeof(stamp), 100, 1, 0, false, ENC_INVALID));
    EXPECT_EQ(guid.ToString(),
              TypeConverter::ConvertToString(NoUtilities(), &guid, -11, sizeof(guid), 100, 0, 0, false, ENC_INVALID));
    EXPECT_EQ(guid.ToString(),
              U8(TypeConverter::ConvertToWString(NoUtilities(), &guid, -11, sizeof(guid), 100, 0, 0, false, ENC_INVALID)));
}

TEST(TypeConverter, ExactNumericsKeepTheLeadingZero)
{
    // The second argument is the scale: -5 at scale 1 is -0.5, and 12345 at scale 2 is 123.45.
    const TDWExactNumericType values[] = {TDWExactNumericType(static_cast<tolva_int64>(-5), 1),
                                          TDWExactNumericType(static_cast<tolva_int64>(12345), 2)};
    const char* expected[] = {"-0.5", "123.45"};
    for (size_t i = 0; i < 2; ++i)
    {
        // Both type numbers must give the same text for the same value.
        for (const tolva_int16 type : {tolva_int16(2), tolva_int16(3)})
        {
            EXPECT_EQ(expected[i], TypeConverter::ConvertToString(NoUtilities(), &values[i], type, sizeof(values[i]),
                                                                  100, 0, 0, false, ENC_INVALID));
            EXPECT_EQ(expected[i], U8(TypeConverter::ConvertToWString(NoUtilities(), &values[i], type,
                                                                      sizeof(values[i]), 100, 0, 0, false,
                                                                      ENC_INVALID)));
        }
    }
}

TEST(TypeConverter, ValuesAsUTF8)
{
    SupportTest::InstallTypeUtilities();
    SqlTypeMetadataFactory metadataFactory(ENC_LATIN1, ENC_UTF16_LE);
    SqlDataFactory dataFactory;
    // The null row carries a byte on purpose, so that its empty result comes from the null flag
    // and not from missing data. Latin1 and UTF-16 are recoded, UTF-8 and ASCII pass unchanged,
    // and binary becomes hex digits.
    struct Case
    {
        tolva_int16 m_sqlType;
        EncodingType m_encoding;
        std::string m_bytes;
        bool m_null;
        const char* m_expected;
    } const cases[] = {
        {12, ENC_LATIN1, "caf\xE9", false, "caf\xC3\xA9"},
        {12, ENC_UTF8, "caf\xC3\xA9", false, "caf\xC3\xA9"},
        {12, ENC_US_ASCII, "plain", false, "plain"},
        {-9, ENC_UTF16_LE, std::string("\xE9\0", 2), false, "\xC3\xA9"},
        {12, ENC_LATIN1, "x", true, ""},
        {12, ENC_LATIN1, "", false, ""},
        {-2, ENC_INVALID, "\x01\xAB", false, "01AB"},
    };
    for (const Case& c : cases)
    {
        std::unique_ptr<SqlTypeMetadata> metadata(
            metadataFactory.CreateNewSqlTypeMetadata(c.m_sqlType, false, TDW_BUFFER_ATTACHED));
        // The binary row has no encoding to set, so its metadata stays as the factory made it.
        if (ENC_INVALID != c.m_encoding)
        {
            metadata->SetEncoding(c.m_encoding);
        }
        AutoPtr<SqlData> value = dataFactory.CreateNewSqlData(*metadata);
        // AttachBuffer takes a pointer to writable bytes, hence the copy of the row. The copy has
        // to outlive the conversion below, and &bytes[0] is valid for the empty row too.
        std::string bytes(c.m_bytes);
        value->AttachBuffer(reinterpret_cast<tolva_byte*>(&bytes[0]), static_cast<tolva_uint32>(bytes.size()));
        value->SetNull(c.m_null);
        // Starts out filled, so the rows that expect an empty result prove that old content is
        // replaced.
        tolva_string out("old");
        TypeConverter::ConvertToUTF8String(NoUtilities(), value.Get(), out);
        EXPECT_EQ(c.m_expected, out) << c.m_sqlType << " " << c.m_bytes;
    }
    // No attached buffer is asked for here, so the integer is written straight into the buffer
    // that the value itself provides.
    std::unique_ptr<SqlTypeMetadata> integer(metadataFactory.CreateNewSqlTypeMetadata(4));
    AutoPtr<SqlData> value = dataFactory.CreateNewSqlData(*integer);
    *static_cast<tolva_int32*>(value->GetBuffer()) = -42;
    tolva_string out;
    TypeConverter::ConvertToUTF8String(NoUtilities(), value.Get(), out);
    EXPECT_EQ("-42", out);
}

TEST(TypeConverter, UnknownTypeIsAnInvalidArgument)
{
    const tolva_int32 value = 0;
    // Caught by hand because the test looks at the message key and the parameters of this
    // exception type.
    try
    {
        TypeConverter::ConvertToString(NoUtilities(), &value, 9999, 4, 4, 0, 0, false, ENC_INVALID);
        FAIL() << "no exception";
    }
    catch (const InvalidArgumentException& e)
    {
        EXPECT_EQ("InvalidArgumentParam", U8(e.GetMessageKeyOrText()));
        // Stops here on a wrong count, as the next line indexes into the parameters.
        ASSERT_EQ(3u, e.GetMessageParams()->size());
        EXPECT_EQ("in_sqlType", U8((*e.GetMessageParams())[0]));
    }
}

TEST(VoidPtrConverter, LowBits)
{
    // The upper half is set so that a 64-bit build shows it being dropped; in a 32-bit build the
    // cast already leaves 0x00012345.
    void* value = reinterpret_cast<void*>(static_cast<uintptr_t>(0xFFFFFFFF00012345ULL));
    // The low 16 bits of 0x00012345 are 0x2345; the 1 above them is lost.
    EXPECT_EQ(0x2345, VoidPtrConverter::GetInt16FromVoidPtr(value));
    EXPECT_EQ(0x2345u, VoidPtrConverter::GetUInt16FromVoidPtr(value));
    EXPECT_EQ(0x00012345, VoidPtrConverter::GetInt32FromVoidPtr(value));
    // All bits set must read as -1, so the low 32 bits are taken as a signed number.
    EXPECT_EQ(-1, VoidPtrConverter::GetInt32FromVoidPtr(reinterpret_cast<void*>(static_cast<uintptr_t>(-1))));
    // The handle is the whole pointer, with no bits dropped.
    EXPECT_EQ(value, VoidPtrConverter::GetHandleFromVoidPtr(value));
}
