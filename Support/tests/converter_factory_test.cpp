// Tests of converter factory: FactoryTest.
#include "recording_listener.h"
#include "type_support.h"
#include "value_helpers.h"

#include "Support/TypedDataWrapper/ConversionResult.h"
#include "Support/TypedDataWrapper/SqlCData.h"
#include "Support/TypedDataWrapper/SqlCDataTypeUtilities.h"
#include "Support/TypedDataWrapper/SqlCTypeMetadataFactory.h"
#include "Support/TypedDataWrapper/SqlConverterFactory.h"
#include "Support/TypedDataWrapper/SqlDataFactory.h"
#include "Support/TypedDataWrapper/SqlTypeMetadataFactory.h"
#include "Support/TypedDataWrapper/TypeConversionInfo.h"
#include "Support/PlatformAbstraction/Threading/SingletonWrapperT.h"

#include <gtest/gtest.h>
#include <memory>
#include <sqlext.h>

using namespace Tolva;
using namespace Tolva::Support;
using SupportTest::Catch;

namespace {

// A converter that says which cell made it.
class MarkedConverter : public ISqlToCConverter, public ICToSqlConverter
{
public:
    // It implements both directions so that one class can fill either table. The lookup tests
    // never run a conversion, so both Convert methods may return null.
    explicit MarkedConverter(int in_mark) : m_mark(in_mark) {}
    ConversionResult* Convert(SqlData&, SqlCData&) override { return nullptr; }
    ConversionResult* Convert(SqlCData&, SqlData&) override { return nullptr; }
    int m_mark;
};

// The mark is a template argument because a table cell holds a plain function pointer: each
// instantiation is a separate function with the cell's signature, and it can carry its mark
// without any state.
template <int MARK>
AutoPtr<ISqlToCConverter> SqlToC(const SqlTypeMetadata&, const SqlCTypeMetadata&, IConversionFlagsSource*)
{
    return AutoPtr<ISqlToCConverter>(new MarkedConverter(MARK));
}

template <int MARK>
AutoPtr<ICToSqlConverter> CToSql(const SqlCTypeMetadata&, const SqlTypeMetadata&, IConversionFlagsSource*)
{
    return AutoPtr<ICToSqlConverter>(new MarkedConverter(MARK));
}

class TestFactory : public SqlConverterFactory
{
public:
    TestFactory()
    {
        // The SQL type comes first in this table, and the C type comes first in the C to SQL table
        // below. The marks 1, 2 and 3 tell which of the cells answered.
        m_sqlToCConverterTable[TDW_SQL_DECIMAL][TDW_C_CHAR] = &SqlToC<1>;
        m_sqlToCConverterTable[TDW_SQL_SINTEGER][TDW_C_SLONG] = &SqlToC<2>;
        m_cToSqlConverterTable[TDW_C_DOUBLE][TDW_SQL_DOUBLE] = &CToSql<3>;
    }

    AutoPtr<ISqlToCConverter> CreateNewCustomSqlToCConverter(const SqlData& in_source, const SqlCData&,
                                                             IWarningListener*) override
    {
        // An empty pointer from this hook tells the base class to go on to its tables, so with
        // m_custom set only sources of type DOUBLE are taken over.
        if (m_custom && (TDW_SQL_DOUBLE == in_source.GetMetadata()->GetTDWType()))
        {
            return AutoPtr<ISqlToCConverter>(new MarkedConverter(9));
        }
        return AutoPtr<ISqlToCConverter>();
    }

    bool m_custom = false;
};

int MarkOf(ISqlToCConverter* in_converter)
{
    // The downcast holds only for converters made by TestFactory, whose cells and hook create
    // MarkedConverter. The pointer is borrowed; in the tests the temporary AutoPtr lives until the
    // whole expression has been evaluated.
    return static_cast<MarkedConverter*>(in_converter)->m_mark;
}

class FactoryTest : public ::testing::Test
{
protected:
    // Runs before each test, so the type utilities are in place before any metadata or value is
    // made.
    void SetUp() override { SupportTest::InstallTypeUtilities(); }

    AutoPtr<SqlData> Value(tolva_int16 in_sqlType)
    {
        // The value is created from a reference to its metadata, so the fixture keeps the metadata
        // until the test has ended. Holding it by unique_ptr means that its address does not
        // change when the vector grows.
        m_sqlMetadata.emplace_back(m_sqlFactory.CreateNewSqlTypeMetadata(in_sqlType));
        return m_dataFactory.CreateNewSqlData(*m_sqlMetadata.back());
    }

    SqlTypeMetadataFactory m_sqlFactory{nullptr};
    SqlCTypeMetadataFactory m_cFactory;
    SqlDataFactory m_dataFactory;
    std::vector<std::unique_ptr<SqlTypeMetadata>> m_sqlMetadata;
    SupportTest::RecordingWarningListener m_listener;
};

} // namespace

TEST_F(FactoryTest, LooksUpCellsWithTheDefaultCType)
{
    TestFactory factory;
    AutoPtr<SqlData> number = Value(SQL_INTEGER);
    SqlCData longTarget(m_cFactory, SQL_C_SLONG);
    EXPECT_EQ(2, MarkOf(factory.CreateNewSqlToCConverter(*number, longTarget, &m_listener).Get()));
    // With SQL_C_DEFAULT the C type follows from the SQL type on the other side: INTEGER leads to
    // the SLONG cell, DECIMAL to CHAR and DOUBLE to the C double. The same target object can
    // therefore serve several SQL types.
    SqlCData defaultTarget(m_cFactory, SQL_C_DEFAULT);
    EXPECT_EQ(2, MarkOf(factory.CreateNewSqlToCConverter(*number, defaultTarget, &m_listener).Get()));

    AutoPtr<SqlData> decimal = Value(SQL_DECIMAL);
    EXPECT_EQ(1, MarkOf(factory.CreateNewSqlToCConverter(*decimal, defaultTarget, &m_listener).Get()));
    AutoPtr<SqlData> dbl = Value(SQL_DOUBLE);
    SqlCData defaultSource(m_cFactory, SQL_C_DEFAULT);
    AutoPtr<ICToSqlConverter> cToSql = factory.CreateNewCToSqlConverter(defaultSource, *dbl, &m_listener);
    // MarkOf takes the other interface, so the cast is written out here.
    EXPECT_EQ(3, static_cast<MarkedConverter*>(cToSql.Get())->m_mark);

    // The order of the two types gives the direction: SQL type first asks about SQL to C, C type
    // first about C to SQL.
    EXPECT_TRUE(factory.CanConvert(TDW_SQL_DECIMAL, TDW_C_CHAR));
    EXPECT_TRUE(factory.CanConvert(TDW_C_DOUBLE, TDW_SQL_DOUBLE));
    EXPECT_FALSE(factory.CanConvert(TDW_SQL_DOUBLE, TDW_C_TYPE_DATE));
    EXPECT_EQ(&TypeConversionInfo::GetInstance(), &factory.GetTypeConversionInfo());
}

TEST_F(FactoryTest, AnEmptyCellNamesBothTypes)
{
    TestFactory factory;
    AutoPtr<SqlData> dbl = Value(SQL_DOUBLE);
    SqlCData dateTarget(m_cFactory, SQL_C_TYPE_DATE);
    // DOUBLE to DATE has no cell, and the lookup throws instead of returning an empty converter.
    // The source type is the first parameter of the message and the target type the second.
    const SupportTest::Thrown thrown = Catch([&] { factory.CreateNewSqlToCConverter(*dbl, dateTarget, &m_listener); });
    EXPECT_EQ("DataConvAlgorithmNotSupported", thrown.m_key);
    ASSERT_EQ(2u, thrown.m_params.size());
    EXPECT_NE(std::string::npos, thrown.m_params[0].find("DOUBLE")) << thrown.m_params[0];
    EXPECT_NE(std::string::npos, thrown.m_params[1].find("DATE")) << thrown.m_params[1];
    AutoPtr<SqlData> date = Value(SQL_TYPE_DATE);
    // A conversion between two SQL types is refused with the same key when it has no entry.
    EXPECT_EQ("DataConvAlgorithmNotSupported", Catch([&] { factory.CreateNewSqlToSqlConverter(*dbl, *date, &m_listener); }).m_key);

    // The factory keeps working, and a custom hook goes before the tables.
    AutoPtr<SqlData> number = Value(SQL_INTEGER);
    SqlCData longTarget(m_cFactory, SQL_C_SLONG);
    EXPECT_EQ(2, MarkOf(factory.CreateNewSqlToCConverter(*number, longTarget, &m_listener).Get()));
    factory.m_custom = true;
    // The pair that threw above now succeeds through the hook. The INTEGER source in the next
    // check is declined by the hook and still reaches its table cell.
    EXPECT_EQ(9, MarkOf(factory.CreateNewSqlToCConverter(*dbl, dateTarget, &m_listener).Get()));
    EXPECT_EQ(2, MarkOf(factory.CreateNewSqlToCConverter(*number, longTarget, &m_listener).Get()));
}

TEST_F(FactoryTest, BindingTimeChecks)
{
    TestFactory factory;
    // The info object asks this factory about its tables, so its answers follow the cells filled
    // in by TestFactory.
    const TypeConversionInfo info(nullptr, nullptr, &factory);
    EXPECT_TRUE(info.CanConvertSqlToC(SQL_DOUBLE, SQL_C_DEFAULT));
    EXPECT_TRUE(info.CanConvertSqlToC(SQL_INTEGER, SQL_C_SLONG));
    EXPECT_FALSE(info.CanConvertSqlToC(SQL_DOUBLE, SQL_C_TYPE_DATE));
    EXPECT_FALSE(info.CanConvertSqlToC(SQL_DOUBLE, 20000));
    // A default C type is accepted before the SQL type is examined: 12345 passes here, but throws
    // when the SQL type has to be resolved, as in the SQL to C check below.
    EXPECT_TRUE(info.CanConvertCToSql(SQL_C_DEFAULT, 12345));
    EXPECT_TRUE(info.CanConvertCToSql(SQL_C_DOUBLE, SQL_DOUBLE));
    EXPECT_FALSE(info.CanConvertCToSql(SQL_C_TYPE_DATE, SQL_DOUBLE));
    EXPECT_EQ("InvalidParamSqlDataType", Catch([&] { info.CanConvertCToSql(SQL_C_CHAR, 99); }).Text());
    // Only the key is compared here and below, which leaves the message parameters out. An unknown
    // type code throws, whereas a known pair without a converter just gives false.
    EXPECT_EQ("TDWTypeNotFoundForSqlType", Catch([&] { info.CanConvertSqlToC(12345, SQL_C_CHAR); }).m_key);
    EXPECT_EQ("TDWTypeNotFoundForCType", Catch([&] { info.CanConvertSqlToC(SQL_DOUBLE, 12345); }).m_key);
    EXPECT_EQ("TDWTypeNotFoundForCType", Catch([&] { info.CanConvertCToSql(12345, SQL_DOUBLE); }).m_key);
}

// The table shows the rule. An unsigned C type decides whatever the SQL type is. A signed one
// decides only when the SQL type is at least as wide: SLONG decides for INTEGER but not for
// SMALLINT. A character type does not decide.
TEST_F(FactoryTest, CTypeDecidesSignedness)
{
    SqlCDataTypeUtilities utilities;
    struct Case
    {
        tolva_int16 m_cType;
        tolva_int16 m_sqlType;
        bool m_changes;
        int m_flag; // the flag afterwards, from -1 (untouched)
    };
    // The plain C types set the flag from IsUnsigned even when they do not decide.
    const Case cases[] = {
        {SQL_C_UTINYINT, SQL_INTEGER, true, 1},  {SQL_C_UBIGINT, SQL_TINYINT, true, 1},
        {SQL_C_ULONG, SQL_SMALLINT, true, 1},    {SQL_C_USHORT, SQL_BIGINT, true, 1},
        {SQL_C_STINYINT, SQL_BIGINT, true, 0},   {SQL_C_SSHORT, SQL_TINYINT, false, -1},
        {SQL_C_SSHORT, SQL_INTEGER, true, 0},    {SQL_C_SLONG, SQL_INTEGER, true, 0},
        {SQL_C_SLONG, SQL_SMALLINT, false, -1},  {SQL_C_SBIGINT, SQL_BIGINT, true, 0},
        {SQL_C_SBIGINT, SQL_INTEGER, false, -1}, {SQL_C_LONG, SQL_BIGINT, true, 0},
        {SQL_C_LONG, SQL_TINYINT, false, 0},     {SQL_C_SHORT, SQL_SMALLINT, true, 0},
        {SQL_C_SHORT, SQL_TINYINT, false, 0},    {SQL_C_TINYINT, SQL_TINYINT, true, 0},
        {SQL_C_CHAR, SQL_INTEGER, false, -1},
    };
    for (const Case& c : cases)
    {
        AutoPtr<SqlCTypeMetadata> cMeta = m_cFactory.CreateNewSqlCTypeMetadata(c.m_cType);
        std::unique_ptr<SqlTypeMetadata> sqlMeta(m_sqlFactory.CreateNewSqlTypeMetadata(c.m_sqlType));
        // Start from the value a change could not give, to see whether it was written.
        bool isUnsigned = (0 == c.m_flag);
        // Remembered because a row with -1 expects the flag to come back exactly as it went in.
        const bool before = isUnsigned;
        // The return value and the flag are checked separately, since they can differ: SQL_C_LONG
        // with TINYINT returns false, yet turns the flag from true to false.
        EXPECT_EQ(c.m_changes, utilities.ChangeSignedness(*cMeta, *sqlMeta, isUnsigned)) << c.m_cType << " " << c.m_sqlType;
        EXPECT_EQ((-1 == c.m_flag) ? before : (1 == c.m_flag), isUnsigned) << c.m_cType << " " << c.m_sqlType;
    }
}

namespace {

// Writes 42 and reports the result it was made with.
class ReportingConverter : public ISqlToCConverter, public ICToSqlConverter
{
public:
    // A function is stored instead of a result because each Convert has to return a new heap
    // object that its caller then owns.
    explicit ReportingConverter(ConversionResult* (*in_result)()) : m_result(in_result) {}
    // The value is written before the result is made, so a test can see that the data arrived even
    // when the conversion reports a problem. The buffer must have room for a 32-bit integer.
    ConversionResult* Convert(SqlData&, SqlCData& io_target) override
    {
        *static_cast<tolva_int32*>(io_target.GetBuffer()) = 42;
        return m_result();
    }
    // The same in the other direction, with a buffer that must hold a double.
    ConversionResult* Convert(SqlCData&, SqlData& io_target) override
    {
        *static_cast<tolva_double64*>(io_target.GetBuffer()) = 42.0;
        return m_result();
    }

private:
    ConversionResult* (*m_result)();
};

ConversionResult* Truncated()
{
    return ConversionResult::STRING_TRUNCATION_CONV_RESULT();
}

ConversionResult* OutOfRange()
{
    return ConversionResult::NUMERIC_OUT_OF_RANGE_CONV_RESULT(CONV_OVERFLOW_TOO_LARGE);
}

AutoPtr<ISqlToCConverter> TruncatingSqlToC(const SqlTypeMetadata&, const SqlCTypeMetadata&, IConversionFlagsSource*)
{
    return AutoPtr<ISqlToCConverter>(new ReportingConverter(&Truncated));
}

AutoPtr<ICToSqlConverter> OverflowingCToSql(const SqlCTypeMetadata&, const SqlTypeMetadata&, IConversionFlagsSource*)
{
    return AutoPtr<ICToSqlConverter>(new ReportingConverter(&OutOfRange));
}

class ReportingFactory : public SqlConverterFactory
{
public:
    ReportingFactory()
    {
        // One cell reports a warning and the other an error, which lets a single factory show both
        // ways a holder treats a result.
        m_sqlToCConverterTable[TDW_SQL_SINTEGER][TDW_C_SLONG] = &TruncatingSqlToC;
        m_cToSqlConverterTable[TDW_C_DOUBLE][TDW_SQL_DOUBLE] = &OverflowingCToSql;
    }
};

} // namespace

// Holders convert through the process-wide factory: warnings are posted, errors thrown.
TEST_F(FactoryTest, HoldersConvertThroughTheProcessWideFactory)
{
    // Convert on a holder takes no factory argument, so the instance has to be set before the
    // first conversion.
    SingletonWrapperT<SqlConverterFactory>::SetInstance(new ReportingFactory());
    AutoPtr<SqlData> number = Value(SQL_INTEGER);
    SqlCData target(m_cFactory, SQL_C_SLONG);
    tolva_int32 buffer = 0;
    // The target writes straight into the caller's variable, which must outlive the conversion.
    target.SetBuffer(&buffer);
    target.Convert(*number, &m_listener);
    EXPECT_EQ(42, buffer);
    ASSERT_EQ(1u, m_listener.m_posts.size());
    // Convert was given no position, so row and column are posted as 0.
    EXPECT_EQ("warning 01004 StrRightTrunc 0/0", m_listener.m_posts[0].Text());

    AutoPtr<SqlData> dbl = Value(SQL_DOUBLE);
    SqlCData source(m_cFactory, SQL_C_DOUBLE);
    // An error is thrown and not posted, even though a listener is given; without a position its
    // message says Unknown twice.
    EXPECT_EQ("NumericValOutOfRange(Unknown,Unknown)", Catch([&] { dbl->Convert(source, &m_listener); }).Text());
    // The value written before the error is still in the holder: throwing does not undo the
    // conversion.
    EXPECT_EQ(42.0, *static_cast<tolva_double64*>(dbl->GetBuffer()));
    AutoPtr<SqlData> date = Value(SQL_TYPE_DATE);
    // There is no cell from a C double to DATE, so the lookup itself throws and no converter runs.
    EXPECT_EQ("DataConvAlgorithmNotSupported", Catch([&] { date->Convert(source, &m_listener); }).m_key);
    // The instance is process-wide, so it is cleared here to keep this factory out of later tests.
    SingletonWrapperT<SqlConverterFactory>::SetInstance(nullptr);
}
