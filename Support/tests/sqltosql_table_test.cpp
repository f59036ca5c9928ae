// Tests of sqltosql table: SqlToSqlTableTest.
#include "sqltosql_helpers.h"

#include "Support/TypedDataWrapper/SqlToSqlCells.h"
#include "Support/TypedDataWrapper/SqlToSqlConverterTableBuilder.h"

using namespace SupportTest;

namespace {

// Opens the factory's SQL-to-SQL table for reading.
class SqlToSqlTableReader : public SqlConverterFactory
{
public:
    // Rows are sources and columns are targets. The indexes aren't checked, so both must be below
    // TDW_TYPE_COUNT. An empty cell is a null pointer.
    SqlToSqlBuilderFunction Cell(tolva_uint32 in_source, tolva_uint32 in_target) const
    {
        return m_sqlToSqlConverterTable[in_source][in_target];
    }
};

class SqlToSqlTableTest : public SqlToSqlTest
{
protected:
    // Metadata of any SQL type with room for the values of the loop.
    SqlTypeMetadata& AnySql(TDWType in_type)
    {
        SqlTypeMetadata& meta = Sql(in_type);
        // The exact types get ten digits, two of them decimals; other types keep what Sql gives
        // them.
        if ((TDW_SQL_NUMERIC == in_type) || (TDW_SQL_DECIMAL == in_type))
        {
            meta.SetPrecision(10);
            meta.SetScale(2);
        }
        return meta;
    }
};

} // namespace

// Compares three views of the same table: the family function, the factory's CanConvert and the
// raw cells.
TEST_F(SqlToSqlTableTest, ExactlyTheCellsOfTheTableConvert)
{
    int convertible = 0;
    int refused = 0;
    // Walks the enumeration by number, so the SQL types must stay contiguous from TDW_SQL_CHAR to
    // TDW_SQL_GUID.
    for (tolva_uint32 s = TDW_SQL_CHAR; s <= TDW_SQL_GUID; ++s)
    {
        for (tolva_uint32 t = TDW_SQL_CHAR; t <= TDW_SQL_GUID; ++t)
        {
            const bool expected = SqlToSqlFamily::NONE != SqlToSqlFamilyOf(static_cast<TDWType>(s), static_cast<TDWType>(t));
            EXPECT_EQ(expected, m_factory.CanConvert(static_cast<TDWType>(s), static_cast<TDWType>(t))) << s << " " << t;
            (expected ? convertible : refused) += 1;
        }
    }
    // Fixed totals notice a change made to the family function and the factory alike, which the
    // comparison above would miss. They add up to 1600, or 40 by 40 types, and need updating when
    // a type or a convertible pair is added.
    EXPECT_EQ(1168, convertible);
    EXPECT_EQ(432, refused);
    // No cell outside the SQL types of values.
    const SqlToSqlTableReader table;
    // Counts over the whole table, so a cell filled outside the SQL range would push the total
    // past 1168.
    int cells = 0;
    for (tolva_uint32 s = 0; s < TDW_TYPE_COUNT; ++s)
    {
        for (tolva_uint32 t = 0; t < TDW_TYPE_COUNT; ++t)
        {
            cells += (nullptr != table.Cell(s, t)) ? 1 : 0;
        }
    }
    EXPECT_EQ(1168, cells);
}

TEST_F(SqlToSqlTableTest, EveryCellBuildsAConverterThatKeepsANullSourceNull)
{
    FixedFlagsSource flags(true, true, true, true, true);
    // Set before the loop, because converters may read the flags while they are built.
    m_factory.AssociateConversionFlagsSource(flags);
    for (tolva_uint32 s = TDW_SQL_CHAR; s <= TDW_SQL_GUID; ++s)
    {
        for (tolva_uint32 t = TDW_SQL_CHAR; t <= TDW_SQL_GUID; ++t)
        {
            if (!m_factory.CanConvert(static_cast<TDWType>(s), static_cast<TDWType>(t)))
            {
                continue;
            }
            SCOPED_TRACE(std::to_string(s) + " to " + std::to_string(t));
            SqlTypeMetadata& sourceMeta = AnySql(static_cast<TDWType>(s));
            SqlTypeMetadata& targetMeta = AnySql(static_cast<TDWType>(t));
            AutoPtr<ISqlToSqlConverter> converter = SqlConverter(sourceMeta, targetMeta);
            // An assertion rather than an expectation, since the converter is dereferenced below.
            ASSERT_FALSE(converter.IsNull());
            AutoPtr<SqlData> source = SourceValue(sourceMeta, nullptr, 0);
            AutoPtr<SqlData> target = m_dataFactory.CreateNewSqlData(targetMeta);
            // The target starts as not null, so the null seen afterwards must come from the
            // converter. Its length is noted first to show that a null source leaves it unchanged.
            target->SetNull(false);
            const tolva_uint32 length = target->GetLength();
            const CToSqlOutcome out = RunSqlInto(*converter, *source, *target);
            EXPECT_TRUE(out.m_isNull);
            EXPECT_EQ("ok", out.m_result);
            EXPECT_EQ(-12345, out.m_converted);
            EXPECT_EQ(length, out.m_length);
        }
    }
}

TEST_F(SqlToSqlTableTest, PairsWithoutACellAreRefusedByName)
{
    // Date with time and GUID with binary are listed in both directions, as a cell for one
    // direction says nothing about the other. The two intervals show that types of one kind can
    // still lack a cell.
    const TDWType pairs[][2] = {
        {TDW_SQL_INTERVAL_YEAR, TDW_SQL_DOUBLE},  {TDW_SQL_TYPE_DATE, TDW_SQL_TYPE_TIME},
        {TDW_SQL_TYPE_TIME, TDW_SQL_TYPE_DATE},   {TDW_SQL_GUID, TDW_SQL_BINARY},
        {TDW_SQL_BINARY, TDW_SQL_GUID},           {TDW_SQL_BIT, TDW_SQL_TYPE_DATE},
        {TDW_SQL_INTERVAL_DAY, TDW_SQL_INTERVAL_MONTH},
    };
    for (const auto& pair : pairs)
    {
        EXPECT_FALSE(m_factory.CanConvert(pair[0], pair[1]));
        SqlTypeMetadata& source = AnySql(pair[0]);
        SqlTypeMetadata& target = AnySql(pair[1]);
        // Asking for such a converter has to throw, not hand back an empty pointer.
        const Thrown thrown = Catch([&] { SqlConverter(source, target); });
        EXPECT_EQ("DataConvAlgorithmNotSupported", thrown.m_key) << pair[0] << " to " << pair[1];
        EXPECT_EQ(2u, thrown.m_params.size());
    }
}

TEST_F(SqlToSqlTableTest, ConvertersOfOnePairAreIndependent)
{
    SqlTypeMetadata& source = Sql(TDW_SQL_SINTEGER);
    SqlTypeMetadata& target = Text(TDW_SQL_VARCHAR, 20);
    AutoPtr<ISqlToSqlConverter> first = SqlConverter(source, target);
    AutoPtr<ISqlToSqlConverter> second = SqlConverter(source, target);
    EXPECT_NE(first.Get(), second.Get());
    // Releases the first converter before the second one runs, so state shared between the two
    // would show up in the conversion below.
    first = AutoPtr<ISqlToSqlConverter>();
    const tolva_int32 value = 7;
    AutoPtr<SqlData> data = SourceValue(source, &value, sizeof(value));
    AutoPtr<SqlData> text = m_dataFactory.CreateNewSqlData(target);
    EXPECT_EQ("7", RunSqlInto(*second, *data, *text).m_bytes);
}
