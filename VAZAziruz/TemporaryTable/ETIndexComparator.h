// Orders the keys of an index: one comparator per index column, segment by
// segment, NULL (a segment without bytes) first; index keys are ascending.
#pragma once

#include "Support/AutoPtr.h"

#include <vector>

namespace Tolva {
namespace Support {
class SqlTypeMetadata;
} // namespace Support
namespace DSI {
class DSIColumnMetadata;
} // namespace DSI

namespace VAZAziruz {

class DSIExtCustomBehaviorProvider;
class DSIExtIndexKey;
class ICellComparator;

class ETIndexComparator
{
public:
    // One comparator per column, in order; the lists must be as long as
    // each other and not empty, without null entries (broken invariants).
    ETIndexComparator(const std::vector<Support::SqlTypeMetadata*>& in_types,
                      const std::vector<DSI::DSIColumnMetadata*>& in_columns,
                      DSIExtCustomBehaviorProvider* in_provider);
    ~ETIndexComparator();

    // The comparator of one index column, owned by the caller; the column's
    // collation must be set.
    static Support::AutoPtr<ICellComparator> CreateCellComparator(Support::SqlTypeMetadata& in_type,
                                                                  const DSI::DSIColumnMetadata& in_column,
                                                                  DSIExtCustomBehaviorProvider* in_provider);

    size_t GetCellComparatorCount() const { return m_comparators.size(); }
    // Negative, 0 or positive; keys of different segment counts are a
    // broken invariant.
    tolva_int32 Compare(const DSIExtIndexKey& in_key1, const DSIExtIndexKey& in_key2) const;

private:
    ETIndexComparator(const ETIndexComparator&) = delete;
    ETIndexComparator& operator=(const ETIndexComparator&) = delete;

    void CreateComparators(const std::vector<Support::SqlTypeMetadata*>& in_types,
                           const std::vector<DSI::DSIColumnMetadata*>& in_columns,
                           DSIExtCustomBehaviorProvider* in_provider);

    std::vector<ICellComparator*> m_comparators;
};

} // namespace VAZAziruz
} // namespace Tolva
