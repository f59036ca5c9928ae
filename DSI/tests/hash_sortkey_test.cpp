// Hashers, the hasher factory and the sort-key getters of the collations.
#include "catalog_support.h"

#include "DSI/Client/DSIBinaryCollation.h"
#include "DSI/Client/DSIBinaryHasher.h"
#include "DSI/Client/DSIBinaryHasherWithRightTrimmer.h"
#include "DSI/Client/DSIBinarySortKeyGetter.h"
#include "DSI/Client/DSIHasherFactory.h"
#include "DSI/Client/DSIResultSetColumn.h"
#include "DSI/Client/DSIUnicodeCollation.h"
#include "DSI/Client/DSIUnicodeHasher.h"
#include "DSI/Client/ExactNumericHasher.h"
#include "DSI/Client/FixedLenTypeHasher.h"
#include "DSI/Client/IntegerTypeHasher.h"
#include "Support/TypedDataWrapper/ISortKeyGetter.h"
#include "Support/TypedDataWrapper/TDWDate.h"
#include "Support/TypedDataWrapper/TDWExactNumericType.h"

#include <gtest/gtest.h>
#include <sqlext.h>

using namespace CatalogTest;

namespace HashSortKeyTests {

// The pointer is into the caller's string, so it holds only while that string lives and is not
// modified.
const tolva_byte* HashBytes(const std::string& in_text)
{
    return reinterpret_cast<const tolva_byte*>(in_text.data());
}

// Counts bytes, not characters, and narrows to the 32-bit length that the hashers take.
tolva_uint32 HashLength(const std::string& in_text)
{
    return static_cast<tolva_uint32>(in_text.size());
}

// The result is a std::string used as a plain byte container: "abc" becomes the six bytes 61 00 62
// 00 63 00, so its size is twice the number of these characters.
std::string Utf16(const std::string& in_utf8)
{
    return EncodedText(in_utf8, ENC_UTF16_LE);
}

// Builds a key in two steps, as a caller of the getter must: ask for the length, then have the key
// written into a buffer of that size. std::string compares its bytes as unsigned values, so
// EXPECT_LT on two results checks the order that memcmp would give.
std::string KeyOf(ISortKeyGetter& in_getter, const std::string& in_value)
{
    std::string key(in_getter.GetSortKeyLength(in_value.data(), in_value.size()), '\0');
    const size_t written = in_getter.GetSortKey(in_value.data(), in_value.size(), &key[0], key.size());
    // GetSortKeyLength may give more than is written. Without the cut, the unused zero bytes would
    // take part in the comparisons and could make equal keys differ.
    key.resize(written);
    return key;
}

TEST(BinaryHasher, IsTheFirstHalfOfMurmurHash3)
{
    struct Vector
    {
        // The texts cover different paths of the algorithm, which works in 16-byte blocks: "hello"
        // is all tail, the 43-byte sentence is two blocks and 11 bytes of tail, and the 17-byte
        // text is one block and a single byte.
        const char* m_text;
        tolva_uint32 m_seed;
        tolva_uint64 m_hash;
    } const vectors[] = {
        {"", 0, 0x0ULL},
        {"hello", 0, 0xcbd8a7b341bd9b02ULL},
        {"hello", 42, 0xc4b8b3c960af6f08ULL},
        {"The quick brown fox jumps over the lazy dog", 0, 0xe34bbc7bbc071b6cULL},
        {"0123456789abcdef0", 123, 0xe0435cea4a6ba63fULL},
    };
    DSIBinaryHasher hasher;
    for (const Vector& v : vectors)
    {
        // One hasher serves all the vectors, so the seed is set anew before each hash.
        hasher.Seed(v.m_seed);
        const std::string text(v.m_text);
        EXPECT_EQ(v.m_hash, hasher.Hash(HashBytes(text), HashLength(text))) << v.m_text;
    }
    hasher.Seed(77);
    // A null buffer is not read even though the length says 5; the hash is then the seed itself.
    EXPECT_EQ(77u, hasher.Hash(nullptr, 5));
    // Wherever the bytes lie.
    const std::string text("The quick brown fox jumps over the lazy dog");
    // One byte in front moves the text to an address of different alignment. Both hashes below run
    // with the seed 77 set above, so they may differ only if the hasher depends on where the bytes
    // lie.
    std::string shifted = "x" + text;
    EXPECT_EQ(hasher.Hash(HashBytes(text), HashLength(text)),
              hasher.Hash(HashBytes(shifted) + 1, HashLength(text)));
}

TEST(BinaryHasher, TrimmedHashesAgreeWithTheBinaryCollation)
{
    DSIBinaryCollation collation;
    for (EncodingType encoding : {ENC_UTF8, ENC_UTF16_LE})
    {
        const bool wide = ENC_UTF16_LE == encoding;
        // The hasher has to know the encoding to trim whole code units: a blank is the byte 20 in
        // UTF-8 but 20 00 in UTF-16, so "abc " shrinks from 8 bytes to 6 there.
        AutoPtr<IHasher> hasher = collation.CreateHasher(encoding);
        hasher->Seed(3);
        const std::string abc = wide ? Utf16("abc") : "abc";
        const tolva_uint64 expected = hasher->Hash(HashBytes(abc), HashLength(abc));
        // Blanks and tabs both count as trailing pads, also when they are mixed.
        for (const char* same : {"abc ", "abc\t", "abc  \t "})
        {
            const std::string value = wide ? Utf16(same) : same;
            EXPECT_EQ(expected, hasher->Hash(HashBytes(value), HashLength(value))) << same << " " << encoding;
        }
        // A hasher that gave one constant would pass the loop above; a value that differs in its
        // last letter rules that out.
        const std::string other = wide ? Utf16("abd") : "abd";
        EXPECT_NE(expected, hasher->Hash(HashBytes(other), HashLength(other)));
    }
    // EXPECT_DEATH runs the statement in a child process and matches the pattern against its error
    // output, so the failed check does not end this test run.
    EXPECT_DEATH(DSIBinaryHasherWithRightTrimmer hasher(ENC_INVALID), "in_encoding != ENC_INVALID");
}

TEST(UnicodeHasher, EqualUnderTheCollationMeansEqualHashes)
{
    CatalogServices services;
    // The arguments are case sensitivity and accent sensitivity. Case is ignored here while
    // accents count, which is why "ABC" and "abc" must agree but an accented a must not.
    DSIUnicodeCollation collation(EnglishSequence(false, true));
    // Two hashers for two encodings get the same seed, so their results can be compared directly:
    // a value must hash alike in UTF-16 and UTF-8, although its bytes differ.
    AutoPtr<IHasher> wide = collation.CreateHasher(ENC_UTF16_LE);
    AutoPtr<IHasher> narrow = collation.CreateHasher(ENC_UTF8);
    wide->Seed(11);
    narrow->Seed(11);
    const std::string upper = Utf16("ABC");
    const tolva_uint64 expected = wide->Hash(HashBytes(upper), HashLength(upper));
    for (const char* same : {"abc", "aBc  ", "abc\t"})
    {
        const std::string value = Utf16(same);
        EXPECT_EQ(expected, wide->Hash(HashBytes(value), HashLength(value))) << same;
        const std::string utf8(same);
        EXPECT_EQ(expected, narrow->Hash(HashBytes(utf8), HashLength(utf8))) << same;
    }
    // The literal is split because a hex escape takes as many hex digits as follow, and b and c
    // are hex digits.
    const std::string accented = Utf16("\xC3\xA1" "bc");
    EXPECT_NE(expected, wide->Hash(HashBytes(accented), HashLength(accented)));
    // The empty value hashes to 0, whatever the seed, and so do blanks
    // alone, which the collation finds equal to it.
    wide->Seed(99);
    EXPECT_EQ(0u, wide->Hash(HashBytes(upper), 0));
    // A null buffer is accepted with length 0; with the length 2, at the end of this test, it
    // breaks the precondition.
    EXPECT_EQ(0u, wide->Hash(nullptr, 0));
    for (const char* blanks : {" ", "  \t "})
    {
        const std::string value = Utf16(blanks);
        EXPECT_EQ(0u, wide->Hash(HashBytes(value), HashLength(value))) << blanks;
        // The temporary strings live until the whole expression ends, so the pointer is still
        // valid while Hash reads it. This hasher still has the seed 11 while the other has 99, and
        // both must give 0.
        EXPECT_EQ(0u, narrow->Hash(HashBytes(std::string(blanks)), HashLength(std::string(blanks)))) << blanks;
    }
    EXPECT_DEATH(wide->Hash(nullptr, 2), "in_buffer");
}

class HasherFactory : public ::testing::Test
{
protected:
    // A column of an ODBC SQL type with the default collation.
    AutoPtr<IColumn> Column(tolva_int16 in_sqlType, bool in_isUnsigned = false, tolva_uint16 in_userType = 0)
    {
        SqlTypeMetadata* type = m_factory.CreateNewSqlTypeMetadata(in_sqlType, in_isUnsigned);
        // The default 0 leaves the column to be judged by its SQL type. PicksTheHasherByType
        // passes 7 to show that another value leaves a VARCHAR column without a hasher.
        type->SetUserDataType(in_userType);
        return AutoPtr<IColumn>(new DSIResultSetColumn(type, new DSIColumnMetadata()));
    }

    // Members are built in the order of declaration and destroyed in reverse, so the services
    // exist before the factory and outlast it.
    CatalogServices m_services;
    SqlTypeMetadataFactory m_factory{nullptr};
};

TEST_F(HasherFactory, PicksTheHasherByType)
{
    struct Case
    {
        tolva_int16 m_sqlType;
        bool m_isUnsigned;
        // A dynamic_cast needs its target type at compile time, so each row brings its own check.
        // A null hasher fails the casts and is expected only in the rows for REAL, FLOAT and
        // DOUBLE.
        std::function<bool(IHasher*)> m_is;
    } const cases[] = {
        {SQL_VARCHAR, false, [](IHasher* h) { return nullptr != dynamic_cast<DSIBinaryHasherWithRightTrimmer*>(h); }},
        {SQL_WCHAR, false, [](IHasher* h) { return nullptr != dynamic_cast<DSIBinaryHasherWithRightTrimmer*>(h); }},
        {SQL_BIT, false, [](IHasher* h) { return nullptr != dynamic_cast<IntegerTypeHasher<1>*>(h); }},
        {SQL_TINYINT, true, [](IHasher* h) { return nullptr != dynamic_cast<IntegerTypeHasher<1>*>(h); }},
        {SQL_SMALLINT, false, [](IHasher* h) { return nullptr != dynamic_cast<IntegerTypeHasher<2>*>(h); }},
        {SQL_INTEGER, true, [](IHasher* h) { return nullptr != dynamic_cast<IntegerTypeHasher<4>*>(h); }},
        {SQL_BIGINT, false, [](IHasher* h) { return nullptr != dynamic_cast<IntegerTypeHasher<8>*>(h); }},
        {SQL_VARBINARY, false,
         [](IHasher* h) {
             // The second cast rules out the trimming hasher, which must not be used here: in
             // binary data a trailing byte 20 is part of the value.
             return (nullptr != dynamic_cast<DSIBinaryHasher*>(h)) &&
                    (nullptr == dynamic_cast<DSIBinaryHasherWithRightTrimmer*>(h));
         }},
        {SQL_NUMERIC, false, [](IHasher* h) { return nullptr != dynamic_cast<ExactNumericHasher*>(h); }},
        {SQL_TYPE_DATE, false, [](IHasher* h) { return nullptr != dynamic_cast<FixedLenTypeHasher<TDWDate>*>(h); }},
        {SQL_GUID, false, [](IHasher* h) { return nullptr != dynamic_cast<FixedLenTypeHasher<TDWGuid>*>(h); }},
        {SQL_REAL, false, [](IHasher* h) { return nullptr == h; }},
        {SQL_FLOAT, false, [](IHasher* h) { return nullptr == h; }},
        {SQL_DOUBLE, false, [](IHasher* h) { return nullptr == h; }},
    };
    for (const Case& c : cases)
    {
        AutoPtr<IColumn> column = Column(c.m_sqlType, c.m_isUnsigned);
        AutoPtr<IHasher> hasher = column->CreateHasher(5);
        EXPECT_TRUE(c.m_is(hasher.Get())) << c.m_sqlType;
    }
    // The SQL type alone would give the trimming hasher, as the first case shows; the user data
    // type 7 makes CreateHasher return null instead.
    EXPECT_TRUE(Column(SQL_VARCHAR, false, 7)->CreateHasher(5).IsNull());
}

TEST_F(HasherFactory, TheSeedReachesEveryHasher)
{
    const std::string text("abc");
    AutoPtr<SqlTypeMetadata> varchar(m_factory.CreateNewSqlTypeMetadata(SQL_VARCHAR));
    // The collation is a temporary that is gone after this statement, so the hasher has to work
    // without it.
    AutoPtr<IHasher> seeded = DSIBinaryCollation().CreateHasher(varchar->GetEncoding());
    seeded->Seed(5);
    AutoPtr<IColumn> column = Column(SQL_VARCHAR);
    EXPECT_EQ(seeded->Hash(HashBytes(text), HashLength(text)), column->CreateHasher(5)->Hash(HashBytes(text), 3));
    const tolva_int32 number = 12345;
    DSIBinaryHasher binary;
    binary.Seed(9);
    // An integer hashes as its four raw bytes, so a plain binary hasher with the same seed must
    // give the same result.
    EXPECT_EQ(binary.Hash(reinterpret_cast<const tolva_byte*>(&number), 4),
              Column(SQL_INTEGER)->CreateHasher(9)->Hash(reinterpret_cast<const tolva_byte*>(&number), 4));
    // Exact numbers of one value hash alike whatever their scale.
    TDWExactNumericType one;
    one.Set("1", true);
    TDWExactNumericType scaled;
    scaled.Set("1.00", true);
    AutoPtr<IHasher> exact = Column(SQL_NUMERIC)->CreateHasher(4);
    // The buffer is the number object itself and the length its size. Hashing the text or the
    // scale would keep 1 and 1.00 apart, although they are equal as numbers.
    EXPECT_EQ(exact->Hash(reinterpret_cast<const tolva_byte*>(&one), sizeof(one)),
              exact->Hash(reinterpret_cast<const tolva_byte*>(&scaled), sizeof(scaled)));
    // As with the binary hasher, null input gives back the seed, here 4, and is not caught by the
    // length check.
    EXPECT_EQ(4u, exact->Hash(nullptr, 0));
}

TEST(TypeHashers, WrongLengthsAreBrokenInvariants)
{
    // The array is longer than the length 2 announced in the calls, so it is the length check that
    // has to stop them, not a read outside the array.
    const tolva_byte bytes[16] = {0};
    IntegerTypeHasher<4> integer;
    EXPECT_DEATH(integer.Hash(bytes, 2), "Invalid length for IntegerTypeHasher");
    FixedLenTypeHasher<TDWDate> date;
    EXPECT_DEATH(date.Hash(bytes, 2), "Invalid length for FixedLenTypeHasher");
    ExactNumericHasher exact;
    EXPECT_DEATH(exact.Hash(bytes, 2), "Invalid length for ExactNumericHasher");
}

TEST(BinarySortKeys, EncodeWithoutZeroBytesAndDecodeBack)
{
    CatalogServices services;
    DSIBinarySortKeyGetter getter;
    // Built by count, since a literal "\0" would be taken as an empty C string.
    const std::string zero(1, '\0');
    // A zero byte must not appear inside a key, because zero marks its end. The single byte 00
    // therefore becomes 80 80 and the terminator 00, and the length 3 is given because the literal
    // itself contains a zero.
    EXPECT_EQ(std::string("\x80\x80\x00", 3), KeyOf(getter, zero));
    EXPECT_EQ(3u, getter.GetSortKeyLength(zero.data(), 1));
    EXPECT_FALSE(getter.GetSortKeyProperty(IsFixedLength));
    EXPECT_TRUE(getter.GetSortKeyProperty(CanConstructOriginalKey));

    SqlTypeMetadataFactory factory(nullptr);
    AutoPtr<SqlTypeMetadata> type(factory.CreateNewSqlTypeMetadata(SQL_VARBINARY));
    SqlDataFactory dataFactory;
    AutoPtr<SqlData> value(dataFactory.CreateNewSqlData(type.Get()));
    const std::string key = KeyOf(getter, zero);
    // The last two arguments are the offset and the limit in bytes of the decoded value, with -1
    // for no limit. The result says whether data remains behind the piece.
    EXPECT_FALSE(getter.RetrieveData(key.data(), key.size(), *value, 0, -1));
    ASSERT_EQ(1u, value->GetLength());
    EXPECT_EQ(0, static_cast<const char*>(value->GetBuffer())[0]);
    // With the limit 0 nothing is copied, but the one byte is still to come, so the call returns
    // true and the length becomes 0.
    EXPECT_TRUE(getter.RetrieveData(key.data(), key.size(), *value, 0, 0));
    EXPECT_EQ(0u, value->GetLength());

    const std::string text("hello, world");
    const std::string textKey = KeyOf(getter, text);
    EXPECT_EQ(textKey.size() - 1, textKey.find('\0')) << "only the terminator is zero";
    // In "hello, world" the offset 7 is the w. Three bytes give "wor" and leave "ld", hence true;
    // the call without a limit takes "world" to its end and returns false.
    EXPECT_TRUE(getter.RetrieveData(textKey.data(), textKey.size(), *value, 7, 3));
    EXPECT_EQ("wor", std::string(static_cast<const char*>(value->GetBuffer()), value->GetLength()));
    EXPECT_FALSE(getter.RetrieveData(textKey.data(), textKey.size(), *value, 7, -1));
    EXPECT_EQ("world", std::string(static_cast<const char*>(value->GetBuffer()), value->GetLength()));
    std::string small(2, '\0');
    // The destination must hold the whole key; two bytes cannot take that of a 12-byte text.
    EXPECT_DEATH(getter.GetSortKey(text.data(), text.size(), &small[0], small.size()), "in_destSize");
}

TEST(BinarySortKeys, TheBinaryCollationsKeysIgnoreTrailingPads)
{
    CatalogServices services;
    DSIBinaryCollation collation;
    // Shift-JIS shares the narrow literals with UTF-8, because these letters, blanks and tabs have
    // the same single bytes in both.
    for (EncodingType encoding : {ENC_UTF8, ENC_UTF16_LE, ENC_SHIFT_JIS})
    {
        const bool wide = ENC_UTF16_LE == encoding;
        AutoPtr<ISortKeyGetter> getter = collation.CreateSortKeyGetter(encoding);
        const std::string abc = KeyOf(*getter, wide ? Utf16("abc") : "abc");
        // GROUP BY over 'abc' and 'abc ' gives one group whichever plan runs.
        EXPECT_EQ(abc, KeyOf(*getter, wide ? Utf16("abc ") : "abc "));
        EXPECT_EQ(abc, KeyOf(*getter, wide ? Utf16("abc\t  ") : "abc\t  "));
        EXPECT_LT(KeyOf(*getter, wide ? Utf16("ab") : "ab"), abc);
        EXPECT_LT(abc, KeyOf(*getter, wide ? Utf16("abd") : "abd"));
        // Blanks alone are trimmed to nothing, which leaves just the terminating zero.
        EXPECT_EQ(std::string(1, '\0'), KeyOf(*getter, wide ? Utf16("   ") : "   "));
        EXPECT_TRUE(getter->GetSortKeyProperty(CanConstructOriginalKey));
    }
}

TEST(UnicodeSortKeys, EqualUnderTheCollationMeansEqualKeys)
{
    CatalogServices services;
    DSIUnicodeCollation collation(EnglishSequence(false, true));
    AutoPtr<ISortKeyGetter> wide = collation.CreateSortKeyGetter(ENC_UTF16_LE);
    AutoPtr<ISortKeyGetter> narrow = collation.CreateSortKeyGetter(ENC_UTF8);
    const std::string upper = KeyOf(*wide, Utf16("ABC"));
    EXPECT_EQ(upper, KeyOf(*wide, Utf16("abc  ")));
    EXPECT_EQ(upper, KeyOf(*narrow, "abc"));
    // By code unit B (42) would come before a (61); the keys must follow the collation's order
    // instead.
    EXPECT_LT(KeyOf(*wide, Utf16("a")), KeyOf(*wide, Utf16("B")));
    EXPECT_LT(KeyOf(*wide, Utf16("abc")), KeyOf(*wide, Utf16("\xC3\xA1" "bc")));
    // Longer than the first scratch buffer.
    const std::string longText(300, 'x');
    EXPECT_EQ(KeyOf(*narrow, longText), KeyOf(*wide, Utf16(longText)));
    EXPECT_FALSE(wide->GetSortKeyProperty(IsFixedLength));
    // "ABC" and "abc" share one key here, so the key cannot tell which of them it came from.
    // RetrieveData accordingly throws below.
    EXPECT_FALSE(wide->GetSortKeyProperty(CanConstructOriginalKey));
    SqlTypeMetadataFactory factory(nullptr);
    AutoPtr<SqlTypeMetadata> type(factory.CreateNewSqlTypeMetadata(SQL_WVARCHAR));
    SqlDataFactory dataFactory;
    AutoPtr<SqlData> value(dataFactory.CreateNewSqlData(type.Get()));
    // The qualified KeyOf comes from DSITest: it runs the callable and gives the message key of
    // the error thrown. The KeyOf of this namespace builds sort keys.
    EXPECT_EQ("NotImplYet", DSITest::KeyOf([&]() { wide->RetrieveData(upper.data(), upper.size(), *value, 0, -1); }));
    std::string small(1, '\0');
    const std::string abc = Utf16("abc");
    EXPECT_DEATH(wide->GetSortKey(abc.data(), abc.size(), &small[0], small.size()), "in_destSize");
}

} // namespace HashSortKeyTests
