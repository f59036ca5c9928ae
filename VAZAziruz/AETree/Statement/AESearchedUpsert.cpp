#include "VAZAziruz/AETree/Statement/AESearchedUpsert.h"

#include "VAZAziruz/AETree/AENodeVisitor.h"
#include "VAZAziruz/AETree/Statement/AECloneValidator.h"

using namespace Tolva;
using namespace Tolva::Support;
using namespace Tolva::VAZAziruz;

AESearchedUpsert::AESearchedUpsert(AutoPtr<AETable> in_target, AutoPtr<AESetClauseList> in_setClauses,
                                   AutoPtr<AEBooleanExpr> in_condition)
    : AETernaryExprT(std::move(in_target), std::move(in_setClauses), std::move(in_condition))
{
    UpdateDefaultMetadata();
}

void AESearchedUpsert::AcceptVisitor(AENodeVisitor& in_visitor)
{
    in_visitor.VisitSearchedUpsert(this);
}

AESearchedUpsert* AESearchedUpsert::Clone() const
{
    // A plain copy would leave the copied references reading the source
    // tree's table.
    AutoPtr<AESearchedUpsert> copy(new AESearchedUpsert(*this));
    AECloneValidator().Validate(copy.Get());
    return copy.Detach();
}

tolva_wstring AESearchedUpsert::GetLogString() const
{
    return tolva_wstring(L"AESearchedUpsert");
}

const DSI::ExecutedSQLInfo& AESearchedUpsert::GetExecutedSQLInfo() const
{
    return DSI::ExecutedSQLInfo::UPSERT;
}
