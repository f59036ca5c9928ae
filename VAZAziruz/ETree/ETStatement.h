// The root of an executable statement: a node, not an expression, shared
// between the result factory and the results that read from it. The casts
// to the statement kinds refuse here with SEInvalidOperationException. It
// also keeps the types the materializer made for the tree's conversions,
// which the nodes borrow, and the algebraic nodes the materializer built
// for the tree alone: the base outlives the tree its kinds hold.
#pragma once

#include "Support/AutoVector.h"
#include "Support/TypedDataWrapper/SqlTypeMetadata.h"
#include "VAZAziruz/ETree/ETNode.h"
#include "VAZAziruz/ETree/UnsafeSharedObjectT.h"

namespace Tolva {
namespace VAZAziruz {

class AENode;
class ETModifiedRowsStatement;
class ETProcedureCall;
class ETQuery;
class ETRowCountStatement;

class ETStatement : public UnsafeSharedObjectT<ETNode>
{
public:
    // Both out of line, where AENode is complete: a constructor inline in a
    // kind's file would instantiate the kept nodes' clean-up there, deleting
    // an incomplete type without running its destructor.
    ETStatement();
    ~ETStatement() override;

    virtual ETModifiedRowsStatement* GetAsModifiedRowsStatement();
    virtual ETProcedureCall* GetAsProcedureCall();
    virtual ETQuery* GetAsQuery();
    virtual ETRowCountStatement* GetAsRowCountStatement();

    // Takes every entry of io_types.
    void KeepTypes(Support::AutoVector<Support::SqlTypeMetadata>& io_types);
    // Takes every entry of io_nodes.
    void KeepNodes(Support::AutoVector<AENode>& io_nodes);

private:
    Support::AutoVector<Support::SqlTypeMetadata> m_keptTypes;
    Support::AutoVector<AENode> m_keptNodes;
};

} // namespace VAZAziruz
} // namespace Tolva
