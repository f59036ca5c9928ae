// A prepared query keeps its plan across executions of one parameter set:
// new values are re-bound into the kept plan without optimising or
// materializing again, and the plan is built anew when what it was built
// under changed (the schema generation, a parameter's binding) or when it
// is still open under an earlier result set.
#include "sql_test_support.h"

#include "VAZAziruz/DSIExt/DSIExtQueryExecutor.h"
#include "VAZAziruz/ETree/ETResultSetFactory.h"

using namespace MaterializerTest;

namespace {

struct PlanReuse : SqlObjects
{
    const ETResultSetFactory& Factory()
    {
        const ETResultSetFactory* factory = dynamic_cast<const ETResultSetFactory*>(
            static_cast<DSIExtQueryExecutor&>(*m_executor).GetResultFactory());
        EXPECT_NE(nullptr, factory);
        return *factory;
    }

    // One execution with the one parameter source; the rows, and the SQL
    // type of the first result column.
    Rows RunWith(TestSource& in_source, tolva_int16* out_firstType = nullptr)
    {
        TestParameterSets inputs(1, IParamSourceVector{&in_source});
        TestParameterSets outputs(1);
        m_statuses.reset(new TestStatuses(1));
        m_executor->Execute(&m_objects.m_warnings, &inputs, &outputs, m_statuses.get());
        IResult* result = m_executor->GetResults()->GetCurrentResult();
        std::vector<tolva_uint16> columns;
        for (tolva_uint16 i = 0; i < result->GetSelectColumns()->GetColumnCount(); ++i)
        {
            columns.push_back(i);
        }
        if (nullptr != out_firstType)
        {
            *out_firstType = result->GetSelectColumns()->GetColumn(0)->GetMetadata()->GetSqlType();
        }
        result->SetCursorType(DSI_FORWARD_ONLY);
        const Rows rows = ReadRows(*result, columns);
        result->CloseCursor();
        return rows;
    }
};

TEST(PlanReuseTest, NewValuesAreReboundIntoTheKeptPlan)
{
    PlanReuse statement;
    statement.Prepare("SELECT a, b FROM t WHERE a >= ?");
    const struct
    {
        tolva_int32 m_value;
        Rows m_rows;
    } executions[] = {
        {3, {{"3", "y"}, {"4", "x"}}},
        {4, {{"4", "x"}}},
        {1, {{"1", "x"}, {"2", "x"}, {"3", "y"}, {"4", "x"}}},
        {9, {}},
    };
    for (const auto& execution : executions)
    {
        AutoPtr<TestSource> source(TestSource::Int(1, execution.m_value));
        EXPECT_EQ(execution.m_rows, statement.RunWith(*source)) << execution.m_value;
    }
    EXPECT_EQ(1u, statement.Factory().GetPlansBuilt());
    EXPECT_EQ(3u, statement.Factory().GetPlansReused());
    // The table was opened once, for the one plan.
    EXPECT_EQ(1u, statement.m_objects.m_engine->m_opened.size());
    EXPECT_NE(std::string::npos, statement.TreeLog().find("ETTable")) << statement.TreeLog();

    // A NULL value re-binds as well: no row compares with it.
    AutoPtr<TestSource> none(TestSource::Int(1, 0));
    none->m_isNull = true;
    EXPECT_EQ(Rows{}, statement.RunWith(*none));
    EXPECT_EQ(4u, statement.Factory().GetPlansReused());
}

// Each change between two executions, and what the second one must show.
TEST(PlanReuseTest, AChangeThePlanDependsOnBuildsItAnew)
{
    const tolva_int32 two = 2;
    const struct
    {
        const char* m_name;
        const char* m_sql;
        std::function<void(PlanReuse&, TestSource&)> m_change;
        Rows m_rows;
        tolva_int16 m_firstType;
    } cases[] = {
        {"the schema generation moved", "SELECT a FROM t WHERE a = ?",
         [](PlanReuse& io_statement, TestSource&) { ++io_statement.m_objects.m_engine->m_schemaGeneration; },
         {{"2"}}, SQL_INTEGER},
        // The result column is the parameter itself: its type follows the binding.
        {"the parameter is bound as another SQL type", "SELECT ?, a FROM t WHERE a = 3",
         [](PlanReuse&, TestSource& io_source) {
             io_source.m_sqlType = SQL_VARCHAR;
             io_source.m_bytes = "two";
         },
         {{"two", "3"}}, SQL_VARCHAR},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.m_name);
        PlanReuse statement;
        statement.Prepare(c.m_sql);
        AutoPtr<TestSource> source(new TestSource(1, SQL_INTEGER, std::string(reinterpret_cast<const char*>(&two), 4)));
        statement.RunWith(*source);
        statement.RunWith(*source);
        EXPECT_EQ(1u, statement.Factory().GetPlansBuilt());
        c.m_change(statement, *source);
        tolva_int16 type = 0;
        EXPECT_EQ(c.m_rows, statement.RunWith(*source, &type));
        EXPECT_EQ(c.m_firstType, type);
        EXPECT_EQ(2u, statement.Factory().GetPlansBuilt());
        EXPECT_EQ(1u, statement.Factory().GetPlansReused());
    }
}

// A result set left open keeps its plan: the next execution builds its own
// (the executor then drops the open one), which the one after reuses.
TEST(PlanReuseTest, APlanStillOpenIsNotSharedWithTheNextExecution)
{
    PlanReuse statement;
    statement.Prepare("SELECT a FROM t WHERE a > ?");
    AutoPtr<TestSource> three(TestSource::Int(1, 3));
    TestParameterSets inputs(1, IParamSourceVector{three.Get()});
    TestParameterSets outputs(1);
    statement.m_statuses.reset(new TestStatuses(1));
    statement.m_executor->Execute(&statement.m_objects.m_warnings, &inputs, &outputs, statement.m_statuses.get());
    IResult* open = statement.m_executor->GetResults()->GetCurrentResult();
    open->SetCursorType(DSI_FORWARD_ONLY);
    ASSERT_TRUE(open->Move(DSI_DIR_NEXT, 1));
    AutoPtr<TestSource> one(TestSource::Int(1, 1));
    EXPECT_EQ((Rows{{"2"}, {"3"}, {"4"}}), statement.RunWith(*one));
    EXPECT_EQ(2u, statement.Factory().GetPlansBuilt());
    EXPECT_EQ(0u, statement.Factory().GetPlansReused());
    AutoPtr<TestSource> two(TestSource::Int(1, 2));
    EXPECT_EQ((Rows{{"3"}, {"4"}}), statement.RunWith(*two));
    EXPECT_EQ(2u, statement.Factory().GetPlansBuilt());
    EXPECT_EQ(1u, statement.Factory().GetPlansReused());
}

} // namespace
