// The semantic rules of SQL that the tree builders enforce while they build.
#include "VAZAziruz/AETree/AESemantics.h"

#include "DSI/IColumn.h"
#include "Support/PlatformAbstraction/NumberConverter.h"
#include "Support/PlatformAbstraction/Threading/SingletonWrapperT.h"
#include "Support/TolvaAbort.h"
#include "Support/TypedDataWrapper/SqlDataTypeUtilities.h"
#include "VAZAziruz/AEBuilder/AEQueryScope.h"
#include "VAZAziruz/AETree/AENodeClasses.h"
#include "VAZAziruz/AETree/AESort.h"
#include "VAZAziruz/AETree/AETreeWalker.h"
#include "VAZAziruz/AETree/AEUtils.h"
#include "VAZAziruz/AETree/AEValueList.h"
#include "VAZAziruz/AETree/Relational/AERelationalExpr.h"
#include "VAZAziruz/AETree/Value/AEColumn.h"
#include "VAZAziruz/AETree/Value/AELiteral.h"
#include "VAZAziruz/DSIExt/ISupportedConversions.h"
#include "VAZAziruz/DSIExt/SESqlErrorException.h"
#include "VAZAziruz/DSIExt/SEThrowHelpers.h"
#include "VAZAziruz/Parser/PSParseNode.h"

#include <sqlext.h>
#include <vector>

using namespace Tolva::Support;

namespace Tolva {
namespace VAZAziruz {

namespace {

// Checks SQL rules on expressions, sort keys, sub-queries and set operations, and reports a breach
// by throwing SESqlErrorException with the matching error code. Nothing is kept between calls: the
// answers come from the node kinds, the types in the metadata and the query scopes that columns
// were resolved to, so columns must be resolved before the scope checks run. Most checks only pass
// or throw; CheckSortKey also rewrites the key it is given, and DetermineExprType and the scope
// checks return what they found.
const char AE_SEMANTICS_UNIT[] = "AETree/AESemantics";

[[noreturn]] void AEThrowSqlError(SESqlErrorType in_type)
{
    TOLVA_THROW(SESqlErrorException(SESqlError(in_type)));
}

[[noreturn]] void AEThrowSqlError(SESqlErrorType in_type, const tolva_wstring& in_param)
{
    TOLVA_THROW(SESqlErrorException(SESqlError(in_type), std::vector<tolva_wstring>(1, in_param)));
}

// The three kinds count alike as aggregates in DetermineExprType. FindSetFnsAndSubQueries keeps
// its own list, so a new aggregate kind has to be added in both places.
bool AEIsAggregateKind(AENodeType in_kind)
{
    return (AE_NT_VX_AGGR_FN == in_kind) || (AE_NT_VX_COUNTSTAR == in_kind) || (AE_NT_VX_CUSTOM_AGGR_FN == in_kind);
}

bool AEIsSubQueryKind(AENodeType in_kind)
{
    return (AE_NT_RX_SUBQUERY == in_kind) || (AE_NT_VX_VALUESUBQUERY == in_kind);
}

// The scope a proxy column was registered in.
template <typename ProxyT>
AEQueryScope* AEProxyScopeOf(AENode& in_proxy)
{
    // The cast is unchecked: the caller must have seen AE_NT_VX_PROXYCOLUMN on the node, and
    // ProxyT must be the proxy's class.
    return static_cast<ProxyT*>(in_proxy.GetAsValueExpr()->GetAsProxyColumn())->GetQueryScopeResolved();
}

// The grouping expressions of an aggregation node: its aggregation list
// (child 1).
template <typename AggregateT>
const AEValueList* AEGroupingExpressionsOf(const AggregateT* in_aggregate)
{
    const AENode* node = in_aggregate;
    // Null means there is no grouping list to examine, and the caller treats that as nothing to
    // reject.
    if ((AE_NT_RX_AGGREGATE != node->GetNodeType()) || (node->GetChildCount() < 2) ||
        (nullptr == node->GetChild(1)))
    {
        return nullptr;
    }
    return node->GetChild(1)->GetAsValueList();
}

// The kinds whose own sortability decides whether they may be sort keys:
// arithmetic, aggregates, boolean values, casts, scalar and custom
// functions, literals, native expressions, negation, NULL, CASE and value
// sub-queries. Column references name themselves when they may not.
bool AEIsSortableKind(AENodeType in_kind)
{
    // A kind not listed is refused as a sort key, so a new one stays refused until it is added
    // here. Columns are absent because CheckSortKey deals with them before asking.
    switch (in_kind)
    {
    case AE_NT_VX_ADD:
    case AE_NT_VX_AGGR_FN:
    case AE_NT_VX_BOOLEANVALUE:
    case AE_NT_VX_CAST_FN:
    case AE_NT_VX_COUNTSTAR:
    case AE_NT_VX_CUSTOM_AGGR_FN:
    case AE_NT_VX_CUSTOM_SCALAR_FN:
    case AE_NT_VX_DIVIDE:
    case AE_NT_VX_INTERVALLITERAL:
    case AE_NT_VX_LITERAL:
    case AE_NT_VX_MULTIPLY:
    case AE_NT_VX_NATIVEVALUEEXPR:
    case AE_NT_VX_NEGATE:
    case AE_NT_VX_NULL:
    case AE_NT_VX_SCALAR_FN:
    case AE_NT_VX_SEARCHEDCASE:
    case AE_NT_VX_SIMPLECASE:
    case AE_NT_VX_VALUESUBQUERY:
    case AE_NT_VX_SUBTRACT: return true;
    default: return false;
    }
}

// One node of the walk of DetermineExprType: its own sign, or the combined
// sign of the children seen so far.
struct AEExprTypeFrame
{
    AENode* m_node;
    // Index of the next child to visit; it keeps the place while the frames of earlier children
    // are worked off.
    size_t m_nextChild;
    // 1 for an aggregate, -1 for a column of the query in question, 0 for neither.
    int m_sign;
    // Set on the first visit, so the node is classified once although the loop returns to its
    // frame after each child.
    bool m_opened;
    // The children are not visited: the sign is already final.
    bool m_isLeaf;
};

} // namespace

// Runs one search per kind and stops at the first hit, so the order of the kinds affects only the
// speed. A null expression holds none.
bool AESemantics::FindSetFnsAndSubQueries(AEValueExpr* in_expr)
{
    if (nullptr == in_expr)
    {
        return false;
    }
    const AENodeType kinds[] = {AE_NT_VX_AGGR_FN, AE_NT_VX_COUNTSTAR, AE_NT_VX_VALUESUBQUERY, AE_NT_RX_SUBQUERY,
                                AE_NT_VX_CUSTOM_AGGR_FN};
    for (AENodeType kind : kinds)
    {
        if (nullptr != AEUtils::FindNextAENodeOfType(in_expr, kind))
        {
            return true;
        }
    }
    return false;
}

// Returns the one scope that the expression's columns belong to. Null has two meanings when
// in_raise is false: no column was met, or columns of two scopes were. With in_raise true the
// second case throws, so null then means no column.
AEQueryScope* AESemantics::FindUniqueQueryScope(AEValueExpr* in_expr, bool in_raise)
{
    TOLVA_ASSERT(in_expr);
    AEQueryScope* found = nullptr;
    AETreeWalker walker(in_expr);
    while (walker.HasMore())
    {
        AENode* node = walker.GetNext();
        AEQueryScope* scope = nullptr;
        switch (node->GetNodeType())
        {
        case AE_NT_RX_SUBQUERY:
        // Columns inside a sub-query do not count for the expression around it. The continue
        // leaves the switch and moves the walk to the next node.
        case AE_NT_VX_VALUESUBQUERY: walker.SkipCurSubTree(); continue;
        case AE_NT_VX_COLUMN: scope = node->GetAsValueExpr()->GetAsColumn()->GetQueryScopeResolved(); break;
        case AE_NT_VX_PROXYCOLUMN: scope = AEProxyScopeOf<AEProxyColumn>(*node); break;
        default: continue;
        }
        // A column or proxy without a resolved scope breaks the precondition of this walk.
        TOLVA_ASSERT(scope);
        if (nullptr == found)
        {
            found = scope;
        }
        else if (scope != found)
        {
            if (in_raise)
            {
                AEThrowSqlError(SE_ERR_MULTI_COLS_IN_AGGR_FN);
            }
            return nullptr;
        }
    }
    return found;
}

// Decides whether an aggregate may stand in the clause being built, and returns the scope its
// argument's columns belong to, or null when there are none, as with a null argument. Columns from
// two scopes throw.
AEQueryScope* AESemantics::CheckAggrFnColRefs(AEValueExpr* in_argument, AEQueryScope* in_currentScope)
{
    TOLVA_ASSERT(in_currentScope);
    AEQueryScope* found = (nullptr == in_argument) ? nullptr : FindUniqueQueryScope(in_argument, true);
    const bool outer = (nullptr != found) && (found != in_currentScope);
    // Reads the clause the outer query is in at this moment, so the check must run while that
    // query's clause is still current.
    const AEQSClauseType outerClause = outer ? found->GetCurrentClause() : AE_QS_NONE;
    const bool outerAccepts = outer && ((AE_QS_SELECT_LIST == outerClause) || (AE_QS_HAVING == outerClause));
    switch (in_currentScope->GetCurrentClause())
    {
    case AE_QS_WHERE:
        // An aggregate here is allowed only if it belongs to an outer query. In a sub-query's
        // WHERE inside an outer HAVING, SUM over an outer column passes and returns the outer
        // scope; SUM over the sub-query's own column throws, as does an aggregate without columns.
        if (!outerAccepts)
        {
            AEThrowSqlError(SE_ERR_AGGR_FN_IN_WHERE);
        }
        return found;
    // Refused whatever the argument's scope. The throw does not return, so control cannot run on
    // into the next case.
    case AE_QS_GROUP_BY: AEThrowSqlError(SE_ERR_AGGR_FN_AND_SQ_IN_GROUP_BY);
    case AE_QS_FROM:
        if (!outerAccepts)
        {
            AEThrowSqlError(SE_ERR_AGGR_FN_IN_ON);
        }
        return found;
    case AE_QS_PIVOT: return found;
    // Aggregates over this query's own columns, or over none, pass. One over outer columns passes
    // only while the outer query is in its select list or HAVING.
    default:
        if (outer && !outerAccepts)
        {
            AEThrowSqlError(SE_ERR_AGGR_FN_NOT_IN_SELLIST_HAVING);
        }
        return found;
    }
}

void AESemantics::RejectLongVarBinInValExpr(AEValueExpr* in_expr)
{
    TOLVA_ASSERT(in_expr);
    if (SQL_LONGVARBINARY == in_expr->GetMetadata()->GetSqlType())
    {
        AEThrowSqlError(SE_ERR_LOB_IN_GROUP_BY_OR_ORDER_BY);
    }
}

void AESemantics::ValidatePredicateOperands(tolva_int16 in_leftType, tolva_int16 in_rightType,
                                            PSNonTerminalType in_predicate)
{
    SqlDataTypeUtilities& types = *SingletonWrapperT<SqlDataTypeUtilities>::GetInstance();
    // Tested before the binary rule, so LIKE with a non-character side reports the LIKE error even
    // if that side is binary.
    if (PS_NT_LIKE == in_predicate &&
        !(types.IsAnyCharacterType(in_leftType) && types.IsAnyCharacterType(in_rightType)))
    {
        AEThrowSqlError(SE_ERR_LIKE_PRED_NEEDS_CHAR_TYPE);
    }
    // One binary side is enough to refuse the predicate.
    if (types.IsBinaryType(in_leftType) || types.IsBinaryType(in_rightType))
    {
        AEThrowSqlError(SE_ERR_COMP_BIN_TYPES_NOT_SUPPORTED);
    }
}

void AESemantics::ValidateSortNode(AESort* in_sort)
{
    TOLVA_ASSERT(in_sort);
    const tolva_uint16 columns = in_sort->GetOperand()->GetColumnCount();
    for (const SESortSpec& spec : in_sort->GetSortSpecs())
    {
        // Sort columns count from 0: with three operand columns, 0 to 2 pass and 3 throws.
        if (spec.m_column >= columns)
        {
            AEThrowSqlError(SE_ERR_ORDER_BY_POS_NUM_OUT_OF_RANGE);
        }
    }
}

// Answers by throwing, not by a return value. A null aggregate or one without a grouping list
// passes.
void AESemantics::CanDynParamInferType(const AEAggregate* in_aggregate)
{
    if (nullptr == in_aggregate)
    {
        return;
    }
    const AEValueList* grouping = AEGroupingExpressionsOf<AEAggregate>(in_aggregate);
    if (nullptr == grouping)
    {
        return;
    }
    for (size_t i = 0; i < grouping->GetChildCount(); ++i)
    {
        // Only the grouping expression itself is examined: a bare parameter throws, while one
        // nested in a larger expression is not looked for.
        if (AE_NT_VX_PARAMETER == grouping->GetNode(i)->GetNodeType())
        {
            AEThrowSqlError(SE_ERR_DYN_PARAM_NOT_ALLOWED, tolva_wstring(L"GROUP BY"));
        }
    }
}

// Settles one ORDER BY key. A position is replaced by the select-list item it names, a renamed
// item by the expression under the name, and the result must be sortable. The caller's pointer is
// changed, so after the call io_key may refer to another node.
void AESemantics::CheckSortKey(AEValueList* in_selectList, SharedPtr<AEValueExpr>& io_key)
{
    TOLVA_ASSERT(in_selectList);
    TOLVA_ASSERT(!io_key.IsNull());
    // Only an unsigned integer literal is a position; other literals go on to the sortability
    // test.
    if ((AE_NT_VX_LITERAL == io_key->GetNodeType()) && (PS_LITERAL_USINT == io_key->GetAsLiteral()->GetLiteralType()))
    {
        const tolva_uint32 position =
            NumberConverter::ConvertWStringToUInt32(io_key->GetAsLiteral()->GetLiteralValue(), true);
        // Positions count from 1: with three items, 1 to 3 are valid. Refusing 0 also keeps the
        // unsigned "position - 1" below from wrapping around.
        if ((0 == position) || (position > in_selectList->GetChildCount()))
        {
            AEThrowSqlError(SE_ERR_ORDER_BY_POS_NUM_OUT_OF_RANGE);
        }
        // The key now refers to the select list's own node, not to a clone.
        io_key = SharedPtr<AEValueExpr>(in_selectList->GetNode(position - 1));
    }
    // Comes after the position step so that ORDER BY 1 over "A AS X" ends at A. One rename is
    // removed; a rename directly beneath it would be refused as a kind.
    if (AE_NT_VX_RENAME == io_key->GetNodeType())
    {
        AENode* renamed = io_key->GetChild(0);
        TOLVA_ASSERT(renamed);
        io_key = SharedPtr<AEValueExpr>(renamed->GetAsValueExpr());
    }
    const AENodeType kind = io_key->GetNodeType();
    // Columns are tested apart from the rest so that the error can name the column.
    if (AE_NT_VX_COLUMN == kind)
    {
        if (!io_key->IsSortable())
        {
            AEThrowSqlError(SE_ERR_INVALID_ORDER_BY_COLUMN, AEUtils::GetQColString(io_key->GetAsColumn()));
        }
        return;
    }
    // Both the kind and the particular expression must allow sorting.
    if (!AEIsSortableKind(kind) || !io_key->IsSortable())
    {
        AEThrowSqlError(SE_ERR_INVALID_ORDER_BY_EXPR);
    }
}

// Returns 1 when the expression is built on aggregates, -1 when it is built on columns of
// in_queryScope, and 0 when it has neither; a mix throws. SUM(A) + 1 gives 1, A + 1 gives -1, and
// SUM(A) + B throws and names B. io_column is written only when a column is met but is read for
// the error text, so the caller should pass it in as null.
int AESemantics::DetermineExprType(AENode* in_node, AEQueryScope* in_queryScope, AEColumn*& io_column)
{
    TOLVA_ASSERT(in_node);
    // Each node combines its children from first to last, as a recursion
    // would, on a stack of its own: expression chains may be long.
    AEColumn* lastRowColumn = nullptr;
    std::vector<AEExprTypeFrame> frames(1, AEExprTypeFrame{in_node, 0, 0, false, false});
    int result = 0;
    while (!frames.empty())
    {
        AEExprTypeFrame& frame = frames.back();
        if (!frame.m_opened)
        {
            frame.m_opened = true;
            // Leaf is the starting assumption. An aggregate's argument is therefore not visited,
            // and the A in SUM(A) does not clash with the SUM; sub-queries and literals stay
            // neutral with sign 0.
            frame.m_isLeaf = true;
            const AENodeType kind = frame.m_node->GetNodeType();
            if (AEIsAggregateKind(kind))
            {
                frame.m_sign = 1;
            }
            else if (AE_NT_VX_COLUMN == kind)
            {
                AEColumn* column = frame.m_node->GetAsValueExpr()->GetAsColumn();
                io_column = column;
                if (column->GetQueryScopeResolved() == in_queryScope)
                {
                    frame.m_sign = -1;
                    lastRowColumn = column;
                }
                else
                {
                    // A column of another query is neutral and clears the column noted before it,
                    // which is why lastRowColumn is kept as well.
                    io_column = nullptr;
                }
            }
            else if (AE_NT_VX_PROXYCOLUMN == kind)
            {
                frame.m_sign = (AEProxyScopeOf<AEProxyColumn>(*frame.m_node) == in_queryScope) ? -1 : 0;
            }
            else if (!AEIsSubQueryKind(kind) && (AE_NT_VX_LITERAL != kind))
            {
                frame.m_isLeaf = false;
            }
        }
        if (!frame.m_isLeaf)
        {
            AENode* child = nullptr;
            // Empty operand slots are skipped. The index moves past the chosen child at once, so
            // the next visit to this frame goes on with its sibling.
            while ((nullptr == child) && (frame.m_nextChild < frame.m_node->GetChildCount()))
            {
                child = frame.m_node->GetChild(frame.m_nextChild++);
            }
            if (nullptr != child)
            {
                // Growing the vector can move the frames and leave the reference "frame" dangling,
                // so the loop restarts and fetches it anew.
                frames.push_back(AEExprTypeFrame{child, 0, 0, false, false});
                continue;
            }
        }
        // Copied out because pop_back destroys the frame.
        const int sign = frame.m_sign;
        frames.pop_back();
        if (frames.empty())
        {
            result = sign;
            break;
        }
        AEExprTypeFrame& parent = frames.back();
        // A neutral child leaves the parent as it is, the first signed child sets the parent's
        // sign, and a later one must agree. For SUM(A) + B the parent goes from 0 to 1, then meets
        // -1 and throws.
        if (0 == sign)
        {
            continue;
        }
        if (0 == parent.m_sign)
        {
            parent.m_sign = sign;
        }
        else if (parent.m_sign != sign)
        {
            // The last column met; when a column of an outer query came
            // after it, the last one of this query's rows (none when only
            // proxy columns stood for them).
            const AEColumn* named = (nullptr != io_column) ? io_column : lastRowColumn;
            AEThrowSqlError(SE_ERR_NON_GROUPING_COL,
                            (nullptr != named) ? AEUtils::GetQColString(named) : tolva_wstring());
        }
    }
    return result;
}

// Works on parse nodes, so no tree node has to exist yet. in_clause only fills in the error text.
void AESemantics::RejectDynParamsInList(PSParseNode* in_list, const tolva_wstring& in_clause)
{
    TOLVA_ASSERT(in_list);
    for (tolva_size_t i = 0; i < in_list->GetChildCount(); ++i)
    {
        PSParseNode* child = in_list->GetChild(i);
        // Null entries are passed over; the first parameter found ends the check with an error.
        if ((nullptr != child) && (nullptr != AEUtils::FindNextParseNodeOfType(child, PS_DT_PARAMETER, tolva_wstring())))
        {
            AEThrowSqlError(SE_ERR_DYN_PARAM_NOT_ALLOWED, in_clause);
        }
    }
}

// Accepts the two sub-query kinds only; another node throws SEInvalidArgumentException.
void AESemantics::RejectSQWithMultiExprs(AENode* in_node)
{
    TOLVA_ASSERT(in_node);
    const AERelationalExpr* relation = nullptr;
    switch (in_node->GetNodeType())
    {
    case AE_NT_VX_VALUESUBQUERY:
    {
        // A value sub-query wraps its relation as child 0, while AE_NT_RX_SUBQUERY is itself the
        // relation.
        const AENode* child = (in_node->GetChildCount() > 0) ? in_node->GetChild(0) : nullptr;
        TOLVA_ASSERT(child);
        relation = child->GetAsRelationalExpr();
        break;
    }
    case AE_NT_RX_SUBQUERY: relation = in_node->GetAsRelationalExpr(); break;
    default: SETHROW_INVALID_ARG(AE_SEMANTICS_UNIT);
    }
    if (1 != relation->GetColumnCount())
    {
        AEThrowSqlError(SE_ERR_MULTI_EXPR_IN_SUB_QUERY);
    }
}

// Requires both sides of a set operation to have equally many columns and each pair, by position,
// to be convertible. Column names play no part.
void AESemantics::ValidateSetOpSelLists(ISupportedConversions& in_conversions, AERelationalExpr& in_left,
                                        AERelationalExpr& in_right, const tolva_wstring& in_operation)
{
    const tolva_uint16 count = in_left.GetColumnCount();
    // Comes first because the loop uses the left side's count to index the right side too.
    if (count != in_right.GetColumnCount())
    {
        AEThrowSqlError(SE_ERR_INVALID_NUM_COLUMNS_SET, in_operation);
    }
    SqlDataTypeUtilities& types = *SingletonWrapperT<SqlDataTypeUtilities>::GetInstance();
    for (tolva_uint16 i = 0; i < count; ++i)
    {
        const tolva_int16 leftType = in_left.GetColumn(i)->GetMetadata()->GetSqlType();
        const tolva_int16 rightType = in_right.GetColumn(i)->GetMetadata()->GetSqlType();
        // Asked in one direction only, from the left type to the right type, so swapping the sides
        // can change the answer.
        if (!in_conversions.IsSupportedConversion(leftType, rightType))
        {
            std::vector<tolva_wstring> params;
            // The order of the parameters matters to the message: the operation, then the left
            // type, then the right type.
            params.push_back(in_operation);
            params.push_back(types.GetStringForSqlType(leftType));
            params.push_back(types.GetStringForSqlType(rightType));
            TOLVA_THROW(SESqlErrorException(SESqlError(SE_ERR_INCOMP_COL_TYPE_FOR_SET), params));
        }
    }
}

} // namespace VAZAziruz
} // namespace Tolva
