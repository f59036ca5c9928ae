// A procedure call: its one child is the procedure node with the arguments.
#include "VAZAziruz/AETree/Statement/AEProcedureCall.h"

#include "VAZAziruz/AETree/AENodeVisitor.h"
#include "VAZAziruz/AETree/Statement/AECloneValidator.h"

using namespace Tolva;
using namespace Tolva::Support;
using namespace Tolva::VAZAziruz;

AEProcedureCall::AEProcedureCall(AutoPtr<AEProcedure> in_procedure) : AEUnaryExprT(std::move(in_procedure))
{
}

void AEProcedureCall::AcceptVisitor(AENodeVisitor& in_visitor)
{
    in_visitor.VisitProcedureCall(this);
}

AEProcedureCall* AEProcedureCall::Clone() const
{
    AutoPtr<AEProcedureCall> copy(new AEProcedureCall(*this));
    AECloneValidator().Validate(copy.Get());
    return copy.Detach();
}
