// Cell comparators, key sets and the row comparator: the type rule, NULL
// placement by the connection's null collation, NaN as a strict weak
// ordering, and equality on keys only.
#include "relational_test_support.h"

#include "DSI/Client/DSIBinaryCollation.h"
#include "DSI/Client/DSIColumnMetadata.h"
#include "Support/PlatformAbstraction/Threading/SingletonWrapperT.h"
#include "Support/TypedDataWrapper/SqlDataFactory.h"
#include "Support/TypedDataWrapper/SqlTypeMetadataFactory.h"
#include "VAZAziruz/DSIExt/DSIExtCustomBehaviorProvider.h"
#include "VAZAziruz/DSIExt/DSIExtIndexKey.h"
#include "VAZAziruz/DSIExt/ICellComparatorFactory.h"
#include "VAZAziruz/TemporaryTable/ETBinaryCellComparator.h"
#include "VAZAziruz/TemporaryTable/ETCellComparatorRule.h"
#include "VAZAziruz/TemporaryTable/ETIndexComparator.h"
#include "VAZAziruz/TemporaryTable/ETKeySet.h"
#include "VAZAziruz/TemporaryTable/ETRowComparator.h"
#include "VAZAziruz/TemporaryTable/ICellComparator.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <sqlext.h>

using namespace RelTest;

namespace {

SharedPtr<ICollation> Binary()
{
    return SharedPtr<ICollation>(new DSIBinaryCollation());
}

AutoPtr<SqlTypeMetadata> TypeOf(tolva_int16 in_sqlType, bool in_isUnsigned = false)
{
    return AutoPtr<SqlTypeMetadata>(
        SingletonWrapperT<SqlTypeMetadataFactory>::GetInstance()->CreateNewSqlTypeMetadata(in_sqlType, in_isUnsigned));
}

// Passes no behavior provider, so the engine's own rule makes the choice. The type metadata dies
// when this returns, so the comparator must not keep a reference to it.
AutoPtr<ICellComparator> ComparatorOf(tolva_int16 in_sqlType, bool in_isUnsigned = false,
                                      ETCellComparatorRule::Use in_use = ETCellComparatorRule::FOR_KEY_SET)
{
    AutoPtr<SqlTypeMetadata> type = TypeOf(in_sqlType, in_isUnsigned);
    return ETCellComparatorRule::Create(*type, Binary(), nullptr, in_use);
}

// Reduces the answer to -1, 0 or 1, because a comparator promises only its sign. T fixes the byte
// length handed over, so it must have the width of the SQL type: tolva_int16 for SQL_SMALLINT,
// double for SQL_DOUBLE.
template <typename T>
int Sign(const ICellComparator& in_comparator, T in_left, T in_right)
{
    const tolva_int32 order =
        in_comparator.Compare(reinterpret_cast<const tolva_byte*>(&in_left), sizeof(T),
                              reinterpret_cast<const tolva_byte*>(&in_right), sizeof(T));
    return (order < 0) ? -1 : ((order > 0) ? 1 : 0);
}

// Takes the lengths from the strings, so empty values and bytes above 0x7F can be tested as they
// are.
int BytesSign(const std::string& in_left, const std::string& in_right)
{
    ETBinaryCellComparator comparator;
    const tolva_int32 order = comparator.Compare(reinterpret_cast<const tolva_byte*>(in_left.data()),
                                                 static_cast<tolva_uint32>(in_left.size()),
                                                 reinterpret_cast<const tolva_byte*>(in_right.data()),
                                                 static_cast<tolva_uint32>(in_right.size()));
    return (order < 0) ? -1 : ((order > 0) ? 1 : 0);
}

class ComparatorTest : public ::testing::Test
{
protected:
    EngineTypeServices m_services;
};

TEST_F(ComparatorTest, BinaryValuesCompareAsUnsignedBytesShorterFirst)
{
    struct Case
    {
        std::string m_left;
        std::string m_right;
        int m_sign;
    };
    // A value that is a prefix of the other sorts first, as "ab" before "abc". The 0x80 against
    // 0x7F case catches a comparison through signed char, which would see -128 against 127 and
    // turn the order round.
    const Case cases[] = {
        {"", "a", -1},
        {"ab", "abc", -1},
        {std::string(1, '\x80'), std::string(1, '\x7F'), 1},
        {"", "", 0},
        {"abd", "abc", 1},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(c.m_sign, BytesSign(c.m_left, c.m_right)) << "'" << c.m_left << "' against '" << c.m_right << "'";
    }
}

TEST_F(ComparatorTest, IntegersFollowTheirSignednessAndBitIsUnsigned)
{
    // The byte 0xFF is 255 when unsigned and -1 when signed, so the sign of the comparison with 1
    // shows which reading was used. SQL_BIT is created as not unsigned and must still read 255.
    EXPECT_EQ(1, Sign<tolva_uint8>(*ComparatorOf(SQL_TINYINT, true), 0xFF, 0x01));
    EXPECT_EQ(-1, Sign<tolva_uint8>(*ComparatorOf(SQL_TINYINT, false), 0xFF, 0x01));
    EXPECT_EQ(1, Sign<tolva_uint8>(*ComparatorOf(SQL_BIT, false), 0xFF, 0x01));
    // The same check at eight bytes: all bits set is the largest unsigned value, or -1 when
    // signed.
    EXPECT_EQ(1, Sign<tolva_uint64>(*ComparatorOf(SQL_BIGINT, true), 0xFFFFFFFFFFFFFFFFull, 1));
    EXPECT_EQ(-1, Sign<tolva_uint64>(*ComparatorOf(SQL_BIGINT, false), 0xFFFFFFFFFFFFFFFFull, 1));
    EXPECT_EQ(-1, Sign<tolva_int32>(*ComparatorOf(SQL_INTEGER), -5, 3));
    EXPECT_EQ(0, Sign<tolva_int16>(*ComparatorOf(SQL_SMALLINT), 7, 7));
}

// Sorting with NaN among the values must be a strict weak ordering, for the
// keys of sorts and for index keys alike: every NaN after +infinity, NaNs
// equal to each other, -0.0 equal to +0.0.
TEST_F(ComparatorTest, FloatingValuesOrderNaNAfterEverythingForEveryUse)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // Both uses run the same checks, so a rule that orders NaN for only one of them fails here.
    for (ETCellComparatorRule::Use use : {ETCellComparatorRule::FOR_KEY_SET, ETCellComparatorRule::FOR_INDEX})
    {
        AutoPtr<ICellComparator> comparator = ComparatorOf(SQL_DOUBLE, false, use);
        EXPECT_EQ(1, Sign(*comparator, nan, inf));
        EXPECT_EQ(-1, Sign(*comparator, inf, nan));
        // The built-in operators find NaN neither less than, greater than nor equal to anything,
        // so this zero needs explicit handling in the comparator.
        EXPECT_EQ(0, Sign(*comparator, nan, nan));
        EXPECT_EQ(0, Sign(*comparator, -0.0, 0.0));
        // Sorted, these are -inf, -0.0, 1, 2, 3, inf, NaN, NaN, which puts infinity at index 5 and
        // the NaNs at 6 and 7. std::sort has undefined behaviour if the predicate is not a strict
        // weak ordering.
        std::vector<double> values{3, nan, -inf, 1, nan, 2, inf, -0.0};
        std::sort(values.begin(), values.end(),
                  [&](double a, double b) { return Sign(*comparator, a, b) < 0; });
        EXPECT_EQ(-inf, values[0]);
        EXPECT_EQ(inf, values[5]);
        EXPECT_TRUE(std::isnan(values[6]) && std::isnan(values[7]));
        // SQL_REAL values are four bytes wide, so NaN is checked at that width as well.
        AutoPtr<ICellComparator> real = ComparatorOf(SQL_REAL, false, use);
        EXPECT_EQ(1, Sign<float>(*real, std::numeric_limits<float>::quiet_NaN(), 1.0f));
    }
}

TEST_F(ComparatorTest, AnUnknownTypeIsRefusedNamingIt)
{
    AutoPtr<SqlTypeMetadata> type = TypeOf(SQL_INTEGER);
    // The metadata is created for a known type and its type number overwritten afterwards, so that
    // the comparator rule is what meets the unknown type.
    type->SetSqlType(0);
    const ErrorException error =
        RelErrorOf([&] { ETCellComparatorRule::Create(*type, Binary(), nullptr, ETCellComparatorRule::FOR_KEY_SET); });
    EXPECT_EQ("InvalidSqlDataType", KeyOf(error));
}

class ReversedIntegers : public ICellComparatorFactory
{
public:
    class Reversed : public ICellComparator
    {
    public:
        tolva_int32 Compare(const tolva_byte* in_left, tolva_uint32, const tolva_byte* in_right,
                            tolva_uint32) const override
        {
            // The cells are plain bytes with no promised alignment, hence the copies. Comparing
            // instead of subtracting avoids overflow for values far apart.
            tolva_int32 left;
            tolva_int32 right;
            std::memcpy(&left, in_left, 4);
            std::memcpy(&right, in_right, 4);
            return (left < right) ? 1 : ((right < left) ? -1 : 0);
        }
    };
    // Null declines the type and leaves it to the engine's own comparators; here only SQL_INTEGER
    // is accepted.
    ICellComparator* MakeNewCellComparator(SqlTypeMetadata* in_type) override
    {
        return (SQL_INTEGER == in_type->GetSqlType()) ? new Reversed() : nullptr;
    }
};

class ProviderWithFactory : public DSIExtCustomBehaviorProvider
{
public:
    ProviderWithFactory() { SetCellComparatorFactory(new ReversedIntegers()); }
};

TEST_F(ComparatorTest, TheDataStoresFactoryComesFirstAndMayDecline)
{
    ProviderWithFactory provider;
    AutoPtr<SqlTypeMetadata> integer = TypeOf(SQL_INTEGER);
    AutoPtr<ICellComparator> custom =
        ETCellComparatorRule::Create(*integer, Binary(), &provider, ETCellComparatorRule::FOR_KEY_SET);
    // 1 against 2 gives 1 only with the reversed comparator, which proves that the factory was
    // asked before the engine's rule.
    EXPECT_EQ(1, Sign<tolva_int32>(*custom, 1, 2));
    AutoPtr<SqlTypeMetadata> smallint = TypeOf(SQL_SMALLINT);
    AutoPtr<ICellComparator> engines =
        ETCellComparatorRule::Create(*smallint, Binary(), &provider, ETCellComparatorRule::FOR_KEY_SET);
    // The factory returned null for SMALLINT, so the ordinary order is back: 1 sorts before 2.
    EXPECT_EQ(-1, Sign<tolva_int16>(*engines, 1, 2));
}

// Builds a key with one four-byte segment for each value. A null pointer leaves its segment unset,
// which is how the key carries a NULL.
DSIExtIndexKey Key(const std::vector<const tolva_int32*>& in_values)
{
    AutoArrayPtr<DSIExtIndexKey::Segment> segments(in_values.size());
    for (size_t i = 0; i < in_values.size(); ++i)
    {
        if (nullptr != in_values[i])
        {
            AutoArrayPtr<tolva_byte> bytes(4);
            std::memcpy(bytes.Get(), in_values[i], 4);
            segments[i] = bytes;
        }
    }
    return DSIExtIndexKey(segments);
}

TEST_F(ComparatorTest, IndexKeysSortNullFirstSegmentBySegment)
{
    AutoPtr<SqlTypeMetadata> type = TypeOf(SQL_INTEGER);
    DSIColumnMetadata column;
    ETIndexComparator comparator({type.Get(), type.Get()}, {&column, &column}, nullptr);
    EXPECT_EQ(2u, comparator.GetCellComparatorCount());
    const tolva_int32 one = 1;
    const tolva_int32 five = 5;
    // The second segments are equal, so the first alone decides, and NULL goes before 1.
    EXPECT_LT(comparator.Compare(Key({nullptr, &five}), Key({&one, &five})), 0);
    EXPECT_GT(comparator.Compare(Key({&one, &five}), Key({nullptr, &five})), 0);
    EXPECT_EQ(0, comparator.Compare(Key({nullptr, nullptr}), Key({nullptr, nullptr})));
    // The first segments tie at 1, so the second decides: 1 before 5.
    EXPECT_LT(comparator.Compare(Key({&one, &one}), Key({&one, &five})), 0);
}

// Value-mode rows of (key a INTEGER, other INTEGER).
struct TwoRows
{
    // Each row is a list of raw pointers into m_data. A comparator given the rows once through
    // SetData therefore sees the values of every later Set without another call.
    TwoRows()
    {
        m_type = TypeOf(SQL_INTEGER);
        for (int i = 0; i < 2; ++i)
        {
            for (int c = 0; c < 2; ++c)
            {
                m_data[i][c] = SingletonWrapperT<SqlDataFactory>::GetInstance()->CreateNewSqlData(*m_type);
                m_rows[i].push_back(m_data[i][c].Get());
            }
        }
    }

    // Rewrites both columns, so leaving out in_other puts "0" back there. NUL as text stores a
    // NULL.
    void Set(int in_row, const std::string& in_a, const std::string& in_other = "0")
    {
        WriteText(in_a, m_data[in_row][0].Get(), 0, RETRIEVE_ALL_DATA);
        WriteText(in_other, m_data[in_row][1].Get(), 0, RETRIEVE_ALL_DATA);
    }

    AutoPtr<SqlTypeMetadata> m_type;
    AutoPtr<SqlData> m_data[2][2];
    std::vector<SqlData*> m_rows[2];
};

TEST_F(ComparatorTest, NullsGoWhereTheNullCollationSays)
{
    struct Case
    {
        tolva_uint32 m_collation;
        bool m_ascending;
        bool m_nullFirst;
    };
    // SQL_NC_HIGH treats NULL as the largest value, so it comes last ascending and first
    // descending, and SQL_NC_LOW is the mirror image. SQL_NC_START and SQL_NC_END fix the place
    // whatever the direction.
    const Case cases[] = {
        {SQL_NC_HIGH, true, false}, {SQL_NC_HIGH, false, true}, {SQL_NC_LOW, true, true},
        {SQL_NC_LOW, false, false}, {SQL_NC_START, false, true}, {SQL_NC_START, true, true},
        {SQL_NC_END, true, false},  {SQL_NC_END, false, false},
    };
    TwoRows rows;
    for (const Case& c : cases)
    {
        ETKeySet keys({ETColumnKeyInfo(0, rows.m_type.Get(), Binary(), c.m_ascending)}, nullptr, c.m_collation);
        ETRowComparator comparator(keys);
        comparator.SetData(&rows.m_rows[0], &rows.m_rows[1]);
        rows.Set(0, NUL);
        // The smallest INTEGER is the hard case: where NULL sorts low it must still come before
        // this value.
        rows.Set(1, "-2147483648");
        EXPECT_EQ(c.m_nullFirst, comparator(0, 1)) << c.m_collation << (c.m_ascending ? " ASC" : " DESC");
        EXPECT_FALSE(comparator.AreEqual(0, 1));
    }
    // ODBC defines 0, 1, 2 and 4 as null collations, so 3 is none of them and the key set must
    // refuse it.
    const ErrorException refused =
        RelErrorOf([&] { ETKeySet keys({ETColumnKeyInfo(0, rows.m_type.Get(), Binary(), true)}, nullptr, 3); });
    EXPECT_EQ("InvalidArgument", KeyOf(refused));
}

TEST_F(ComparatorTest, RowsEqualOnTheKeysAreEqualWhateverElseDiffers)
{
    TwoRows rows;
    ETKeySet keys({ETColumnKeyInfo(0, rows.m_type.Get(), Binary(), false)}, nullptr, SQL_NC_HIGH);
    ETRowComparator comparator(keys);
    comparator.SetData(&rows.m_rows[0], &rows.m_rows[1]);
    // The second column differs but is not a key, so the rows are equal and neither sorts before
    // the other.
    rows.Set(0, "4", "1");
    rows.Set(1, "4", "2");
    EXPECT_TRUE(comparator.AreEqual(0, 1));
    EXPECT_FALSE(comparator(0, 1));
    // Unlike in SQL comparisons, two NULL keys count as equal here, as grouping and DISTINCT need.
    rows.Set(0, NUL, "1");
    rows.Set(1, NUL, "2");
    EXPECT_TRUE(comparator.AreEqual(0, 1));
    rows.Set(0, "3");
    rows.Set(1, "4");
    EXPECT_FALSE(comparator(0, 1)) << "descending: 4 first";
    EXPECT_FALSE(comparator.AreEqual(0, 1));
}

TEST_F(ComparatorTest, TwoNullKeysLetTheNextKeyDecide)
{
    TwoRows rows;
    ETKeySet keys({ETColumnKeyInfo(0, rows.m_type.Get(), Binary(), true),
                   ETColumnKeyInfo(1, rows.m_type.Get(), Binary(), true)},
                  nullptr, SQL_NC_LOW);
    ETRowComparator comparator(keys);
    comparator.SetData(&rows.m_rows[0], &rows.m_rows[1]);
    rows.Set(0, NUL, "2");
    rows.Set(1, NUL, "1");
    // This would also hold if the comparator stopped at the tied NULLs. The swapped values below
    // need a true answer, which only the second key can give.
    EXPECT_FALSE(comparator(0, 1));
    rows.Set(0, NUL, "1");
    rows.Set(1, NUL, "2");
    EXPECT_TRUE(comparator(0, 1));
}

} // namespace
