// Data requests and the value nodes: literals, parameters and their data,
// cached and boolean values, NULL and DEFAULT.
#include "etree_test_support.h"

#include "Support/TypedDataWrapper/TDWDate.h"
#include "Support/TypedDataWrapper/TDWDaySecondInterval.h"
#include "VAZAziruz/ETree/ETCacheInvalidationListener.h"
#include "VAZAziruz/ETree/Relational/ETTable.h"
#include "VAZAziruz/ETree/Value/ETBinaryLiteral.h"
#include "VAZAziruz/ETree/Value/ETBooleanValueExpr.h"
#include "VAZAziruz/ETree/Value/ETCachedValueExpr.h"
#include "VAZAziruz/ETree/Value/ETColumnRef.h"
#include "VAZAziruz/ETree/Value/ETDefault.h"
#include "VAZAziruz/ETree/Value/ETLiteral.h"
#include "VAZAziruz/ETree/Value/ETLiteralFactory.h"
#include "VAZAziruz/ETree/Value/ETNull.h"
#include "VAZAziruz/ETree/Value/ETParameter.h"

#include <limits>

using namespace ETreeTest;

namespace {

// gtest builds a new fixture object for each test, so m_services is constructed before the test
// body runs and destroyed after it.
class ETValueTest : public ::testing::Test
{
protected:
    ETreeServices m_services;
};

} // namespace

// Follows a request through partial writes, NULL sources, copying and the DEFAULT marker. The
// integer request is reused along the way, so later checks rely on the value written just before
// them.
TEST_F(ETValueTest, RequestsWriteInPiecesAndCopiesOwnTheirHolders)
{
    ETDataRequest binary(SQL_VARBINARY, false);
    binary.SetMaxSize(4);
    const std::string ten = "0123456789";
    std::vector<std::pair<std::string, bool>> pieces;
    // Ten bytes read four at a time: offsets 0 and 4 fill the limit and report more, while offset
    // 8 leaves 10 - 8 = 2 bytes and reports the end.
    for (tolva_signed_native offset : {0, 4, 8})
    {
        binary.SetOffset(offset);
        const bool more = binary.SatisfyWith(ten.data(), static_cast<tolva_uint32>(ten.size()));
        // The text is built with the holder's length, because the buffer is raw bytes and need not
        // end in a zero.
        pieces.push_back({std::string(static_cast<char*>(binary.GetSqlData()->GetBuffer()), binary.GetSqlData()->GetLength()), more});
    }
    EXPECT_EQ((std::vector<std::pair<std::string, bool>>{{"0123", true}, {"4567", true}, {"89", false}}), pieces);
    binary.SetOffset(0);
    // Lifts the limit of 4 set above; with the offset back at 0 one call delivers all ten bytes.
    binary.SetMaxSize(RETRIEVE_ALL_DATA);
    EXPECT_FALSE(binary.SatisfyWith(ten.data(), 10));
    EXPECT_EQ(10u, binary.GetSqlData()->GetLength());

    // NULL sources, whatever the holder.
    ETDataRequest integer(SQL_INTEGER, false);
    ETDataRequest nullSource(SQL_VARCHAR, false);
    nullSource.GetSqlData()->SetNull(true);
    EXPECT_FALSE(integer.SatisfyWith(*nullSource.GetSqlData()));
    EXPECT_TRUE(integer.GetSqlData()->IsNull());
    // A null pointer means NULL even though the length given is 3.
    EXPECT_FALSE(binary.SatisfyWith(nullptr, 3));
    EXPECT_TRUE(binary.GetSqlData()->IsNull());
    EXPECT_FALSE(integer.SatisfyWith(tolva_wstring()));
    EXPECT_TRUE(integer.GetSqlData()->IsNull());

    // An owning request's copy has a holder of its own; a borrowing one's shares.
    const tolva_int32 seven = 7;
    const tolva_int32 eight = 8;
    integer.SatisfyWith(&seven, sizeof(seven));
    // Writing 8 into the copy must leave 7 in the original, which holds only if both the data
    // holder and the metadata were duplicated.
    ETDataRequest copy(integer);
    copy.SatisfyWith(&eight, sizeof(eight));
    EXPECT_EQ(7, *static_cast<tolva_int32*>(integer.GetSqlData()->GetBuffer()));
    EXPECT_NE(integer.GetSqlData(), copy.GetSqlData());
    EXPECT_NE(integer.GetMetadata(), copy.GetMetadata());
    // Built from an existing SqlData, the request uses that holder without owning it. Its copy
    // points to the same one, so the 8 written through the copy appears in integer's holder.
    ETDataRequest borrowing(integer.GetSqlData());
    ETDataRequest borrowingCopy(borrowing);
    borrowingCopy.SatisfyWith(&eight, sizeof(eight));
    EXPECT_EQ(8, *static_cast<tolva_int32*>(integer.GetSqlData()->GetBuffer()));
    // The casts choose the constructor under test; a bare nullptr would not say which pointer type
    // is meant.
    EXPECT_EQ("InvalidArgument", KeyOf(ErrorOf([] { ETDataRequest refused(static_cast<SqlData*>(nullptr)); })));
    EXPECT_EQ("InvalidArgument", KeyOf(ErrorOf([] { ETDataRequest refused(static_cast<SqlTypeMetadata*>(nullptr), true); })));

    // A copied type keeps what the holder depends on, and the caller keeps its own.
    AutoPtr<SqlTypeMetadata> interval(NewType(SQL_INTERVAL_DAY_TO_SECOND));
    // Set before the request is made, since the request copies the type as it stands at that
    // moment.
    interval->SetPrecision(3);
    interval->SetLengthOrIntervalPrecision(2);
    ETDataRequest seconds(interval.Get(), true);
    EXPECT_NE(interval.Get(), seconds.GetMetadata());
    EXPECT_EQ(3, seconds.GetMetadata()->GetPrecision());
    EXPECT_EQ(2u, seconds.GetMetadata()->GetLengthOrIntervalPrecision());

    // The DEFAULT marker stays until the request starts over.
    ETDefault byDefault;
    // False means no more data to fetch; the marker on the request, not its bytes, tells the
    // caller that DEFAULT was asked for.
    EXPECT_FALSE(byDefault.RetrieveData(seconds));
    EXPECT_TRUE(seconds.IsDefault());
    // Passing false makes the request use the caller's type object itself, as the pointer
    // comparison shows. interval is declared before seconds and so outlives it.
    seconds.CreateSqlData(interval.Get(), false);
    EXPECT_FALSE(seconds.IsDefault());
    EXPECT_EQ(interval.Get(), seconds.GetMetadata());
}

// Reads each literal back through a request of its own type, and checks that text which does not
// fit the type is refused when the literal is made, not when it is read.
TEST_F(ETValueTest, LiteralsHoldTheirParsedValues)
{
    AutoPtr<SqlTypeMetadata> unsignedInteger(NewType(SQL_INTEGER, true));
    // 4294967295 is 2^32 - 1, the largest unsigned 32-bit value. It would not fit a signed
    // INTEGER, so the literal must honour the unsigned flag.
    SharedPtr<ETValueExpr> largest(ETLiteralFactory::MakeNewLiteral(tolva_wstring("4294967295"), unsignedInteger.Get()));
    EXPECT_EQ(4294967295u, ValueOf<tolva_uint32>(ReadValue(*largest, *unsignedInteger)));
    EXPECT_EQ(ET_NODE_LITERAL, largest->GetNodeType());
    EXPECT_EQ("ETFixedLiteral", largest->GetLogString().GetAsUTF8());

    AutoPtr<SqlTypeMetadata> date(NewType(SQL_TYPE_DATE));
    // 2024 is a leap year, so February 29 is a valid date.
    SharedPtr<ETValueExpr> day(ETLiteralFactory::MakeNewLiteral(tolva_wstring("2024-02-29"), date.Get()));
    const TDWDate value = ValueOf<TDWDate>(ReadValue(*day, *date));
    EXPECT_EQ(2024, value.Year);
    EXPECT_EQ(2, value.Month);
    EXPECT_EQ(29, value.Day);

    AutoPtr<SqlTypeMetadata> seconds(NewType(SQL_INTERVAL_DAY_TO_SECOND));
    // Both precisions must be in place before the literals are made: two digits for the days,
    // three for the fraction of a second.
    seconds->SetLengthOrIntervalPrecision(2);
    seconds->SetPrecision(3);
    SharedPtr<ETValueExpr> interval(ETLiteralFactory::MakeNewLiteral(tolva_wstring("12 01:02:03.456"), seconds.Get()));
    const TDWDaySecondInterval parsed = ValueOf<TDWDaySecondInterval>(ReadValue(*interval, *seconds));
    EXPECT_EQ(12u, parsed.Day);
    EXPECT_EQ(3u, parsed.Second);
    // With a fractional precision of 3, ".456" is held as 456 thousandths.
    EXPECT_EQ(456u, parsed.Fraction);
    // 123 days need three digits and the leading precision allows two. Only the presence of an
    // error key is checked, not which one it is.
    EXPECT_NE("", KeyOf(ErrorOf([&] {
                  ETLiteralFactory::MakeNewLiteral(tolva_wstring("123 01:02:03.456"), seconds.Get());
              }))) << "three digits beyond the leading precision";

    AutoPtr<SqlTypeMetadata> tinyint(NewType(SQL_TINYINT, false));
    // A signed TINYINT ends at 127, so 300 is out of range.
    EXPECT_NE("", KeyOf(ErrorOf([&] { ETLiteralFactory::MakeNewLiteral(tolva_wstring("300"), tinyint.Get()); })));
    AutoPtr<SqlTypeMetadata> bit(NewType(SQL_BIT));
    // The type is refused here, not the text: "1" would be a valid bit.
    EXPECT_EQ("InvalidSqlDataType", KeyOf(ErrorOf([&] { ETLiteralFactory::MakeNewLiteral(tolva_wstring("1"), bit.Get()); })));

    AutoPtr<SqlTypeMetadata> wide(NewType(SQL_WVARCHAR));
    SharedPtr<ETValueExpr> text(ETLiteralFactory::MakeNewLiteral(tolva_wstring::CreateFromUTF8("h\xC3\xA9llo"), wide.Get()));
    // The pieces of at most 4 bytes are joined before FromWide runs, so a cut in the middle of the
    // text does no harm to the comparison.
    EXPECT_EQ("h\xC3\xA9llo", FromWide(ReadValueInPieces(*text, *wide, 4)));
    AutoPtr<SqlTypeMetadata> narrow(NewType(SQL_VARCHAR));
    // The same literal serves a narrow target, where the accented letter takes the two bytes C3
    // A9.
    EXPECT_EQ("h\xC3\xA9llo", ReadValue(*text, *narrow)) << "converted to the target's encoding";
}

// Two digits make one byte, so an odd count or a character outside 0-9, A-F and a-f is an error
// raised by the constructor itself.
TEST_F(ETValueTest, BinaryLiteralsReadHexadecimalDigitsOfEitherCase)
{
    AutoPtr<SqlTypeMetadata> binary(NewType(SQL_VARBINARY));
    SharedPtr<ETValueExpr> bytes(ETLiteralFactory::MakeNewLiteral(tolva_wstring("0A0b"), binary.Get()));
    EXPECT_EQ(std::string("\x0A\x0B"), ReadValue(*bytes, *binary));
    SharedPtr<ETValueExpr> empty(ETLiteralFactory::MakeNewLiteral(tolva_wstring(""), binary.Get()));
    EXPECT_EQ("", ReadValue(*empty, *binary)) << "empty, not NULL";
    SharedPtr<ETValueExpr> ten(new ETBinaryLiteral(tolva_wstring("00112233445566778899")));
    std::vector<size_t> pieces;
    // Twenty digits make ten bytes, delivered as 4, 4 and 2. The expected string gives its length
    // explicitly because its first byte is zero, where a plain C string would end.
    EXPECT_EQ(std::string("\x00\x11\x22\x33\x44\x55\x66\x77\x88\x99", 10), ReadValueInPieces(*ten, *binary, 4, &pieces));
    EXPECT_EQ((std::vector<size_t>{4, 4, 2}), pieces);
    EXPECT_EQ("DSIHexToBinaryConversionOddLengthError", KeyOf(ErrorOf([] { ETBinaryLiteral odd(tolva_wstring("0A0")); })));
    EXPECT_EQ("DSIHexToBinaryConversionInvalidCharacterError",
              KeyOf(ErrorOf([] { ETBinaryLiteral odd(tolva_wstring("0G")); })));
}

// Listeners are marked when the stored state changes, and NULL, the default and a value count as
// different states. The marks matter because a cache built on the old value has to be dropped.
TEST_F(ETValueTest, ParameterDataMarksListenersOnlyOnRealChanges)
{
    const tolva_int32 five = 5;
    const tolva_int32 six = 6;
    SharedPtr<ETParameterData> data(new ETParameterData(&five, sizeof(five), false, nullptr));
    ETCacheInvalidationListener first;
    ETCacheInvalidationListener second;
    data->RegisterCacheInvalidationListener(&first);
    data->RegisterCacheInvalidationListener(&second);
    // Registering the same listener twice is accepted; the steps below check that it is still
    // marked just when it should be.
    data->RegisterCacheInvalidationListener(&first);
    EXPECT_EQ("InvalidArgument", KeyOf(ErrorOf([&] { data->RegisterCacheInvalidationListener(nullptr); })));

    // Each step: the new value (null for NULL, "default" for the default),
    // whether the listeners are marked.
    struct Step
    {
        const char* m_name;
        const tolva_int32* m_value;
        bool m_default;
        bool m_marks;
    };
    // The order matters, as each step is compared with the state left by the one before. "NULL
    // again" marks nothing because NULL is already stored, while the last step marks although 6
    // was also the value before the default was set.
    const Step steps[] = {
        {"the same value", &five, false, false},
        {"another value of the same length", &six, false, true},
        {"NULL", nullptr, false, true},
        {"NULL again", nullptr, false, false},
        {"a value after NULL", &six, false, true},
        {"the default", nullptr, true, true},
        {"the default again", nullptr, true, false},
        {"the same bytes, leaving the default", &six, false, true},
    };
    for (const Step& step : steps)
    {
        // A mark stays until it is cleared, so without this a step that should mark nothing would
        // still see the mark of the previous one.
        first.ClearInvalid();
        second.ClearInvalid();
        if (step.m_default)
        {
            data->SetIsDefaultValue(true);
        }
        else
        {
            data->SetInputData(step.m_value, sizeof(tolva_int32));
        }
        EXPECT_EQ(step.m_marks, first.IsInvalid()) << step.m_name;
        EXPECT_EQ(step.m_marks, second.IsInvalid()) << step.m_name;
    }
    // Storing a value in the last step ended the default state.
    EXPECT_FALSE(data->IsDefaultValue());

    ETParameter parameter(data);
    AutoPtr<SqlTypeMetadata> integer(NewType(SQL_INTEGER));
    // The parameter reads from the shared data object, so it sees the 6 stored by the last step.
    EXPECT_EQ(6, ValueOf<tolva_int32>(ReadValue(parameter, *integer)));
    parameter.SetIsDefaultValue(true);
    EXPECT_TRUE(parameter.IsDefaultValue());
    // A parameter set to its default has no value to hand over, so the read throws and names the
    // refused call as the first message parameter.
    const ErrorException refused = ErrorOf([&] { ReadValue(parameter, *integer); });
    EXPECT_EQ("InvalidOperation", KeyOf(refused));
    EXPECT_EQ("RetrieveData", FirstParameterOf(refused));
    EXPECT_EQ(&parameter, parameter.GetAsParameter());
}

// Covers delivery in pieces and the difference between a zero-length value and NULL.
TEST_F(ETValueTest, ParametersHandTheirBytesOverAsTheyAre)
{
    AutoPtr<SqlTypeMetadata> varchar(NewType(SQL_VARCHAR));
    AutoPtr<SqlData> output(SingletonWrapperT<SqlDataFactory>::GetInstance()->CreateNewSqlData(*varchar));
    const std::string text = "abcdefghij";
    SharedPtr<ETParameterData> data(new ETParameterData(text.data(), 10, false, output.Get()));
    ETParameter parameter(data);
    // The output holder is returned as the very pointer given. The AutoPtr above owns it and,
    // being declared earlier, outlives the parameter and its data.
    EXPECT_EQ(output.Get(), parameter.GetOutputData());
    std::vector<size_t> pieces;
    EXPECT_EQ(text, ReadValueInPieces(parameter, *varchar, 4, &pieces));
    EXPECT_EQ((std::vector<size_t>{4, 4, 2}), pieces);
    data->SetInputData("", 0);
    EXPECT_EQ("", ReadValue(parameter, *varchar)) << "an empty value is not NULL";
    // Both this call and the previous one pass length 0; the null pointer alone makes the value
    // NULL.
    data->SetInputData(nullptr, 0);
    EXPECT_EQ("<NULL>", ReadValue(parameter, *varchar));
}

// Counts the operand's reads to tell an answer from the cache from a new fetch. The cache keeps
// the range it last fetched and serves requests that lie wholly inside it.
TEST_F(ETValueTest, ACachedValueServesItsWindowAndReadsAgainBeyondIt)
{
    AutoPtr<SqlTypeMetadata> varchar(NewType(SQL_VARCHAR));
    // The raw pointer is kept to change the cell and read the counter; operandHolder shares
    // ownership with the cached node.
    ETTestValueExpr* operand = new ETTestValueExpr(TestCell::Narrow("0123456789"));
    SharedPtr<ETValueExpr> operandHolder(operand);
    ETCachedValueExpr cached(operandHolder);
    AutoPtr<SqlData> data(SingletonWrapperT<SqlDataFactory>::GetInstance()->CreateNewSqlData(*varchar));
    // All reads share one data holder, so the text is copied out before the next read overwrites
    // it.
    auto read = [&](tolva_signed_native in_offset, tolva_signed_native in_maxSize, bool& out_more) {
        ETDataRequest request(data.Get(), in_offset, in_maxSize);
        out_more = cached.RetrieveData(request);
        return std::string(static_cast<char*>(data->GetBuffer()), data->GetLength());
    };
    bool more = false;
    EXPECT_EQ("0123456789", read(0, RETRIEVE_ALL_DATA, more));
    EXPECT_EQ("0123456789", read(0, RETRIEVE_ALL_DATA, more));
    EXPECT_FALSE(more);
    // Two reads of the whole value cost one fetch from the operand.
    EXPECT_EQ(1, operand->m_reads);
    cached.ClearCache();
    EXPECT_EQ("0123456789", read(0, RETRIEVE_ALL_DATA, more));
    EXPECT_EQ(2, operand->m_reads);

    // A window of 10 bytes from offset 4 with more remaining.
    operand->m_cell = TestCell::Narrow(std::string(4, '-') + "0123456789" + "ABCD");
    // Changing the operand's cell does not tell the cache, which would go on serving the old text.
    cached.ClearCache();
    // The operand now holds 4 + 10 + 4 = 18 bytes. Ten bytes from offset 4 cover bytes 4 to 13,
    // and "ABCD" is still to come.
    EXPECT_EQ("0123456789", read(4, 10, more));
    EXPECT_TRUE(more);
    EXPECT_EQ(3, operand->m_reads);
    // Bytes 8 to 13 end exactly where the window ends, so the operand is not read. The answer
    // still reports more, because the operand has bytes after the window.
    EXPECT_EQ("456789", read(8, 6, more)) << "inside the window";
    EXPECT_TRUE(more);
    EXPECT_EQ(3, operand->m_reads);
    // One byte longer, the request ends at byte 14, the "A", which the window does not hold, so
    // the operand is read again.
    EXPECT_EQ("456789A", read(8, 7, more)) << "beyond the window";
    EXPECT_EQ(4, operand->m_reads);
    EXPECT_EQ("----", read(0, 4, more)) << "before the window";
    EXPECT_EQ(5, operand->m_reads);

    operand->m_cell = TestCell::Null();
    // Reset drops the cached value as well: the next read reaches the operand and finds NULL.
    cached.Reset();
    EXPECT_EQ("<NULL>", ReadValue(cached, *varchar));
    EXPECT_EQ("<NULL>", ReadValue(cached, *varchar));
    // The count rises by one for two reads, so NULL is remembered like any other value.
    EXPECT_EQ(6, operand->m_reads) << "a cached NULL";
}

TEST_F(ETValueTest, ACachedValueShowsItsOperandToCastsAndVisitors)
{
    SharedPtr<ETTestTable> store = NewTable({{"n", SQL_INTEGER}}, {});
    AutoPtr<ETRelationalExpr> table(new ETTable(SharedPtr<DSIExtResultSet>(store.Get()), false));
    // The cached node's SharedPtr takes over the column. The table is declared earlier, so it is
    // destroyed after the column that points to it.
    ETColumnRef* column = new ETColumnRef(table.Get(), 0);
    // The braces are needed: with parentheses the line would declare a function taking a parameter
    // named column.
    ETCachedValueExpr cached{SharedPtr<ETValueExpr>(column)};
    EXPECT_EQ(column, cached.GetAsColumnRef());
    // The cast is passed on to the operand, and a column is not a parameter, so the error names
    // the refused cast.
    EXPECT_EQ("GetAsParameter", FirstParameterOf(ErrorOf([&] { cached.GetAsParameter(); })));
    EXPECT_EQ(ET_NODE_CACHED_VALUE, cached.GetNodeType());
    EXPECT_EQ(column, cached.GetChild(0));
    EXPECT_EQ("InvalidArgument", KeyOf(ErrorOf([&] { cached.GetChild(1); })));
}

// Three-valued logic on a bit: true is the byte 1, false the byte 0 and unknown is NULL. The
// expected strings are built by count, since a literal holding only a zero byte would compare as
// empty.
TEST_F(ETValueTest, ABooleanValueIsABit)
{
    AutoPtr<SqlTypeMetadata> bit(NewType(SQL_BIT));
    const std::pair<ETBooleanValue, std::string> cases[] = {
        {ET_TRUE, std::string(1, '\x01')}, {ET_FALSE, std::string(1, '\0')}, {ET_UNKNOWN, "<NULL>"}};
    for (const auto& c : cases)
    {
        ETBooleanValueExpr value(Predicate(c.first));
        EXPECT_EQ(c.second, ReadValue(value, *bit)) << c.first;
    }
}

// Checks the log text, reading through an open table, and the refusal of a null table.
TEST_F(ETValueTest, ColumnReferencesNameTheirColumns)
{
    SharedPtr<ETTestTable> store = NewTable({{"n", SQL_INTEGER}}, {{TestCell::Of<tolva_int32>(3)}}, "orders");
    ETTable table(SharedPtr<DSIExtResultSet>(store.Get()), false);
    ETColumnRef column(&table, 0);
    EXPECT_EQ("ETColumnRef: orders.n", column.GetLogString().GetAsUTF8());
    table.Open(ETRelationalExpr::Context());
    // The table has to be opened and moved to its row before the column has a value. ASSERT stops
    // the test here, as the read below would make no sense without a row.
    ASSERT_TRUE(table.Move(ETMoveRequest()));
    AutoPtr<SqlTypeMetadata> integer(NewType(SQL_INTEGER));
    EXPECT_EQ(3, ValueOf<tolva_int32>(ReadValue(column, *integer)));
    EXPECT_FALSE(column.MarkCell()) << "the store marks no cells";
    EXPECT_EQ("InvalidArgument", KeyOf(ErrorOf([] { ETColumnRef refused(nullptr, 0); })));
    SharedPtr<ETTestTable> unnamed = NewTable({{"", SQL_INTEGER}}, {});
    ETTable unnamedTable(SharedPtr<DSIExtResultSet>(unnamed.Get()), false);
    // With no column name to show, the text falls back to the table's own log string and the
    // column's zero-based index.
    EXPECT_EQ("ETColumnRef: ETTable: cat.sch.t - column #0", ETColumnRef(&unnamedTable, 0).GetLogString().GetAsUTF8());
    // A column reference is a leaf, so even child index 0 is refused.
    EXPECT_EQ("GetChild", FirstParameterOf(ErrorOf([&] { column.GetChild(0); })));
}
