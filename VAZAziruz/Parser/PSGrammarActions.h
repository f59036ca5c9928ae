// The work of the grammar's actions: building and linking nodes through the
// builder's factory, and the actions that reshape the tree or check it
// (limits on simple tables, ORDER BY, the top-level conversion, PIVOT and
// UNPIVOT counts, escape keywords). A null result ends the parse; an outcome
// with an error key is reported at the lookahead location, its last column
// moved back by the outcome's amount.
#pragma once

#include "VAZAziruz/Parser/PSParseTypes.h"

#include <cstddef>
#include <initializer_list>

namespace Tolva {
namespace VAZAziruz {

class PSAbstractParseTreeBuilder;
class PSParseNode;

// The parts of a qualified name whose length the limit checker holds.
enum PSNamePart : int
{
    PS_NAME_CATALOG,
    PS_NAME_SCHEMA,
    PS_NAME_TABLE,
    PS_NAME_PROCEDURE
};

struct PSGrammarOutcome
{
    PSParseNode* m_node;
    const char* m_errorKey;
    int m_columnBack;
};

class PSGrammarActions
{
public:
    // A non-terminal with the given children; null (and a trace naming the
    // grammar line) when a child is null or memory runs out.
    static PSParseNode* Node(PSAbstractParseTreeBuilder& in_builder, int in_line, PSNonTerminalType in_type,
                             std::initializer_list<PSParseNode*> in_children);
    // Adds the children to in_parent and passes it up.
    static PSParseNode* Adopt(int in_line, PSParseNode* in_parent, std::initializer_list<PSParseNode*> in_children);
    static PSParseNode* Flag(PSAbstractParseTreeBuilder& in_builder, PSNonTerminalType in_type, PSFlagValue in_flag);
    static PSParseNode* Null(PSAbstractParseTreeBuilder& in_builder);
    static PSParseNode* Identifier(PSAbstractParseTreeBuilder& in_builder, const char* in_text, bool in_quoted);
    static PSParseNode* Literal(PSAbstractParseTreeBuilder& in_builder, const char* in_text, PSLiteralType in_type);
    static PSParseNode* FunctionName(PSAbstractParseTreeBuilder& in_builder, const char* in_name);
    // The star column reference of a select list, qualifiers null where absent.
    static PSParseNode* StarReference(PSAbstractParseTreeBuilder& in_builder, int in_line, PSParseNode* in_catalog,
                                      PSParseNode* in_schema, PSParseNode* in_table);

    // The name checks: the length of a name part; a column name's length and,
    // when unquoted, its reserved-keyword check; a reserved-keyword check.
    static void CheckNameLength(PSAbstractParseTreeBuilder& in_builder, PSNamePart in_part, PSParseNode* in_name);
    static void CheckColumnName(PSAbstractParseTreeBuilder& in_builder, PSParseNode* in_name);
    static void CheckKeyword(PSAbstractParseTreeBuilder& in_builder, PSParseNode* in_name);

    // Each child must be a parameter or an unsigned integer literal.
    static PSGrammarOutcome CheckLimitCounts(PSParseNode* in_limit);
    // SimpleTableWithLimit: the limit becomes the select statement's select-limit child.
    static PSGrammarOutcome AttachLimit(PSAbstractParseTreeBuilder& in_builder, int in_line, PSParseNode* in_table,
                                        PSParseNode* in_limit);
    static PSGrammarOutcome CursorSpecificationWithOrderBy(PSAbstractParseTreeBuilder& in_builder, int in_line,
                                                           PSParseNode* in_query, PSParseNode* in_orderBy,
                                                           PSParseNode* in_limit);
    static PSGrammarOutcome TopLevelConversion(PSAbstractParseTreeBuilder& in_builder, int in_line,
                                               PSParseNode* in_query);

    static PSGrammarOutcome CheckPivotCounts(PSParseNode* in_forColumns, PSParseNode* in_pivotColumns);
    static PSGrammarOutcome PivotValue(PSParseNode* in_expression);
    static PSGrammarOutcome CheckUnpivotCounts(PSParseNode* in_measures, PSParseNode* in_unpivotColumns,
                                               PSParseNode* in_groups);

    // True when the escape keyword is in_expected, ignoring ASCII case.
    static bool IsEscapeKeyword(const char* in_keyword, const char* in_expected);
    // {d 'x'}, {t 'x'}, {ts 'x'} or {guid 'x'} by the escape keyword.
    static PSGrammarOutcome DateTimeGuidEscape(PSAbstractParseTreeBuilder& in_builder, int in_line,
                                               const char* in_keyword, const char* in_value);
    static bool IsStandardVendorOpening(const char* in_vendor, const char* in_microsoft, const char* in_product,
                                        const char* in_odbc);
    // The two words of a type name joined by one space in a new buffer; null when none can be had.
    static char* JoinTypeWords(PSAbstractParseTreeBuilder& in_builder, const char* in_first,
                                     const char* in_second);
    // The native text: the literal's text without its enclosing quotes.
    static void CutNativeText(PSParseNode* io_literal);
    // A passing-clause data type may not carry attributes.
    static PSGrammarOutcome CheckPassingType(PSParseNode* in_dataType);
    // CONVERT and CAST: the value, then the data type's parts, then CAST's format.
    static PSParseNode* CastConvertParameters(PSAbstractParseTreeBuilder& in_builder, int in_line,
                                              PSParseNode* in_value, PSParseNode* in_dataType,
                                              PSParseNode* in_format);
};

} // namespace VAZAziruz
} // namespace Tolva
