// Binding the application's parameters to the statement's before a tree is
// optimised and materialized.
#include "VAZAziruz/ETree/ETResultFactory.h"

#include "Support/TolvaAbort.h"
#include "VAZAziruz/DSIExt/DSIExtDataEngineContext.h"
#include "VAZAziruz/DSIExt/DSIExtExecutorContext.h"
#include "VAZAziruz/Materializer/ETMaterializerUtils.h"

using namespace Tolva;
using namespace Tolva::DSI;
using namespace Tolva::Support;
using namespace Tolva::VAZAziruz;

void ETResultFactory::UpdateParameters(const IParamSourceVector& in_inputs, const IParamSourceVector& in_outputs,
                                       const PushedParamDataMap*, bool, bool, AENode&)
{
    if (HasParameters() || !in_inputs.empty() || !in_outputs.empty())
    {
        ETMaterializerUtils::ThrowNotSupported();
    }
}

void ETResultFactory::SetParameterVariabilty(const std::vector<AEParameter*>& in_parameters, bool)
{
    for (AEParameter* parameter : in_parameters)
    {
        TOLVA_ASSERT_AS(parameter, "*it");
    }
}
