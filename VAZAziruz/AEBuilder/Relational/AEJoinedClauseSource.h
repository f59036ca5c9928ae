// A joined table as the source of a PIVOT or UNPIVOT: the join becomes the
// operand of a derived table of a generated name, whose columns are the
// join's (the left operand's, then the right's). Names in the clause still
// resolve against the tables of the join; each column built so is then
// re-pointed at the derived table, at its place in the join's columns.
#pragma once

#include "Support/AutoPtr.h"
#include "VAZAziruz/AEBuilder/AEQSClauseType.h"
#include "DSI/DSITypes.h"

#include <map>

namespace Tolva {
namespace VAZAziruz {

class AENamedRelationalExpr;
class AENode;
class AERelationalExpr;
class AESubQuery;
class DSIExtDataEngineContext;

class AEJoinedClauseSource
{
public:
    // A source that is a named relation stays as it is, and nothing is
    // re-pointed later.
    AEJoinedClauseSource(Support::AutoPtr<AERelationalExpr>& io_source, AEQSClauseType in_clause,
                         DSIExtDataEngineContext& in_context);

    // Every column of the subtree that reads a relation of the join reads
    // the derived table instead.
    void Rebase(AENode* in_node) const;

private:
    void Collect(AERelationalExpr& in_relation, tolva_uint16 in_offset);

    AESubQuery* m_derived;
    // Where each named relation's columns start among the join's.
    std::map<const AENamedRelationalExpr*, tolva_uint16> m_offsets;
};

} // namespace VAZAziruz
} // namespace Tolva
