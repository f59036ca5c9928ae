// Native queries from their SQL text: the PASSING values evaluated afresh
// for every execution and handed to the data store by name and type, the
// rows of the result it gives, a conversion of its columns when it asks for
// one, and the refusals of a result of the wrong shape.
#include "sql_test_support.h"

#include "Support/PlatformAbstraction/Threading/SingletonWrapperT.h"
#include "Support/TypedDataWrapper/SqlTypeMetadataFactory.h"
#include "VAZAziruz/DSIExt/DSIExtNamedInputParameterValue.h"
#include "VAZAziruz/DSIExt/DSIExtNativeResultSet.h"

using namespace MaterializerTest;

namespace {

// Runs "q": rows (i, "r<i>", i * 10) for i = 1 .. x, the value x of the
// first PASSING value; records every run as "name:type=value,...".
class TestNative : public DSIExtNativeResultSet
{
public:
    explicit TestNative(const tolva_wstring& in_text)
        : DSIExtNativeResultSet(in_text), m_bookmarkSize(MemoryTable({}).GetBookmarkSize())
    {
    }

    SharedPtr<DSIExtResultSet> Execute(std::vector<DSIExtNamedInputParameterValue>& in_params) override
    {
        std::string run;
        tolva_int32 count = 0;
        for (DSIExtNamedInputParameterValue& param : in_params)
        {
            const tolva_int32 value = param.GetInt32Value();
            run += (run.empty() ? "" : ",") + param.GetParamName().GetAsUTF8() + "=" + std::to_string(value);
            if (0 == count)
            {
                count = value;
            }
        }
        m_runs.push_back(run);
        if (m_giveNothing)
        {
            return SharedPtr<DSIExtResultSet>();
        }
        std::vector<TestRow> rows;
        for (tolva_int32 i = 1; i <= count; ++i)
        {
            rows.push_back({m_deliverDouble ? TestCell::Double(i) : TestCell::Int(i),
                            TestCell::Text("r" + std::to_string(i)), TestCell::Int(i * 10)});
        }
        std::vector<DSIResultSetColumn*> columns{NewColumn("a", m_deliverDouble ? SQL_DOUBLE : SQL_INTEGER),
                                                 NewColumn("b", SQL_VARCHAR)};
        if (m_extraColumn)
        {
            columns.push_back(NewColumn("c", SQL_INTEGER));
        }
        m_last = new MemoryTable(columns, rows);
        return m_last;
    }
    // The store delivers column a as DOUBLE when asked to.
    bool UpdateColumnMetadata(const std::vector<SqlTypeMetadata*>& in_types,
                              AutoVector<SqlTypeMetadata>& io_expected) override
    {
        if (!m_deliverDouble)
        {
            return false;
        }
        EXPECT_EQ(SQL_INTEGER, in_types.at(0)->GetSqlType());
        *(io_expected.begin()) =
            SingletonWrapperT<SqlTypeMetadataFactory>::GetInstance()->CreateNewSqlTypeMetadata(SQL_DOUBLE);
        return true;
    }
    tolva_uint16 GetBookmarkSize() override { return m_bookmarkSize; }

    std::vector<std::string> m_runs;
    SharedPtr<DSIExtResultSet> m_last;
    bool m_giveNothing = false;
    bool m_deliverDouble = false;
    bool m_extraColumn = true;
    tolva_uint16 m_bookmarkSize;
};

struct NativeSql
{
    NativeSql()
        : m_sql([this](EngineTestDataEngine& io_engine) {
              io_engine.m_createNative = [this](const tolva_wstring& in_text, const std::vector<tolva_wstring>&) {
                  m_native = new TestNative(in_text);
                  m_configure(*m_native);
                  return SharedPtr<DSIExtNativeResultSet>(m_native.Get());
              };
          })
    {
    }

    std::function<void(TestNative&)> m_configure = [](TestNative&) {};
    SharedPtr<TestNative> m_native;
    SqlObjects m_sql;
};

const char* const NATIVE_QUERY = "{NATIVE 'q' PASSING (? : INTEGER AS x) COLUMNS (a INTEGER, b VARCHAR(10))}";

TEST(SqlNativeTest, EveryExecutionRunsTheTextWithFreshValues)
{
    NativeSql native;
    native.m_sql.Prepare(NATIVE_QUERY);
    EXPECT_EQ((Rows{{"1", "r1"}, {"2", "r2"}, {"1", "r1"}}), native.m_sql.RunEach({2, 0, 1}));
    EXPECT_EQ((std::vector<std::string>{"x=2", "x=0", "x=1"}), native.m_native->m_runs);
    // The declared columns are needed, the result's third is not.
    EXPECT_TRUE(native.m_native->m_last->GetDataNeeded(0));
    EXPECT_TRUE(native.m_native->m_last->GetDataNeeded(1));
    EXPECT_FALSE(native.m_native->m_last->GetDataNeeded(2));
    EXPECT_NE(std::string::npos, native.m_sql.TreeLog().find("ETNativeRelationalExpr")) << native.m_sql.TreeLog();
    EXPECT_EQ(std::string::npos, native.m_sql.TreeLog().find("ETRelationalConvert")) << native.m_sql.TreeLog();
}

TEST(SqlNativeTest, ColumnsTheStoreDeliversInOtherTypesAreConverted)
{
    NativeSql native;
    native.m_configure = [](TestNative& io_native) { io_native.m_deliverDouble = true; };
    native.m_sql.Prepare(NATIVE_QUERY);
    EXPECT_EQ((Rows{{"1", "r1"}, {"2", "r2"}}), native.m_sql.RunEach({2}));
    EXPECT_NE(std::string::npos, native.m_sql.TreeLog().find("ETRelationalConvert\n        ETNativeRelationalExpr"))
        << native.m_sql.TreeLog();
}

TEST(SqlNativeTest, AResultOfTheWrongShapeIsRefused)
{
    const std::vector<std::function<void(TestNative&)>> faults{
        [](TestNative& io_native) { io_native.m_giveNothing = true; },
        [](TestNative& io_native) { ++io_native.m_bookmarkSize; },
    };
    for (size_t i = 0; i < faults.size(); ++i)
    {
        SCOPED_TRACE(i);
        NativeSql native;
        native.m_configure = faults[i];
        native.m_sql.Prepare(NATIVE_QUERY);
        // Refused when the result is opened, by the first move.
        std::string state;
        try
        {
            native.m_sql.RunEach({1});
            state = LastErrorState(native.m_sql.m_objects.m_warnings);
        }
        catch (const ErrorException& e)
        {
            state = EngineStateOf(e);
        }
        EXPECT_EQ("HY000", state);
    }
}

} // namespace
