// Tests of conversion result: ConversionResult, ConversionUtilities.
#include "recording_listener.h"
#include "value_helpers.h"

#include "Support/TypedDataWrapper/ConversionResult.h"
#include "Support/TypedDataWrapper/ConversionUtilities.h"
#include "Support/TypedDataWrapper/MultiRowsConversionListener.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>

using namespace Tolva;
using namespace Tolva::Support;
using SupportTest::Catch;
using SupportTest::RecordingWarningListener;

namespace {

// What Check posts for a result at column 3, row 7, and what it returns.
std::string Posted(const ConversionResult& in_result, bool in_throwOnError = false)
{
    // A new listener for each call means that the first post it holds comes from this Check. Check
    // takes the column before the row, but the recorded text ends with row/column, so column 3 and
    // row 7 read as "7/3".
    RecordingWarningListener listener;
    bool isError = false;
    // The flag is assigned inside the lambda because a throwing Check returns nothing; in that
    // case it stays false and only the exception is looked at.
    const SupportTest::Thrown thrown = Catch([&] { isError = in_result.Check(listener, 3, 7, in_throwOnError); });
    if (thrown.m_threw)
    {
        // The prefix keeps a thrown message apart from a posted one in the one string the callers
        // compare.
        return "thrown " + thrown.Text();
    }
    // A Check that returns has posted exactly once, and its return value agrees with the severity
    // of that post: true for an error, false for a warning.
    EXPECT_EQ(1u, listener.m_posts.size());
    EXPECT_EQ(isError, listener.m_posts[0].m_isError);
    return listener.m_posts[0].Text();
}

} // namespace

TEST(ConversionResult, EveryStatePostsItsSqlState)
{
    struct Case
    {
        // A reference is enough, as the MAKE_ functions hand out shared objects, and it avoids
        // copying a result, which some states forbid.
        const ConversionResult& m_result;
        const char* m_posted;
    };
    // Each expected text reads severity, SQLSTATE, message key with its parameters, then
    // row/column. The numeric range message carries its own parameters as column, row, hence
    // "(3,7)" before "7/3". MAKE_RETRIEVAL_ERROR is the one entry that throws although Posted is
    // called without in_throwOnError.
    const Case cases[] = {
        {ConversionResult::MAKE_LOGIC_ERROR(), "error HY000 ConvLogicError 7/3"},
        {ConversionResult::MAKE_INVALID_DATETIME_FORMAT(), "error 22007 InvalidDatetimeFormat 7/3"},
        {ConversionResult::MAKE_INVALID_DATETIME_VALUE(), "error 22007 InvalidDatetimeValue 7/3"},
        {ConversionResult::MAKE_DATETIME_FIELD_OVERFLOW(), "error 22008 DatetimeFieldOverflow 7/3"},
        {ConversionResult::MAKE_INVALID_DATA(), "error HY000 ConvInvalidData 7/3"},
        {ConversionResult::MAKE_NUMERIC_OUT_OF_RANGE(CONV_OVERFLOW_TOO_LARGE), "error 22003 NumericValOutOfRange(3,7) 7/3"},
        {ConversionResult::MAKE_NUMERIC_OUT_OF_RANGE(CONV_OVERFLOW_TOO_SMALL), "error 22003 NumericValOutOfRange(3,7) 7/3"},
        {ConversionResult::MAKE_NUMERIC_OUT_OF_RANGE(CONV_OVERFLOW_INVALID), "error 22003 NumericValOutOfRange(3,7) 7/3"},
        {ConversionResult::MAKE_INVALID_MULTI_FIELD_INTERVAL_CONVERSION(),
         "error 07006 InvalidMultiFieldIntervalConversion 7/3"},
        {ConversionResult::MAKE_STRING_TRUNCATION(), "warning 01004 StrRightTrunc 7/3"},
        {ConversionResult::MAKE_STRING_TRUNCATION_ERR(), "error 22001 StrRightTruncErr 7/3"},
        {ConversionResult::MAKE_FRACTIONAL_TRUNCATION(CONV_FRACTIONAL_TRUNCATION_ROUNDED_UP), "warning 01S07 FractionalTrunc 7/3"},
        {ConversionResult::MAKE_FRACTIONAL_TRUNCATION(CONV_FRACTIONAL_TRUNCATION_ROUNDED_DOWN), "warning 01S07 FractionalTrunc 7/3"},
        {ConversionResult::MAKE_FRACTIONAL_TRUNCATION(CONV_FRACTIONAL_TRUNCATION_INVALID), "warning 01S07 FractionalTrunc 7/3"},
        {ConversionResult::MAKE_INTERVAL_FIELD_OVERFLOW(CONV_OVERFLOW_TOO_SMALL), "error 22015 IntervalFieldOverflow 7/3"},
        {ConversionResult::MAKE_INVALID_LEADING_PRECISION(), "error 22015 InvalidLeadingPrecision 7/3"},
        {ConversionResult::MAKE_INVALID_FRACTIONAL_PRECISION(), "error 22015 InvalidFractionalPrecision 7/3"},
        {ConversionResult::MAKE_INVALID_CHAR_VAL_FOR_CAST(), "error 22018 InvalidCharValForCast 7/3"},
        {ConversionResult::MAKE_OUT_OF_MEMORY(), "error HY013 OutOfMemoryError 7/3"},
        {ConversionResult::MAKE_INDICATOR_VAR_NOT_SUPPLIED(), "error 22002 text:NullIndPtrNotSupplied 7/3"},
        {ConversionResult::MAKE_RETRIEVAL_ERROR(), "thrown DataConvAlgorithmError"},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(c.m_posted, Posted(c.m_result)) << c.m_posted;
    }

    // Warnings are posted even when errors are to be thrown; errors are then thrown.
    RecordingWarningListener listener;
    // Check returns false for a warning even with in_throwOnError set, so a caller can go on using
    // the converted value.
    EXPECT_FALSE(ConversionResult::MAKE_STRING_TRUNCATION().Check(listener, 1, 1, true));
    EXPECT_FALSE(ConversionResult::MAKE_FRACTIONAL_TRUNCATION(CONV_FRACTIONAL_TRUNCATION_ROUNDED_DOWN).Check(listener, 1, 1, true));
    EXPECT_EQ(2u, listener.m_posts.size());
    // A column and row of 0 mean that the position is not known, and the message then says Unknown
    // for both instead of giving a number.
    const SupportTest::Thrown thrown = Catch([&] { ConversionResult::MAKE_NUMERIC_OUT_OF_RANGE(CONV_OVERFLOW_TOO_LARGE).Check(listener, 0, 0, true); });
    EXPECT_EQ("NumericValOutOfRange(Unknown,Unknown)", thrown.Text());
    EXPECT_EQ(DIAG_NUM_VAL_OUT_OF_RANGE, thrown.m_state);
    // Thrown, this message appears as a plain key; posted, the same result is recorded with the
    // "text:" prefix, as the table above shows.
    EXPECT_EQ("NullIndPtrNotSupplied", Catch([&] { ConversionResult::MAKE_INDICATOR_VAR_NOT_SUPPLIED().Check(listener, 1, 1, true); }).Text());
    // The count is still the two warnings: an error that is thrown is not posted as well.
    EXPECT_EQ(2u, listener.m_posts.size());
}

TEST(ConversionResult, CustomStatesAndSpecifiers)
{
    // The position parameters depend on the message key and not on the state: this key gets
    // "(3,7)" even with the custom state HY999, while MyKey below gets none.
    const ConversionResult outOfRange(tolva_wstring("NumericValOutOfRange"), false, 3, SQLState("HY999"), 0);
    EXPECT_EQ("error HY999 NumericValOutOfRange(3,7) 7/3", Posted(outOfRange));
    const ConversionResult custom(tolva_wstring("MyKey"), false, 5, SQLState("HY998"), 0);
    EXPECT_EQ("error HY998 MyKey 7/3", Posted(custom));
    // The true flag marks the string as finished text, not as a key to look up. The state 01ABC is
    // in the warning class, yet the custom result is still posted as an error.
    const ConversionResult text(tolva_wstring("Finished text."), true, 5, SQLState("01ABC"), 0);
    EXPECT_EQ("error 01ABC text:Finished text. 7/3", Posted(text));
    EXPECT_EQ("thrown MyKey", Posted(custom, true));

    EXPECT_EQ(CONV_OVERFLOW_TOO_SMALL, ConversionResult::MAKE_NUMERIC_OUT_OF_RANGE(CONV_OVERFLOW_TOO_SMALL).overflowInfo);
    // Both calls give the same address, so a MAKE_ result is shared and must not be deleted by its
    // user.
    EXPECT_EQ(&ConversionResult::MAKE_LOGIC_ERROR(), &ConversionResult::MAKE_LOGIC_ERROR());
    // The value 3 is outside the specifiers the function accepts. Only the first 48 characters are
    // compared, which end right after the parameter name and leave out the rest of the message.
    EXPECT_EQ("InvalidArgumentParam(in_fractionalTruncationInfo", Catch([] {
                  ConversionResult::MAKE_FRACTIONAL_TRUNCATION(static_cast<TypeConversionFractionalTruncationSpecifier>(3));
              }).Text().substr(0, 48));
    EXPECT_EQ("InvalidArgumentParam(in_overflowInfo", Catch([] {
                  // The _CONV_RESULT functions return a heap object that the caller owns, unlike
                  // the MAKE_ ones; the delete frees it should the call return instead of
                  // throwing.
                  delete ConversionResult::NUMERIC_OUT_OF_RANGE_CONV_RESULT(static_cast<TypeConversionOverflowSpecifier>(7));
              }).Text().substr(0, 36));

    std::unique_ptr<ConversionResult> heap(ConversionResult::STRING_TRUNCATION_CONV_RESULT());
    EXPECT_EQ("warning 01004 StrRightTrunc 7/3", Posted(*heap));
    // Clone also returns a heap object for the caller to own, and it keeps the conversion state.
    std::unique_ptr<ConversionResult> clone(heap->Clone());
    EXPECT_EQ(CONV_STRING_TRUNCATION, clone->conversionState);

    // CONV_CUSTOM_CHECK is meant for derived classes that override Check. A plain ConversionResult
    // in this state may therefore be neither copied, which would slice a derived object, nor
    // checked. EXPECT_DEATH runs each statement in a child process, so the test itself goes on.
    ConversionResult customCheck(tolva_wstring("k"), false, 3, CONV_CUSTOM_CHECK, 0);
    EXPECT_DEATH(ConversionResult copy(customCheck), "Slicing a ConversionResult using CONV_CUSTOM_CHECK");
    RecordingWarningListener listener;
    EXPECT_DEATH(customCheck.Check(listener, 1, 1, false), "did not override this method");
    // The cast makes a state that Check has no case for, which takes it to its last fallback.
    ConversionResult beyond(tolva_wstring("k"), false, 3, static_cast<TypeConversionState>(17), 0);
    EXPECT_DEATH(beyond.Check(listener, 1, 1, false), "Should never get here.");
}

TEST(ConversionResult, MultiRowListenerKeepsRowsApart)
{
    RecordingWarningListener listener;
    // The listener refers to this variable and reads it at each post, so assigning to row is all
    // it takes to move on to another row.
    tolva_unsigned_native row = 5;
    MultiRowsConversionListener rows(0, row, listener);
    // The column is passed in counted from 0 and reported counted from 1.
    EXPECT_EQ(1, rows.GetColumnNumber());
    rows.Post(ConversionResult::MAKE_NUMERIC_OUT_OF_RANGE(CONV_OVERFLOW_TOO_LARGE));
    row = 6;
    rows.Post(ConversionResult::MAKE_STRING_TRUNCATION());
    rows.Post(ConversionResult::MAKE_STRING_TRUNCATION());
    // The row sets hold a row once however many posts it had: row 6 was warned about twice but is
    // listed once, while the inner listener received all three posts.
    EXPECT_EQ(RowNumberSet({5}), rows.GetRowsWithError());
    EXPECT_EQ(RowNumberSet({6}), rows.GetRowsWithWarning());
    ASSERT_EQ(3u, listener.m_posts.size());
    EXPECT_EQ("error 22003 NumericValOutOfRange(1,5) 5/1", listener.m_posts[0].Text());
    EXPECT_EQ("warning 01004 StrRightTrunc 6/1", listener.m_posts[1].Text());
    tolva_unsigned_native other = 40;
    // Registering another source does not rebind the reference. The value of the new source is
    // written into the existing variable, so row becomes 40 and remains the source.
    rows.RegisterRowNumberSource(other);
    EXPECT_EQ(40u, row);
    EXPECT_EQ(&row, &rows.GetRowNumberSource());
    rows.Reset();
    EXPECT_TRUE(rows.GetRowsWithError().empty());
    EXPECT_TRUE(rows.GetRowsWithWarning().empty());
}

TEST(ConversionUtilities, LeadingFieldAndSign)
{
    struct Case
    {
        tolva_uint32 m_value;
        bool m_negative;
        // The precision is a minimum width for the digits, used only with padding, and the sign is
        // not counted: 7 with precision 3 gives "007" or "-007". A value with more digits is not
        // cut, so 12345 with precision 2 stays whole.
        tolva_unsigned_native m_precision;
        bool m_pad;
        const char* m_text;
    };
    const Case cases[] = {{7, false, 3, false, "7"},  {7, false, 3, true, "007"}, {7, true, 3, true, "-007"},
                          {7, true, 3, false, "-7"},  {12345, false, 2, true, "12345"}, {0, false, 2, true, "00"},
                          {12345, true, 2, true, "-12345"}};
    for (const Case& c : cases)
    {
        char buffer[16];
        // The returned pointer is compared, not the start of the buffer.
        EXPECT_STREQ(c.m_text, ConversionUtilities::GetLeadingIntervalField(c.m_value, c.m_negative, c.m_precision,
                                                                            buffer, sizeof(buffer), c.m_pad))
            << c.m_text;
    }

    struct SignCase
    {
        const char* m_text;
        const char* m_rest;
        bool m_positive;
    };
    // Only spaces are skipped before the sign; a tab stays in the text. A text of blanks alone
    // ends up empty and counts as positive.
    const SignCase signs[] = {{"  -12", "12", false}, {"+5", "5", true}, {"   ", "", true}, {"\t5", "\t5", true}, {"7", "7", true}};
    for (const SignCase& c : signs)
    {
        // Pointer and length are both changed by the call: "  -12" with length 5 becomes "12" with
        // length 2.
        const char* text = c.m_text;
        size_t length = strlen(text);
        EXPECT_EQ(c.m_positive, ConversionUtilities::LTrimAndGetSign(text, length)) << c.m_text;
        EXPECT_EQ(c.m_rest, std::string(text, length)) << c.m_text;
    }

    RecordingWarningListener listener;
    EXPECT_FALSE(ConversionUtilities::CheckConversionResultUnsafe(&listener, &ConversionResult::MAKE_STRING_TRUNCATION(), 2, 3));
    EXPECT_EQ("InvalidDatetimeFormat", Catch([&] {
                  ConversionUtilities::CheckConversionResultUnsafe(&listener, &ConversionResult::MAKE_INVALID_DATETIME_FORMAT(), 2, 3);
              }).Text());
    // The listener is required even for a mere warning; a null one fails the assertion that names
    // the parameter.
    EXPECT_DEATH(ConversionUtilities::CheckConversionResultUnsafe(nullptr, &ConversionResult::MAKE_STRING_TRUNCATION(), 2, 3),
                 "in_warningListener");
}
