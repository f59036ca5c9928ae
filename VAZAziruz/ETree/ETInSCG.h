// The seek-condition generator of an IN list on the key column after the
// equality prefix: the values that convert exactly and are not NULL, sorted
// and without repeats; none left can match nothing.
#pragma once

#include "Support/AutoPtr.h"
#include "VAZAziruz/ETree/ETSeekConditionGenerator.h"

namespace Tolva {
namespace VAZAziruz {

class DSIExtCustomBehaviorProvider;
class ICellComparator;

class ETInSCG : public ETSeekConditionGenerator
{
public:
    // in_inColumn is the key position of the IN column: the number of
    // prefix data sources. An empty list throws SEInvalidArgumentException.
    ETInSCG(const IUseableIndexMetadata& in_metadata, Support::AutoVector<ETSeekConditionDataSource>& in_prefix,
            size_t in_inColumn, Support::AutoVector<ETSeekConditionDataSource>& in_inList,
            DSIExtCustomBehaviorProvider* in_provider);
    ~ETInSCG() override;

protected:
    Outcome UpdateLastColumnConditionData() override;
    void MarkStale() override;

private:
    Support::AutoVector<ETSeekConditionDataSource> m_inList;
    Support::AutoPtr<ICellComparator> m_comparator;
};

} // namespace VAZAziruz
} // namespace Tolva
