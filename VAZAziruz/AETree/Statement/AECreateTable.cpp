// CREATE TABLE: the specification of the new table, shared with the data engine.
#include "VAZAziruz/AETree/Statement/AECreateTable.h"

#include "VAZAziruz/AETree/AENodeVisitor.h"
#include "VAZAziruz/DSIExt/SEThrowHelpers.h"

using namespace Tolva;
using namespace Tolva::Support;
using namespace Tolva::VAZAziruz;

// Takes over a shared pointer to the specification and refuses null; Clone goes through the
// private copy constructor, so source and copy hold one specification.
AECreateTable::AECreateTable(SharedPtr<TableSpecification> in_specification)
    : m_tableSpecification(std::move(in_specification))
{
    // The member is tested because the parameter has been moved from.
    if (m_tableSpecification.IsNull())
    {
        SETHROW_INVALID_ARG("AETree/Statement/AECreateTable");
    }
}

void AECreateTable::AcceptVisitor(AENodeVisitor& in_visitor)
{
    in_visitor.VisitCreateTable(this);
}

AECreateTable* AECreateTable::Clone() const
{
    return new AECreateTable(*this);
}
