/*
 * Turns the joined tables of a FROM clause into relational nodes. The type of the visited parse
 * node picks the path: a cross join needs two operands, a qualified join two operands and an ON
 * condition, and the escape form hands its one child to a second builder on the same scope. A
 * qualified join is first made without its condition and set as the scope's current join while the
 * condition is built, so that names in the condition can resolve through it. The finished node is
 * left in m_nodePtr.
 */
#include "VAZAziruz/AEBuilder/Relational/AEJoinedTableBuilder.h"

#include "Support/TolvaAbort.h"
#include "VAZAziruz/AEBuilder/AEParseNodeUtils.h"
#include "VAZAziruz/AEBuilder/AEQueryScope.h"
#include "VAZAziruz/AEBuilder/Boolean/AEBooleanExprBuilder.h"
#include "VAZAziruz/AEBuilder/Boolean/AEBooleanExprOuterRefProcessor.h"
#include "VAZAziruz/AEBuilder/Relational/AETableRefBuilder.h"
#include "VAZAziruz/AETree/Boolean/AEBooleanExpr.h"
#include "VAZAziruz/AETree/Relational/AECrossJoin.h"
#include "VAZAziruz/DSIExt/SEThrowHelpers.h"
#include "VAZAziruz/Parser/PSNonTerminalParseNode.h"

using namespace Tolva;
using namespace Tolva::Support;
using namespace Tolva::VAZAziruz;

namespace {

const char AE_JOINED_TABLE_UNIT[] = "AEBuilder/Relational/AEJoinedTableBuilder";

// Clears the scope's current join however the ON condition's build ends.
class AECurrentJoinGuard
{
public:
    AECurrentJoinGuard(AEQueryScope& io_scope, AERelationalExpr* in_join) : m_scope(io_scope)
    {
        m_scope.SetCurrentJoinExpr(in_join);
    }
    // The destructor sets null and does not bring back an earlier join, so two guards on one scope
    // must not overlap. BuildJoin keeps to this by building both operands, with any joins inside
    // them, before it makes its guard.
    ~AECurrentJoinGuard() { m_scope.SetCurrentJoinExpr(nullptr); }

private:
    AEQueryScope& m_scope;
};

} // namespace

// PS_NT_OUTER_JOIN, the kind without a side in its name, stands for the right outer join. Cross
// joins and the escape form have no join type here and end in the throw, so they must be
// dispatched before this is called.
AEJoinType Tolva::VAZAziruz::TranslateJoinType(PSNonTerminalType in_type)
{
    switch (in_type)
    {
    case PS_NT_FULL_OUTER_JOIN:
        return AE_FULL_OUTER_JOIN;
    case PS_NT_INNER_JOIN:
        return AE_INNER_JOIN;
    case PS_NT_LEFT_OUTER_JOIN:
        return AE_LEFT_OUTER_JOIN;
    case PS_NT_OUTER_JOIN:
        return AE_RIGHT_OUTER_JOIN;
    default:
        SETHROW_INVALID_ARG(AE_JOINED_TABLE_UNIT);
    }
}

AEJoinedTableBuilder::AEJoinedTableBuilder(SharedPtr<AEQueryScope> in_queryScope)
    : AEBuilderBaseT<AERelationalExpr>(in_queryScope)
{
    if (GetQueryScope().IsNull())
    {
        SETHROW_INVALID_ARG(AE_JOINED_TABLE_UNIT);
    }
}

void AEJoinedTableBuilder::VisitNonTerminalParseNode(PSNonTerminalParseNode* in_node)
{
    TOLVA_ASSERT(in_node);
    const PSNonTerminalType type = in_node->GetNonTerminalType();
    switch (type)
    {
    case PS_NT_CROSS_JOIN:
        BuildCrossJoin(in_node);
        break;
    case PS_NT_INNER_JOIN:
    case PS_NT_LEFT_OUTER_JOIN:
    case PS_NT_OUTER_JOIN:
    case PS_NT_FULL_OUTER_JOIN:
        BuildJoin(type, in_node);
        break;
    case PS_NT_OUTER_JOIN_VT:
        BuildVSOuterJoin(in_node);
        break;
    default:
        SETHROW_INVALID_PT(AE_JOINED_TABLE_UNIT);
    }
}

void AEJoinedTableBuilder::BuildCrossJoin(PSNonTerminalParseNode* in_node)
{
    TOLVA_ASSERT(PS_NT_CROSS_JOIN == in_node->GetNonTerminalType());
    if (!HasPresentChildren(in_node, 2))
    {
        SETHROW_INVALID_PT(AE_JOINED_TABLE_UNIT);
    }
    AETableRefBuilder operandBuilder(GetQueryScope());
    AutoPtr<AERelationalExpr> left(operandBuilder.Build(GetChildOf(in_node, 0)));
    AutoPtr<AERelationalExpr> right(operandBuilder.Build(GetChildOf(in_node, 1)));
    m_nodePtr = AutoPtr<AERelationalExpr>(new AECrossJoin(left, right));
}

void AEJoinedTableBuilder::BuildJoin(PSNonTerminalType in_type, PSNonTerminalParseNode* in_node)
{
    if (!HasPresentChildren(in_node, 3))
    {
        SETHROW_INVALID_PT(AE_JOINED_TABLE_UNIT);
    }
    // Both operands of any outer join are marked, not just the side whose rows can be padded with
    // nulls: for a LEFT OUTER JOIN the left operand gets the flag as well.
    const bool isOuterJoin = (PS_NT_INNER_JOIN != in_type);
    AETableRefBuilder operandBuilder(GetQueryScope());
    AutoPtr<AERelationalExpr> left(operandBuilder.Build(GetChildOf(in_node, 0)));
    left->SetIsOuterJoinExpr(isOuterJoin);
    AutoPtr<AERelationalExpr> right(operandBuilder.Build(GetChildOf(in_node, 1)));
    right->SetIsOuterJoinExpr(isOuterJoin);
    // The raw pointer stays usable because m_nodePtr owns the join from the next line on. It is
    // kept as an AEJoin, since m_nodePtr knows the node as a plain AERelationalExpr and the
    // condition has still to be set.
    AEJoin* join = new AEJoin(TranslateJoinType(in_type), left, right);
    m_nodePtr = AutoPtr<AERelationalExpr>(join);

    AEQueryScope& scope = *GetQueryScope();
    AutoPtr<AEBooleanExpr> condition;
    {
        // The ON condition sees the columns of this join only, then those
        // of the enclosing queries.
        AECurrentJoinGuard current(scope, join);
        AEBooleanExprBuilder conditionBuilder(GetQueryScope());
        condition = conditionBuilder.Build(GetChildOf(in_node, 2));
    }
    // A topmost scope has no enclosing query, so its condition can hold no outer references to
    // process. For a nested one this runs after the guard has cleared the current join.
    if (!scope.IsTopMost())
    {
        AEBooleanExprOuterRefProcessor::Process(*condition, GetQueryScope());
    }
    join->SetJoinCond(condition);
}

void AEJoinedTableBuilder::BuildVSOuterJoin(PSNonTerminalParseNode* in_node)
{
    TOLVA_ASSERT(PS_NT_OUTER_JOIN_VT == in_node->GetNonTerminalType());
    if (!HasPresentChildren(in_node, 1))
    {
        SETHROW_INVALID_PT(AE_JOINED_TABLE_UNIT);
    }
    // The child goes through the same dispatch on its own type, so the join inside the escape is
    // built exactly as it would be without it.
    AEJoinedTableBuilder builder(GetQueryScope());
    m_nodePtr = builder.Build(GetChildOf(in_node, 0));
}
