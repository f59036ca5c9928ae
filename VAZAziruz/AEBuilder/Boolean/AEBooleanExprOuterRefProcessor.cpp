#include "VAZAziruz/AEBuilder/Boolean/AEBooleanExprOuterRefProcessor.h"

#include "Support/TolvaAbort.h"
#include "VAZAziruz/AEBuilder/Value/AEValueExprOuterRefProcessor.h"
#include "VAZAziruz/AETree/AEValueList.h"
#include "VAZAziruz/AETree/Boolean/AEBooleanExpr.h"
#include "VAZAziruz/DSIExt/SESqlErrorException.h"

using namespace Tolva;
using namespace Tolva::Support;
using namespace Tolva::VAZAziruz;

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
    return AEValueExprOuterRefProcessor::Process(*in_expr, GetQueryScope());
}

void AEBooleanExprOuterRefProcessor::ProcessValueList(AEValueList* in_list)
{
    TOLVA_ASSERT(in_list);
    AEValueExprOuterRefProcessor::Process(*in_list, GetQueryScope());
}
