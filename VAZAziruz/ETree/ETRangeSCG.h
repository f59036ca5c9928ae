// The seek-condition generator of a range on the key column after the
// equality prefix.
#pragma once

#include "VAZAziruz/ETree/ETSeekConditionGenerator.h"

namespace Tolva {
namespace VAZAziruz {

// Equality segments and a range on the next key column: each end inclusive,
// exclusive or absent, moved inwards or outwards by how its value converted
// to the column's type so that the seek finds exactly the rows the
// comparison does. With both ends gone the seek asks the column not NULL.
class ETRangeSCG : public ETSeekConditionGenerator
{
public:
    // An absent end with a data source, or a present one without, or a
    // column the index does not seek by range, throws
    // SEInvalidArgumentException.
    ETRangeSCG(const IUseableIndexMetadata& in_metadata, Support::AutoVector<ETSeekConditionDataSource>& in_prefix,
               DSIExtRangeEndpointType in_lowerType, Support::AutoPtr<ETSeekConditionDataSource> in_lower,
               DSIExtRangeEndpointType in_upperType, Support::AutoPtr<ETSeekConditionDataSource> in_upper);
    ~ETRangeSCG() override;

protected:
    Outcome UpdateLastColumnConditionData() override;
    void MarkStale() override;

private:
    DSIExtRangeEndpointType m_lowerType;
    Support::AutoPtr<ETSeekConditionDataSource> m_lower;
    DSIExtRangeEndpointType m_upperType;
    Support::AutoPtr<ETSeekConditionDataSource> m_upper;
    Support::AutoPtr<DSIExtColumnCondition> m_simple;
    Support::AutoPtr<DSIExtColumnCondition> m_range;
};

} // namespace VAZAziruz
} // namespace Tolva
