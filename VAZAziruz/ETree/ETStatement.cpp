// The root of an executable statement.
#include "VAZAziruz/ETree/ETStatement.h"

#include "VAZAziruz/AETree/AENode.h"
#include "VAZAziruz/DSIExt/SEThrowHelpers.h"

using namespace Tolva;
using namespace Tolva::VAZAziruz;

// Gives each statement kind a cast that throws unless overridden, so a caller asking for the wrong
// kind gets an exception and not a null pointer. It also takes over the types and nodes that the
// tree borrows.
ETStatement::ETStatement() = default;

ETStatement::~ETStatement()
{
}

ETModifiedRowsStatement* ETStatement::GetAsModifiedRowsStatement()
{
    SETHROW_INVALID_OPR("ETree/ETStatement", "GetAsModifiedRowsStatement");
}

ETProcedureCall* ETStatement::GetAsProcedureCall()
{
    SETHROW_INVALID_OPR("ETree/ETStatement", "GetAsProcedureCall");
}

ETQuery* ETStatement::GetAsQuery()
{
    SETHROW_INVALID_OPR("ETree/ETStatement", "GetAsQuery");
}

ETRowCountStatement* ETStatement::GetAsRowCountStatement()
{
    SETHROW_INVALID_OPR("ETree/ETStatement", "GetAsRowCountStatement");
}

void ETStatement::KeepTypes(Support::AutoVector<Support::SqlTypeMetadata>& io_types)
{
    // Counts on Release leaving the slot in place. Were the vector to shrink, three entries would
    // lose the second: index 1 would already be the third.
    for (size_t i = 0; i < io_types.size(); ++i)
    {
        m_keptTypes.push_back(io_types.Release(i));
    }
    io_types.DeleteClear();
}

void ETStatement::KeepNodes(Support::AutoVector<AENode>& io_nodes)
{
    for (size_t i = 0; i < io_nodes.size(); ++i)
    {
        m_keptNodes.push_back(io_nodes.Release(i));
    }
    io_nodes.DeleteClear();
}
