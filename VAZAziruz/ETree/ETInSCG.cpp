// The IN-list seek-condition generator.
#include "VAZAziruz/ETree/ETInSCG.h"

#include "Support/TolvaAbort.h"
#include "VAZAziruz/DSIExt/DSIExtColumnInSetCondition.h"
#include "VAZAziruz/DSIExt/DSIExtIndexColumn.h"
#include "VAZAziruz/DSIExt/IUseableIndexMetadata.h"
#include "VAZAziruz/DSIExt/SEThrowHelpers.h"
#include "VAZAziruz/TemporaryTable/ETIndexComparator.h"
#include "VAZAziruz/TemporaryTable/ICellComparator.h"

#include <algorithm>

using namespace Tolva;
using namespace Tolva::Support;
using namespace Tolva::VAZAziruz;

namespace {

// Builds one set condition on the key column that follows the equality prefix, out of the values
// of an IN list. The constructor checks the list, takes over its data sources as children and
// creates the comparator for the column. Each update then refreshes the sources, drops the values
// that can match nothing, sorts the rest and removes repeats, and tells the base whether the
// condition is new, unchanged or cannot match.
const char* const ET_IN_SCG_UNIT = "ETree/ETInSCG";

// The IN condition of the key column, checked before the base takes it.
AutoPtr<DSIExtColumnCondition> InConditionOf(const IUseableIndexMetadata& in_metadata, size_t in_inColumn,
                                             size_t in_prefixCount, size_t in_listCount)
{
    if (0 == in_listCount)
    {
        SETHROW_INVALID_ARG(ET_IN_SCG_UNIT);
    }
    // The IN column must come straight after the prefix: two prefix sources cover key positions 0
    // and 1, so it has to be position 2, and the index must have a column there.
    TOLVA_ASSERT(in_inColumn == in_prefixCount);
    TOLVA_ASSERT(in_inColumn < in_metadata.GetIndexColumns().size());
    return AutoPtr<DSIExtColumnCondition>(
        new DSIExtColumnInSetCondition(*in_metadata.GetIndexColumns()[in_inColumn]->GetMetadata()));
}

} // namespace

// Both list sizes are read while the base's arguments are evaluated, so they are the full counts,
// taken before the base or this class takes the sources over.
ETInSCG::ETInSCG(const IUseableIndexMetadata& in_metadata, AutoVector<ETSeekConditionDataSource>& in_prefix,
                 size_t in_inColumn, AutoVector<ETSeekConditionDataSource>& in_inList,
                 DSIExtCustomBehaviorProvider* in_provider)
    : ETSeekConditionGenerator(in_metadata, in_prefix,
                               InConditionOf(in_metadata, in_inColumn, in_prefix.size(), in_inList.size()))
{
    TOLVA_ASSERT(in_provider);
    m_inList.TakeFrom(in_inList);
    for (ETSeekConditionDataSource* source : m_inList)
    {
        TOLVA_ASSERT(source);
        AddChild(source);
    }
    DSIExtIndexColumn& column = *in_metadata.GetIndexColumns()[in_inColumn];
    m_comparator = ETIndexComparator::CreateCellComparator(*column.GetMetadata(), column.GetColumnMetadata(),
                                                           in_provider);
}

ETInSCG::~ETInSCG()
{
}

// The base is not given the IN list's sources, so they have to be marked here as well as the
// prefix.
void ETInSCG::MarkStale()
{
    ETSeekConditionGenerator::MarkStale();
    for (ETSeekConditionDataSource* source : m_inList)
    {
        ETSeekConditionGenerator::MarkStale(source);
    }
}

ETSeekConditionGenerator::Outcome ETInSCG::UpdateLastColumnConditionData()
{
    bool changed = false;
    std::vector<DSIExtKeySegment> values;
    for (ETSeekConditionDataSource* source : m_inList)
    {
        ETSeekConditionDataConversionStatus status = ET_SEEK_DATA_EXACT;
        // Refresh stands to the left of || so that it runs for every source. With the operands
        // swapped, the first change would short-circuit the rest and leave their values old.
        changed = source->Refresh(status) || changed;
        // A value the column cannot hold exactly, or NULL, matches nothing.
        if (ET_SEEK_DATA_EXACT != status)
        {
            continue;
        }
        const DSIExtKeySegment segment = KeySegmentOf(*source);
        if (!segment.IsNull())
        {
            values.push_back(segment);
        }
    }
    // Tested before the change flag, so a list of nothing but NULLs reports no match even when no
    // source changed.
    if (values.empty())
    {
        return SCG_NO_MATCH;
    }
    // The values just gathered are dropped here; the condition keeps the key data set by an
    // earlier update.
    if (!changed)
    {
        return SCG_SAME_CONDITION;
    }
    const ICellComparator& comparator = *m_comparator;
    auto less = [&comparator](const DSIExtKeySegment& in_left, const DSIExtKeySegment& in_right) {
        return comparator.Compare(in_left.m_data, in_left.m_length, in_right.m_data, in_right.m_length) < 0;
    };
    std::sort(values.begin(), values.end(), less);
    // std::unique removes only neighbouring repeats, which is why the sort comes first: 5, 3, 5
    // becomes 3, 5, 5 and then 3, 5. Two values count as equal when neither is less than the
    // other, so equality follows the column's comparator and not the raw bytes.
    values.erase(std::unique(values.begin(), values.end(),
                             [&less](const DSIExtKeySegment& in_left, const DSIExtKeySegment& in_right) {
                                 return !less(in_left, in_right) && !less(in_right, in_left);
                             }),
                 values.end());
    m_condition->GetLastColumnCondition().GetAsColumnInSet()->SetKeyData(values, false);
    return SCG_NEW_CONDITION;
}
