// DELETE FROM table WHERE condition.
#include "VAZAziruz/AETree/Statement/AESearchedDelete.h"

#include "VAZAziruz/AETree/AENodeVisitor.h"
#include "VAZAziruz/AETree/Statement/AECloneValidator.h"

using namespace Tolva;
using namespace Tolva::Support;
using namespace Tolva::VAZAziruz;

AESearchedDelete::AESearchedDelete(AutoPtr<AETable> in_target, AutoPtr<AEBooleanExpr> in_condition)
    : AEBinaryExprT(std::move(in_target), std::move(in_condition))
{
}

void AESearchedDelete::AcceptVisitor(AENodeVisitor& in_visitor)
{
    in_visitor.VisitSearchedDelete(this);
}

AESearchedDelete* AESearchedDelete::Clone() const
{
    // The AutoPtr owns the copy while it is validated, so a throw frees it; Detach then passes
    // ownership to the caller.
    AutoPtr<AESearchedDelete> copy(new AESearchedDelete(*this));
    // References in the copied condition may still lead to the source's target table. The
    // validator points them at the copy's own.
    AECloneValidator().Validate(copy.Get());
    return copy.Detach();
}

tolva_wstring AESearchedDelete::GetLogString() const
{
    return tolva_wstring(L"AESearchedDelete");
}

const DSI::ExecutedSQLInfo& AESearchedDelete::GetExecutedSQLInfo() const
{
    // A DELETE written without WHERE reports this too, since it carries the condition TRUE.
    return DSI::ExecutedSQLInfo::DELETE_WHERE;
}
