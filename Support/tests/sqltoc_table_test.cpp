// Tests of sqltoc table: SqlToCTableTest.
#include "sqltoc_helpers.h"

#include "Support/TypedDataWrapper/ConversionFunctors/SqlDateTimeToCFunctor.h"
#include "Support/TypedDataWrapper/ConversionFunctors/SqlIntegerToCFunctor.h"
#include "Support/TypedDataWrapper/Conversions/VelSqlToCConverter.h"
#include "Support/TypedDataWrapper/SqlToCCells.h"
#include "Support/TypedDataWrapper/TDWTime.h"
#include "value_helpers.h"

#include <sqlext.h>

using namespace SupportTest;

namespace {

// Opens the factory's table for reading.
class TableReader : public SqlConverterFactory
{
public:
    // The first index is the source SQL type and the second the target C type, with no bounds
    // check here, so the tests keep both from 0 to TDW_TYPE_COUNT - 1. A null entry means the pair
    // has no converter.
    SqlToCBuilderFunction Cell(int in_source, int in_target) const { return m_sqlToCConverterTable[in_source][in_target]; }
};

// A functor that posts what it is told to, once or twice, and may throw.
class ScriptedFunctor
{
public:
    // Ignores both metadata objects. The signature is what VelSqlToCConverter needs to construct
    // its functor.
    ScriptedFunctor(const SqlTypeMetadata&, const SqlCTypeMetadata&) {}
    // The order matters: record the arguments, post, throw, and only then write the length. A
    // throw therefore leaves io_targetLength as it came in.
    void operator()(const void*, tolva_signed_native in_sourceLength, void* in_target,
                    tolva_signed_native& io_targetLength, IConversionListener& in_listener)
    {
        ++m_calls;
        m_sawTarget = in_target;
        // io_targetLength is the capacity on entry and the data length on return, so it has to be
        // read before the 77 below overwrites it.
        m_sawCapacity = io_targetLength;
        m_sawSourceLength = in_sourceLength;
        if (m_posts > 0)
        {
            in_listener.Post(ConversionResult::MAKE_STRING_TRUNCATION());
        }
        // The two posts differ in kind, a truncation and then an out of range, so a test can tell
        // which one the converter kept.
        if (m_posts > 1)
        {
            in_listener.Post(ConversionResult::MAKE_NUMERIC_OUT_OF_RANGE(CONV_OVERFLOW_TOO_SMALL));
        }
        if (m_throws)
        {
            throw std::bad_alloc();
        }
        // 77 matches no capacity or length the test sets, so finding it later proves that this
        // value was stored.
        io_targetLength = 77;
    }
    // Results to post per call; values above 2 act as 2.
    int m_posts = 0;
    bool m_throws = false;
    int m_calls = 0;
    void* m_sawTarget = nullptr;
    tolva_signed_native m_sawCapacity = 0;
    // Starts at -1 so that a functor never called cannot be mistaken for one given an empty
    // source.
    tolva_signed_native m_sawSourceLength = -1;
};

// Adds nothing to SqlToCTest; it only gives these tests a suite name of their own.
class SqlToCTableTest : public SqlToCTest
{
};

} // namespace

// Checks the table three ways: cell by cell against SqlToCFamilyOf(), by totals, and by the count
// in each SQL row. Adding or removing a conversion means updating the totals and the row it
// belongs to.
TEST_F(SqlToCTableTest, TheTableHasExactlyTheCellsOfTheConversions)
{
    TableReader table;
    int filled = 0;
    int characterCells = 0;
    for (int s = 0; s < static_cast<int>(TDW_TYPE_COUNT); ++s)
    {
        for (int c = 0; c < static_cast<int>(TDW_TYPE_COUNT); ++c)
        {
            const bool expected = SqlToCFamily::NONE != SqlToCFamilyOf(static_cast<TDWType>(s), static_cast<TDWType>(c));
            EXPECT_EQ(expected, nullptr != table.Cell(s, c)) << s << " " << c;
            filled += (nullptr != table.Cell(s, c)) ? 1 : 0;
            // Compares builder pointers, so this counts the pairs that share one builder with SQL
            // CHAR to C CHAR, that pair included.
            if ((nullptr != table.Cell(s, c)) && (table.Cell(s, c) == table.Cell(TDW_SQL_CHAR, TDW_C_CHAR)))
            {
                ++characterCells;
            }
        }
    }
    // The row counts below also add up to 890, so no cell outside the SQL source rows may be
    // filled.
    EXPECT_EQ(890, filled);
    EXPECT_EQ(12, characterCells);
    // Row counts by source.
    const int rowCounts[] = {35, 35, 35, 34, 34, 34, 31, 3, 3, 3, 31, 31, 31, 31, 31, 31, 31, 31, 31, 31, 31, 31, 31,
                             5, 5, 6, 25, 13, 13, 13, 25, 13, 13, 25, 13, 18, 25, 18, 6, 4, 0, 0};
    // The range includes TDW_SQL_MAX, and rowCounts is indexed by the distance from TDW_SQL_MIN.
    // Its numbers must follow the order of the enum: a type inserted in the middle needs its count
    // at the same place, or the later rows are compared with the wrong numbers.
    for (int s = TDW_SQL_MIN; s <= static_cast<int>(TDW_SQL_MAX); ++s)
    {
        int row = 0;
        for (int c = 0; c < static_cast<int>(TDW_TYPE_COUNT); ++c)
        {
            row += (nullptr != table.Cell(s, c)) ? 1 : 0;
        }
        EXPECT_EQ(rowCounts[s - TDW_SQL_MIN], row) << s;
    }
}

// An unsupported pair is refused by a throw while the converter is being built, before data is
// involved.
TEST_F(SqlToCTableTest, RefusedPairsAndTheDefaultCType)
{
    struct Case
    {
        TDWType m_source;
        TDWType m_target;
        bool m_converts;
    };
    // Close neighbours can differ: VARCHAR to C LONG converts but WVARCHAR to C LONG does not, and
    // a timestamp gives a time while a date does not.
    const Case cases[] = {
        {TDW_SQL_VARCHAR, TDW_C_LONG, true},
        {TDW_SQL_WVARCHAR, TDW_C_LONG, false},
        {TDW_SQL_INTERVAL_DAY, TDW_C_BIT, false},
        {TDW_SQL_INTERVAL_HOUR, TDW_C_DOUBLE, false},
        {TDW_SQL_INTERVAL_MONTH, TDW_C_FLOAT, false},
        {TDW_SQL_INTERVAL_YEAR, TDW_C_INTERVAL_DAY, false},
        {TDW_SQL_INTERVAL_DAY, TDW_C_INTERVAL_YEAR_TO_MONTH, false},
        {TDW_SQL_INTERVAL_YEAR_TO_MONTH, TDW_C_SLONG, false},
        {TDW_SQL_TYPE_DATE, TDW_C_TYPE_TIME, false},
        {TDW_SQL_TYPE_TIME, TDW_C_TYPE_DATE, false},
        {TDW_SQL_TYPE_TIMESTAMP, TDW_C_TYPE_TIME, true},
        {TDW_SQL_GUID, TDW_C_SLONG, false},
        {TDW_SQL_DOUBLE, TDW_C_GUID, false},
        {TDW_SQL_VARCHAR, TDW_C_GUID, true},
        {TDW_SQL_VARCHAR, TDW_C_XML, false},
        {TDW_SQL_SINTEGER, TDW_C_CUSTOM, false},
    };
    for (const Case& c : cases)
    {
        SqlTypeMetadata& sql = Sql(c.m_source);
        SqlCTypeMetadata& target = C(c.m_target);
        // Catch() turns the exception into a value that can be compared; the converter itself is
        // dropped unused.
        const Thrown thrown = Catch([&] { Converter(sql, target); });
        EXPECT_EQ(!c.m_converts, thrown.m_threw) << c.m_source << " " << c.m_target;
        if (!c.m_converts)
        {
            EXPECT_EQ("DataConvAlgorithmNotSupported", thrown.m_key);
            EXPECT_EQ(2u, thrown.m_params.size());
        }
    }
    // An empty cell names both types.
    SqlTypeMetadata& guid = Sql(TDW_SQL_GUID);
    SqlCTypeMetadata& slong = C(TDW_C_SLONG);
    const Thrown refused = Catch([&] { Converter(guid, slong); });
    // ASSERT rather than EXPECT, because the next lines index both parameters and must not run
    // with fewer.
    ASSERT_EQ(2u, refused.m_params.size());
    // The source type comes first and the target second.
    EXPECT_NE(std::string::npos, refused.m_params[0].find("GUID")) << refused.m_params[0];
    EXPECT_NE(std::string::npos, refused.m_params[1].find("SLONG")) << refused.m_params[1];

    // C DEFAULT takes the source's default C type.
    const tolva_int32 number = -7;
    EXPECT_EQ(ImageBytes(number), RunValue(TDW_SQL_SINTEGER, number, C(TDW_C_DEFAULT, 4)).m_bytes);
    SqlCTypeMetadata& defaultText = C(TDW_C_DEFAULT, 16);
    // The default for DECIMAL is character text: "12.5" is stored with a terminator, and the
    // length of 4 leaves that out.
    const SqlToCOutcome decimal = RunValue(TDW_SQL_DECIMAL, TDWExactNumericType("12.5", false), defaultText);
    EXPECT_EQ("12.5", decimal.Text());
    EXPECT_EQ(4, decimal.m_length);
    SqlTypeMetadata& notype = Sql(TDW_SQL_NOTYPE);
    SqlCTypeMetadata& defaultTarget = C(TDW_C_DEFAULT);
    EXPECT_TRUE(Catch([&] { Converter(notype, defaultTarget); }).m_threw);
}

// Puts ScriptedFunctor inside the real VelSqlToCConverter, so only the wrapper's own handling is
// tested. The steps share one converter and one target, and state such as the call count, the post
// count and the stored length carries over from step to step.
TEST_F(SqlToCTableTest, TheConverterHandlesNullCapacityAddressAndLength)
{
    SqlTypeMetadata& sql = Sql(TDW_SQL_SINTEGER);
    SqlCTypeMetadata& target = C(TDW_C_SLONG);
    // Both capacities are set to different numbers so that the one the functor sees shows which is
    // used: 6 while the fixed one is set, 100 once it is cleared.
    target.SetFixedCapacity(6);
    target.SetOctetLength(100);
    VelSqlToCConverter<ScriptedFunctor> converter(sql, target);
    AutoPtr<SqlData> value = m_dataFactory.CreateNewSqlData(sql);
    tolva_byte buffer[16] = {};
    SqlCData data(m_cFactory, target);
    data.SetBuffer(buffer);
    data.SetOffset(3);
    data.SetConvertedLength(5);

    // NULL: only the null flag changes.
    value->SetNull(true);
    // A null return means that no result was posted.
    EXPECT_EQ(nullptr, converter.Convert(*value, data));
    EXPECT_TRUE(data.IsNull());
    EXPECT_EQ(5, data.GetConvertedLength());
    EXPECT_EQ(0, converter.GetFunctor().m_calls);
    // The null flag is also set when the buffer is not valid.
    data.SetBufferIsValid(false);
    EXPECT_EQ(nullptr, converter.Convert(*value, data));
    EXPECT_TRUE(data.IsNull());

    // The fixed capacity, the buffer at its offset, and the stored length;
    // a buffer not marked valid is measured only.
    value->SetNull(false);
    data.SetBufferIsValid(true);
    EXPECT_EQ(nullptr, converter.Convert(*value, data));
    EXPECT_FALSE(data.IsNull());
    EXPECT_EQ(buffer + 3, converter.GetFunctor().m_sawTarget);
    EXPECT_EQ(6, converter.GetFunctor().m_sawCapacity);
    EXPECT_EQ(4, converter.GetFunctor().m_sawSourceLength);
    EXPECT_EQ(77, data.GetConvertedLength());
    data.SetBufferIsValid(false);
    target.ClearFixedCapacity();
    // m_posts is still 0 here, so there is no result to release.
    converter.Convert(*value, data);
    EXPECT_EQ(nullptr, converter.GetFunctor().m_sawTarget);
    EXPECT_EQ(100, converter.GetFunctor().m_sawCapacity);

    // The last of two posts is returned; a throw leaves the length alone.
    converter.GetFunctor().m_posts = 2;
    // The returned result belongs to the caller, hence the AutoPtr. The truncation posted first is
    // gone and the out of range posted second comes back.
    AutoPtr<ConversionResult> result(converter.Convert(*value, data));
    EXPECT_EQ("22003 small", ResultText(result.Get()));
    // Replaces the 77 of the earlier calls, so a length written in spite of the throw would show.
    data.SetConvertedLength(9);
    converter.GetFunctor().m_throws = true;
    value->SetNull(true);
    // The target is marked null while the value ends up not null. A false flag after the throw
    // thus shows that Convert() clears it even when the functor fails.
    data.SetNull(true);
    value->SetNull(false);
    EXPECT_THROW(converter.Convert(*value, data), std::bad_alloc);
    EXPECT_EQ(9, data.GetConvertedLength());
    EXPECT_FALSE(data.IsNull());
}

TEST_F(SqlToCTableTest, FlagsAreReadWhenTheConverterIsBuilt)
{
    // The metadata's own source first, the factory's source over it.
    FixedFlagsSource metadataFlags(false, false, false, false, true);
    // Differs from metadataFlags only in the last flag, so the text shows which source was read.
    FixedFlagsSource factoryFlags(false, false, false, false, false);
    m_sqlFactory.AssociateConversionFlagsSource(metadataFlags);
    SqlTypeMetadata& time = Sql(TDW_SQL_TYPE_TIME);
    time.SetPrecision(3);
    SqlCTypeMetadata& text = C(TDW_C_CHAR, 32);
    // The time is 10:20:30 with a zero fraction, so the flag alone decides whether the three
    // digits of precision 3 are written.
    const TDWTime midnight(10, 20, 30, 0);
    AutoPtr<ISqlToCConverter> withMetadataFlags = Converter(time, text);
    EXPECT_EQ("10:20:30.000", RunWith(*withMetadataFlags, time, &midnight, sizeof(midnight), text).Text());

    // The metadata still has its own source with the flag on; the factory's source, with the flag
    // off, overrides it.
    m_factory.AssociateConversionFlagsSource(factoryFlags);
    AutoPtr<ISqlToCConverter> withFactoryFlags = Converter(time, text);
    EXPECT_EQ("10:20:30", RunWith(*withFactoryFlags, time, &midnight, sizeof(midnight), text).Text());

    // A later change reaches only converters built afterwards.
    factoryFlags.m_keepTimeZero = true;
    // The converter built before the change still writes no zeros, so it does not go back to the
    // source on each run.
    EXPECT_EQ("10:20:30", RunWith(*withFactoryFlags, time, &midnight, sizeof(midnight), text).Text());
    AutoPtr<ISqlToCConverter> rebuilt = Converter(time, text);
    EXPECT_EQ("10:20:30.000", RunWith(*rebuilt, time, &midnight, sizeof(midnight), text).Text());

    // Without any source every flag is off.
    SqlTypeMetadataFactory bareFactory(nullptr);
    std::unique_ptr<SqlTypeMetadata> bare(bareFactory.CreateNewSqlTypeMetadata(SQL_TYPE_TIME));
    bare->SetPrecision(3);
    // m_factory has factoryFlags associated by now, so a new factory is needed to have no source
    // at all.
    SqlConverterFactory plainFactory;
    AutoPtr<SqlData> value = m_dataFactory.CreateNewSqlData(*bare);
    SqlCData target(m_cFactory, text);
    AutoPtr<ISqlToCConverter> unflagged = plainFactory.CreateNewSqlToCConverter(*value, target, &m_listener);
    EXPECT_EQ("10:20:30", RunWith(*unflagged, *bare, &midnight, sizeof(midnight), text).Text());
}
