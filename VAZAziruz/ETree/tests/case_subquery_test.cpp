// CASE in both forms, scalar subqueries, a data store's native values and
// scalar functions, over hand-built nodes.
#include "etree_test_support.h"

#include "DSI/Client/DSIUnicodeCollation.h"
#include "VAZAziruz/DSIExt/DSIExtFunctorFactory.h"
#include "VAZAziruz/DSIExt/DSIExtNamedInputParameterValue.h"
#include "VAZAziruz/ETree/Relational/ETTable.h"
#include "VAZAziruz/ETree/Value/ETNativeValueExpr.h"
#include "VAZAziruz/ETree/Value/ETNull.h"
#include "VAZAziruz/ETree/Value/ETSearchedCase.h"
#include "VAZAziruz/ETree/Value/ETSimpleCase.h"
#include "VAZAziruz/ETree/Value/ETUnpivotGroupDefinition.h"
#include "VAZAziruz/ETree/MemManager/MemScopeManager.h"
#include "VAZAziruz/ETree/Value/ETValueSubQuery.h"
#include "VAZAziruz/ETree/Value/ScalarFunctions/ETCustomFn.h"

using namespace ETreeTest;

namespace {

SharedPtr<ETValueExpr> IntValue(tolva_int32 in_value)
{
    return Value(TestCell::Of(in_value));
}

// ReadValue reports NULL as the text "<NULL>", which must pass through before the remaining bytes
// are decoded as a 4-byte integer.
std::string IntText(const std::string& in_bytes)
{
    return ("<NULL>" == in_bytes) ? in_bytes : std::to_string(ValueOf<tolva_int32>(in_bytes));
}

// Counts how often it is read, answering in turn from a list of values.
class VxSequence : public ETTestValueExpr
{
public:
    // The NULL given to the base is a placeholder, replaced before each read.
    explicit VxSequence(std::vector<TestCell> in_cells) : ETTestValueExpr(TestCell::Null()), m_cells(in_cells) {}
    bool RetrieveData(ETDataRequest& io_request) override
    {
        // m_reads serves as the index, so the cell must be chosen before the base answers. With
        // three cells the reads take cells 0, 1, 2 and then 0 again. An empty list would divide by
        // zero.
        m_cell = m_cells[static_cast<size_t>(m_reads) % m_cells.size()];
        return ETTestValueExpr::RetrieveData(io_request);
    }
    std::vector<TestCell> m_cells;
};

class ETCaseTest : public ::testing::Test
{
protected:
    ETreeObjects m_objects;
    // The CASE contexts borrow this factory by address; as a fixture member it outlives the nodes
    // built in a test.
    DSIExtFunctorFactory m_functors;
    DSIColumnMetadata m_column{SharedPtr<ICollation>(new DSIUnicodeCollation(DSICollatingSequence()))};
};

} // namespace

TEST_F(ETCaseTest, SearchedCaseTakesTheFirstTrueCondition)
{
    struct Case
    {
        std::vector<ETBooleanValue> m_conditions;
        bool m_hasElse;
        std::string m_answer;
    };
    // UNKNOWN counts as not true: {UNKNOWN, TRUE} falls through to clause 2, and {FALSE, UNKNOWN}
    // reaches the ELSE. Without an ELSE the answer is NULL, and of two true conditions the first
    // wins.
    const Case cases[] = {
        {{ET_UNKNOWN, ET_TRUE}, true, "2"},
        {{ET_FALSE, ET_UNKNOWN}, true, "0"},
        {{ET_FALSE, ET_FALSE}, false, "<NULL>"},
        {{ET_TRUE, ET_TRUE}, false, "1"},
    };
    for (const Case& c : cases)
    {
        AutoPtr<ETValueList> clauses(new ETValueList());
        for (size_t i = 0; i < c.m_conditions.size(); ++i)
        {
            // Clause i yields i + 1, so the answer names the clause taken, and 0 is left for the
            // ELSE.
            clauses->AddNode(SharedPtr<ETValueExpr>(new ETSearchedWhenClause(
                Predicate(c.m_conditions[i]), IntValue(static_cast<tolva_int32>(i + 1)))));
        }
        // A null pointer stands for a missing ELSE.
        ETSearchedCase searched(clauses, c.m_hasElse ? IntValue(0) : SharedPtr<ETValueExpr>());
        AutoPtr<SqlTypeMetadata> type(NewType(SQL_INTEGER));
        searched.Open();
        EXPECT_EQ(c.m_answer, IntText(ReadValue(searched, *type)));
        EXPECT_TRUE(searched.IsOpen());
        searched.Close();
        // The count is 2 in all four cases, so it does not depend on whether an ELSE was given.
        EXPECT_EQ(2u, searched.GetChildCount());
    }
}

TEST_F(ETCaseTest, SimpleCaseReadsItsOperandOncePerCall)
{
    AutoPtr<SqlTypeMetadata> type(NewType(SQL_INTEGER));
    // The operand changes at every read, like RAND(): all three clauses
    // must see one value per evaluation of the CASE.
    VxSequence* operand = new VxSequence({TestCell::Of<tolva_int32>(3), TestCell::Of<tolva_int32>(1),
                                          TestCell::Null()});
    AutoPtr<ETValueList> clauses(new ETValueList());
    clauses->AddNode(SharedPtr<ETValueExpr>(new ETSimpleWhenClause(IntValue(1), IntValue(10))));
    clauses->AddNode(SharedPtr<ETValueExpr>(new ETSimpleWhenClause(IntValue(2), IntValue(20))));
    clauses->AddNode(SharedPtr<ETValueExpr>(new ETSimpleWhenClause(IntValue(3), IntValue(30))));
    // The fourth clause compares with a NULL literal, which the third operand value is there to
    // match.
    clauses->AddNode(SharedPtr<ETValueExpr>(new ETSimpleWhenClause(SharedPtr<ETValueExpr>(new ETNull()), IntValue(99))));
    ETSimpleCaseContext context;
    context.m_functorFactory = &m_functors;
    // The last two lists run parallel to the WHEN clauses, one comparison type and one column per
    // clause, hence four entries each. The column carries the collation used for character
    // comparison.
    ETSimpleCase simple(SharedPtr<ETValueExpr>(operand), clauses, IntValue(0), context, type.Get(),
                        {type.Get(), type.Get(), type.Get(), type.Get()}, {&m_column, &m_column, &m_column, &m_column});
    simple.Open();
    // The operand gives 3, which misses 1 and 2 and matches the third clause. If each clause read
    // it anew, they would see 3, 1, NULL and 3 against 1, 2, 3 and NULL; none would match and the
    // ELSE would give 0.
    EXPECT_EQ("30", IntText(ReadValue(simple, *type)));
    EXPECT_EQ(1, operand->m_reads);
    // The second evaluation must fetch a new operand value, now 1, and not reuse the 3 kept for
    // the first.
    EXPECT_EQ("10", IntText(ReadValue(simple, *type)));
    EXPECT_EQ(2, operand->m_reads);
    // WHEN NULL matches a NULL operand.
    EXPECT_EQ("99", IntText(ReadValue(simple, *type)));
    EXPECT_EQ(3, operand->m_reads);
    EXPECT_EQ("ETSimpleCase", simple.GetLogString().GetAsUTF8());
    EXPECT_EQ(ET_NODE_SIMPLE_CASE, simple.GetNodeType());
}

TEST_F(ETCaseTest, SimpleCaseComparesCharactersUnderTheClauseCollation)
{
    AutoPtr<SqlTypeMetadata> text(NewType(SQL_WVARCHAR));
    // The comparison is done in the text type while the THEN values are integers, so the result
    // needs a type of its own.
    AutoPtr<SqlTypeMetadata> result(NewType(SQL_INTEGER));
    // The same NULL operand runs under both settings, so a changed answer can only come from the
    // flag.
    for (bool isEmptyStringNull : {false, true})
    {
        AutoPtr<ETValueList> clauses(new ETValueList());
        clauses->AddNode(SharedPtr<ETValueExpr>(new ETSimpleWhenClause(Value(TestCell::Wide("")), IntValue(1))));
        clauses->AddNode(SharedPtr<ETValueExpr>(new ETSimpleWhenClause(Value(TestCell::Wide("ab")), IntValue(2))));
        ETSimpleCaseContext context;
        context.m_functorFactory = &m_functors;
        context.m_isEmptyStringNull = isEmptyStringNull;
        ETSimpleCase simple(Value(TestCell::Null()), clauses, IntValue(0), context, text.Get(),
                            {text.Get(), text.Get()}, {&m_column, &m_column});
        simple.Open();
        // With the flag set, the NULL operand equals the empty string of clause 1 and gives 1.
        // Without it NULL matches neither string, so the ELSE gives 0.
        EXPECT_EQ(isEmptyStringNull ? "1" : "0", IntText(ReadValue(simple, *result)));
        simple.Close();
    }
    AutoPtr<ETValueList> clauses(new ETValueList());
    clauses->AddNode(SharedPtr<ETValueExpr>(new ETSimpleWhenClause(Value(TestCell::Wide("ab")), IntValue(2))));
    ETSimpleCaseContext context;
    context.m_functorFactory = &m_functors;
    ETSimpleCase trailing(Value(TestCell::Wide("ab  ")), clauses, IntValue(0), context, text.Get(), {text.Get()},
                          {&m_column});
    trailing.Open();
    // The operand has two trailing blanks and the clause has none, yet they match: trailing blanks
    // do not count in this comparison.
    EXPECT_EQ("2", IntText(ReadValue(trailing, *result)));
}

namespace {

// A one-column subquery of integers.
AutoPtr<ETRelationalExpr> VxRelation(SharedPtr<ETTestTable>& out_store, const std::vector<TestCell>& in_cells)
{
    // One row is built per cell, so an empty list makes a table without rows, the case where a
    // scalar subquery gives NULL.
    std::vector<TestRow> rows;
    for (const TestCell& cell : in_cells)
    {
        rows.push_back({cell});
    }
    // The store is also handed to the caller, which can then count the reads made through the
    // relation.
    out_store = NewTable({{"c", SQL_VARCHAR}}, rows);
    return AutoPtr<ETRelationalExpr>(new ETTable(SharedPtr<DSIExtResultSet>(out_store.Get()), false));
}

} // namespace

TEST_F(ETCaseTest, ScalarSubqueriesGiveOneRowsValue)
{
    AutoPtr<SqlTypeMetadata> type(NewType(SQL_VARCHAR));
    struct Case
    {
        std::vector<TestCell> m_rows;
        bool m_isCorrelated;
        std::string m_answer; // "E" for the cardinality error
    };
    const Case cases[] = {
        {{TestCell::Narrow("one")}, false, "one"},
        {{TestCell::Narrow("one")}, true, "one"},
        {{}, false, "<NULL>"},
        {{TestCell::Null()}, true, "<NULL>"},
        {{TestCell::Narrow("a"), TestCell::Narrow("b")}, false, "E"},
        {{TestCell::Narrow("a"), TestCell::Narrow("b")}, true, "E"},
    };
    // A correlated subquery's own memory scope, here without consumers.
    AutoVector<MemScopeManager> noChildren;
    // Lent by address to the correlated subqueries, so it is declared outside the loop and
    // outlives each of them.
    MemScopeManager scope(std::vector<IMemoryConsumer*>(), noChildren);
    for (const Case& c : cases)
    {
        SharedPtr<ETTestTable> store;
        ETValueSubQuery subquery(VxRelation(store, c.m_rows), type.Get(), c.m_isCorrelated,
                                 c.m_isCorrelated ? &scope : nullptr);
        if ("E" == c.m_answer)
        {
            // Opening and reading share one lambda because the error can come from either: an
            // uncorrelated subquery fetches its row when opened, a correlated one when read.
            const ErrorException error = ErrorOf([&] {
                subquery.Open();
                ReadValue(subquery, *type);
            });
            EXPECT_EQ("InvalidValueSubQuery", KeyOf(error));
            EXPECT_EQ("21000", SqlStateOf(error));
            continue;
        }
        subquery.Open();
        EXPECT_EQ(c.m_answer, ReadValue(subquery, *type));
        // The second read must repeat the answer; it is also what separates the two kinds in the
        // count below.
        EXPECT_EQ(c.m_answer, ReadValue(subquery, *type));
        // Uncorrelated: read once at the opening; correlated: at every read.
        const size_t reads = c.m_rows.empty() ? 0 : (c.m_isCorrelated ? 2 : 1);
        EXPECT_EQ(reads, store->m_reads.size());
        subquery.Close();
    }
    // A long value read in pieces comes from the one stored value.
    SharedPtr<ETTestTable> store;
    ETValueSubQuery longValue(VxRelation(store, {TestCell::Narrow(std::string(250, 'x'))}), type.Get(), false, nullptr);
    longValue.Open();
    std::vector<size_t> pieces;
    EXPECT_EQ(std::string(250, 'x'), ReadValueInPieces(longValue, *type, 100, &pieces));
    EXPECT_EQ((std::vector<size_t>{100, 100, 50}), pieces);
    EXPECT_EQ(1u, store->m_reads.size());
}

namespace {

// A data store's function: the sum of its two integer inputs, written as
// text; counts how often it computes.
class VxSumFunction : public DSIExtScalarFunction
{
public:
    // m_inputs is filled from m_type, so m_type must stay declared before it. Both inputs share
    // that one metadata object.
    VxSumFunction() : m_type(NewType(SQL_INTEGER)), m_output(NewType(SQL_VARCHAR)), m_inputs{m_type.Get(), m_type.Get()} {}

    // The result is left in m_text, where RetrieveData can serve it piece by piece without
    // computing again.
    void Execute(std::vector<DSIExtInputParameterValue>& io_inputs) override
    {
        ++m_executions;
        m_text = std::to_string(io_inputs[0].GetInt32Value() + io_inputs[1].GetInt32Value());
    }
    void GetFunctionName(tolva_wstring& out_name) const override { out_name = tolva_wstring("SUMTEXT"); }
    const std::vector<SqlTypeMetadata*>& GetInputMetadata() const override { return m_inputs; }
    SqlTypeMetadata* GetResultMetadata() override { return m_output.Get(); }
    bool RetypeForArguments(const std::vector<SqlTypeMetadata*>&, bool) override { return false; }
    // Wraps the raw arguments in a request so that SatisfyWith can apply the offset and size limit
    // to the stored text.
    bool RetrieveData(SqlData* io_data, tolva_int64 in_offset, tolva_int64 in_maxSize) override
    {
        ETDataRequest request(io_data, in_offset, in_maxSize);
        return request.SatisfyWith(m_text.data(), static_cast<tolva_uint32>(m_text.size()));
    }

    AutoPtr<SqlTypeMetadata> m_type;
    AutoPtr<SqlTypeMetadata> m_output;
    std::vector<SqlTypeMetadata*> m_inputs;
    std::string m_text;
    int m_executions = 0;
};

// A native expression whose value is the text of its one named parameter.
class VxEchoValue : public INativeValue
{
public:
    // io_freed points to a counter inside the expression that made this value, so the expression
    // must outlive it.
    VxEchoValue(std::string in_text, int* io_freed) : m_text(std::move(in_text)), m_freed(io_freed) {}
    bool RetrieveData(ETDataRequest& io_request) override
    {
        return io_request.SatisfyWith(m_text.data(), static_cast<tolva_uint32>(m_text.size()));
    }
    // The object deletes itself, so it must come from new and must not be touched afterwards. The
    // counter is raised first, while m_freed can still be read.
    void Free() override
    {
        ++*m_freed;
        delete this;
    }

private:
    std::string m_text;
    int* m_freed;
};

class VxEchoExpression : public DSIExtNativeValueExpression
{
public:
    VxEchoExpression() : DSIExtNativeValueExpression(tolva_wstring("echo(:p)")) {}
    // Each call makes a new value that the caller must release through Free. A parameter p holding
    // 7 yields the text "p=7;".
    INativeValue* Open(std::vector<DSIExtNamedInputParameterValue>& io_parameters) override
    {
        ++m_opens;
        std::string text;
        for (DSIExtNamedInputParameterValue& parameter : io_parameters)
        {
            text += parameter.GetParamName().GetAsUTF8() + "=" + std::to_string(parameter.GetInt32Value()) + ";";
        }
        return new VxEchoValue(text, &m_freed);
    }
    void SetParameterMetadata(const std::vector<SqlTypeMetadata*>&) override {}
    void UpdateReturningMetadata(SqlTypeMetadata&, SqlTypeMetadata*&) override {}

    // Comparing the two counters shows how many values are still held.
    int m_opens = 0;
    int m_freed = 0;
};

} // namespace

TEST_F(ETCaseTest, DataStoreFunctionsAndNativeValuesComputeThroughTheStore)
{
    SharedPtr<VxSumFunction> sum(new VxSumFunction());
    AutoPtr<ETValueList> arguments(new ETValueList());
    arguments->AddNode(IntValue(40));
    arguments->AddNode(IntValue(2));
    ETCustomFn custom(SharedPtr<DSIExtScalarFunction>(sum.Get()), arguments);
    AutoPtr<SqlTypeMetadata> text(NewType(SQL_VARCHAR));
    custom.Open();
    std::vector<size_t> pieces;
    // Pieces of one byte force two fetches, "4" and "2", while the execution count must stay at 1.
    EXPECT_EQ("42", ReadValueInPieces(custom, *text, 1, &pieces));
    EXPECT_EQ((std::vector<size_t>{1, 1}), pieces);
    EXPECT_EQ(1, sum->m_executions);
    EXPECT_EQ("ETCustomFn: SUMTEXT", custom.GetLogString().GetAsUTF8());
    EXPECT_EQ(2u, custom.GetChildCount());

    SharedPtr<VxEchoExpression> echo(new VxEchoExpression());
    AutoPtr<SqlTypeMetadata> intType(NewType(SQL_INTEGER));
    AutoPtr<ETValueList> parameters(new ETValueList());
    parameters->AddNode(IntValue(7));
    // Types, names and value expressions are parallel lists with one entry per parameter.
    ETNativeValueExpr native(SharedPtr<DSIExtNativeValueExpression>(echo.Get()), {intType.Get()},
                             {tolva_wstring("p")}, parameters);
    native.Open();
    EXPECT_EQ("p=7;", ReadValue(native, *text));
    // Opening twice without a Close between is refused.
    EXPECT_EQ("LogicError", KeyOf(ErrorOf([&] { native.Open(); })));
    native.Close();
    native.Open();
    // The refused Open never reached the store, so the count is 2 and not 3. Only the Close has
    // released a value so far; the second one is still held.
    EXPECT_EQ(2, echo->m_opens);
    EXPECT_EQ(1, echo->m_freed);
    EXPECT_EQ("InvalidArgument", KeyOf(ErrorOf([&] {
                  // One name comes with no type and no value, and the uneven lists are refused at
                  // construction.
                  ETNativeValueExpr mismatched(SharedPtr<DSIExtNativeValueExpression>(echo.Get()), {},
                                               {tolva_wstring("p")}, AutoPtr<ETValueList>(new ETValueList()));
              })));
}

namespace {

// Reads a group's output name as a value.
class VxGroupName : public ETTestValueExpr
{
public:
    // Holds the group by reference, so the group must outlive this reader.
    VxGroupName(ETUnpivotGroupDefinition& in_group, tolva_uint16 in_index)
        : ETTestValueExpr(TestCell::Null()), m_group(in_group), m_index(in_index)
    {
    }
    // Sends the request straight to the group, so the cell held by the base plays no part.
    bool RetrieveData(ETDataRequest& io_request) override { return m_group.RetrieveData(m_index, io_request); }
    ETUnpivotGroupDefinition& m_group;
    tolva_uint16 m_index;
};

} // namespace

TEST_F(ETCaseTest, UnpivotGroupsAreNamedByAliasOrByTheirColumns)
{
    AutoPtr<SqlTypeMetadata> wide(NewType(SQL_WVARCHAR));
    ETUnpivotGroupDefinition single({3}, {tolva_wstring("Q1")}, AutoPtr<ETValueList>());
    VxGroupName singleName(single, 0);
    EXPECT_EQ("Q1", FromWide(ReadValue(singleName, *wide)));
    ETUnpivotGroupDefinition pair({1, 2}, {tolva_wstring("A"), tolva_wstring("B")}, AutoPtr<ETValueList>());
    // Index 7 lies beyond the two columns and still works, because a group without aliases builds
    // its name from the columns and ignores the index.
    VxGroupName pairName(pair, 7);
    std::vector<size_t> pieces;
    // The size limit is in bytes: three wide characters of 2 bytes each arrive as three pieces.
    EXPECT_EQ("A_B", FromWide(ReadValueInPieces(pairName, *wide, 2, &pieces)));
    EXPECT_EQ((std::vector<size_t>{2, 2, 2}), pieces);
    EXPECT_EQ(2, pair.GetOperandColumnNum(1));
    // Without an alias list there are no children, so even index 0 is out of range.
    EXPECT_EQ(0u, pair.GetChildCount());
    EXPECT_EQ("InvalidArgument", KeyOf(ErrorOf([&] { pair.GetChild(0); })));

    AutoPtr<ETValueList> aliases(new ETValueList());
    aliases->AddNode(Value(TestCell::Wide("first")));
    aliases->AddNode(Value(TestCell::Wide("second")));
    ETUnpivotGroupDefinition aliased({1, 2}, {tolva_wstring("A"), tolva_wstring("B")}, aliases);
    // The aliases are expressions, so the group is opened before they are read.
    aliased.Open();
    VxGroupName alias(aliased, 1);
    // With aliases the index does matter: 1 selects the second alias, and the column names A and B
    // are not used.
    EXPECT_EQ("second", FromWide(ReadValue(alias, *wide)));
    // A group needs at least one column; an empty one is refused at construction.
    EXPECT_EQ("InvalidArgument", KeyOf(ErrorOf([] {
                  ETUnpivotGroupDefinition none({}, {}, AutoPtr<ETValueList>());
              })));
}
