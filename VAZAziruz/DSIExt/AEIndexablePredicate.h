// A condition of a filter that an index seek could serve, on one column of
// one relation: IS NULL or IS NOT NULL here, an equality, an IN list, a
// LIKE prefix or a range (both bounds of a column joined) in the classes
// derived. Each names the filter conjuncts it stands for; none owns a tree
// node.
#pragma once

#include "Support/AutoPtr.h"
#include "Support/PlatformAbstraction/tolva_wstring.h"
#include "Support/TolvaTypes.h"

#include <utility>
#include <vector>

namespace Tolva {
namespace VAZAziruz {

class AEBooleanExpr;
class AEEqualityPredicate;
class AEInIndexablePredicate;
class AEInPredicate;
class AEPrefixPredicate;
class AERangePredicate;
class AERelationalExpr;
class AEValueExpr;

// One bit each.
enum IndexablePredicateType
{
    INDEXABLE_EQUALITY = 1,
    INDEXABLE_RANGE = 2,
    INDEXABLE_IS_NULL = 4,
    INDEXABLE_IS_NOT_NULL = 8,
    INDEXABLE_IN = 16,
    INDEXABLE_PREFIX = 32
};

// One end of a range; copied by value.
struct RangePredicateEndpoint
{
    // The comparison that gave this end; borrowed.
    AEBooleanExpr* m_comparison;
    // What bounds the column; borrowed.
    AEValueExpr* m_value;
    // >= and <=.
    bool m_isInclusive;
};

// A plain instance is IS NULL or IS NOT NULL.
class AEIndexablePredicate
{
public:
    // No relation or parent, a null parent, or a column not below the
    // relation's column count throws SEInvalidArgumentException.
    AEIndexablePredicate(IndexablePredicateType in_type, AEBooleanExpr* in_parent, AERelationalExpr* in_relation,
                         tolva_uint16 in_column);
    AEIndexablePredicate(IndexablePredicateType in_type, const std::vector<AEBooleanExpr*>& in_parents,
                         AERelationalExpr* in_relation, tolva_uint16 in_column);
    virtual ~AEIndexablePredicate();

    IndexablePredicateType GetPredicateType() const { return m_predicateType; }
    // One, or two for a range with both ends.
    const std::vector<AEBooleanExpr*>& GetParentBooleanExprs() const { return m_parentBooleanExprs; }
    const std::pair<AERelationalExpr*, tolva_uint16>& GetIndexedColumn() const { return m_indexedColumn; }

    // Rows this predicate passes may still fail its parents, which must then
    // still be evaluated on the rows a seek finds.
    virtual bool IsLessSelectiveThanParentBoolExprs() const { return false; }
    // Each cast answers for its own class and throws
    // SEInvalidOperationException for the others.
    virtual const AEEqualityPredicate* GetAsEqualityPredicate() const;
    virtual const AEInIndexablePredicate* GetAsInPredicate() const;
    virtual const AEPrefixPredicate* GetAsPrefixPredicate() const;
    virtual const AERangePredicate* GetAsRangePredicate() const;
    AEEqualityPredicate* GetAsEqualityPredicate();
    AEInIndexablePredicate* GetAsInPredicate();
    AEPrefixPredicate* GetAsPrefixPredicate();
    AERangePredicate* GetAsRangePredicate();

private:
    AEIndexablePredicate(const AEIndexablePredicate&) = delete;
    AEIndexablePredicate& operator=(const AEIndexablePredicate&) = delete;

    IndexablePredicateType m_predicateType;
    std::vector<AEBooleanExpr*> m_parentBooleanExprs;
    std::pair<AERelationalExpr*, tolva_uint16> m_indexedColumn;
};

} // namespace VAZAziruz
} // namespace Tolva
