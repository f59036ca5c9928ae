#include "VAZAziruz/AEBuilder/Boolean/AEBooleanExprOuterRefProcessor.h"

#include "Support/TolvaAbort.h"
#include "VAZAziruz/AEBuilder/AEBuilderErrors.h"
#include "VAZAziruz/AEBuilder/AEQueryScope.h"
#include "VAZAziruz/AETree/AETreeWalker.h"
#include "VAZAziruz/AETree/AEValueList.h"
#include "VAZAziruz/AETree/Boolean/AEBooleanExpr.h"
#include "VAZAziruz/AETree/Value/AEColumn.h"
#include "VAZAziruz/DSIExt/SESqlErrorException.h"

using namespace Tolva;
using namespace Tolva::Support;
using namespace Tolva::VAZAziruz;

namespace {

// The references of one operand, outside its sub-queries, to the columns of
// enclosing queries. One into an enclosing select list built without
// aggregation is registered there; one into an enclosing HAVING or
// aggregating select list would have to read that query's grouping, which
// the engine does not build yet.
void AECheckOuterReferences(AENode* in_operand)
{
    TOLVA_ASSERT(in_operand);
    AETreeWalker walker(in_operand);
    while (walker.HasMore())
    {
        AENode* node = walker.GetNext();
        if (node->IsRelationalExpr())
        {
            walker.SkipCurSubTree();
            continue;
        }
        if (AE_NT_VX_COLUMN != node->GetNodeType())
        {
            continue;
        }
        AEColumn* column = node->GetAsValueExpr()->GetAsColumn();
        if (!column->IsOuterRef())
        {
            continue;
        }
        AEQueryScope* outer = column->GetQueryScopeResolved();
        if ((AE_QS_HAVING == outer->GetCurrentClause()) ||
            ((AE_QS_SELECT_LIST == outer->GetCurrentClause()) && outer->HasAggregation()))
        {
            AEThrowFeatureNotSupported();
        }
        if (AE_QS_SELECT_LIST == outer->GetCurrentClause())
        {
            outer->RegisterSelListSubQueryColRef(column);
        }
    }
}

} // namespace

void AEBooleanExprOuterRefProcessor::Process(AEBooleanExpr& in_condition, SharedPtr<AEQueryScope> in_queryScope)
{
    AEBooleanExprOuterRefProcessor pass(in_queryScope);
    pass.Process(&in_condition);
}

AEBooleanExprOuterRefProcessor::AEBooleanExprOuterRefProcessor(SharedPtr<AEQueryScope> in_queryScope)
    : AEBooleanExprPass(in_queryScope)
{
}

void AEBooleanExprOuterRefProcessor::DefaultVisit(AENode* in_node)
{
    TOLVA_ASSERT(in_node);
    TOLVA_THROW(SESqlErrorException(SESqlError(SE_ERR_NON_GROUPING_COL),
                                    std::vector<tolva_wstring>(1, in_node->GetLogString())));
}

SharedPtr<AEValueExpr> AEBooleanExprOuterRefProcessor::ProcessValue(AEValueExpr* in_expr)
{
    TOLVA_ASSERT(in_expr);
    AECheckOuterReferences(in_expr);
    return SharedPtr<AEValueExpr>(in_expr);
}

void AEBooleanExprOuterRefProcessor::ProcessValueList(AEValueList* in_list)
{
    TOLVA_ASSERT(in_list);
    AECheckOuterReferences(in_list);
}
