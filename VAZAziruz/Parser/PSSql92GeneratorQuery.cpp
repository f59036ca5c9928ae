// Query generation: SELECT and its clauses, row limits, table references,
// joins, set operations, value lists and WITH.
#include "VAZAziruz/Parser/PSSql92Generator.h"

#include "VAZAziruz/DSIExt/SEThrowHelpers.h"
#include "VAZAziruz/Parser/PSIdentifierParseNode.h"
#include "VAZAziruz/Parser/PSNodeIterator.h"
#include "VAZAziruz/Parser/PSNonTerminalParseNode.h"
#include "VAZAziruz/Parser/PSSqlSyntax.h"

using namespace Tolva;
using namespace Tolva::Support;
using namespace Tolva::VAZAziruz;

// Rebuilds the text of queries from their parse nodes: SELECT with its clauses, table references,
// joins, set operations, value lists and WITH. GenerateSelectStmt walks its seven child slots in
// the order SQL writes them and skips optional slots that hold a null node. Clause methods add
// their keyword through ProcessKeywordClause, and the joins share ProcessQualifiedJoin, which
// leaves parentheses or braces to its callers. The member m_useLimit decides whether a row limit
// is written as TOP inside the SELECT or as LIMIT. Separating spaces are added just before an
// optional part, so an absent part leaves no gap.
tolva_wstring PSSql92Generator::GenerateSelectStmt(PSNonTerminalParseNode* in_node)
{
    Require(in_node, PS_NT_SELECT_STATEMENT, __LINE__);
    tolva_wstring sql(PS_EMPTY_STR);
    AddWordWithSpace(sql, PS_SELECT_STR);
    if (!IsNullNode(in_node->GetChild(0)))
    {
        AddWordWithSpace(sql, in_node->GetChild(0)->ToString());
    }
    PSParseNode* limit = in_node->GetChild(1);
    // Only the TOP form belongs between the quantifier and the select list. With m_useLimit set,
    // or for a limit that also skips rows, nothing is written here, because LIMIT does not stand
    // in this position.
    if (!m_useLimit && !IsNullNode(limit) && !IsKind(limit, PS_NT_SELECT_LIMIT_SKIP))
    {
        AddWordWithSpace(sql, GenerateSelectLimit(limit->GetAsNonTerminalParseNode()));
    }
    AddWord(sql, GenerateSelectList(in_node->GetChild(2)->GetAsNonTerminalParseNode()));
    if (!IsNullNode(in_node->GetChild(3)))
    {
        AddWord(sql, PS_SPACE_STR);
        AddWordWithSpace(sql, PS_FROM_STR);
        AddWord(sql, GenerateTableRefList(in_node->GetChild(3)->GetAsNonTerminalParseNode()));
    }
    if (!IsNullNode(in_node->GetChild(4)))
    {
        AddWord(sql, PS_SPACE_STR);
        AddWord(sql, GenerateWhereClause(in_node->GetChild(4)->GetAsNonTerminalParseNode()));
    }
    if (!IsNullNode(in_node->GetChild(5)))
    {
        AddWord(sql, PS_SPACE_STR);
        AddWord(sql, GenerateGroupByClause(in_node->GetChild(5)->GetAsNonTerminalParseNode()));
    }
    if (!IsNullNode(in_node->GetChild(6)))
    {
        AddWord(sql, PS_SPACE_STR);
        AddWord(sql, GenerateHavingClause(in_node->GetChild(6)->GetAsNonTerminalParseNode()));
    }
    return sql;
}

// Accepts two node kinds. The skip kind always becomes LIMIT with child 0, a comma and child 1.
// The plain kind becomes LIMIT or TOP, depending on m_useLimit, followed by child 0: a count of 5
// gives LIMIT 5 or TOP 5.
tolva_wstring PSSql92Generator::GenerateSelectLimit(PSNonTerminalParseNode* in_node)
{
    const bool skip = IsKind(in_node, PS_NT_SELECT_LIMIT_SKIP);
    if (!skip && !IsKind(in_node, PS_NT_SELECT_LIMIT))
    {
        SETHROW_INVALID_ARG("PSSql92Generator");
    }
    tolva_wstring sql(PS_EMPTY_STR);
    AddWordWithSpace(sql, (m_useLimit || skip) ? PS_LIMIT_STR : PS_TOP_STR);
    if (skip)
    {
        AddWordWithComma(sql, Text(in_node->GetChild(0)));
        AddWord(sql, Text(in_node->GetChild(1)));
        return sql;
    }
    AddWord(sql, Text(in_node->GetChild(0)));
    // PERCENT goes only with TOP; a child 1 that is not a null node asks for it, as in TOP 5
    // PERCENT.
    if (!m_useLimit && !IsNullNode(in_node->GetChild(1)))
    {
        AddWord(sql, PS_SPACE_STR);
        AddWord(sql, PS_PERCENT_STR);
    }
    return sql;
}

tolva_wstring PSSql92Generator::GenerateSetQuantifier(PSNonTerminalParseNode* in_node)
{
    if ((nullptr == in_node) || (PS_NT_SET_QUANTIFIER != in_node->GetNonTerminalType()))
    {
        SETHROW_INVALID_ARG("PSSql92Generator");
    }
    return in_node->ToString();
}

tolva_wstring PSSql92Generator::GenerateSelectList(PSNonTerminalParseNode* in_node)
{
    return ProcessList(Require(in_node, PS_NT_SELECT_LIST, __LINE__));
}

tolva_wstring PSSql92Generator::GenerateDerivedColumn(PSNonTerminalParseNode* in_node)
{
    Require(in_node, PS_NT_DERIVED_COLUMN, __LINE__);
    PSParseNode* alias = in_node->GetChild(1);
    if (IsNullNode(alias))
    {
        return Text(in_node->GetChild(0));
    }
    // The data type is checked before the static_cast below, which does no check of its own.
    if (PS_DT_IDENTIFIER != alias->GetDataType())
    {
        SETHROW_INVALID_ARG("PSSql92Generator");
    }
    tolva_wstring sql = Text(in_node->GetChild(0));
    AddWord(sql, PS_SPACE_STR);
    AddWordWithSpace(sql, PS_AS_STR);
    AddWord(sql, GenerateIdentifier(static_cast<PSIdentifierParseNode*>(alias)));
    return sql;
}

// Joins the items with CROSS JOIN, but puts a comma wherever one of the two neighbours is an
// outer-join escape. For t1, t2 and an escape the result is t1 CROSS JOIN t2, then a comma and the
// escape. An empty list gives an empty string.
tolva_wstring PSSql92Generator::GenerateTableRefList(PSNonTerminalParseNode* in_node)
{
    Require(in_node, PS_NT_TABLE_REFERENCE_LIST, __LINE__);
    tolva_wstring sql(PS_EMPTY_STR);
    PSNodeIterator items = in_node->GetChildren();
    PSParseNode* previous = nullptr;
    while (items.HasMore())
    {
        PSParseNode* item = items.GetNext();
        if (nullptr != previous)
        {
            // An outer-join escape is no operand of CROSS JOIN: it stays a list item.
            if (IsKind(previous, PS_NT_OUTER_JOIN_VT) || IsKind(item, PS_NT_OUTER_JOIN_VT))
            {
                AddWordWithComma(sql, PS_EMPTY_STR);
            }
            else
            {
                AddWord(sql, PS_SPACE_STR);
                AddWordWithSpace(sql, PS_CROSSJOIN_STR);
            }
        }
        AddWord(sql, Text(item));
        // Set for every item, so the separator depends on the direct neighbour, not on an escape
        // further back.
        previous = item;
    }
    return sql;
}

// Child 0 is the table, child 1 the correlation name and child 2 its column list. The column list
// is looked at only when there is a correlation name, since it is written directly after that
// name, as in t AS c(a, b).
tolva_wstring PSSql92Generator::GenerateTableReference(PSNonTerminalParseNode* in_node)
{
    Require(in_node, PS_NT_TABLE_REFERENCE, __LINE__);
    PSParseNode* correlation = in_node->GetChild(1);
    if (IsNullNode(correlation))
    {
        return Text(in_node->GetChild(0));
    }
    tolva_wstring sql = Text(in_node->GetChild(0));
    AddWord(sql, PS_SPACE_STR);
    AddWordWithSpace(sql, PS_AS_STR);
    AddWord(sql, GenerateIdentifier(static_cast<PSIdentifierParseNode*>(correlation)));
    PSParseNode* columns = in_node->GetChild(2);
    if (!IsNullNode(columns))
    {
        AddParenthesisedList(sql, columns);
    }
    return sql;
}

// Writes left operand, join keyword, right operand and, unless child 2 is a null node, ON with the
// condition. The keyword comes from the node's own ToString, which lets one method serve every
// qualified join kind. No brackets are added: ProcessQualifiedJoinOfKind and ProcessSetOperation
// supply parentheses, the escape sequence supplies braces.
tolva_wstring PSSql92Generator::ProcessQualifiedJoin(PSNonTerminalParseNode* in_node)
{
    if ((nullptr == in_node) || (3 != in_node->GetChildCount()))
    {
        SETHROW_INVALID_ARG("PSSql92Generator");
    }
    tolva_wstring sql = Text(in_node->GetChild(0));
    AddWord(sql, PS_SPACE_STR);
    AddWordWithSpace(sql, in_node->ToString());
    if (IsNullNode(in_node->GetChild(2)))
    {
        AddWord(sql, Text(in_node->GetChild(1)));
        return sql;
    }
    AddWord(sql, Text(in_node->GetChild(1)));
    AddWord(sql, PS_SPACE_STR);
    AddWordWithSpace(sql, PS_ON_STR);
    // The condition leaves a trailing space, so the closing bracket of the caller follows a space.
    AddWordWithSpace(sql, Text(in_node->GetChild(2)));
    return sql;
}

// The parentheses keep a nested join together as one operand of the join around it: in (a JOIN b)
// JOIN c the grouping of the tree survives.
tolva_wstring PSSql92Generator::ProcessQualifiedJoinOfKind(PSNonTerminalParseNode* in_node, PSNonTerminalType in_type,
                                                           int in_line)
{
    Require(in_node, in_type, in_line);
    return PS_LPAREN_STR + ProcessQualifiedJoin(in_node) + PS_RPAREN_STR;
}

tolva_wstring PSSql92Generator::GenerateInnerJoin(PSNonTerminalParseNode* in_node)
{
    return ProcessQualifiedJoinOfKind(in_node, PS_NT_INNER_JOIN, __LINE__);
}

tolva_wstring PSSql92Generator::GenerateLeftOuterJoin(PSNonTerminalParseNode* in_node)
{
    return ProcessQualifiedJoinOfKind(in_node, PS_NT_LEFT_OUTER_JOIN, __LINE__);
}

tolva_wstring PSSql92Generator::GenerateRightOuterJoin(PSNonTerminalParseNode* in_node)
{
    // The right outer join is the kind named plain PS_NT_OUTER_JOIN; left and full joins have
    // kinds of their own.
    return ProcessQualifiedJoinOfKind(in_node, PS_NT_OUTER_JOIN, __LINE__);
}

tolva_wstring PSSql92Generator::GenerateFullOuterJoin(PSNonTerminalParseNode* in_node)
{
    return ProcessQualifiedJoinOfKind(in_node, PS_NT_FULL_OUTER_JOIN, __LINE__);
}

tolva_wstring PSSql92Generator::GenerateCrossJoin(PSNonTerminalParseNode* in_node)
{
    Require(in_node, PS_NT_CROSS_JOIN, __LINE__);
    return PS_LPAREN_STR + ProcessBinary(in_node, PS_CROSSJOIN_STR) + PS_RPAREN_STR;
}

// Child 0 is the join itself. It is passed to ProcessQualifiedJoin and not to Text, because the
// join's own Generate method would add parentheses inside the braces.
tolva_wstring PSSql92Generator::GenerateOuterJoinEscapeSequence(PSNonTerminalParseNode* in_node)
{
    Require(in_node, PS_NT_OUTER_JOIN_VT, __LINE__);
    tolva_wstring sql(PS_LBRACE_STR);
    AddWordWithSpace(sql, PS_OUTERJOINVT_STR);
    AddWord(sql, ProcessQualifiedJoin(in_node->GetChild(0)->GetAsNonTerminalParseNode()));
    AddWord(sql, PS_RBRACE_STR);
    return sql;
}

// Handles a right operand that is a join separately and leaves every other case to
// ProcessGroupedBinary. Both paths put the whole operation in one pair of parentheses, so callers
// need not add any.
tolva_wstring PSSql92Generator::ProcessSetOperation(PSNonTerminalParseNode* in_node, PSNonTerminalType in_type,
                                                    const tolva_wstring& in_keyword, int in_line)
{
    Require(in_node, in_type, in_line);
    // With any other number of children right stays null, so child 1 is not asked for when it may
    // not exist.
    PSParseNode* right = (2 == in_node->GetChildCount()) ? in_node->GetChild(1) : nullptr;
    const bool crossJoin = IsKind(right, PS_NT_CROSS_JOIN);
    if (!crossJoin && !IsKind(right, PS_NT_INNER_JOIN) && !IsKind(right, PS_NT_LEFT_OUTER_JOIN) &&
        !IsKind(right, PS_NT_OUTER_JOIN) && !IsKind(right, PS_NT_FULL_OUTER_JOIN))
    {
        return ProcessGroupedBinary(in_node, in_type, in_keyword, in_line);
    }
    // A joined table after a set operator reads back only without parentheses
    // of its own; those of the set operation end its search condition.
    PSNonTerminalParseNode* join = right->GetAsNonTerminalParseNode();
    tolva_wstring sql(PS_LPAREN_STR);
    AddWord(sql, Text(in_node->GetChild(0)));
    AddWord(sql, PS_SPACE_STR);
    AddWordWithSpace(sql, in_keyword);
    // Calls the inner helpers directly to avoid the parentheses of GenerateCrossJoin and
    // ProcessQualifiedJoinOfKind. A query q with an inner join on its right becomes (q UNION a
    // INNER JOIN b ON c ).
    AddWord(sql, crossJoin ? ProcessBinary(join, PS_CROSSJOIN_STR) : ProcessQualifiedJoin(join));
    AddWord(sql, PS_RPAREN_STR);
    return sql;
}

tolva_wstring PSSql92Generator::GenerateUnion(PSNonTerminalParseNode* in_node)
{
    return ProcessSetOperation(in_node, PS_NT_UNION, PS_UNION_STR, __LINE__);
}

tolva_wstring PSSql92Generator::GenerateUnionAll(PSNonTerminalParseNode* in_node)
{
    return ProcessSetOperation(in_node, PS_NT_UNION_ALL, PS_UNIONALL_STR, __LINE__);
}

tolva_wstring PSSql92Generator::GenerateExcept(PSNonTerminalParseNode* in_node)
{
    return ProcessSetOperation(in_node, PS_NT_EXCEPT, PS_EXCEPT_STR, __LINE__);
}

tolva_wstring PSSql92Generator::GenerateExceptAll(PSNonTerminalParseNode* in_node)
{
    return ProcessSetOperation(in_node, PS_NT_EXCEPT_ALL, PS_EXCEPTALL_STR, __LINE__);
}

// Shared form of WHERE, HAVING, GROUP BY and ORDER BY: the keyword, a space and the text of child
// 0. No space is put in front; GenerateSelectStmt adds it before the clauses it writes.
tolva_wstring PSSql92Generator::ProcessKeywordClause(PSNonTerminalParseNode* in_node, PSNonTerminalType in_type,
                                                     const tolva_wstring& in_keyword, int in_line)
{
    Require(in_node, in_type, in_line);
    tolva_wstring sql(PS_EMPTY_STR);
    AddWordWithSpace(sql, in_keyword);
    AddWord(sql, Text(in_node->GetChild(0)));
    return sql;
}

tolva_wstring PSSql92Generator::GenerateWhereClause(PSNonTerminalParseNode* in_node)
{
    return ProcessKeywordClause(in_node, PS_NT_WHERE_CLAUSE, PS_WHERE_STR, __LINE__);
}

tolva_wstring PSSql92Generator::GenerateHavingClause(PSNonTerminalParseNode* in_node)
{
    return ProcessKeywordClause(in_node, PS_NT_HAVING, PS_HAVING_STR, __LINE__);
}

tolva_wstring PSSql92Generator::GenerateGroupByClause(PSNonTerminalParseNode* in_node)
{
    return ProcessKeywordClause(in_node, PS_NT_GROUP_BY, PS_GROUPBY_STR, __LINE__);
}

tolva_wstring PSSql92Generator::GenerateOrderByClause(PSNonTerminalParseNode* in_node)
{
    return ProcessKeywordClause(in_node, PS_NT_ORDER_BY, PS_ORDERBY_STR, __LINE__);
}

tolva_wstring PSSql92Generator::GenerateSortSpecificationList(PSNonTerminalParseNode* in_node)
{
    return ProcessNonNullList(in_node);
}

tolva_wstring PSSql92Generator::GenerateGroupingColumnList(PSNonTerminalParseNode* in_node)
{
    return ProcessNonNullList(in_node);
}

// Child 0 is the sort key. Child 1 must exist, but may be a null node, and then the key is written
// without a direction.
tolva_wstring PSSql92Generator::GenerateSortSpecification(PSNonTerminalParseNode* in_node)
{
    Require(in_node, PS_NT_SORT_SPECIFICATION, __LINE__);
    if (2 != in_node->GetChildCount())
    {
        SETHROW_INVALID_PT("PSSql92Generator");
    }
    tolva_wstring sql = Text(in_node->GetChild(0));
    if (!IsNullNode(in_node->GetChild(1)))
    {
        AddWord(sql, PS_SPACE_STR);
        AddWord(sql, Text(in_node->GetChild(1)));
    }
    return sql;
}

// Parentheses are written even around a single value, unlike in GenerateRowValueConstructor.
tolva_wstring PSSql92Generator::GenerateValueList(PSNonTerminalParseNode* in_node)
{
    Require(in_node, PS_NT_VALUE_LIST, __LINE__);
    return PS_LPAREN_STR + ProcessList(in_node) + PS_RPAREN_STR;
}

// A row of one value is written bare, so a plain expression does not gain parentheses each time it
// passes through here; with two or more values the parentheses mark where the row ends. Only a
// null pointer is rejected, the node's kind is not checked.
tolva_wstring PSSql92Generator::GenerateRowValueConstructor(PSNonTerminalParseNode* in_node)
{
    if (nullptr == in_node)
    {
        SETHROW_INVALID_ARG("PSSql92Generator");
    }
    if (in_node->GetChildCount() <= 1)
    {
        return ProcessList(in_node);
    }
    return PS_LPAREN_STR + ProcessList(in_node) + PS_RPAREN_STR;
}

// Children 0 and 1 of the top-level node are handed over together, because the helper writes the
// select and what trails it as one text. Other bodies go through Text unchanged.
tolva_wstring PSSql92Generator::ProcessWithQuery(PSParseNode* in_query)
{
    // An ordered body at the top of a statement, in parentheses as any other query.
    if (IsKind(in_query, PS_NT_TOP_LEVEL_SELECT_STATEMENT))
    {
        return PS_LPAREN_STR +
               ProcessSelectWithTrailingLimit(in_query->GetChild(0)->GetAsNonTerminalParseNode(),
                                              in_query->GetChild(1)->GetAsNonTerminalParseNode()) +
               PS_RPAREN_STR;
    }
    return Text(in_query);
}

// The tree order differs from the written order: child 0 is the list of table expressions, child 1
// the query body and child 2 the RECURSIVE marker, which has to be written first, directly after
// WITH.
tolva_wstring PSSql92Generator::GenerateQuerySpecificationWithWithClause(PSNonTerminalParseNode* in_node)
{
    Require(in_node, PS_NT_QUERY_SPEC_WITH_WITH_CLAUSE, __LINE__);
    if (3 != in_node->GetChildCount())
    {
        SETHROW_INVALID_PT("PSSql92Generator");
    }
    tolva_wstring sql(PS_EMPTY_STR);
    AddWordWithSpace(sql, PS_WITH_STR);
    PSParseNode* recursive = in_node->GetChild(2);
    // The slot holds either a flag node, which must then be PS_FLAG_RECURSIVE, or a null node for
    // a plain WITH. Anything else is rejected instead of being dropped, since losing RECURSIVE
    // would change the statement's meaning.
    if (PS_DT_FLAG == recursive->GetDataType())
    {
        if (PS_FLAG_RECURSIVE != recursive->GetFlagValue())
        {
            SETHROW_INVALID_PT("PSSql92Generator");
        }
        AddWordWithSpace(sql, PS_RECURSIVE_STR);
    }
    else if (!IsNullNode(recursive))
    {
        SETHROW_INVALID_PT("PSSql92Generator");
    }
    PSParseNode* list = in_node->GetChild(0);
    // An empty list is refused because WITH needs at least one table expression.
    if (!IsKind(list, PS_NT_WITH_CLAUSE_LIST) || (0 == list->GetChildCount()))
    {
        SETHROW_INVALID_PT("PSSql92Generator");
    }
    AddWordWithSpace(sql, ProcessList(list->GetAsNonTerminalParseNode()));
    AddWord(sql, ProcessWithQuery(in_node->GetChild(1)));
    return sql;
}

// Writes name, optional column list, AS, the query and an optional SEARCH or CYCLE part. The
// children come as query, name, columns and search-or-cycle. The order of the checks matters: kind
// and child count are tested before child 1 is asked for its data type, so a short node is refused
// first.
tolva_wstring PSSql92Generator::GenerateCommonTableExpression(PSNonTerminalParseNode* in_node)
{
    if (!IsKind(in_node, PS_NT_COMMON_TABLE_EXPRESSION) || (4 != in_node->GetChildCount()) ||
        (PS_DT_IDENTIFIER != in_node->GetChild(1)->GetDataType()))
    {
        SETHROW_INVALID_PT("PSSql92Generator");
    }
    tolva_wstring sql = GenerateIdentifier(static_cast<PSIdentifierParseNode*>(in_node->GetChild(1)));
    PSParseNode* columns = in_node->GetChild(2);
    if (IsNullNode(columns))
    {
        AddWord(sql, PS_SPACE_STR);
    }
    else if (IsKind(columns, PS_NT_COLUMN_NAME_LIST))
    {
        // The list follows the name without a space, giving c(a, b) AS, while the branch above
        // adds the space for c AS.
        AddParenthesisedList(sql, columns);
        AddWord(sql, PS_SPACE_STR);
    }
    else
    {
        SETHROW_INVALID_PT("PSSql92Generator");
    }
    AddWordWithSpace(sql, PS_AS_STR);
    // A query that brings its own parentheses takes no second pair: ((q)) reads back as no query.
    PSParseNode* query = in_node->GetChild(0);
    // The listed kinds must match those whose text already comes with parentheses;
    // ProcessSetOperation, for one, always adds its own. A kind missing here would get a second
    // pair, and a kind listed wrongly would get none.
    const bool parenthesised = IsKind(query, PS_NT_SELECT_STATEMENT) ||
                               IsKind(query, PS_NT_SORTED_SELECT_STATEMENT) || IsKind(query, PS_NT_UNION) ||
                               IsKind(query, PS_NT_UNION_ALL) || IsKind(query, PS_NT_EXCEPT) ||
                               IsKind(query, PS_NT_EXCEPT_ALL) || IsKind(query, PS_NT_QUERY_SPEC_WITH_WITH_CLAUSE);
    AddWord(sql, parenthesised ? Text(query) : PS_LPAREN_STR + Text(query) + PS_RPAREN_STR);
    PSParseNode* searchOrCycle = in_node->GetChild(3);
    if (IsNullNode(searchOrCycle))
    {
        return sql;
    }
    // The node must carry at least one of the two clauses; a table expression with neither has a
    // null node in child 3 instead.
    if (!IsKind(searchOrCycle, PS_NT_SEARCH_OR_CYCLE_CLAUSE) || (2 != searchOrCycle->GetChildCount()) ||
        (IsNullNode(searchOrCycle->GetChild(0)) && IsNullNode(searchOrCycle->GetChild(1))))
    {
        SETHROW_INVALID_PT("PSSql92Generator");
    }
    // SEARCH is written before CYCLE, the order SQL requires when both are present. Its children
    // are the order flag, the sort list and the name of the ordering column, for example SEARCH
    // DEPTH FIRST BY id SET ord.
    PSParseNode* search = searchOrCycle->GetChild(0);
    if (!IsNullNode(search))
    {
        AddWord(sql, PS_SPACE_STR);
        if (!IsKind(search, PS_NT_SEARCH_CLAUSE) || (3 != search->GetChildCount()) ||
            (PS_DT_FLAG != search->GetChild(0)->GetDataType()))
        {
            SETHROW_INVALID_PT("PSSql92Generator");
        }
        AddWordWithSpace(sql, PS_SEARCH_STR);
        const PSFlagValue order = search->GetChild(0)->GetFlagValue();
        if ((PS_FLAG_BREADTH_FIRST != order) && (PS_FLAG_DEPTH_FIRST != order))
        {
            SETHROW_INVALID_PT("PSSql92Generator");
        }
        AddWordWithSpace(sql, (PS_FLAG_BREADTH_FIRST == order) ? PS_BREADTH_FIRST_STR : PS_DEPTH_FIRST_STR);
        AddWordWithSpace(sql, PS_BY_STR);
        if (!IsKind(search->GetChild(1), PS_NT_SORT_SPECIFICATION_LIST) ||
            (PS_DT_IDENTIFIER != search->GetChild(2)->GetDataType()))
        {
            SETHROW_INVALID_PT("PSSql92Generator");
        }
        AddWordWithSpace(sql, ProcessList(search->GetChild(1)->GetAsNonTerminalParseNode()));
        AddWordWithSpace(sql, PS_SET_STR);
        AddWord(sql, GenerateIdentifier(static_cast<PSIdentifierParseNode*>(search->GetChild(2))));
    }
    // The five children are the column list, the mark column, the mark value, the non-mark value
    // and the path column: CYCLE id SET m TO 1 DEFAULT 0 USING p. The three positions cast to or
    // listed as names are checked; the two values may be any expression Text can render.
    PSParseNode* cycle = searchOrCycle->GetChild(1);
    if (!IsNullNode(cycle))
    {
        AddWord(sql, PS_SPACE_STR);
        if (!IsKind(cycle, PS_NT_CYCLE_CLAUSE) || (5 != cycle->GetChildCount()) ||
            !IsKind(cycle->GetChild(0), PS_NT_COLUMN_NAME_LIST) ||
            (PS_DT_IDENTIFIER != cycle->GetChild(1)->GetDataType()) ||
            (PS_DT_IDENTIFIER != cycle->GetChild(4)->GetDataType()))
        {
            SETHROW_INVALID_PT("PSSql92Generator");
        }
        AddWordWithSpace(sql, PS_CYCLE_STR);
        // ProcessList gives the columns without parentheses, unlike the column list after the
        // table name.
        AddWordWithSpace(sql, ProcessList(cycle->GetChild(0)->GetAsNonTerminalParseNode()));
        AddWordWithSpace(sql, PS_SET_STR);
        AddWordWithSpace(sql, GenerateIdentifier(static_cast<PSIdentifierParseNode*>(cycle->GetChild(1))));
        AddWordWithSpace(sql, PS_TO_STR);
        AddWordWithSpace(sql, Text(cycle->GetChild(2)));
        AddWordWithSpace(sql, PS_DEFAULT_STR);
        AddWordWithSpace(sql, Text(cycle->GetChild(3)));
        AddWordWithSpace(sql, PS_USING_STR);
        AddWord(sql, GenerateIdentifier(static_cast<PSIdentifierParseNode*>(cycle->GetChild(4))));
    }
    return sql;
}
