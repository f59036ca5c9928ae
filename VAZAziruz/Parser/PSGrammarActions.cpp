// The work of the grammar's actions: building and linking nodes through the builder's factory.
#include "VAZAziruz/Parser/PSGrammarActions.h"

#include "Support/AutoPtr.h"
#include "VAZAziruz/Parser/PSAbstractParseTreeBuilder.h"
#include "VAZAziruz/Parser/PSLimitChecker.h"
#include "VAZAziruz/Parser/PSParseNode.h"
#include "tools/tools.h"

#include <cstring>
#include <new>

using namespace Tolva;
using namespace Tolva::Support;
using namespace Tolva::VAZAziruz;

namespace {

// Builds and links parse-tree nodes for the grammar and hands each action one result to pass up.
// Node makes a parent and gives it to Adopt, which links the children in order, so a child that
// could not be built is noticed there, traced and turned into a null result. The actions that
// check or reshape the tree return an outcome instead: a node, an error key with a column
// distance, or neither. No changing state is kept here; the tree and the builder carry it all.
// Children are addressed by fixed position, so the order in which they were added must stay as it
// is.
const char* const GRAMMAR_SOURCE = "PSParseTreeGrammar.y";
const char* const SYNTAX_ERROR_KEY = "SyntaxError";

void TraceGrammarFailure(int in_line, const char* in_message)
{
    tolva_trace(1, "yyparse", GRAMMAR_SOURCE, in_line, "%s", in_message);
}

// A null in_node would give the same outcome as Abandon, so a node that may have failed to build
// has to be tested first.
PSGrammarOutcome Pass(PSParseNode* in_node)
{
    return {in_node, nullptr, 0};
}

PSGrammarOutcome Failure(const char* in_key, int in_columnBack)
{
    return {nullptr, in_key, in_columnBack};
}

// Nothing to report: the parse ends without a message.
PSGrammarOutcome Abandon()
{
    return {nullptr, nullptr, 0};
}

// Tests for the null node that fills the place of an absent clause, not for a null pointer;
// in_node is dereferenced and must exist.
bool IsNull(PSParseNode* in_node)
{
    return PS_DT_NULL == in_node->GetDataType();
}

// The data type is tested as well because flag nodes also answer GetNonTerminalType; without it, a
// flag qualifying in_type would pass for a parent of that type.
bool IsNonTerminal(PSParseNode* in_node, PSNonTerminalType in_type)
{
    return (PS_DT_PARENT == in_node->GetDataType()) && (in_type == in_node->GetNonTerminalType());
}

// Counts UTF-8 bytes, not characters: a text of two letters, one of them accented, gives 3. The
// result serves as the column distance of a failure.
int TextBytes(PSParseNode* in_node)
{
    return static_cast<int>(in_node->ToString().GetAsUTF8().size());
}

// Plain arithmetic on a to z keeps the locale out of the comparison; other characters, including
// the bytes of multi-byte UTF-8, come back unchanged.
char UpperAsciiLetter(char in_char)
{
    return (('a' <= in_char) && (in_char <= 'z')) ? static_cast<char>(in_char - 'a' + 'A') : in_char;
}

// Places a LIMIT or LIMIT-with-skip node as the select statement's select limit.
PSGrammarOutcome PlaceLimit(PSAbstractParseTreeBuilder& in_builder, int in_line, PSParseNode* in_select,
                            PSParseNode* in_limit)
{
    // A LIMIT without skip gets a null node as its second child, so both forms of select limit
    // have two children and can be read by the same positions.
    PSParseNode* selectLimit = IsNonTerminal(in_limit, PS_NT_LIMIT)
                                   ? PSGrammarActions::Node(in_builder, in_line, PS_NT_SELECT_LIMIT,
                                                            {in_limit->GetChild(0), PSGrammarActions::Null(in_builder)})
                                   : PSGrammarActions::Node(in_builder, in_line, PS_NT_SELECT_LIMIT_SKIP,
                                                            {in_limit->GetChild(0), in_limit->GetChild(1)});
    if (nullptr == selectLimit)
    {
        return Abandon();
    }
    // The old occupant has to be read before SetChild overwrites the slot. It is then taken out of
    // the builder and handed to the AutoPtr, which happens only once the new limit has been built.
    PSParseNode* previous = in_select->GetChild(1);
    in_select->SetChild(1, selectLimit);
    AutoPtr<PSParseNode> replaced(in_builder.Remove(*previous));
    return Pass(in_select);
}

} // namespace

PSParseNode* PSGrammarActions::Node(PSAbstractParseTreeBuilder& in_builder, int in_line, PSNonTerminalType in_type,
                                    std::initializer_list<PSParseNode*> in_children)
{
    // The children were built before this call, as arguments are evaluated first, so a failed
    // child is found only after the parent has been made.
    PSParseNode* parent = in_builder.BuildNonTerminalNode(in_type);
    if (nullptr == parent)
    {
        TraceGrammarFailure(in_line, "Parent was NULL");
        return nullptr;
    }
    return Adopt(in_line, parent, in_children);
}

PSParseNode* PSGrammarActions::Adopt(int in_line, PSParseNode* in_parent,
                                     std::initializer_list<PSParseNode*> in_children)
{
    if (nullptr == in_parent)
    {
        TraceGrammarFailure(in_line, "Parent was NULL");
        return nullptr;
    }
    // Children are appended from left to right. Those before a failing one stay attached, as
    // nothing is rolled back; the null result tells the caller to give the parent up.
    for (PSParseNode* child : in_children)
    {
        if (nullptr == child)
        {
            TraceGrammarFailure(in_line, "Node was NULL");
            return nullptr;
        }
        // Only running out of memory becomes a null result; other exceptions pass through to the
        // caller.
        try
        {
            in_parent->AddChild(child);
        }
        catch (const std::bad_alloc&)
        {
            TraceGrammarFailure(in_line, "PSParseNode::AddChild threw std::bad_alloc");
            return nullptr;
        }
    }
    return in_parent;
}

PSParseNode* PSGrammarActions::Flag(PSAbstractParseTreeBuilder& in_builder, PSNonTerminalType in_type,
                                    PSFlagValue in_flag)
{
    return in_builder.BuildFlagNode(in_type, in_flag);
}

PSParseNode* PSGrammarActions::Null(PSAbstractParseTreeBuilder& in_builder)
{
    return in_builder.BuildNullNode();
}

PSParseNode* PSGrammarActions::Identifier(PSAbstractParseTreeBuilder& in_builder, const char* in_text, bool in_quoted)
{
    return in_builder.BuildIdentifierNode(in_text, in_quoted);
}

PSParseNode* PSGrammarActions::Literal(PSAbstractParseTreeBuilder& in_builder, const char* in_text,
                                       PSLiteralType in_type)
{
    return in_builder.BuildLiteralNode(in_text, in_type);
}

PSParseNode* PSGrammarActions::FunctionName(PSAbstractParseTreeBuilder& in_builder, const char* in_name)
{
    return in_builder.BuildScalarOrAggrFnNode(in_name);
}

PSParseNode* PSGrammarActions::StarReference(PSAbstractParseTreeBuilder& in_builder, int in_line,
                                             PSParseNode* in_catalog, PSParseNode* in_schema, PSParseNode* in_table)
{
    // Absent qualifiers become null nodes, since Adopt rejects null pointers. The name thus stays
    // at position 3 behind catalog, schema and table, the layout that PivotValue reads.
    return Node(in_builder, in_line, PS_NT_COLUMN_REFERENCE,
                {(nullptr != in_catalog) ? in_catalog : Null(in_builder),
                 (nullptr != in_schema) ? in_schema : Null(in_builder),
                 (nullptr != in_table) ? in_table : Null(in_builder),
                 Flag(in_builder, PS_NT_COLUMN_NAME, PS_FLAG_STAR)});
}

void PSGrammarActions::CheckNameLength(PSAbstractParseTreeBuilder& in_builder, PSNamePart in_part,
                                       PSParseNode* in_name)
{
    PSLimitChecker& checker = in_builder.GetLimitChecker();
    const tolva_wstring& name = in_name->ToString();
    // Nothing is returned, so a name over its limit is left to the checker to deal with. A new
    // name part needs its own case here, or it would go unchecked.
    switch (in_part)
    {
        case PS_NAME_CATALOG:
            checker.CheckMaxCatalogNameLen(name);
            break;
        case PS_NAME_SCHEMA:
            checker.CheckMaxSchemaNameLen(name);
            break;
        case PS_NAME_TABLE:
            checker.CheckMaxTableNameLen(name);
            break;
        case PS_NAME_PROCEDURE:
            checker.CheckMaxProcedureNameLen(name);
            break;
    }
}

void PSGrammarActions::CheckColumnName(PSAbstractParseTreeBuilder& in_builder, PSParseNode* in_name)
{
    in_builder.GetLimitChecker().CheckMaxColumnNameLen(in_name->ToString());
    // Quoting is what lets a reserved word serve as a column name, so a quoted name skips the
    // keyword check but not the length check.
    if (!in_name->IsQuoted())
    {
        CheckKeyword(in_builder, in_name);
    }
}

void PSGrammarActions::CheckKeyword(PSAbstractParseTreeBuilder& in_builder, PSParseNode* in_name)
{
    in_builder.GetLimitChecker().CheckKeywordViolation(in_name->ToString());
}

PSGrammarOutcome PSGrammarActions::CheckLimitCounts(PSParseNode* in_limit)
{
    const tolva_size_t count = in_limit->GetChildCount();
    for (tolva_size_t i = 0; i < count; ++i)
    {
        // The first child that is neither kind ends the check, and its own text sets the distance:
        // a child with the text 1.5 is a literal of another type and fails with 3.
        PSParseNode* child = in_limit->GetChild(i);
        const PSDataType type = child->GetDataType();
        const bool isCount = (PS_DT_PARAMETER == type) ||
                             ((PS_DT_LITERAL == type) && (PS_LITERAL_USINT == child->GetLiteralType()));
        if (!isCount)
        {
            return Failure(SYNTAX_ERROR_KEY, TextBytes(child));
        }
    }
    return Pass(in_limit);
}

PSGrammarOutcome PSGrammarActions::AttachLimit(PSAbstractParseTreeBuilder& in_builder, int in_line,
                                               PSParseNode* in_table, PSParseNode* in_limit)
{
    // This comes before the test of the table's kind, so that a VALUES table without a LIMIT is
    // still accepted.
    if (IsNull(in_limit))
    {
        return Pass(in_table);
    }
    // Only a select statement has a select-limit slot; VALUES and the like take no LIMIT.
    if (!IsNonTerminal(in_table, PS_NT_SELECT_STATEMENT))
    {
        // The distance is measured from the first count alone: for a count of 10 it is 2 + 6 = 8.
        return Failure(SYNTAX_ERROR_KEY, TextBytes(in_limit->GetChild(0)) + 6);
    }
    // Child 1 is the select-limit slot. When it is already filled, the statement has a limit of
    // its own, and a second one is refused rather than replacing it.
    if (!IsNull(in_table->GetChild(1)))
    {
        return Failure("TopAndLimit", 0);
    }
    return PlaceLimit(in_builder, in_line, in_table, in_limit);
}

PSGrammarOutcome PSGrammarActions::CursorSpecificationWithOrderBy(PSAbstractParseTreeBuilder& in_builder,
                                                                  int in_line, PSParseNode* in_query,
                                                                  PSParseNode* in_orderBy, PSParseNode* in_limit)
{
    const bool withClause = IsNonTerminal(in_query, PS_NT_QUERY_SPEC_WITH_WITH_CLAUSE);
    if (!IsNull(in_limit))
    {
        // Under a WITH clause the query proper is child 1 of the enclosing node, and the limit
        // belongs to that inner select statement.
        PSParseNode* target = withClause ? in_query->GetChild(1) : in_query;
        if (!IsNonTerminal(target, PS_NT_SELECT_STATEMENT))
        {
            return Failure(SYNTAX_ERROR_KEY, TextBytes(in_limit->GetChild(0)) + 6);
        }
        if (!IsNull(target->GetChild(1)))
        {
            return Failure("TopAndLimit", 0);
        }
        // The limit goes in before the sort is wrapped around the select. Afterwards child 1 of
        // the outer node would be the ORDER BY and not the limit slot.
        const PSGrammarOutcome placed = PlaceLimit(in_builder, in_line, target, in_limit);
        if (nullptr == placed.m_node)
        {
            return placed;
        }
        // The counts have been handed to the new select-limit node, so the old LIMIT node is no
        // longer needed and leaves the builder.
        AutoPtr<PSParseNode> limit(in_builder.Remove(*in_limit));
    }
    if (withClause)
    {
        PSParseNode* sorted = Node(in_builder, in_line, PS_NT_SORTED_SELECT_STATEMENT, {in_query->GetChild(1), in_orderBy});
        if (nullptr == sorted)
        {
            return Abandon();
        }
        // The WITH node stays on top: its child 1 changes from the select to the sorted statement,
        // which now holds that select as child 0.
        in_query->SetChild(1, sorted);
        return Pass(in_query);
    }
    PSParseNode* sorted = Node(in_builder, in_line, PS_NT_SORTED_SELECT_STATEMENT, {in_query, in_orderBy});
    return (nullptr == sorted) ? Abandon() : Pass(sorted);
}

PSGrammarOutcome PSGrammarActions::TopLevelConversion(PSAbstractParseTreeBuilder& in_builder, int in_line,
                                                      PSParseNode* in_query)
{
    const bool withClause = IsNonTerminal(in_query, PS_NT_QUERY_SPEC_WITH_WITH_CLAUSE);
    PSParseNode* target = withClause ? in_query->GetChild(1) : in_query;
    // Only a sorted statement has a top-level form; any other query goes up unchanged.
    if (!IsNonTerminal(target, PS_NT_SORTED_SELECT_STATEMENT))
    {
        return Pass(in_query);
    }
    PSParseNode* topLevel =
        Node(in_builder, in_line, PS_NT_TOP_LEVEL_SELECT_STATEMENT, {target->GetChild(0), target->GetChild(1)});
    if (nullptr == topLevel)
    {
        return Abandon();
    }
    // The sorted node is dropped only after its query and ORDER BY have gone to the new node. If
    // building that node fails, the early return above leaves the old tree in place.
    AutoPtr<PSParseNode> replaced(in_builder.Remove(*target));
    if (withClause)
    {
        in_query->SetChild(1, topLevel);
        return Pass(in_query);
    }
    return Pass(topLevel);
}

PSGrammarOutcome PSGrammarActions::CheckPivotCounts(PSParseNode* in_forColumns, PSParseNode* in_pivotColumns)
{
    const tolva_size_t forCount = in_forColumns->GetChildCount();
    const tolva_size_t count = in_pivotColumns->GetChildCount();
    for (tolva_size_t i = 0; i < count; ++i)
    {
        // Child 0 of each pivot column is its list of values, which needs one value for each FOR
        // column. With FOR (a, b), the entry (1, 2) passes and (3) fails, as 1 is not 2. An empty
        // list of pivot columns passes.
        if (in_pivotColumns->GetChild(i)->GetChild(0)->GetChildCount() != forCount)
        {
            return Failure("PivotColumnValuesNumberMismatch", 0);
        }
    }
    return Pass(in_pivotColumns);
}

PSGrammarOutcome PSGrammarActions::PivotValue(PSParseNode* in_expression)
{
    if (!IsNonTerminal(in_expression, PS_NT_COLUMN_REFERENCE))
    {
        return Pass(in_expression);
    }
    // A bare name arrives as a column reference whose catalog, schema and table are null nodes; it
    // is unwrapped to the name itself. A name with any qualifier, such as t.a, is a syntax error.
    if (IsNull(in_expression->GetChild(0)) && IsNull(in_expression->GetChild(1)) && IsNull(in_expression->GetChild(2)))
    {
        return Pass(in_expression->GetChild(3));
    }
    return Failure(SYNTAX_ERROR_KEY, TextBytes(in_expression));
}

PSGrammarOutcome PSGrammarActions::CheckUnpivotCounts(PSParseNode* in_measures, PSParseNode* in_unpivotColumns,
                                                      PSParseNode* in_groups)
{
    const tolva_size_t groupCount = in_groups->GetChildCount();
    // The measure counts of all groups are checked before any unpivot count, so a measure mismatch
    // in the last group is reported ahead of an unpivot mismatch in the first. With two measures,
    // a group of one column fails.
    for (tolva_size_t i = 0; i < groupCount; ++i)
    {
        if (in_groups->GetChild(i)->GetChild(0)->GetChildCount() != in_measures->GetChildCount())
        {
            return Failure("MeasureColumnNumberMismatch", 0);
        }
    }
    for (tolva_size_t i = 0; i < groupCount; ++i)
    {
        PSParseNode* group = in_groups->GetChild(i);
        // The second child of a group is optional; a group without it has nothing to compare and
        // passes.
        if ((2 == group->GetChildCount()) &&
            (group->GetChild(1)->GetChildCount() != in_unpivotColumns->GetChildCount()))
        {
            return Failure("UnpivotColumnNumberMismatch", 0);
        }
    }
    return Pass(in_groups);
}

bool PSGrammarActions::IsEscapeKeyword(const char* in_keyword, const char* in_expected)
{
    if (nullptr == in_keyword)
    {
        return false;
    }
    size_t i = 0;
    for (; ('\0' != in_keyword[i]) && ('\0' != in_expected[i]); ++i)
    {
        if (UpperAsciiLetter(in_keyword[i]) != UpperAsciiLetter(in_expected[i]))
        {
            return false;
        }
    }
    // The loop stops at the first end of either word, so the two characters are equal here only if
    // both words ended together. For "t" against "ts" it compares the terminator with 's' and
    // gives false.
    return in_keyword[i] == in_expected[i];
}

PSGrammarOutcome PSGrammarActions::DateTimeGuidEscape(PSAbstractParseTreeBuilder& in_builder, int in_line,
                                                      const char* in_keyword, const char* in_value)
{
    // Each row ties an escape keyword to the node type and to the type of the single literal below
    // it. Keywords are matched whole, so the order of "t" and "ts" does not matter.
    static const struct
    {
        const char* m_keyword;
        PSNonTerminalType m_type;
        PSLiteralType m_literalType;
    } s_escapes[] = {{"d", PS_NT_DATE_LITERAL, PS_LITERAL_DATE},
                     {"t", PS_NT_TIME_LITERAL, PS_LITERAL_TIME},
                     {"ts", PS_NT_TIMESTAMP_LITERAL, PS_LITERAL_TIMESTAMP},
                     {"guid", PS_NT_GUID_LITERAL, PS_LITERAL_GUID}};
    for (const auto& escape : s_escapes)
    {
        if (IsEscapeKeyword(in_keyword, escape.m_keyword))
        {
            PSParseNode* node =
                Node(in_builder, in_line, escape.m_type, {Literal(in_builder, in_value, escape.m_literalType)});
            return (nullptr == node) ? Abandon() : Pass(node);
        }
    }
    return Failure(SYNTAX_ERROR_KEY, static_cast<int>(std::strlen(in_value)));
}

bool PSGrammarActions::IsStandardVendorOpening(const char* in_vendor, const char* in_microsoft,
                                               const char* in_product, const char* in_odbc)
{
    // All four words must match in this order, in any ASCII case; a null word counts as a
    // mismatch.
    return IsEscapeKeyword(in_vendor, "Vendor") && IsEscapeKeyword(in_microsoft, "MicroSoft") &&
           IsEscapeKeyword(in_product, "Product") && IsEscapeKeyword(in_odbc, "ODBC");
}

char* PSGrammarActions::JoinTypeWords(PSAbstractParseTreeBuilder& in_builder, const char* in_first,
                                            const char* in_second)
{
    const size_t firstLength = std::strlen(in_first);
    const size_t secondLength = std::strlen(in_second);
    // The 2 covers the space and the terminator. DOUBLE and PRECISION need 6 + 9 + 2 = 17 bytes:
    // the space is at index 6, the second word starts at 7 and the terminator is at 16.
    const size_t size = firstLength + secondLength + 2;
    char* joined = in_builder.AllocateUTF8Buffer(size);
    if (nullptr == joined)
    {
        tolva_trace(1, "yyparse", GRAMMAR_SOURCE, __LINE__, "in_ptBuilder->AllocateUTF8Buffer(%zu) failed", size);
        return nullptr;
    }
    std::memcpy(joined, in_first, firstLength);
    joined[firstLength] = ' ';
    std::memcpy(joined + firstLength + 1, in_second, secondLength);
    joined[size - 1] = '\0';
    return joined;
}

void PSGrammarActions::CutNativeText(PSParseNode* io_literal)
{
    // The enclosing quotes only: a native text may itself begin or end with a quote.
    const tolva_wstring& text = io_literal->ToString();
    // A text of five characters keeps the middle three, and a bare pair of quotes becomes empty.
    // The end characters are not looked at, so a second call on the same node would cut two more.
    if (text.GetLength() >= 2)
    {
        io_literal->SetString(text.Substr(1, text.GetLength() - 2));
    }
}

PSGrammarOutcome PSGrammarActions::CheckPassingType(PSParseNode* in_dataType)
{
    // A null node means that no type was given, which is allowed. Otherwise child 1 holds the
    // attributes and must be a null node.
    if (!IsNull(in_dataType) && !IsNull(in_dataType->GetChild(1)))
    {
        return Failure(SYNTAX_ERROR_KEY, TextBytes(in_dataType));
    }
    return Pass(in_dataType);
}

PSParseNode* PSGrammarActions::CastConvertParameters(PSAbstractParseTreeBuilder& in_builder, int in_line,
                                                     PSParseNode* in_value, PSParseNode* in_dataType,
                                                     PSParseNode* in_format)
{
    PSParseNode* parameters = Node(in_builder, in_line, PS_NT_PARAMETER_LIST, {in_value});
    // The data type does not go through Adopt, which would catch a null child, so it is tested
    // here before it is used.
    if ((nullptr == parameters) || (nullptr == in_dataType))
    {
        return nullptr;
    }
    in_builder.AdaptDataTypeNodeForCastConvertParams(parameters, in_dataType);
    // A missing format may come as a null pointer or as a null node; either way no child is added.
    // A format that is present has to be added last, after the data type's parts.
    if ((nullptr != in_format) && !IsNull(in_format))
    {
        return Adopt(in_line, parameters, {in_format});
    }
    return parameters;
}
