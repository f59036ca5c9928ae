// DROP INDEX: the index's name and its table.
#include "VAZAziruz/AETree/Statement/AEDropIndex.h"

#include "VAZAziruz/AETree/AENodeVisitor.h"
#include "VAZAziruz/DSIExt/SEThrowHelpers.h"

using namespace Tolva;
using namespace Tolva::Support;
using namespace Tolva::VAZAziruz;

// Stores the index's name and its table, refusing a null table, and sends a visitor to its DROP
// INDEX operation.
AEDropIndex::AEDropIndex(const tolva_wstring& in_name, SharedPtr<DSIExtResultSet> in_table)
    : m_name(in_name), m_table(std::move(in_table))
{
    // The parameter has been moved from, so the member is tested.
    if (m_table.IsNull())
    {
        SETHROW_INVALID_ARG("AETree/Statement/AEDropIndex");
    }
}

void AEDropIndex::AcceptVisitor(AENodeVisitor& in_visitor)
{
    in_visitor.VisitDropIndex(this);
}
