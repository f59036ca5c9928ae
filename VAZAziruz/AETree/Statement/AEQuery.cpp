// The statement of a query.
#include "VAZAziruz/AETree/Statement/AEQuery.h"

#include "DSI/Client/DSIResultSetColumns.h"
#include "VAZAziruz/AEBuilder/AEInvalidAetException.h"
#include "VAZAziruz/AETree/AENodeVisitor.h"
#include "VAZAziruz/AETree/Statement/AECloneValidator.h"

using namespace Tolva;
using namespace Tolva::DSI;
using namespace Tolva::Support;
using namespace Tolva::VAZAziruz;

AEQuery::AEQuery(AutoPtr<AEQueryOperation> in_operand) : Block(in_operand)
{
}

void AEQuery::AcceptVisitor(AENodeVisitor& in_visitor)
{
    in_visitor.VisitQuery(this);
}

AEQuery* AEQuery::Clone() const
{
    // References inside the copy that still lead into this tree (to its
    // WITH clauses, say) are pointed at the copy; one that cannot be fails
    // the copy, which is freed.
    AutoPtr<AEQuery> copy(new AEQuery(*this));
    AECloneValidator().Validate(copy.Get());
    return copy.Detach();
}

const ExecutedSQLInfo& AEQuery::GetExecutedSQLInfo() const
{
    return ExecutedSQLInfo::SELECT_CURSOR;
}

const AEQueryOperation& AEQuery::Operand() const
{
    const AEQueryOperation* operand = GetOperand();
    if (nullptr == operand)
    {
        AETHROW_INVALID_AET("AETree/Statement/AEQuery");
    }
    return *operand;
}

AutoPtr<DSIResultSetColumns> AEQuery::CreateResultSetColumns() const
{
    return Operand().CreateResultSetColumns();
}

void AEQuery::UpdateResultSetColumns(IColumns* io_columns) const
{
    Operand().UpdateResultSetColumns(io_columns);
}
