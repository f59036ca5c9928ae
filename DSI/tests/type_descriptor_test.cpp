// Type descriptors: the layout of every standard SQL type, checked against
// the value types themselves, and the rules of a field list.
#include "DSI/ServerSemantics.h"
#include "DSI/TypeDescriptor.h"
#include "DSI/tests/catalog_support.h"
#include "DSI/tests/memory_support.h"
#include "Support/Exceptions/SupportException.h"
#include "Support/TypedDataWrapper/SqlTypeMetadataFactory.h"
#include "Support/TypedDataWrapper/TDWDate.h"
#include "Support/TypedDataWrapper/TDWExactNumericType.h"
#include "Support/TypedDataWrapper/TDWGuid.h"
#include "Support/TypedDataWrapper/TDWTime.h"
#include "Support/TypedDataWrapper/TDWTimestamp.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <stdexcept>

using namespace Tolva;
using namespace Tolva::DSI;

namespace {

// Checks that TypeDescriptor lays out each listed SQL type as the matching value type lies in
// memory, and that malformed field lists are refused. The tests take a metadata object from the
// fixture's factory, pass it to GetDescriptorForStandardType and reduce the resulting field list
// to plain type, offset and size triples, so that a whole layout compares in one EXPECT_EQ.
// Expected record offsets and sizes come largely from offsetof and sizeof, so a changed value
// struct shows up here as a mismatch. Refusals are compared by their full exception text, which a
// helper turns into a string.
struct FieldShape
{
    Field::FieldType m_type;
    tolva_uint32 m_offset;
    tolva_uint32 m_size;
    bool operator==(const FieldShape& in_other) const
    {
        return (m_type == in_other.m_type) && (m_offset == in_other.m_offset) && (m_size == in_other.m_size);
    }
};

// GoogleTest finds this by argument-dependent lookup when a comparison fails, so it has to stay in
// the namespace of FieldShape. The field type prints as its enum number.
std::ostream& operator<<(std::ostream& io_stream, const FieldShape& in_field)
{
    return io_stream << "{" << in_field.m_type << " @" << in_field.m_offset << " w" << in_field.m_size << "}";
}

// Keeps the order of GetFields(), so comparing two shapes also compares the order in which the
// fields are listed, not just their offsets.
std::vector<FieldShape> ShapeOf(const TypeDescriptor& in_descriptor)
{
    std::vector<FieldShape> shape;
    for (const Field& field : in_descriptor.GetFields())
    {
        shape.push_back(FieldShape{field.GetType(), field.GetOffset(), field.GetSize()});
    }
    return shape;
}

// The runtime_error text that in_action throws, else "".
std::string RuntimeErrorOf(const std::function<void()>& in_action)
{
    // Only std::runtime_error is turned into text. An exception of another kind leaves this
    // function and fails the test, and an action that throws nothing gives "", which matches none
    // of the expected texts.
    try
    {
        in_action();
    }
    catch (const std::runtime_error& e)
    {
        return e.what();
    }
    return "";
}

class TypeDescriptorTest : public ::testing::Test
{
protected:
    // Calls such as *Make(SQL_GUID) use the result as a temporary. It lives until the end of the
    // full expression, long enough for the descriptor to be built and its shape copied out.
    AutoPtr<SqlTypeMetadata> Make(tolva_int16 in_sqlType, bool in_unsigned = false)
    {
        return AutoPtr<SqlTypeMetadata>(m_factory.CreateNewSqlTypeMetadata(in_sqlType, in_unsigned));
    }

    // Members are built in declaration order, so this one exists before the factory and is
    // destroyed after it. GoogleTest builds a new fixture, and so a new pair, for each test.
    CatalogTest::CatalogServices m_services;
    SqlTypeMetadataFactory m_factory;
};

} // namespace

TEST_F(TypeDescriptorTest, EveryStandardTypeHasTheSizeOfItsValueType)
{
    struct Case
    {
        tolva_int16 m_sqlType;
        bool m_unsigned;
        size_t m_size;
        size_t m_fieldCount;
        Field::FieldType m_firstType;
    };
    // Every interval row comes to four bytes a field: SQL_INTERVAL_DAY_TO_SECOND has 6 fields and
    // 24 bytes. The numeric, date, time, timestamp and GUID rows use sizeof instead, so they
    // follow the value type, padding included.
    const Case cases[] = {
        {SQL_BIT, false, 1, 1, Field::FIELD_U8},
        {SQL_TINYINT, true, 1, 1, Field::FIELD_U8},
        {SQL_TINYINT, false, 1, 1, Field::FIELD_I8},
        {SQL_SMALLINT, false, 2, 1, Field::FIELD_I16},
        {SQL_SMALLINT, true, 2, 1, Field::FIELD_U16},
        {SQL_INTEGER, false, 4, 1, Field::FIELD_I32},
        {SQL_INTEGER, true, 4, 1, Field::FIELD_U32},
        {SQL_BIGINT, false, 8, 1, Field::FIELD_I64},
        {SQL_BIGINT, true, 8, 1, Field::FIELD_U64},
        {SQL_REAL, false, 4, 1, Field::FIELD_FLOAT},
        {SQL_FLOAT, false, 8, 1, Field::FIELD_DOUBLE},
        {SQL_DOUBLE, false, 8, 1, Field::FIELD_DOUBLE},
        {SQL_NUMERIC, false, sizeof(TDWExactNumericType), 18, Field::FIELD_U32},
        {SQL_DECIMAL, false, sizeof(TDWExactNumericType), 18, Field::FIELD_U32},
        {SQL_TYPE_DATE, false, sizeof(TDWDate), 3, Field::FIELD_I16},
        {SQL_TYPE_TIME, false, sizeof(TDWTime), 4, Field::FIELD_U16},
        {SQL_TYPE_TIMESTAMP, false, sizeof(TDWTimestamp), 7, Field::FIELD_I16},
        {SQL_GUID, false, sizeof(TDWGuid), 5, Field::FIELD_U32},
        {SQL_INTERVAL_YEAR, false, 8, 2, Field::FIELD_U32},
        {SQL_INTERVAL_MONTH, false, 8, 2, Field::FIELD_U32},
        {SQL_INTERVAL_DAY, false, 8, 2, Field::FIELD_U32},
        {SQL_INTERVAL_HOUR, false, 8, 2, Field::FIELD_U32},
        {SQL_INTERVAL_MINUTE, false, 8, 2, Field::FIELD_U32},
        {SQL_INTERVAL_SECOND, false, 12, 3, Field::FIELD_U32},
        {SQL_INTERVAL_YEAR_TO_MONTH, false, 12, 3, Field::FIELD_U32},
        {SQL_INTERVAL_DAY_TO_HOUR, false, 12, 3, Field::FIELD_U32},
        {SQL_INTERVAL_DAY_TO_MINUTE, false, 16, 4, Field::FIELD_U32},
        {SQL_INTERVAL_DAY_TO_SECOND, false, 24, 6, Field::FIELD_U32},
        {SQL_INTERVAL_HOUR_TO_MINUTE, false, 12, 3, Field::FIELD_U32},
        {SQL_INTERVAL_HOUR_TO_SECOND, false, 20, 5, Field::FIELD_U32},
        {SQL_INTERVAL_MINUTE_TO_SECOND, false, 16, 4, Field::FIELD_U32},
    };
    for (const Case& c : cases)
    {
        // The trace gives only the SQL type code. Rows that differ just in signedness, such as the
        // two for SQL_INTEGER, carry the same trace, and the expected field type in the failure
        // tells them apart.
        SCOPED_TRACE(c.m_sqlType);
        AutoPtr<SqlTypeMetadata> type = Make(c.m_sqlType, c.m_unsigned);
        const TypeDescriptor descriptor = TypeDescriptor::GetDescriptorForStandardType(*type);
        EXPECT_EQ(c.m_size, descriptor.GetSize());
        // An assertion, not an expectation, because the next line reads element 0. A failure here
        // leaves the whole test, so the rows after it are not checked in that run.
        ASSERT_EQ(c.m_fieldCount, descriptor.GetFields().size());
        EXPECT_EQ(c.m_firstType, descriptor.GetFields()[0].GetType());
        // No field reaches past the value.
        for (const Field& field : descriptor.GetFields())
        {
            // Less-or-equal, since a struct may end in padding that no field covers. A field at
            // offset 8 with width 4 needs a size of at least 12.
            EXPECT_LE(field.GetOffset() + field.GetSize(), c.m_size);
        }
        // The data store interface hands out the same descriptor.
        MemoryTest::MemoryTestDriver driver;
        // Declared after the driver it is given, so it is destroyed before it.
        ServerSemantics semantics(driver);
        EXPECT_EQ(ShapeOf(descriptor), ShapeOf(semantics.CreateTypeDescriptor(*type)));
    }
}

TEST_F(TypeDescriptorTest, RecordLayoutsMatchTheValueTypesMemberByMember)
{
    // The extra parentheses around the vector are needed: the preprocessor does not treat braces
    // as grouping and would split the macro's arguments at the commas inside them.
    EXPECT_EQ((std::vector<FieldShape>{{Field::FIELD_I16, offsetof(TDWDate, Year), 2},
                                       {Field::FIELD_U16, offsetof(TDWDate, Month), 2},
                                       {Field::FIELD_U16, offsetof(TDWDate, Day), 2}}),
              ShapeOf(TypeDescriptor::GetDescriptorForStandardType(*Make(SQL_TYPE_DATE))));
    // Offsets are taken from the struct and not added up from the widths. Three 2-byte fields fill
    // 6 bytes, but a Fraction aligned to 4 bytes would start at 8.
    EXPECT_EQ((std::vector<FieldShape>{{Field::FIELD_U16, offsetof(TDWTime, Hour), 2},
                                       {Field::FIELD_U16, offsetof(TDWTime, Minute), 2},
                                       {Field::FIELD_U16, offsetof(TDWTime, Second), 2},
                                       {Field::FIELD_U32, offsetof(TDWTime, Fraction), 4}}),
              ShapeOf(TypeDescriptor::GetDescriptorForStandardType(*Make(SQL_TYPE_TIME))));
    EXPECT_EQ((std::vector<FieldShape>{{Field::FIELD_I16, offsetof(TDWTimestamp, Year), 2},
                                       {Field::FIELD_U16, offsetof(TDWTimestamp, Month), 2},
                                       {Field::FIELD_U16, offsetof(TDWTimestamp, Day), 2},
                                       {Field::FIELD_U16, offsetof(TDWTimestamp, Hour), 2},
                                       {Field::FIELD_U16, offsetof(TDWTimestamp, Minute), 2},
                                       {Field::FIELD_U16, offsetof(TDWTimestamp, Second), 2},
                                       {Field::FIELD_U32, offsetof(TDWTimestamp, Fraction), 4}}),
              ShapeOf(TypeDescriptor::GetDescriptorForStandardType(*Make(SQL_TYPE_TIMESTAMP))));
    const std::vector<FieldShape> guid = ShapeOf(TypeDescriptor::GetDescriptorForStandardType(*Make(SQL_GUID)));
    // Guards the indexing of guid[0] to guid[3] below.
    ASSERT_EQ(5u, guid.size());
    EXPECT_EQ((FieldShape{Field::FIELD_U32, offsetof(TDWGuid, Data1), 4}), guid[0]);
    EXPECT_EQ((FieldShape{Field::FIELD_U16, offsetof(TDWGuid, Data2), 2}), guid[1]);
    EXPECT_EQ((FieldShape{Field::FIELD_U16, offsetof(TDWGuid, Data3), 2}), guid[2]);
    EXPECT_EQ((FieldShape{Field::FIELD_FIXED_BYTES, offsetof(TDWGuid, Data4), 8}), guid[3]);

    // The exact numeric value: the magnitude's words from byte 4, the word
    // count, sign and overflow, the scale listed last at 0.
    TDWExactNumericType number(tolva_wstring("-12.5"), true);
    const TypeDescriptor exact = TypeDescriptor::GetDescriptorForStandardType(*Make(SQL_DECIMAL));
    const std::vector<FieldShape> fields = ShapeOf(exact);
    // Entries 0 to 13 are the magnitude's words. Starting at byte 4, fourteen 4-byte words end at
    // 4 + 14 * 4 = 60, where the word count in entry 14 begins.
    EXPECT_EQ((FieldShape{Field::FIELD_U16, 60, 2}), fields[14]);
    EXPECT_EQ((FieldShape{Field::FIELD_I8, 64, 1}), fields[15]);
    EXPECT_EQ((FieldShape{Field::FIELD_I32, 0, 4}), fields[17]);
    signed char sign = 0;
    // Reads the live object at the offset the descriptor reports, which ties the descriptor to the
    // real member and not just to the literal 64. Copying with memcpy avoids alignment and
    // aliasing trouble.
    memcpy(&sign, reinterpret_cast<const unsigned char*>(&number) + fields[15].m_offset, 1);
    EXPECT_EQ(-1, sign);
    tolva_int32 scale = 0;
    memcpy(&scale, &number, 4);
    // The integer at byte 0 holds the scale with its sign turned round: a GetScale() of 1 is
    // stored as -1.
    EXPECT_EQ(-number.GetScale(), scale);
    // A well-formed value must pass without an exception; a throw here would fail the test.
    exact.Validate(&number, sizeof(number));
    unsigned char broken[sizeof(TDWExactNumericType)];
    memcpy(broken, &number, sizeof(broken));
    // Byte 64 is the sign, as entry 15 showed. The damage is done to a copy, so the check after
    // this one still starts from a good value and fails for its length alone.
    broken[64] = 5;
    EXPECT_EQ("InvalidNumeric", MemoryTest::ErrorKeyOf([&]() { exact.Validate(broken, sizeof(broken)); }));
    // A length of 60 stops just before the word count, so the value is refused although its bytes
    // are intact.
    EXPECT_EQ("InvalidNumeric", MemoryTest::ErrorKeyOf([&]() { exact.Validate(&number, 60); }));
}

TEST_F(TypeDescriptorTest, CharacterAndBinaryTypesHoldTheirLengthInCodeUnits)
{
    struct Case
    {
        tolva_int16 m_sqlType;
        EncodingType m_encoding;
        // The expected width in bytes of the single field: the length of 100 times the code unit
        // size of the encoding.
        tolva_uint32 m_width;
    };
    // The encoding decides the width, not the SQL type. SQL_LONGVARBINARY marked ENC_UTF32_BE
    // gives 100 * 4 = 400, while SQL_VARBINARY with ENC_INVALID counts single bytes and gives 100.
    const Case cases[] = {
        {SQL_WVARCHAR, ENC_UTF16_LE, 200}, {SQL_WCHAR, ENC_UTF16_BE, 200}, {SQL_WLONGVARCHAR, ENC_UTF32_LE, 400},
        {SQL_VARBINARY, ENC_INVALID, 100}, {SQL_VARCHAR, ENC_UTF8, 100},   {SQL_LONGVARBINARY, ENC_UTF32_BE, 400},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.m_sqlType);
        AutoPtr<SqlTypeMetadata> type = Make(c.m_sqlType);
        // Length and encoding have to be set before the descriptor is requested, because its field
        // width is worked out from both.
        type->SetLengthOrIntervalPrecision(100);
        type->SetEncoding(c.m_encoding);
        const TypeDescriptor descriptor = TypeDescriptor::GetDescriptorForStandardType(*type);
        // A descriptor size of 0 goes with variable-length data; the upper limit is found in the
        // width of the FIELD_VAR_BYTES field instead.
        EXPECT_EQ(0u, descriptor.GetSize());
        EXPECT_EQ((std::vector<FieldShape>{{Field::FIELD_VAR_BYTES, 0, c.m_width}}), ShapeOf(descriptor));
    }
}

TEST_F(TypeDescriptorTest, NonStandardTypesAndBadFieldListsAreRefused)
{
    // All three start as a plain SQL_INTEGER, which the size test shows to be accepted, and each
    // is changed in one respect, so the refusal can only come from that change.
    AutoPtr<SqlTypeMetadata> custom = Make(SQL_INTEGER);
    custom->SetUserDataType(7);
    AutoPtr<SqlTypeMetadata> version2 = Make(SQL_INTEGER);
    version2->SetDataTypeVersion(2);
    AutoPtr<SqlTypeMetadata> noType = Make(SQL_INTEGER);
    noType->SetTDWType(TDW_SQL_NOTYPE);
    const std::string prefix = "Tolva::TypeDescriptor::";
    struct Case
    {
        const char* m_name;
        // The capturing lambdas refer to the metadata objects above, which outlive the table.
        std::function<void()> m_action;
        std::string m_text;
    };
    // The numbers isolate one rule at a time. A U32 at 0 covers bytes 0 to 3, so a U16 at 2
    // overlaps it. A U16 at 4 and a U32 at 2 both end at 6, one more than the given 5. The
    // variable bytes at 0 to 3 do not touch the U8 at 4, so only their position is at fault. The
    // overlap and ordering cases pass a size of 0, which the size rule leaves alone.
    const Case cases[] = {
        {"custom type", [&]() { TypeDescriptor::GetDescriptorForStandardType(*custom); },
         prefix + "GetDescriptorForStandardType(): Non-standard type given."},
        {"version 2", [&]() { TypeDescriptor::GetDescriptorForStandardType(*version2); },
         prefix + "GetDescriptorForStandardType(): Non-standard type given."},
        {"no type", [&]() { TypeDescriptor::GetDescriptorForStandardType(*noType); },
         prefix + "GetDescriptorForStandardType(): Invalid TDWType."},
        {"empty", []() { TypeDescriptor(std::vector<Field>(), 0); }, prefix + "TypeDescriptor(): in_fields is empty."},
        {"overlap", []() { TypeDescriptor({Field(Field::FIELD_U32, 0), Field(Field::FIELD_U16, 2)}, 0); },
         prefix + "TypeDescriptor(): Fields overlap."},
        {"overlap in any order", []() { TypeDescriptor({Field(Field::FIELD_U16, 2), Field(Field::FIELD_U32, 0)}, 0); },
         prefix + "TypeDescriptor(): Fields overlap."},
        {"variable bytes not last",
         []() { TypeDescriptor({Field(Field::FIELD_VAR_BYTES, 0, 4), Field(Field::FIELD_U8, 4)}, 0); },
         prefix + "TypeDescriptor(): Only highest-offset field may be of type FIELD_VAR_BYTES."},
        {"list too small", []() { TypeDescriptor({Field(Field::FIELD_U32, 0), Field(Field::FIELD_U16, 4)}, 5); },
         prefix + "TypeDescriptor(const std::vector<Field>&, size_t): in_typeSize non-zero and too small for given "
                  "field(s)."},
        {"single too small", []() { TypeDescriptor(Field(Field::FIELD_U32, 2), 5); },
         prefix + "TypeDescriptor(const Field&, size_t): in_typeSize non-zero and too small for given field."},
        {"bad field type", []() { Field(static_cast<Field::FieldType>(12), 0); },
         "Tolva::Field::FieldTypeToColType(): Invalid Field type."},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(c.m_text, RuntimeErrorOf(c.m_action)) << c.m_name;
    }
    // Accepted: fields side by side, the variable bytes last, a size of 0.
    const TypeDescriptor fine({Field(Field::FIELD_U8, 4), Field(Field::FIELD_VAR_BYTES, 5, 10)}, 0);
    // A given size of 0 is kept as it is and not replaced by the extent of the fields, which would
    // be 5 + 10 = 15.
    EXPECT_EQ(0u, fine.GetSize());
    // A kind with a width of its own ignores the size passed in, so 99 becomes 4 for FIELD_U32.
    // FIELD_FIXED_BYTES has no such width and keeps the 99.
    EXPECT_EQ(4u, Field(Field::FIELD_U32, 8, 99).GetSize());
    EXPECT_EQ(99u, Field(Field::FIELD_FIXED_BYTES, 8, 99).GetSize());
}

TEST(FieldColumnTypes, EachFieldKindHasItsBlockCoderType)
{
    // Indexed by the enumerator's value, so the entries must stay in the order of the enum, with
    // double before float. Both byte kinds map to ETC. The twelve entries cover 0 to 11, which
    // makes 12 the first value to be refused.
    const COLTYPE expected[] = {I08, U08, I16, U16, I32, U32, I64, U64, DBL, FLT, ETC, ETC};
    for (int kind = Field::FIELD_I8; kind <= Field::FIELD_VAR_BYTES; ++kind)
    {
        EXPECT_EQ(expected[kind], Field::FieldTypeToColType(static_cast<Field::FieldType>(kind))) << kind;
    }
    EXPECT_EQ("Tolva::Field::FieldTypeToColType(): Invalid Field type.",
              RuntimeErrorOf([]() { Field::FieldTypeToColType(static_cast<Field::FieldType>(12)); }));
}
