// Predicate generation: connectives, comparisons and the predicates.
#include "VAZAziruz/Parser/PSSql92Generator.h"

#include "VAZAziruz/DSIExt/SEThrowHelpers.h"
#include "VAZAziruz/Parser/PSNonTerminalParseNode.h"
#include "VAZAziruz/Parser/PSSqlSyntax.h"

using namespace Tolva;
using namespace Tolva::Support;
using namespace Tolva::VAZAziruz;

// Turns parse nodes for connectives, comparisons and predicates back into SQL text. A Generate
// method has Require check the node's kind, then builds a string from the children, whose own text
// comes from Text, so nested conditions are rendered by recursion. AND and OR go through
// ProcessChained, which uses the shared member m_ungroupedOperand to decide on parentheses;
// comparisons go through ProcessComparison. LIKE, IN and BETWEEN start from
// ProcessOperandAndPolarity, which leaves a space ready for their keyword. Children are read by
// fixed position, so a change in the tree's layout has to be matched here.
tolva_wstring PSSql92Generator::GenerateAnd(PSNonTerminalParseNode* in_node)
{
    Require(in_node, PS_NT_AND, __LINE__);
    return ProcessChained(in_node, PS_AND_STR);
}

tolva_wstring PSSql92Generator::GenerateOr(PSNonTerminalParseNode* in_node)
{
    Require(in_node, PS_NT_OR, __LINE__);
    return ProcessChained(in_node, PS_OR_STR);
}

tolva_wstring PSSql92Generator::GenerateNot(PSNonTerminalParseNode* in_node)
{
    Require(in_node, PS_NT_NOT, __LINE__);
    // The negation always gets its own parentheses, so it stays one operand wherever the parent
    // places it.
    return PS_LPAREN_STR + ProcessUnary(in_node, PS_NOT_STR) + PS_RPAREN_STR;
}

// in_line is the caller's __LINE__; taken here, the macro would give the same line for all six
// comparisons.
tolva_wstring PSSql92Generator::ProcessComparison(PSNonTerminalParseNode* in_node, PSNonTerminalType in_type,
                                                  const tolva_wstring& in_operator, int in_line)
{
    Require(in_node, in_type, in_line);
    return ProcessBinary(in_node, in_operator);
}

tolva_wstring PSSql92Generator::GenerateEqualsOp(PSNonTerminalParseNode* in_node)
{
    return ProcessComparison(in_node, PS_NT_EQUALS_OP, PS_EQUALS_STR, __LINE__);
}

tolva_wstring PSSql92Generator::GenerateNotEqualsOp(PSNonTerminalParseNode* in_node)
{
    return ProcessComparison(in_node, PS_NT_NOT_EQUALS_OP, PS_NOTEQUALS_STR, __LINE__);
}

tolva_wstring PSSql92Generator::GenerateGreaterThanOp(PSNonTerminalParseNode* in_node)
{
    return ProcessComparison(in_node, PS_NT_GREATER_THAN_OP, PS_GREATERTHAN_STR, __LINE__);
}

tolva_wstring PSSql92Generator::GenerateGreaterThanOrEqualsOp(PSNonTerminalParseNode* in_node)
{
    return ProcessComparison(in_node, PS_NT_GREATER_THAN_OR_EQUALS_OP, PS_GREATERTHANOREQUALS_STR, __LINE__);
}

tolva_wstring PSSql92Generator::GenerateLessThanOp(PSNonTerminalParseNode* in_node)
{
    return ProcessComparison(in_node, PS_NT_LESS_THAN_OP, PS_LESSTHAN_STR, __LINE__);
}

tolva_wstring PSSql92Generator::GenerateLessThanOrEqualsOp(PSNonTerminalParseNode* in_node)
{
    return ProcessComparison(in_node, PS_NT_LESS_THAN_OR_EQUALS_OP, PS_LESSTHANOREQUALS_STR, __LINE__);
}

// Child 0 is an ordinary comparison node and child 1 the quantifier. The comparison is taken apart
// instead of being rendered whole, because the quantifier has to stand between its operator and
// its right operand, as in x > ALL (q).
tolva_wstring PSSql92Generator::GenerateQuantifiedComparisonPredicate(PSNonTerminalParseNode* in_node)
{
    Require(in_node, PS_NT_QUANTIFIED_COMPARISON_PREDICATE, __LINE__);
    PSParseNode* comparison = in_node->GetChild(0);
    tolva_wstring sql = Text(comparison->GetChild(0));
    AddWord(sql, PS_SPACE_STR);
    AddWordWithSpace(sql, comparison->ToString());
    AddWordWithSpace(sql, Text(in_node->GetChild(1)));
    AddWord(sql, Text(comparison->GetChild(1)));
    return sql;
}

// Writes the operand in child 0 and, when the flag in child 1 is PS_FLAG_NOT, the word NOT. The
// result ends in a space either way, so callers append their keyword directly: x LIKE or x NOT
// LIKE.
tolva_wstring PSSql92Generator::ProcessOperandAndPolarity(PSNonTerminalParseNode* in_node)
{
    tolva_wstring sql = Text(in_node->GetChild(0));
    AddWord(sql, PS_SPACE_STR);
    if (PS_FLAG_NOT == in_node->GetChild(1)->GetFlagValue())
    {
        AddWordWithSpace(sql, PS_NOT_STR);
    }
    return sql;
}

// ProcessOperandAndPolarity does not fit here, since the negation follows IS instead of preceding
// the keyword. Any flag other than PS_FLAG_IS gives the negated form.
tolva_wstring PSSql92Generator::GenerateNullPredicate(PSNonTerminalParseNode* in_node)
{
    Require(in_node, PS_NT_NULL, __LINE__);
    tolva_wstring sql = Text(in_node->GetChild(0));
    AddWord(sql, PS_SPACE_STR);
    AddWordWithSpace(sql, PS_IS_STR);
    AddWord(sql, (PS_FLAG_IS == in_node->GetChild(1)->GetFlagValue()) ? PS_NULL_STR : PS_NOTNULL_STR);
    return sql;
}

tolva_wstring PSSql92Generator::GenerateLikePredicate(PSNonTerminalParseNode* in_node)
{
    Require(in_node, PS_NT_LIKE, __LINE__);
    tolva_wstring sql = ProcessOperandAndPolarity(in_node);
    AddWordWithSpace(sql, PS_LIKE_STR);
    AddWord(sql, Text(in_node->GetChild(2)));
    // The space goes in front of ESCAPE only when there is one, so a plain LIKE ends right after
    // its pattern.
    if (!IsNullNode(in_node->GetChild(3)))
    {
        AddWord(sql, PS_SPACE_STR);
        AddWordWithSpace(sql, PS_ESCAPE_STR);
        AddWord(sql, Text(in_node->GetChild(3)));
    }
    return sql;
}

tolva_wstring PSSql92Generator::GenerateInPredicate(PSNonTerminalParseNode* in_node)
{
    Require(in_node, PS_NT_IN, __LINE__);
    tolva_wstring sql = ProcessOperandAndPolarity(in_node);
    AddWordWithSpace(sql, PS_IN_STR);
    AddWord(sql, Text(in_node->GetChild(2)));
    return sql;
}

tolva_wstring PSSql92Generator::GenerateExistsPredicate(PSNonTerminalParseNode* in_node)
{
    Require(in_node, PS_NT_EXISTS, __LINE__);
    tolva_wstring sql(PS_EMPTY_STR);
    AddWordWithSpace(sql, PS_EXISTS_STR);
    AddWord(sql, Text(in_node->GetChild(0)));
    return sql;
}

tolva_wstring PSSql92Generator::GenerateBetweenPredicate(PSNonTerminalParseNode* in_node)
{
    Require(in_node, PS_NT_BETWEEN, __LINE__);
    tolva_wstring sql = ProcessOperandAndPolarity(in_node);
    AddWordWithSpace(sql, PS_BETWEEN_STR);
    PSParseNode* range = in_node->GetChild(2);
    if (!IsKind(range, PS_NT_AND) || (2 != range->GetChildCount()))
    {
        SETHROW_INVALID_PT("PSSql92Generator");
    }
    // The bounds sit in a PS_NT_AND node but are written one by one: GenerateAnd would treat them
    // as a condition and could put them in parentheses, giving x BETWEEN (1 AND 5).
    AddWord(sql, Text(range->GetChild(0)));
    AddWord(sql, PS_SPACE_STR);
    AddWordWithSpace(sql, PS_AND_STR);
    AddWord(sql, Text(range->GetChild(1)));
    return sql;
}
