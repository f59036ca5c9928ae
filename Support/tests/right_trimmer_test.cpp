// Tests of right trimmer: RightTrimmer.
#include "platform_helpers.h"
#include "type_support.h"

#include "Support/PlatformAbstraction/RightTrimmer.h"
#include "Support/TypedDataWrapper/SqlData.h"
#include "Support/TypedDataWrapper/SqlDataFactory.h"
#include "Support/TypedDataWrapper/SqlTypeMetadata.h"
#include "Support/TypedDataWrapper/SqlTypeMetadataFactory.h"

#include <memory>

#include <gtest/gtest.h>
#include <string>

using namespace Tolva;
using namespace Tolva::Support;

// Checks that RightTrimmer drops trailing blanks and tabs and returns a pointer with a length in
// bytes. The table covers encodings that are trimmed in place, where the returned pointer is the
// input itself. The next two tests cover encodings that go through wide text into a buffer of the
// trimmer, and input that does not survive that round trip. The last one trims an SqlData value,
// including a null one.
TEST(RightTrimmer, TrimsBlanksAndTabsOfWholeCodeUnits)
{
    struct Case
    {
        EncodingType m_encoding;
        // Rows with zero bytes inside give std::string an explicit length, because the plain
        // constructor would stop at the first zero.
        std::string m_data;
        // Bytes, not characters. In the five-byte UTF-16LE row the odd last byte goes first, then
        // the blank before it, which leaves the two bytes of the letter.
        tolva_uint32 m_kept;
    } const cases[] = {
        {ENC_UTF8, "ab  \t", 2},
        {ENC_UTF8, "  \t", 0},
        {ENC_UTF8, "", 0},
        {ENC_UTF8, "a\xC2\xA0", 3}, // a no-break space stays
        {ENC_CP1252, "x\xA0 ", 2},
        {ENC_UTF16_LE, std::string("a\0 \0\x01", 5), 2},
        {ENC_UTF16_LE, std::string("\x20", 1), 0},
        {ENC_UTF16_LE, std::string("\x20\x20", 2), 2}, // U+2020 is not a blank
        {ENC_UTF16_BE, std::string("\0a\0 ", 4), 2},
        {ENC_UTF16_BE, std::string(" \0", 2), 2}, // U+2000 is not a blank
        {ENC_UTF32_BE, std::string("\0\0\0a\0\0\0\x09", 8), 4},
        {ENC_UTF32_LE, std::string("a\0\0\0 \0\0\0\x09\0\0\0", 12), 4},
        {ENC_UTF32_LE, std::string("a\0\0\0\xA0\0\0\0", 8), 8},
    };
    for (const Case& c : cases)
    {
        AutoPtr<RightTrimmer> trimmer = RightTrimmer::CreateRightTrimmer(c.m_encoding);
        const tolva_byte* data = reinterpret_cast<const tolva_byte*>(c.m_data.data());
        const RightTrimmer::Result result = trimmer->RightTrim(data, static_cast<tolva_uint32>(c.m_data.size()));
        // The same pointer must come back even when nothing is kept, which shows that the text was
        // not copied.
        EXPECT_EQ(data, result.first) << c.m_encoding;
        EXPECT_EQ(c.m_kept, result.second) << c.m_encoding << " " << c.m_data.size();
    }
    AutoPtr<RightTrimmer> trimmer = RightTrimmer::CreateRightTrimmer(ENC_UTF16_LE);
    // A null pointer gives null back although the length says 4.
    EXPECT_EQ(nullptr, trimmer->RightTrim(nullptr, 4).first);
}

TEST(RightTrimmer, CopiesThroughWideTextForOtherEncodings)
{
    AutoPtr<RightTrimmer> trimmer = RightTrimmer::CreateRightTrimmer(ENC_SHIFT_JIS);
    // A two-byte character, then a blank and a tab.
    const std::string text("\x82\xA0 \t");
    const tolva_byte* data = reinterpret_cast<const tolva_byte*>(text.data());
    const RightTrimmer::Result first = trimmer->RightTrim(data, static_cast<tolva_uint32>(text.size()));
    EXPECT_NE(data, first.first);
    // Has to be checked before the next RightTrim, which writes "ab" into the same buffer and so
    // changes what first points to.
    EXPECT_EQ("\x82\xA0", std::string(reinterpret_cast<const char*>(first.first), first.second));
    const std::string other("ab  ");
    const RightTrimmer::Result second =
        trimmer->RightTrim(reinterpret_cast<const tolva_byte*>(other.data()), static_cast<tolva_uint32>(other.size()));
    EXPECT_EQ(first.first, second.first); // the buffer is reused
    EXPECT_EQ("ab", std::string(reinterpret_cast<const char*>(second.first), second.second));
    // Zero length gives zero even though the buffer still holds the earlier result.
    EXPECT_EQ(0u, trimmer->RightTrim(data, 0).second);
    EXPECT_EQ(nullptr, trimmer->RightTrim(nullptr, 3).first);
}

TEST(RightTrimmer, TextThatDoesNotConvertBackIsRefused)
{
    // In ibm-1386 the lone byte 80 reads as a character that is written back in two bytes.
    AutoPtr<RightTrimmer> trimmer = RightTrimmer::CreateRightTrimmer(ENC_IBM_1386_SIMPLIFIED_CHINESE);
    const tolva_byte data[] = {0x80};
    // There is no blank to trim here: the round trip alone, one byte in and two out, makes the
    // call throw.
    const SupportTest::CaughtError caught = SupportTest::CatchError([&]() { trimmer->RightTrim(data, 1); });
    EXPECT_TRUE(caught.m_thrown);
    EXPECT_EQ("ConvInvalidData", caught.m_key);
    const tolva_byte text[] = {'a', 'b', ' '};
    // The same trimmer goes on working after the exception; "ab " keeps 2 bytes.
    EXPECT_EQ(2u, trimmer->RightTrim(text, 3).second);
}

TEST(RightTrimmer, TrimsValues)
{
    SupportTest::InstallTypeUtilities();
    SqlTypeMetadataFactory metadataFactory(ENC_UTF8, ENC_UTF16_LE);
    SqlDataFactory dataFactory;
    // Metadata for an attached buffer: the value works on the caller's array, so the result can be
    // compared with text itself.
    std::unique_ptr<SqlTypeMetadata> metadata(metadataFactory.CreateNewSqlTypeMetadata(1, false, TDW_BUFFER_ATTACHED));
    metadata->SetEncoding(ENC_UTF8);
    AutoPtr<SqlData> value = dataFactory.CreateNewSqlData(*metadata);
    tolva_byte text[] = {'x', 'y', ' ', ' '};
    value->AttachBuffer(text, sizeof(text));
    AutoPtr<RightTrimmer> trimmer = RightTrimmer::CreateRightTrimmer(ENC_UTF8);
    const RightTrimmer::Result trimmed = trimmer->RightTrim(*value);
    EXPECT_EQ(text, trimmed.first);
    EXPECT_EQ(2u, trimmed.second);
    value->SetNull(true);
    // A null value gives no pointer and no length, although the buffer with "xy" is still
    // attached.
    EXPECT_EQ(nullptr, trimmer->RightTrim(*value).first);
    EXPECT_EQ(0u, trimmer->RightTrim(*value).second);
}
