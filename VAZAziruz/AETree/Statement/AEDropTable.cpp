// DROP TABLE: the table's catalog, schema and name.
#include "VAZAziruz/AETree/Statement/AEDropTable.h"

#include "VAZAziruz/AETree/AENodeVisitor.h"

using namespace Tolva;
using namespace Tolva::VAZAziruz;

void AEDropTable::AcceptVisitor(AENodeVisitor& in_visitor)
{
    in_visitor.VisitDropTable(this);
}
