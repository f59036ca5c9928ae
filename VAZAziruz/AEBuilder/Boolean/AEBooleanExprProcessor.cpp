/*
 * Each operand that the shared walk reaches is passed to AEValueExprComposer together with the
 * pass's query scope. A single value comes back as the expression to store in its place, while a
 * list is changed where it stands.
 */
#include "VAZAziruz/AEBuilder/Boolean/AEBooleanExprProcessor.h"

#include "Support/TolvaAbort.h"
#include "VAZAziruz/AEBuilder/Value/AEValueExprComposer.h"
#include "VAZAziruz/AETree/AEValueList.h"
#include "VAZAziruz/AETree/Boolean/AEBooleanExpr.h"
#include "VAZAziruz/DSIExt/SEThrowHelpers.h"

using namespace Tolva;
using namespace Tolva::Support;
using namespace Tolva::VAZAziruz;

void AEBooleanExprProcessor::Process(AEBooleanExpr& in_condition, SharedPtr<AEQueryScope> in_queryScope)
{
    AEBooleanExprProcessor pass(in_queryScope);
    // Passing the address picks the inherited Process for a node; passing the reference would pick
    // this static method again.
    pass.Process(&in_condition);
}

AEBooleanExprProcessor::AEBooleanExprProcessor(SharedPtr<AEQueryScope> in_queryScope)
    : AEBooleanExprPass(in_queryScope)
{
}

void AEBooleanExprProcessor::DefaultVisit(AENode*)
{
    SETHROW_INVALID_OPR("AEBuilder/Boolean/AEBooleanExprProcessor", "DefaultVisit");
}

SharedPtr<AEValueExpr> AEBooleanExprProcessor::ProcessValue(AEValueExpr* in_expr)
{
    TOLVA_ASSERT(in_expr);
    return AEValueExprComposer::Compose(*in_expr, GetQueryScope());
}

void AEBooleanExprProcessor::ProcessValueList(AEValueList* in_list)
{
    TOLVA_ASSERT(in_list);
    AEValueExprComposer::Compose(*in_list, GetQueryScope());
}
