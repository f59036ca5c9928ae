// The conversion node: whole values, converted literals, pieces of character
// and binary data, and the output side of procedure parameters.
#include "etree_test_support.h"

#include "Support/TypedDataWrapper/ConversionResult.h"
#include "Support/TypedDataWrapper/Conversions/BinaryCvt.h"
#include "Support/TypedDataWrapper/ISqlToSqlConverter.h"
#include "Support/TypedDataWrapper/SqlConverterFactory.h"
#include "VAZAziruz/DSIExt/DSIExtParameterValue.h"
#include "VAZAziruz/ETree/ETConvertFactory.h"
#include "VAZAziruz/ETree/Value/ETConvert.h"
#include "VAZAziruz/ETree/Value/ETLiteral.h"
#include "VAZAziruz/ETree/Value/ETLiteralFactory.h"
#include "VAZAziruz/ETree/Value/ETNull.h"
#include "VAZAziruz/ETree/Value/ETParameter.h"

using namespace ETreeTest;

namespace {

// Builds conversion nodes through ETConvertFactory, reads them whole and in pieces, and checks the
// bytes, piece sizes, error states and warnings that come out. Operands are literals, NULLs,
// parameters or test cells whose content a test changes between reads, as a moving row would. The
// nodes post to the listener in m_objects, and Posts takes those warnings out again, so a check
// covers just the reads since the check before it. One test brings its own connection in order to
// supply another converter, and another sends a value the opposite way, from the node into a
// procedure parameter.
class ETConvertTest : public ::testing::Test
{
protected:
    // The node gets the fixture's listener and connection, so its warnings show up in Posts. A
    // test that needs another connection has to call the factory itself.
    SharedPtr<ETValueExpr> Convert(SqlTypeMetadata& in_source, SharedPtr<ETValueExpr> in_operand,
                                   SqlTypeMetadata& in_target)
    {
        return SharedPtr<ETValueExpr>(ETConvertFactory::MakeNewConvertNode(in_source, in_operand, in_target,
                                                                           m_objects.Listener(), m_objects.Connection()));
    }

    SharedPtr<ETValueExpr> Literal(const char* in_text, SqlTypeMetadata& in_type)
    {
        return SharedPtr<ETValueExpr>(ETLiteralFactory::MakeNewLiteral(tolva_wstring::CreateFromUTF8(in_text), &in_type));
    }

    // Returns the SQLSTATEs in the order they were posted and empties the listener. Without the
    // clearing, a later check for an empty list would still see the warnings of earlier reads.
    std::vector<std::string> Posts()
    {
        std::vector<std::string> posts;
        for (const SupportTest::RecordingWarningListener::Post& post : m_objects.Listener().m_posts)
        {
            posts.push_back(post.m_sqlState);
        }
        m_objects.Listener().m_posts.clear();
        return posts;
    }

    ETreeObjects m_objects;
};

} // namespace

TEST_F(ETConvertTest, AConvertedLiteralIsConvertedOnceWithItsOutcomeOnEveryRead)
{
    AutoPtr<SqlTypeMetadata> integer(NewType(SQL_INTEGER));
    AutoPtr<SqlTypeMetadata> tinyint(NewType(SQL_TINYINT, false));
    // 300 lies outside a signed tinyint, -128 to 127. The second pass of the loop proves that the
    // failure is reported again and not replaced by a stale or empty value.
    SharedPtr<ETValueExpr> tooLarge = Convert(*integer, Literal("300", *integer), *tinyint);
    for (int read = 0; read < 2; ++read)
    {
        const ErrorException error = ErrorOf([&] { ReadValue(*tooLarge, *tinyint); });
        EXPECT_EQ("22003", SqlStateOf(error)) << read;
    }

    AutoPtr<SqlTypeMetadata> doubleType(NewType(SQL_DOUBLE));
    // The fraction of 2.5 is dropped, which leaves 2 and posts 01S07. Two reads therefore have to
    // leave two posts, although the value itself stays the same.
    SharedPtr<ETValueExpr> cut = Convert(*doubleType, Literal("2.5", *doubleType), *integer);
    EXPECT_EQ(2, ValueOf<tolva_int32>(ReadValue(*cut, *integer)));
    EXPECT_EQ(2, ValueOf<tolva_int32>(ReadValue(*cut, *integer)));
    EXPECT_EQ((std::vector<std::string>{"01S07", "01S07"}), Posts()) << "the warning on every read";

    // A read of the converted text from an offset gets the rest from there,
    // and one in pieces the next piece each time, then an end.
    AutoPtr<SqlTypeMetadata> varchar(NewType(SQL_VARCHAR));
    SharedPtr<ETValueExpr> number = Convert(*integer, Literal("123456", *integer), *varchar);
    AutoPtr<SqlData> target(SingletonWrapperT<SqlDataFactory>::GetInstance()->CreateNewSqlData(*varchar));
    // Offset 2 skips "12", and with no size limit the remaining "3456" comes at once. RetrieveData
    // returns false because nothing is left after it.
    ETDataRequest atTwo(target.Get(), 2, RETRIEVE_ALL_DATA);
    EXPECT_FALSE(number->RetrieveData(atTwo));
    EXPECT_EQ("3456", std::string(static_cast<char*>(target->GetBuffer()), target->GetLength()));
    std::vector<size_t> pieces;
    // Pieces of 4 bytes give "1234" and then "56", so the recorded sizes are 4 and 2.
    EXPECT_EQ("123456", ReadValueInPieces(*number, *varchar, 4, &pieces));
    EXPECT_EQ((std::vector<size_t>{4, 2}), pieces);
    AutoPtr<SqlTypeMetadata> wide(NewType(SQL_WVARCHAR));
    SharedPtr<ETValueExpr> wideNumber = Convert(*integer, Literal("123456", *integer), *wide);
    // Sizes and offsets count bytes, so 4 bytes carry two UTF-16 units here. The pieces are joined
    // first and decoded afterwards.
    EXPECT_EQ("123456", FromWide(ReadValueInPieces(*wideNumber, *wide, 4)));
    EXPECT_EQ("123456", FromWide(ReadValue(*wideNumber, *wide)));

    SharedPtr<ETValueExpr> null = Convert(*integer, SharedPtr<ETValueExpr>(new ETNull()), *wide);
    EXPECT_EQ("<NULL>", ReadValue(*null, *wide));
    EXPECT_TRUE(Posts().empty());
}

TEST_F(ETConvertTest, ConvertedColumnsFollowTheirRows)
{
    AutoPtr<SqlTypeMetadata> integer(NewType(SQL_INTEGER));
    AutoPtr<SqlTypeMetadata> bigint(NewType(SQL_BIGINT));
    // The raw pointer is kept to change the cell and count reads later. The node shares ownership
    // of the operand, so the pointer is valid while the node lives.
    ETTestValueExpr* operand = new ETTestValueExpr(TestCell::Of<tolva_int32>(-7));
    SharedPtr<ETValueExpr> converted = Convert(*integer, SharedPtr<ETValueExpr>(operand), *bigint);
    EXPECT_EQ(-7, ValueOf<tolva_int64>(ReadValue(*converted, *bigint)));
    operand->m_cell = TestCell::Of<tolva_int32>(8);
    EXPECT_EQ(8, ValueOf<tolva_int64>(ReadValue(*converted, *bigint)));
    operand->m_cell = TestCell::Null();
    EXPECT_EQ("<NULL>", ReadValue(*converted, *bigint));
    // Three reads of the node made three reads of the operand: nothing may be carried over from
    // the row before, or the 8 would still read as -7.
    EXPECT_EQ(3, operand->m_reads);

    // A number into bytes read in pieces: each piece at most the size asked
    // for, the next bytes at each offset, then an end, for every row.
    AutoPtr<SqlTypeMetadata> varbinary(NewType(SQL_VARBINARY));
    ETTestValueExpr* number = new ETTestValueExpr(TestCell::Of<tolva_int32>(0x01020304));
    SharedPtr<ETValueExpr> bytes = Convert(*integer, SharedPtr<ETValueExpr>(number), *varbinary);
    // The whole read serves as the reference for the read in pieces, so the test fixes the number
    // of bytes, 4, without fixing their order.
    const std::string whole = ReadValue(*bytes, *varbinary);
    EXPECT_EQ(4u, whole.size());
    std::vector<size_t> pieces;
    EXPECT_EQ(whole, ReadValueInPieces(*bytes, *varbinary, 3, &pieces));
    EXPECT_EQ((std::vector<size_t>{3, 1}), pieces);
    // All bits of -1 are set, so each of the four bytes is FF in whatever order they come.
    // One-byte pieces make every byte a separate request at its own offset.
    number->m_cell = TestCell::Of<tolva_int32>(-1);
    EXPECT_EQ(std::string(4, '\xFF'), ReadValueInPieces(*bytes, *varbinary, 1));
    number->m_cell = TestCell::Null();
    EXPECT_EQ("<NULL>", ReadValueInPieces(*bytes, *varbinary, 2));

    // A pair of types without a converter fails at the first read.
    AutoPtr<SqlTypeMetadata> date(NewType(SQL_TYPE_DATE));
    AutoPtr<SqlTypeMetadata> guid(NewType(SQL_GUID));
    // Making this node has to succeed, since the call stands outside ErrorOf; the error is
    // expected from the read alone.
    SharedPtr<ETValueExpr> impossible = Convert(*date, Value(TestCell::Of(TDWDate())), *guid);
    EXPECT_NE("", KeyOf(ErrorOf([&] { ReadValue(*impossible, *guid); })));
    // An empty operand is refused earlier, while the node is being made: the lambda never reads
    // anything.
    EXPECT_EQ("InvalidArgument", KeyOf(ErrorOf([&] { Convert(*date, SharedPtr<ETValueExpr>(), *guid); })));
}

TEST_F(ETConvertTest, WideTextReadInPiecesIsConvertedPieceByPiece)
{
    AutoPtr<SqlTypeMetadata> wide(NewType(SQL_WLONGVARCHAR));
    AutoPtr<SqlTypeMetadata> narrow(NewType(SQL_LONGVARCHAR));
    // Two-byte characters in UTF-8, so pieces of 4 bytes split none or some.
    const std::string text = "\xC3\xA9t\xC3\xA9 \xC3\xA0 Z\xC3\xBCrich, caf\xC3\xA9";
    ETTestValueExpr* operand = new ETTestValueExpr(TestCell::Wide(text));
    SharedPtr<ETValueExpr> converted = Convert(*wide, SharedPtr<ETValueExpr>(operand), *narrow);
    std::vector<size_t> pieces;
    // The text is 23 bytes long in UTF-8. The first piece covers bytes 0 to 3 and so ends between
    // the two bytes of the second accented letter, which the joined result must put together
    // again.
    EXPECT_EQ(text, ReadValueInPieces(*converted, *narrow, 4, &pieces));
    // The last piece is left out of the check because it holds only what remains, 3 bytes after
    // five full pieces. The others must be filled to 4 even where that splits a character.
    for (size_t i = 0; i + 1 < pieces.size(); ++i)
    {
        EXPECT_EQ(4u, pieces[i]) << i;
    }
    EXPECT_EQ(1, operand->m_reads) << "one read of the operand for the whole value";
    // A read from the start begins the value again.
    EXPECT_EQ(text, ReadValueInPieces(*converted, *narrow, 5));
    EXPECT_EQ(2, operand->m_reads);

    // A read that does not continue where the last one ended starts over
    // there.
    AutoPtr<SqlData> target(SingletonWrapperT<SqlDataFactory>::GetInstance()->CreateNewSqlData(*narrow));
    ETDataRequest first(target.Get(), 0, 3);
    EXPECT_TRUE(converted->RetrieveData(first));
    // The first read ended at offset 3, so offset 7 is a jump. It also falls on the second byte of
    // a two-byte character that starts at 6, so the node has to count in converted bytes and not
    // in characters.
    ETDataRequest later(target.Get(), 7, 6);
    EXPECT_TRUE(converted->RetrieveData(later));
    EXPECT_EQ(text.substr(7, 6), std::string(static_cast<char*>(target->GetBuffer()), target->GetLength()));

    // The same node now meets NULL, an empty text and a new value in turn. Nothing left from one
    // may leak into the next, and the empty text must come back as "" and not as NULL.
    operand->m_cell = TestCell::Null();
    EXPECT_EQ("<NULL>", ReadValueInPieces(*converted, *narrow, 4));
    operand->m_cell = TestCell::Wide("");
    EXPECT_EQ("", ReadValueInPieces(*converted, *narrow, 4));
    operand->m_cell = TestCell::Wide("next");
    EXPECT_EQ("next", ReadValueInPieces(*converted, *narrow, 3));
}

TEST_F(ETConvertTest, BinaryDataReadInPiecesBecomesHexadecimalText)
{
    AutoPtr<SqlTypeMetadata> binary(NewType(SQL_LONGVARBINARY));
    AutoPtr<SqlTypeMetadata> wide(NewType(SQL_WVARCHAR));
    SharedPtr<ETValueExpr> converted = Convert(*binary, Value(TestCell::Bytes("\x01\xAB\xFF\x10")), *wide);
    std::vector<size_t> pieces;
    // Four bytes become eight digits, 16 bytes in UTF-16. A piece of 6 bytes takes three digits,
    // giving "01A", "BFF" and "10", so a piece may begin in the middle of a source byte.
    EXPECT_EQ("01ABFF10", FromWide(ReadValueInPieces(*converted, *wide, 6, &pieces)));
    EXPECT_EQ((std::vector<size_t>{6, 6, 4}), pieces);
    EXPECT_EQ("01ABFF10", FromWide(ReadValue(*converted, *wide)));

    AutoPtr<SqlTypeMetadata> varbinary(NewType(SQL_VARBINARY));
    // The explicit length 4 keeps the leading zero byte, where a plain C string would end. C3 28
    // is not valid UTF-8, so a detour through text would show up as changed bytes.
    SharedPtr<ETValueExpr> bytes = Convert(*binary, Value(TestCell::Bytes(std::string("\x00\xC3\x28\xFF", 4))), *varbinary);
    EXPECT_EQ(std::string("\x00\xC3\x28\xFF", 4), ReadValueInPieces(*bytes, *varbinary, 3)) << "bytes stay bytes";
}

namespace {

// Hexadecimal text into bytes, reporting a truncation each time, as a data
// store's converter may.
class WarningHexConverter : public ISqlToSqlConverter
{
public:
    // A NULL source gives a NULL target and no result, hence no warning. For other sources the
    // truncation result is returned whether or not anything was cut.
    ConversionResult* Convert(SqlData& in_source, SqlData& io_target) override
    {
        if (in_source.IsNull())
        {
            io_target.SetNull(true);
            return nullptr;
        }
        io_target.SetNull(false);
        // The helper's own result belongs to this method and is dropped, because the truncation
        // result takes its place. Deleting a null pointer does nothing, so no check is needed.
        delete SqlToSqlBinary::ConvertToBinary(static_cast<const tolva_char*>(in_source.GetBuffer()),
                                               in_source.GetLength(), io_target);
        return ConversionResult::STRING_TRUNCATION_CONV_RESULT();
    }
};

class WarningConverterFactory : public SqlConverterFactory
{
public:
    AutoPtr<ISqlToSqlConverter> CreateNewCustomSqlToSqlConverter(const SqlData& in_source, const SqlData& in_target,
                                                                 IWarningListener*) override
    {
        // Only character to binary gets the warning converter; every other pair gets an empty
        // pointer.
        if (in_source.GetMetadata()->IsCharacterType() && in_target.GetMetadata()->IsBinaryType())
        {
            return AutoPtr<ISqlToSqlConverter>(new WarningHexConverter());
        }
        return AutoPtr<ISqlToSqlConverter>();
    }
};

class WarningConnection : public DSITest::TestConnection
{
public:
    explicit WarningConnection(IEnvironment* in_environment) : DSITest::TestConnection(in_environment) {}
    // The factory is a member handed out by reference, so it lives exactly as long as the
    // connection.
    SqlConverterFactory& GetSqlConverterFactory() override { return m_converters; }

    WarningConverterFactory m_converters;
};

} // namespace

TEST_F(ETConvertTest, APieceThatPostsAWarningStillDeliversItsBytes)
{
    // Declared before the node, so it is destroyed after it and the node never outlives its
    // connection.
    WarningConnection connection(m_objects.m_objects.m_environment.Get());
    AutoPtr<SqlTypeMetadata> varchar(NewType(SQL_VARCHAR));
    AutoPtr<SqlTypeMetadata> binary(NewType(SQL_VARBINARY));
    // The factory is called directly since the fixture's Convert would pass the usual connection.
    // The listener is still the fixture's, which is why Posts sees the warning.
    SharedPtr<ETValueExpr> converted(ETConvertFactory::MakeNewConvertNode(
        *varchar, Value(TestCell::Narrow("000102030405060708")), *binary, m_objects.Listener(), connection));
    std::vector<size_t> pieces;
    EXPECT_EQ(std::string("\x00\x01\x02\x03\x04\x05\x06\x07\x08", 9), ReadValueInPieces(*converted, *binary, 4, &pieces));
    // The 18 digits make 9 bytes, read as 4, 4 and 1. A warning on the way must not shorten a
    // piece or end the read early.
    EXPECT_EQ((std::vector<size_t>{4, 4, 1}), pieces);
    EXPECT_EQ((std::vector<std::string>{"01004"}), Posts()) << "posted once, for the one conversion of the value";
}

TEST_F(ETConvertTest, AnOutputValueGoesBackThroughTheConversionIntoTheParameter)
{
    AutoPtr<SqlTypeMetadata> integer(NewType(SQL_INTEGER));
    AutoPtr<SqlTypeMetadata> bigint(NewType(SQL_BIGINT));
    // The test owns this holder and the parameter data gets only a raw pointer to it, so every
    // write can be inspected here. It is declared first and therefore outlives the data.
    AutoPtr<SqlData> output(SingletonWrapperT<SqlDataFactory>::GetInstance()->CreateNewSqlData(*integer));
    SharedPtr<ETParameterData> data(new ETParameterData(nullptr, 0, false, output.Get()));
    SharedPtr<ETValueExpr> converted = Convert(*integer, SharedPtr<ETValueExpr>(new ETParameter(data)), *bigint);
    ETConvertBase* face = converted->GetAsETConvertBase();
    ASSERT_NE(nullptr, face);
    // The face offers a holder of the conversion's target type, bigint, although the parameter
    // below it is an integer.
    EXPECT_EQ(bigint->GetSqlType(), face->GetSqlData()->GetMetadata()->GetSqlType());
    EXPECT_EQ(&m_objects.Listener(), face->GetWarningListener());

    DSIExtParameterValue value(bigint.Get(), converted.Get(), false);
    // The bigint -12 travels against the direction of a read: into the node as its target type,
    // then converted to integer and stored in the holder.
    value.SetInt64Value(-12);
    EXPECT_FALSE(output->IsNull());
    EXPECT_EQ(-12, *static_cast<tolva_int32*>(output->GetBuffer())) << "in the parameter's own type";
    // 2^40 is 1099511627776, far above the integer maximum of 2147483647, so the way back reports
    // the same range error as a read would.
    EXPECT_EQ("22003", SqlStateOf(ErrorOf([&] { value.SetInt64Value(tolva_int64(1) << 40); })));

    // A parameter itself takes the value directly.
    SharedPtr<ETValueExpr> parameter(new ETParameter(data));
    // This parameter shares its data with the converted one, so the 5 lands in the same holder
    // that took -12.
    DSIExtParameterValue direct(integer.Get(), parameter.Get(), false);
    direct.SetInt32Value(5);
    EXPECT_EQ(5, *static_cast<tolva_int32*>(output->GetBuffer()));
}

// A cast of a text to a shorter character type keeps the declared number of
// characters, whole multi-byte characters and surrogate pairs, read whole or
// in pieces, and posts nothing (a warning would read as a truncation of the
// application's buffer). A node that is not told to cut, an implicit
// conversion, leaves the text whole.
TEST_F(ETConvertTest, ACastToAShorterTextKeepsItsLengthInCharacters)
{
    struct Case
    {
        const char* m_name;
        tolva_int16 m_source;
        tolva_int16 m_target;
        // Counts characters, not bytes or UTF-16 units: a length of 2 keeps four bytes of the
        // two-byte row, and a surrogate pair uses up just one.
        tolva_unsigned_native m_length;
        // Both texts are UTF-8 in every row, also for wide types; the operand and the comparison
        // convert them where needed.
        std::string m_text;
        std::string m_kept;
    };
    const Case cases[] = {
        {"ASCII", SQL_VARCHAR, SQL_VARCHAR, 3, "abcdef", "abc"},
        {"fits", SQL_VARCHAR, SQL_VARCHAR, 3, "ab", "ab"},
        {"exactly", SQL_VARCHAR, SQL_VARCHAR, 3, "abc", "abc"},
        {"only spaces cut", SQL_VARCHAR, SQL_CHAR, 3, "abc   ", "abc"},
        {"a space then text", SQL_VARCHAR, SQL_VARCHAR, 2, "ab c", "ab"},
        {"UTF-8 two-byte", SQL_VARCHAR, SQL_VARCHAR, 2, "\xC5\xBC\xC3\xB3\xC5\x82w", "\xC5\xBC\xC3\xB3"},
        {"UTF-8 four-byte", SQL_VARCHAR, SQL_VARCHAR, 1, "\xF0\x9F\x98\x80x", "\xF0\x9F\x98\x80"},
        {"UTF-16 pair", SQL_WVARCHAR, SQL_WVARCHAR, 2, "a\xF0\x9F\x98\x80z", "a\xF0\x9F\x98\x80"},
        {"wide to narrow", SQL_WVARCHAR, SQL_VARCHAR, 3, "\xC3\xA9t\xC3\xA9s", "\xC3\xA9t\xC3\xA9"},
        {"narrow to wide", SQL_VARCHAR, SQL_WVARCHAR, 3, "\xC3\xA9t\xC3\xA9s", "\xC3\xA9t\xC3\xA9"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.m_name);
        AutoPtr<SqlTypeMetadata> source(NewType(c.m_source));
        // 50 is longer than every text in the table, so only the target's length can cause a cut.
        source->SetLengthOrIntervalPrecision(50);
        AutoPtr<SqlTypeMetadata> target(NewType(c.m_target));
        target->SetLengthOrIntervalPrecision(c.m_length);
        const bool wideSource = (SQL_WVARCHAR == c.m_source);
        const bool wideTarget = (SQL_WVARCHAR == c.m_target);
        const auto shown = [&](const std::string& in_read) { return wideTarget ? FromWide(in_read) : in_read; };

        ETTestValueExpr* operand =
            new ETTestValueExpr(wideSource ? TestCell::Wide(c.m_text) : TestCell::Narrow(c.m_text));
        SharedPtr<ETValueExpr> node = Convert(*source, SharedPtr<ETValueExpr>(operand), *target);
        EXPECT_EQ(c.m_text, shown(ReadValue(*node, *target))) << "not cut unless told";
        EXPECT_TRUE(Posts().empty());

        // The cast is unchecked and relies on the factory returning an ETConvert for these type
        // pairs. The node has already been read uncut, so the setting must take effect on later
        // reads.
        static_cast<ETConvert&>(*node).SetCutsToTargetLength(true);
        EXPECT_EQ(c.m_kept, shown(ReadValue(*node, *target)));
        EXPECT_TRUE(Posts().empty()) << "whole";
        // In the surrogate row the kept text is 6 bytes, and a piece of 4 ends between the two
        // halves of the pair. Cutting by length must not disturb the split into pieces.
        EXPECT_EQ(c.m_kept, shown(ReadValueInPieces(*node, *target, 4)));
        EXPECT_TRUE(Posts().empty()) << "in pieces";

        // A literal's cut value, served again on every read.
        SharedPtr<ETValueExpr> literal =
            Convert(*source, Literal(c.m_text.c_str(), *source), *target);
        // Set before the first read, so both reads below must serve the cut value.
        static_cast<ETConvert&>(*literal).SetCutsToTargetLength(true);
        EXPECT_EQ(c.m_kept, shown(ReadValue(*literal, *target)));
        EXPECT_EQ(c.m_kept, shown(ReadValue(*literal, *target)));
        EXPECT_TRUE(Posts().empty()) << "literal";
    }
}
