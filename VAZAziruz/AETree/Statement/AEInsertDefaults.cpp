// INSERT ... DEFAULT VALUES: the target table alone.
#include "VAZAziruz/AETree/Statement/AEInsertDefaults.h"

#include "VAZAziruz/AETree/AENodeVisitor.h"

using namespace Tolva;
using namespace Tolva::Support;
using namespace Tolva::VAZAziruz;

// Builds a statement node whose only operand, the target table, is held by the base class. The
// node adds no state or checks of its own, so Clone is the bare copy constructor with no
// validation after it.
AEInsertDefaults::AEInsertDefaults(AutoPtr<AETable> in_target) : AEUnaryExprT(std::move(in_target))
{
}

void AEInsertDefaults::AcceptVisitor(AENodeVisitor& in_visitor)
{
    in_visitor.VisitInsertDefaults(this);
}

AEInsertDefaults* AEInsertDefaults::Clone() const
{
    return new AEInsertDefaults(*this);
}

tolva_wstring AEInsertDefaults::GetLogString() const
{
    return tolva_wstring(L"AEInsertDefaults");
}

const DSI::ExecutedSQLInfo& AEInsertDefaults::GetExecutedSQLInfo() const
{
    return DSI::ExecutedSQLInfo::INSERT;
}
