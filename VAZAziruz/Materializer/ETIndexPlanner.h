// Chooses the indexes of a table to read it by, from the filters offered
// to the table: comparisons of a table column with a literal, a parameter
// or a column of an outer row give equality values for a leading run of an
// index's key columns and an IN list or a range on the next one. The best
// index (the longest run, then an IN list, then a range, then one that
// holds every column) becomes an index scan when it holds every column and
// no other index narrows the rows further. Otherwise the table is read
// through bookmarks: the streams of every index that seeks with a filter
// not used yet are intersected, the streams of the operands of an OR of
// such comparisons united, and each stream is screened by the filters its
// index can decide on its entries. The filters stay with the operators
// above, which still evaluate them: the indexes only narrow the rows read.
#pragma once

#include "Support/AutoPtr.h"
#include "VAZAziruz/ETree/ETRelationalExpr.h"

namespace Tolva {
namespace VAZAziruz {

class AETable;
class ETMaterializer;
class IPushDownContainer;

class ETIndexPlanner
{
public:
    // Null when no index of the table serves the filters.
    static Support::AutoPtr<ETRelationalExpr> Plan(ETMaterializer& in_materializer, AETable& in_table,
                                                   IPushDownContainer* in_container);

private:
    ETIndexPlanner() = delete;
};

} // namespace VAZAziruz
} // namespace Tolva
