// The bounds of index seeks: read again only after an invalidation,
// converted to the index column's type with the outcome said.
#include "etree_test_support.h"

#include "VAZAziruz/ETree/Value/ETSeekConditionDataSource.h"

using namespace ETreeTest;

// Exercises the two data sources that supply index seek bounds, one converting the value to the
// column's type and one passing it through. Each test feeds a source from a test cell, asks it to
// update through UpdateData or Refresh, and then reads the bytes and length from GetData. The
// boolean result says whether the bound changed, while the status says how the conversion came
// out. A value is cached until SetInvalid, unless the source was told that it reads rows.
TEST(ETSeekConditionTest, ConvertedBoundsSayHowTheyCameOut)
{
    ETreeObjects objects;
    AutoPtr<SqlTypeMetadata> integer(NewType(SQL_INTEGER));
    struct Case
    {
        tolva_int16 m_valueType;
        TestCell m_value;
        // The 2.5 case lists both rounding directions, so the test accepts either one and later
        // checks that the number agrees with the reported direction.
        std::vector<ETSeekConditionDataConversionStatus> m_statuses; // any of them
        std::optional<tolva_int32> m_handedOut;
    };
    const Case cases[] = {
        {SQL_BIGINT, TestCell::Of<tolva_int64>(1LL << 40), {ET_SEEK_DATA_TOO_LARGE}, std::nullopt},
        {SQL_BIGINT, TestCell::Of<tolva_int64>(-(1LL << 40)), {ET_SEEK_DATA_TOO_SMALL}, std::nullopt},
        {SQL_BIGINT, TestCell::Of<tolva_int64>(42), {ET_SEEK_DATA_EXACT}, 42},
        {SQL_DOUBLE, TestCell::Of<double>(2.5), {ET_SEEK_DATA_ROUNDED_DOWN, ET_SEEK_DATA_ROUNDED_UP}, std::nullopt},
    };
    for (const Case& c : cases)
    {
        AutoPtr<SqlTypeMetadata> valueType(NewType(c.m_valueType));
        ETConvertingSeekConditionDataSource source(Value(c.m_value), valueType.Get(), 0, integer.Get(),
                                                   &objects.Listener(), false, &objects.Connection());
        ETSeekConditionDataConversionStatus status = ET_SEEK_DATA_EXACT;
        EXPECT_TRUE(source.UpdateData(status));
        EXPECT_NE(c.m_statuses.end(), std::find(c.m_statuses.begin(), c.m_statuses.end(), status)) << status;
        // An out-of-range bound has no integer to hand out: 1LL << 40 is 1099511627776, above the
        // INTEGER maximum of 2147483647. GetData must throw here, so the case ends before the byte
        // checks.
        if ((ET_SEEK_DATA_TOO_SMALL == status) || (ET_SEEK_DATA_TOO_LARGE == status))
        {
            EXPECT_EQ("InvalidOperation", KeyOf(ErrorOf([&] { source.GetData(); })));
            continue;
        }
        const auto data = source.GetData();
        // An assertion rather than an expectation, because the memcpy below reads four bytes and
        // must not run on a buffer of another size.
        ASSERT_EQ(sizeof(tolva_int32), data.second);
        tolva_int32 value = 0;
        std::memcpy(&value, data.first, sizeof(value));
        if (c.m_handedOut)
        {
            EXPECT_EQ(*c.m_handedOut, value);
        }
        else
        {
            // For 2.5 the bound is 2 when the status says rounded down and 3 when it says rounded
            // up.
            EXPECT_EQ((ET_SEEK_DATA_ROUNDED_DOWN == status) ? 2 : 3, value);
        }
        // Unchanged until told otherwise.
        EXPECT_FALSE(source.UpdateData(status));
    }
}

TEST(ETSeekConditionTest, UnconvertedBoundsAreReadOnlyAfterAnInvalidation)
{
    ETreeObjects objects;
    AutoPtr<SqlTypeMetadata> text(NewType(SQL_VARCHAR));
    // The explicit length of 4 keeps both trailing NULs; building the string from the literal
    // alone would stop at "ab". The raw pointer is kept so that the cell can be changed and its
    // reads counted behind the source's back.
    ETTestValueExpr* value = new ETTestValueExpr(TestCell::Narrow(std::string("ab\0\0", 4)));
    ETConversionlessSeekConditionDataSource source((SharedPtr<ETValueExpr>(value)), text.Get(), true);
    // Starts at a status the test does not expect, so the check for EXACT fails if UpdateData
    // leaves it unwritten.
    ETSeekConditionDataConversionStatus status = ET_SEEK_DATA_TOO_LARGE;
    EXPECT_TRUE(source.UpdateData(status));
    EXPECT_EQ(ET_SEEK_DATA_EXACT, status);
    // One terminator goes, not two.
    EXPECT_EQ(std::string("ab\0", 3), std::string(static_cast<const char*>(source.GetData().first),
                                                   source.GetData().second));
    // The cell changes without a SetInvalid, so the update must report no change and the read
    // count must stay at 1.
    value->m_cell = TestCell::Null();
    EXPECT_FALSE(source.UpdateData(status));
    EXPECT_EQ(1, value->m_reads);
    source.SetInvalid();
    EXPECT_TRUE(source.UpdateData(status));
    // With NULL as empty a NULL character bound is an empty value.
    EXPECT_NE(nullptr, source.GetData().first);
    EXPECT_EQ(0u, source.GetData().second);

    AutoPtr<SqlTypeMetadata> integer(NewType(SQL_INTEGER));
    ETConversionlessSeekConditionDataSource number(Value(TestCell::Null()), integer.Get(), true);
    EXPECT_TRUE(number.UpdateData(status));
    // The same flag leaves a NULL integer as a null pointer; only the character bound above turns
    // into an empty value with a non-null pointer.
    EXPECT_EQ(nullptr, number.GetData().first);
    // The refusal comes from the constructor, before any update is asked for.
    EXPECT_EQ("InvalidArgument", KeyOf(ErrorOf([&] {
                  ETConvertingSeekConditionDataSource refused(Value(TestCell::Null()), integer.Get(), 0, integer.Get(),
                                                              nullptr, false, &objects.Connection());
              })));
}

TEST(ETSeekConditionTest, AnOuterRowValueIsReadAtEveryRefreshAndChangesOnlyWithItsValue)
{
    ETreeObjects objects;
    AutoPtr<SqlTypeMetadata> integer(NewType(SQL_INTEGER));
    AutoPtr<SqlTypeMetadata> bigint(NewType(SQL_BIGINT));
    ETTestValueExpr* value = new ETTestValueExpr(TestCell::Of<tolva_int64>(3));
    ETConvertingSeekConditionDataSource source((SharedPtr<ETValueExpr>(value)), bigint.Get(), 0, integer.Get(),
                                               &objects.Listener(), false, &objects.Connection());
    source.SetReadsRows(true);
    // The outer row moves without telling the source: every refresh reads,
    // and only another value (or NULL, or an overflow) counts as a change.
    struct Step
    {
        TestCell m_cell;
        bool m_changed;
        ETSeekConditionDataConversionStatus m_status;
    };
    // The order matters, since one source runs through all steps and each is compared with the
    // outcome before it. The last 4 counts as a change because an overflow came in between,
    // although 4 was handed out earlier.
    const Step steps[] = {
        {TestCell::Of<tolva_int64>(3), true, ET_SEEK_DATA_EXACT},
        {TestCell::Of<tolva_int64>(3), false, ET_SEEK_DATA_EXACT},
        {TestCell::Of<tolva_int64>(4), true, ET_SEEK_DATA_EXACT},
        {TestCell::Null(), true, ET_SEEK_DATA_EXACT},
        {TestCell::Null(), false, ET_SEEK_DATA_EXACT},
        {TestCell::Of<tolva_int64>(1LL << 40), true, ET_SEEK_DATA_TOO_LARGE},
        {TestCell::Of<tolva_int64>(4), true, ET_SEEK_DATA_EXACT},
    };
    int reads = 0;
    for (const Step& step : steps)
    {
        value->m_cell = step.m_cell;
        // No step expects ROUNDED_UP, so a refresh must write the status even when it reports no
        // change.
        ETSeekConditionDataConversionStatus status = ET_SEEK_DATA_ROUNDED_UP;
        EXPECT_EQ(step.m_changed, source.Refresh(status));
        EXPECT_EQ(step.m_status, status);
        // Seven steps give seven reads, the unchanged ones included.
        EXPECT_EQ(++reads, value->m_reads);
    }
    tolva_int32 handedOut = 0;
    std::memcpy(&handedOut, source.GetData().first, sizeof(handedOut));
    EXPECT_EQ(4, handedOut);

    // A value that reads no rows is read again only after an invalidation.
    ETTestValueExpr* literal = new ETTestValueExpr(TestCell::Of<tolva_int64>(7));
    ETConvertingSeekConditionDataSource fixed((SharedPtr<ETValueExpr>(literal)), bigint.Get(), 0, integer.Get(),
                                              &objects.Listener(), false, &objects.Connection());
    ETSeekConditionDataConversionStatus status = ET_SEEK_DATA_EXACT;
    EXPECT_TRUE(fixed.Refresh(status));
    // Without SetReadsRows the move from 7 to 8 goes unnoticed, and the count stays at 1 until
    // SetInvalid forces another read.
    literal->m_cell = TestCell::Of<tolva_int64>(8);
    EXPECT_FALSE(fixed.Refresh(status));
    EXPECT_EQ(1, literal->m_reads);
    fixed.SetInvalid();
    EXPECT_TRUE(fixed.Refresh(status));
}
