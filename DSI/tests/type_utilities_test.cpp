// Tests of type utilities: LikePatterns, HexText, ValueOutput.
#include "test_data_store.h"

#include "DSI/DSIPatternUtilities.h"
#include "DSI/DSITypeUtilities.h"
#include "Support/PlatformAbstraction/Platform.h"
#include "Support/TypedDataWrapper/SqlData.h"
#include "Support/TypedDataWrapper/SqlDataFactory.h"
#include "Support/TypedDataWrapper/SqlTypeMetadata.h"
#include "Support/TypedDataWrapper/SqlTypeMetadataFactory.h"

#include <gtest/gtest.h>
#include <memory>
#include <sqlext.h>

using namespace DSITest;

namespace {

// Exercises the helpers for LIKE matching, hex text and default type names, and those that write a
// value into an SqlData holder piece by piece. An output call takes an offset and a size limit in
// bytes, fills the holder and returns true while data remains, so a caller advances by the
// holder's length and calls again. The output tests share a fixture that creates metadata and a
// holder for each requested type and keeps both until teardown. Several of them also pin down the
// difference between a null value and an empty one.
TEST(LikePatterns, MatchAsTheCatalogFunctionsDo)
{
    struct Case
    {
        const char* m_text;
        const char* m_pattern;
        bool m_withEscape;
        bool m_matches;
    };
    // Trailing blanks are ignored in the text but not in the pattern, hence the opposite results
    // for "abc  " and "abc". In "axacb" the second a does fit "a_b", but no c follows, so the
    // match fails. With an escape, a backslash before an ordinary character stands for itself;
    // without one it is an ordinary character everywhere.
    const Case cases[] = {
        {"abc  ", "abc", false, true},    {"ab", "ab%%", false, true},     {"", "%_", false, false},
        {"", "%", false, true},           {"", "_", false, false},         {"abc", "abc  ", false, false},
        {"aab", "%a_", false, true},      {"axacb", "%a_b%c%", false, false}, {"xyz", "x%z", false, true},
        {"ABC", "abc", false, false},     {"a_c", "a\\_c", true, true},    {"abc", "a\\_c", true, false},
        {"a\\c", "a\\\\c", true, true},   {"a\\bc", "a\\bc", true, true},  {"a%", "a\\%", true, true},
        {"ab", "a\\%", true, false},      {"abc", "a\\_c", false, false},
    };
    for (const Case& c : cases)
    {
        // A null escape means that the pattern has no escape character.
        const char* escape = c.m_withEscape ? "\\" : nullptr;
        EXPECT_EQ(c.m_matches, DSIPatternUtilities::LikeCompare(c.m_text, c.m_pattern, escape))
            << "'" << c.m_text << "' LIKE '" << c.m_pattern << "'";
        // Widens char by char, which is right only while the table holds plain ASCII. The same
        // rows then run through the wide overload.
        const std::wstring text(c.m_text, c.m_text + strlen(c.m_text));
        const std::wstring pattern(c.m_pattern, c.m_pattern + strlen(c.m_pattern));
        EXPECT_EQ(c.m_matches, DSIPatternUtilities::LikeCompare(text.c_str(), pattern.c_str(),
                                                                c.m_withEscape ? L"\\" : nullptr))
            << "wide '" << c.m_text << "' LIKE '" << c.m_pattern << "'";
    }
}

TEST(HexText, BytesAndBack)
{
    const unsigned char bytes[] = {10, 255};
    // Two digits a byte and no terminator, so the buffer is exactly full and the string below must
    // be built with an explicit length.
    char hex[4];
    DSITypeUtilities::BinaryToHexString(bytes, 2, hex);
    EXPECT_EQ("0AFF", std::string(hex, 4));
    unsigned char out[2] = {0, 0};
    // The length counts digits, not bytes: 4 digits fill 2 bytes. Upper and lower case may be
    // mixed.
    DSITypeUtilities::HexStringToBinary("0aFf", 4, out);
    EXPECT_EQ(10, out[0]);
    EXPECT_EQ(255, out[1]);
    const ErrorException bad = ErrorOf([&]() { DSITypeUtilities::HexStringToBinary("0g", 2, out); });
    EXPECT_EQ("DSIHexToBinaryConversionInvalidCharacterError", bad.GetMessageKeyOrText().GetAsUTF8());
    // The error's parameter is the offending character alone, not the whole text.
    EXPECT_EQ("g", (*bad.GetMessageParams())[0].GetAsUTF8());
    // All three characters are valid digits, so only the odd count can cause this error.
    EXPECT_EQ("DSIHexToBinaryConversionOddLengthError", KeyOf([&]() { DSITypeUtilities::HexStringToBinary("abc", 3, out); }));
}

class ValueOutput : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SupportTest::InstallTypeUtilities();
        Platform::InitializePlatform(false, Platform::ODBC);
    }
    void TearDown() override
    {
        // Holders go before the metadata they were created from, and both go before the platform
        // is shut down.
        m_values.clear();
        m_metadata.clear();
        Platform::UninitializePlatform();
    }

    // The reference stays good when later calls make the vectors grow, since growth moves the
    // unique_ptrs and not the objects they own. It ends at teardown.
    SqlData& Value(tolva_int16 in_sqlType, TDWBufferOwnership in_ownership = TDW_BUFFER_OWNED,
                   EncodingType in_encoding = ENC_INVALID)
    {
        m_metadata.emplace_back(m_metadataFactory.CreateNewSqlTypeMetadata(in_sqlType, false, in_ownership));
        if (ENC_INVALID != in_encoding)
        {
            // Has to happen before the holder is created from this metadata. ENC_INVALID leaves
            // the encoding as the factory set it.
            m_metadata.back()->SetEncoding(in_encoding);
        }
        m_values.emplace_back(m_dataFactory.CreateNewSqlData(m_metadata.back().get()));
        return *m_values.back();
    }

    static std::string Bytes(SqlData& in_data)
    {
        // Built from the length and not up to a zero byte, so UTF-16 data with zero bytes inside
        // comes through whole.
        return std::string(static_cast<const char*>(in_data.GetBuffer()), in_data.GetLength());
    }

    SqlTypeMetadataFactory m_metadataFactory{nullptr};
    SqlDataFactory m_dataFactory;
    std::vector<std::unique_ptr<SqlTypeMetadata>> m_metadata;
    std::vector<std::unique_ptr<SqlData>> m_values;
};

TEST_F(ValueOutput, BinaryPiecesSayWhetherMoreRemains)
{
    const std::string value = "0123456789";
    SqlData& data = Value(SQL_VARBINARY);
    // From offset 4 exactly 6 of the 10 bytes are left, so nothing remains. With a limit of 5 the
    // "9" is still to come and the result is true.
    EXPECT_FALSE(DSITypeUtilities::OutputVarBinaryData(value.data(), value.size(), &data, 4, 6));
    EXPECT_EQ("456789", Bytes(data));
    EXPECT_TRUE(DSITypeUtilities::OutputVarBinaryData(value.data(), value.size(), &data, 4, 5));
    EXPECT_EQ("45678", Bytes(data));
    // An offset equal to the length is allowed and gives an empty value that is not null. Only a
    // null source pointer, as below, makes the holder null.
    EXPECT_FALSE(DSITypeUtilities::OutputVarBinaryData(value.data(), value.size(), &data, 10, RETRIEVE_ALL_DATA));
    EXPECT_EQ(0u, data.GetLength());
    EXPECT_FALSE(data.IsNull());
    EXPECT_FALSE(DSITypeUtilities::OutputVarBinaryData(nullptr, 0, &data, 0, RETRIEVE_ALL_DATA));
    EXPECT_TRUE(data.IsNull());
    SqlData& text = Value(SQL_VARCHAR);
    EXPECT_TRUE(DSITypeUtilities::OutputVarCharStringData(std::string("abcdef"), &text, 1, 2));
    EXPECT_EQ("bc", Bytes(text));
    EXPECT_FALSE(DSITypeUtilities::OutputVarCharStringData(std::string(), &text, 0, RETRIEVE_ALL_DATA));
    EXPECT_FALSE(text.IsNull());
}

TEST_F(ValueOutput, AnOffsetPastTheEndStopsTheProcessInsteadOfReadingOn)
{
    const std::string value = "0123456789";
    SqlData& data = Value(SQL_VARBINARY);
    // For 10 bytes, offset 10 is the last one accepted, so 11 is the nearest that must assert.
    // EXPECT_DEATH runs the call in a child process, and the test itself carries on.
    EXPECT_DEATH(DSITypeUtilities::OutputVarBinaryData(value.data(), value.size(), &data, 11, RETRIEVE_ALL_DATA),
                 "Assertion Failed");
    EXPECT_DEATH(DSITypeUtilities::OutputVarCharStringData(value, &data, 12, 1), "Assertion Failed");
}

TEST_F(ValueOutput, AttachedPiecesPointIntoTheValue)
{
    const char value[] = "0123456789";
    // With an attached buffer the holder keeps a pointer into the value and no copy, as the
    // address check below shows, so the value must outlive its use. The length passed is 10, which
    // leaves out the array's terminating zero.
    SqlData& data = Value(SQL_VARBINARY, TDW_BUFFER_ATTACHED);
    EXPECT_TRUE(DSITypeUtilities::OutputAttachedVarBinaryData(value, 10, data, 2, 3));
    EXPECT_EQ(value + 2, data.GetBuffer());
    EXPECT_EQ(3u, data.GetLength());
    EXPECT_FALSE(DSITypeUtilities::OutputAttachedVarBinaryData(value, 10, data, 2, RETRIEVE_ALL_DATA));
    EXPECT_EQ(8u, data.GetLength());
    EXPECT_FALSE(DSITypeUtilities::OutputAttachedVarBinaryData(value, 10, data, 10, 5));
    EXPECT_EQ(0u, data.GetLength());
}

TEST_F(ValueOutput, SameEncodingPiecesEndOnWholeCodeUnits)
{
    const std::u16string units = u"abcde";
    SqlData& data = Value(SQL_WVARCHAR, TDW_BUFFER_OWNED, ENC_UTF16_LE);
    // A limit of 5 bytes has room for two whole UTF-16 units, so 4 bytes are delivered and the
    // next call starts at offset 4.
    EXPECT_TRUE(DSITypeUtilities::OutputConvertedStringData(units.data(), 10, ENC_UTF16_LE, &data, 0, 5));
    EXPECT_EQ(4u, data.GetLength());
    EXPECT_FALSE(DSITypeUtilities::OutputConvertedStringData(units.data(), 10, ENC_UTF16_LE, &data, 4, 6));
    EXPECT_EQ(std::string("c\0d\0e\0", 6), Bytes(data));
}

TEST_F(ValueOutput, ConvertedPiecesAddUpToTheWholeText)
{
    // Two-byte and three-byte UTF-8 characters, so that pieces end inside them.
    const tolva_wstring text = tolva_wstring::CreateFromUTF8("a\xC3\xA9z\xE2\x82\xAC!");
    const std::string whole = "a\xC3\xA9z\xE2\x82\xAC!";
    SqlData& data = Value(SQL_VARCHAR, TDW_BUFFER_OWNED, ENC_UTF8);
    EXPECT_FALSE(DSITypeUtilities::OutputWVarCharStringData(text, &data, 0, RETRIEVE_ALL_DATA));
    EXPECT_EQ(whole, Bytes(data));
    // The text takes 1 + 2 + 1 + 3 + 1 = 8 bytes in UTF-8, so the limits run from a single byte to
    // one more than the whole.
    for (tolva_signed_native piece = 1; piece <= 9; ++piece)
    {
        std::string assembled;
        bool more = true;
        // Advances by what was delivered, not by the limit, so a piece cut short loses nothing.
        for (tolva_signed_native offset = 0; more; offset += static_cast<tolva_signed_native>(data.GetLength()))
        {
            more = DSITypeUtilities::OutputWVarCharStringData(text, &data, offset, piece);
            assembled += Bytes(data);
            // Every piece delivers something while data remains.
            ASSERT_TRUE(!more || (0 < data.GetLength())) << "no progress with pieces of " << piece;
        }
        EXPECT_EQ(whole, assembled) << "pieces of " << piece;
    }
    // A default-constructed string counts as null and makes the holder null, while
    // tolva_wstring::Empty() gives a value of length 0 that is not null.
    tolva_wstring nothing;
    EXPECT_FALSE(DSITypeUtilities::OutputWVarCharStringData(&nothing, &data, 0, RETRIEVE_ALL_DATA));
    EXPECT_TRUE(data.IsNull());
    EXPECT_FALSE(DSITypeUtilities::OutputWVarCharStringData(tolva_wstring::Empty(), &data, 0, RETRIEVE_ALL_DATA));
    EXPECT_FALSE(data.IsNull());
    EXPECT_EQ(0u, data.GetLength());
    // Also into a holder that never had a value, wide or narrow.
    for (EncodingType encoding : {ENC_UTF8, ENC_UTF16_LE, ENC_UTF32_LE})
    {
        SqlData& fresh = Value(SQL_WVARCHAR, TDW_BUFFER_OWNED, encoding);
        EXPECT_FALSE(DSITypeUtilities::OutputWVarCharStringData(tolva_wstring::Empty(), &fresh, 0, RETRIEVE_ALL_DATA));
        EXPECT_FALSE(fresh.IsNull());
        EXPECT_EQ(0u, fresh.GetLength()) << encoding;
    }
}

TEST_F(ValueOutput, TypeNamesComeFromTheSharedUtilities)
{
    tolva_wstring name;
    DSITypeUtilities::GetDefaultTypeName(SQL_VARCHAR, name);
    EXPECT_EQ("SQL_VARCHAR", name.GetAsUTF8());
}

} // namespace
