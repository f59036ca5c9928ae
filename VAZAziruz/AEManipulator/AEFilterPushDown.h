// Moving one filter to the relational node where the filter optimiser
// wants it: merged into a selection's or inner join's condition, or in a
// new selection directly above a table, derived table, outer join or
// cross join; cut out of its old condition without leaving a hole.
#pragma once

#include "Support/AutoPtr.h"

namespace Tolva {
namespace VAZAziruz {

class AEBooleanExpr;
class AENode;
class AERelationalExpr;
class DSIExtPassdownInformation;

class AEFilterPushDown
{
public:
    // Moves in_filter (a condition of a selection or join, or a clause of
    // one under ANDs) to in_position. A position other than a selection,
    // join, cross join, table or derived table changes nothing. The filter
    // is marked optimised wherever it ends; a filter equivalent to an inner
    // join's whole condition is freed. in_pdInfo is asked, for a table under
    // a join, whether the data store would rather take the filter with the
    // join.
    static void PushDownFilter(DSIExtPassdownInformation* in_pdInfo, AEBooleanExpr* in_filter,
                               AERelationalExpr* in_position);

    // Cuts in_filter out of its parent in_extractPos: a clause of an AND
    // leaves the other operand in the AND's place; the whole condition of a
    // selection or join leaves a TRUE. Under NOT or OR nothing is cut and
    // null comes back; another parent throws SELogicErrorException.
    static Support::AutoPtr<AEBooleanExpr> CleanUpAtFilterRemoval(AENode* in_extractPos, AEBooleanExpr* in_filter);
};

} // namespace VAZAziruz
} // namespace Tolva
