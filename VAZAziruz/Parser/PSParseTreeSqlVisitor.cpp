// Turns one parse node into SQL text through the SQL-92 generator: by the node's class and, for non-terminals.
#include "VAZAziruz/Parser/PSParseTreeSqlVisitor.h"

#include "VAZAziruz/DSIExt/SEThrowHelpers.h"
#include "VAZAziruz/Parser/PSFlagParseNode.h"
#include "VAZAziruz/Parser/PSIdentifierParseNode.h"
#include "VAZAziruz/Parser/PSIntervalDataTypeParseNode.h"
#include "VAZAziruz/Parser/PSIntervalLiteralParseNode.h"
#include "VAZAziruz/Parser/PSLiteralParseNode.h"
#include "VAZAziruz/Parser/PSNonTerminalParseNode.h"
#include "VAZAziruz/Parser/PSNullParseNode.h"
#include "VAZAziruz/Parser/PSParameterParseNode.h"
#include "VAZAziruz/Parser/PSScalarOrAggrFnParseNode.h"
#include "VAZAziruz/Parser/PSSql92Generator.h"
#include "VAZAziruz/Parser/PSSqlSyntax.h"

using namespace Tolva;
using namespace Tolva::Support;
using namespace Tolva::VAZAziruz;

namespace {

// Each visit renders one node and leaves its SQL text in m_output, replacing what the previous
// visit left. The node's class selects the Visit method; most of them ask the generator for the
// text, while a few take it from the node itself. Non-terminals go through RenderNonTerminal,
// which first handles the kinds that need a name test, a check of their children or parentheses,
// and sends the rest through a table from kind to generator operation. A node that has no SQL form
// raises an error instead of giving empty text.
typedef tolva_wstring (PSSql92Generator::*NodeRenderer)(PSNonTerminalParseNode*);

// One row of the list below. Rows name their kind explicitly, so their order does not matter; a
// kind listed twice would keep the later row.
struct NodeRoute
{
    PSNonTerminalType m_type;
    NodeRenderer m_renderer;
};

// The generator operation of each non-terminal kind the visitor renders;
// calls through these go through the generator's virtual table.
const NodeRoute s_nodeRoutes[] = {
    {PS_NT_AND, &PSSql92Generator::GenerateAnd},
    {PS_NT_AVG, &PSSql92Generator::GenerateAvg},
    {PS_NT_BETWEEN, &PSSql92Generator::GenerateBetweenPredicate},
    {PS_NT_BINARY_MINUS_SIGN, &PSSql92Generator::GenerateBinaryMinus},
    {PS_NT_BINARY_PLUS_SIGN, &PSSql92Generator::GenerateBinaryPlus},
    {PS_NT_COALESCE, &PSSql92Generator::GenerateCoalesce},
    {PS_NT_COLUMN_CONSTRAINT_DEFINITION, &PSSql92Generator::GenerateColumnConstraintDefinition},
    {PS_NT_COLUMN_DEFINITION, &PSSql92Generator::GenerateColumnDefinition},
    {PS_NT_COLUMN_REFERENCE, &PSSql92Generator::GenerateColumnReference},
    {PS_NT_CONCAT_SIGN, &PSSql92Generator::GenerateConcat},
    {PS_NT_COUNT, &PSSql92Generator::GenerateCount},
    {PS_NT_CROSS_JOIN, &PSSql92Generator::GenerateCrossJoin},
    {PS_NT_DATA_TYPE, &PSSql92Generator::GenerateDataType},
    {PS_NT_DATE_LITERAL, &PSSql92Generator::GenerateDateLiteral},
    {PS_NT_GUID_LITERAL, &PSSql92Generator::GenerateGuidLiteral},
    {PS_NT_DERIVED_COLUMN, &PSSql92Generator::GenerateDerivedColumn},
    {PS_NT_DIVISION_SIGN, &PSSql92Generator::GenerateDivision},
    {PS_NT_EQUALS_OP, &PSSql92Generator::GenerateEqualsOp},
    {PS_NT_EXCEPT, &PSSql92Generator::GenerateExcept},
    {PS_NT_EXCEPT_ALL, &PSSql92Generator::GenerateExceptAll},
    {PS_NT_EXISTS, &PSSql92Generator::GenerateExistsPredicate},
    {PS_NT_FULL_OUTER_JOIN, &PSSql92Generator::GenerateFullOuterJoin},
    {PS_NT_GREATER_THAN_OP, &PSSql92Generator::GenerateGreaterThanOp},
    {PS_NT_GREATER_THAN_OR_EQUALS_OP, &PSSql92Generator::GenerateGreaterThanOrEqualsOp},
    {PS_NT_GROUPBY_EXPRESSION_LIST, &PSSql92Generator::GenerateGroupingColumnList},
    {PS_NT_IF, &PSSql92Generator::GenerateIf},
    {PS_NT_IN, &PSSql92Generator::GenerateInPredicate},
    {PS_NT_INNER_JOIN, &PSSql92Generator::GenerateInnerJoin},
    {PS_NT_LEFT_OUTER_JOIN, &PSSql92Generator::GenerateLeftOuterJoin},
    {PS_NT_LESS_THAN_OP, &PSSql92Generator::GenerateLessThanOp},
    {PS_NT_LESS_THAN_OR_EQUALS_OP, &PSSql92Generator::GenerateLessThanOrEqualsOp},
    {PS_NT_LIKE, &PSSql92Generator::GenerateLikePredicate},
    {PS_NT_MAX, &PSSql92Generator::GenerateMax},
    {PS_NT_MIN, &PSSql92Generator::GenerateMin},
    {PS_NT_MULTIPLICATION_SIGN, &PSSql92Generator::GenerateMultiplication},
    {PS_NT_NOT, &PSSql92Generator::GenerateNot},
    {PS_NT_NOT_EQUALS_OP, &PSSql92Generator::GenerateNotEqualsOp},
    {PS_NT_NULL, &PSSql92Generator::GenerateNullPredicate},
    {PS_NT_NULLIF, &PSSql92Generator::GenerateNullIf},
    {PS_NT_OR, &PSSql92Generator::GenerateOr},
    {PS_NT_OUTER_JOIN_VT, &PSSql92Generator::GenerateOuterJoinEscapeSequence},
    {PS_NT_PROCEDURE_CALL, &PSSql92Generator::GenerateProcedureCall},
    {PS_NT_QUANTIFIED_COMPARISON_PREDICATE, &PSSql92Generator::GenerateQuantifiedComparisonPredicate},
    {PS_NT_OUTER_JOIN, &PSSql92Generator::GenerateRightOuterJoin},
    {PS_NT_ROW_VALUE_LIST, &PSSql92Generator::GenerateRowValueConstructor},
    {PS_NT_SEARCHED_CASE, &PSSql92Generator::GenerateSearchedCase},
    {PS_NT_SET_QUANTIFIER, &PSSql92Generator::GenerateSetQuantifier},
    {PS_NT_SIMPLE_CASE, &PSSql92Generator::GenerateSimpleCase},
    {PS_NT_SORT_SPECIFICATION, &PSSql92Generator::GenerateSortSpecification},
    {PS_NT_SORT_SPECIFICATION_LIST, &PSSql92Generator::GenerateSortSpecificationList},
    {PS_NT_STDDEV, &PSSql92Generator::GenerateStdDev},
    {PS_NT_STDDEV_POP, &PSSql92Generator::GenerateStdDevPop},
    {PS_NT_SUM, &PSSql92Generator::GenerateSum},
    {PS_NT_TABLE_CONSTRAINT_DEFINITION, &PSSql92Generator::GenerateTableConstraintDefinition},
    {PS_NT_TABLE_NAME, &PSSql92Generator::GenerateTableName},
    {PS_NT_TABLE_REFERENCE, &PSSql92Generator::GenerateTableReference},
    {PS_NT_TIME_LITERAL, &PSSql92Generator::GenerateTimeLiteral},
    {PS_NT_TIMESTAMP_LITERAL, &PSSql92Generator::GenerateTimestampLiteral},
    {PS_NT_UNARY_MINUS_SIGN, &PSSql92Generator::GenerateUnaryMinus},
    {PS_NT_UNARY_PLUS_SIGN, &PSSql92Generator::GenerateUnaryPlus},
    {PS_NT_UNION, &PSSql92Generator::GenerateUnion},
    {PS_NT_UNION_ALL, &PSSql92Generator::GenerateUnionAll},
    {PS_NT_VALUE_LIST, &PSSql92Generator::GenerateValueList},
    {PS_NT_VAR, &PSSql92Generator::GenerateVariance},
    {PS_NT_VAR_POP, &PSSql92Generator::GenerateVariancePop},
    {PS_NT_COMMON_TABLE_EXPRESSION, &PSSql92Generator::GenerateCommonTableExpression},
};

// The routes indexed by kind; null where the visitor has none.
struct NodeRouteTable
{
    // Value-initialising the array sets every slot to null before the rows are copied in, so a
    // kind without a row can be told apart later.
    NodeRouteTable() : m_renderers()
    {
        for (const NodeRoute& route : s_nodeRoutes)
        {
            // The kind itself is the index, so each listed kind must be below
            // PS_NT_COUNT_OF_TYPES.
            m_renderers[route.m_type] = route.m_renderer;
        }
    }

    // One slot per non-terminal kind. The bound is the number of kinds, not to be confused with
    // PS_NT_COUNT, which is the kind routed to GenerateCount.
    NodeRenderer m_renderers[PS_NT_COUNT_OF_TYPES];
};

// Filled during static initialisation, after s_nodeRoutes because that stands earlier in the same
// file, and constant from then on, so visitors can share it. Its order against the statics of
// other files is not fixed, so do not render from their initialisers.
const NodeRouteTable s_nodeRouteTable;

// The kinds accepted as the query below a sorted select: a plain SELECT or one of the four set
// operations. Another kind there, such as a query with a WITH clause, makes RenderNonTerminal
// report an invalid tree.
bool IsOrderableQuery(PSNonTerminalType in_type)
{
    return (PS_NT_SELECT_STATEMENT == in_type) || (PS_NT_UNION == in_type) || (PS_NT_UNION_ALL == in_type) ||
           (PS_NT_EXCEPT == in_type) || (PS_NT_EXCEPT_ALL == in_type);
}

} // namespace

// Keeps only the address, so the generator must outlive the visitor.
PSParseTreeSqlVisitor::PSParseTreeSqlVisitor(PSSql92Generator& in_generator) : m_generator(&in_generator)
{
}

// A null generator is refused here because the Visit methods use m_generator without testing it.
PSParseTreeSqlVisitor::PSParseTreeSqlVisitor(PSSql92Generator* in_generator) : m_generator(in_generator)
{
    if (nullptr == in_generator)
    {
        SETHROW_INVALID_ARG("PSParseTreeSqlVisitor");
    }
}

PSParseTreeSqlVisitor::~PSParseTreeSqlVisitor()
{
}

// Expects a non-null node, which VisitNonTerminalParseNode has checked. The kinds in the switch
// have no row in the route table, so a kind is handled in one place or the other.
tolva_wstring PSParseTreeSqlVisitor::RenderNonTerminal(PSNonTerminalParseNode* in_node)
{
    const PSNonTerminalType type = in_node->GetNonTerminalType();
    switch (type)
    {
        // The function name lies two levels down, as the first child of the first child, so both
        // levels must exist. Three names have a generator operation of their own; every other name
        // is rendered by GenerateScalarFn.
        case PS_NT_SCALAR_OR_AGGR_FN:
        {
            // The name decides, compared exactly: a cast in lower case is an ordinary function.
            const tolva_wstring& name = in_node->GetChild(0)->GetChild(0)->ToString();
            if (name == PS_SF_CONVERT_STR)
            {
                return m_generator->GenerateConvertScalarFn(in_node);
            }
            if (name == PS_SF_CAST_STR)
            {
                return m_generator->GenerateCastScalarFn(in_node);
            }
            if (name == PS_SF_EXTRACT_STR)
            {
                return m_generator->GenerateExtractScalarFn(in_node);
            }
            return m_generator->GenerateScalarFn(in_node);
        }
        case PS_NT_SELECT_STATEMENT:
            // The null stands for the missing ORDER BY; the sorted case below passes its node in
            // that place. The parentheses go around the whole result, so SELECT 1 comes out as
            // (SELECT 1).
            return PS_LPAREN_STR + m_generator->ProcessSelectWithTrailingLimit(in_node, nullptr) + PS_RPAREN_STR;
        case PS_NT_SORTED_SELECT_STATEMENT:
        {
            // The ordered query: a SELECT, or a set operation the parser put ORDER BY around.
            PSParseNode* select = in_node->GetChild(0);
            // The data type is tested first, so that the non-terminal kind is asked only of a
            // parent node. Both children are checked before any text is made.
            if ((PS_DT_PARENT != select->GetDataType()) || !IsOrderableQuery(select->GetNonTerminalType()))
            {
                SETHROW_INVALID_PT("PSParseTreeSqlVisitor");
            }
            PSParseNode* orderBy = in_node->GetChild(1);
            if ((PS_DT_PARENT != orderBy->GetDataType()) || (PS_NT_ORDER_BY != orderBy->GetNonTerminalType()))
            {
                SETHROW_INVALID_PT("PSParseTreeSqlVisitor");
            }
            // A set operation takes this path too when it is ordered: a UNION under ORDER BY goes
            // to ProcessSelectWithTrailingLimit and gets parentheses here, whereas a UNION visited
            // on its own goes to GenerateUnion through the table and gets none from this method.
            return PS_LPAREN_STR +
                   m_generator->ProcessSelectWithTrailingLimit(select->GetAsNonTerminalParseNode(),
                                                               orderBy->GetAsNonTerminalParseNode()) +
                   PS_RPAREN_STR;
        }
        case PS_NT_QUERY_SPEC_WITH_WITH_CLAUSE:
            // A query inside another node: in parentheses like any nested query.
            return PS_LPAREN_STR + m_generator->GenerateQuerySpecificationWithWithClause(in_node) + PS_RPAREN_STR;
        // Kinds that need nothing but one generator call belong in s_nodeRoutes; add a case above
        // only when the text needs wrapping or the children decide the operation.
        default:
            break;
    }
    const NodeRenderer renderer = s_nodeRouteTable.m_renderers[type];
    // A kind with neither case nor row is an invalid argument, unlike the invalid-tree error above
    // for a sorted select with wrong children. PS_NT_ORDER_BY is such a kind: it is rendered only
    // together with its query.
    if (nullptr == renderer)
    {
        SETHROW_INVALID_ARG("PSParseTreeSqlVisitor");
    }
    // For PS_NT_AND the slot holds GenerateAnd, and a generator class that overrides it receives
    // the call.
    return (m_generator->*renderer)(in_node);
}

void PSParseTreeSqlVisitor::VisitNonTerminalParseNode(PSNonTerminalParseNode* in_node)
{
    if (nullptr == in_node)
    {
        SETHROW_INVALID_ARG("PSParseTreeSqlVisitor");
    }
    // Assigned only once rendering has succeeded, so an error leaves the text of the previous
    // visit in place. Fetch the text before visiting another node with the same visitor.
    m_output = RenderNonTerminal(in_node);
}

void PSParseTreeSqlVisitor::VisitNullParseNode(PSNullParseNode* in_node)
{
    if (nullptr == in_node)
    {
        SETHROW_INVALID_ARG("PSParseTreeSqlVisitor");
    }
    // A null node marks an absent part and has no SQL text, so callers must test optional children
    // before visiting them. The error differs from that of a null pointer, which is an invalid
    // argument.
    SETHROW_INVALID_OPR("PSParseTreeSqlVisitor", "VisitNullParseNode");
}

void PSParseTreeSqlVisitor::VisitFlagParseNode(PSFlagParseNode* in_node)
{
    if (nullptr == in_node)
    {
        SETHROW_INVALID_ARG("PSParseTreeSqlVisitor");
    }
    // The node supplies its own text; no generator operation is involved, so a derived generator
    // cannot change it here.
    m_output = in_node->ToString();
}

void PSParseTreeSqlVisitor::VisitIdentifierParseNode(PSIdentifierParseNode* in_node)
{
    if (nullptr == in_node)
    {
        SETHROW_INVALID_ARG("PSParseTreeSqlVisitor");
    }
    // Goes through the generator, unlike flags, so a derived generator can decide how names are
    // written.
    m_output = m_generator->GenerateIdentifier(in_node);
}

// The marker carries no number or name, so parameters can be told apart only by the order in which
// their markers appear in the finished text.
void PSParseTreeSqlVisitor::VisitParameterParseNode(PSParameterParseNode* in_node)
{
    if (nullptr == in_node)
    {
        SETHROW_INVALID_ARG("PSParseTreeSqlVisitor");
    }
    // An omitted procedure argument is no marker: it stays empty.
    m_output = in_node->IsDefaultValue() ? PS_EMPTY_STR : PS_PARAMETER_STR;
}

void PSParseTreeSqlVisitor::VisitLiteralParseNode(PSLiteralParseNode* in_node)
{
    if (nullptr == in_node)
    {
        SETHROW_INVALID_ARG("PSParseTreeSqlVisitor");
    }
    // Reduces the literal types to four generator operations. Date, time, timestamp and GUID
    // literals do not pass here, being non-terminals with rows in the route table, and interval
    // literals have a node class and Visit method of their own.
    switch (in_node->GetLiteralType())
    {
        // Approximate, decimal and integer literals share one operation, so a generator that
        // changes number formatting affects all three.
        case PS_LITERAL_APPROXNUM:
        case PS_LITERAL_DECIMAL:
        case PS_LITERAL_USINT:
            m_output = m_generator->GenerateArithmeticLiteral(in_node);
            return;
        case PS_LITERAL_CHARSTR:
        case PS_LITERAL_FORMAT:
            m_output = m_generator->GenerateCharacterLiteral(in_node);
            return;
        case PS_LITERAL_KEYWORD:
            m_output = m_generator->GenerateDataTypeLiteral(in_node);
            return;
        // This is NULL written as a value, which has SQL text, in contrast to the null node
        // refused by VisitNullParseNode.
        case PS_LITERAL_NULL:
            m_output = m_generator->GenerateNullLiteral(in_node);
            return;
        // A literal type added later ends here with an error until it is given a case, so it
        // cannot silently produce wrong text.
        default:
            SETHROW_INVALID_ARG("PSParseTreeSqlVisitor");
    }
}

void PSParseTreeSqlVisitor::VisitIntervalLiteralParseNode(PSIntervalLiteralParseNode* in_node)
{
    if (nullptr == in_node)
    {
        SETHROW_INVALID_ARG("PSParseTreeSqlVisitor");
    }
    m_output = m_generator->GenerateIntervalLiteral(in_node);
}

void PSParseTreeSqlVisitor::VisitIntervalDataTypeParseNode(PSIntervalDataTypeParseNode* in_node)
{
    if (nullptr == in_node)
    {
        SETHROW_INVALID_ARG("PSParseTreeSqlVisitor");
    }
    // Only the interval literal goes through the generator; the interval data type writes itself.
    m_output = in_node->ToString();
}

void PSParseTreeSqlVisitor::VisitScalarOrAggrFnParseNode(PSScalarOrAggrFnParseNode* in_node)
{
    if (nullptr == in_node)
    {
        SETHROW_INVALID_ARG("PSParseTreeSqlVisitor");
    }
    // Gives just the text of this node. A call with its arguments is the non-terminal
    // PS_NT_SCALAR_OR_AGGR_FN, which RenderNonTerminal handles by function name.
    m_output = in_node->ToString();
}
