// Joins through the materializer: the nested-loop inner, outer and cross joins.
#include "VAZAziruz/Materializer/ETTolvaMaterializer.h"

#include "Support/TolvaAbort.h"
#include "VAZAziruz/AETree/Boolean/AEBooleanExpr.h"
#include "VAZAziruz/AETree/Relational/AECrossJoin.h"
#include "VAZAziruz/AETree/Relational/AEJoin.h"
#include "VAZAziruz/AETree/Relational/AESelect.h"
#include "VAZAziruz/AETree/Relational/AETable.h"
#include "VAZAziruz/ETree/Relational/ETCrossJoin.h"
#include "VAZAziruz/ETree/Relational/ETFullOuterJoin.h"
#include "VAZAziruz/ETree/Relational/ETInnerJoin.h"
#include "VAZAziruz/ETree/Relational/ETLeftOuterJoin.h"
#include "VAZAziruz/ETree/Relational/ETRightOuterJoin.h"
#include "VAZAziruz/Materializer/ETMaterializerUtils.h"

using namespace Tolva;
using namespace Tolva::Support;
using namespace Tolva::VAZAziruz;

namespace {

// Column references read the tables themselves, not the join: every table
// under an outer join reads NULL while it stands on no row, so that a row
// the join extends with NULLs reads NULL through them too. Anything but
// tables, filters and joins below an outer join is not supported yet.
void MarkOuterJoinTables(AERelationalExpr* in_relation)
{
    TOLVA_ASSERT(in_relation);
    switch (in_relation->GetNodeType())
    {
    case AE_NT_RX_TABLE: in_relation->SetIsOuterJoinExpr(true); return;
    case AE_NT_RX_JOIN:
    case AE_NT_RX_CROSSJOIN:
    {
        AEBinaryRelationalExpr* join = in_relation->GetAsBinaryRelationalExpr();
        MarkOuterJoinTables(join->GetLeftOperand());
        MarkOuterJoinTables(join->GetRightOperand());
        return;
    }
    case AE_NT_RX_SELECT: MarkOuterJoinTables(static_cast<AESelect*>(in_relation)->GetOperand()); return;
    default: ETMaterializerUtils::ThrowNotSupported();
    }
}

} // namespace

// The operands take no filter and no order from above: a filter over an
// outer join's NULL-supplying side must see its NULLs, so whatever the
// query filters or sorts is done above the join.
ETMaterializer::RelationalResult ETTolvaMaterializer::MaterializeJoin(AEJoin* in_node, IPushDownContainer*)
{
    TOLVA_ASSERT_AS(in_node, "in_node");
    const AEJoinType type = in_node->GetJoinType();
    if (AE_INNER_JOIN != type)
    {
        MarkOuterJoinTables(in_node->GetLeftOperand());
        MarkOuterJoinTables(in_node->GetRightOperand());
    }
    AutoPtr<ETRelationalExpr> left = MaterializeRelationalExpr(in_node->GetLeftOperand(), nullptr);
    AutoPtr<ETRelationalExpr> right = MaterializeRelationalExpr(in_node->GetRightOperand(), nullptr);
    AEBooleanExpr* condition = in_node->GetJoinCond();
    TOLVA_ASSERT_AS(condition, "in_node->GetJoinCond()");
    AutoPtr<ETBooleanExpr> predicate = MaterializeBooleanExpr(condition);
    AutoPtr<ETRelationalExpr> join;
    switch (type)
    {
    case AE_INNER_JOIN: join = new ETInnerJoin(left, right, predicate); break;
    case AE_LEFT_OUTER_JOIN: join = new ETLeftOuterJoin(left, right, predicate); break;
    case AE_RIGHT_OUTER_JOIN: join = new ETRightOuterJoin(left, right, predicate); break;
    case AE_FULL_OUTER_JOIN: join = new ETFullOuterJoin(left, right, predicate); break;
    default: ETMaterializerUtils::ThrowNotSupported();
    }
    in_node->SetMaterializedExpr(join.Get());
    return join;
}

ETMaterializer::RelationalResult ETTolvaMaterializer::MaterializeCrossJoin(AECrossJoin* in_node, IPushDownContainer*)
{
    TOLVA_ASSERT_AS(in_node, "in_node");
    AutoPtr<ETRelationalExpr> left = MaterializeRelationalExpr(in_node->GetLeftOperand(), nullptr);
    AutoPtr<ETRelationalExpr> right = MaterializeRelationalExpr(in_node->GetRightOperand(), nullptr);
    AutoPtr<ETRelationalExpr> join(new ETCrossJoin(left, right));
    in_node->SetMaterializedExpr(join.Get());
    return join;
}
