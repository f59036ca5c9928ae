// Statements from their SQL text through the engine's prepare and execute
// over the data-engine tests' in-memory tables: the execution trees the
// materializer builds (filters evaluated where nothing absorbed them, CAST
// free to its own type, IN lists as OR chains or, where the store compares
// the type, one list predicate), parameters bound from the
// application's sources and their errors, and the refusals.
#include "sql_test_support.h"

#include "Support/TypedDataWrapper/SqlTypeMetadataFactory.h"
#include "VAZAziruz/AETree/AEValueList.h"
#include "VAZAziruz/AETree/Boolean/AEInPredicate.h"
#include "VAZAziruz/AETree/Relational/AEInsertionTable.h"
#include "VAZAziruz/AETree/Relational/AETable.h"
#include "VAZAziruz/AETree/Value/AECastFn.h"
#include "VAZAziruz/AETree/Value/AEColumn.h"
#include "VAZAziruz/AETree/Value/AELiteral.h"
#include "VAZAziruz/AETree/Value/AENull.h"
#include "VAZAziruz/DSIExt/DSIExtFunctorFactory.h"
#include "VAZAziruz/ETree/Boolean/ETOr.h"
#include "VAZAziruz/Materializer/ETTolvaMaterializer.h"

#include <cstring>
#include <memory>

using namespace MaterializerTest;

namespace {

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
                           "            ETTable: cat..t\n"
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

// A marker that NULLIF, COALESCE or BETWEEN build twice is one parameter:
// every node of it reads the binding in the bound type, in every set.
TEST(SqlTest, AMarkerBuiltTwiceReadsItsBindingEverywhere)
{
    struct Case
    {
        const char* m_sql;
        std::vector<tolva_int32> m_values;
        Rows m_rows;
    };
    const Case cases[] = {
        {"SELECT NULLIF(6 - ?, 1) FROM t WHERE a = 1", {3, 5}, {{"3"}, {"<NULL>"}}},
        {"SELECT COALESCE(? + 0, 7), NULLIF(a, 9) FROM t WHERE a = 1", {3, 100000}, {{"3", "1"}, {"100000", "1"}}},
        {"SELECT a FROM t WHERE (? + 1) BETWEEN 2 AND a", {1, 3}, {{"2"}, {"3"}, {"4"}, {"4"}}},
        {"SELECT NULLIF(?, 1) FROM t WHERE a = 1", {1, 70000}, {{"<NULL>"}, {"70000"}}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.m_sql);
        SqlObjects sql;
        try
        {
            sql.Prepare(c.m_sql);
            EXPECT_EQ(c.m_rows, sql.RunEach(c.m_values));
            // Executed again: the copies are bound again.
            EXPECT_EQ(c.m_rows, sql.RunEach(c.m_values));
        }
        catch (const ErrorException& e)
        {
            ADD_FAILURE() << EngineStateOf(e) << " " << EngineKeyOf(e);
        }
    }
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

// A derived table on either side of an outer join reads NULL while it has
// no row, as a table does there.
TEST(SqlTest, DerivedTablesUnderOuterJoinsGiveTheRowsOfTheirTables)
{
    const struct
    {
        const char* m_derived;
        const char* m_tables;
    } cases[] = {
        {"SELECT x.a, y.n FROM t AS x LEFT OUTER JOIN (SELECT a FROM t WHERE a > 1) AS y(n) ON y.n = x.a",
         "SELECT x.a, y.a FROM t AS x LEFT OUTER JOIN t AS y ON y.a = x.a AND y.a > 1"},
        {"SELECT y.n, x.a FROM (SELECT a FROM t WHERE a > 1) AS y(n) RIGHT OUTER JOIN t AS x ON y.n = x.a",
         "SELECT y.a, x.a FROM t AS y RIGHT OUTER JOIN t AS x ON y.a = x.a AND y.a > 1"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.m_derived);
        SqlObjects sql;
        const Rows expected = sql.RunOrState(c.m_tables);
        EXPECT_LT(1u, expected.size());
        EXPECT_EQ(expected, sql.RunOrState(c.m_derived));
    }
}

TEST(SqlTest, AQueryWithoutFromHasOneRow)
{
    struct Case
    {
        const char* m_sql;
        Rows m_rows;
    };
    const Case cases[] = {
        {"SELECT 1 + 2, 'x'", {{"3", "x"}}},
        {"SELECT (SELECT b FROM t WHERE a = 3), -4", {{"y", "-4"}}},
        {"SELECT a FROM t WHERE a = (SELECT 2)", {{"2"}}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.m_sql);
        SqlObjects sql;
        EXPECT_EQ(c.m_rows, sql.RunOrState(c.m_sql));
    }
    // Every parameter set runs the one row again.
    SqlObjects sql;
    sql.Prepare("SELECT ? + 1");
    EXPECT_EQ((Rows{{"8"}, {"10"}}), sql.RunEach({7, 9}));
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

    ExecutorObjects m_objects;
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
    const ErrorException refusal = ErrorOf([&]() { m_materializer.MaterializeValueExpr(formatted.Get()); });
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

// Equality of 32-bit integers as a data store's own functor would decide
// it; it counts its calls.
class StoreIntEquality : public DSIExtBinaryBooleanFunctor
{
public:
    explicit StoreIntEquality(std::shared_ptr<int> io_calls) : m_calls(std::move(io_calls)) {}

    ETBoolean Evaluate() override
    {
        ++*m_calls;
        tolva_int32 left = 0;
        tolva_int32 right = 0;
        std::memcpy(&left, m_leftData->GetSqlData()->GetBuffer(), sizeof(left));
        std::memcpy(&right, m_rightData->GetSqlData()->GetBuffer(), sizeof(right));
        return (left == right) ? ETBoolean(ET_TRUE) : ETBoolean(ET_FALSE);
    }

private:
    std::shared_ptr<int> m_calls;
};

// Equality of INTEGER values through StoreIntEquality; nothing else.
class StoreFunctors : public DSIExtFunctorFactory
{
public:
    explicit StoreFunctors(std::shared_ptr<int> io_calls) : m_calls(std::move(io_calls)) {}

    AutoPtr<DSIExtBinaryBooleanFunctor> CreateComparisonFunctor(SEComparisonType in_comparison, SqlTypeMetadata* in_type,
                                                                const DSIColumnMetadata&) override
    {
        if ((SE_COMP_EQ != in_comparison) || (nullptr == in_type) || (SQL_INTEGER != in_type->GetSqlType()))
        {
            return AutoPtr<DSIExtBinaryBooleanFunctor>();
        }
        return AutoPtr<DSIExtBinaryBooleanFunctor>(new StoreIntEquality(m_calls));
    }

private:
    std::shared_ptr<int> m_calls;
};

// An IN list of a type the data store compares itself is one list predicate
// that asks the store's functor for each value until one matches (NULLs
// unknown without asking it); other types stay a chain of the engine's own
// equalities.
TEST(SqlTest, AnInListOfATypeTheStoreComparesIsOneListPredicateOverItsFunctor)
{
    std::shared_ptr<int> calls(new int(0));
    SqlObjects sql([calls](EngineTestDataEngine& io_engine) {
        io_engine.m_makeFunctors = [calls]() { return new StoreFunctors(calls); };
    });
    const struct
    {
        const char* m_sql;
        Rows m_rows;
        const char* m_node;
        int m_calls;
    } cases[] = {
        // a: 1, 2, 3, 4, NULL; the values converted to INTEGER first.
        {"SELECT a FROM t WHERE a IN (3, 1, 7)", {{"1"}, {"3"}}, "ETInVLPredicate", 3 + 2 + 1 + 3},
        {"SELECT a FROM t WHERE a IN (2, CAST(4 AS SMALLINT))", {{"2"}, {"4"}}, "ETInVLPredicate", 2 + 1 + 2 + 2},
        // A list the comparison types otherwise (DECIMAL): the chain.
        {"SELECT a FROM t WHERE a IN (2.0, 4)", {{"2"}, {"4"}}, "ETOr", 0},
        {"SELECT a FROM t WHERE a IN (NULL, 2)", {{"2"}}, "ETInVLPredicate", 1 + 1 + 1 + 1},
        {"SELECT a FROM t WHERE NOT (a IN (1, 2))", {{"3"}, {"4"}}, "ETInVLPredicate", 1 + 2 + 2 + 2},
        {"SELECT b FROM t WHERE b IN ('y', 'z')", {{"y"}}, "ETOr", 0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.m_sql);
        *calls = 0;
        sql.Prepare(c.m_sql);
        EXPECT_EQ(c.m_rows, sql.Run());
        EXPECT_NE(std::string::npos, sql.TreeLog().find(c.m_node)) << sql.TreeLog();
        EXPECT_EQ(c.m_calls, *calls);
    }
}

// The rows of INSERT ... VALUES: each cell converted to its column's type
// (NULL as it is), every move to the next row, bookmarks the row numbers.
TEST_F(HandBuiltTest, InsertionRowsReadInOrderAndGoBackToTheirBookmarks)
{
    AutoVector<AEValueList> rows;
    for (const char* value : {"5", "6", "7"})
    {
        AutoPtr<AEValueList> row(new AEValueList());
        row->AddNode(SharedPtr<AEValueExpr>(new AELiteral(PS_LITERAL_USINT, tolva_wstring(value), false, true)));
        rows.push_back(row.Detach());
    }
    AutoPtr<AEValueList> nullRow(new AEValueList());
    nullRow->AddNode(SharedPtr<AEValueExpr>(new AENull()));
    rows.push_back(nullRow.Detach());
    AEInsertionTable insertion(AutoPtr<IColumns>(m_table.CreateResultSetColumns().Detach()), rows);
    AutoPtr<ETRelationalExpr> values = m_materializer.MaterializeRelationalExpr(&insertion, nullptr);
    ASSERT_EQ(ET_NODE_TABLE_CONSTRUCTOR, values->GetNodeType());
    EXPECT_EQ(ET_NODE_CONVERT, values->GetChild(0)->GetChild(0)->GetNodeType());
    EXPECT_EQ(ET_NODE_NULL, values->GetChild(0)->GetChild(3)->GetNodeType());
    tolva_uint64 count = 0;
    ASSERT_TRUE(values->GetRowCount(count));
    EXPECT_EQ(4u, count);

    SqlTypeMetadata* type = m_table.GetColumn(0)->GetMetadata();
    const auto cell = [&]() {
        AutoPtr<SqlData> data = SingletonWrapperT<SqlDataFactory>::GetInstance()->CreateNewSqlData(*type);
        ETDataRequest request(data.Get(), 0, RETRIEVE_ALL_DATA);
        values->RetrieveData(0, request);
        return data->IsNull() ? std::string("<NULL>") : std::to_string(*static_cast<const tolva_int32*>(data->GetBuffer()));
    };
    values->Open(ETRelationalExpr::Context());
    EXPECT_EQ("InvalidOperation", EngineKeyOf(ErrorOf([&]() { cell(); })));
    ASSERT_EQ(8, values->GetBookmarkSize());
    tolva_byte second[8] = {};
    std::vector<std::string> read;
    while (values->Move(ETMoveRequest(DSI_DIR_PRIOR)))
    {
        read.push_back(cell());
        if ("6" == read.back())
        {
            values->GetBookmark(second);
        }
    }
    EXPECT_EQ((std::vector<std::string>{"5", "6", "7", "<NULL>"}), read);
    EXPECT_TRUE(values->GotoBookmark(second));
    EXPECT_EQ("6", cell());
    // Row 0 and a row past the last name no row: the current row stays.
    const tolva_uint64 none[] = {0, 5};
    for (tolva_uint64 row : none)
    {
        EXPECT_FALSE(values->GotoBookmark(reinterpret_cast<const tolva_byte*>(&row)));
        EXPECT_EQ("6", cell());
    }
    values->Reset();
    ASSERT_TRUE(values->Move(ETMoveRequest()));
    EXPECT_EQ("5", cell());
    values->Close();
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

// Every stage after the parser recurses once per level of the tree: a
// statement nested deeper than the engine's bound is refused (42000) before
// any of them runs, and one within it runs. A long chain of AND or OR is
// made shallow first (below); other operators nest as they are written.
TEST(SqlTest, AStatementNestedBeyondTheBoundIsRefusedBeforeItIsBuilt)
{
    const auto chain = [](const char* in_operand, const char* in_operator, int in_count) {
        std::string text = in_operand;
        for (int i = 1; i < in_count; ++i)
        {
            text += std::string(in_operator) + in_operand;
        }
        return text;
    };
    const auto nested = [](const char* in_open, const char* in_inner, const char* in_close, int in_count) {
        std::string text;
        for (int i = 0; i < in_count; ++i)
        {
            text += in_open;
        }
        text += in_inner;
        for (int i = 0; i < in_count; ++i)
        {
            text += in_close;
        }
        return text;
    };
    SqlObjects sql;
    EXPECT_EQ((Rows{{"500"}}), sql.RunOrState("SELECT " + chain("1", " + ", 500)));
    struct Case
    {
        const char* m_what;
        std::string m_sql;
    };
    const Case cases[] = {
        {"addition", "SELECT " + chain("1", " + ", 50000)},
        {"concatenation", "SELECT " + chain("'a'", " || ", 50000)},
        {"nested negations", "SELECT a FROM t WHERE " + nested("NOT (", "a = 1", ")", 3500)},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.m_what);
        try
        {
            sql.Prepare(c.m_sql);
            ADD_FAILURE() << "prepared";
        }
        catch (const ErrorException& e)
        {
            EXPECT_EQ("42000", EngineStateOf(e));
            EXPECT_EQ("StatementTooDeeplyNested", e.GetMessageKeyOrText().GetAsUTF8());
        }
    }
}

// Ten thousand clauses joined by AND or OR run, and thousands in ON and CASE:
// the chain is balanced, and stays so after the clauses are moved.
TEST(SqlTest, TenThousandClauseChainsOfAndOrRun)
{
    const auto joined = [](const std::string& in_format, const char* in_connective, int in_count = 10000) {
        std::string text;
        for (int i = 0; i < in_count; ++i)
        {
            std::string clause = in_format;
            clause.replace(clause.find('#'), 1, std::to_string(i));
            text += (0 == i ? "" : in_connective) + clause;
        }
        return text;
    };
    struct Case
    {
        std::string m_sql;
        Rows m_rows;
    };
    const Case cases[] = {
        {"SELECT a FROM t WHERE " + joined("a = #", " OR "), {{"1"}, {"2"}, {"3"}, {"4"}}},
        {"SELECT a FROM t WHERE " + joined("a <> # + 3", " AND "), {{"1"}, {"2"}}},
        {"SELECT x.a FROM t AS x JOIN t AS y ON x.a = y.a AND (" + joined("y.a = # + 3", " OR ", 3000) + ") WHERE " +
             joined("x.b <> 'q#'", " AND ", 3000),
         {{"3"}, {"4"}}},
        {"SELECT CASE WHEN " + joined("a = # + 4", " OR ", 3000) + " THEN 'y' ELSE 'n' END FROM t",
         {{"n"}, {"n"}, {"n"}, {"n"}, {"y"}}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.m_sql.substr(0, 60));
        SqlObjects sql;
        EXPECT_EQ(SortedRows(c.m_rows), SortedRows(sql.RunOrState(c.m_sql)));
    }
}

// A CASE of many WHENs is flat, not deep: it runs, and its conditions (which
// nothing can move) are each looked at once by the filter optimiser.
TEST(SqlTest, ACaseOfThousandsOfWhensRuns)
{
    std::string text = "SELECT a, CASE";
    for (int i = 0; i < 5000; ++i)
    {
        text += " WHEN a = " + std::to_string(i) + " THEN 'w" + std::to_string(i) + "'";
    }
    text += " END FROM t WHERE a = 2";
    SqlObjects sql;
    EXPECT_EQ((Rows{{"2", "w2"}}), sql.RunOrState(text));
}
