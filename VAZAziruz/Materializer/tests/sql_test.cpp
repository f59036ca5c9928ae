// Statements from their SQL text through the engine's prepare and execute
// over the data-engine tests' in-memory tables: the execution trees the
// materializer builds (filters evaluated where nothing absorbed them, CAST
// free to its own type, IN lists as OR chains), parameters bound from the
// application's sources and their errors, and the refusals.
#include "materializer_test_support.h"

#include "DSI/IParameterSource.h"
#include "DSI/IResult.h"
#include "DSI/IResults.h"
#include "Support/TypedDataWrapper/SqlTypeMetadataFactory.h"
#include "VAZAziruz/AETree/AEValueList.h"
#include "VAZAziruz/AETree/Boolean/AEInPredicate.h"
#include "VAZAziruz/AETree/Relational/AETable.h"
#include "VAZAziruz/AETree/Value/AECastFn.h"
#include "VAZAziruz/AETree/Value/AEColumn.h"
#include "VAZAziruz/AETree/Value/AELiteral.h"
#include "VAZAziruz/ETree/Boolean/ETOr.h"
#include "VAZAziruz/Materializer/ETTolvaMaterializer.h"

#include <cstring>

using namespace MaterializerTest;

namespace {

typedef std::vector<std::vector<std::string>> Rows;

// The SQLSTATE of the last error posted; empty when none was.
std::string LastErrorState(const SupportTest::RecordingWarningListener& in_listener)
{
    for (auto post = in_listener.m_posts.rbegin(); post != in_listener.m_posts.rend(); ++post)
    {
        if (post->m_isError)
        {
            return post->m_sqlState;
        }
    }
    return std::string();
}

// One input parameter of an SQL type with its bytes, or NULL, or asking
// for the default; the direction it is bound in may be set.
class TestSource : public IParameterSource
{
public:
    TestSource(tolva_uint16 in_number, tolva_int16 in_sqlType, std::string in_bytes)
        : m_number(in_number), m_sqlType(in_sqlType), m_bytes(std::move(in_bytes))
    {
    }
    static TestSource* Int(tolva_uint16 in_number, tolva_int32 in_value)
    {
        return new TestSource(in_number, SQL_INTEGER, std::string(reinterpret_cast<const char*>(&in_value), 4));
    }

    tolva_int32 GetIntervalPrecision() const override { return 0; }
    tolva_uint32 GetLength() const override { return 0; }
    tolva_wstring GetName() const override { return tolva_wstring(); }
    tolva_int16 GetNumPrecRadix() const override { return 0; }
    DSIParameterType GetParameterType() const override { return m_direction; }
    tolva_int16 GetPrecision() const override { return 0; }
    tolva_int16 GetScale() const override { return 0; }
    EncodingType GetEncoding() const override { return ENC_UTF8; }
    tolva_int16 GetSqlType() const override { return m_sqlType; }
    DSINullable IsNullable() const override { return DSI_NULLABLE; }
    bool IsUnsigned() const override { return false; }
    tolva_uint16 GetParameterNumber() const override { return m_number; }
    bool IsCaseSensitive() const override { return false; }
    bool IsUnnamed() const override { return true; }
    const SqlTypeMetadata* GetMetadata() const override { return nullptr; }
    void SetCaseSensitive(bool) override {}
    void SetIntervalPrecision(tolva_int32) override {}
    void SetLength(tolva_uint32) override {}
    void SetName(const tolva_wstring&) override {}
    void SetParameterType(DSIParameterType) override {}
    void SetPrecision(tolva_int16) override {}
    void SetScale(tolva_int16) override {}
    void SetEncoding(EncodingType) override {}
    void SetNullable(DSINullable) override {}
    void SetSQLType(tolva_int16) override {}
    void SetUnnamed(bool) override {}
    tolva_int32 GetOctetLength() const override { return 0; }
    tolva_int16 GetDataSourceType() const override { return 0; }
    bool HasBindingChanged() const override { return false; }
    void SetUnsigned(bool) override {}
    SqlData* GetSqlDataForOutput() override { return nullptr; }
    bool IsPushedValue() const override { return false; }
    bool IsNull() const override { return m_isNull; }
    bool IsInputDefaultValue() const override { return m_isDefault; }
    const void* GetInputData(tolva_uint32& out_length) override
    {
        const std::string& bytes = (nullptr == m_position) ? m_bytes : m_perSet.at(*m_position - 1);
        out_length = static_cast<tolva_uint32>(bytes.size());
        return bytes.data();
    }
    SqlData* GetInputSqlData() override { return nullptr; }

    tolva_uint16 m_number;
    tolva_int16 m_sqlType;
    std::string m_bytes;
    DSIParameterType m_direction = DSI_PARAM_INPUT;
    bool m_isNull = false;
    bool m_isDefault = false;
    // With a position, the bytes of the set it names instead.
    const size_t* m_position = nullptr;
    std::vector<std::string> m_perSet;
};

// A data engine with the table t (a INTEGER, b VARCHAR) of five rows.
struct SqlObjects
{
    SqlObjects()
    {
        EngineTestTable table;
        table.m_identifier = Named("<NULL>", "<NULL>", "t");
        table.m_open = []() {
            return MakeMemoryTable({{"a", SQL_INTEGER}, {"b", SQL_VARCHAR}},
                                   {{TestCell::Int(1), TestCell::Text("x")},
                                    {TestCell::Int(2), TestCell::Text("x")},
                                    {TestCell::Int(3), TestCell::Text("y")},
                                    {TestCell::Int(4), TestCell::Text("x")},
                                    {TestCell::Null(), TestCell::Text("x")}});
        };
        m_objects.m_engine->m_tables.push_back(table);
    }

    // Prepared; the tree logs of the executions it runs are read from it.
    void Prepare(const std::string& in_sql)
    {
        m_executor.Clear();
        m_executor = m_objects.m_engine->Prepare(tolva_wstring::CreateFromUTF8(in_sql));
    }

    // Each set with the same sources; the rows of every result in order.
    Rows Run(size_t in_sets = 1, const IParamSourceVector& in_sources = IParamSourceVector())
    {
        TestParameterSets inputs(in_sets, in_sources);
        return RunSets(inputs);
    }
    // Each set with its own value of the one integer parameter.
    Rows RunEach(const std::vector<tolva_int32>& in_values)
    {
        AutoPtr<TestSource> source(TestSource::Int(1, 0));
        for (tolva_int32 value : in_values)
        {
            source->m_perSet.emplace_back(reinterpret_cast<const char*>(&value), sizeof(value));
        }
        TestParameterSets inputs(in_values.size(), IParamSourceVector{source.Get()});
        source->m_position = &inputs.GetPosition();
        return RunSets(inputs);
    }

    Rows RunSets(TestParameterSets& io_inputs)
    {
        const size_t sets = io_inputs.GetParameterSetCount();
        TestParameterSets outputs(sets);
        m_statuses.reset(new TestStatuses(sets));
        m_executor->Execute(&m_objects.m_warnings, &io_inputs, &outputs, m_statuses.get());
        IResults* results = m_executor->GetResults();
        m_resultCount = (nullptr == results) ? 0 : results->GetResultsCount();
        Rows rows;
        if (nullptr == results)
        {
            return rows;
        }
        results->Reset();
        for (IResult* result = results->GetCurrentResult(); nullptr != result;
             result = results->Next() ? results->GetCurrentResult() : nullptr)
        {
            std::vector<tolva_uint16> columns;
            for (tolva_uint16 i = 0; i < result->GetSelectColumns()->GetColumnCount(); ++i)
            {
                columns.push_back(i);
            }
            result->SetCursorType(DSI_FORWARD_ONLY);
            const Rows read = ReadRows(*result, columns);
            result->CloseCursor();
            rows.insert(rows.end(), read.begin(), read.end());
        }
        return rows;
    }

    std::string TreeLog() { return static_cast<DSIExtQueryExecutor&>(*m_executor).GetExecutionTreeLog().GetAsUTF8(); }

    MaterializerObjects m_objects;
    AutoPtr<IQueryExecutor> m_executor;
    std::unique_ptr<TestStatuses> m_statuses;
    tolva_uint16 m_resultCount = 0;
};

TEST(SqlTest, AFilterNobodyAbsorbedIsEvaluatedOverTheTableAsOneChainOfItsConjuncts)
{
    SqlObjects sql;
    sql.Prepare("SELECT a, b FROM t WHERE a > 1 AND b = 'x' AND a <> 4");
    EXPECT_EQ((Rows{{"2", "x"}}), sql.Run());
    // Every conjunct under one selection over the table; their order is
    // the one the tree was built in.
    const std::string log = sql.TreeLog();
    EXPECT_EQ(0u, log.find("ETQuery\n"
                           "    ETProject\n"
                           "        ETSelect\n"
                           "            ETTable: cat..memory\n"
                           "            ETAnd\n"))
        << log;
    size_t comparisons = 0;
    for (size_t at = log.find("ETComparison"); std::string::npos != at; at = log.find("ETComparison", at + 1))
    {
        ++comparisons;
    }
    EXPECT_EQ(3u, comparisons) << log;
    sql.Prepare("SELECT * FROM t");
    EXPECT_EQ(5u, sql.Run().size());
    EXPECT_EQ(std::string::npos, sql.TreeLog().find("ETSelect"));
}

TEST(SqlTest, ANullLiteralIsNullInWhateverTypeItMeets)
{
    SqlObjects sql;
    // Compared, it is unknown; no conversion is built for it.
    sql.Prepare("SELECT a FROM t WHERE a = NULL OR b = 'y'");
    EXPECT_EQ((Rows{{"3"}}), sql.Run());
    const std::string log = sql.TreeLog();
    const size_t null = log.find("ETNull");
    ASSERT_NE(std::string::npos, null) << log;
    const size_t lineStart = log.rfind('\n', null);
    const size_t previousStart = log.rfind('\n', lineStart - 1);
    EXPECT_EQ(std::string::npos, log.substr(previousStart + 1, lineStart - previousStart).find("ETConvert")) << log;
}

TEST(SqlTest, ParametersAreBoundForEverySetAndEveryExecution)
{
    SqlObjects sql;
    sql.Prepare("SELECT a FROM t WHERE a >= ? AND a < ?");
    AutoPtr<TestSource> low(TestSource::Int(1, 2)), high(TestSource::Int(2, 4));
    EXPECT_EQ((Rows{{"2"}, {"3"}}), sql.Run(1, {low.Get(), high.Get()}));
    // The same statement with other values, and three sets at once.
    const tolva_int32 three = 3;
    low->m_bytes.assign(reinterpret_cast<const char*>(&three), sizeof(three));
    EXPECT_EQ((Rows{{"3"}}), sql.Run(1, {low.Get(), high.Get()}));
    EXPECT_EQ((Rows{{"3"}, {"3"}, {"3"}}), sql.Run(3, {low.Get(), high.Get()}));
    // A NULL compares unknown: no row.
    high->m_isNull = true;
    EXPECT_EQ(Rows(), sql.Run(1, {low.Get(), high.Get()}));
}

TEST(SqlTest, CoalescedSetsReadAsOneRowSetFromTheFirstSetWithRows)
{
    for (bool coalesce : {false, true})
    {
        SCOPED_TRACE(coalesce);
        SqlObjects sql;
        if (coalesce)
        {
            sql.m_objects.m_objects.m_connection->SetProperty(DSI_CONN_PARAM_ARRAY_SELECTS,
                                                              AttributeData::MakeNewUInt32AttributeData(2));
        }
        sql.Prepare("SELECT a FROM t WHERE a = ?");
        // The first set has no row: the coalesced set's first row is the second set's.
        EXPECT_EQ((Rows{{"2"}, {"4"}}), sql.RunEach({99, 2, 4}));
        EXPECT_EQ(coalesce ? 1 : 3, sql.m_resultCount);
    }
}

TEST(SqlTest, TheApplicationsParameterErrorsBelongToTheirSet)
{
    struct Case
    {
        const char* m_name;
        std::function<void(TestSource&)> m_change;
        tolva_uint16 m_number;
        const char* m_state;
    };
    const Case cases[] = {
        {"a number beyond the statement's", [](TestSource&) {}, 2, "07002"},
        {"bound as output", [](TestSource& io_source) { io_source.m_direction = DSI_PARAM_OUTPUT; }, 1, "HY105"},
        {"a default the parameter has not", [](TestSource& io_source) { io_source.m_isDefault = true; }, 1, "HY000"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.m_name);
        SqlObjects sql;
        sql.Prepare("SELECT a FROM t WHERE a = ?");
        AutoPtr<TestSource> source(TestSource::Int(c.m_number, 1));
        c.m_change(*source);
        EXPECT_EQ(Rows(), sql.Run(1, {source.Get()}));
        EXPECT_EQ(DSI_PARAMSET_ERROR, sql.m_statuses->m_statuses[0]);
        EXPECT_EQ(c.m_state, LastErrorState(sql.m_objects.m_warnings));
    }
    // Bound input-output, a parameter of the input kind is accepted.
    SqlObjects sql;
    sql.Prepare("SELECT a FROM t WHERE a = ?");
    AutoPtr<TestSource> both(TestSource::Int(1, 3));
    both->m_direction = DSI_PARAM_INPUT_OUTPUT;
    EXPECT_EQ((Rows{{"3"}}), sql.Run(1, {both.Get()}));
}

TEST(SqlTest, OperatorsWithoutExecutionNodesAreNotSupported)
{
    const char* const statements[] = {
        "SELECT a FROM t WHERE b IS NULL",
        "SELECT -a FROM t",
        "SELECT a FROM t ORDER BY a",
        "SELECT DISTINCT a FROM t",
        "SELECT COUNT(*) FROM t",
        "SELECT x.a FROM t AS x, t AS y",
    };
    for (const char* statement : statements)
    {
        SCOPED_TRACE(statement);
        SqlObjects sql;
        // Refused when the tree is built, or, at execution, posted against the set.
        std::string state;
        try
        {
            sql.Prepare(statement);
            EXPECT_EQ(Rows(), sql.Run());
            state = LastErrorState(sql.m_objects.m_warnings);
        }
        catch (const ErrorException& e)
        {
            state = EngineStateOf(e);
        }
        EXPECT_EQ("HYC00", state);
    }
}

// Trees the builder does not make from text yet, built by hand: CAST and IN.
class HandBuiltTest : public ::testing::Test
{
protected:
    HandBuiltTest()
        : m_table(MakeMemoryTable({{"a", SQL_INTEGER}},
                                  {{TestCell::Int(1)}, {TestCell::Int(2)}, {TestCell::Int(3)}, {TestCell::Null()}})),
          m_materializer(&m_objects.Context())
    {
        m_leaf = m_materializer.MaterializeRelationalExpr(&m_table, nullptr);
    }

    SharedPtr<AEValueExpr> Column() { return SharedPtr<AEValueExpr>(new AEColumn(&m_table, 0)); }
    static SqlTypeMetadata* Type(tolva_int16 in_sqlType, tolva_uint64 in_length = 0)
    {
        SqlTypeMetadata* type = NewTypeMetadata(in_sqlType);
        if (0 != in_length)
        {
            type->SetLengthOrIntervalPrecision(in_length);
        }
        return type;
    }
    SharedPtr<AEValueExpr> Cast(SqlTypeMetadata* in_target, const tolva_wstring& in_format = tolva_wstring())
    {
        AutoPtr<AEValueList> arguments(new AEValueList());
        arguments->AddNode(Column());
        std::vector<SqlTypeMetadata*> expected{in_target->Clone()};
        return SharedPtr<AEValueExpr>(new AECastFn(tolva_wstring("CAST"), SE_FN_CAST, AutoPtr<SqlTypeMetadata>(in_target),
                                                   AutoPtr<DSIColumnMetadata>(new DSIColumnMetadata()), arguments,
                                                   expected, in_format));
    }
    std::vector<std::string> Values(ETValueExpr& in_value, SqlTypeMetadata& in_type)
    {
        std::vector<std::string> values;
        m_leaf->Open(ETRelationalExpr::Context());
        in_value.Open();
        while (m_leaf->Move(ETMoveRequest()))
        {
            AutoPtr<SqlData> data = SingletonWrapperT<SqlDataFactory>::GetInstance()->CreateNewSqlData(in_type);
            ETDataRequest request(data.Get(), 0, RETRIEVE_ALL_DATA);
            in_value.RetrieveData(request);
            values.push_back(data->IsNull() ? "<NULL>"
                             : in_type.IsAnyCharacterType()
                                 ? std::string(static_cast<const char*>(data->GetBuffer()), data->GetLength())
                                 : std::to_string(*static_cast<const tolva_int32*>(data->GetBuffer())));
        }
        in_value.Close();
        m_leaf->Close();
        m_leaf->Reset();
        return values;
    }

    MaterializerObjects m_objects;
    AETable m_table;
    ETTolvaMaterializer m_materializer;
    AutoPtr<ETRelationalExpr> m_leaf;
};

TEST_F(HandBuiltTest, ACastToItsOwnTypeIsTheOperandItselfAndAnotherTypeAConversion)
{
    SharedPtr<AEValueExpr> same = Cast(Type(SQL_INTEGER));
    SharedPtr<ETValueExpr> sameNode = m_materializer.MaterializeValueExpr(same.Get());
    EXPECT_EQ(ET_NODE_COLUMN_REF, sameNode->GetNodeType());

    SharedPtr<AEValueExpr> text = Cast(Type(SQL_VARCHAR, 10));
    SharedPtr<ETValueExpr> textNode = m_materializer.MaterializeValueExpr(text.Get());
    EXPECT_EQ(ET_NODE_CONVERT, textNode->GetNodeType());
    EXPECT_EQ(textNode.Get(), text->GetMaterializedExpr());
    EXPECT_EQ((std::vector<std::string>{"1", "2", "3", "<NULL>"}), Values(*textNode, *text->GetMetadata()));

    SharedPtr<AEValueExpr> formatted = Cast(Type(SQL_VARCHAR, 10), tolva_wstring("YYYY"));
    const ErrorException refusal = EngineErrorOf([&]() { m_materializer.MaterializeValueExpr(formatted.Get()); });
    EXPECT_EQ("CastFormatNotSupported", EngineKeyOf(refusal));
}

TEST_F(HandBuiltTest, AnInListIsAChainOfEqualitiesJoinedByOr)
{
    const auto list = [](std::initializer_list<const char*> in_values) {
        AutoPtr<AEValueList> values(new AEValueList());
        for (const char* value : in_values)
        {
            values->AddNode(SharedPtr<AEValueExpr>(new AELiteral(PS_LITERAL_USINT, tolva_wstring(value), false, true)));
        }
        return AutoPtr<AENode>(values.Detach());
    };
    const auto left = [&]() {
        AutoPtr<AEValueList> row(new AEValueList());
        row->AddNode(Column());
        return row;
    };
    AEInPredicate three(&m_objects.EngineContext(), left(), list({"1", "3", "7"}));
    AutoPtr<ETBooleanExpr> chain = m_materializer.MaterializeBooleanExpr(&three);
    // ((a = 1 OR a = 3) OR a = 7)
    ASSERT_EQ(ET_NODE_OR, chain->GetNodeType());
    EXPECT_EQ(ET_NODE_OR, chain->GetChild(0)->GetNodeType());
    EXPECT_EQ(ET_NODE_COMPARISON, chain->GetChild(1)->GetNodeType());
    m_leaf->Open(ETRelationalExpr::Context());
    chain->Open();
    std::vector<ETBooleanValue> answers;
    while (m_leaf->Move(ETMoveRequest()))
    {
        answers.push_back(chain->Evaluate().GetValue());
    }
    chain->Close();
    m_leaf->Close();
    m_leaf->Reset();
    EXPECT_EQ((std::vector<ETBooleanValue>{ET_TRUE, ET_FALSE, ET_TRUE, ET_UNKNOWN}), answers);

    AEInPredicate one(&m_objects.EngineContext(), left(), list({"2"}));
    EXPECT_EQ(ET_NODE_COMPARISON, m_materializer.MaterializeBooleanExpr(&one)->GetNodeType());
}

// CAST of a text to a shorter character type keeps the declared number of
// characters (not bytes), and posts no warning: one posted while the value
// is fetched would read as a truncation of the application's buffer.
TEST(SqlTest, ACastToAShorterTextCutsItToTheDeclaredCharacters)
{
    struct Case
    {
        const char* m_sql;
        const char* m_kept;
    };
    const Case cases[] = {
        {"SELECT CAST('abcdef' AS VARCHAR(3)) FROM t WHERE a = 1", "abc"},
        {"SELECT CAST('abc   ' AS VARCHAR(3)) FROM t WHERE a = 1", "abc"},
        {"SELECT CAST('abcdef' AS CHAR(2)) FROM t WHERE a = 1", "ab"},
        {"SELECT CAST('\xC5\xBC\xC3\xB3\xC5\x82w' AS VARCHAR(2)) FROM t WHERE a = 1", "\xC5\xBC\xC3\xB3"},
        {"SELECT CAST('ab' AS VARCHAR(3)) FROM t WHERE a = 1", "ab"},
        {"SELECT CAST(b AS VARCHAR(1)) FROM t WHERE a = 3", "y"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.m_sql);
        SqlObjects sql;
        sql.Prepare(c.m_sql);
        EXPECT_EQ((Rows{{c.m_kept}}), sql.Run());
        std::vector<std::string> posts;
        for (const auto& post : sql.m_objects.m_warnings.m_posts)
        {
            posts.push_back(post.m_sqlState);
        }
        EXPECT_TRUE(posts.empty());
    }
}

} // namespace
