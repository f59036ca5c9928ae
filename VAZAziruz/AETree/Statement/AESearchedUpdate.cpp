#include "VAZAziruz/AETree/Statement/AESearchedUpdate.h"

#include "VAZAziruz/AETree/AENodeVisitor.h"
#include "VAZAziruz/AETree/Statement/AECloneValidator.h"

using namespace Tolva;
using namespace Tolva::Support;
using namespace Tolva::VAZAziruz;

AESearchedUpdate::AESearchedUpdate(AutoPtr<AETable> in_target, AutoPtr<AESetClauseList> in_setClauses,
                                   AutoPtr<AEBooleanExpr> in_condition)
    : AETernaryExprT(std::move(in_target), std::move(in_setClauses), std::move(in_condition))
{
    UpdateDefaultMetadata();
}

void AESearchedUpdate::AcceptVisitor(AENodeVisitor& in_visitor)
{
    in_visitor.VisitSearchedUpdate(this);
}

AESearchedUpdate* AESearchedUpdate::Clone() const
{
    AutoPtr<AESearchedUpdate> copy(new AESearchedUpdate(*this));
    AECloneValidator().Validate(copy.Get());
    return copy.Detach();
}

tolva_wstring AESearchedUpdate::GetLogString() const
{
    return tolva_wstring(L"AESearchedUpdate");
}

const DSI::ExecutedSQLInfo& AESearchedUpdate::GetExecutedSQLInfo() const
{
    return DSI::ExecutedSQLInfo::UPDATE_WHERE;
}
