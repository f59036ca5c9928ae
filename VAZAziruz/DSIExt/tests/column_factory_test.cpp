// The column factory: CREATE TABLE column definitions made into result-set
// columns, their type parameters, and its slot in the custom behaviour
// provider.
#include "engine_test_support.h"

#include "VAZAziruz/DSIExt/DSIExtColumnFactory.h"
#include "VAZAziruz/DSIExt/DSIExtCustomBehaviorProvider.h"

using namespace EngineTest;

namespace {

// The name the engine's type information gives a type.
tolva_wstring ColumnFactoryTypeName(tolva_int16 in_sqlType)
{
    // The metadata lives only for this call, which is enough because the name is returned by
    // value. Taking the name from the metadata lets a case give just the SQL type code; the
    // factory then has to find the way back from the name to that code.
    AutoPtr<SqlTypeMetadata> metadata(NewTypeMetadata(in_sqlType));
    return metadata->GetTypeName();
}

// Keeps the order, because position gives a parameter its meaning: in {"10", "2"} the first is a
// precision and the second a scale. The texts are not checked here, so a malformed number reaches
// the factory and fails there.
std::vector<tolva_wstring> ColumnFactoryParameters(const std::vector<std::string>& in_texts)
{
    std::vector<tolva_wstring> parameters;
    for (const std::string& text : in_texts)
    {
        parameters.push_back(tolva_wstring::CreateFromUTF8(text));
    }
    return parameters;
}

class ColumnFactory : public ::testing::Test
{
protected:
    // The initializers run in the order the members are declared, not as listed here: the
    // statement's objects, then the engine on that statement, then the factory on that engine.
    // Destruction runs backwards, so neither the engine nor the factory outlives what it was built
    // on. Reordering the declarations would break both.
    ColumnFactory() : m_engine(new EngineTestDataEngine(m_objects.m_statement.Get())), m_factory(m_engine.get()) {}

    // Fixes the names and the nullability so that only the type and its parameters vary. An
    // exception from the factory passes straight through, which the tests of refused definitions
    // need.
    AutoPtr<DSIResultSetColumn> Make(tolva_int16 in_sqlType, const std::vector<std::string>& in_parameters)
    {
        return m_factory.CreateColumn(tolva_wstring("cat"), tolva_wstring("sch"), tolva_wstring("tab"),
                                      tolva_wstring("col"), ColumnFactoryTypeName(in_sqlType),
                                      ColumnFactoryParameters(in_parameters), DSI_NULLABLE);
    }

    EngineTestObjects m_objects;
    std::unique_ptr<EngineTestDataEngine> m_engine;
    DSIExtColumnFactory m_factory;
};

} // namespace

TEST_F(ColumnFactory, TypeParametersSetLengthsPrecisionsAndScales)
{
    const struct
    {
        const char* m_name;
        tolva_int16 m_sqlType;
        std::vector<std::string> m_parameters;
        // Zero here, or in the length, means that the case does not compare the value, not that
        // zero is expected. VARCHAR without a length has 0 here and only its length of 1 is
        // compared.
        tolva_uint32 m_columnSize;
        // For an interval this is the precision of the leading field, while the digits of the
        // seconds go to m_precision: DAY TO SECOND(5, 3) expects 5 here and 3 there.
        tolva_unsigned_native m_length;
        // Precision and scale use -1 for "not compared", because zero is a real expectation for
        // them: TIME(0) must have precision 0 and DECIMAL(10) scale 0.
        tolva_int16 m_precision;
        tolva_int16 m_scale;
    } cases[] = {
        {"VARCHAR(20)", SQL_VARCHAR, {"20"}, 20, 20, -1, -1},
        {"WCHAR(7)", SQL_WCHAR, {"7"}, 7, 7, -1, -1},
        {"VARBINARY(16)", SQL_VARBINARY, {"16"}, 16, 16, -1, -1},
        {"VARCHAR without a length", SQL_VARCHAR, {}, 0, 1, -1, -1},
        {"DECIMAL(10, 2)", SQL_DECIMAL, {"10", "2"}, 10, 0, 10, 2},
        {"DECIMAL(10)", SQL_DECIMAL, {"10"}, 10, 0, 10, 0},
        {"NUMERIC", SQL_NUMERIC, {}, 38, 0, 38, 0},
        {"TIMESTAMP(3)", SQL_TYPE_TIMESTAMP, {"3"}, 23, 0, 3, -1},
        {"TIME(0)", SQL_TYPE_TIME, {"0"}, 8, 0, 0, -1},
        {"INTERVAL DAY TO SECOND(5, 3)", SQL_INTERVAL_DAY_TO_SECOND, {"5", "3"}, 0, 5, 3, -1},
        {"INTERVAL SECOND(4)", SQL_INTERVAL_SECOND, {"4"}, 0, 4, 6, -1},
        {"INTERVAL YEAR(3)", SQL_INTERVAL_YEAR, {"3"}, 0, 3, 0, -1},
        {"INTEGER", SQL_INTEGER, {}, 10, 0, -1, -1},
    };
    // Left-out parameters take defaults: NUMERIC becomes 38 and 0, and INTERVAL SECOND(4) still
    // gets 6 digits of fraction. The size of a TIMESTAMP(3) is its width as text: 19 characters
    // for date and time, a point and 3 digits make 23. TIME(0) has no point, which leaves 8.
    for (const auto& c : cases)
    {
        AutoPtr<DSIResultSetColumn> column = Make(c.m_sqlType, c.m_parameters);
        // An assertion rather than an expectation, since the next line dereferences the column.
        ASSERT_FALSE(column.IsNull()) << c.m_name;
        const SqlTypeMetadata& metadata = *column->GetMetadata();
        EXPECT_EQ(c.m_sqlType, metadata.GetSqlType()) << c.m_name;
        if (0 != c.m_columnSize)
        {
            EXPECT_EQ(c.m_columnSize, column->GetColumnSize()) << c.m_name;
        }
        if (0 != c.m_length)
        {
            EXPECT_EQ(c.m_length, metadata.GetLengthOrIntervalPrecision()) << c.m_name;
        }
        if (c.m_precision >= 0)
        {
            EXPECT_EQ(c.m_precision, metadata.GetPrecision()) << c.m_name;
        }
        if (c.m_scale >= 0)
        {
            EXPECT_EQ(c.m_scale, metadata.GetScale()) << c.m_name;
        }
    }
    // The character size follows the length, so the octet length reported
    // for a character column is that of its declared length.
    AutoPtr<DSIResultSetColumn> varchar = Make(SQL_VARCHAR, {"20"});
    EXPECT_EQ(20u, varchar->GetColumnMetadata().m_charOrBinarySize);
}

// Each case passes one parameter more than its type takes, such as three for DECIMAL or one for
// INTEGER. Too few is a different matter: those fall back to defaults, as the test above shows.
TEST_F(ColumnFactory, ParameterCountsATypeDoesNotTakeAreRefused)
{
    const struct
    {
        const char* m_name;
        tolva_int16 m_sqlType;
        std::vector<std::string> m_parameters;
    } cases[] = {
        {"VARCHAR(20, 3)", SQL_VARCHAR, {"20", "3"}},
        {"BINARY(1, 1)", SQL_BINARY, {"1", "1"}},
        {"INTERVAL DAY TO HOUR(2, 1)", SQL_INTERVAL_DAY_TO_HOUR, {"2", "1"}},
        {"INTERVAL YEAR TO MONTH(2, 1)", SQL_INTERVAL_YEAR_TO_MONTH, {"2", "1"}},
        {"INTERVAL DAY TO SECOND(1, 2, 3)", SQL_INTERVAL_DAY_TO_SECOND, {"1", "2", "3"}},
        {"TIMESTAMP(3, 1)", SQL_TYPE_TIMESTAMP, {"3", "1"}},
        {"DECIMAL(10, 2, 1)", SQL_DECIMAL, {"10", "2", "1"}},
        {"INTEGER(4)", SQL_INTEGER, {"4"}},
        {"DOUBLE(8)", SQL_DOUBLE, {"8"}},
        {"GUID(1)", SQL_GUID, {"1"}},
    };
    for (const auto& c : cases)
    {
        const ErrorException error = ErrorOf([&] { Make(c.m_sqlType, c.m_parameters); });
        EXPECT_EQ("InvalidNumberTypeParameters", EngineKeyOf(error)) << c.m_name;
        EXPECT_EQ("HY000", EngineStateOf(error)) << c.m_name;
        // Comparing the whole list also proves that the type name is the only parameter of the
        // message. The extra parentheses keep the macro from splitting its arguments at commas
        // inside the braces.
        EXPECT_EQ((std::vector<std::string>{ColumnFactoryTypeName(c.m_sqlType).GetAsUTF8()}),
                  SupportTest::ShapeOf(error).m_params)
            << c.m_name;
    }
}

TEST_F(ColumnFactory, UnknownTypeNamesAndParametersThatAreNoNumbers)
{
    // Calls the factory directly, because Make starts from a type code and cannot express a name
    // that no type has.
    const ErrorException unknown = ErrorOf([&] {
        m_factory.CreateColumn(tolva_wstring(), tolva_wstring(), tolva_wstring("t"), tolva_wstring("c"),
                               tolva_wstring("NO_SUCH_TYPE"), {}, DSI_NULLABLE);
    });
    EXPECT_EQ("InvalidSqlDataTypeSpecified", EngineKeyOf(unknown));
    EXPECT_EQ("42000", EngineStateOf(unknown));
    EXPECT_EQ((std::vector<std::string>{"NO_SUCH_TYPE"}), SupportTest::ShapeOf(unknown).m_params);

    const struct
    {
        tolva_int16 m_sqlType;
        std::vector<std::string> m_parameters;
        // The key tells three failures apart: text that is no number, a negative value where an
        // unsigned one is read, and a value too large for its target.
        const char* m_key;
    } bad[] = {
        {SQL_VARCHAR, {"twenty"}, "StrToNumConvFailed"},
        {SQL_VARCHAR, {"-1"}, "StrToNumConvFailedUnsigned"},
        {SQL_VARCHAR, {"4294967296"}, "StrToNumConvFailedOverflow"},
        {SQL_DECIMAL, {"40000"}, "StrToNumConvFailedOverflow"},
        {SQL_DECIMAL, {"10", "x"}, "StrToNumConvFailed"},
    };
    // The limits depend on what is read. 4294967296 is 2 to the power of 32, one more than an
    // unsigned 32-bit length can hold. The 40000 for DECIMAL would fit such a length but exceeds
    // 32767, the largest signed 16-bit value.
    for (const auto& b : bad)
    {
        const ErrorException error = ErrorOf([&] { Make(b.m_sqlType, b.m_parameters); });
        // The last parameter labels the failure because it is the bad one in each case; in {"10",
        // "x"} the first is valid.
        EXPECT_EQ(b.m_key, EngineKeyOf(error)) << b.m_parameters.back();
    }
}

TEST_F(ColumnFactory, NamesAndNullabilityAndTheCaseOfTheTypeName)
{
    // The type name is given in lower case on purpose. If the lookup minded case, this call would
    // end in the error for an unknown type. The four names differ, so a swap between them would
    // show.
    AutoPtr<DSIResultSetColumn> column =
        m_factory.CreateColumn(tolva_wstring("cat"), tolva_wstring("sch"), tolva_wstring("tab"), tolva_wstring("col"),
                               tolva_wstring("varchar"), ColumnFactoryParameters({"5"}), DSI_NO_NULLS);
    tolva_wstring text;
    column->GetCatalogName(text);
    EXPECT_EQ("cat", text.GetAsUTF8());
    column->GetSchemaName(text);
    EXPECT_EQ("sch", text.GetAsUTF8());
    column->GetTableName(text);
    EXPECT_EQ("tab", text.GetAsUTF8());
    column->GetName(text);
    EXPECT_EQ("col", text.GetAsUTF8());
    // The factory is given no label, so the column name has to serve as one.
    column->GetLabel(text);
    EXPECT_EQ("col", text.GetAsUTF8());
    EXPECT_EQ(DSI_NO_NULLS, column->IsNullable());
    EXPECT_FALSE(column->IsUnnamed());
    EXPECT_FALSE(column->GetCollation().IsNull()) << "the default collation";

    // An empty column name is accepted and marks the column as unnamed instead of being refused.
    AutoPtr<DSIResultSetColumn> unnamed = m_factory.CreateColumn(
        tolva_wstring(), tolva_wstring(), tolva_wstring("tab"), tolva_wstring(""), ColumnFactoryTypeName(SQL_INTEGER),
        {}, DSI_NULLABLE_UNKNOWN);
    EXPECT_TRUE(unnamed->IsUnnamed());
    EXPECT_EQ(DSI_NULLABLE_UNKNOWN, unnamed->IsNullable());
}

namespace {

// Makes every column of the type name "OWN" a BIGINT, and leaves the rest.
class ColumnFactoryOwnKinds : public DSIExtColumnFactory
{
public:
    using DSIExtColumnFactory::DSIExtColumnFactory;

    AutoPtr<DSIResultSetColumn> CreateCustomColumn(const tolva_wstring&, const tolva_wstring&, const tolva_wstring&,
                                                   const tolva_wstring& in_column, const tolva_wstring& in_typeName,
                                                   const std::vector<tolva_wstring>&, DSINullable) override
    {
        // Counts declined requests too, so a test can see that the hook is consulted for standard
        // types as well.
        ++m_asked;
        if (!in_typeName.IsEqual(tolva_wstring("OWN"), true))
        {
            // A null result means "not mine" and sends the base class on to its standard handling;
            // it is not an error.
            return AutoPtr<DSIResultSetColumn>();
        }
        return AutoPtr<DSIResultSetColumn>(NewColumn(in_column.GetAsUTF8(), SQL_BIGINT));
    }

    int m_asked = 0;
};

class ColumnFactoryProvider : public DSIExtCustomBehaviorProvider
{
public:
    using DSIExtCustomBehaviorProvider::DSIExtCustomBehaviorProvider;
    using DSIExtCustomBehaviorProvider::InitializeColumnFactory;

    // Declaring this overload hides the base class's other ones. The using declaration above
    // brings them back, which the test's call without arguments depends on.
    void InitializeColumnFactory(DSIExtSqlDataEngine* in_engine) override
    {
        // The provider owns the factory once it is set, and m_own only borrows it. Both must
        // change together, because installing another factory deletes the earlier one and would
        // leave m_own dangling.
        m_own = new ColumnFactoryOwnKinds(in_engine);
        SetColumnFactory(m_own);
    }

    ColumnFactoryOwnKinds* m_own = nullptr;
};

} // namespace

TEST_F(ColumnFactory, ADataStoresOwnKindsComeFirst)
{
    ColumnFactoryOwnKinds own(m_engine.get());
    AutoPtr<DSIResultSetColumn> mine = own.CreateColumn(tolva_wstring(), tolva_wstring(), tolva_wstring("t"),
                                                        tolva_wstring("c"), tolva_wstring("OWN"), {}, DSI_NULLABLE);
    EXPECT_EQ(SQL_BIGINT, mine->GetMetadata()->GetSqlType());
    AutoPtr<DSIResultSetColumn> standard =
        own.CreateColumn(tolva_wstring(), tolva_wstring(), tolva_wstring("t"), tolva_wstring("c"),
                         ColumnFactoryTypeName(SQL_REAL), {}, DSI_NULLABLE);
    EXPECT_EQ(SQL_REAL, standard->GetMetadata()->GetSqlType());
    // Two requests, two questions: the hook was asked about the REAL column before the standard
    // handling made it.
    EXPECT_EQ(2, own.m_asked);
}

TEST_F(ColumnFactory, TheProviderInstallsItOverTheEngineAndAnOverrideTakesEffect)
{
    DSIExtCustomBehaviorProvider bare;
    // Construction alone installs no factory; it appears with Initialize, which supplies the
    // engine that the factory reports.
    EXPECT_EQ(nullptr, bare.GetColumnFactory());
    bare.Initialize(*m_engine);
    ASSERT_NE(nullptr, bare.GetColumnFactory());
    EXPECT_EQ(m_engine.get(), bare.GetColumnFactory()->GetDataEngine());

    ColumnFactoryProvider provider;
    provider.Initialize(*m_engine);
    // Non-null only if Initialize reached the override, since nothing else sets this pointer.
    ASSERT_NE(nullptr, provider.m_own);
    EXPECT_EQ(provider.m_own, provider.GetColumnFactory());
    EXPECT_EQ(m_engine.get(), provider.m_own->GetDataEngine());
    // Installing again replaces, and deletes, the one before.
    provider.InitializeColumnFactory();
    EXPECT_EQ(provider.m_own, provider.GetColumnFactory());

    // The context's provider carries one too.
    EXPECT_NE(nullptr, m_engine->GetContext()->GetCustomBehaviorProvider()->GetColumnFactory());
}
