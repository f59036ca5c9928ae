// The conditions of a filter that an index seek could serve, each on one
// column of one relation: an equality, an IN list, a LIKE prefix, a range
// (both bounds of a column joined), IS NULL or IS NOT NULL. Each names the
// filter conjuncts it stands for; none owns a tree node.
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

// column = value.
class AEEqualityPredicate : public AEIndexablePredicate
{
public:
    // A null value throws SEInvalidArgumentException.
    AEEqualityPredicate(AEBooleanExpr* in_parent, AERelationalExpr* in_relation, tolva_uint16 in_column,
                        AEValueExpr* in_value);

    const AEEqualityPredicate* GetAsEqualityPredicate() const override { return this; }
    using AEIndexablePredicate::GetAsEqualityPredicate;
    AEValueExpr* GetComparisonValue() const { return m_comparisonValue; }

private:
    AEValueExpr* m_comparisonValue;
};

// A lower end, an upper end, or both.
class AERangePredicate : public AEIndexablePredicate
{
public:
    // Copies the ends given; neither throws SEInvalidArgumentException. The
    // parents are the ends' comparisons, the minimum's first.
    AERangePredicate(AERelationalExpr* in_relation, tolva_uint16 in_column, const RangePredicateEndpoint* in_minimum,
                     const RangePredicateEndpoint* in_maximum);

    const AERangePredicate* GetAsRangePredicate() const override { return this; }
    using AEIndexablePredicate::GetAsRangePredicate;
    // Null where that end is open.
    const RangePredicateEndpoint* GetMinimum() const { return m_minimum.Get(); }
    const RangePredicateEndpoint* GetMaximum() const { return m_maximum.Get(); }

private:
    Support::AutoPtr<RangePredicateEndpoint> m_minimum;
    Support::AutoPtr<RangePredicateEndpoint> m_maximum;
};

// column IN (values).
class AEInIndexablePredicate : public AEIndexablePredicate
{
public:
    // The parent is the IN predicate, the values its right-hand list; a
    // right side that is no value list throws SEInvalidArgumentException.
    AEInIndexablePredicate(AEInPredicate* in_inPredicate, AERelationalExpr* in_relation, tolva_uint16 in_column);

    const AEInIndexablePredicate* GetAsInPredicate() const override { return this; }
    using AEIndexablePredicate::GetAsInPredicate;
    // Every value of the list, in list order.
    std::vector<AEValueExpr*> GetComparisonValues() const { return m_comparisonValues; }

private:
    std::vector<AEValueExpr*> m_comparisonValues;
};

// column LIKE 'prefix...': the literal text before the pattern's first
// wildcard, escapes removed.
class AEPrefixPredicate : public AEIndexablePredicate
{
public:
    // An empty prefix throws SEInvalidArgumentException. in_isPrefixOnly:
    // the pattern is the prefix followed by "%" only.
    AEPrefixPredicate(AEBooleanExpr* in_parent, AERelationalExpr* in_relation, tolva_uint16 in_column,
                      const Support::tolva_wstring& in_prefix, bool in_isPrefixOnly);

    const AEPrefixPredicate* GetAsPrefixPredicate() const override { return this; }
    using AEIndexablePredicate::GetAsPrefixPredicate;
    bool IsLessSelectiveThanParentBoolExprs() const override { return !m_isPrefixOnly; }
    const Support::tolva_wstring& GetPrefix() const { return m_prefix; }

private:
    Support::tolva_wstring m_prefix;
    bool m_isPrefixOnly;
};

} // namespace VAZAziruz
} // namespace Tolva
