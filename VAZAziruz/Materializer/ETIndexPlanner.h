// Chooses an index of a table to read it by, from the filters offered to
// the table: comparisons of a table column with a literal or a parameter
// give equality values for a leading run of the index's key columns and a
// range on the next one. The best index (the longest run, then a range,
// then one that holds every column) becomes an index scan, or, when the
// index lacks columns, a table read through the bookmarks its scan finds.
// The filters stay with the operators above, which still evaluate them:
// the index only narrows the rows read.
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
