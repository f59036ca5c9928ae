// Tests of guid: TDWGuid.
#include "value_helpers.h"

#include "Support/TypedDataWrapper/TDWGuid.h"

#include <cstring>
#include <gtest/gtest.h>
#include <string>

using namespace Tolva;
using namespace Tolva::Support;
using SupportTest::Catch;

// Checks how TDWGuid reads and writes text, orders and hashes values, and treats input that is not
// a GUID. The constructor's flag picks the reaction to bad text: true throws InvalidGuidValue,
// false yields an object whose IsValid is false. The tests go on from there to the sort key, whose
// byte order has to agree with the comparison operators, and to the hash, which has to depend on
// the bytes and not on their address.
TEST(TDWGuid, TextForms)
{
    // Braces, surrounding blanks and letter case are all optional on input; the output has one
    // form, upper case without braces.
    const char* same[] = {"00112233-4455-6677-8899-aabbccddeeff", "{00112233-4455-6677-8899-aabbccddeeff}",
                          "  00112233-4455-6677-8899-AABBCCDDEEFF ", " {00112233-4455-6677-8899-AaBbCcDdEeFf}"};
    for (const char* text : same)
    {
        const TDWGuid guid(text, true);
        EXPECT_TRUE(guid.IsValid) << text;
        EXPECT_EQ("00112233-4455-6677-8899-AABBCCDDEEFF", guid.ToString()) << text;
        EXPECT_EQ(0x00112233u, guid.Data1);
        EXPECT_EQ(0x4455u, guid.Data2);
        EXPECT_EQ(0x6677u, guid.Data3);
        // The last eight bytes are kept in text order, so they can be compared as raw memory,
        // unlike the three numeric fields.
        const tolva_byte data4[] = {0x88, 0x99, 0xAA, 0xBB, 0xCC, 0xDD, 0xEE, 0xFF};
        EXPECT_EQ(0, memcmp(data4, guid.Data4, 8)) << text;
    }
    EXPECT_EQ("00112233-4455-6677-8899-AABBCCDDEEFF",
              TDWGuid(tolva_wstring("{00112233-4455-6677-8899-aabbccddeeff}"), true).ToString());

    struct Case
    {
        const char* m_text;
        const char* m_thrown;
    };
    // Covers an unpaired brace, a misplaced hyphen at the right total length, a digit too few or
    // too many, a letter that is not hexadecimal and empty forms. Blanks around a value are cut
    // from the message, yet a text of blanks only is reported as it came.
    const Case bad[] = {
        {"{00112233-4455-6677-8899-aabbccddeeff", "InvalidGuidValue({00112233-4455-6677-8899-aabbccddeeff)"},
        {"00112233-4455-6677-8899-aabbccddeeff}", "InvalidGuidValue(00112233-4455-6677-8899-aabbccddeeff})"},
        {"001122334-455-6677-8899-aabbccddeeff", "InvalidGuidValue(001122334-455-6677-8899-aabbccddeeff)"},
        {"00112233-4455-6677-8899-aabbccddeef", "InvalidGuidValue(00112233-4455-6677-8899-aabbccddeef)"},
        {"00112233-4455-6677-8899-aabbccddeeff0", "InvalidGuidValue(00112233-4455-6677-8899-aabbccddeeff0)"},
        {" 00112233-4455-6677-8899-aabbccddeefG ", "InvalidGuidValue(00112233-4455-6677-8899-aabbccddeefG)"},
        {"{}", "InvalidGuidValue({})"},
        {"{", "InvalidGuidValue({)"},
        {"   ", "InvalidGuidValue(   )"},
        {"", "InvalidGuidValue()"},
    };
    for (const Case& c : bad)
    {
        EXPECT_EQ(c.m_thrown, Catch([&] { TDWGuid(c.m_text, true); }).Text()) << c.m_text;
        EXPECT_FALSE(TDWGuid(c.m_text, false).IsValid) << c.m_text;
    }
    // The cast picks the overload for character pointers; null is reported like an empty text.
    EXPECT_EQ("InvalidGuidValue()", Catch([] { TDWGuid(static_cast<const char*>(nullptr), true); }).Text());

    tolva_size_t length = 0;
    // The caller owns the array and must free it with delete[]. The length, 32 digits and 4
    // hyphens, leaves out the terminator that the string comparison below relies on.
    tolva_char* text = TDWGuid(same[0], true).ToCharArray(length);
    EXPECT_EQ(36u, length);
    EXPECT_STREQ("00112233-4455-6677-8899-AABBCCDDEEFF", text);
    delete[] text;
}

TEST(TDWGuid, OrderKeysAndValidity)
{
    const TDWGuid guid("00112233-4455-6677-8899-aabbccddeeff", true);
    tolva_byte key[TDWGuid::SORTKEY_LENGTH];
    ASSERT_EQ(16u, guid.GetSortKey(key, sizeof(key)));
    // Most significant byte first, whatever the machine's byte order: Data1 0x00112233 becomes 00
    // 11 22 33. That is what lets memcmp order keys like the values.
    const tolva_byte expected[] = {0x00, 0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77,
                                   0x88, 0x99, 0xAA, 0xBB, 0xCC, 0xDD, 0xEE, 0xFF};
    EXPECT_EQ(0, memcmp(expected, key, 16));
    EXPECT_EQ(guid, TDWGuid(key, sizeof(key), false));

    // Unsigned order of Data1 decides first; keys agree.
    const TDWGuid high("80000000-0000-0000-0000-000000000000", true);
    // Read as signed, 0x80000000 would be negative and sort before 0x7fffffff.
    const TDWGuid below("7fffffff-ffff-ffff-ffff-ffffffffffff", true);
    EXPECT_TRUE(below < high);
    EXPECT_TRUE(high > below);
    tolva_byte highKey[16];
    tolva_byte belowKey[16];
    high.GetSortKey(highKey, 16);
    below.GetSortKey(belowKey, 16);
    EXPECT_LT(memcmp(belowKey, highKey, 16), 0);
    // With the rest equal, the very last byte still decides.
    EXPECT_TRUE(TDWGuid("00000000-0000-0000-0000-000000000001", true) > TDWGuid("00000000-0000-0000-0000-000000000000", true));

    // A copy of an invalid value is valid, so unequal to its source; an assigned one stays invalid.
    const TDWGuid invalid("x", false);
    const TDWGuid copy(invalid);
    EXPECT_TRUE(copy.IsValid);
    EXPECT_NE(invalid, copy);
    EXPECT_FALSE(invalid < copy);
    EXPECT_FALSE(invalid > copy);
    TDWGuid assigned;
    assigned = invalid;
    EXPECT_FALSE(assigned.IsValid);
    EXPECT_EQ(invalid, assigned);
    // The call ends the process, so it runs in a child, whose error output must mention IsValid.
    EXPECT_DEATH(invalid.GetSortKey(key, 16), "IsValid");
}

TEST(TDWGuid, HashIgnoresAlignment)
{
    const TDWGuid guid("00112233-4455-6677-8899-aabbccddeeff", true);
    alignas(8) tolva_byte storage[40] = {};
    // An offset of 5 in storage aligned to 8 makes the address odd, so the hash cannot count on
    // aligned reads.
    memcpy(storage + 5, &guid, sizeof(guid));
    EXPECT_EQ(guid.Hash(reinterpret_cast<const tolva_byte*>(&guid), 5), guid.Hash(storage + 5, 5));
    // Without data the second argument comes back unchanged.
    EXPECT_EQ(5u, guid.Hash(nullptr, 5));
    // Differs in the last digit only, so the hash must take in the final byte.
    const TDWGuid other("00112233-4455-6677-8899-aabbccddeefe", true);
    EXPECT_NE(guid.Hash(reinterpret_cast<const tolva_byte*>(&guid), 5), guid.Hash(reinterpret_cast<const tolva_byte*>(&other), 5));
}
