// Value expression generation: literals, set functions, arithmetic and
// signs, CASE forms, IF, NULLIF, COALESCE and scalar functions.
#include "VAZAziruz/Parser/PSSql92Generator.h"

#include "Support/PlatformAbstraction/NumberConverter.h"
#include "VAZAziruz/DSIExt/SEThrowHelpers.h"
#include "VAZAziruz/Parser/PSIdentifierParseNode.h"
#include "VAZAziruz/Parser/PSIntervalLiteralParseNode.h"
#include "VAZAziruz/Parser/PSLiteralParseNode.h"
#include "VAZAziruz/Parser/PSNonTerminalParseNode.h"
#include "VAZAziruz/Parser/PSSqlSyntax.h"

using namespace Tolva;
using namespace Tolva::Support;
using namespace Tolva::VAZAziruz;

namespace {

// The left-associative level of an operator whose left operand of the same
// level needs no parentheses; 0 for every other node.
int GeneratorChainLevel(PSParseNode* in_node)
{
    // Only PS_DT_PARENT nodes have a non-terminal type to switch on, so leaves and null pointers
    // are sorted out first and count as level 0.
    if ((nullptr == in_node) || (PS_DT_PARENT != in_node->GetDataType()))
    {
        return 0;
    }
    switch (in_node->GetNonTerminalType())
    {
        // Plus, minus and concatenation share one level, so they may follow each other without
        // parentheses: (a + b) - c is written a + b - c.
        case PS_NT_BINARY_PLUS_SIGN:
        case PS_NT_BINARY_MINUS_SIGN:
        case PS_NT_CONCAT_SIGN: return 1;
        case PS_NT_MULTIPLICATION_SIGN:
        case PS_NT_DIVISION_SIGN: return 2;
        // AND and OR have separate levels, so an OR inside an AND keeps its parentheses. The
        // numbers are only tested for equality or against 0; their order says nothing about
        // precedence.
        case PS_NT_AND: return 3;
        case PS_NT_OR: return 4;
        default: return 0;
    }
}

} // namespace

namespace {

// Describes how one interval type is spelled. It holds addresses of the keyword strings, not
// copies, so filling the table does not read those strings.
struct IntervalQualifier
{
    const tolva_wstring* m_leading;
    const tolva_wstring* m_trailing; // null for a single field
    bool m_fractional;               // the trailing SECOND, or SECOND alone, carries f
};

// Indexed by the interval literal type less PS_LITERAL_INTERVAL_YEAR.
const IntervalQualifier s_intervalQualifiers[] = {
    {&PS_YEAR_STR, nullptr, false},        {&PS_YEAR_STR, &PS_MONTH_STR, false},
    {&PS_MONTH_STR, nullptr, false},       {&PS_DAY_STR, nullptr, false},
    {&PS_DAY_STR, &PS_HOUR_STR, false},    {&PS_DAY_STR, &PS_MINUTE_STR, false},
    {&PS_DAY_STR, &PS_SECOND_STR, true},   {&PS_HOUR_STR, nullptr, false},
    {&PS_HOUR_STR, &PS_MINUTE_STR, false}, {&PS_HOUR_STR, &PS_SECOND_STR, true},
    {&PS_MINUTE_STR, nullptr, false},      {&PS_MINUTE_STR, &PS_SECOND_STR, true},
    {&PS_SECOND_STR, nullptr, true}};

tolva_wstring Precision(tolva_uint32 in_precision)
{
    return PS_LPAREN_STR + NumberConverter::ConvertUInt32ToWString(in_precision) + PS_RPAREN_STR;
}

} // namespace

tolva_wstring PSSql92Generator::GenerateArithmeticLiteral(PSLiteralParseNode* in_node)
{
    if (nullptr == in_node)
    {
        SETHROW_INVALID_ARG("PSSql92Generator");
    }
    const PSLiteralType type = in_node->GetLiteralType();
    // Only numeric literals pass; their stored text needs no quoting and is returned unchanged.
    if ((PS_LITERAL_APPROXNUM != type) && (PS_LITERAL_DECIMAL != type) && (PS_LITERAL_USINT != type))
    {
        SETHROW_INVALID_ARG("PSSql92Generator");
    }
    return in_node->ToString();
}

tolva_wstring PSSql92Generator::GenerateNullLiteral(PSLiteralParseNode* in_node)
{
    if ((nullptr == in_node) || (PS_LITERAL_NULL != in_node->GetLiteralType()))
    {
        SETHROW_INVALID_ARG("PSSql92Generator");
    }
    return PS_NULL_STR;
}

// The stored text includes its outer quotes. They are cut off and QuotedValue puts them back,
// doubling quotes inside: the six stored characters 'it's' give Substr(1, 4), which is it's, and
// then 'it''s'.
tolva_wstring PSSql92Generator::GenerateCharacterLiteral(PSLiteralParseNode* in_node)
{
    if ((nullptr == in_node) ||
        ((PS_LITERAL_CHARSTR != in_node->GetLiteralType()) && (PS_LITERAL_FORMAT != in_node->GetLiteralType())))
    {
        SETHROW_INVALID_ARG("PSSql92Generator");
    }
    const tolva_wstring& text = in_node->ToString();
    const tolva_int32 length = text.GetLength();
    // The length test comes first because a single quote character would pass as both first and
    // last, and Substr would get a length of -1.
    if ((length < 2) || (L'\'' != text.CharAt(0)) || (L'\'' != text.CharAt(length - 1)))
    {
        SETHROW_INVALID_ARG("PSSql92Generator");
    }
    return QuotedValue(text.Substr(1, length - 2));
}

// Shared by date, time, timestamp and GUID literals. in_prefix carries its own trailing space. A
// value stored without surrounding quotes is appended unchanged, as there is nothing to strip and
// re-quote.
tolva_wstring PSSql92Generator::ProcessDateTimeLiteral(PSNonTerminalParseNode* in_node, PSNonTerminalType in_type,
                                                       const wchar_t* in_prefix, int in_line)
{
    Require(in_node, in_type, in_line);
    // The stored value keeps its quotes; the quotes inside are written doubled again.
    const tolva_wstring& text = in_node->GetChild(0)->ToString();
    const tolva_int32 length = text.GetLength();
    if ((length >= 2) && (L'\'' == text.CharAt(0)) && (L'\'' == text.CharAt(length - 1)))
    {
        return tolva_wstring(in_prefix) + QuotedValue(text.Substr(1, length - 2));
    }
    return tolva_wstring(in_prefix) + text;
}

tolva_wstring PSSql92Generator::GenerateDateLiteral(PSNonTerminalParseNode* in_node)
{
    return ProcessDateTimeLiteral(in_node, PS_NT_DATE_LITERAL, L"DATE ", __LINE__);
}

tolva_wstring PSSql92Generator::GenerateTimeLiteral(PSNonTerminalParseNode* in_node)
{
    return ProcessDateTimeLiteral(in_node, PS_NT_TIME_LITERAL, L"TIME ", __LINE__);
}

tolva_wstring PSSql92Generator::GenerateTimestampLiteral(PSNonTerminalParseNode* in_node)
{
    return ProcessDateTimeLiteral(in_node, PS_NT_TIMESTAMP_LITERAL, L"TIMESTAMP ", __LINE__);
}

tolva_wstring PSSql92Generator::GenerateGuidLiteral(PSNonTerminalParseNode* in_node)
{
    // Adds the brace that the prefix opened, after the quoted value.
    return ProcessDateTimeLiteral(in_node, PS_NT_GUID_LITERAL, L"{guid ", __LINE__) + tolva_wstring(L"}");
}

// Writes INTERVAL, the quoted value and the qualifier with its precisions. With a leading
// precision of 3 and a fractional precision of 6, DAY TO SECOND ends in DAY(3) TO SECOND(6), YEAR
// TO MONTH in YEAR(3) TO MONTH, and SECOND alone has both numbers in one pair of parentheses.
tolva_wstring PSSql92Generator::GenerateIntervalLiteral(PSIntervalLiteralParseNode* in_node)
{
    if (nullptr == in_node)
    {
        SETHROW_INVALID_ARG("PSSql92Generator");
    }
    const PSLiteralType type = in_node->GetLiteralType();
    // This range check guards the table lookup below, which has no bounds check.
    if ((type < PS_LITERAL_INTERVAL_YEAR) || (type > PS_LITERAL_INTERVAL_SECOND))
    {
        SETHROW_INVALID_OPR("PSSql92Generator", "GenerateIntervalLiteral");
    }
    // The thirteen table rows must follow the order of the enumerators from
    // PS_LITERAL_INTERVAL_YEAR to PS_LITERAL_INTERVAL_SECOND without gaps. An offset of 6, for
    // example, selects DAY TO SECOND. A new interval type needs its row at the same position.
    const IntervalQualifier& qualifier = s_intervalQualifiers[type - PS_LITERAL_INTERVAL_YEAR];
    const tolva_uint32 leading = in_node->GetLeadingFieldPrecision();
    const tolva_uint32 fractional = in_node->GetFractionalSecondsPrecision();
    tolva_wstring sql = tolva_wstring(L"INTERVAL ") + QuotedValue(in_node->ToString()) + PS_SPACE_STR;
    AddWord(sql, *qualifier.m_leading);
    if (nullptr == qualifier.m_trailing)
    {
        // SECOND alone is both leading and fractional field, hence the two numbers together.
        if (qualifier.m_fractional)
        {
            AddWord(sql, PS_LPAREN_STR);
            AddWordWithComma(sql, NumberConverter::ConvertUInt32ToWString(leading));
            AddWord(sql, NumberConverter::ConvertUInt32ToWString(fractional));
            AddWord(sql, PS_RPAREN_STR);
            return sql;
        }
        AddWord(sql, Precision(leading));
        return sql;
    }
    AddWord(sql, Precision(leading));
    AddWord(sql, PS_SPACE_STR);
    AddWordWithSpace(sql, PS_TO_STR);
    AddWord(sql, *qualifier.m_trailing);
    // Only a trailing SECOND has a fractional precision; for the other trailing fields the number
    // read above is not used.
    if (qualifier.m_fractional)
    {
        AddWord(sql, Precision(fractional));
    }
    return sql;
}

// The function name is the node's own ToString. Child 0 is a quantifier or similar word, written
// as stored and followed by a space, and child 1, if there is one, is the argument, so
// SUM(DISTINCT x) comes from two children and SUM(x) from a null node and x.
tolva_wstring PSSql92Generator::ProcessSetFunction(PSNonTerminalParseNode* in_node)
{
    tolva_wstring sql = in_node->ToString() + PS_LPAREN_STR;
    if (!IsNullNode(in_node->GetChild(0)))
    {
        AddWordWithSpace(sql, in_node->GetChild(0)->ToString());
    }
    if (in_node->GetChildCount() > 1)
    {
        AddWord(sql, Text(in_node->GetChild(1)));
    }
    AddWord(sql, PS_RPAREN_STR);
    return sql;
}

tolva_wstring PSSql92Generator::ProcessSetFunctionOfKind(PSNonTerminalParseNode* in_node, PSNonTerminalType in_type,
                                                         int in_line)
{
    // Require hands the node back, so the check and the call fit in one expression.
    return ProcessSetFunction(Require(in_node, in_type, in_line));
}

tolva_wstring PSSql92Generator::GenerateAvg(PSNonTerminalParseNode* in_node)
{
    return ProcessSetFunctionOfKind(in_node, PS_NT_AVG, __LINE__);
}

tolva_wstring PSSql92Generator::GenerateCount(PSNonTerminalParseNode* in_node)
{
    return ProcessSetFunctionOfKind(in_node, PS_NT_COUNT, __LINE__);
}

tolva_wstring PSSql92Generator::GenerateMax(PSNonTerminalParseNode* in_node)
{
    return ProcessSetFunctionOfKind(in_node, PS_NT_MAX, __LINE__);
}

tolva_wstring PSSql92Generator::GenerateMin(PSNonTerminalParseNode* in_node)
{
    return ProcessSetFunctionOfKind(in_node, PS_NT_MIN, __LINE__);
}

tolva_wstring PSSql92Generator::GenerateStdDev(PSNonTerminalParseNode* in_node)
{
    return ProcessSetFunctionOfKind(in_node, PS_NT_STDDEV, __LINE__);
}

tolva_wstring PSSql92Generator::GenerateStdDevPop(PSNonTerminalParseNode* in_node)
{
    return ProcessSetFunctionOfKind(in_node, PS_NT_STDDEV_POP, __LINE__);
}

tolva_wstring PSSql92Generator::GenerateSum(PSNonTerminalParseNode* in_node)
{
    return ProcessSetFunctionOfKind(in_node, PS_NT_SUM, __LINE__);
}

tolva_wstring PSSql92Generator::GenerateVariance(PSNonTerminalParseNode* in_node)
{
    return ProcessSetFunctionOfKind(in_node, PS_NT_VAR, __LINE__);
}

tolva_wstring PSSql92Generator::GenerateVariancePop(PSNonTerminalParseNode* in_node)
{
    return ProcessSetFunctionOfKind(in_node, PS_NT_VAR_POP, __LINE__);
}

// Operators with a chain level go to ProcessChained, which may leave parentheses out. Nodes of
// level 0, such as the set operations, are always put in parentheses.
tolva_wstring PSSql92Generator::ProcessGroupedBinary(PSNonTerminalParseNode* in_node, PSNonTerminalType in_type,
                                                     const tolva_wstring& in_operator, int in_line)
{
    Require(in_node, in_type, in_line);
    if (0 != GeneratorChainLevel(in_node))
    {
        return ProcessChained(in_node, in_operator);
    }
    return PS_LPAREN_STR + ProcessBinary(in_node, in_operator) + PS_RPAREN_STR;
}

// Writes a binary operator and leaves out the parentheses of a left operand on the same level. The
// parent announces this through m_ungroupedOperand just before it renders that operand. For (a -
// b) - c the outer call sets the flag, the inner one returns a - b, and the result is (a - b - c).
// For a - (b - c) the flag is off on the right, which gives (a - (b - c)); without the inner pair
// the value would change.
tolva_wstring PSSql92Generator::ProcessChained(PSNonTerminalParseNode* in_node, const tolva_wstring& in_operator)
{
    const bool grouped = !m_ungroupedOperand;
    // Read and cleared at once, so the flag applies to this node only and does not reach operands
    // deeper down.
    m_ungroupedOperand = false;
    if ((nullptr == in_node) || (2 != in_node->GetChildCount()))
    {
        SETHROW_INVALID_ARG("PSSql92Generator");
    }
    PSParseNode* left = in_node->GetChild(0);
    // The node's own level is not 0 here, so a leaf on the left never matches. A match means the
    // left operand is itself rendered by this method, which takes the flag back.
    m_ungroupedOperand = GeneratorChainLevel(left) == GeneratorChainLevel(in_node);
    tolva_wstring sql = Text(left);
    // The right operand must start with the flag off to keep its parentheses.
    m_ungroupedOperand = false;
    AddWord(sql, PS_SPACE_STR);
    AddWordWithSpace(sql, in_operator);
    AddWord(sql, Text(in_node->GetChild(1)));
    if (!grouped)
    {
        return sql;
    }
    tolva_wstring result(PS_LPAREN_STR);
    result += sql;
    result += PS_RPAREN_STR;
    return result;
}

tolva_wstring PSSql92Generator::GenerateBinaryPlus(PSNonTerminalParseNode* in_node)
{
    return ProcessGroupedBinary(in_node, PS_NT_BINARY_PLUS_SIGN, PS_PLUS_STR, __LINE__);
}

tolva_wstring PSSql92Generator::GenerateBinaryMinus(PSNonTerminalParseNode* in_node)
{
    return ProcessGroupedBinary(in_node, PS_NT_BINARY_MINUS_SIGN, PS_MINUS_STR, __LINE__);
}

tolva_wstring PSSql92Generator::GenerateMultiplication(PSNonTerminalParseNode* in_node)
{
    return ProcessGroupedBinary(in_node, PS_NT_MULTIPLICATION_SIGN, PS_MULTIPLY_STR, __LINE__);
}

tolva_wstring PSSql92Generator::GenerateDivision(PSNonTerminalParseNode* in_node)
{
    return ProcessGroupedBinary(in_node, PS_NT_DIVISION_SIGN, PS_DIVIDE_STR, __LINE__);
}

tolva_wstring PSSql92Generator::GenerateConcat(PSNonTerminalParseNode* in_node)
{
    // In parentheses like the arithmetic operators it shares its plus sign with.
    return ProcessGroupedBinary(in_node, PS_NT_CONCAT_SIGN, PS_CONCAT_STR, __LINE__);
}

tolva_wstring PSSql92Generator::GenerateUnaryPlus(PSNonTerminalParseNode* in_node)
{
    Require(in_node, PS_NT_UNARY_PLUS_SIGN, __LINE__);
    return PS_PLUS_STR + Text(in_node->GetChild(0));
}

tolva_wstring PSSql92Generator::GenerateUnaryMinus(PSNonTerminalParseNode* in_node)
{
    Require(in_node, PS_NT_UNARY_MINUS_SIGN, __LINE__);
    const tolva_wstring operand = Text(in_node->GetChild(0));
    // Two minus signs in a row would start a comment: a negative operand goes in parentheses.
    if ((operand.GetLength() > 0) && (L'-' == operand.CharAt(0)))
    {
        return PS_MINUS_STR + PS_LPAREN_STR + operand + PS_RPAREN_STR;
    }
    return PS_MINUS_STR + operand;
}

// Builds both CASE forms. A null in_operand pointer selects the searched form, without an operand
// after CASE. The list and clause kinds are parameters, so a simple CASE cannot contain searched
// WHEN clauses or the reverse. Example: CASE x WHEN 1 THEN a ELSE b END.
tolva_wstring PSSql92Generator::ProcessCase(PSParseNode* in_operand, PSParseNode* in_whenList,
                                            PSNonTerminalType in_listType, PSNonTerminalType in_clauseType,
                                            PSParseNode* in_else)
{
    tolva_wstring sql(L"CASE ");
    if (nullptr != in_operand)
    {
        AddWordWithSpace(sql, Text(in_operand));
    }
    // At least one WHEN is needed, since CASE without any is not valid SQL.
    if (!IsKind(in_whenList, in_listType) || (0 == in_whenList->GetChildCount()))
    {
        SETHROW_INVALID_ARG("PSSql92Generator");
    }
    for (tolva_size_t i = 0; i < in_whenList->GetChildCount(); ++i)
    {
        PSParseNode* clause = in_whenList->GetChild(i);
        if (!IsKind(clause, in_clauseType))
        {
            SETHROW_INVALID_ARG("PSSql92Generator");
        }
        AddWordWithSpace(sql, PS_WHEN_STR);
        AddWordWithSpace(sql, Text(clause->GetChild(0)));
        AddWordWithSpace(sql, PS_THEN_STR);
        AddWordWithSpace(sql, Text(clause->GetChild(1)));
    }
    // A null pointer and a null node differ here: the pointer is an error in the tree, the node
    // means that there is no ELSE.
    if (nullptr == in_else)
    {
        SETHROW_INVALID_ARG("PSSql92Generator");
    }
    if (!IsNullNode(in_else))
    {
        if (!IsKind(in_else, PS_NT_ELSE_CLAUSE))
        {
            SETHROW_INVALID_ARG("PSSql92Generator");
        }
        AddWordWithSpace(sql, PS_ELSE_STR);
        AddWordWithSpace(sql, Text(in_else->GetChild(0)));
    }
    AddWord(sql, PS_END_STR);
    return sql;
}

tolva_wstring PSSql92Generator::GenerateSimpleCase(PSNonTerminalParseNode* in_node)
{
    Require(in_node, PS_NT_SIMPLE_CASE, __LINE__);
    return ProcessCase(in_node->GetChild(0), in_node->GetChild(1), PS_NT_SIMPLE_WHEN_CLAUSE_LIST,
                       PS_NT_SIMPLE_WHEN_CLAUSE, in_node->GetChild(2));
}

tolva_wstring PSSql92Generator::GenerateSearchedCase(PSNonTerminalParseNode* in_node)
{
    Require(in_node, PS_NT_SEARCHED_CASE, __LINE__);
    return ProcessCase(nullptr, in_node->GetChild(0), PS_NT_SEARCHED_WHEN_CLAUSE_LIST,
                       PS_NT_SEARCHED_WHEN_CLAUSE, in_node->GetChild(1));
}

// Rewrites IF as a searched CASE, because SQL-92 has no IF function: condition c with values a and
// b becomes CASE WHEN c THEN a ELSE b END.
tolva_wstring PSSql92Generator::GenerateIf(PSNonTerminalParseNode* in_node)
{
    Require(in_node, PS_NT_IF, __LINE__);
    tolva_wstring sql(L"CASE WHEN ");
    AddWordWithSpace(sql, Text(in_node->GetChild(0)));
    AddWordWithSpace(sql, PS_THEN_STR);
    AddWordWithSpace(sql, Text(in_node->GetChild(1)));
    AddWordWithSpace(sql, PS_ELSE_STR);
    AddWordWithSpace(sql, Text(in_node->GetChild(2)));
    AddWord(sql, PS_END_STR);
    return sql;
}

tolva_wstring PSSql92Generator::GenerateNullIf(PSNonTerminalParseNode* in_node)
{
    Require(in_node, PS_NT_NULLIF, __LINE__);
    tolva_wstring sql = PS_NULLIF_STR + PS_LPAREN_STR;
    AddWordWithComma(sql, Text(in_node->GetChild(0)));
    AddWord(sql, Text(in_node->GetChild(1)));
    AddWord(sql, PS_RPAREN_STR);
    return sql;
}

tolva_wstring PSSql92Generator::GenerateCoalesce(PSNonTerminalParseNode* in_node)
{
    Require(in_node, PS_NT_COALESCE, __LINE__);
    PSParseNode* list = in_node->GetChild(0);
    // The arguments sit in a list node of their own below the COALESCE node, so the kind is
    // checked at both levels.
    if (!IsKind(list, PS_NT_COALESCE_LIST))
    {
        SETHROW_INVALID_ARG("PSSql92Generator");
    }
    return PS_COALESCE_STR + PS_LPAREN_STR + ProcessList(list->GetAsNonTerminalParseNode()) + PS_RPAREN_STR;
}

// Child 0 is the function node, and its child 0 holds the name. A custom aggregate has a
// quantifier slot in child 1 and its parameters in child 2, while other functions have the
// parameters in child 1. A null node there gives an empty pair of parentheses.
tolva_wstring PSSql92Generator::GenerateScalarFn(PSNonTerminalParseNode* in_node)
{
    Require(in_node, PS_NT_SCALAR_OR_AGGR_FN, __LINE__);
    PSParseNode* function = in_node->GetChild(0);
    tolva_wstring sql = FunctionNameText(function->GetChild(0)->ToString()) + PS_LPAREN_STR;
    if (IsKind(function, PS_NT_CUSTOM_AGGR))
    {
        if (!IsNullNode(function->GetChild(1)))
        {
            AddWordWithSpace(sql, function->GetChild(1)->ToString());
        }
        AddWord(sql, GenerateParameterList(function->GetChild(2)->GetAsNonTerminalParseNode()));
    }
    else if (!IsNullNode(function->GetChild(1)))
    {
        AddWord(sql, GenerateParameterList(function->GetChild(1)->GetAsNonTerminalParseNode()));
    }
    AddWord(sql, PS_RPAREN_STR);
    return sql;
}

// Writes the type's length, precision or similar attributes from in_first up to, but not
// including, in_end. The opening parenthesis waits for the first attribute that is not a null
// node, so 10 and 2 give (10, 2), and null nodes alone give an empty string instead of ().
tolva_wstring PSSql92Generator::ProcessTypeAttributes(PSParseNode* in_arguments, tolva_size_t in_first,
                                                      tolva_size_t in_end)
{
    tolva_wstring sql(PS_EMPTY_STR);
    bool written = false;
    for (tolva_size_t i = in_first; i < in_end; ++i)
    {
        PSParseNode* attribute = in_arguments->GetChild(i);
        if (IsNullNode(attribute))
        {
            continue;
        }
        AddWord(sql, written ? PS_COMMA_STR + PS_SPACE_STR : PS_LPAREN_STR);
        // A number or a plain name as written; anything else (a signed number, a string,
        // a quoted name) as it renders, so that it reads back the same.
        const PSDataType type = attribute->GetDataType();
        const bool raw = ((PS_DT_LITERAL == type) && (PS_LITERAL_CHARSTR != attribute->GetLiteralType())) ||
                         ((PS_DT_IDENTIFIER == type) && !attribute->IsQuoted());
        AddWord(sql, raw ? attribute->ToString() : Text(attribute));
        written = true;
    }
    if (written)
    {
        AddWord(sql, PS_RPAREN_STR);
    }
    return sql;
}

// Argument 1 is the qualifier as plain text, argument 2 the leading precision and argument 3 the
// fractional one. in_end is passed in because CAST may have a FORMAT literal after them, which
// must not be read as a precision.
tolva_wstring PSSql92Generator::ProcessIntervalTypeArguments(PSParseNode* in_arguments, tolva_size_t in_end)
{
    // INTERVAL DAY TO SECOND with its precisions as the type writes them:
    // INTERVAL DAY(p) TO SECOND(f), INTERVAL SECOND(p, f), INTERVAL YEAR(p).
    const tolva_wstring plain = in_arguments->GetChild(1)->ToString();
    const tolva_wstring leading = (in_end > 2) ? in_arguments->GetChild(2)->ToString() : tolva_wstring(PS_EMPTY_STR);
    const tolva_wstring fractional = (in_end > 3) ? in_arguments->GetChild(3)->ToString() : tolva_wstring(PS_EMPTY_STR);
    const tolva_wstring toPart(L" TO ");
    const tolva_int32 to = plain.Find(toPart);
    if (-1 == to)
    {
        if (fractional.IsEmpty())
        {
            return plain + PS_LPAREN_STR + leading + PS_RPAREN_STR;
        }
        return plain + PS_LPAREN_STR + leading + PS_COMMA_STR + PS_SPACE_STR + fractional + PS_RPAREN_STR;
    }
    // Splits in front of the separator, which stays with the second part. In DAY TO SECOND it is
    // found at 3, so precisions 2 and 6 give DAY, (2), then TO SECOND with its leading space, and
    // (6).
    tolva_wstring sql = plain.Substr(0, to) + PS_LPAREN_STR + leading + PS_RPAREN_STR + plain.Substr(to);
    if (!fractional.IsEmpty())
    {
        AddWord(sql, PS_LPAREN_STR + fractional + PS_RPAREN_STR);
    }
    return sql;
}

// Arguments 0 and 1 are the value and the target type; type attributes may follow, and a FORMAT
// literal may come last. The name is compared first, so a node for another function is refused
// before its arguments are read.
tolva_wstring PSSql92Generator::GenerateCastScalarFn(PSNonTerminalParseNode* in_node)
{
    PSParseNode* function = in_node->GetChild(0);
    if (function->GetChild(0)->ToString() != PS_SF_CAST_STR)
    {
        SETHROW_INVALID_ARG("PSSql92Generator");
    }
    PSParseNode* arguments = function->GetChild(1);
    if (!IsKind(arguments, PS_NT_PARAMETER_LIST) || (arguments->GetChildCount() < 2))
    {
        SETHROW_INVALID_PT("PSSql92Generator");
    }
    tolva_wstring sql = PS_SF_CAST_STR + PS_LPAREN_STR;
    AddWord(sql, Text(arguments->GetChild(0)));
    AddWord(sql, PS_SPACE_STR);
    AddWordWithSpace(sql, PS_AS_STR);
    tolva_size_t end = arguments->GetChildCount();
    PSParseNode* last = arguments->GetChild(end - 1);
    PSParseNode* format = nullptr;
    // A format is recognised by its literal type, not its position number. Lowering end keeps it
    // out of the type attributes: with value, type, 10 and a format, end goes from 4 to 3 and only
    // 10 is written as an attribute.
    if ((PS_DT_LITERAL == last->GetDataType()) && (PS_LITERAL_FORMAT == last->GetLiteralType()))
    {
        format = last;
        --end;
    }
    PSParseNode* type = arguments->GetChild(1);
    if ((PS_DT_LITERAL == type->GetDataType()) && (PS_LITERAL_KEYWORD == type->GetLiteralType()))
    {
        AddWord(sql, ProcessIntervalTypeArguments(arguments, end));
    }
    else
    {
        // An unquoted type name is written as stored, so it bypasses the identifier rendering that
        // Text applies.
        const bool bare = (PS_DT_IDENTIFIER == type->GetDataType()) && !type->IsQuoted();
        AddWord(sql, bare ? type->ToString() : Text(type));
        AddWord(sql, ProcessTypeAttributes(arguments, 2, end));
    }
    if (nullptr != format)
    {
        AddWord(sql, PS_SPACE_STR);
        AddWordWithSpace(sql, PS_SF_CAST_FORMAT_STR);
        AddWord(sql, Text(format));
    }
    AddWord(sql, PS_RPAREN_STR);
    return sql;
}

// Works like CAST, but separates value and type with a comma instead of AS and knows no FORMAT
// part, so all arguments from index 2 on belong to the type.
tolva_wstring PSSql92Generator::GenerateConvertScalarFn(PSNonTerminalParseNode* in_node)
{
    PSParseNode* function = in_node->GetChild(0);
    if (function->GetChild(0)->ToString() != PS_SF_CONVERT_STR)
    {
        SETHROW_INVALID_ARG("PSSql92Generator");
    }
    PSParseNode* arguments = function->GetChild(1);
    if (!IsKind(arguments, PS_NT_PARAMETER_LIST) || (arguments->GetChildCount() < 2))
    {
        SETHROW_INVALID_PT("PSSql92Generator");
    }
    tolva_wstring sql = PS_SF_CONVERT_STR + PS_LPAREN_STR;
    AddWordWithComma(sql, Text(arguments->GetChild(0)));
    PSParseNode* type = arguments->GetChild(1);
    if ((PS_DT_LITERAL == type->GetDataType()) && (PS_LITERAL_KEYWORD == type->GetLiteralType()))
    {
        AddWord(sql, ProcessIntervalTypeArguments(arguments, arguments->GetChildCount()));
    }
    else
    {
        AddWord(sql, Text(type));
        AddWord(sql, ProcessTypeAttributes(arguments, 2, arguments->GetChildCount()));
    }
    AddWord(sql, PS_RPAREN_STR);
    return sql;
}

// Needs exactly two arguments, the field and the source, and writes FROM between them where other
// functions have a comma: EXTRACT (YEAR FROM d). Unlike CAST and CONVERT, the name is followed by
// a space.
tolva_wstring PSSql92Generator::GenerateExtractScalarFn(PSNonTerminalParseNode* in_node)
{
    PSParseNode* function = in_node->GetChild(0);
    if (function->GetChild(0)->ToString() != PS_SF_EXTRACT_STR)
    {
        SETHROW_INVALID_ARG("PSSql92Generator");
    }
    PSParseNode* arguments = function->GetChild(1);
    if (!IsKind(arguments, PS_NT_PARAMETER_LIST) || (2 != arguments->GetChildCount()))
    {
        SETHROW_INVALID_PT("PSSql92Generator");
    }
    tolva_wstring sql = PS_EMPTY_STR + PS_SF_EXTRACT_STR + PS_SPACE_STR + PS_LPAREN_STR;
    AddWord(sql, Text(arguments->GetChild(0)));
    AddWord(sql, PS_SPACE_STR);
    AddWordWithSpace(sql, PS_FROM_STR);
    AddWord(sql, Text(arguments->GetChild(1)));
    AddWord(sql, PS_RPAREN_STR);
    return sql;
}
