// The bounds of index seeks: read again only after an invalidation,
// converted to the index column's type with the outcome said.
#include "etree_test_support.h"

#include "VAZAziruz/ETree/Value/ETSeekConditionDataSource.h"

using namespace ETreeTest;

TEST(ETSeekConditionTest, ConvertedBoundsSayHowTheyCameOut)
{
    ETreeObjects objects;
    AutoPtr<SqlTypeMetadata> integer(NewType(SQL_INTEGER));
    struct Case
    {
        tolva_int16 m_valueType;
        TestCell m_value;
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
        if ((ET_SEEK_DATA_TOO_SMALL == status) || (ET_SEEK_DATA_TOO_LARGE == status))
        {
            EXPECT_EQ("InvalidOperation", KeyOf(ErrorOf([&] { source.GetData(); })));
            continue;
        }
        const auto data = source.GetData();
        ASSERT_EQ(sizeof(tolva_int32), data.second);
        tolva_int32 value = 0;
        std::memcpy(&value, data.first, sizeof(value));
        if (c.m_handedOut)
        {
            EXPECT_EQ(*c.m_handedOut, value);
        }
        else
        {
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
    ETTestValueExpr* value = new ETTestValueExpr(TestCell::Narrow(std::string("ab\0\0", 4)));
    ETConversionlessSeekConditionDataSource source((SharedPtr<ETValueExpr>(value)), text.Get(), true);
    ETSeekConditionDataConversionStatus status = ET_SEEK_DATA_TOO_LARGE;
    EXPECT_TRUE(source.UpdateData(status));
    EXPECT_EQ(ET_SEEK_DATA_EXACT, status);
    // One terminator goes, not two.
    EXPECT_EQ(std::string("ab\0", 3), std::string(static_cast<const char*>(source.GetData().first),
                                                   source.GetData().second));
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
    EXPECT_EQ(nullptr, number.GetData().first);
    EXPECT_EQ("InvalidArgument", KeyOf(ErrorOf([&] {
                  ETConvertingSeekConditionDataSource refused(Value(TestCell::Null()), integer.Get(), 0, integer.Get(),
                                                              nullptr, false, &objects.Connection());
              })));
}
