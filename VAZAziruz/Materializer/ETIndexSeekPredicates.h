// The comparisons offered to a table that an index can seek with: a
// column of the table compared (other than by <>) with a literal, a
// parameter or a column of an outer row, or IN a list of such values (NULLs
// left out); and ORs all of whose operands are such comparisons.
#pragma once

#include "Support/TolvaTypes.h"
#include "VAZAziruz/DSIExt/SETypes.h"

#include <vector>

namespace Tolva {
namespace VAZAziruz {

class AEBooleanExpr;
class AEColumn;
class AETable;
class AEValueExpr;
class IPushDownContainer;

// column <op> value, the column on the left; or column IN (values), with
// m_value the first of m_inList. m_filter is the condition it was read from.
struct ETSeekPredicate
{
    tolva_uint16 m_column;
    SEComparisonType m_op;
    AEValueExpr* m_value;
    std::vector<AEValueExpr*> m_inList;
    AEBooleanExpr* m_filter;

    bool IsIn() const { return !m_inList.empty(); }
};

class ETIndexSeekPredicates
{
public:
    // Of the filters offered to the table (none without a container).
    static ETIndexSeekPredicates Collect(const AETable& in_table, IPushDownContainer* in_container);
    // The column of this table a value reads, or null.
    static const AEColumn* TableColumn(AEValueExpr& in_value, const AETable& in_table);

    // The offered filters' conditions, in offer order.
    std::vector<AEBooleanExpr*> m_filters;
    // The predicates of the conjuncts.
    std::vector<ETSeekPredicate> m_conjuncts;
    // For each OR of seekable comparisons, one predicate per operand, and
    // the OR itself.
    std::vector<std::vector<ETSeekPredicate>> m_disjunctions;
    std::vector<AEBooleanExpr*> m_disjunctionFilters;
};

} // namespace VAZAziruz
} // namespace Tolva
