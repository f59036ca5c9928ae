// The conjuncts of a WHERE clause over one table that an index seek could
// serve, as the tree builder gives them: equalities either way round,
// ranges paired from two bounds, IN lists, LIKE prefixes with and without
// escapes, IS [NOT] NULL, and the conditions that give nothing (<>, both
// sides on the table, expressions over the column, types an index cannot
// convert).
#include "sql_test_support.h"

#include "VAZAziruz/AETree/AETreeWalker.h"
#include "VAZAziruz/AETree/Boolean/AEAnd.h"
#include "VAZAziruz/AETree/Boolean/AEBooleanTrue.h"
#include "VAZAziruz/AETree/Boolean/AEComparison.h"
#include "VAZAziruz/AETree/Relational/AESelect.h"
#include "VAZAziruz/AETree/Relational/AETable.h"
#include "VAZAziruz/AETree/Value/AELiteral.h"
#include "VAZAziruz/DSIExt/AEIndexUtilities.h"
#include "VAZAziruz/DSIExt/AEEqualityPredicate.h"
#include "VAZAziruz/DSIExt/AEInIndexablePredicate.h"
#include "VAZAziruz/DSIExt/AEIndexablePredicate.h"
#include "VAZAziruz/DSIExt/AEPrefixPredicate.h"
#include "VAZAziruz/DSIExt/AERangePredicate.h"
#include "VAZAziruz/DSIExt/SESqlErrorException.h"

#include <algorithm>
#include <map>

using namespace MaterializerTest;

namespace {

// Table x has no rows, since the tests look at trees and predicates and never run a query. The
// order of the columns matters: i is 0, j 1, c 2, d 3, dh 4 and dd 5, and the last test uses these
// numbers directly.
struct IndexableTables : SqlObjects
{
    IndexableTables()
    {
        AddTable("x", {{"i", SQL_INTEGER}, {"j", SQL_INTEGER}, {"c", SQL_VARCHAR}, {"d", SQL_TYPE_DATE},
                       {"dh", SQL_INTERVAL_DAY_TO_HOUR}, {"dd", SQL_INTERVAL_DAY}},
                 {});
    }
};

// Splits nested ANDs depth first, left before right, so (A AND B) AND C gives A, B, C. Anything
// else, an OR or a NOT included, is kept whole as one conjunct. The pointers still belong to the
// tree, which must outlive the list.
void Conjuncts(AEBooleanExpr* in_condition, std::vector<AEBooleanExpr*>& io_conjuncts)
{
    if (AE_NT_BX_AND == in_condition->GetNodeType())
    {
        Conjuncts(in_condition->GetAsAnd()->GetLeftOperand(), io_conjuncts);
        Conjuncts(in_condition->GetAsAnd()->GetRightOperand(), io_conjuncts);
        return;
    }
    io_conjuncts.push_back(in_condition);
}

std::string ValueText(AEValueExpr* in_value)
{
    if (AE_NT_VX_LITERAL == in_value->GetNodeType())
    {
        const AELiteral& literal = *in_value->GetAsLiteral();
        const std::string quote = (PS_LITERAL_CHARSTR == literal.GetLiteralType()) ? "'" : "";
        return quote + literal.GetLiteralValue().GetAsUTF8() + quote;
    }
    if (AE_NT_VX_COLUMN == in_value->GetNodeType())
    {
        tolva_wstring name;
        in_value->GetName(name);
        return name.GetAsUTF8();
    }
    // Values that are neither a literal nor a column are not spelled out; the expected "dh = ?"
    // relies on this.
    return "?";
}

// A comparison as the WHERE clause spells it ("i > 1", "10 > i").
std::string ComparisonText(AEBooleanExpr* in_condition)
{
    // The empty text matters to the sort in Extract, where searching for it finds position 0.
    if (AE_NT_BX_COMPARISON != in_condition->GetNodeType())
    {
        return std::string();
    }
    AEComparison* comparison = in_condition->GetAsComparison();
    static const std::map<SEComparisonType, std::string> ops = {{SE_COMP_EQ, "="}, {SE_COMP_NE, "<>"},
                                                                {SE_COMP_GT, ">"}, {SE_COMP_GE, ">="},
                                                                {SE_COMP_LT, "<"}, {SE_COMP_LE, "<="}};
    // Takes the first value of each side, which is enough for the single-value comparisons used
    // here.
    return ValueText(comparison->GetLeftOperand()->GetNode(0)) + " " + ops.at(comparison->GetComparisonOp()) + " " +
           ValueText(comparison->GetRightOperand()->GetNode(0));
}

// "i = 5", "i (1, 10]", "i in 1 2", "c prefix 'ab' exact", "i null", "i not null";
// the parents' positions among the conjuncts follow in braces.
std::string Describe(const AEIndexablePredicate& in_predicate, AETable& in_table,
                     const std::vector<AEBooleanExpr*>& in_conjuncts)
{
    // An EXPECT, because the fatal ASSERT forms cannot be used in a function that returns a value.
    EXPECT_EQ(static_cast<AERelationalExpr*>(&in_table), in_predicate.GetIndexedColumn().first);
    tolva_wstring name;
    in_table.GetTable()->GetSelectColumns()->GetColumn(in_predicate.GetIndexedColumn().second)->GetName(name);
    std::string text = name.GetAsUTF8();
    switch (in_predicate.GetPredicateType())
    {
    case INDEXABLE_EQUALITY:
        text += " = " + ValueText(in_predicate.GetAsEqualityPredicate()->GetComparisonValue());
        break;
    case INDEXABLE_RANGE:
    {
        // A missing end is a null pointer and is written as "-" with a round bracket, so 10 > i
        // reads "(-, 10)". Inclusive ends get square brackets.
        const RangePredicateEndpoint* low = in_predicate.GetAsRangePredicate()->GetMinimum();
        const RangePredicateEndpoint* high = in_predicate.GetAsRangePredicate()->GetMaximum();
        text += std::string(" ") + ((nullptr == low) ? "(" : (low->m_isInclusive ? "[" : "("));
        text += ((nullptr == low) ? std::string("-") : ValueText(low->m_value)) + ", ";
        text += (nullptr == high) ? std::string("-") : ValueText(high->m_value);
        text += (nullptr == high) ? ")" : (high->m_isInclusive ? "]" : ")");
        break;
    }
    case INDEXABLE_IN:
        text += " in";
        for (AEValueExpr* value : in_predicate.GetAsInPredicate()->GetComparisonValues())
        {
            text += " " + ValueText(value);
        }
        break;
    case INDEXABLE_PREFIX:
        // "partial" means the prefix lets through rows that the LIKE itself would refuse: for
        // 'abc%d' the prefix 'abc' also admits 'abcx'. "exact" means the two accept the same rows.
        text += " prefix '" + in_predicate.GetAsPrefixPredicate()->GetPrefix().GetAsUTF8() + "' " +
                (in_predicate.IsLessSelectiveThanParentBoolExprs() ? "partial" : "exact");
        break;
    case INDEXABLE_IS_NULL:
        text += " null";
        break;
    case INDEXABLE_IS_NOT_NULL:
        text += " not null";
        break;
    }
    text += " {";
    for (AEBooleanExpr* parent : in_predicate.GetParentBooleanExprs())
    {
        // The position in the sorted list of conjuncts. A parent not among them would show as the
        // size of that list, one past the last valid position, and so fail the comparison.
        const size_t at = std::find(in_conjuncts.begin(), in_conjuncts.end(), parent) - in_conjuncts.begin();
        text += ((text.back() == '{') ? "" : " ") + std::to_string(at);
    }
    return text + "}";
}

// The predicates of the WHERE clause of SELECT * FROM x WHERE in_where, the
// conjuncts offered in the order the clause spells them.
std::vector<std::string> Extract(IndexableTables& io_tables, const std::string& in_where)
{
    // The statement owns the nodes that the conjuncts and predicates point to, so it has to live
    // until the descriptions are made.
    AutoPtr<AEStatement> statement = io_tables.Build("SELECT * FROM x WHERE " + in_where);
    std::vector<std::string> described;
    if (statement.IsNull())
    {
        return {"no tree"};
    }
    AETreeWalker walker(statement.Get());
    while (walker.HasMore())
    {
        AENode* node = walker.GetNext();
        // Stops at the first selection the walk meets and returns from inside the loop; a
        // selection further down would not be looked at.
        if (AE_NT_RX_SELECT != node->GetNodeType())
        {
            continue;
        }
        AESelect* select = static_cast<AERelationalExpr*>(node)->GetAsSelect();
        AERelationalExpr* operand = select->GetOperand();
        EXPECT_EQ(AE_NT_RX_TABLE, operand->GetNodeType());
        AETable* table = operand->GetAsTable();
        std::vector<AEBooleanExpr*> conjuncts;
        Conjuncts(select->GetSelectCond(), conjuncts);
        // Orders the conjuncts by where their text stands in the clause, so that the positions in
        // braces can be read off the SQL. Conditions that are not comparisons find position 0 and
        // go first; a comparison whose text is not found goes last. Comparisons must therefore be
        // written with single spaces, as ComparisonText spells them. The stable sort keeps the
        // tree's order among equals.
        std::stable_sort(conjuncts.begin(), conjuncts.end(), [&](AEBooleanExpr* in_left, AEBooleanExpr* in_right) {
            return in_where.find(ComparisonText(in_left)) < in_where.find(ComparisonText(in_right));
        });
        // Owns the predicates and frees them on return; the strings in described do not depend on
        // them.
        AutoVector<AEIndexablePredicate> predicates;
        AEIndexUtilities::ExtractIndexablePredicates(table, conjuncts, predicates);
        for (AEIndexablePredicate* predicate : predicates)
        {
            described.push_back(Describe(*predicate, *table, conjuncts));
        }
        return described;
    }
    return {"no selection"};
}

// An empty list of expected predicates means that the clause is accepted but offers nothing to an
// index.
TEST(IndexablePredicatesTest, EachSeekableConjunctGivesItsPredicate)
{
    struct Case
    {
        const char* m_where;
        std::vector<std::string> m_predicates;
    };
    // A pair uses up both its bounds. In the long case j < 4 waits until j > 1 arrives and gives
    // "j (1, 4) {2 0}", the lower bound's parent first; i >= 2 and i <= 9 pair next; j < 7 then
    // finds no lower bound left and stands alone. With i > 1 AND i > 5, the second lower bound
    // gives nothing while the first still waits. Repeated IN values are kept, and an escaped
    // wildcard becomes part of the prefix: 'a!%b%' gives 'a%b'.
    const Case cases[] = {
        {"i = 5", {"i = 5 {0}"}},
        {"5 = i", {"i = 5 {0}"}},
        {"i <> 5", {}},
        {"i = j", {}},
        {"i + 1 = 5", {}},
        // Two bounds of a column paired where the second is met.
        {"i > 1 AND c = 'a' AND i <= 10", {"c = 'a' {1}", "i (1, 10] {0 2}"}},
        {"i > 1 AND i > 5 AND i < 10", {"i (1, 10) {0 2}"}},
        {"10 > i", {"i (-, 10) {0}"}},
        // Single ends: the lower ones first, then the upper ones, by column.
        {"j < 4 AND i >= 2 AND j > 1 AND i <= 9 AND j < 7", {"j (1, 4) {2 0}", "i [2, 9] {1 3}", "j (-, 7) {4}"}},
        {"j <= 4 AND i >= 2", {"i [2, -) {1}", "j (-, 4] {0}"}},
        {"i IN (1, 2, 2)", {"i in 1 2 2 {0}"}},
        {"i IN (1, x.j)", {}},
        {"i IN (SELECT a FROM t)", {}},
        {"c LIKE 'abc%'", {"c prefix 'abc' exact {0}"}},
        {"c LIKE 'abc%%'", {"c prefix 'abc' exact {0}"}},
        {"c LIKE 'abc%d'", {"c prefix 'abc' partial {0}"}},
        {"c LIKE 'ab_c%'", {"c prefix 'ab' partial {0}"}},
        {"c LIKE '%abc'", {}},
        {"c LIKE '%'", {"c not null {0}"}},
        {"c LIKE 'abc'", {}},
        {"c LIKE 'a!%b%' ESCAPE '!'", {"c prefix 'a%b' exact {0}"}},
        {"c LIKE 'a!!b%' ESCAPE '!'", {"c prefix 'a!b' exact {0}"}},
        {"c LIKE 'ab!' ESCAPE '!'", {}},
        {"i IS NULL", {"i null {0}"}},
        {"NOT (i IS NULL)", {"i not null {0}"}},
        {"i IS NOT NULL", {"i not null {0}"}},
        {"NOT (i = 1)", {}},
        {"i = 1 OR j = 2", {}},
        // Types an index cannot take the value in.
        {"d = {ts '2020-01-01 00:00:00'}", {}},
        {"c = 5", {}},
        {"dd = INTERVAL '5' HOUR", {}},
        {"dh = INTERVAL '5' HOUR", {"dh = ? {0}"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.m_where);
        // New tables for each case, so nothing carries over from one statement to the next.
        IndexableTables tables;
        EXPECT_EQ(c.m_predicates, Extract(tables, c.m_where));
    }
}

TEST(IndexablePredicatesTest, AnInvalidLikeEscapeIsTheSqlErrorOfLike)
{
    // An escape must be a single character and not a wildcard, so '!!' and '%' are refused as
    // characters. In 'a!b%' the escape stands before an ordinary letter and in 'ab%!' before
    // nothing, which makes the sequence invalid. The pattern 'ab!', with no wildcard ahead of the
    // escape, is in the test above instead: it gives no predicate and no error.
    const struct
    {
        const char* m_where;
        DiagState m_state;
    } cases[] = {
        {"c LIKE 'a!b%' ESCAPE '!'", DIAG_INVALID_ESC_SQNCE},
        {"c LIKE 'ab%!' ESCAPE '!'", DIAG_INVALID_ESC_SQNCE},
        {"c LIKE 'ab%' ESCAPE '%'", DIAG_INVALID_ESC_CHAR},
        {"c LIKE 'ab%' ESCAPE '!!'", DIAG_INVALID_ESC_CHAR},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.m_where);
        IndexableTables tables;
        try
        {
            // The result is of no interest. The error may come from building the tree or from
            // extracting the predicates, as both run inside this call.
            Extract(tables, c.m_where);
            ADD_FAILURE() << "no error";
        }
        catch (const SESqlErrorException& e)
        {
            EXPECT_EQ(c.m_state, e.GetStateKey());
        }
    }
}

TEST(IndexablePredicatesTest, EachPredicateAnswersOnlyItsOwnCast)
{
    IndexableTables tables;
    AutoPtr<AEStatement> statement = tables.Build("SELECT * FROM x WHERE i = 5");
    AETreeWalker walker(statement.Get());
    AETable* table = nullptr;
    // Predicates need a real table node, so one is taken from a built tree. It belongs to the
    // statement, which stays alive to the end of the test.
    while (walker.HasMore() && (nullptr == table))
    {
        AENode* node = walker.GetNext();
        table = (AE_NT_RX_TABLE == node->GetNodeType()) ? static_cast<AERelationalExpr*>(node)->GetAsTable() : nullptr;
    }
    // Fatal, as the constructors below need the table and their checks would mean nothing without
    // it.
    ASSERT_NE(nullptr, table);
    // Any condition will do as the parent here, since the casts do not depend on what it says. The
    // AutoPtr keeps it; the predicates get a plain pointer.
    AutoPtr<AEBooleanExpr> parent(new AEBooleanTrue());
    // An object of the base class itself, so none of the four casts can succeed, whatever the
    // column.
    AEIndexablePredicate isNull(INDEXABLE_IS_NULL, parent.Get(), table, 0);
    EXPECT_THROW(isNull.GetAsEqualityPredicate(), SEInvalidOperationException);
    EXPECT_THROW(isNull.GetAsRangePredicate(), SEInvalidOperationException);
    EXPECT_THROW(isNull.GetAsInPredicate(), SEInvalidOperationException);
    EXPECT_THROW(isNull.GetAsPrefixPredicate(), SEInvalidOperationException);
    EXPECT_FALSE(isNull.IsLessSelectiveThanParentBoolExprs());
    AEPrefixPredicate prefix(parent.Get(), table, 2, tolva_wstring("ab"), true);
    EXPECT_EQ(&prefix, prefix.GetAsPrefixPredicate());
    EXPECT_THROW(prefix.GetAsEqualityPredicate(), SEInvalidOperationException);
    // Refused: no parent, a column past the table's, an empty prefix, a range without ends.
    EXPECT_THROW(AEIndexablePredicate(INDEXABLE_IS_NULL, static_cast<AEBooleanExpr*>(nullptr), table, 0),
                 SEInvalidArgumentException);
    // Column 6 is the first number past the table's six columns, 0 to 5, and so tests the limit
    // exactly.
    EXPECT_THROW(AEIndexablePredicate(INDEXABLE_IS_NULL, parent.Get(), table, 6), SEInvalidArgumentException);
    // An empty prefix would restrict nothing but NULL, which is why LIKE '%' comes out as "c not
    // null" in the table of cases above.
    EXPECT_THROW(AEPrefixPredicate(parent.Get(), table, 2, tolva_wstring(""), true), SEInvalidArgumentException);
    // One end may be null, as in "i [2, -)", but not both.
    EXPECT_THROW(AERangePredicate(table, 0, nullptr, nullptr), SEInvalidArgumentException);
}

} // namespace
