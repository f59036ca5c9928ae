// Variant reading rules, the strict yes/no reader, and AttributeData's
// typed getters, ordering and text.
#include "Support/AttributeData.h"
#include "Support/Exceptions/ErrorException.h"
#include "Support/Exceptions/InvalidOperationException.h"
#include "Support/Exceptions/NumberConversionInvalidDataException.h"
#include "Support/Exceptions/NumberConversionOutOfRangeException.h"
#include "Support/Variant.h"
#include "Support/tests/helpers.h"

#include <gtest/gtest.h>
#include <memory>

using namespace Tolva;
using namespace Tolva::Support;
using SupportTest::KeyThrownBy;
using SupportTest::U8;

// Whatever the constructor took, the value can be read back as text, while the type tag remembers
// the source. The rows use the ends of the integer ranges, where a wrong width or sign would
// change the digits.
TEST(Variant, TextAndTypeOfEachConstructor)
{
    struct Row
    {
        Variant m_value;
        Variant::VariantValueType m_type;
        const char* m_text;
    };
    const Row rows[] = {
        {Variant(tolva_wstring("w")), Variant::TYPE_WSTRING, "w"},
        {Variant(tolva_string("s")), Variant::TYPE_STRING, "s"},
        {Variant(static_cast<tolva_uint16>(65535)), Variant::TYPE_UINT16, "65535"},
        {Variant(static_cast<tolva_uint64>(18446744073709551615ull)), Variant::TYPE_UINT64, "18446744073709551615"},
        {Variant(static_cast<tolva_int16>(-32768)), Variant::TYPE_INT16, "-32768"},
        {Variant(static_cast<tolva_int64>(TOLVA_INT64_MIN)), Variant::TYPE_INT64, "-9223372036854775808"},
        {Variant(true), Variant::TYPE_BOOL, "1"},
        {Variant(false), Variant::TYPE_BOOL, "0"},
    };
    for (const Row& row : rows)
    {
        EXPECT_EQ(row.m_type, row.m_value.GetValueType()) << row.m_text;
        EXPECT_EQ(row.m_text, U8(row.m_value.GetWStringValue()));
    }
    // A default variant is null rather than empty: its text is a null string, and it still reads
    // as false without throwing.
    const Variant none;
    EXPECT_EQ(Variant::TYPE_NULL, none.GetValueType());
    EXPECT_TRUE(none.GetWStringValue().IsNull());
    EXPECT_FALSE(none.GetBoolValue());

    tolva_wstring source("moved");
    Variant moved(std::move(source));
    // Moving takes the text out of the source and leaves it null; the variant moved from below
    // behaves the same way.
    EXPECT_TRUE(source.IsNull());
    Variant target(std::move(moved));
    EXPECT_EQ("moved", U8(target.GetWStringValue()));
    EXPECT_TRUE(moved.GetWStringValue().IsNull());
}

// Only the empty text, "0" and the forms of "f", "false", "n" and "no" in the table read as false;
// the other rows read as true. The whole text is compared without trimming, so " false", "nope"
// and "00" are true, and so is "off", which the strict reader takes as false.
TEST(Variant, LenientBooleanReading)
{
    struct Row
    {
        const char* m_text;
        bool m_expected;
    };
    const Row rows[] = {
        {"", false},    {"FALSE", false}, {"No", false},  {"n", false},   {"0", false},
        {"f", false},   {"F", false},     {"N", false},   {"T", true},    {"1", true},
        {"yes", true},  {"nope", true},   {"00", true},   {"off", true},  {" false", true},
    };
    for (const Row& row : rows)
    {
        // Wide and narrow strings are both run, as they enter through different constructors but
        // must follow the same rule.
        EXPECT_EQ(row.m_expected, Variant(tolva_wstring(row.m_text)).GetBoolValue()) << '"' << row.m_text << '"';
        EXPECT_EQ(row.m_expected, Variant(tolva_string(row.m_text)).GetBoolValue()) << '"' << row.m_text << '"';
    }
    // Numbers follow the same reading: zero is false, while 10 and -1 are true.
    EXPECT_FALSE(Variant(static_cast<tolva_int32>(0)).GetBoolValue());
    EXPECT_TRUE(Variant(static_cast<tolva_int32>(10)).GetBoolValue());
    EXPECT_TRUE(Variant(static_cast<tolva_int32>(-1)).GetBoolValue());
    EXPECT_TRUE(Variant(true).GetBoolValue());
}

// The strict reader ignores case and surrounding spaces, accepts only whole words and throws on
// the rest. It is narrower than the lenient one: "f" is false there but refused here, and "nope"
// is true there but refused here. Empty and blank texts count as false, not as errors.
TEST(Variant, StrictBooleanRefusesWhatItCannotRead)
{
    struct Row
    {
        const char* m_text;
        int m_expected;  // 1 true, 0 false, -1 refused
    };
    const Row rows[] = {
        {"1", 1},     {"true", 1},  {"YES", 1},  {" on ", 1}, {"0", 0},    {"False", 0}, {"no", 0},
        {"OFF", 0},   {"", 0},      {"   ", 0},  {"f", -1},   {"2", -1},   {"nope", -1}, {"yes please", -1},
    };
    for (const Row& row : rows)
    {
        const Variant value{tolva_wstring(row.m_text)};
        if (row.m_expected < 0)
        {
            // The key is checked, not just the fact of a throw, so an unrelated exception cannot
            // pass for a refusal.
            EXPECT_EQ("InvalidBooleanSetting", KeyThrownBy([&] { value.GetStrictBoolValue(); })) << row.m_text;
        }
        else
        {
            EXPECT_EQ(1 == row.m_expected, value.GetStrictBoolValue()) << row.m_text;
        }
    }
    // A null variant is treated like the empty text and reads as false.
    EXPECT_FALSE(Variant().GetStrictBoolValue());
    EXPECT_TRUE(Variant(true).GetStrictBoolValue());
}

TEST(Variant, NumbersFromText)
{
    // 65536 is one more than a 16-bit unsigned value can hold, so the same text fails for the
    // narrow type and succeeds for the wider one.
    const Variant big{tolva_wstring("65536")};
    EXPECT_THROW(big.GetUInt16Value(), NumberConversionOutOfRangeException);
    EXPECT_EQ(65536u, big.GetUInt32Value());
    EXPECT_EQ(-5, Variant(tolva_wstring("-5")).GetInt32Value());
    EXPECT_EQ(TOLVA_INT64_MIN, Variant(tolva_wstring("-9223372036854775808")).GetInt64Value());
    // One below the smallest 64-bit value. Out-of-range numbers and malformed text raise different
    // exceptions, so callers can tell them apart.
    EXPECT_THROW(Variant(tolva_wstring("-9223372036854775809")).GetInt64Value(), NumberConversionOutOfRangeException);
    // A negative number is out of range for an unsigned type; it is not wrapped round to a large
    // value.
    EXPECT_THROW(Variant(tolva_wstring("-1")).GetUInt64Value(), NumberConversionOutOfRangeException);
    // The whole text must be a number: trailing letters are refused, not cut off, and so is a
    // leading space, although the strict boolean reader trims it. Null counts as invalid data and
    // not as 0.
    EXPECT_THROW(Variant(tolva_wstring("12a")).GetInt32Value(), NumberConversionInvalidDataException);
    EXPECT_THROW(Variant(tolva_wstring(" 1")).GetInt32Value(), NumberConversionInvalidDataException);
    EXPECT_THROW(Variant().GetInt32Value(), NumberConversionInvalidDataException);
    // The value type does not matter.
    EXPECT_EQ(1, Variant(true).GetInt16Value());
}

TEST(Variant, ComparesTextOnly)
{
    // A string and an integer are equal here because both have the text "5"; the type tag takes no
    // part.
    EXPECT_TRUE(Variant(tolva_wstring("5")) == Variant(static_cast<tolva_int32>(5)));
    EXPECT_TRUE(Variant(tolva_wstring("a")) < Variant(tolva_wstring("b")));
    Variant a(static_cast<tolva_int32>(1));
    Variant b(tolva_string("x"));
    // Swapping exchanges type and text together, so a becomes the string and b gets the text "1".
    a.Swap(b);
    EXPECT_EQ(Variant::TYPE_STRING, a.GetValueType());
    EXPECT_EQ("1", U8(b.GetWStringValue()));
}

// Unlike Variant, AttributeData does not convert freely: each getter accepts its own type and a
// few others, and throws InvalidOperationException for the rest.
TEST(AttributeData, GettersAcceptOnlyTheirTypes)
{
    std::unique_ptr<AttributeData> u16(AttributeData::MakeNewUInt16AttributeData(65535));
    // An unsigned 16-bit value may be read through either 32-bit getter, as 65535 fits both, but
    // not as a native or signed 16-bit integer.
    EXPECT_EQ(65535, u16->GetInt32Value());
    EXPECT_EQ(65535u, u16->GetUInt32Value());
    EXPECT_THROW(u16->GetUIntNativeValue(), InvalidOperationException);
    EXPECT_THROW(u16->GetInt16Value(), InvalidOperationException);

    std::unique_ptr<AttributeData> i16(AttributeData::MakeNewInt16AttributeData(-1));
    // The sign has to survive widening: -1 must not become 65535.
    EXPECT_EQ(-1, i16->GetInt32Value());
    EXPECT_THROW(i16->GetIntNativeValue(), InvalidOperationException);

    std::unique_ptr<AttributeData> i32(AttributeData::MakeNewInt32AttributeData(-7));
    // A 32-bit value can be read as a native integer of the same signedness, which the 16-bit
    // types above refuse.
    EXPECT_EQ(-7, i32->GetIntNativeValue());
    std::unique_ptr<AttributeData> u32(AttributeData::MakeNewUInt32AttributeData(7));
    EXPECT_EQ(7u, u32->GetUIntNativeValue());
    EXPECT_THROW(u32->GetWStringValue(), InvalidOperationException);
    // The exception is caught by hand because its parameters are inspected too; ADD_FAILURE covers
    // the case where nothing is thrown.
    try
    {
        u32->GetPointerValue();
        ADD_FAILURE();
    }
    catch (const ErrorException& e)
    {
        // ASSERT is needed here, since the next line indexes the list and must not run if it is
        // empty.
        ASSERT_EQ(3u, e.GetMessageParams()->size());
        EXPECT_EQ("GetPointerValue", U8((*e.GetMessageParams())[0]));
    }
}

TEST(AttributeData, EqualityOrderCloneAndText)
{
    std::unique_ptr<AttributeData> i32(AttributeData::MakeNewInt32AttributeData(5));
    std::unique_ptr<AttributeData> u32(AttributeData::MakeNewUInt32AttributeData(5));
    // Equality takes the type into account, so the same number 5 held as signed and unsigned
    // differs. The two checks below show that the order then rests on the type and holds in one
    // direction only.
    EXPECT_FALSE(*i32 == *u32);
    EXPECT_TRUE(*i32 < *u32);
    EXPECT_FALSE(*u32 < *i32);

    std::unique_ptr<AttributeData> text(AttributeData::MakeNewWStringAttributeData(tolva_wstring("abc")));
    std::unique_ptr<AttributeData> copy(text->Clone());
    EXPECT_TRUE(*text == *copy);
    // GetWStringValue returns a pointer, so this compares addresses: the clone has a string of its
    // own, although the contents are equal.
    EXPECT_NE(text->GetWStringValue(), copy->GetWStringValue());
    EXPECT_EQ("abc", U8(copy->ToString()));

    std::unique_ptr<AttributeData> neg(AttributeData::MakeNewIntNativeAttributeData(-2));
    std::unique_ptr<AttributeData> pos(AttributeData::MakeNewIntNativeAttributeData(1));
    // The comparison is signed; read as unsigned bits, -2 would come after 1.
    EXPECT_TRUE(*neg < *pos);
    EXPECT_EQ("-2", U8(neg->ToString()));

    std::unique_ptr<AttributeData> pointer(
        AttributeData::MakeNewPointerAttributeData(reinterpret_cast<tolva_handle>(0x1234)));
    // The pointer's bytes in memory order, as wide as a pointer.
    EXPECT_EQ((sizeof(void*) == 8) ? "0x3412000000000000" : "0x34120000", U8(pointer->ToString()));

    // The two differ in type, so the swap must carry the type along with the value.
    neg->Swap(*text);
    EXPECT_EQ(ATTR_WSTRING, neg->GetType());
    EXPECT_EQ(ATTR_INT_NATIVE, text->GetType());

    EXPECT_STREQ("UINT NATIVE", ToString(ATTR_UINT_NATIVE));
    // Not every integer is an attribute type, so a raw number should be checked this way before it
    // is cast to AttributeType.
    for (const int value : {1, -1, 9})
    {
        EXPECT_FALSE(AttributeData::IsAttributeType(value)) << value;
    }
    EXPECT_TRUE(AttributeData::IsAttributeType(0));
}

TEST(AttributeData, FromSerialisedBytes)
{
    tolva_byte buffer[16] = {};
    const tolva_int16 i16 = -3;
    // The value is stored as its raw bytes in the machine's own order; memcpy avoids any demand on
    // alignment.
    memcpy(buffer, &i16, sizeof(i16));
    std::unique_ptr<AttributeData> read(AttributeData::MakeNewAttributeDataFromTolvaByte(ATTR_INT16, buffer));
    EXPECT_EQ(-3, read->GetInt16Value());

    // A string is stored as a 32-bit count followed by its text. The count is in bytes, not
    // characters: "hi" is two 2-byte units, hence 4, and no terminator is stored.
    const tolva_int32 bytes = 4;
    memcpy(buffer, &bytes, sizeof(bytes));
    const char16_t text[] = u"hi";
    memcpy(buffer + 4, text, 4);
    std::unique_ptr<AttributeData> str(AttributeData::MakeNewAttributeDataFromTolvaByte(ATTR_WSTRING, buffer));
    EXPECT_EQ("hi", U8(*str->GetWStringValue()));

    // Only the count is overwritten, and the old text still follows it. A count of zero is
    // reported as an error and does not produce an empty string.
    const tolva_int32 zero = 0;
    memcpy(buffer, &zero, sizeof(zero));
    EXPECT_EQ("ProblemExtractingLength",
              KeyThrownBy([&] { delete AttributeData::MakeNewAttributeDataFromTolvaByte(ATTR_WSTRING, buffer); }));
    EXPECT_EQ("AttrTypeNotSupported", KeyThrownBy([&] {
                  // The value 1 is not an attribute type, as IsAttributeType shows above. The cast
                  // forces it through to prove that the factory checks the type itself.
                  delete AttributeData::MakeNewAttributeDataFromTolvaByte(static_cast<AttributeType>(1), buffer);
              }));
}
