// The simple condition handler's reductions: which column operation each
// predicate shape reaches, with the column first and the operator mirrored
// when the literal stands on the left; everything else is refused unseen.
#include "passdown_test_support.h"

#include "DSI/IColumn.h"
#include "VAZAziruz/AEOptimizer/AETreeSearcher.h"
#include "VAZAziruz/AETree/Relational/AESelect.h"
#include "VAZAziruz/AETree/Value/AELiteral.h"

using namespace PassdownTest;

namespace {

// Indexed directly with the SEComparisonType value, so the entries must stand in the order of that
// enumeration; the expected strings below rely on it.
const char* const OP_NAME[] = {"EQ", "NE", "GT", "GE", "LT", "LE"};

std::string ColumnName(DSIExtColumnRef& in_ref)
{
    tolva_wstring name;
    GetColumn(in_ref)->GetName(name);
    return name.GetAsUTF8();
}

// The sign travels beside the literal, not in its text: -5 is written as "5 true" and 5 as "5
// false", so a lost or inverted sign shows up in the comparison.
std::string LiteralText(AELiteral* in_literal, bool in_negated)
{
    return in_literal->GetLiteralValue().GetAsUTF8() + (in_negated ? " true" : " false");
}

// Takes everything it is handed and writes down the call.
class RecordingHandler : public DSIExtSimpleBooleanExprHandler
{
public:
    bool CanHandleMoreClauses() override { return true; }
    // An empty result is enough, as the tests look only at what Passdown returns and at the
    // recorded call.
    SharedPtr<DSIExtResultSet> TakeResult() override { return SharedPtr<DSIExtResultSet>(); }

    bool PassdownColumnToLiteral(DSIExtColumnRef& in_column, AELiteral* in_literal, bool in_negated,
                                 SEComparisonType in_op) override
    {
        // Assigned, not appended, so m_call holds the last call only.
        m_call = "ColumnToLiteral(" + ColumnName(in_column) + ", " + LiteralText(in_literal, in_negated) + ", " +
                 OP_NAME[in_op] + ")";
        return true;
    }
    bool PassdownColumnToColumn(DSIExtColumnRef& in_left, DSIExtColumnRef& in_right, SEComparisonType in_op) override
    {
        m_call = "ColumnToColumn(" + ColumnName(in_left) + ", " + ColumnName(in_right) + ", " + OP_NAME[in_op] + ")";
        return true;
    }
    bool PassdownColumnInLiterals(DSIExtColumnRef& in_column, LiteralList& in_literals) override
    {
        m_call = "ColumnInLiterals(" + ColumnName(in_column);
        // Each literal of the list has its own sign flag: IN (1, -2, 3) adds "[1 false]", "[2
        // true]" and "[3 false]", in that order.
        for (const auto& entry : in_literals)
        {
            m_call += ", [" + LiteralText(entry.first, entry.second) + "]";
        }
        m_call += ")";
        return true;
    }
    bool PassdownColumnIsNull(DSIExtColumnRef& in_column, bool in_isNull) override
    {
        m_call = "ColumnIsNull(" + ColumnName(in_column) + (in_isNull ? ", true)" : ", false)");
        return true;
    }

    // Stays empty until one of the operations above is reached, which is how a refusal without any
    // call is recognised.
    std::string m_call;
};

TEST(SimpleBooleanExprHandlerTest, ReducesTheSimplePredicatesToColumnOperations)
{
    PassdownObjects objects(false);
    // Predicate and expected call. Mirroring swaps the direction and keeps equality: "-5 >= a"
    // means a <= -5, hence LE with the literal 5 negated. An empty call also means that Passdown
    // must return false.
    const std::pair<std::string, std::string> cases[] = {
        {"a = 5", "ColumnToLiteral(a, 5 false, EQ)"},
        {"5 < a", "ColumnToLiteral(a, 5 false, GT)"},
        {"-5 >= a", "ColumnToLiteral(a, 5 true, LE)"},
        {"5 <= a", "ColumnToLiteral(a, 5 false, GE)"},
        {"5 > a", "ColumnToLiteral(a, 5 false, LT)"},
        {"a <> -5", "ColumnToLiteral(a, 5 true, NE)"},
        {"b = 'x'", "ColumnToLiteral(b, x false, EQ)"},
        {"a = c", "ColumnToColumn(a, c, EQ)"},
        {"a <= c", "ColumnToColumn(a, c, LE)"},
        {"a IN (1, -2, 3)", "ColumnInLiterals(a, [1 false], [2 true], [3 false])"},
        {"a IS NULL", "ColumnIsNull(a, true)"},
        {"a IS NOT NULL", "ColumnIsNull(a, false)"},
        // Refused without any call.
        {"a + 1 = 5", ""},
        {"1 = 1", ""},
        {"(a, b) = (1, 'x')", ""},
        {"a IN (1, c)", ""},
        {"a IN (SELECT k FROM u)", ""},
        {"a NOT IN (1, 2)", ""},
        {"b LIKE 'x%'", ""},
        {"NOT (a = 1)", ""},
        {"a = 1 OR b = 'x'", ""},
        {"a = 1 AND b = 'x'", ""},
        {"d.a = 1", ""},
    };
    for (const auto& c : cases)
    {
        // Only a condition starting with "d." is run over the derived table; the others read s
        // directly.
        const std::string from = (0 == c.first.find("d.")) ? "(SELECT a FROM s) d" : "s";
        AutoPtr<AEStatement> statement = objects.m_sql.Build("SELECT * FROM " + from + " WHERE " + c.first);
        ASSERT_FALSE(statement.IsNull()) << c.first;
        AENode* select = AETreeSearcher::FindSubTreeOfType(statement.Get(), AE_NT_RX_SELECT);
        ASSERT_NE(nullptr, select) << c.first;
        RecordingHandler handler;
        // The whole condition is handed over in one piece, without the optimiser, so an AND
        // arrives here undivided and has to be refused as such.
        const bool taken = handler.Passdown(select->GetAsRelationalExpr()->GetAsSelect()->GetSelectCond());
        EXPECT_EQ(c.second, handler.m_call) << c.first;
        // The recorder accepts whatever reaches it, so a false here can only come from the
        // reduction before the call.
        EXPECT_EQ(!c.second.empty(), taken) << c.first;
    }
}

TEST(SimpleBooleanExprHandlerTest, TheAbstractHandlerRefusesEveryKind)
{
    // Supplies no predicate operation of its own, so each refusal below comes from the base class.
    struct Refusing : DSIExtAbstractBooleanExprHandler
    {
        bool CanHandleMoreClauses() override { return true; }
        SharedPtr<DSIExtResultSet> TakeResult() override { return SharedPtr<DSIExtResultSet>(); }
    };
    PassdownObjects objects(false);
    // One condition per kind of predicate, among them "a = 5", "a IS NULL" and an IN list, shapes
    // the simple handler above does take.
    for (const char* where : {"a = 5", "a IS NULL", "a = 1 AND b = 'x'", "a = 1 OR b = 'x'", "NOT (a = 1)",
                              "b LIKE 'x%'", "a IN (1, 2)", "EXISTS (SELECT k FROM u)", "a > ALL (SELECT k FROM u)"})
    {
        AutoPtr<AEStatement> statement = objects.m_sql.Build(std::string("SELECT * FROM s WHERE ") + where);
        AENode* select = AETreeSearcher::FindSubTreeOfType(statement.Get(), AE_NT_RX_SELECT);
        ASSERT_NE(nullptr, select) << where;
        Refusing handler;
        EXPECT_FALSE(handler.Passdown(select->GetAsRelationalExpr()->GetAsSelect()->GetSelectCond())) << where;
    }
}

} // namespace
