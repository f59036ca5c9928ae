// The SQL-92 text generator. Keywords come from the keyword constants,
// identifiers are written in double quotation marks, and every nested query,
// join, set operation, arithmetic operator, concatenation and connective
// stands in its own parentheses, so that the text reads back as the tree it
// came from. Each operation takes one node and returns new text; a child's
// text is taken through the generator's visitor, which routes the child to
// the operation for its kind. In the driver the generator names the output
// columns of a PIVOT after the text of their IN values.
#pragma once

#include "VAZAziruz/Parser/ISqlGenerator.h"
#include "VAZAziruz/Parser/PSParseTypes.h"

namespace Tolva {
namespace VAZAziruz {

class PSIdentifierParseNode;
class PSIntervalLiteralParseNode;
class PSLiteralParseNode;
class PSNonTerminalParseNode;
class PSParseTreeSqlVisitor;

class PSSql92Generator : public ISqlGenerator
{
public:
    // in_useLimit writes every row limit as a trailing LIMIT; otherwise a
    // plain limit is TOP inside the SELECT.
    PSSql92Generator(bool in_option, bool in_useLimit);
    ~PSSql92Generator() override;
    PSSql92Generator(const PSSql92Generator&) = delete;
    PSSql92Generator& operator=(const PSSql92Generator&) = delete;

    Support::tolva_wstring GenerateSqlStatement() override;
    void SetRootNode(PSRootParseNode* in_root) override;
    Support::tolva_wstring GenerateSqlFragment(PSParseNode* in_node) override;
    Support::tolva_wstring GenerateSqlStatement(PSParseNode* in_node) override;

    // Queries, clauses, joins and set operations.
    virtual Support::tolva_wstring GenerateSelectStmt(PSNonTerminalParseNode* in_node);
    virtual Support::tolva_wstring GenerateQuerySpecificationWithWithClause(PSNonTerminalParseNode* in_node);
    virtual Support::tolva_wstring GenerateCommonTableExpression(PSNonTerminalParseNode* in_node);
    virtual Support::tolva_wstring GenerateSelectLimit(PSNonTerminalParseNode* in_node);
    virtual Support::tolva_wstring GenerateSelectList(PSNonTerminalParseNode* in_node);
    virtual Support::tolva_wstring GenerateTableRefList(PSNonTerminalParseNode* in_node);
    virtual Support::tolva_wstring GenerateWhereClause(PSNonTerminalParseNode* in_node);
    virtual Support::tolva_wstring GenerateGroupByClause(PSNonTerminalParseNode* in_node);
    virtual Support::tolva_wstring GenerateHavingClause(PSNonTerminalParseNode* in_node);
    virtual Support::tolva_wstring GenerateOrderByClause(PSNonTerminalParseNode* in_node);

    // Predicates.
    virtual Support::tolva_wstring GenerateEqualsOp(PSNonTerminalParseNode* in_node);
    virtual Support::tolva_wstring GenerateNotEqualsOp(PSNonTerminalParseNode* in_node);
    virtual Support::tolva_wstring GenerateGreaterThanOp(PSNonTerminalParseNode* in_node);
    virtual Support::tolva_wstring GenerateGreaterThanOrEqualsOp(PSNonTerminalParseNode* in_node);
    virtual Support::tolva_wstring GenerateLessThanOp(PSNonTerminalParseNode* in_node);
    virtual Support::tolva_wstring GenerateLessThanOrEqualsOp(PSNonTerminalParseNode* in_node);
    virtual Support::tolva_wstring GenerateNot(PSNonTerminalParseNode* in_node);
    virtual Support::tolva_wstring GenerateBetweenPredicate(PSNonTerminalParseNode* in_node);
    virtual Support::tolva_wstring GenerateExistsPredicate(PSNonTerminalParseNode* in_node);
    virtual Support::tolva_wstring GenerateInPredicate(PSNonTerminalParseNode* in_node);
    virtual Support::tolva_wstring GenerateLikePredicate(PSNonTerminalParseNode* in_node);
    virtual Support::tolva_wstring GenerateNullPredicate(PSNonTerminalParseNode* in_node);
    virtual Support::tolva_wstring GenerateQuantifiedComparisonPredicate(PSNonTerminalParseNode* in_node);
    virtual Support::tolva_wstring GenerateValueList(PSNonTerminalParseNode* in_node);
    virtual Support::tolva_wstring GenerateAnd(PSNonTerminalParseNode* in_node);
    virtual Support::tolva_wstring GenerateOr(PSNonTerminalParseNode* in_node);

    virtual Support::tolva_wstring GenerateCrossJoin(PSNonTerminalParseNode* in_node);
    virtual Support::tolva_wstring GenerateFullOuterJoin(PSNonTerminalParseNode* in_node);
    virtual Support::tolva_wstring GenerateInnerJoin(PSNonTerminalParseNode* in_node);
    virtual Support::tolva_wstring GenerateLeftOuterJoin(PSNonTerminalParseNode* in_node);
    virtual Support::tolva_wstring GenerateRightOuterJoin(PSNonTerminalParseNode* in_node);
    virtual Support::tolva_wstring GenerateOuterJoinEscapeSequence(PSNonTerminalParseNode* in_node);
    virtual Support::tolva_wstring GenerateExcept(PSNonTerminalParseNode* in_node);
    virtual Support::tolva_wstring GenerateExceptAll(PSNonTerminalParseNode* in_node);
    virtual Support::tolva_wstring GenerateUnion(PSNonTerminalParseNode* in_node);
    virtual Support::tolva_wstring GenerateUnionAll(PSNonTerminalParseNode* in_node);

    // Set functions.
    virtual Support::tolva_wstring GenerateAvg(PSNonTerminalParseNode* in_node);
    virtual Support::tolva_wstring GenerateCount(PSNonTerminalParseNode* in_node);
    virtual Support::tolva_wstring GenerateMax(PSNonTerminalParseNode* in_node);
    virtual Support::tolva_wstring GenerateMin(PSNonTerminalParseNode* in_node);
    virtual Support::tolva_wstring GenerateStdDev(PSNonTerminalParseNode* in_node);
    virtual Support::tolva_wstring GenerateStdDevPop(PSNonTerminalParseNode* in_node);
    virtual Support::tolva_wstring GenerateSum(PSNonTerminalParseNode* in_node);
    virtual Support::tolva_wstring GenerateVariance(PSNonTerminalParseNode* in_node);
    virtual Support::tolva_wstring GenerateVariancePop(PSNonTerminalParseNode* in_node);

    virtual Support::tolva_wstring GenerateColumnReference(PSNonTerminalParseNode* in_node);
    virtual Support::tolva_wstring GenerateDerivedColumn(PSNonTerminalParseNode* in_node);
    virtual Support::tolva_wstring GenerateTableReference(PSNonTerminalParseNode* in_node);
    virtual Support::tolva_wstring GenerateTableName(PSNonTerminalParseNode* in_node);
    virtual Support::tolva_wstring GenerateSortSpecificationList(PSNonTerminalParseNode* in_node);
    virtual Support::tolva_wstring GenerateSortSpecification(PSNonTerminalParseNode* in_node);
    virtual Support::tolva_wstring GenerateGroupingColumnList(PSNonTerminalParseNode* in_node);

    // Scalar functions.
    virtual Support::tolva_wstring GenerateScalarFn(PSNonTerminalParseNode* in_node);
    virtual Support::tolva_wstring GenerateCastScalarFn(PSNonTerminalParseNode* in_node);
    virtual Support::tolva_wstring GenerateConvertScalarFn(PSNonTerminalParseNode* in_node);
    virtual Support::tolva_wstring GenerateExtractScalarFn(PSNonTerminalParseNode* in_node);
    virtual Support::tolva_wstring GenerateParameterList(PSNonTerminalParseNode* in_node);
    virtual Support::tolva_wstring GenerateRowValueConstructor(PSNonTerminalParseNode* in_node);
    virtual Support::tolva_wstring GenerateSetQuantifier(PSNonTerminalParseNode* in_node);
    virtual Support::tolva_wstring GenerateProcedureCall(PSNonTerminalParseNode* in_node);
    virtual Support::tolva_wstring GenerateProcedureName(PSNonTerminalParseNode* in_node);
    virtual Support::tolva_wstring GenerateProcedureParamList(PSNonTerminalParseNode* in_node);

    // Arithmetic and signs.
    virtual Support::tolva_wstring GenerateBinaryMinus(PSNonTerminalParseNode* in_node);
    virtual Support::tolva_wstring GenerateBinaryPlus(PSNonTerminalParseNode* in_node);
    virtual Support::tolva_wstring GenerateConcat(PSNonTerminalParseNode* in_node);
    virtual Support::tolva_wstring GenerateDivision(PSNonTerminalParseNode* in_node);
    virtual Support::tolva_wstring GenerateMultiplication(PSNonTerminalParseNode* in_node);
    virtual Support::tolva_wstring GenerateUnaryMinus(PSNonTerminalParseNode* in_node);
    virtual Support::tolva_wstring GenerateUnaryPlus(PSNonTerminalParseNode* in_node);

    // Data definition.
    virtual Support::tolva_wstring GenerateColumnDefinition(PSNonTerminalParseNode* in_node);
    virtual Support::tolva_wstring GenerateCreateTable(PSNonTerminalParseNode* in_node);
    virtual Support::tolva_wstring GenerateDataType(PSNonTerminalParseNode* in_node);
    virtual Support::tolva_wstring GenerateTableConstraintDefinition(PSNonTerminalParseNode* in_node);
    virtual Support::tolva_wstring GenerateColumnConstraintDefinition(PSNonTerminalParseNode* in_node);

    // Identifiers, literals and conditional forms.
    virtual Support::tolva_wstring GenerateIdentifier(PSIdentifierParseNode* in_node);
    virtual Support::tolva_wstring GenerateArithmeticLiteral(PSLiteralParseNode* in_node);
    virtual Support::tolva_wstring GenerateCharacterLiteral(PSLiteralParseNode* in_node);
    virtual Support::tolva_wstring GenerateCoalesce(PSNonTerminalParseNode* in_node);
    virtual Support::tolva_wstring GenerateDataTypeLiteral(PSLiteralParseNode* in_node);
    virtual Support::tolva_wstring GenerateDateLiteral(PSNonTerminalParseNode* in_node);
    virtual Support::tolva_wstring GenerateIf(PSNonTerminalParseNode* in_node);
    virtual Support::tolva_wstring GenerateIntervalLiteral(PSIntervalLiteralParseNode* in_node);
    virtual Support::tolva_wstring GenerateNullIf(PSNonTerminalParseNode* in_node);
    virtual Support::tolva_wstring GenerateNullLiteral(PSLiteralParseNode* in_node);
    virtual Support::tolva_wstring GenerateTimeLiteral(PSNonTerminalParseNode* in_node);
    virtual Support::tolva_wstring GenerateTimestampLiteral(PSNonTerminalParseNode* in_node);
    // SQL-92 has no GUID literal: the ODBC escape the parser reads, {guid 'x'}.
    virtual Support::tolva_wstring GenerateGuidLiteral(PSNonTerminalParseNode* in_node);
    virtual Support::tolva_wstring GenerateSearchedCase(PSNonTerminalParseNode* in_node);
    virtual Support::tolva_wstring GenerateSimpleCase(PSNonTerminalParseNode* in_node);

    bool UsesLimit() const { return m_useLimit; }
    // Kept for callers; rendering does not depend on it.
    bool GetOption() const { return m_option; }

    // Word joining: the word, then nothing, a blank, a comma and a blank, or a period.
    void AddWord(Support::tolva_wstring& io_sql, const Support::tolva_wstring& in_word);
    void AddWordWithSpace(Support::tolva_wstring& io_sql, const Support::tolva_wstring& in_word);
    void AddWordWithComma(Support::tolva_wstring& io_sql, const Support::tolva_wstring& in_word);
    void AddWordWithPeriod(Support::tolva_wstring& io_sql, const Support::tolva_wstring& in_word);

    // The children of a list node joined by a comma and a blank.
    Support::tolva_wstring ProcessList(PSNonTerminalParseNode* in_node);
    // "(", the list as ProcessList writes it, and ")".
    void AddParenthesisedList(Support::tolva_wstring& io_sql, PSParseNode* in_list);
    // child 0, the operator and child 1, with a blank between each.
    Support::tolva_wstring ProcessBinary(PSParseNode* in_node, const Support::tolva_wstring& in_operator);
    // The operator, a blank and child 0.
    Support::tolva_wstring ProcessUnary(PSParseNode* in_node, const Support::tolva_wstring& in_operator);
    // [catalog].[schema].[name] of a table or procedure name.
    Support::tolva_wstring ProcessQualifiedName(PSNonTerminalParseNode* in_node);
    Support::tolva_wstring ProcessQualifiedJoin(PSNonTerminalParseNode* in_node);
    Support::tolva_wstring ProcessSetFunction(PSNonTerminalParseNode* in_node);

    // A SELECT (with its ORDER BY, when given) and the row limit that trails it.
    Support::tolva_wstring ProcessSelectWithTrailingLimit(PSNonTerminalParseNode* in_select,
                                                          PSNonTerminalParseNode* in_orderBy);

protected:
    // The text of a child, through the visitor.
    Support::tolva_wstring Text(PSParseNode* in_node);
    static bool IsNullNode(PSParseNode* in_node);
    static bool IsKind(PSParseNode* in_node, PSNonTerminalType in_type);
    // The node as a non-terminal of the kind, or the invalid-argument error.
    static PSNonTerminalParseNode* Require(PSNonTerminalParseNode* in_node, PSNonTerminalType in_type, int in_line);
    // A function's name bare when it reads back as the same call, else quoted.
    static Support::tolva_wstring FunctionNameText(const Support::tolva_wstring& in_name);
    // A type's name bare (its words joined by blanks) when it reads back as the same type, else quoted.
    static Support::tolva_wstring TypeNameText(const Support::tolva_wstring& in_name);
    static Support::tolva_wstring DoubleQuoted(const Support::tolva_wstring& in_name);
    // The text between two single quotes, its single quotes doubled.
    static Support::tolva_wstring QuotedValue(const Support::tolva_wstring& in_value);

private:
    Support::tolva_wstring ProcessComparison(PSNonTerminalParseNode* in_node, PSNonTerminalType in_type,
                                             const Support::tolva_wstring& in_operator, int in_line);
    // Arithmetic and set operations, each in its own parentheses so that its operands keep their grouping.
    Support::tolva_wstring ProcessGroupedBinary(PSNonTerminalParseNode* in_node, PSNonTerminalType in_type,
                                                const Support::tolva_wstring& in_operator, int in_line);
    // An operator of a left-associative level (+ - ||, * /, AND, OR) in its
    // parentheses, but for the left operand of one of its own level, which
    // reads back the same without them: a chain of one level renders flat,
    // its nesting bounded by nothing but the tree, and its text grows by
    // appending instead of being wrapped again at every operator.
    Support::tolva_wstring ProcessChained(PSNonTerminalParseNode* in_node, const Support::tolva_wstring& in_operator);
    Support::tolva_wstring ProcessSetOperation(PSNonTerminalParseNode* in_node, PSNonTerminalType in_type,
                                               const Support::tolva_wstring& in_keyword, int in_line);
    Support::tolva_wstring ProcessQualifiedJoinOfKind(PSNonTerminalParseNode* in_node, PSNonTerminalType in_type,
                                                      int in_line);
    Support::tolva_wstring ProcessSetFunctionOfKind(PSNonTerminalParseNode* in_node, PSNonTerminalType in_type,
                                                    int in_line);
    Support::tolva_wstring ProcessDateTimeLiteral(PSNonTerminalParseNode* in_node, PSNonTerminalType in_type,
                                                  const wchar_t* in_prefix, int in_line);
    Support::tolva_wstring ProcessCase(PSParseNode* in_operand, PSParseNode* in_whenList,
                                       PSNonTerminalType in_listType, PSNonTerminalType in_clauseType,
                                       PSParseNode* in_else);
    // The type attributes of CAST and CONVERT from child in_first on, in parentheses.
    Support::tolva_wstring ProcessTypeAttributes(PSParseNode* in_arguments, tolva_size_t in_first,
                                                 tolva_size_t in_end);
    // An interval type named by its plain text, written with its precisions in place.
    Support::tolva_wstring ProcessIntervalTypeArguments(PSParseNode* in_arguments, tolva_size_t in_end);
    Support::tolva_wstring ProcessWithQuery(PSParseNode* in_query);
    // WHERE, HAVING, GROUP BY, ORDER BY: the keyword, a blank and the child.
    Support::tolva_wstring ProcessKeywordClause(PSNonTerminalParseNode* in_node, PSNonTerminalType in_type,
                                                const Support::tolva_wstring& in_keyword, int in_line);
    // The operand and, for the negated form, NOT, of LIKE, IN and BETWEEN.
    Support::tolva_wstring ProcessOperandAndPolarity(PSNonTerminalParseNode* in_node);
    Support::tolva_wstring ProcessNonNullList(PSNonTerminalParseNode* in_node);

    PSRootParseNode* m_rootNode;
    PSParseTreeSqlVisitor* m_visitor;
    bool m_option;
    bool m_useLimit;
    // The next chained operator is the left operand of one of its level.
    bool m_ungroupedOperand = false;
};

} // namespace VAZAziruz
} // namespace Tolva
