// Literal and interval literal nodes: the type each text gives, retyping,
// equality, log strings and copies.
#include "value_test_support.h"

#include "VAZAziruz/AETree/Value/AEIntervalLiteral.h"
#include "VAZAziruz/AETree/Value/AELiteral.h"

using namespace ValueTest;

namespace {

// Decodes UTF-8 bytes, so a case can spell a non-ASCII character as escapes, such as \xC3\xA9 for
// one accented letter, and still reach the node as wide text.
tolva_wstring W(const std::string& in_text)
{
    return tolva_wstring::CreateFromUTF8(in_text);
}

// One row of the table below. The first four fields are the constructor's arguments; the last
// three are what the finished node must report through GetMetadata, GetLiteralValue and
// GetLiteralType.
struct LiteralCase
{
    PSLiteralType m_kind;
    std::string m_text;
    // Decides between SQL_WCHAR and SQL_CHAR for character strings, and with it the unit in which
    // the length is counted.
    bool m_wide;
    // Only the integer rows vary this. There it sets both the unsigned mark of the type and the
    // point at which the next larger type is chosen.
    bool m_unsigned;
    // The rows fill this in the order SQL type, unsigned mark, precision, scale, length. ANY_SIZE
    // stands for a size the row makes no statement about.
    ExpectedType m_type;
    std::string m_value;
    // Differs from m_kind where the constructor reclassifies the text: the keyword DATE becomes a
    // character string, 1E3 a decimal, and an integer too large for BIGINT a decimal.
    PSLiteralType m_typedKind;
};

// The integer rows pin the borders between types. Unsigned 255 is a SMALLINT, 256 an INTEGER and
// 70000 a BIGINT, while signed 127 is a SMALLINT and signed 200 already an INTEGER. The choice is
// therefore not simply the narrowest SQL type that could hold the number, and a change to these
// borders changes result types.
TEST_F(ValueNodes, LiteralTextsGiveTheirTypes)
{
    // 40 digits before the point and 5 after it give precision 45 and scale 5. The shorter
    // decimals report precision 38, so 38 is a floor that longer texts exceed, not a ceiling.
    const std::string digits45 = std::string(40, '4') + ".12345";
    // Sizes come from the text without its quotes or prefix. 0x0AFF holds two bytes, so its length
    // is 2; a timestamp with three fraction digits has precision 3 and length 23, and one without
    // a fraction has precision 0 and length 19. The large integers sit at the edges:
    // 18446744073709551615 is the last unsigned BIGINT, and 9223372036854775808 is one past the
    // last signed one.
    const LiteralCase cases[] = {
        {PS_LITERAL_CHARSTR, "'abc'", false, true, {SQL_CHAR, false, ANY_SIZE, ANY_SIZE, 3}, "abc", PS_LITERAL_CHARSTR},
        {PS_LITERAL_CHARSTR, "'abc'", true, true, {SQL_WCHAR, false, ANY_SIZE, ANY_SIZE, 3}, "abc", PS_LITERAL_CHARSTR},
        // Narrow characters count bytes of UTF-8, wide ones UTF-16 units.
        {PS_LITERAL_CHARSTR, "'h\xC3\xA9'", false, true, {SQL_CHAR, false, ANY_SIZE, ANY_SIZE, 3}, "h\xC3\xA9",
         PS_LITERAL_CHARSTR},
        {PS_LITERAL_CHARSTR, "'h\xC3\xA9'", true, true, {SQL_WCHAR, false, ANY_SIZE, ANY_SIZE, 2}, "h\xC3\xA9",
         PS_LITERAL_CHARSTR},
        {PS_LITERAL_CHARSTR, "''", false, true, {SQL_CHAR, false, ANY_SIZE, ANY_SIZE, 0}, "", PS_LITERAL_CHARSTR},
        {PS_LITERAL_KEYWORD, "DATE", false, true, {SQL_CHAR, false, ANY_SIZE, ANY_SIZE, 4}, "DATE", PS_LITERAL_CHARSTR},
        {PS_LITERAL_DECIMAL, "12.50", false, true, {SQL_DECIMAL, false, 38, 2, ANY_SIZE}, "12.50", PS_LITERAL_DECIMAL},
        {PS_LITERAL_DECIMAL, digits45, false, true, {SQL_DECIMAL, false, 45, 5, ANY_SIZE}, digits45,
         PS_LITERAL_DECIMAL},
        {PS_LITERAL_APPROXNUM, "1E3", false, true, {SQL_DECIMAL, false, 38, 0, ANY_SIZE}, "1E3", PS_LITERAL_DECIMAL},
        {PS_LITERAL_APPROXNUM, "1E140", false, true, {SQL_DOUBLE, false, ANY_SIZE, ANY_SIZE, ANY_SIZE}, "1E140",
         PS_LITERAL_APPROXNUM},
        {PS_LITERAL_USINT, "200", false, true, {SQL_SMALLINT, true, ANY_SIZE, ANY_SIZE, ANY_SIZE}, "200",
         PS_LITERAL_USINT},
        {PS_LITERAL_USINT, "255", false, true, {SQL_SMALLINT, true, ANY_SIZE, ANY_SIZE, ANY_SIZE}, "255",
         PS_LITERAL_USINT},
        {PS_LITERAL_USINT, "256", false, true, {SQL_INTEGER, true, ANY_SIZE, ANY_SIZE, ANY_SIZE}, "256",
         PS_LITERAL_USINT},
        {PS_LITERAL_USINT, "127", false, false, {SQL_SMALLINT, false, ANY_SIZE, ANY_SIZE, ANY_SIZE}, "127",
         PS_LITERAL_USINT},
        {PS_LITERAL_USINT, "200", false, false, {SQL_INTEGER, false, ANY_SIZE, ANY_SIZE, ANY_SIZE}, "200",
         PS_LITERAL_USINT},
        {PS_LITERAL_USINT, "70000", false, true, {SQL_BIGINT, true, ANY_SIZE, ANY_SIZE, ANY_SIZE}, "70000",
         PS_LITERAL_USINT},
        {PS_LITERAL_USINT, "18446744073709551615", false, true, {SQL_BIGINT, true, ANY_SIZE, ANY_SIZE, ANY_SIZE},
         "18446744073709551615", PS_LITERAL_USINT},
        // Integers beyond BIGINT of their sign stay exact.
        {PS_LITERAL_USINT, "18446744073709551616", false, true, {SQL_DECIMAL, false, 38, 0, ANY_SIZE},
         "18446744073709551616", PS_LITERAL_DECIMAL},
        {PS_LITERAL_USINT, "9223372036854775808", false, false, {SQL_DECIMAL, false, 38, 0, ANY_SIZE},
         "9223372036854775808", PS_LITERAL_DECIMAL},
        {PS_LITERAL_BINARY, "0x0AFF", false, true, {SQL_BINARY, false, ANY_SIZE, ANY_SIZE, 2}, "0AFF",
         PS_LITERAL_BINARY},
        {PS_LITERAL_TIMESTAMP, "'2020-01-01 10:00:00.123'", false, true, {SQL_TYPE_TIMESTAMP, false, 3, ANY_SIZE, 23},
         "2020-01-01 10:00:00.123", PS_LITERAL_TIMESTAMP},
        {PS_LITERAL_TIMESTAMP, "'2020-01-01 10:00:00'", false, true, {SQL_TYPE_TIMESTAMP, false, 0, ANY_SIZE, 19},
         "2020-01-01 10:00:00", PS_LITERAL_TIMESTAMP},
        {PS_LITERAL_TIME, "'10:00:00'", false, true, {SQL_TYPE_TIME, false, 0, ANY_SIZE, 8}, "10:00:00",
         PS_LITERAL_TIME},
        {PS_LITERAL_DATE, "'2020-02-29'", false, true, {SQL_TYPE_DATE, false, ANY_SIZE, ANY_SIZE, ANY_SIZE},
         "2020-02-29", PS_LITERAL_DATE},
        {PS_LITERAL_GUID, "'01234567-89AB-CDEF-0123-456789ABCDEF'", false, true,
         {SQL_GUID, false, ANY_SIZE, ANY_SIZE, ANY_SIZE}, "01234567-89AB-CDEF-0123-456789ABCDEF", PS_LITERAL_GUID},
    };
    for (const LiteralCase& c : cases)
    {
        AELiteral literal(c.m_kind, W(c.m_text), c.m_wide, c.m_unsigned);
        ExpectType(c.m_type, literal.GetMetadata(), c.m_text.c_str());
        // The value loses its quotes or 0x prefix but is not normalized: 12.50 keeps its trailing
        // zero, and 1E3 stays in exponent form even though its type is DECIMAL.
        EXPECT_EQ(c.m_value, Text(literal.GetLiteralValue())) << c.m_text;
        EXPECT_EQ(c.m_typedKind, literal.GetLiteralType()) << c.m_text;
        EXPECT_EQ(DSI_COLLATING_COERCIBLE, literal.GetCollatingCoercibility()) << c.m_text;
        // The length is stored twice, in the type and in the column metadata, and both must agree.
        // For the accented text that means 3 in both when narrow and 2 in both when wide.
        if (literal.GetMetadata()->IsCharacterOrBinaryType())
        {
            EXPECT_EQ(literal.GetMetadata()->GetLengthOrIntervalPrecision(),
                      literal.GetColumnMetadata().m_charOrBinarySize)
                << c.m_text;
        }
    }
}

// Two sorts of refusal are kept apart. A text that is malformed for its kind raises an error with
// a message key and parameters, while a wrong call, with an empty text or a kind this node does
// not take, raises an invalid argument.
TEST_F(ValueNodes, LiteralTextsThatHoldNoValueAreRefused)
{
    // One digit more than the 134 that the error names as its limit, so this is the shortest
    // all-digit text to be refused.
    const std::string digits135 = std::string(135, '9');
    const SupportTest::ErrorShape tooLong =
        RaisedBy([&] { AELiteral literal(PS_LITERAL_DECIMAL, W(digits135), false, true); });
    EXPECT_EQ("MaxPrecisionExceeded", tooLong.m_key);
    // The parameters are the whole offending text and then the limit, in that order, both as
    // strings.
    EXPECT_EQ((std::vector<std::string>{digits135, "134"}), tooLong.m_params);

    // Two hex digits make a byte, so the three digits 0AF leave one over. The error repeats the
    // text with its prefix, unlike GetLiteralValue, which drops it.
    const SupportTest::ErrorShape odd = RaisedBy([] { AELiteral literal(PS_LITERAL_BINARY, W("0x0AF"), false, true); });
    EXPECT_EQ("OddNumberHexDigitsNotSupported", odd.m_key);
    EXPECT_EQ(std::vector<std::string>{"0x0AF"}, odd.m_params);

    // Month 13, hour 25 and a text that is no GUID. Only the presence of some message key is
    // checked, so the wording of these errors is left open.
    EXPECT_FALSE(RaisedBy([] { AELiteral literal(PS_LITERAL_DATE, W("'2020-13-01'"), false, true); }).m_key.empty());
    EXPECT_FALSE(RaisedBy([] { AELiteral literal(PS_LITERAL_TIME, W("'25:00:00'"), false, true); }).m_key.empty());
    EXPECT_FALSE(RaisedBy([] { AELiteral literal(PS_LITERAL_GUID, W("'nope'"), false, true); }).m_key.empty());
    EXPECT_TRUE(ThrowsInvalidArgument([] { AELiteral literal(PS_LITERAL_CHARSTR, tolva_wstring(), false, true); }));
    EXPECT_TRUE(ThrowsInvalidArgument([] { AELiteral literal(PS_LITERAL_FORMAT, W("x"), false, true); }));
    EXPECT_TRUE(ThrowsInvalidArgument([] { AELiteral literal(PS_LITERAL_NULL, W("NULL"), false, true); }));
}

// An approximate number too small or too large for exact digits is still a
// number.
TEST_F(ValueNodes, ApproximateLiteralsBeyondExactDigitsAreDoubles)
{
    // Written out, 1.5E-300 needs 301 places after the point, far beyond the 134 digits a decimal
    // literal may have. It falls back to DOUBLE instead of raising the precision error.
    AELiteral tiny(PS_LITERAL_APPROXNUM, W("1.5E-300"), false, true);
    EXPECT_EQ(SQL_DOUBLE, tiny.GetMetadata()->GetSqlType());
    EXPECT_EQ(PS_LITERAL_APPROXNUM, tiny.GetLiteralType());
}

// Each retyping works from the text again and moves the literal kind along with the SQL type: 1
// goes from integer to DECIMAL(38, 0) and then to DOUBLE.
TEST_F(ValueNodes, LiteralRetypingTakesThePrecisionTheTextGives)
{
    AELiteral one(PS_LITERAL_USINT, W("1"), false, true);
    one.UpdateSqlType(SQL_DECIMAL);
    ExpectType({SQL_DECIMAL, false, 38, 0, ANY_SIZE}, one.GetMetadata(), "1 as DECIMAL");
    EXPECT_EQ(PS_LITERAL_DECIMAL, one.GetLiteralType());
    one.UpdateSqlType(SQL_DOUBLE);
    EXPECT_EQ(SQL_DOUBLE, one.GetMetadata()->GetSqlType());
    EXPECT_EQ(PS_LITERAL_APPROXNUM, one.GetLiteralType());
    // Asking for the type the literal already has must leave the metadata object in place, so that
    // a pointer taken earlier stays good.
    SqlTypeMetadata* kept = one.GetMetadata();
    one.UpdateSqlType(SQL_DOUBLE);
    EXPECT_EQ(kept, one.GetMetadata()) << "the current type is kept";

    AELiteral fraction(PS_LITERAL_DECIMAL, W("2.125"), false, true);
    // The scale is the number of fraction digits, 3 for 2.125, and the precision is again the
    // floor of 38.
    fraction.UpdateSqlType(SQL_NUMERIC);
    ExpectType({SQL_NUMERIC, false, 38, 3, ANY_SIZE}, fraction.GetMetadata(), "2.125 as NUMERIC");

    // Exact digits cannot hold 1E140: it stays a DOUBLE.
    AELiteral huge(PS_LITERAL_APPROXNUM, W("1E140"), false, true);
    // The request is passed over without an error, so a caller must read the type back to learn
    // whether the retyping took effect. Here 141 digits would be needed.
    huge.UpdateSqlType(SQL_DECIMAL);
    EXPECT_EQ(SQL_DOUBLE, huge.GetMetadata()->GetSqlType());

    // Two fraction digits give precision 2, and the length is 19 for date and time, 1 for the
    // point and 2 for the fraction, 22 in all. The literal kind changes from character string to
    // timestamp as well.
    AELiteral stamp(PS_LITERAL_CHARSTR, W("'2020-01-01 10:00:00.12'"), false, true);
    stamp.UpdateSqlType(SQL_TYPE_TIMESTAMP);
    ExpectType({SQL_TYPE_TIMESTAMP, false, 2, ANY_SIZE, 22}, stamp.GetMetadata(), "text as TIMESTAMP");
    EXPECT_EQ(PS_LITERAL_TIMESTAMP, stamp.GetLiteralType());
}

// Equality compares texts, not values: 1.0 and 1.00 differ although they are the same number.
// Letter case is ignored for approximate numbers, binaries and GUIDs, where it carries no meaning,
// but counts in character strings.
TEST_F(ValueNodes, LiteralEqualityFollowsTheKindsCaseRule)
{
    const struct
    {
        PSLiteralType m_kind;
        const char* m_left;
        const char* m_right;
        // Expected of both IsEqual and IsEquivalent, which must agree for literals.
        bool m_equal;
    } cases[] = {
        {PS_LITERAL_APPROXNUM, "1E3", "1e3", true},       {PS_LITERAL_CHARSTR, "'A'", "'a'", false},
        {PS_LITERAL_CHARSTR, "'A'", "'A'", true},         {PS_LITERAL_BINARY, "0xAB", "0xab", true},
        {PS_LITERAL_DECIMAL, "1.0", "1.00", false},       {PS_LITERAL_USINT, "7", "7", true},
        {PS_LITERAL_GUID, "'01234567-89AB-CDEF-0123-456789ABCDEF'", "'01234567-89ab-cdef-0123-456789abcdef'", true},
    };
    for (const auto& c : cases)
    {
        AELiteral left(c.m_kind, W(c.m_left), false, true);
        AELiteral right(c.m_kind, W(c.m_right), false, true);
        EXPECT_EQ(c.m_equal, left.IsEqual(&right)) << c.m_left << " " << c.m_right;
        EXPECT_EQ(c.m_equal, left.IsEquivalent(&right)) << c.m_left << " " << c.m_right;
    }
    // All three carry the digit 7, but equality also requires the same literal kind, and an
    // interval literal is a different node altogether.
    AELiteral number(PS_LITERAL_USINT, W("7"), false, true);
    AELiteral text(PS_LITERAL_CHARSTR, W("'7'"), false, true);
    AEIntervalLiteral interval(PS_LITERAL_INTERVAL_DAY, W("7"), 2, 0);
    EXPECT_FALSE(number.IsEqual(&text));
    EXPECT_FALSE(number.IsEqual(&interval));
}

TEST_F(ValueNodes, LiteralLogStringsNameTheKind)
{
    const struct
    {
        PSLiteralType m_kind;
        const char* m_text;
        bool m_unsigned;
        // The node name, the value without quotes or prefix, and then a description of the kind.
        // The unsigned mark shows only in the integer rows, which is why 200 appears twice.
        const char* m_log;
    } cases[] = {
        {PS_LITERAL_CHARSTR, "'abc'", true, "AELiteral: abc; Character String Literal"},
        {PS_LITERAL_USINT, "200", true, "AELiteral: 200; Unsigned Integer Literal"},
        {PS_LITERAL_USINT, "200", false, "AELiteral: 200; Signed Integer Literal"},
        {PS_LITERAL_DECIMAL, "1.5", true, "AELiteral: 1.5; Decimal Numeric Literal"},
        {PS_LITERAL_BINARY, "0x0A", true, "AELiteral: 0A; Binary Literal"},
        {PS_LITERAL_TIMESTAMP, "'2020-01-01 00:00:00'", true, "AELiteral: 2020-01-01 00:00:00; Date Time Literal"},
    };
    for (const auto& c : cases)
    {
        AELiteral literal(c.m_kind, W(c.m_text), false, c.m_unsigned);
        EXPECT_EQ(c.m_log, Text(literal.GetLogString()));
    }
}

TEST_F(ValueNodes, LiteralCopiesAreIndependentAndVisitTheirOwnOperation)
{
    SharedPtr<AELiteral> literal(new AELiteral(PS_LITERAL_CHARSTR, W("'abc'"), false, true));
    // Gives the original a parent, so that the missing parent of the copy shows that Clone does
    // not carry the link over.
    TestUnaryValue parent(literal);
    SharedPtr<AELiteral> copy(literal->Clone());
    EXPECT_EQ(nullptr, copy->GetParent());
    EXPECT_NE(literal->GetMetadata(), copy->GetMetadata());
    EXPECT_EQ(SQL_CHAR, copy->GetMetadata()->GetSqlType());
    EXPECT_EQ("abc", Text(copy->GetLiteralValue()));
    EXPECT_TRUE(copy->IsEquivalent(literal.Get()));
    // Retyping the copy would also change the original if the two shared one metadata object; the
    // original must still be a CHAR afterwards.
    copy->UpdateSqlType(SQL_VARCHAR);
    EXPECT_EQ(SQL_CHAR, literal->GetMetadata()->GetSqlType());
    EXPECT_EQ("Literal", VisitedBy(*literal));
    EXPECT_EQ(literal.Get(), literal->GetAsValueExpr()->GetAsLiteral());
    // Asking a literal for the wrong node class throws instead of returning null, so callers must
    // know the kind before they convert.
    EXPECT_TRUE(ThrowsInvalidOperation([&] { literal->GetAsValueExpr()->GetAsIntervalLiteral(); },
                                       "GetAsIntervalLiteral"));
}

// The SQL type follows from the literal kind alone; the text is not examined when the node is
// built.
TEST_F(ValueNodes, IntervalLiteralsTakeTheirKindsType)
{
    const struct
    {
        PSLiteralType m_kind;
        tolva_int16 m_type;
        const char* m_name;
    } cases[] = {
        {PS_LITERAL_INTERVAL_YEAR, SQL_INTERVAL_YEAR, "Year Interval"},
        {PS_LITERAL_INTERVAL_YEAR_TO_MONTH, SQL_INTERVAL_YEAR_TO_MONTH, "Year-Month Interval"},
        {PS_LITERAL_INTERVAL_DAY_TO_SECOND, SQL_INTERVAL_DAY_TO_SECOND, "Day-Second Interval"},
        {PS_LITERAL_INTERVAL_MINUTE_TO_SECOND, SQL_INTERVAL_MINUTE_TO_SECOND, "Minute-Second Interval"},
        {PS_LITERAL_INTERVAL_SECOND, SQL_INTERVAL_SECOND, "Second Interval"},
    };
    for (const auto& c : cases)
    {
        // The 4 is the leading precision and is reported in the length slot, and the 3 is the
        // precision of the seconds. Both are kept as given, even for a kind without seconds such
        // as YEAR.
        AEIntervalLiteral literal(c.m_kind, W("'5'"), 4, 3);
        ExpectType({c.m_type, false, 3, ANY_SIZE, 4}, literal.GetMetadata(), c.m_name);
        // The quotes stay in the text here, whereas AELiteral strips them from its value.
        EXPECT_EQ(std::string("AEIntervalLiteral: '5'; ") + c.m_name, Text(literal.GetLogString()));
        EXPECT_EQ(c.m_type, AEIntervalLiteral::GetSqlTypeForLiteral(c.m_kind));
        EXPECT_EQ(DSI_COLLATING_COERCIBLE, literal.GetCollatingCoercibility());
    }
    EXPECT_TRUE(ThrowsInvalidArgument([] { AEIntervalLiteral literal(PS_LITERAL_USINT, W("5"), 2, 0); }));
    // An empty text is no internal fault: it is refused as any text that
    // is no interval when the value is made (22007 there).
    EXPECT_FALSE(ThrowsInvalidArgument(
        [] { AEIntervalLiteral literal(PS_LITERAL_INTERVAL_DAY, tolva_wstring(), 2, 0); }));

    AEIntervalLiteral day(PS_LITERAL_INTERVAL_DAY, W("3"), 2, 0);
    // Differs from the first only in its leading precision, 5 against 2, which equality ignores.
    // The HOUR literal has the same text and precisions but another kind, and is unequal.
    AEIntervalLiteral same(PS_LITERAL_INTERVAL_DAY, W("3"), 5, 0);
    AEIntervalLiteral hour(PS_LITERAL_INTERVAL_HOUR, W("3"), 2, 0);
    EXPECT_TRUE(day.IsEqual(&same));
    EXPECT_FALSE(day.IsEqual(&hour));
    AutoPtr<AEIntervalLiteral> copy(day.Clone());
    EXPECT_TRUE(copy->IsEquivalent(&day));
    EXPECT_EQ(SQL_INTERVAL_DAY, copy->GetMetadata()->GetSqlType());
    EXPECT_EQ("IntervalLiteral", VisitedBy(day));
}

} // namespace
